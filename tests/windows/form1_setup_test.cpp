/*
 * Tests of Random (Button58) and the inputs it reads. They cover whether it starts a run for each
 * RadioGroup12 choice, what it resets, draws and saves to CA/ca5.dat, and how NB and the length
 * field are clamped. Other tests check that the history matrices are zeroed after each Random, and
 * how the mask panel boxes map to the code labels and to readMask. Generator draws are replayed
 * with testing_support::Lcg seeded from m.random.state.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "../support/Form1Fixture.h"

namespace {

using testing_support::Form1Test;
using testing_support::WorkDir;

int fillRects(const testing_support::RecordingCanvas& c) { return static_cast<int>(c.of("fillRect").size()); }

// Only RadioGroup12 index 0, "NOT", leaves Timer1 off. Indices 1 and -1 both start the run.
TEST_F(Form1Test, RandomStartsTheRunUnlessPredictomsIsNot) {
    f.Button58.click();
    EXPECT_TRUE(f.Timer1.enabled()) << "Direct Work 3";
    f.RadioGroup12.setItemIndex(1);
    f.Button58.click();
    EXPECT_TRUE(f.Timer1.enabled()) << "Marker Work";
    EXPECT_FALSE(f.CheckBox33.checked());
    f.RadioGroup12.setItemIndex(0);
    f.Button58.click();
    EXPECT_FALSE(f.Timer1.enabled()) << "NOT";
    EXPECT_FALSE(f.CheckBox36.checked());
    f.RadioGroup12.setItemIndex(-1);
    f.Button58.click();
    EXPECT_TRUE(f.Timer1.enabled()) << "no selection counts as not NOT";
}

TEST_F(Form1Test, RandomResetsDrawsAndStoresTheConfiguration) {
    f.Button6.click();
    app.runUntil([&] { return m.stepCount >= 2; });
    f.Label57.setCaption("7");
    m.random.state = 4242;
    f.Edit7.setText("3");
    canvas.clear();
    f.Button58.click();
    // A Random during a run zeroes stepCount and cellTime, sets passCounter to -17, resets the
    // status bar and sets Label57 to "X".
    EXPECT_EQ(m.stepCount, 0);
    EXPECT_EQ(m.passCounter, -17);
    EXPECT_EQ(m.cellTime[0], 0);
    EXPECT_EQ(f.StatusBar1.simpleText(), "0");
    EXPECT_EQ(f.Label57.caption(), "X");
    // Clear's erase, then Random's own (0, 0)-(704, 704).
    const auto fills = canvas.of("fillRect");
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[1].x2, 704);
    EXPECT_EQ(fills[1].y2, 704);
    // The configuration is the one the draws give, and it went to CA/ca5.dat.
    testing_support::Lcg g{4242};
    std::string expected(11, 'A');
    int b[3];
    for (int& p : b) p = g.next() % 11;
    const bool complement = g.next() % 2 == 1;
    if (complement) expected.assign(11, 'B');
    for (int p : b) expected[p] = complement ? 'A' : 'B';
    std::string got;
    for (int i = 0; i < 11; ++i) got += m.primaryRow[i] == model::A ? 'A' : 'B';
    EXPECT_EQ(got, expected);
    const auto bytes = WorkDir::read("CA/ca5.dat");
    // The file is 68 bytes: byte 0 is the length 11, and bytes 4 to 67 are all 64 row cells,
    // including those past the ring length.
    ASSERT_EQ(bytes.size(), 68u);
    EXPECT_EQ(bytes[0], 11);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(bytes[4 + i], m.primaryRow[i]) << i;
}

TEST_F(Form1Test, RandomHonoursNotDrawAndTheBatchWidth) {
    // With "Not Draw" checked, only Clear's erase remains. In batch mode, Random's own fill is 500
    // wide instead of 704.
    f.CheckBox43.setChecked(true);
    canvas.clear();
    f.Button58.click();
    EXPECT_EQ(fillRects(canvas), 1) << "only Clear erases";
    f.CheckBox43.setChecked(false);
    f.Timer101.click();
    canvas.clear();
    f.Button58.click();
    ASSERT_EQ(fillRects(canvas), 2);
    EXPECT_EQ(canvas.of("fillRect")[1].x2, 500);
}

TEST_F(Form1Test, NonNumericNBGivesNoBCellsAndLargeNBIsClamped) {
    // The button refuses such an NB (see form1_inputs_test); Random itself,
    // as the test's trials and the timers call it, keeps this behaviour.
    f.Edit7.setText("abc");
    EXPECT_EQ(m.bCellsWanted, 0);
    for (int k = 0; k < 4; ++k) {
        f.Button58Click();
        int b = 0;
        for (int i = 0; i < 11; ++i) b += m.primaryRow[i] == model::B;
        EXPECT_TRUE(b == 0 || b == 11) << b;
    }
    // An NB of 100000 is clamped so bCellCount never exceeds kPlacements.
    f.Edit7.setText("100000");
    f.Button58.click();
    EXPECT_LE(m.bCellCount, model::kPlacements);
}

TEST_F(Form1Test, HistoryIsCleanAfterEveryRandom) {
    // Runs of different lengths write the history; each Random must leave
    // the matrices as a fresh model has them.
    const auto fresh = std::make_unique<model::Model>();
    // Shorter lengths follow longer ones, so any history row left from a longer run would make
    // memcmp against a freshly built model fail.
    for (int len : {30, 12, 64, 5, 40}) {
        f.Edit1.setText(std::to_string(len));
        f.Button58.click();
        ASSERT_EQ(std::memcmp(&m.historyC, &fresh->historyC, sizeof m.historyC), 0) << len;
        ASSERT_EQ(std::memcmp(&m.historyA, &fresh->historyA, sizeof m.historyA), 0) << len;
        ASSERT_EQ(std::memcmp(&m.dualHistoryC, &fresh->dualHistoryC, sizeof m.dualHistoryC), 0) << len;
        ASSERT_EQ(std::memcmp(&m.dualHistoryA, &fresh->dualHistoryA, sizeof m.dualHistoryA), 0) << len;
        ASSERT_EQ(std::memcmp(&m.historyCStep, &fresh->historyCStep, sizeof m.historyCStep), 0) << len;
        ASSERT_EQ(std::memcmp(&m.dualHistoryCStep, &fresh->dualHistoryCStep, sizeof m.dualHistoryCStep), 0) << len;
        // Each length is run to its end, and historyRowsUsed > 0 shows the next Random really had
        // history to clear.
        app.runUntil([&] { return !f.Timer1.enabled(); }, 300);
        EXPECT_GT(m.historyRowsUsed, 0) << len;
    }
}

TEST_F(Form1Test, LengthIsClampedWhereItEnters) {
    canvas.clear();
    // Typing sets the length, the square size and UpDown2 without erasing the picture. 200 clamps
    // to 64, and text without digits gives 1 rather than 0.
    f.Edit1.setText("12");
    EXPECT_EQ(m.ringLength, 12);
    EXPECT_EQ(m.squareCols, 12);
    EXPECT_EQ(f.UpDown2.position(), 12);
    EXPECT_EQ(fillRects(canvas), 0) << "typing does not clear the picture";
    f.Edit1.setText("200");
    EXPECT_EQ(m.ringLength, 64);
    EXPECT_EQ(m.squareRows, 64);
    EXPECT_EQ(f.UpDown2.position(), 64);
    // A text without digits would give a ring of no cells; Random needs one.
    f.Edit1.setText("abc");
    EXPECT_EQ(m.ringLength, 1);
    f.Button58.click();
    EXPECT_EQ(m.ringLength, 1);

    f.Timer1.setEnabled(true);
    // The arrows clamp 130 + 1 down to 64, rewrite Edit1, erase the picture and stop Timer1. At 1,
    // the down arrow leaves the length at 1.
    f.UpDown2.setPosition(130);
    canvas.clear();
    f.UpDown2.press(+1);
    EXPECT_EQ(f.UpDown2.position(), 64);
    EXPECT_EQ(m.ringLength, 64);
    EXPECT_EQ(m.squareRows, 64);
    EXPECT_EQ(f.Edit1.text(), "64");
    EXPECT_GE(fillRects(canvas), 1) << "the arrows clear the picture";
    EXPECT_FALSE(f.Timer1.enabled());
    f.UpDown2.setPosition(1);
    f.UpDown2.press(-1);
    EXPECT_EQ(m.ringLength, 1);
}

TEST_F(Form1Test, MaskCodesFollowEveryPanelBox) {
    clearMask();
    EXPECT_EQ(f.Label107.caption(), "0");
    EXPECT_EQ(f.Label108.caption(), "0");
    const engine::Mask empty = f.readMask();
    EXPECT_EQ(empty.left, 0);
    EXPECT_EQ(empty.right, 0);
    // Box d of either six-box panel sets bit d of its code, so box 0 gives 1 and box 5 gives 32.
    for (int d = 0; d < 6; ++d) {
        f.leftPanel[d]->setChecked(true);
        EXPECT_EQ(f.Label107.caption(), std::to_string(1 << d)) << d;
        f.leftPanel[d]->setChecked(false);
        f.rightPanel[d]->setChecked(true);
        EXPECT_EQ(f.Label108.caption(), std::to_string(1 << d)) << d;
        f.rightPanel[d]->setChecked(false);
    }
    f.CheckBox7.setChecked(true);
    EXPECT_EQ(f.Label107.caption(), "16") << "box 5 of the upper row";
    // CheckBox39 and CheckBox40 are the distance-6 boxes: left 16 + 32 = 48 and right 32. readMask
    // keeps left 16 and right 0.
    f.CheckBox39.setChecked(true);
    f.CheckBox40.setChecked(true);
    EXPECT_EQ(f.Label107.caption(), "48");
    EXPECT_EQ(f.Label108.caption(), "32");
    const engine::Mask mask = f.readMask();
    EXPECT_EQ(mask.left, 16) << "the distance-6 panel boxes are not part of the rule";
    EXPECT_EQ(mask.right, 0);
}

TEST_F(Form1Test, AToggledRuleBoxIsSeenByTheNextStep) {
    clearMask();
    // All cells are A except a B at 5 with a C to its right at 6. The row is rebuilt before each
    // step because every step changes it.
    const auto setRow = [&] {
        for (int i = 0; i < 11; ++i) m.primaryRow[i] = model::A;
        m.primaryRow[5] = model::B;
        m.primaryRow[6] = model::C;
    };
    setRow();
    f.Button1.click();
    EXPECT_EQ(m.primaryRow[5], model::C) << "untriggered";
    setRow();
    f.CheckBox14.setChecked(true);  // right distance 1
    f.Button1.click();
    EXPECT_EQ(m.primaryRow[5], model::A) << "triggered by its right neighbour";
    setRow();
    // With only CheckBox19 checked, cell 5 becomes C, the same result as with no box. RadioGroup2
    // index 0 then turns off the circle flag of the mask.
    f.CheckBox19.setChecked(true);  // hidden right distance 6 also reaches the rule
    f.CheckBox14.setChecked(false);
    f.Button1.click();
    EXPECT_EQ(m.primaryRow[5], model::C);
    f.RadioGroup2.setItemIndex(0);
    EXPECT_FALSE(f.readMask().circle);
}

}  // namespace
