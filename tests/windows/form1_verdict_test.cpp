// What the main window makes of slips while the test runs: it asks before
// testing with offsets that are not the mask's or into another mask's
// tables, shows one Warning box per start, keeps a stopped test stopped,
// leaves a trial changed by hand out of the tables, and its counts and run
// state agree.
#include <gtest/gtest.h>

#include <algorithm>

#include "../support/Form1Fixture.h"

namespace {

using testing_support::Form1Test;

const std::string kDash = " \xe2\x80\x94 ";

int tableTotal(const model::Model& m) { return m.tableStats[static_cast<std::size_t>(m.testPointCount)].total; }

TEST_F(Form1Test, StartTestAsksWhenTheOffsetsAreNotTheMasks) {
    // 13/5 picked from the table of masks, "Do from mask" not pressed.
    f.setMaskBoxes(13, 5);
    ASSERT_FALSE(f.offsetsAreTheMasks());
    struct Case {
        const char* answer;
        bool starts, offsetsTheMasks;
    };
    for (const Case c : {Case{"cancel", false, false}, Case{"Start anyway", true, false},
                         Case{"Do from mask, Clear and start", true, true}}) {
        f.Button126.click();
        f.setMaskBoxes(13, 5);
        if (f.offsetsAreTheMasks()) f.Edit34.setText("5");  // undo an earlier "Do from mask"
        ASSERT_FALSE(f.offsetsAreTheMasks());
        app.host.boxes.clear();
        app.host.answers = {c.answer};
        f.Button125.click();
        ASSERT_EQ(app.host.boxes.size(), 1u) << c.answer;
        EXPECT_EQ(app.host.boxes[0].caption, "Start test");
        EXPECT_NE(app.host.boxes[0].text.find("offsets in use are not the ones the mask gives"), std::string::npos);
        EXPECT_EQ(f.Timer11.enabled(), c.starts) << c.answer;
        EXPECT_EQ(f.offsetsAreTheMasks(), c.offsetsTheMasks) << c.answer;
    }
    // From the mask's own offsets the test of 13/5 finds no ambiguity.
    EXPECT_EQ(m.testTrialCount, 0) << "Clear came first";
    f.CheckBox43.setChecked(true);
    ASSERT_TRUE(app.runUntil([&] { return f.finishedTrials >= 200 || f.brokenAt.has_value(); }, 10000000));
    EXPECT_FALSE(f.brokenAt.has_value());
    // With the offsets the mask's, Start test asks nothing.
    f.Button126.click();
    app.host.boxes.clear();
    f.Button125.click();
    EXPECT_TRUE(app.host.boxes.empty());
    EXPECT_TRUE(f.Timer11.enabled());
}

TEST_F(Form1Test, StartTestAsksWhenTheTablesHoldAnotherMasksResults) {
    f.CheckBox43.setChecked(true);
    f.Button125.click();
    ASSERT_TRUE(app.runUntil([&] { return f.finishedTrials >= 20; }, 10000000));
    f.Button126.click();
    ASSERT_GT(tableTotal(m), 0);
    // Another 4-point mask from its own offsets: the tables stay as they were.
    f.setMaskBoxes(3, 2);
    f.Button129.click();
    ASSERT_EQ(m.testPointCount, 4);
    ASSERT_TRUE(f.offsetsAreTheMasks());
    ASSERT_GT(tableTotal(m), 0);
    app.host.answers = {"cancel"};
    f.Button125.click();
    ASSERT_EQ(app.host.boxes.size(), 1u);
    EXPECT_NE(app.host.boxes[0].text.find("The tables hold the results of rule 3/1"), std::string::npos)
        << app.host.boxes[0].text;
    EXPECT_FALSE(f.Timer11.enabled());
    // After Clear nothing is left to mix with.
    f.Button124.click();
    f.Button129.click();
    f.Button125.click();
    EXPECT_EQ(app.host.boxes.size(), 1u);
    EXPECT_TRUE(f.Timer11.enabled());
}

TEST_F(Form1Test, AConfigurationChangedByHandIsNoTrialOfTheTest) {
    // The first trial, into empty tables: clicked in the middle of its run.
    f.Button125.click();
    ASSERT_TRUE(app.runUntil([&] { return f.Timer1.enabled() && m.stepCount > 5; }, 100000));
    ASSERT_EQ(m.testTrialCount, 1);
    f.FormMouseDown(1, 1, 1);  // a cell of the top rows
    ASSERT_TRUE(app.runUntil([&] { return !f.Timer1.enabled(); }, 1000000));
    EXPECT_EQ(tableTotal(m), 0) << "its history is not entered";
    EXPECT_EQ(f.finishedTrials, 0);
    EXPECT_EQ(f.voidedTrial, 1);
    EXPECT_NE(f.RunState.simpleText().find(kDash + "trial 1 changed by hand, not entered"), std::string::npos)
        << f.RunState.simpleText();
    // The next trial is the test's own again.
    ASSERT_TRUE(app.runUntil([&] { return f.finishedTrials >= 1; }, 1000000));
    EXPECT_GT(tableTotal(m), 0);
    EXPECT_EQ(m.testTrialCount, 2);

    // Random in the middle of a trial is no trial either.
    const int before = tableTotal(m);
    ASSERT_TRUE(app.runUntil([&] { return f.Timer1.enabled() && m.stepCount > 5; }, 100000));
    const auto trial = m.testTrialCount;
    const auto hits = m.testHitCount;
    f.Button58.click();
    ASSERT_TRUE(app.runUntil([&] { return !f.Timer1.enabled(); }, 1000000));
    EXPECT_EQ(f.voidedTrial, trial);
    EXPECT_EQ(f.finishedTrials, 1);
    EXPECT_EQ(tableTotal(m), before);
    (void)hits;

    // Stopped, Random and a click: the user's run is left out as well, and
    // the mask is not reported broken.
    f.Button126.click();
    f.Button58.click();
    ASSERT_TRUE(app.runUntil([&] { return f.Timer1.enabled() && m.stepCount > 5; }, 100000));
    f.FormMouseDown(1, 1, 1);
    EXPECT_FALSE(app.runUntil([] { return false; }, 1000000));
    EXPECT_FALSE(f.brokenAt.has_value());
    EXPECT_EQ(f.RunState.simpleText().rfind("Test stopped" + kDash, 0), 0u) << f.RunState.simpleText();
}

TEST_F(Form1Test, ClearClearsTheCountsAndNtotIsTheRunStatesTrial) {
    f.Button125.click();
    for (const long long n : {3LL, 4LL, 7LL}) {
        ASSERT_TRUE(app.runUntil([&] { return f.finishedTrials >= n; }, 10000000));
        EXPECT_EQ(f.RunState.simpleText().rfind("Test running" + kDash + "trial " + f.Label138.caption() + kDash, 0),
                  0u)
            << f.Label138.caption() << " vs " << f.RunState.simpleText();
    }
    f.Button126.click();
    f.Button124.click();
    EXPECT_EQ(f.Label138.caption(), "0");
    EXPECT_EQ(f.Label139.caption(), "0");
    EXPECT_EQ(f.Label159.caption(), "X");
    EXPECT_EQ(f.Label160.caption(), "X");
    EXPECT_EQ(f.RunState.simpleText(), "Idle");
}

TEST_F(Form1Test, ADrawnTestOfAMinutePointsToNotDraw) {
    const std::string hint = kDash + run::kNotDrawHint;
    f.Button125.click();
    ASSERT_TRUE(app.runUntil([&] { return m.stepCount > 3; }, 100000));
    app.host.clockSeconds += 59;
    f.refreshRunState();
    EXPECT_EQ(f.RunState.simpleText().find(hint), std::string::npos) << "not yet";
    app.host.clockSeconds += 1;
    f.refreshRunState();
    EXPECT_NE(f.RunState.simpleText().find(hint), std::string::npos) << f.RunState.simpleText();
    f.CheckBox43.setChecked(true);
    f.refreshRunState();
    EXPECT_EQ(f.RunState.simpleText().find(hint), std::string::npos) << "Not Draw is on";
}

}  // namespace
