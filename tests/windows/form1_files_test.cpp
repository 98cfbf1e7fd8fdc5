/*
 * Tests for the files that hold one ring: "CA/ca.dat" and "CA/ca2.dat" to "CA/ca5.dat", each 68
 * bytes long. The first four bytes give the ring length and the cells follow from byte 4 on. The
 * tests run through the menu items and hidden buttons that write these files and read them back.
 * Each test checks what a read resets and what it leaves alone. They also check that a bad file
 * changes nothing and that the writers only overwrite a file that already exists.
 */
#include <gtest/gtest.h>

#include <functional>

#include "../support/Form1Fixture.h"

namespace {

using testing_support::Form1Test;
using testing_support::WorkDir;

TEST_F(Form1Test, WriteSquareThenReadSquareRestoresTheConfiguration) {
    f.Edit1.setText("9");
    f.Edit7.setText("3");
    f.Button58.click();
    m.primaryRow[40] = 1;  // beyond the ring: stored and loaded back as well
    const auto saved = m.primaryRow;
    f.WriteCA1.click();
    // The size is the same for any ring: a 4-byte header plus 64 cell bytes, though only 9 cells
    // are in use here.
    EXPECT_EQ(WorkDir::read("CA/ca.dat").size(), 68u);

    // Make the state differ from what was saved: a longer ring, a few steps run, and changed flags
    // and dual cells, so that the read has to restore or reset each of them.
    f.Edit1.setText("20");
    f.Button58.click();
    f.Button6.click();
    app.runUntil([&] { return m.stepCount >= 3; });
    m.primaryDone = 1;
    m.dualRow[2] = 0;
    const auto timeBefore = m.cellTime;
    f.ReadCA1.click();
    EXPECT_EQ(m.ringLength, 9);
    EXPECT_EQ(m.primaryRow, saved);
    EXPECT_EQ(f.Edit5.text(), "9");
    // In the 9 ring cells, the read sets each dual cell to the other of A and B.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(m.dualRow[i], saved[i] == model::A ? model::B : model::A) << i;
    EXPECT_EQ(m.stepCount, 0);
    EXPECT_EQ(m.passCounter, -17);
    EXPECT_EQ(m.primaryDone, 0);
    EXPECT_EQ(m.cellBalance[0], 0);
    EXPECT_EQ(m.cellTime, timeBefore) << "variant S keeps the clocks";
}

TEST_F(Form1Test, ReadSquareKeepsTheDualValueOfACCell) {
    // The fill value 2 makes cell 0 come back with dual B, which is how the test above treats an A
    // cell; cell 1 is C and cell 2 is B.
    std::vector<unsigned char> bytes(68, 2);
    bytes[0] = 3;
    bytes[1] = bytes[2] = bytes[3] = 0;
    bytes[4 + 1] = 0;  // C
    bytes[4 + 2] = 1;  // B
    WorkDir::write("CA/ca.dat", bytes);
    m.dualRow[1] = 1;
    f.ReadCA1.click();
    EXPECT_EQ(m.dualRow[0], model::B);
    // A C cell has no opposite, so its dual value is left as it was.
    EXPECT_EQ(m.dualRow[1], 1) << "unchanged";
    EXPECT_EQ(m.dualRow[2], model::A);
}

// A square file that cannot be taken (missing, short, all zeros, a
// directory, a length past the rows) changes nothing: no reset, no load, no
// redraw; the status bar names the file. Every square reader behaves so.
TEST_F(Form1Test, ARefusedSquareFileChangesNothing) {
    // Leave counters and balances at values a reset would change, so that any partial load would
    // show in the checks below.
    f.Button6.click();
    app.runUntil([&] { return m.stepCount >= 2; });
    f.Button7.click();
    m.passCounter = 5;
    m.cellBalance[0] = 3;
    const auto row = m.primaryRow;
    const int len = m.ringLength, steps = m.stepCount, rows = m.squareRows;
    std::vector<unsigned char> longRing(68, 1);
    // 65 is one past the largest ring of 64 cells, and the rest of the file is well formed.
    longRing[0] = 65;
    longRing[1] = longRing[2] = longRing[3] = 0;
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* status;
    };
    const Case cases[] = {
        {"missing", [] { std::filesystem::remove("CA/ca.dat"); }, "Cannot open CA/ca.dat"},
        {"short", [] { WorkDir::write("CA/ca.dat", {9, 0, 0, 0, 1}); }, "Cannot read CA/ca.dat: 5 bytes, not 68"},
        {"zeros", [] { WorkDir::write("CA/ca.dat", std::vector<unsigned char>(68, 0)); },
         "Cannot read CA/ca.dat: ring length 0, not 1 .. 64"},
        {"directory", [] { std::filesystem::remove("CA/ca.dat"); std::filesystem::create_directory("CA/ca.dat"); },
         "Cannot read CA/ca.dat: it is a directory"},
        {"length 65", [&] { std::filesystem::remove_all("CA/ca.dat"); WorkDir::write("CA/ca.dat", longRing); },
         "Cannot read CA/ca.dat: ring length 65, not 1 .. 64"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        // Clear the canvas so that any redraw by the refused read shows up in the log.
        canvas.clear();
        f.ReadCA1.click();
        EXPECT_EQ(f.StatusBar1.simpleText(), c.status);
        EXPECT_EQ(m.primaryRow, row);
        EXPECT_EQ(m.ringLength, len);
        EXPECT_EQ(m.stepCount, steps);
        EXPECT_EQ(m.passCounter, 5);
        EXPECT_EQ(m.cellBalance[0], 3);
        EXPECT_TRUE(canvas.log.empty()) << "nothing redrawn";
    }
    // The other readers: R sq(2) .. R sq(5).
    for (const char* name : {"CA/ca2.dat", "CA/ca3.dat", "CA/ca4.dat", "CA/ca5.dat"}) WorkDir::write(name, {9, 0, 0});
    // Turn the timer on first, so a refused R sq(3) that cleared it would be caught.
    f.Timer1.setEnabled(true);
    for (ui::MenuItem* read : {&f.sq21, &f.Rsq31, &f.sq41, &f.Rsq51}) {
        read->click();
        EXPECT_EQ(f.StatusBar1.simpleText().rfind("Cannot read CA/ca", 0), 0u) << read->name;
    }
    EXPECT_TRUE(f.Timer1.enabled()) << "R sq(3) did not clear";
    EXPECT_EQ(m.squareRows, rows) << "R sq(2) did not resize";
    EXPECT_EQ(m.stepCount, steps);
}

TEST_F(Form1Test, ReplayOfTheLastRandomConfiguration) {
    f.Edit7.setText("4");
    f.Edit1.setText("17");
    f.Button58.click();
    const auto row = m.primaryRow, dual = m.dualRow;
    f.Button6.click();
    app.runUntil([&] { return m.stepCount >= 5; });
    // Change the length field after the run, so that the replayed length of 17 can only come from
    // the stored configuration.
    f.Edit1.setText("30");
    f.Rsq51.click();
    EXPECT_EQ(m.ringLength, 17);
    for (int i = 0; i < 17; ++i) {
        EXPECT_EQ(m.primaryRow[i], row[i]) << i;
        EXPECT_EQ(m.dualRow[i], dual[i]) << i;
    }
    EXPECT_EQ(m.stepCount, 0);
    // Unlike reading CA/ca.dat, the replay clears the cell clocks and stops the timer.
    EXPECT_EQ(m.cellTime[3], 0);
    EXPECT_FALSE(f.Timer1.enabled());
}

TEST_F(Form1Test, ReadSquareTwoChangesOnlyTheSizes) {
    std::vector<unsigned char> bytes(68, 2);
    bytes[0] = 14;
    bytes[1] = bytes[2] = bytes[3] = 0;
    WorkDir::write("CA/ca2.dat", bytes);
    f.Button6.click();
    app.runUntil([&] { return m.stepCount >= 2; });
    const int steps = m.stepCount;
    canvas.clear();
    // R sq(2) takes only the length 14 for the ring and both square sizes, and leaves the step
    // count and the canvas untouched.
    f.sq21.click();
    EXPECT_EQ(m.ringLength, 14);
    EXPECT_EQ(m.squareRows, 14);
    EXPECT_EQ(m.squareCols, 14);
    EXPECT_EQ(f.Edit1.text(), "14");
    EXPECT_EQ(f.UpDown2.position(), 14);
    EXPECT_EQ(m.stepCount, steps);
    EXPECT_TRUE(canvas.log.empty());
}

TEST_F(Form1Test, SquareWritersNeverCreateFiles) {
    std::filesystem::remove("CA/ca4.dat");
    // With the file gone, the writer gives up rather than create it.
    f.Wsq41.click();
    EXPECT_FALSE(std::filesystem::exists("CA/ca4.dat"));
    EXPECT_EQ(f.StatusBar1.simpleText(),
              "Cannot write CA/ca4.dat: no such file (the program writes only into an existing square file)");
    // Put a directory under the name CA/ca.dat through a rename, because the file cannot be
    // replaced by a directory in one step.
    std::filesystem::create_directory("CA/ca.dat.d");
    std::filesystem::remove("CA/ca.dat");
    std::filesystem::rename("CA/ca.dat.d", "CA/ca.dat");
    f.WriteCA1.click();
    EXPECT_EQ(f.StatusBar1.simpleText(), "Cannot write CA/ca.dat: it is a directory");
    f.Wsq21.click();
    // The existing CA/ca2.dat is written in full, 68 bytes.
    EXPECT_EQ(WorkDir::read("CA/ca2.dat").size(), 68u);
}

}  // namespace

namespace {

// The hidden square-file buttons: "Wr" writes "CA/ca2.dat"; Button25 and
// Button106 read it as "R sq(2)" does (Button25 in the shifted feeding view,
// from step 0); Button22 reads "CA/ca.dat" in the shifted view and runs it.
TEST_F(Form1Test, SquareFileButtonsWriteReadAndRun) {
    f.Edit1.setText("9");
    f.Edit7.setText("2");
    f.Button58.click();
    const auto nine = m.primaryRow;
    // Both CA/ca2.dat and CA/ca.dat get the ring of 9, so Button22 (which reads CA/ca.dat) and the
    // other two buttons find the same ring.
    f.Button28.click();  // "Wr"
    f.WriteCA1.click();
    const auto written = WorkDir::read("CA/ca2.dat");
    ASSERT_GE(written.size(), 4u);
    EXPECT_EQ(written[0], 9);
    EXPECT_EQ(written[1] | written[2] | written[3], 0);

    struct Case {
        ui::Button* button;
        bool shifted, runs, stepFromZero;
    };
    const Case cases[] = {{&f.Button106, false, false, false},
                          {&f.Button25, true, false, true},
                          {&f.Button22, true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button->name);
        // Each case starts from the unshifted view with a ring of 14 that has run two steps and
        // stopped, so every change comes from the button alone.
        f.RadioGroup11.setItemIndex(0);
        m.shiftRows = 0;
        f.Edit1.setText("14");
        f.Button58.click();
        f.Button6.click();
        app.runUntil([&] { return m.stepCount >= 2; });
        f.Button7.click();
        const int steps = m.stepCount;
        c.button->click();
        EXPECT_EQ(m.ringLength, 9);
        // Button22 keeps the 14-row square, while the other buttons resize it to the ring of 9.
        EXPECT_EQ(m.squareRows, c.button == &f.Button22 ? 14 : 9) << "Read square leaves the square size";
        EXPECT_EQ(m.primaryRow, nine);
        EXPECT_EQ(f.RadioGroup11.itemIndex(), c.shifted ? 1 : 0);
        EXPECT_EQ(m.shiftRows, c.button == &f.Button22 ? 12 : 0);
        EXPECT_EQ(m.stepCount, c.stepFromZero ? 0 : steps);
        EXPECT_EQ(f.Timer1.enabled(), c.runs);
    }
}

}  // namespace
