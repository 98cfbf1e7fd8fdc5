// The run: "n steps", "One st." and the evaluations that close a run.
#include <chrono>

#include "engine/FastRun.h"
#include "windows/TForm1.h"

namespace windows {

namespace {
std::string num(long long v) { return std::to_string(v); }
const char* yesNo(bool b) { return b ? "Yes" : "No"; }
}  // namespace

void TForm1::Button1Click() {
    Button2Click();
}

void TForm1::Button2Click() {
    ++m.passCounter;
    const bool batch = Timer101.checked();
    for (int k = 0; k < m.stepsPerRun; ++k) {
        engine::stepBoth(m, readMask(), CheckBox37.checked());
        const bool bothDone = m.primaryDone != 0 && m.dualDone != 0;
        if (!batch) {
            if (bothDone && m.stepCount > 2) {
                closeRun();
                return;
            }
        } else if ((bothDone && m.stepCount > 1) || m.stepCount > m.batchStepLimit) {
            const engine::BatchResult r = engine::batchRunStatistics(m);
            if (r.reseed) m.random.reseed(host->wallClockSeconds());
            if (r.outcome == engine::BatchOutcome::LimitReached) {
                showStatistics();
                Timer1.setEnabled(false);
                Timer10.setEnabled(false);
                continue;
            }
            Timer1.setEnabled(false);
            Timer10.setEnabled(true);
            showStatistics();
            return;
        }
    }
    if (!batch || m.stepCount % 32 == 0) StatusBar1.setSimpleText(num(m.stepCount));
    Button3Click();
}

void TForm1::closeRun() {
    // The theory passes count their rows in stepCount: the run's own length is
    // read before them, and the sweep and the improvement loop are given that.
    const std::int32_t runLength = m.stepCount;
    Timer1.setEnabled(false);
    // A stopped test stays stopped until "Start test"; a run changed by hand
    // while the test is on is no trial of it: its history, which mixes two
    // configurations, is not entered into the tables.
    const bool testTrial = m.testRunning == 1 && !testStopped;
    const bool voided = m.testRunning == 1 && changedByHand;
    changedByHand = false;
    if (testTrial) Timer11.setEnabled(true);
    switch (RadioGroup12.itemIndex()) {
        case 1: Button98Click(); break;
        case 2:
            if (!voided) {
                Button119Click();
                if (testTrial && keepsTestState) {
                    // The same sights once more, into the test's record (the
                    // scan's row counter is the step counter the summary shows).
                    const std::int32_t rows = m.stepCount;
                    engine::fillResolutionTable(m, [](const engine::Ambiguity&) { return true; }, &testRecord.log);
                    m.stepCount = rows;
                    recordTrial(m.testHitCount - testRecord.hitsAtStart);
                }
            }
            break;
        default: break;
    }
    if (voided) {
        voidedTrial = m.testTrialCount;
        refreshRunState();
    }
    showSummary(engine::endOfRunSummary(m));
    if (m.sweepActive) sweepRunEnded(runLength);
    if (m.qhistMode != 0) Timer7.setEnabled(true);  // the Qhist batch's next trial
    if (testTrial && !voided) {
        ++finishedTrials;
        noteTrialEnd();
        if (onTrialFinished) onTrialFinished();
    }
    if (m.improveRunning >= 2) improveRunClosed(runLength);
}

bool TForm1::fastRunAllowed() const {
    // Many steps per tick only while nothing of it would be seen: the marks
    // are suppressed ("Not Draw" in the feeding view) or no picture is shown.
    const bool unseen = !pictureShown || (CheckBox43.checked() && !CheckBox33.checked());
    return unseen && !Timer101.checked() && m.stepsPerRun == 1;
}

void TForm1::fastTick() {
    const auto started = std::chrono::steady_clock::now();
    for (;;) {
        const engine::FastResult r =
            engine::runFast(m, readMask(), CheckBox37.checked(), recordOptions(), fastStepsPerTick);
        if (!r.usable) {
            Button2Click();
            return;
        }
        if (!r.ended) {
            StatusBar1.setSimpleText(num(m.stepCount));
            return;
        }
        closeRun();
        // The test's next trial would come with the next tick of Timer11 and
        // then of Timer1; within the time budget (or, headless, up to the
        // trial target) it starts here at once, which is the same sequence of
        // events without the waits. The trial kernel plays what it can of
        // them; the last one is played here, so that the window shows it.
        const auto spent = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started);
        const bool more = (trialChainMs > 0 && spent.count() < trialChainMs) ||
                          (trialTarget > 0 && finishedTrials < trialTarget);
        if (!more || !Timer11.enabled() || Timer1.enabled()) return;
        if (playUnseenTrials(started)) return;
        Timer11Timer();
        if (!Timer1.enabled() || !fastRunAllowed()) return;
    }
}

void TForm1::showSummary(const engine::RunSummary& s) {
    StatusBar1.setSimpleText(num(m.stepCount));
    ui::Label* half[4] = {&Label3, &Label4, &Label6, &Label17};
    ui::Label* dualHalf[4] = {&Label18, &Label23, &Label26, &Label27};
    for (int k = 0; k < 4; ++k) {
        half[k]->setCaption(num(s.halfBalance[k]));
        dualHalf[k]->setCaption(num(s.dualHalfBalance[k]));
    }
    Label25.setCaption(num(s.t1));
    Label34.setCaption(num(s.t2));
    Label29.setCaption(yesNo(s.balanceMagnitudesEqual));
    Label33.setCaption(yesNo(s.disjoint));
    Label112.setCaption(yesNo(s.invertsInitial));
    Label35.setCaption(yesNo(s.timeMatches));
    // These three are written, never cleared: a text stays once shown.
    if (s.unbalanced) Label131.setCaption("qH");
    if (s.balancedDisjoint) Label130.setCaption("PnP");
    if (s.balancedInverting) Label128.setCaption("PP");
    Label132.setCaption("");
    Label37.setCaption(num(s.depthPlusOne));
    Label56.setCaption(num(s.thirdOfTimes));
    Label24.setCaption(num(s.agreement[0]));
    Label32.setCaption(num(s.agreement[1]));
    Label38.setCaption(num(s.agreement[2]));
    Label66.setCaption(num(s.agreement[3]));
}

void TForm1::showStatistics() {
    const auto codes = [this](const std::array<ui::CheckBox*, 6>& boxes) {
        int c = 0;
        for (int d = 0; d < 5; ++d) c += boxes[d]->checked() ? (1 << d) : 0;
        return c;
    };
    Label107.setCaption(num(codes(leftPanel)));
    Label108.setCaption(num(codes(rightPanel)));
    Label109.setCaption(num(Edit26.value()));
    Label110.setCaption(num(Edit27.value()));
    Label10.setCaption(m.batchCount >= 1000 ? "1000" : num(m.batchCount));
    Label31.setCaption(num(m.batchOverStepLimit));
    Label70.setCaption(num(m.batchBalancedCount));
    Label71.setCaption(num(m.batchUnbalancedCount));
    const auto pair = [](ui::Label& count, ui::Label& avg, std::int32_t n, std::int32_t sum) {
        count.setCaption(num(n));
        if (n != 0) avg.setCaption(engine::averageText(sum, n));
    };
    pair(Label87, Label88, m.batchBalance1Count, m.batchBalance1StepSum);
    pair(Label89, Label93, m.batchBalance2to4Count, m.batchBalance2to4StepSum);
    pair(Label94, Label95, m.batchBalance5upCount, m.batchBalance5upStepSum);
    pair(Label72, Label73, m.batchNotInvertedCount, m.batchNotInvertedStepSum);
    Label75.setCaption(num(m.batchInvertedAtThreeCount));
    pair(Label79, Label82, m.batchInvertedEvenCount, m.batchInvertedEvenStepSum);
    pair(Label84, Label85, m.batchInvertedOddCount, m.batchInvertedOddStepSum);
}

}  // namespace windows
