#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "../support/Form1Fixture.h"
#include "../support/RunCli.h"
#include "cli/DWork.h"

namespace {

using testing_support::Form1Test;

TEST_F(Form1Test, DoFromMaskWithTheStartUpMaskKeepsTheTable) {
    m.testTables[4][123] = 2;
    f.Button129.click();
    EXPECT_EQ(m.testPointCount, 4);
    EXPECT_EQ(f.RadioGroup15.itemIndex(), 1);
    EXPECT_EQ((std::vector<int>{m.testOffsets[0], m.testOffsets[1], m.testOffsets[2], m.testOffsets[3]}),
              (std::vector<int>{0, 1, -1, -2}));
    EXPECT_EQ(f.Edit34.text(), "0");
    EXPECT_EQ(f.Edit35.text(), "1");
    EXPECT_EQ(f.Edit37.text(), "-1");
    EXPECT_EQ(f.Edit38.text(), "-2");
    EXPECT_TRUE(f.Edit38.visible());
    EXPECT_FALSE(f.Edit39.visible());
    EXPECT_EQ(m.testTables[4][123], 2) << "item 1 was already selected: no reset";
}

TEST_F(Form1Test, DoFromMaskWithANewPointCountResetsThatTable) {
    m.testTables[5][7] = 1;
    f.CheckBox5.setChecked(true);  // left 1, 2, 3 and right 1: five points
    f.Button129.click();
    EXPECT_EQ(f.RadioGroup15.itemIndex(), 2);
    EXPECT_EQ(f.Label143.caption(), "5");
    EXPECT_EQ((std::vector<int>(m.testOffsets.begin(), m.testOffsets.begin() + 5)),
              (std::vector<int>{0, 1, -1, -2, -3})) << "the mask's offsets, not the item's defaults";
    EXPECT_EQ(m.testTables[5][7], 255);
}

TEST_F(Form1Test, DoFromMaskWithOneBoxGivesTwoPointsAndNoReset) {
    clearMask();
    f.CheckBox14.setChecked(true);
    m.testTables[4][9] = 3;
    f.Button129.click();
    EXPECT_EQ(m.testPointCount, 2);
    EXPECT_EQ(f.Label143.caption(), "2");
    EXPECT_EQ(f.RadioGroup15.itemIndex(), -1);
    EXPECT_EQ(m.testTables[4][9], 3);
    // A run with two points stores nothing and stops nothing.
    f.Button6.click();
    app.runUntil([&] { return !f.Timer1.enabled(); }, 2000);
    EXPECT_EQ(f.Label156.caption(), "0");
}

TEST_F(Form1Test, DoFromMaskRefusesMoreThanNinePoints) {
    for (auto* b : f.leftPanel) b->setChecked(true);
    for (int d = 0; d < 3; ++d) f.rightPanel[d]->setChecked(true);  // 6 + 3 + 1 = 10 points
    const auto offsets = m.testOffsets;
    f.Button129.click();
    EXPECT_EQ(m.testPointCount, 4);
    EXPECT_EQ(m.testOffsets, offsets);
    EXPECT_EQ(f.RadioGroup15.itemIndex(), 1);
    EXPECT_NE(f.StatusBar1.simpleText().find("10 points"), std::string::npos);
    f.rightPanel[2]->setChecked(false);  // nine points fit
    f.Button129.click();
    EXPECT_EQ(m.testPointCount, 9);
    EXPECT_EQ(f.RadioGroup15.itemIndex(), 6);
    EXPECT_EQ((std::vector<int>(m.testOffsets.begin(), m.testOffsets.begin() + 9)),
              (std::vector<int>{0, 2, 1, -1, -2, -3, -4, -5, -6}));
}

TEST_F(Form1Test, NpointSelectsTheDefaultOffsets) {
    f.RadioGroup15.setItemIndex(4);
    EXPECT_EQ(m.testPointCount, 7);
    EXPECT_EQ((std::vector<int>(m.testOffsets.begin(), m.testOffsets.begin() + 7)),
              (std::vector<int>{-3, -2, -1, 0, 1, 2, 3}));
    EXPECT_TRUE(f.Edit41.visible());
    EXPECT_FALSE(f.Edit42.visible());
    f.Edit35.setText("5");
    EXPECT_EQ(m.testOffsets[1], 5);
}

TEST_F(Form1Test, TrialsOfTheTestAndClear) {
    f.Button125.click();
    EXPECT_EQ(m.testRunning, 1);
    ASSERT_TRUE(app.runUntil([&] { return f.finishedTrials >= 5; }, 100000));
    EXPECT_GE(m.testTrialCount, 5);
    EXPECT_GE(m.ringLength, 20);
    EXPECT_LE(m.ringLength, 25);
    EXPECT_GE(m.bCellsWanted, 1);
    EXPECT_LE(m.bCellsWanted, 8);
    EXPECT_NE(f.Label156.caption(), "X");
    EXPECT_FALSE(f.RichEdit4.lines().empty());
    EXPECT_FALSE(f.RichEdit3.lines().empty());
    EXPECT_EQ(f.RichEdit3.lines()[0].substr(0, 4), "  0|") << "the phase listing replaced the instructions";

    f.Button124.click();  // Clear
    for (auto* l : {&f.Label156, &f.Label169, &f.Label170, &f.Label171, &f.Label173, &f.Label174, &f.Label175,
                    &f.Label140, &f.Label157, &f.Label158, &f.Label58, &f.Label165, &f.Label166, &f.Label167})
        EXPECT_EQ(l->caption(), "X") << l->name;
    EXPECT_TRUE(f.RichEdit4.lines().empty());
    EXPECT_TRUE(f.RichEdit6.lines().empty());
    EXPECT_EQ(m.testTrialCount, 0);
    EXPECT_EQ(m.testHitCount, 0);
    EXPECT_EQ(m.tableStats[4].total, 0);
    EXPECT_EQ(m.testValueCounts, (std::array<int, 6>{}));
    // The test goes on with the next trial.
    const auto before = f.finishedTrials;
    ASSERT_TRUE(app.runUntil([&] { return f.finishedTrials > before; }, 100000));
    EXPECT_EQ(m.testTrialCount, 1);
}

// The tick that starts the next trial first shows the finished one's ring
// length and NB in "Length =" and "NB=", then draws the next.
TEST_F(Form1Test, TheNextTrialShowsTheLengthAndNBOfTheOneFinished) {
    std::vector<std::pair<int, int>> finished;  // (L, NB) of each trial as it ends
    f.onTrialFinished = [&] { finished.push_back({m.ringLength, m.bCellsWanted}); };
    f.Button125.click();
    int changed = 0;
    for (std::size_t k = 1; k <= 12; ++k) {
        ASSERT_TRUE(app.runUntil([&] { return finished.size() >= k; }, 100000));
        ASSERT_TRUE(app.runUntil([&] { return f.Timer1.enabled(); }, 100000)) << "the next trial starts";
        ASSERT_EQ(finished.size(), k);
        EXPECT_EQ(f.Edit1.text(), std::to_string(finished.back().first)) << "trial " << k;
        EXPECT_EQ(f.Edit7.text(), std::to_string(finished.back().second)) << "trial " << k;
        changed += m.ringLength != finished.back().first || m.bCellsWanted != finished.back().second;
    }
    EXPECT_GT(changed, 0) << "the next trials were drawn otherwise: the case tells them apart";
    f.Button126.click();
}

// The listings are made when the memos are read, which on the desktop is
// after the next trial has started; they must still show the finished run.
TEST_F(Form1Test, ListingsReadLateShowTheRunThatEnded) {
    std::vector<std::string> phases, resolved;
    f.onTrialFinished = [&] {
        if (f.finishedTrials != 3) return;
        phases = engine::phaseListing(m);
        resolved = engine::resolutionListing(m, m.testPointCount, 0);
    };
    f.Button125.click();
    ASSERT_TRUE(app.runUntil([&] { return m.testTrialCount == 4 && m.stepCount > 5; }, 100000));
    ASSERT_FALSE(phases.empty());
    EXPECT_EQ(f.RichEdit3.lines(), phases);
    EXPECT_EQ(f.RichEdit4.lines(), resolved);
}

// "Not Draw" keeps the last listing: it stays the run it was made for.
TEST_F(Form1Test, AKeptPhaseListingIsNotOverwrittenByLaterRuns) {
    std::vector<std::string> phases;
    f.onTrialFinished = [&] {
        if (f.finishedTrials == 1) phases = engine::phaseListing(m);
        if (f.finishedTrials == 1) f.CheckBox43.setChecked(true);
    };
    f.Button125.click();
    ASSERT_TRUE(app.runUntil([&] { return f.finishedTrials >= 4; }, 1000000));
    EXPECT_EQ(f.RichEdit3.lines(), phases);
}

TEST_F(Form1Test, StopHoldsTheTestUntilStartTest) {
    f.Button125.click();
    ASSERT_TRUE(app.runUntil([&] { return f.finishedTrials >= 1 && f.Timer1.enabled(); }, 100000));
    f.Button126.click();
    EXPECT_FALSE(f.Timer1.enabled());
    EXPECT_FALSE(f.Timer11.enabled());
    EXPECT_FALSE(app.runUntil([] { return false; }, 10)) << "nothing left to fire";
    const auto trials = m.testTrialCount;
    const auto finished = f.finishedTrials;
    // Random runs its configuration to the end, and the test stays stopped.
    f.Button58.click();
    EXPECT_TRUE(f.Timer1.enabled());
    EXPECT_FALSE(app.runUntil([] { return false; }, 1000000)) << "the run ends and nothing follows";
    EXPECT_EQ(m.testTrialCount, trials);
    EXPECT_EQ(f.finishedTrials, finished);
    EXPECT_FALSE(f.Timer11.enabled());
    EXPECT_EQ(f.RunState.simpleText(), "Test stopped \xe2\x80\x94 trial " + std::to_string(trials));
    // Start test goes on from there.
    f.Button125.click();
    ASSERT_TRUE(app.runUntil([&] { return m.testTrialCount > trials; }, 100000));
}

TEST_F(Form1Test, RunWithoutCEventsLeavesTotalAndDeltaZero) {
    f.CheckBox29.setChecked(false);
    f.CheckBox32.setChecked(false);
    f.Button6.click();
    ASSERT_TRUE(app.runUntil([&] { return !f.Timer1.enabled(); }, 100000));
    EXPECT_EQ(f.Label156.caption(), "0");
    EXPECT_EQ(f.Label58.caption(), "0");
    EXPECT_EQ(f.RichEdit3.lines()[0], "  0|-99 -99 -99 -99 -99 -99 -99 -99 -99 -99 -99 ");
}

TEST_F(Form1Test, WarningsOfOtherPointCountsOfferAWayOut) {
    engine::Ambiguity a;
    a.points = 5;
    a.text = "five";
    f.Timer1.setEnabled(true);
    f.Timer11.setEnabled(true);
    EXPECT_TRUE(f.theoryWarning(a));
    EXPECT_TRUE(f.Timer1.enabled());
    EXPECT_TRUE(f.Timer11.enabled());
    // One box per start of the test: later ones are counted, and the test goes on.
    app.host.answer = ui::Host::Answer::Stop;
    EXPECT_TRUE(f.theoryWarning(a));
    EXPECT_TRUE(f.theoryWarning(a));
    EXPECT_TRUE(f.Timer11.enabled());
    EXPECT_EQ(app.host.boxes.size(), 1u);
    EXPECT_EQ(f.ambiguityCount, 3);
    EXPECT_EQ(f.ambiguitiesAfterBroken, 2);
    EXPECT_NE(f.RunState.simpleText().find(" \xe2\x80\x94 2 more ambiguities"), std::string::npos)
        << f.RunState.simpleText();
    // Started again, the first box offers Stop once more.
    f.Button125Click();
    f.Timer1.setEnabled(true);
    EXPECT_FALSE(f.theoryWarning(a));
    EXPECT_FALSE(f.Timer1.enabled());
    EXPECT_FALSE(f.Timer11.enabled());
    EXPECT_TRUE(f.ambiguityStopped);
    ASSERT_EQ(app.host.boxes.size(), 2u);
    EXPECT_EQ(app.host.boxes[0].caption, "Warning");
    EXPECT_EQ(f.firstWarning, "five");

    a.points = 4;
    f.Timer11.setEnabled(true);
    app.host.answer = ui::Host::Answer::Ok;
    EXPECT_FALSE(f.theoryWarning(a)) << "4 points always stop";
    EXPECT_FALSE(f.Timer11.enabled());
}

// ---- the headless runner ---------------------------------------------------------

cli::DWorkResult dwork(int left, int right, long long trials, bool oneStep = false) {
    testing_support::WorkDir dir;
    cli::DWorkOptions o;
    o.left = left;
    o.right = right;
    o.trials = trials;
    o.oneStepPerTick = oneStep;
    return cli::runDWork(o);
}

TEST(HeadlessDWork, AmbiguousMaskStopsInTheFirstTrial) {
    const auto r = dwork(5, 1, 1000);
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.trials, 1);
    EXPECT_EQ(r.ambiguities, 1);
    const std::string tail = "    AMBIGUITY!!!  ";
    ASSERT_GE(r.firstWarning.size(), tail.size());
    EXPECT_EQ(r.firstWarning.substr(r.firstWarning.size() - tail.size()), tail);
    EXPECT_EQ(r.firstWarning[0], 'Y');
}

TEST(HeadlessDWork, SameOptionsGiveTheSameJson) {
    const auto a = cli::toJson(dwork(3, 1, 200));
    EXPECT_EQ(a, cli::toJson(dwork(3, 1, 200)));
    // The stop at an ambiguity is the same whether a tick makes one step or many.
    EXPECT_EQ(cli::toJson(dwork(5, 1, 10)), cli::toJson(dwork(5, 1, 10, true)));
}

// ---- the command line --------------------------------------------------------------

using testing_support::runCli;

TEST(Cli, BadArgumentsExitTwoWithOneLine) {
    for (const char* args : {"dwork --colour 3", "dwork --left x", "dwork --trials 12abc", "dwork --left 64",
                             "dwork --left 1 --right 0", "dwork --left 63 --right 31", "dwork --left 63 --right 63",
                             "dwork --points 10", "dwork --trials 0", "dwork stray"}) {
        const auto r = runCli(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << args << ": " << r.output;
        EXPECT_EQ(r.output.rfind("zoo2d3-cli dwork: ", 0), 0u) << args << ": " << r.output;
    }
}

TEST(Cli, JsonOfAShortRun) {
    testing_support::WorkDir dir;
    const auto r = runCli("dwork --left 1 --right 1 --trials 50 --json");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output.rfind("{\"trials\": 50,", 0), 0u) << r.output;
    EXPECT_NE(r.output.find("\"points\": 3"), std::string::npos);
}

}  // namespace

namespace {

// "Delta" and "d" say how much the table grew since the last evaluation. A
// table that was emptied (Clear, or another point count) grew from nothing:
// its first evaluation must not claim a loss of the entries the old table
// held. Later evaluations still give the growth trial by trial.
TEST_F(Form1Test, DeltaAndDAfterClearCountFromTheEmptiedTable) {
    std::vector<run::Evaluation> seen;
    f.onTrialFinished = [&] { seen.push_back(f.evaluation); };
    f.CheckBox43.setChecked(true);
    const auto playTrials = [&](std::size_t n) {
        seen.clear();
        f.Button125.click();
        ASSERT_TRUE(app.runUntil([&] { return seen.size() >= n; }, 400000));
        f.Button126.click();
    };
    const auto growsFromEmpty = [&](const char* what) {
        ASSERT_GE(seen.size(), 2u) << what;
        const engine::Evaluation& first = seen[0].table;
        ASSERT_GT(first.total, 0) << what;
        EXPECT_EQ(first.delta, first.total) << what;
        for (int k = 0; k < 3; ++k) EXPECT_EQ(first.d[k], first.u[k]) << what << " d" << k;
        const engine::Evaluation& second = seen[1].table;
        EXPECT_EQ(second.delta, second.total - first.total) << what;
        for (int k = 0; k < 3; ++k) EXPECT_EQ(second.d[k], second.u[k] - first.u[k]) << what << " d" << k;
    };
    playTrials(30);  // the start-up mask 3/1 fills its table
    ASSERT_GT(f.evaluation.table.total, 20);

    // Stop, Clear, Do from mask, Start test: the same mask and point count
    // (5/1 of the same point count is broken and ends at its first trial).
    f.Button124.click();
    f.Button129.click();
    ASSERT_EQ(m.testPointCount, 4);
    playTrials(2);
    growsFromEmpty("after Clear");

    // Another point count empties the table too.
    playTrials(20);
    f.RadioGroup15.setItemIndex(2);
    playTrials(2);
    growsFromEmpty("after Npoint");
}

}  // namespace
