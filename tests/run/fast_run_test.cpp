// The run that takes many steps per tick must leave the model exactly as the
// same number of one-step presses with the picture's recording would.
#include <gtest/gtest.h>

#include <memory>
#include <tuple>

#include "engine/FastRun.h"
#include "engine/Step.h"
#include "setup/Setup.h"
#include "ui/Ui.h"
#include "view/Draw.h"
#include "../support/RecordingCanvas.h"
#include "cli/DWork.h"
#include "windows/Headless.h"

namespace {

struct Plain {
    long long steps = 0;
    bool ended = false;
};

// One press of "n steps" at a time (one step per press), as the timer does:
// the step, then the recording of "Show".
Plain pressOneByOne(model::Model& m, const engine::Mask& mask, bool drRab37, const engine::RecordOptions& ro,
                    long long maxSteps) {
    Plain p;
    while (p.steps < maxSteps) {
        ++p.steps;
        ++m.passCounter;
        engine::stepBoth(m, mask, drRab37);
        if (m.primaryDone && m.dualDone && m.stepCount > 2) {
            p.ended = true;
            break;
        }
        engine::recordStep(m, ro);
    }
    return p;
}

void expectSameModel(const model::Model& a, const model::Model& b) {
    EXPECT_EQ(a.primaryRow, b.primaryRow);
    EXPECT_EQ(a.dualRow, b.dualRow);
    EXPECT_EQ(a.primaryNext, b.primaryNext);
    EXPECT_EQ(a.dualNext, b.dualNext);
    EXPECT_EQ(a.cellTime, b.cellTime);
    EXPECT_EQ(a.cellBalance, b.cellBalance);
    EXPECT_EQ(a.dualCellTime, b.dualCellTime);
    EXPECT_EQ(a.dualCellBalance, b.dualCellBalance);
    EXPECT_EQ(a.stepCount, b.stepCount);
    EXPECT_EQ(a.passCounter, b.passCounter);
    EXPECT_EQ(a.primaryDone, b.primaryDone);
    EXPECT_EQ(a.dualDone, b.dualDone);
    EXPECT_EQ(a.primaryDoneStep, b.primaryDoneStep);
    EXPECT_EQ(a.dualDoneStep, b.dualDoneStep);
    EXPECT_EQ(a.primarySnapshot, b.primarySnapshot);
    EXPECT_EQ(a.dualSnapshot, b.dualSnapshot);
    EXPECT_EQ(a.primarySnapshotTaken, b.primarySnapshotTaken);
    EXPECT_EQ(a.dualSnapshotTaken, b.dualSnapshotTaken);
    EXPECT_EQ(a.primaryStateCount, b.primaryStateCount);
    EXPECT_EQ(a.dualStateCount, b.dualStateCount);
    EXPECT_EQ(a.predictionDepth, b.predictionDepth);
    EXPECT_EQ(a.testHitCount, b.testHitCount);
    EXPECT_TRUE(a.historyA == b.historyA);
    EXPECT_TRUE(a.historyC == b.historyC);
    EXPECT_TRUE(a.historyCStep == b.historyCStep);
    EXPECT_TRUE(a.dualHistoryA == b.dualHistoryA);
    EXPECT_TRUE(a.dualHistoryC == b.dualHistoryC);
    EXPECT_TRUE(a.dualHistoryCStep == b.dualHistoryCStep);
}

}  // namespace

TEST(FastRun, LeavesTheModelAsOneStepPressesDo) {
    model::Random dice;
    dice.state = 2024;
    int ended = 0;
    for (int round = 0; round < 120; ++round) {
        auto a = std::make_unique<model::Model>();
        a->ringLength = 1 + dice.next() % 40;
        a->bCellsWanted = dice.next() % 9;
        a->random.state = static_cast<std::uint32_t>(round + 1);
        a->historyLimit = (round % 4 == 0) ? 5 + dice.next() % 40 : 2000;  // reach the limit now and then
        a->testRunning = static_cast<std::uint8_t>(round % 3 != 0);
        setup::randomConfiguration(*a);
        auto b = std::make_unique<model::Model>(*a);

        engine::Mask mask;
        mask.left = static_cast<std::uint16_t>(dice.next() % 64);
        mask.right = static_cast<std::uint16_t>(dice.next() % 64);
        mask.circle = round % 5 != 0;
        const bool drRab37 = round % 7 == 0;
        engine::RecordOptions ro;
        ro.paint = round % 13 != 0;
        ro.feeding = round % 6 != 5;  // the Ordinary view records nothing but the done counters
        ro.a = round % 2 == 0;
        ro.c = round % 11 != 0;
        ro.da = round % 3 == 0;
        ro.dc = true;

        const long long maxSteps = 1 + dice.next() % 600;
        const Plain plain = pressOneByOne(*a, mask, drRab37, ro, maxSteps);
        const engine::FastResult fast = engine::runFast(*b, mask, drRab37, ro, maxSteps);
        ASSERT_TRUE(fast.usable);
        SCOPED_TRACE("round " + std::to_string(round));
        EXPECT_EQ(fast.steps, plain.steps);
        EXPECT_EQ(fast.ended, plain.ended);
        ended += plain.ended;
        expectSameModel(*a, *b);
    }
    EXPECT_GT(ended, 20);  // the cases include runs that end, not only cut-off ones
}

TEST(FastRun, RefusesRowsThatHoldNoState) {
    auto m = std::make_unique<model::Model>();
    m->ringLength = 8;
    setup::randomConfiguration(*m);
    m->dualRow[3] = 7;
    const auto before = m->stepCount;
    const engine::FastResult r = engine::runFast(*m, engine::Mask{3, 1, true}, false, {}, 100);
    EXPECT_FALSE(r.usable);
    EXPECT_EQ(r.steps, 0);
    EXPECT_EQ(m->stepCount, before);
}

// The command line steps many times per tick; a shown picture one step per
// tick. Both must give the same panel for any arguments.
TEST(FastRun, DWorkGivesTheSamePanelAtOneStepPerTick) {
    struct Case {
        int left, right, points;
        long long trials;
        long lengthBase, lengthSpan, bSpan, historyLimit;
    };
    const Case cases[] = {
        {3, 1, 0, 150, 20, 5, 7, 2000},  {1, 1, 0, 100, 20, 5, 7, 2000}, {5, 1, 0, 50, 20, 5, 7, 2000},
        {15, 15, 9, 40, 20, 5, 7, 2000}, {3, 1, 3, 40, 20, 5, 7, 2000},  {9, 3, 5, 40, 20, 5, 7, 2000},
        {13, 5, 7, 30, 20, 5, 7, 2000},  {21, 3, 8, 30, 20, 5, 7, 2000}, {3, 1, 0, 80, 5, 3, 2, 2000},
        {3, 1, 0, 60, 20, 5, 7, 40},     {33, 1, 0, 60, 30, 10, 3, 3000},
    };
    for (const auto& c : cases) {
        cli::DWorkOptions o;
        o.left = c.left;
        o.right = c.right;
        o.points = c.points;
        o.trials = c.trials;
        o.lengthBase = c.lengthBase;
        o.lengthSpan = c.lengthSpan;
        o.bSpan = c.bSpan;
        o.historyLimit = c.historyLimit;
        const std::string fast = cli::toJson(cli::runDWork(o));
        o.oneStepPerTick = true;
        const std::string plain = cli::toJson(cli::runDWork(o));
        EXPECT_EQ(fast, plain) << c.left << "/" << c.right << " points " << c.points;
    }
}

// The desktop with "Not Draw" checked: many steps per tick, and trials that
// follow one another within a tick, reach the numbers of the command line.
TEST(FastRun, NotDrawDesktopMatchesTheCommandLineTrialForTrial) {
    testing_support::RecordingCanvas canvas;
    windows::HeadlessApp app(&canvas);  // a picture is shown
    windows::TForm1& f = *app.form;
    f.trialChainMs = 5;
    f.show();
    f.CheckBox43.setChecked(true);
    f.Button129.click();
    f.Button125.click();
    ASSERT_TRUE(app.runUntil([&] { return f.finishedTrials >= 150; }));
    cli::DWorkOptions o;
    o.trials = f.finishedTrials;
    const cli::DWorkResult line = cli::runDWork(o);
    cli::DWorkResult panel = cli::readPanel(f);
    panel.lastNewPattern = line.lastNewPattern;  // the panel does not show it
    EXPECT_EQ(cli::toJson(panel), cli::toJson(line));
    EXPECT_EQ(f.m.testTrialCount, f.finishedTrials);
}

// The Ordinary view records nothing, but its runs take many steps per tick
// as well when nothing is seen; the model must end as with a shown picture.
TEST(FastRun, OrdinaryViewRunMatchesOneStepPerTick) {
    struct Case {
        int length, nb, left, right;
    };
    const Case cases[] = {{11, 1, 3, 1}, {22, 5, 7, 1}, {40, 9, 3, 3}, {64, 20, 15, 1}, {7, 3, 1, 0}};
    for (const auto& c : cases) {
        testing_support::RecordingCanvas canvas;
        windows::HeadlessApp shown(&canvas), unseen;
        for (windows::HeadlessApp* app : {&shown, &unseen}) {
            windows::TForm1& f = *app->form;
            f.show();
            f.CheckBox33.setChecked(true);  // Ordinary
            cli::setMaskCodes(f, c.left, c.right);
            f.Edit1.setText(std::to_string(c.length));
            f.Edit7.setText(std::to_string(c.nb));
            f.Button58.click();  // Random starts the run
            ASSERT_TRUE(f.Timer1.enabled());
            ASSERT_TRUE(app->runUntil([&] { return !f.Timer1.enabled(); }, 100000));
        }
        SCOPED_TRACE("length " + std::to_string(c.length) + " NB " + std::to_string(c.nb));
        expectSameModel(*shown.model, *unseen.model);
        // The theory pass that closed the run left its row counter in stepCount;
        // the presses counted show that the run went on past its third step.
        EXPECT_GT(shown.model->passCounter, -17 + 3);
        EXPECT_NE(shown.model->primaryDone, 0);
    }
}
