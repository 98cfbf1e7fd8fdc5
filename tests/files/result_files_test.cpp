/*
 * Tests how result files are built and read. Sweep tables are made from model::Sweep, a series is
 * read and written back reversed, and lambda files are built from model::SeriesLists. The file
 * also covers binary NAK tables, river blocks, BMP masks and qhist points. Most tests go from
 * memory to text or bytes and back without touching disk. The last ones use a WorkDir to check
 * writeFile. A failing write, forced in a child process by a file size limit, must keep the old
 * file. A write through a symlink must reach its target, and a FIFO or a directory must be
 * refused.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "../support/FileText.h"
#include "../support/WorkDir.h"
#include "files/Frames.h"
#include "files/ResultFiles.h"

namespace {

// Passes the string's bytes, without a terminator, to parseSeries.
files::Series series(const std::string& text) {
    return files::parseSeries(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

TEST(ResultFiles, BackslashIsADirectorySeparator) {
    // A backslash becomes a slash, and a name with slashes is left as it is.
    EXPECT_EQ(files::localPath("data\\UU_XX.dat"), "data/UU_XX.dat");
    EXPECT_EQ(files::localPath("aT1d/aRIVE.dat"), "aT1d/aRIVE.dat");
}

TEST(ResultFiles, SweepTablesAreByteExactAndZeroCellsAreIntegers) {
    model::Sweep s;
    s.sweepLmin = 7;
    s.sweepCols = 2;
    // Only rows below sweepRow are written. Each line begins with sweepLmin plus the row number,
    // which is 7 and then 8 here.
    s.sweepRow = 2;  // rows 0 and 1 are complete
    s.sweepCount[0][0] = 2;
    s.sweepTimeSum[0][0] = 5;
    s.sweepBSum[0][0] = 3;
    s.sweepTimeDev[0][0] = 0.5;
    s.sweepBDev[0][0] = 1.25;
    s.sweepCount[1][1] = 1;
    s.sweepTimeSum[1][1] = 9;
    s.sweepBSum[1][1] = 0;
    s.sweepCount[1][2] = 4;  // row 2 is not complete: not written
    // Column 1 of row 0 and column 0 of row 1 hold no run: "0" in every table.
    EXPECT_EQ(files::sweepTableText(s, files::SweepTable::Count), "7 2  0 \n8 0  1 \n");
    // The mean is the sum divided by the count: 5 / 2 = 2.5 and 9 / 1 = 9. A cell with no run
    // prints a bare "0", while a filled cell prints six decimals.
    EXPECT_EQ(files::sweepTableText(s, files::SweepTable::TimeMean), "7 2.500000  0 \n8 0  9.000000 \n");
    // The deviations are printed as stored. Cell [1][1] has no deviation set, so it prints
    // 0.000000.
    EXPECT_EQ(files::sweepTableText(s, files::SweepTable::TimeDev), "7 0.500000  0 \n8 0  0.000000 \n");
    // The B mean of cell [0][0] is 3 / 2 = 1.5.
    EXPECT_EQ(files::sweepTableText(s, files::SweepTable::BMean), "7 1.500000  0 \n8 0  0.000000 \n");
    EXPECT_EQ(files::sweepTableText(s, files::SweepTable::BDev), "7 1.250000  0 \n8 0  0.000000 \n");
    // With no complete row the text is empty.
    s.sweepRow = 0;
    EXPECT_EQ(files::sweepTableText(s, files::SweepTable::Count), "");
}

TEST(ResultFiles, SeriesEndsAfterTheFirstZeroSecondValueButNotInTheFirstRecord) {
    struct Case {
        const char* text;
        std::vector<std::int32_t> a, b;
    } cases[] = {
        {"1 5 6\n2 0 7\n3 8 9\n", {5, 0}, {6, 7}},           // N = 2: the zero record is kept
        {"1 0 6\n2 4 7\n3 0 9\n4 1 1\n", {0, 4, 0}, {6, 7, 9}}, // a zero in the first record does not end it
        {"1 5 6 2 3", {5}, {6}},                             // a record cut short is not read
        {"  -1\t-5\r\n+6 x 1 1", {-5}, {6}},                 // any white space, signs; text ends the reading
        {"9 99999999999 -99999999999", {2147483647}, {-2147483647 - 1}},
        {"", {}, {}},
    };
    for (const Case& c : cases) {
        const files::Series s = series(c.text);
        EXPECT_EQ(s.a, c.a) << c.text;
        EXPECT_EQ(s.b, c.b) << c.text;
    }
}

TEST(ResultFiles, SeriesStopsAfterOneHundredThousandRecords) {
    std::string text;
    // Five records past the cap are never read: the length stops at kSeriesEntries.
    for (int k = 0; k < model::kSeriesEntries + 5; ++k) text += "0 1 2\n";
    EXPECT_EQ(series(text).a.size(), std::size_t{model::kSeriesEntries});
}

TEST(ResultFiles, ReversedSeriesStartsWithTheLastRecordRead) {
    auto lists = std::make_unique<model::SeriesLists>();
    // The reading ends after the third record, since its second value is 0 and it is not the first
    // record. So "3 4 4" is never read and the length is 3.
    const files::Series s = series("0 5 6\n1 7 8\n2 0 9\n3 4 4\n");
    std::copy(s.a.begin(), s.a.end(), lists->seriesA.begin());
    std::copy(s.b.begin(), s.b.end(), lists->seriesB.begin());
    lists->seriesLength = static_cast<std::int32_t>(s.a.size());
    const std::string ou = files::reversedSeriesText(*lists);
    // The records are written last first with a fresh index from 0, and each number is followed by
    // two spaces.
    EXPECT_EQ(ou, "0  0  9  \n1  7  8  \n2  5  6  \n");
    // Read back with the same rule: the index is dropped; the zero record now comes first.
    const files::Series back = series(ou);
    // The zero record now comes first, where it does not end the reading, so all three records
    // come back.
    EXPECT_EQ(back.a, (std::vector<std::int32_t>{0, 7, 5}));
}

TEST(ResultFiles, LambdaFilesKeepTheEntryCountAndSeparators) {
    auto lists = std::make_unique<model::SeriesLists>();
    lists->seriesA[0] = 2;
    lists->seriesB[0] = 3;
    lists->seriesA[1] = -4;
    lists->seriesB[1] = 1;
    lists->seriesLength = 2;
    const files::LambdaFiles f = files::lambdaFiles(*lists, 2);
    // ro starts with the entry count asked for, followed by two values with six decimals.
    EXPECT_EQ(f.ro, "2  3.000000  0.333333  ");
    EXPECT_EQ(f.ko, "0     2  3  0  0  2  3  5\n1     -4  1  -6  -2  -2  4  -3\n");
    // This counts columns in lo's first line as the number of spaces followed by a non-space, plus
    // one.
    int columns = 1;
    const std::string first = f.lo.substr(0, f.lo.find('\n'));
    for (std::size_t k = 0; k + 1 < first.size(); ++k)
        if (first[k] == ' ' && first[k + 1] != ' ') ++columns;
    EXPECT_EQ(columns, 13);
    // The entry count is the one asked for, in all three files, whatever the
    // series holds: lines past the series read the lists as they stand.
    const files::LambdaFiles more = files::lambdaFiles(*lists, 4);
    EXPECT_EQ(more.entries, 4);
    EXPECT_EQ(more.ro, "4  3.000000  0.333333  ");
    // Lines past seriesLength read zeros from a and b, yet some later columns on those lines still
    // hold values other than 0.
    EXPECT_EQ(more.ko, "0     2  3  0  0  2  3  5\n1     -4  1  -6  -2  -2  4  -3\n"
                       "2     0  0  4  -1  -2  4  0\n3     0  0  0  0  -2  4  0\n");
    EXPECT_EQ(std::count(more.lo.begin(), more.lo.end(), '\n'), 4);
    // A negative count gives 0 entries and empty ko and lo. ro still prints the count as given,
    // -19.
    const files::LambdaFiles none = files::lambdaFiles(*lists, -19);
    EXPECT_EQ(none.entries, 0);
    EXPECT_EQ(none.ko, "");
    EXPECT_EQ(none.lo, "");
    EXPECT_EQ(none.ro, "-19  0.000000  0.000000  ");
    // Past the lists themselves the values are 0; the count still holds.
    const files::LambdaFiles past = files::lambdaFiles(*lists, 100002);
    EXPECT_EQ(std::count(past.ko.begin(), past.ko.end(), '\n'), 100002);
    EXPECT_EQ(past.ko.substr(past.ko.rfind('\n', past.ko.size() - 2) + 1), "100001     0  0  0  0  -2  4  0\n");
    EXPECT_EQ(past.ro.substr(0, 8), "100002  ");
}

TEST(ResultFiles, NakTablesAreLittleEndianRowMajorAndExactlySized) {
    files::NakTable t{};
    t[0] = 1;
    t[70 * 2 + 3] = -2;
    const std::string bytes = files::nakBytes(t);
    // 19600 bytes is 4900 four-byte values, a 70 by 70 table.
    ASSERT_EQ(bytes.size(), 19600u);
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x01\0\0\0", 4));
    // Index 70 * 2 + 3 is row 2, column 3, at byte 572. In little-endian order -2 is FE FF FF FF.
    EXPECT_EQ(bytes.substr(4 * (70 * 2 + 3), 4), std::string("\xfe\xff\xff\xff", 4));
    const auto* d = reinterpret_cast<const std::uint8_t*>(bytes.data());
    EXPECT_EQ(files::parseNak(d, bytes.size()), t);
    // parseNak takes only the exact size. One byte short or one byte long is refused.
    EXPECT_FALSE(files::parseNak(d, bytes.size() - 1));
    std::string longer = bytes;
    longer.push_back('x');
    EXPECT_FALSE(files::parseNak(reinterpret_cast<const std::uint8_t*>(longer.data()), longer.size()));
}

TEST(ResultFiles, RiverBlocksHoldFourPlanesAndReadBackOverlapping) {
    const int blocks = 5, planeBytes = model::kRiverPlane;
    std::vector<std::uint8_t> planes((blocks + 3) * planeBytes);
    // Every byte of plane n is n * 16 plus a small remainder, so the planes differ and a misplaced
    // plane shows.
    for (std::size_t k = 0; k < planes.size(); ++k) planes[k] = static_cast<std::uint8_t>(k / planeBytes * 16 + k % 7);
    const std::string file = files::riverBytes(planes, blocks);
    // Block k holds planes k, k + 1, k + 2 and k + 3, so neighbouring blocks share three planes,
    // and the file is blocks * 4 planes long.
    ASSERT_EQ(file.size(), std::size_t(blocks) * 4 * planeBytes);
    for (int k = 0; k < blocks; ++k)
        for (int p = 0; p < 4; ++p)
            EXPECT_EQ(0, std::memcmp(file.data() + (4 * k + p) * planeBytes, planes.data() + (k + p) * planeBytes,
                                     planeBytes))
                << "block " << k << " plane " << p;
    // back starts as 0xAA so that any plane the parse does not fill would show.
    std::vector<std::uint8_t> back((blocks + 3) * planeBytes, 0xAA);
    ASSERT_TRUE(files::parseRiver(reinterpret_cast<const std::uint8_t*>(file.data()), file.size(), back, blocks));
    EXPECT_EQ(back, planes);

    // Plane k ends up with the first plane of block k: a file whose blocks do
    // not overlap consistently shows it.
    std::string odd(file.size(), '\0');
    for (int k = 0; k < blocks; ++k)
        for (int p = 0; p < 4; ++p) std::memset(odd.data() + (4 * k + p) * planeBytes, 10 * k + p, planeBytes);
    ASSERT_TRUE(files::parseRiver(reinterpret_cast<const std::uint8_t*>(odd.data()), odd.size(), back, blocks));
    for (int k = 0; k < blocks; ++k) EXPECT_EQ(back[k * planeBytes], 10 * k) << k;
    // The last block also fills the three planes after it. With 5 blocks, planes 5, 6 and 7 get
    // 41, 42 and 43.
    for (int p = 1; p < 4; ++p) EXPECT_EQ(back[(blocks - 1 + p) * planeBytes], 10 * (blocks - 1) + p);

    const auto before = back;
    // A file one byte short is refused, and back is left unchanged.
    EXPECT_FALSE(files::parseRiver(reinterpret_cast<const std::uint8_t*>(odd.data()), odd.size() - 1, back, blocks));
    EXPECT_EQ(back, before) << "a short file changes nothing";
}

std::vector<std::uint8_t> bmp(int width, int height, int offset, const std::vector<std::uint8_t>& bluePerPixel) {
    // Rows are padded to a multiple of four bytes: width 3 gives 9 bytes, rounded up to 12.
    const int stride = (3 * width + 3) & ~3;
    std::vector<std::uint8_t> b = files::makeBmpHeader(width, height);
    b.resize(offset + stride * height, 0);
    // Only the low byte of the offset field is set. The helper then writes the blue byte, the
    // first of each pixel's three, for every pixel.
    b[10] = static_cast<std::uint8_t>(offset);
    for (int r = 0; r < height; ++r)
        for (int x = 0; x < width; ++x) b[offset + r * stride + 3 * x] = bluePerPixel[r * width + x];
    return b;
}

TEST(ResultFiles, PictureBlueAboveSixtyIsSetBottomRowFirst) {
    // File rows bottom first: file row 0 is image row 1.
    const auto b = bmp(3, 2, 54, {60, 61, 255, 0, 200, 59});
    const files::PictureMask p = files::parsePictureMask(b.data(), b.size(), 3, 2);
    ASSERT_TRUE(p.readable) << p.problem;
    // A pixel is set when its blue is above 60, so 60 gives 0 and 61 gives 1. The image's top row
    // is file row 1 {0, 200, 59}, which gives 0 1 0. File row 0 {60, 61, 255} gives 0 1 1.
    EXPECT_EQ(p.set, (std::vector<std::uint8_t>{0, 1, 0, 0, 1, 1}));
    // Pixels further on (offset 60) and a top-down picture (negative height).
    const auto later = bmp(3, 2, 60, {60, 61, 255, 0, 200, 59});
    EXPECT_EQ(files::parsePictureMask(later.data(), later.size(), 3, 2).set, p.set);
    auto topDown = b;
    // Bytes 22 to 25 hold the height in little-endian order. FE FF FF FF is -2, which marks a
    // picture stored top row first.
    topDown[22] = topDown[23] = topDown[24] = topDown[25] = 0xFF;
    topDown[22] = 0xFE;  // -2
    EXPECT_EQ(files::parsePictureMask(topDown.data(), topDown.size(), 3, 2).set,
              (std::vector<std::uint8_t>{0, 1, 1, 0, 1, 0}))
        << "file row 0 is image row 0";
}

// What is not a whole 24-bit picture of the frame size is refused whole.
TEST(ResultFiles, PictureThatIsNotTheFrameIsRefused) {
    const auto good = bmp(3, 2, 54, {255, 255, 255, 255, 255, 255});
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    // Returns a copy of the good picture with one byte changed.
    const auto with = [&](std::size_t at, std::uint8_t v) {
        auto b = good;
        b[at] = v;
        return b;
    };
    const Case cases[] = {
        {"empty", {}},
        {"text", std::vector<std::uint8_t>(100, 'x')},
        {"zeros", std::vector<std::uint8_t>(good.size(), 0)},
        {"cut in the last row", std::vector<std::uint8_t>(good.begin(), good.end() - 5)},
        {"header only", std::vector<std::uint8_t>(good.begin(), good.begin() + 54)},
        {"offset past the end", with(12, 1)},
        {"offset inside the header", with(10, 20)},
        {"8 bits", with(28, 8)},
        {"compressed", with(30, 1)},
        {"another width", with(18, 4)},
        {"another height", with(22, 3)},
    };
    for (const Case& c : cases) {
        const files::PictureMask p = files::parsePictureMask(c.bytes.data(), c.bytes.size(), 3, 2);
        EXPECT_FALSE(p.readable) << c.what;
        EXPECT_FALSE(p.problem.empty()) << c.what;
        // A refused picture still gives a mask of width * height zeros.
        EXPECT_EQ(p.set, std::vector<std::uint8_t>(6, 0)) << c.what;
    }
}

TEST(ResultFiles, QhistPointsKeepTheFirstValueOfWholeGroups) {
    std::string text;
    for (int g = 0; g < 3; ++g) {
        // Each group is a first value followed by 16 more. Only the first value is kept.
        text += std::to_string(100 + g);
        for (int k = 0; k < 16; ++k) {
            text += ' ';
            text += std::to_string(k);
        }
        text += "\n";
    }
    text += "7 1 2";  // a group cut short still gives its first value
    const auto v = files::parseQhistPoints(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    EXPECT_EQ(v, (std::vector<std::int32_t>{100, 101, 102, 7}));
    // The third argument caps how many values are returned.
    EXPECT_EQ(files::parseQhistPoints(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), 2).size(), 2u);
}

}  // namespace

namespace {

// Runs `write` in a child process where no file may grow past `limit` bytes,
// as on a full disk; its result.
bool writesUnderLimit(rlim_t limit, const std::function<bool()>& write) {
    const pid_t pid = fork();
    if (pid == 0) {
        // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
        // child. _exit skips the exit handlers the child inherited from the test runner.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit r{limit, limit};
        setrlimit(RLIMIT_FSIZE, &r);
        _exit(write() ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // Only a normal exit with status 0 counts as success, so a child that was killed reads as a
    // failed write.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(ResultFiles, AWriteThatFailsKeepsTheOldFile) {
    testing_support::WorkDir dir;
    files::NakTable table{};
    for (std::size_t k = 0; k < table.size(); ++k) table[k] = static_cast<std::int32_t>(k);
    const std::string nak = files::nakBytes(table);
    ASSERT_TRUE(files::writeFile("nak.dat", nak));
    // riverBytes is called with its default block count, over kRiverBlocks + 3 planes all set to
    // 1.
    std::vector<std::uint8_t> planes(static_cast<std::size_t>(files::kRiverBlocks + 3) * model::kRiverPlane, 1);
    ASSERT_TRUE(files::writeFile("river.dat", "old river"));
    struct Case {
        std::string path, old;
        std::function<bool()> write;
    } cases[] = {
        {"nak.dat", nak, [&] { return files::writeFile("nak.dat", std::string(nak.size() + 1, 'x')); }},
        {"river.dat", "old river", [&] { return files::writeFile("river.dat", files::riverBytes(planes)); }},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(writesUnderLimit(4096, c.write)) << c.path;
        EXPECT_EQ(testing_support::readAll(c.path), c.old) << c.path;
    }
    // A failed write leaves no file with ".tmp" in its name anywhere in the tree.
    for (const auto& e : std::filesystem::recursive_directory_iterator("."))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
    // Room enough: the new bytes replace the old.
    EXPECT_TRUE(writesUnderLimit(1 << 20, [&] { return files::writeFile("river.dat", "new"); }));
    EXPECT_EQ(testing_support::readAll("river.dat"), "new");
}

}  // namespace

namespace {

TEST(ResultFiles, ReplacingWritesThroughALinkAndNeverOverAFifo) {
    testing_support::WorkDir dir;
    ASSERT_TRUE(files::writeFile("real.dat", "old"));
    std::filesystem::create_symlink("real.dat", "link.dat");
    // The write goes through the link to real.dat, and the link itself stays a link.
    EXPECT_TRUE(files::writeFile("link.dat", "new"));
    EXPECT_TRUE(std::filesystem::is_symlink("link.dat"));
    EXPECT_EQ(testing_support::readAll("real.dat"), "new");
    // A FIFO nobody reads: the write fails at once and the FIFO stays one.
    ASSERT_EQ(::mkfifo("fifo", 0600), 0);
    // No one reads this FIFO, yet the write returns false and the test does not hang. The FIFO is
    // still a FIFO afterwards.
    EXPECT_FALSE(files::writeFile("fifo", "bytes"));
    EXPECT_TRUE(std::filesystem::is_fifo("fifo"));
    std::filesystem::create_directory("adir");
    // A directory is refused and stays a directory.
    EXPECT_FALSE(files::writeFile("adir", "bytes"));
    EXPECT_TRUE(std::filesystem::is_directory("adir"));
}

}  // namespace
