#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <vector>

#include "../support/Form1Fixture.h"
#include "../support/Oracles.h"
#include "files/Frames.h"
#include "files/ResultFiles.h"
#include "setup/Setup.h"

namespace {

using testing_support::Form1Test;
using testing_support::WorkDir;

std::string text(const std::string& name) {
    const auto b = WorkDir::read(name);
    return {b.begin(), b.end()};
}

TEST_F(Form1Test, LambdaBatchDrawsTrialsAndCountsThem) {
    f.Edit26.setText("10");
    f.Edit27.setText("14");
    m.batchRunLimit = 30;
    m.batchCount = 5;
    f.zaplambdX1.click();
    ASSERT_TRUE(f.zaplambdX1.checked());
    EXPECT_TRUE(f.Timer101.checked()) << "batch mode";
    EXPECT_EQ(m.batchCount, 0) << "statistics cleared";
    EXPECT_TRUE(f.Timer10.enabled());
    std::map<int, int> lengths;
    int trials = 0;
    app.runUntil([&] {
        if (f.Timer1.enabled() && m.stepCount == 0) {
            ++trials;
            ++lengths[m.ringLength];
            EXPECT_GE(m.bCellsWanted, 2);
            EXPECT_LT(m.bCellsWanted, m.ringLength / 2);
            EXPECT_EQ(m.cellWidth, 500 / m.ringLength);
        }
        return !f.Timer1.enabled() && !f.Timer10.enabled() && m.batchCount > m.batchRunLimit;
    });
    EXPECT_EQ(m.batchCount, 31);
    EXPECT_GE(trials, 30);
    for (const auto& [len, n] : lengths) EXPECT_TRUE(len >= 10 && len < 14) << len;
    EXPECT_EQ(m.batchBalancedCount + m.batchUnbalancedCount + m.batchOverStepLimit, 30);
    EXPECT_EQ(f.Label10.caption(), "31");
    EXPECT_EQ(f.Label109.caption(), "10");
    EXPECT_EQ(f.Label110.caption(), "14");
}

TEST_F(Form1Test, LambdaBatchRefusesSettingsThatDrawNoTrial) {
    for (auto [lo, hi] : {std::pair{"30", "30"}, {"3", "20"}, {"20", "90"}}) {
        f.Edit26.setText(lo);
        f.Edit27.setText(hi);
        f.zaplambdX1.click();
        EXPECT_FALSE(f.zaplambdX1.checked()) << lo << " " << hi;
        EXPECT_FALSE(f.Timer10.enabled());
        EXPECT_FALSE(f.Timer101.checked());
        EXPECT_NE(f.StatusBar1.simpleText().find("zap lambdX"), std::string::npos);
    }
    // Fields changed during a batch: the next trial refuses and the batch ends.
    f.Edit26.setText("20");
    f.Edit27.setText("40");
    f.zaplambdX1.click();
    ASSERT_TRUE(f.Timer10.enabled());
    f.Edit27.setText("20");
    f.Timer10.tick();
    EXPECT_FALSE(f.Timer10.enabled());
    EXPECT_FALSE(f.zaplambdX1.checked());
    EXPECT_FALSE(f.Timer1.enabled());
}

TEST_F(Form1Test, LambdaBatchAbandonsLongRunsAndGoesOn) {
    f.Edit26.setText("30");
    f.Edit27.setText("40");
    f.zaplambdX1.click();
    m.batchStepLimit = 4;  // after the statistics were cleared: every run longer than 4 steps
    m.batchRunLimit = 12;
    app.runUntil([&] { return !f.Timer1.enabled() && !f.Timer10.enabled(); });
    EXPECT_EQ(m.batchCount, 13);
    EXPECT_GT(m.batchOverStepLimit, 0);
    EXPECT_EQ(m.batchBalancedCount + m.batchUnbalancedCount + m.batchOverStepLimit, 12);
    EXPECT_EQ(f.Label31.caption(), std::to_string(m.batchOverStepLimit));
}

TEST_F(Form1Test, StopEndsTheLambdaBatch) {
    f.zaplambdX1.click();
    app.runUntil([&] { return m.batchCount >= 3; });
    f.Button7.click();
    EXPECT_FALSE(f.zaplambdX1.checked());
    EXPECT_FALSE(f.Timer101.checked());
    EXPECT_FALSE(f.Timer10.enabled());
    EXPECT_FALSE(f.Timer1.enabled());
}

// "Make table" over the lengths lmin .. lmax - 1 and NB nbMin .. nbMax - 1,
// `trials` runs each.
void makeTable(windows::TForm1& f, int lmin, int lmax, int nbMin, int nbMax, int trials) {
    f.Edit13.setText(std::to_string(lmin));
    f.Edit14.setText(std::to_string(lmax));
    f.Edit11.setText(std::to_string(nbMin));
    f.Edit12.setText(std::to_string(nbMax));
    f.Edit16.setText(std::to_string(trials));
    f.Maketable1.click();
}

// The tables written from the runs the test watched end.
struct Expected {
    std::map<std::pair<int, int>, std::vector<std::pair<long long, long long>>> runs;  // (col, row) -> (time, B)
    std::string table(files::SweepTable t, int lmin, int rows, int cols) const {
        std::string out;
        for (int i = 0; i < rows; ++i) {
            out += std::to_string(i + lmin);
            for (int j = 0; j < cols; ++j) {
                const auto it = runs.find({j, i});
                out += ' ';
                if (it == runs.end()) {
                    out += '0';
                } else {
                    const auto& v = it->second;
                    double n = static_cast<double>(v.size()), st = 0, sb = 0, dt = 0, db = 0;
                    for (auto [tm, b] : v) st += tm, sb += b;
                    for (auto [tm, b] : v) dt += (tm - st / n) * (tm - st / n), db += (b - sb / n) * (b - sb / n);
                    char buf[64];
                    double value = 0;
                    switch (t) {
                        case files::SweepTable::Count: out += std::to_string(v.size()); break;
                        case files::SweepTable::TimeMean: value = st / n; break;
                        case files::SweepTable::TimeDev: value = std::sqrt(dt / n); break;
                        case files::SweepTable::BMean: value = sb / n; break;
                        case files::SweepTable::BDev: value = std::sqrt(db / n); break;
                    }
                    if (t != files::SweepTable::Count) {
                        std::snprintf(buf, sizeof buf, "%f", value);
                        out += buf;
                    }
                }
                out += ' ';
            }
            out += '\n';
        }
        return out;
    }
};

// Each run's time is its own length, measured by stepping a copy of the state
// it starts from; the theory pass that closes a run ("Predictoms" on
// "Marker Work" or "Direct Work 3") counts its rows in the step counter and
// must not be what the tables receive.
TEST_F(Form1Test, ShortSweepWritesTheFiveTablesOfItsRuns) {
    std::filesystem::create_directory("dataN");
    for (int predictoms : {0, 1, 2}) {
        SCOPED_TRACE("Predictoms item " + std::to_string(predictoms));
        f.RadioGroup12.setItemIndex(predictoms);
        makeTable(f, 8, 10, 2, 4, 3);
        ASSERT_TRUE(f.Timer9.enabled());
        Expected e;
        std::vector<int> lengths;
        int watched = 0;
        std::string rowZeroCount;
        ASSERT_TRUE(app.runUntil([&] {
            if (m.sweepRun == 7 && f.Timer1.enabled() && m.stepCount == 0 && rowZeroCount.empty())
                rowZeroCount = text("dataN/9_cont.dat");  // the second row began: the first is written
            if (f.Timer1.enabled() && m.sweepActive && static_cast<int>(lengths.size()) < m.sweepRun) {
                // A run of the sweep starts from a fresh configuration.
                EXPECT_EQ(m.stepCount, 0);
                lengths.push_back(testing_support::runLength(m, f.readMask(), f.CheckBox37.checked()));
                EXPECT_GT(lengths.back(), 2);
            }
            if (f.Timer9.enabled() && m.sweepActive && watched < m.sweepRun) {
                // A run of the sweep just ended.
                EXPECT_EQ(m.ringLength, m.sweepRow + 8);
                e.runs[{m.sweepCol, m.sweepRow}].push_back(
                    {lengths.at(static_cast<std::size_t>(watched)), m.primaryStateCount[model::B]});
                ++watched;
            }
            return !m.sweepActive;
        }));
        EXPECT_EQ(watched, 12);
        EXPECT_FALSE(f.Timer9.enabled());
        EXPECT_EQ(rowZeroCount, "8 3  3 \n");
        for (files::SweepTable t : files::kSweepTables) {
            const std::string name = files::localPath(files::sweepTableName(t));
            EXPECT_EQ(text(name), e.table(t, 8, 2, 2)) << name;
        }
        EXPECT_EQ(text("dataN/9_cont.dat"), "8 3  3 \n9 3  3 \n");
    }
}

TEST_F(Form1Test, SweepWithoutItsDirectoryDoesNotStart) {
    f.Maketable1.click();
    EXPECT_FALSE(f.Timer9.enabled());
    EXPECT_EQ(m.sweepActive, 0);
    EXPECT_EQ(f.StatusBar1.simpleText(), "Cannot create dataN/9_cont.dat: make the directory \"dataN\" first (the program never creates it)");
    f.PConec1.click();
    EXPECT_EQ(f.StatusBar1.simpleText(), "Cannot create dataN/9_cont.dat: make the directory \"dataN\" first (the program never creates it)");
}

TEST_F(Form1Test, ConecWritesAndStops) {
    std::filesystem::create_directory("dataN");
    makeTable(f, 5, 7, 1, 2, 2);
    app.runUntil([&] { return m.sweepRun == 3 && f.Timer1.enabled(); });
    f.Conec1.click();
    EXPECT_FALSE(f.Timer1.enabled());
    EXPECT_FALSE(f.Timer9.enabled());
    EXPECT_EQ(m.sweepActive, 0);
    EXPECT_EQ(text("dataN/9_cont.dat"), "5 2 \n") << "the rows before the cursor row";
}

// Settings typed while a sweep runs are held where the sweep's sums stay in
// range: the labels of the tables and the NB of the next run.
TEST_F(Form1Test, SweepSettingsTypedDuringASweepAreHeld) {
    std::filesystem::create_directory("dataN");
    makeTable(f, 5, 9, 1, 2, 1);
    ASSERT_TRUE(app.runUntil([&] { return m.sweepRow == 2 && f.Timer1.enabled(); }));
    f.Edit13.setText("2147483647");
    f.PConec1.click();
    EXPECT_EQ(text("dataN/9_cont.dat"), "1000000 1 \n1000001 1 \n") << "two rows, labelled Lmin + row";
    f.Edit13.setText("-2147483648");
    EXPECT_EQ(m.sweepLmin, -1000000);
    f.Edit13.setText("5");
    f.Edit11.setText("2147483647");
    ASSERT_TRUE(app.runUntil([&] { return f.Timer9.enabled() || !m.sweepActive; }));
    f.Timer9.tick();
    EXPECT_EQ(f.Edit7.text(), "1000000") << "NB of the next run: NBmin + column";
    f.Conec1.click();
}

TEST_F(Form1Test, ReNakLoadsNegatedCountsTheSameEachTime) {
    std::filesystem::create_directory("aT1d");
    for (std::size_t k = 0; k < m.tableBLx.size(); ++k) {
        m.tableBLx[k] = static_cast<std::int32_t>(k);
        m.tableBLy[k] = 7;
        m.tableLIx[k] = -3;
        m.tableLIy[k] = k == 5 ? INT32_MIN : 0;
    }
    f.WrNAK1.click();
    EXPECT_EQ(WorkDir::read("aT1d/aBLx0.dat").size(), 19600u);
    const auto written = m.tableBLx;
    f.ReNAK1.click();
    for (std::size_t k = 0; k < written.size(); ++k) ASSERT_EQ(m.tableBLx[k], -written[k]);
    EXPECT_EQ(m.tableBLy[0], -7);
    EXPECT_EQ(m.tableLIx[0], 3);
    EXPECT_EQ(m.tableLIy[5], INT32_MIN) << "wraps as int32 does";
    const auto once = m.tableBLx;
    f.Button78.click();
    EXPECT_EQ(m.tableBLx, once);

    // One missing file: named, and no table changes.
    std::filesystem::remove("aT1d/aLIx0.dat");
    m.tableBLx[0] = 99;
    f.Button78.click();
    EXPECT_EQ(f.StatusBar1.simpleText(), "Cannot open aT1d/aLIx0.dat");
    EXPECT_EQ(m.tableBLx[0], 99);
}

TEST_F(Form1Test, RiverPlanesRoundTripAndZapClearsTheSquare) {
    std::filesystem::create_directory("aT1d");
    for (std::size_t k = 0; k < m.riverPlanes.size(); ++k) m.riverPlanes[k] = static_cast<std::uint8_t>(k * 7 / 4900);
    const auto planes = m.riverPlanes;
    f.WriteaRIVE1.click();
    EXPECT_EQ(std::filesystem::file_size("aT1d/aRIVE.dat"), 39200000u);
    std::fill(m.riverPlanes.begin(), m.riverPlanes.end(), 0);
    f.ReadaREVE1.click();
    EXPECT_EQ(m.riverPlanes, planes);

    EXPECT_FALSE(f.zapaRIVE1.checked()) << "unchecked at start-up";
    f.zapaRIVE1.click();
    ASSERT_TRUE(f.zapaRIVE1.checked());
    EXPECT_EQ(m.riverPlanes[5 * 4900 + 70 * 10 + 10], 0) << "inside the 11 x 11 square";
    EXPECT_EQ(m.riverPlanes[5 * 4900 + 70 * 10 + 11], planes[5 * 4900 + 70 * 10 + 11]);
    EXPECT_EQ(m.riverPlanes[2001 * 4900], planes[2001 * 4900]) << "planes from 2000 on stay";
    f.zapaRIVE1.click();  // unchecking clears nothing

    std::filesystem::resize_file("aT1d/aRIVE.dat", 1000);
    const auto before = m.riverPlanes;
    f.Button77.click();
    EXPECT_EQ(m.riverPlanes, before);
    EXPECT_NE(f.StatusBar1.simpleText().find("aT1d/aRIVE.dat"), std::string::npos);
}

TEST_F(Form1Test, SeriesCommandsReadReverseAndName) {
    std::filesystem::create_directory("data");
    {
        std::FILE* out = std::fopen("data/UU_XX.dat", "wb");
        std::fputs("0 4 1\n1 6 2\n2 0 3\n3 9 9\n", out);
        std::fclose(out);
    }
    f.zapOBR2.click();
    EXPECT_EQ(m.seriesLength, 3);
    EXPECT_EQ(text("data/OU_XX.dat"), "0  0  3  \n1  6  2  \n2  4  1  \n");
    f.CTEObrUU1.click();
    EXPECT_EQ(m.seriesLength, 3) << "a zero in the first record does not end the series";
    EXPECT_EQ(m.seriesA[0], 0);
    EXPECT_EQ(m.seriesA[2], 4);
    f.CTEUU1.click();
    EXPECT_EQ(m.seriesLength, 3);
    f.Edit17.setText("run7");
    m.passCounter = 4;
    f.zaplambdKdatO1.click();
    EXPECT_EQ(m.passCounter, 2);
    EXPECT_EQ(text("data/RO_run7.dat").substr(0, 3), "2  ");
    EXPECT_EQ(text("data/KO_run7.dat"), "0     4  1  0  0  4  1  5\n1     6  2  2  1  10  3  8\n");
    // More passes than the series holds entries: the count is still passCounter - 2.
    m.passCounter = 8;
    f.zaplambdKdatO1.click();
    EXPECT_EQ(text("data/RO_run7.dat").substr(0, 3), "6  ");
    const std::string ko = text("data/KO_run7.dat");
    EXPECT_EQ(std::count(ko.begin(), ko.end(), '\n'), 6);
    const std::string lo = text("data/LO_run7.dat");
    EXPECT_EQ(std::count(lo.begin(), lo.end(), '\n'), 6);
    f.Risminit1.click();
    EXPECT_TRUE(std::filesystem::exists("data/U33_XX.dat"));
    f.N1b1.click();
    EXPECT_TRUE(std::filesystem::exists("data/lambd.dat"));
    f.N2b1.click();

    std::filesystem::remove("data/UU_XX.dat");
    m.seriesA[0] = 77;
    std::filesystem::rename("data", "data.away");
    m.passCounter = 9;
    f.zaplambdKdatO1.click();
    EXPECT_EQ(f.StatusBar1.simpleText(), "Cannot create data/RO_run7.dat: make the directory \"data\" first (the program never creates it)");
    EXPECT_EQ(m.passCounter, 9) << "a command that wrote nothing changes nothing";
    std::filesystem::rename("data.away", "data");
    f.CTEUU1.click();
    EXPECT_EQ(f.StatusBar1.simpleText(), "Cannot open data/UU_XX.dat");
    EXPECT_EQ(m.seriesA[0], 77);
    EXPECT_EQ(m.seriesLength, 3);
}

TEST_F(Form1Test, PictureSetsCellsWhereBlueIsAboveSixty) {
    std::filesystem::create_directory("data");
    std::vector<std::uint8_t> b = files::makeBmpHeader(512, 512);
    b.resize(54 + 512 * 512 * 3, 0);
    const auto pixel = [&](int x, int y) -> std::uint8_t& { return b[54 + (511 - y) * 1536 + 3 * x]; };
    pixel(12, 3) = 61;  // cell 3 / 5 + 12 / 5 = 2
    pixel(30, 0) = 60;  // cell 6: not set
    pixel(511, 511) = 255;  // cell 204: past the plane, ignored
    WorkDir::write("data/1_1.BMP", b);
    for (auto& c : m.squareCells) c = model::A;
    f.READFROMFILE1.click();
    for (int k = 0; k < model::kSquarePlane; ++k) EXPECT_EQ(m.squareCells[k], k == 2 ? model::C : model::A) << k;
    f.READFROMFILER1.click();

    std::filesystem::remove("data/1_1.BMP");
    f.READFROMFILE1.click();
    EXPECT_EQ(f.StatusBar1.simpleText(), "Cannot open data/1_1.BMP");

    // Bytes that are no picture of the frame size (here one of 511 x 512,
    // and a file of zeros) change nothing and are named.
    for (auto& c : m.squareCells) c = model::A;
    const auto before = m.squareCells;
    auto narrower = b;
    narrower[18] = 0xFF;
    narrower[19] = 0x01;
    for (const auto& bytes : {narrower, std::vector<std::uint8_t>(b.size(), 0)}) {
        WorkDir::write("data/1_1.BMP", bytes);
        f.READFROMFILE1.click();
        EXPECT_EQ(m.squareCells, before);
        EXPECT_EQ(f.StatusBar1.simpleText().rfind("Cannot read data/1_1.BMP: not a 24-bit picture of 512 x 512", 0), 0u)
            << f.StatusBar1.simpleText();
    }
}

// "READ FROM FILE" puts the picture on the lattice of the cycle run as well
// as on the row + column plane: the cycle run then starts from it instead of
// projecting a lattice that never saw it over the plane.
TEST_F(Form1Test, PictureIsPlacedOnTheLatticeToo) {
    std::filesystem::create_directory("data");
    std::vector<std::uint8_t> b = files::makeBmpHeader(512, 512);
    b.resize(54 + 512 * 512 * 3, 0);
    const auto pixel = [&](int x, int y) -> std::uint8_t& { return b[54 + (511 - y) * 1536 + 3 * x]; };
    pixel(2, 12) = 200;   // row 2, column 0
    pixel(27, 7) = 200;   // row 1, column 5
    pixel(60, 20) = 200;  // row 4, column 12: past the 11 columns, on the plane only (index 16)
    pixel(3, 60) = 200;   // row 12, column 0: past the 11 rows, on the plane only (index 12)
    WorkDir::write("data/1_1.BMP", b);
    ASSERT_EQ(m.squareRows, 11);
    ASSERT_EQ(m.squareCols, 11);
    setup::fillSquareWithA(m);
    for (auto& row : m.latticeCells) row.fill(model::A);
    f.READFROMFILE1.click();
    for (int r = 0; r < model::kSquareSide; ++r)
        for (int c = 0; c < model::kSquareSide; ++c) {
            const bool picture = (r == 2 && c == 0) || (r == 1 && c == 5);
            EXPECT_EQ(m.latticeCells[r][c], picture ? model::C : model::A) << r << "," << c;
        }
    for (int k = 0; k < 2 * 11 - 1; ++k)
        EXPECT_EQ(m.squareCells[k], k == 2 || k == 6 || k == 16 || k == 12 ? model::C : model::A) << k;
    // What the cycle run does to the plane after each tick: (2, 0) is the
    // last position of sum 2, so the picture's C stays.
    model::projectLattice(m);
    EXPECT_EQ(m.squareCells[2], model::C);
}

// The picture is read at the frame size the "Y" window's "Size" group sets.
TEST_F(Form1Test, PictureIsReadAtTheFrameSizeOfTheYWindow) {
    std::filesystem::create_directory("data");
    struct Case {
        int item, width, height;
    };
    for (const Case c : {Case{0, 352, 704}, Case{5, 352, 100}, Case{4, 512, 512}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        app.videoSettings->RadioGroup1.setItemIndex(c.item);
        app.videoSettings->RadioGroup1.onClick();
        ASSERT_EQ(m.frameWidth, c.width);
        const int stride = (3 * c.width + 3) / 4 * 4;
        std::vector<std::uint8_t> b = files::makeBmpHeader(c.width, c.height);
        b.resize(54 + static_cast<std::size_t>(stride) * c.height, 0);
        // Pixel (200, 95) and the bottom right pixel: cells 95/5 + 200/5 = 59 and
        // (h-1)/5 + (w-1)/5.
        const auto pixel = [&](int x, int y) -> std::uint8_t& {
            return b[54 + static_cast<std::size_t>(c.height - 1 - y) * stride + 3 * x];
        };
        pixel(200, 95) = 200;
        pixel(c.width - 1, c.height - 1) = 61;
        WorkDir::write("data/1_1.BMP", b);
        for (auto& cell : m.squareCells) cell = model::A;
        f.READFROMFILE1.click();
        const int corner = (c.height - 1) / 5 + (c.width - 1) / 5;
        for (int k = 0; k < model::kSquarePlane; ++k)
            EXPECT_EQ(m.squareCells[k], k == 59 || k == corner ? model::C : model::A) << k;
    }
}

TEST_F(Form1Test, QhistLogsAreCreatedAndStopClosesTheFirst) {
    f.WriteQhistanyn1.click();
    EXPECT_EQ(f.StatusBar1.simpleText(), "Cannot create LOG/isc.log: make the directory \"LOG\" first (the program never creates it)");
    EXPECT_FALSE(f.Timer7.enabled());
    std::filesystem::create_directory("LOG");
    f.WriteQhistanyn1.click();
    for (const char* name : {"LOG/isc.log", "LOG/f3.log", "LOG/f6.log", "LOG/nb.log"})
        EXPECT_TRUE(std::filesystem::exists(name)) << name;
    EXPECT_TRUE(f.Timer7.enabled());
    ASSERT_NE(f.openFiles.logs[0], nullptr);
    f.Button7.click();
    EXPECT_NE(f.openFiles.logs[0], nullptr) << "the log item is unchecked";
    f.WriteLOGfile1.click();
    ASSERT_TRUE(f.WriteLOGfile1.checked());
    f.Button7.click();
    EXPECT_EQ(f.openFiles.logs[0], nullptr);
    EXPECT_NE(f.openFiles.logs[1], nullptr);
}

TEST_F(Form1Test, QhistBatchOfThePointsFileRunsItsTrialsThenCloses) {
    f.WriteQhist1.click();
    EXPECT_EQ(f.StatusBar1.simpleText(),
              "Cannot open 8r50/8r.dat: make the directory \"8r50\" first (the program never creates it)");
    std::filesystem::create_directory("8r50");
    std::string points;
    // Group g: the result value 3g, then the B cells (g mod 10 + k, 3).
    for (int g = 0; g < 50; ++g) {
        points += std::to_string(g * 3);
        for (int k = 0; k < 8; ++k) {
            points += ' ';
            points += std::to_string(g % 10 + k);
            points += " 3";
        }
        points += "\n";
    }
    WorkDir::write("8r50/8r.dat", {points.begin(), points.end()});
    f.WriteQhist1.click();
    EXPECT_EQ(m.qhistValues[49], 147);
    EXPECT_TRUE(std::filesystem::exists("8r50/L4.dat"));
    ASSERT_TRUE(f.Timer7.enabled());
    app.runUntil([&] { return m.qhistMode == 0; });
    EXPECT_EQ(m.qhistTrial, 50);
    // Every trial placed the eight B cells of the next group. The tick that
    // ends the batch reads once more, past the last group: that read fails and
    // leaves the fiftieth group's cells.
    EXPECT_EQ(m.readingIndex, 50);
    EXPECT_EQ(m.bCellCount, 8);
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(m.bCellPositions[static_cast<std::size_t>(k)], 9 + k) << k;
        EXPECT_EQ(m.bCellRows[static_cast<std::size_t>(k)], 3) << k;
    }
    EXPECT_EQ(f.openFiles.qhist, nullptr);
    EXPECT_FALSE(f.Timer7.enabled());
    EXPECT_FALSE(f.Timer1.enabled());
}

}  // namespace

namespace {

// The desktop draws every step of a batch run; the command line draws
// nothing. Both take the same steps and draws, so the figures agree.
TEST(LambdaBatchFigures, DrawnAndUndrawnBatchesAgree) {
    WorkDir dir;
    testing_support::RecordingCanvas canvas;
    windows::HeadlessApp drawn{&canvas}, plain;
    plain.form->pictureShown = false;
    std::array<model::BatchStats, 2> stats;
    int k = 0;
    for (windows::HeadlessApp* app : {&drawn, &plain}) {
        app->form->show();
        app->form->Edit26.setText("6");  // short rings, short runs
        app->form->Edit27.setText("12");
        app->form->zaplambdX1.click();
        app->model->batchRunLimit = 140;  // past 128 runs: the clock reseeds the generator once
        app->runUntil([&] { return !app->form->Timer1.enabled() && !app->form->Timer10.enabled(); });
        stats[k++] = *app->model;
    }
    const auto fields = [](const model::BatchStats& s) {
        return std::vector<std::int32_t>{s.batchCount, s.batchOverStepLimit, s.batchBalancedCount,
                                         s.batchUnbalancedCount, s.batchBalance1Count, s.batchBalance1StepSum,
                                         s.batchBalance2to4Count, s.batchBalance2to4StepSum, s.batchNotInvertedCount,
                                         s.batchNotInvertedStepSum, s.batchInvertedEvenCount,
                                         s.batchInvertedEvenStepSum, s.batchInvertedOddCount,
                                         s.batchInvertedOddStepSum, s.snapshotOverlapCount, s.timeMismatchCount};
    };
    EXPECT_EQ(stats[0].batchCount, 141);
    EXPECT_EQ(fields(stats[0]), fields(stats[1]));
    EXPECT_EQ(drawn.form->Label73.caption(), plain.form->Label73.caption());
    EXPECT_EQ(drawn.model->random.state, plain.model->random.state);
}

}  // namespace

namespace {

// A series name (Edit17) that would leave the working directory is refused
// by every command that builds a file name from it: nothing is written,
// deleted or read, and nothing of the command happens.
TEST_F(Form1Test, SeriesNamesLeavingTheWorkingDirectoryAreRefused) {
    std::filesystem::create_directory("obr");
    std::filesystem::create_directory("data");
    const std::vector<unsigned char> victim(68, 7);
    WorkDir::write("CA/ca.dat", victim);
    const std::string outside = (dir.path() / "abs").string();
    for (const std::string& name : std::vector<std::string>{"../CA/ca", "..\\CA\\ca", "sub/../../CA/ca", outside}) {
        SCOPED_TRACE(name);
        f.Edit17.setText(name);
        m.passCounter = 9;
        m.squareRows = m.squareCols = 12;
        m.squareCells[0] = model::A;
        for (ui::MenuItem* command : {&f.zapobr1, &f.cteobr1, &f.zaplambdKdatO1}) {
            f.StatusBar1.setSimpleText("");
            command->click();
            EXPECT_EQ(f.StatusBar1.simpleText().rfind("Refused name \"" + name + "\": ", 0), 0u)
                << command->name << ": " << f.StatusBar1.simpleText();
        }
        EXPECT_EQ(WorkDir::read("CA/ca.dat"), victim);
        EXPECT_FALSE(std::filesystem::exists(outside + ".dat"));
        EXPECT_EQ(m.passCounter, 9);
        EXPECT_EQ(m.squareRows, 12) << "the command did nothing";
        EXPECT_EQ(m.squareCells[0], model::A);
    }
    // A name in a sub-directory is the user's to choose.
    std::filesystem::create_directory("obr/sub");
    f.Edit17.setText("sub/e1");
    f.zapobr1.click();
    EXPECT_EQ(WorkDir::read("obr/sub/e1.dat").size(), 1u);
}

}  // namespace
