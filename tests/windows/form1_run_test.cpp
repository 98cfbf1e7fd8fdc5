/*
 * Tests of how the main form's runs end and what they report: a run driven by Button2 or by
 * Timer1, the summary labels, batch mode under Timer10, zero-step redraws, the step field, halving
 * and doubling the timer interval, ticks during a handler, and Stop. Several tests predict a run
 * by stepping a heap copy of the model with engine::stepBoth and the form's mask, then compare
 * rows and labels against that copy.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "../support/Form1Fixture.h"

namespace {

using testing_support::Form1Test;

std::string num(long long v) { return std::to_string(v); }

// Steps a copy of the model the way a run does, up to the step that ends it.
int stepsToEnd(model::Model& copy, const engine::Mask& mask) {
    for (int k = 1; k <= 10000; ++k) {
        engine::stepBoth(copy, mask, false);
        if (copy.primaryDone && copy.dualDone && copy.stepCount > 2) return k;
    }
    return -1;
}

TEST_F(Form1Test, NormalRunEndsEarlyWithoutDrawingItsLastStep) {
    f.Edit2.setText("100");
    ASSERT_EQ(m.stepsPerRun, 100);
    auto copy = std::make_unique<model::Model>(m);
    const int end = stepsToEnd(*copy, f.readMask());
    // end must lie strictly between 2 and 100 so that the run stops on its own before its 100
    // steps.
    ASSERT_GT(end, 2);
    ASSERT_LT(end, 100);
    // With Timer1 enabled, a single Button2 press runs the whole run before returning. It adds two
    // to passCounter and draws nothing.
    f.Timer1.setEnabled(true);
    canvas.clear();
    const int passes = m.passCounter;
    f.Button2.click();
    EXPECT_TRUE(canvas.log.empty()) << "the run returned before drawing";
    EXPECT_EQ(m.primaryRow, copy->primaryRow) << "exactly the steps up to the end were made";
    EXPECT_EQ(m.dualRow, copy->dualRow);
    EXPECT_FALSE(f.Timer1.enabled());
    EXPECT_EQ(m.passCounter, passes + 2) << "the run and the theory pass";
    // Every label of the summary.
    const auto half = [](int v) { return num(v / 2); };
    EXPECT_EQ(f.Label3.caption(), half(copy->cellBalance[0]));
    EXPECT_EQ(f.Label4.caption(), half(copy->cellBalance[1]));
    EXPECT_EQ(f.Label6.caption(), half(copy->cellBalance[2]));
    EXPECT_EQ(f.Label17.caption(), half(copy->cellBalance[3]));
    EXPECT_EQ(f.Label18.caption(), half(copy->dualCellBalance[0]));
    EXPECT_EQ(f.Label27.caption(), half(copy->dualCellBalance[3]));
    EXPECT_EQ(f.Label25.caption(), num(copy->primaryDoneStep));
    EXPECT_EQ(f.Label34.caption(), num(copy->dualDoneStep));
    // Label56 is the sum of the two done steps divided by 3; for example, 7 and 8 give "5".
    EXPECT_EQ(f.Label56.caption(), num((copy->primaryDoneStep + copy->dualDoneStep) / 3));
    EXPECT_EQ(f.Label29.caption(),
              std::abs(copy->cellBalance[0]) == std::abs(copy->dualCellBalance[0]) ? "Yes" : "No");
    EXPECT_EQ(f.Label35.caption(), std::abs(copy->primaryDoneStep - copy->dualDoneStep) ==
                                               std::abs(copy->cellBalance[0] / 2) ? "Yes" : "No");
    EXPECT_EQ(f.Label132.caption(), "");
    EXPECT_EQ(f.Label37.caption(), "1") << "nothing was drawn, so K is 0";
    EXPECT_FALSE(f.Label33.caption().empty());
    EXPECT_FALSE(f.Label112.caption().empty());
    for (auto* l : {&f.Label24, &f.Label32, &f.Label38, &f.Label66}) EXPECT_EQ(l->caption(), "1") << l->name;
    EXPECT_EQ(f.StatusBar1.simpleText(), num(m.stepCount)) << "the theory pass's row counter";
    EXPECT_EQ(m.stepCount, 1) << "a complete 4-point scan of K = 0 leaves 1";
}

TEST_F(Form1Test, RunOnTheTimerDrawsEveryStepButTheLast) {
    f.Button6.click();  // GO
    int draws = 0;
    // Each scheduler advance is one tick, and the canvas is cleared before each one, so after the
    // loop only the closing tick's calls remain. The cap of 1000 bounds a run that never stops.
    while (f.Timer1.enabled() && draws < 1000) {
        canvas.clear();
        app.scheduler.advance();
        ++draws;
        if (f.Timer1.enabled()) {
            EXPECT_EQ(f.StatusBar1.simpleText(), num(m.stepCount));
        }
    }
    ASSERT_FALSE(f.Timer1.enabled());
    EXPECT_TRUE(canvas.of("ellipse").empty()) << "the closing step is not drawn";
    // The tick count is the later done step but at least 3, matching the stepCount > 2 guard in
    // stepsToEnd.
    EXPECT_EQ(draws, std::max<int>(std::max(m.primaryDoneStep, m.dualDoneStep), 3));
    EXPECT_NE(f.Label25.caption(), "");
}

TEST_F(Form1Test, SummaryLabelsOfTheThreeKindsAreNeverCleared) {
    // Each flag writes its own label: unbalanced writes "qH", balancedDisjoint "PnP" and
    // balancedInverting "PP". Later summaries never blank these, but they do blank Label132.
    // timeMatches gives "Yes", depthPlusOne goes to Label37, and the first two agreement entries
    // go to Label24 and Label32.
    engine::RunSummary s;
    s.unbalanced = true;
    f.showSummary(s);
    EXPECT_EQ(f.Label131.caption(), "qH");
    EXPECT_EQ(f.Label130.caption(), "");
    s.unbalanced = false;
    s.balancedDisjoint = true;
    f.showSummary(s);
    EXPECT_EQ(f.Label130.caption(), "PnP");
    EXPECT_EQ(f.Label131.caption(), "qH") << "stays from the earlier run";
    s.balancedDisjoint = false;
    s.balancedInverting = true;
    s.timeMatches = true;
    s.depthPlusOne = 8;
    s.agreement = {0, 1, 0, 1};
    f.Label132.setCaption("old");
    f.showSummary(s);
    EXPECT_EQ(f.Label128.caption(), "PP");
    EXPECT_EQ(f.Label130.caption(), "PnP");
    EXPECT_EQ(f.Label131.caption(), "qH");
    EXPECT_EQ(f.Label132.caption(), "");
    EXPECT_EQ(f.Label35.caption(), "Yes");
    EXPECT_EQ(f.Label37.caption(), "8");
    EXPECT_EQ(f.Label24.caption(), "0");
    EXPECT_EQ(f.Label32.caption(), "1");
}

TEST_F(Form1Test, BatchModeClassifiesAndCountsUpToOneThousand) {
    m.batchCount = 7;
    // The menu item toggles its check mark and zeroes batchCount. CheckBox39 adds the distance-6
    // bit, so Label107 shows 35.
    f.Timer101.click();  // check "Timer10": batch mode, statistics cleared
    ASSERT_TRUE(f.Timer101.checked());
    EXPECT_EQ(m.batchCount, 0);
    f.CheckBox39.setChecked(true);
    EXPECT_EQ(f.Label107.caption(), "35");
    f.Edit2.setText("100");
    f.Timer1.setEnabled(true);
    canvas.clear();
    f.Button2Click();
    EXPECT_EQ(m.batchCount, 1);
    EXPECT_EQ(f.Label10.caption(), "1");
    EXPECT_EQ(f.Label70.caption(), num(m.batchBalancedCount));
    EXPECT_EQ(m.batchBalancedCount + m.batchUnbalancedCount, 1);
    // After a classified run, Label107 shows 35 with its 32 bit dropped, which gives 3.
    EXPECT_EQ(f.Label107.caption(), "3") << "the statistics show five-term codes";
    EXPECT_EQ(f.Label109.caption(), "20");
    EXPECT_EQ(f.Label110.caption(), "40");
    EXPECT_FALSE(f.Timer1.enabled());
    EXPECT_TRUE(f.Timer10.enabled());
    EXPECT_TRUE(canvas.log.empty()) << "a classified run is not drawn";

    // Starting at 999, one more run brings the counter to exactly 1000.
    m.batchCount = 999;
    f.Button58Click();
    f.Button2Click();
    EXPECT_EQ(f.Label10.caption(), "1000") << "already at exactly 1000";

    // Past the limit: the statistics stop the timers and the run goes on.
    f.Button58Click();
    // Timer10 is enabled again so the test can show that passing 1000 switches it off.
    f.Timer10.setEnabled(true);
    canvas.clear();
    f.Button2Click();
    EXPECT_GT(m.batchCount, 1001) << "each remaining step of the run meets the end check again";
    EXPECT_EQ(f.Label10.caption(), "1000");
    EXPECT_FALSE(f.Timer1.enabled());
    EXPECT_FALSE(f.Timer10.enabled());
    EXPECT_GE(m.stepCount, 100) << "all steps of the run were made";
    // In this mode the status bar is written only on steps that are multiples of 32; otherwise it
    // still reads "0".
    EXPECT_EQ(f.StatusBar1.simpleText(), m.stepCount % 32 == 0 ? num(m.stepCount) : "0");
}

TEST_F(Form1Test, ZeroStepsOnlyRedraw) {
    // Button116 checks every view box, so the 22 ellipses are two marks for each of the 11 cells.
    f.Button116.click();  // all six view boxes: every cell gets a mark
    // Text without digits sets stepsPerRun to 0, so Button2 only redraws and steps nothing.
    f.Edit2.setText("abc");
    EXPECT_EQ(m.stepsPerRun, 0);
    canvas.clear();
    const auto row = m.primaryRow;
    f.Button2.click();
    EXPECT_EQ(m.stepCount, 0);
    EXPECT_EQ(m.primaryRow, row);
    EXPECT_EQ(canvas.of("ellipse").size(), 22u);
    EXPECT_EQ(f.StatusBar1.simpleText(), "0");
}

TEST_F(Form1Test, StepFieldAndItsArrows) {
    // The arrow raises the start-up value of 1 to 2 and rewrites Edit2.
    f.UpDown1.press(+1);
    EXPECT_EQ(m.stepsPerRun, 2);
    EXPECT_EQ(f.Edit2.text(), "2");
    f.Edit2.setText("7");
    EXPECT_EQ(f.UpDown1.position(), 7);
    f.Button1.click();  // "One st." runs stepsPerRun steps
    EXPECT_GT(m.stepCount, 0);
}

TEST_F(Form1Test, HalvedIntervalOfZeroNeverFires) {
    // Halving gives an interval of 0, and doubling keeps it at 0. An enabled timer with interval 0
    // never fires within the 50 rounds, so runUntil returns false.
    f.N210Click();
    EXPECT_EQ(f.Timer1.interval(), 0);
    f.Time21Click();
    EXPECT_EQ(f.Timer1.interval(), 0) << "doubling 0 keeps 0";
    f.Button6.click();
    EXPECT_TRUE(f.Timer1.enabled());
    EXPECT_FALSE(app.runUntil([&] { return m.stepCount > 0; }, 50));
    EXPECT_EQ(m.stepCount, 0);
    // Starting from 1, doubling gives 2, and the timer then fires.
    f.Timer1.setInterval(1);
    f.Time21Click();
    EXPECT_EQ(f.Timer1.interval(), 2);
    EXPECT_TRUE(app.runUntil([&] { return m.stepCount > 0; }, 50));
}

TEST_F(Form1Test, TicksNeverRunInsideAHandler) {
    f.Timer1.setEnabled(true);
    bool ran = true;
    // ui::fire runs the lambda as though inside a handler. tick then returns false and makes no
    // step, while the same tick called outside steps once.
    ui::fire([&] { ran = f.Timer1.tick(); });
    EXPECT_FALSE(ran);
    EXPECT_EQ(m.stepCount, 0);
    EXPECT_TRUE(f.Timer1.tick());
    EXPECT_EQ(m.stepCount, 1);
}

TEST_F(Form1Test, GeneralStopLeavesTheTestTimer) {
    // Button125 starts Timer11. The general Stop turns off Timer1 only, and only Button126 stops
    // Timer11.
    f.Button125.click();  // Start test
    f.Timer1.setEnabled(true);
    f.Button7.click();
    EXPECT_FALSE(f.Timer1.enabled());
    EXPECT_TRUE(f.Timer11.enabled());
    f.Button126.click();  // the D Work Stop
    EXPECT_FALSE(f.Timer11.enabled());
}

}  // namespace
