// Run control, the timers and the D Work test.
#include "run/DWork.h"
#include "windows/TForm1.h"

#include <chrono>
#include <limits>

namespace windows {

namespace {
std::string num(long long v) { return std::to_string(v); }
}  // namespace

void TForm1::Button6Click() { Timer1.setEnabled(true); }

void TForm1::Button7Click() {
    zaplambdX1.setChecked(false);
    Timer10.setEnabled(false);
    Timer101.setChecked(false);
    Manage.setColor(ui::kButtonFace);
    Dontshow1.setChecked(false);
    Timer1.setEnabled(false);
    Timer2.setEnabled(false);
    Button6.setEnabled(true);
    Timer3.setEnabled(false);
    if (WriteLOGfile1.checked()) OpenFiles::close(openFiles.logs[0]);
}

void TForm1::Timer1Timer() {
    if (fastRunAllowed()) fastTick();
    else Button2Click();
}

void TForm1::Time21Click() {
    // Doubling stops where an interval still fits (about 12 days).
    const int ms = Timer1.interval();
    Timer1.setInterval(ms > std::numeric_limits<int>::max() / 2 ? ms : ms * 2);
}

void TForm1::N210Click() { Timer1.setInterval(Timer1.interval() >> 1); }

void TForm1::Timer101Click() {
    if (!Timer101.checked()) return;
    m.clearCounts();
}

bool TForm1::theoryWarning(const engine::Ambiguity& a) {
    ++ambiguityCount;
    if (firstWarning.empty()) firstWarning = a.text;
    noteAmbiguity(a);
    // One box per start of the test: the ambiguities after it are counted in
    // the run state, and the test goes on as the box's OK would.
    const bool box = boxesThisStart == 0;
    if (box) {
        ++boxesThisStart;
        ++ambiguityBoxes;
    }
    if (a.points == 4) {
        // The test stops before the box is shown.
        Timer1.setEnabled(false);
        Timer11.setEnabled(false);
        ambiguityStopped = true;
        if (box) host->messageBox("Warning", a.text, false);
        return false;
    }
    if (!box) return true;
    // Other point counts go on with the scan; the box offers a way out.
    if (host->messageBox("Warning", a.text, true) == ui::Host::Answer::Stop) {
        Timer1.setEnabled(false);
        Timer11.setEnabled(false);
        ambiguityStopped = true;
        return false;
    }
    return true;
}

void TForm1::Button119Click() {
    // A listing made later must show this run: it keeps the length and depth
    // of now, and the phase matrix stays until the next pass rebuilds it. A
    // listing that this pass will not replace is made before that.
    const bool listPhases = !CheckBox43.checked();
    if (!listPhases) RichEdit3.lines();
    const run::PassResult r = run::theoryPass(
        m, [this](const engine::Ambiguity& a) { return theoryWarning(a); },
        [this, listPhases] {
            if (!listPhases) return;
            RichEdit3.textColor = ui::kBlack;
            const int len = model::usedLength(m), depth = engine::theoryDepth(m);
            RichEdit3.setLazy([this, len, depth] { return engine::phaseListing(m, len, depth); });
        },
        observationLog);
    ui::Label* debug[14] = {&Label30, &Label39, &Label41, &Label42, &Label43, &Label44, &Label45,
                            &Label46, &Label47, &Label48, &Label49, &Label50, &Label51, &Label52};
    const int rows[14] = {0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 0, 1, 2, 3};
    const int cells[14] = {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 2};
    for (int k = 0; k < 14; ++k) debug[k]->setCaption(num(m.phaseMatrix[rows[k]][cells[k]]));
    showEvaluation(r.evaluation);
}

void TForm1::Button101Click() { showEvaluation(run::evaluate(m)); }

void TForm1::showEvaluation(const run::Evaluation& e) {
    evaluation = e;
    const int n = m.testPointCount;
    ui::Memo* memos[3] = {&RichEdit4, &RichEdit5, &RichEdit6};
    // The listings walk the whole table: made only when someone reads them.
    for (int v = 0; v < 3; ++v) memos[v]->setLazy([this, n, v] { return engine::resolutionListing(m, n, v); });
    Label138.setCaption(num(e.trials));
    Label139.setCaption(num(e.hits));
    Label156.setCaption(num(e.table.total));
    Label58.setCaption(num(e.table.delta));
    ui::Label* counts[6] = {&Label169, &Label170, &Label171, &Label173, &Label174, &Label175};
    for (int k = 0; k < 6; ++k) counts[k]->setCaption(num(e.table.counts[k]));
    ui::Label* us[3] = {&Label140, &Label157, &Label158};
    ui::Label* ds[3] = {&Label165, &Label166, &Label167};
    for (int k = 0; k < 3; ++k) {
        us[k]->setCaption(num(e.table.u[k]));
        ds[k]->setCaption(num(e.table.d[k]));
    }
    Label159.setCaption(num(e.table.k1));
    Label160.setCaption(num(e.table.k2));
}

void TForm1::Button125Click() {
    run::startTest(m);
    testStopped = false;
    boxesThisStart = 0;
    Timer11.setEnabled(true);
}

void TForm1::Button126Click() {
    Timer1.setEnabled(false);
    Timer11.setEnabled(false);
    if (m.testRunning == 1) testStopped = true;
}

void TForm1::Button124Click() {
    for (ui::Label* l : {&Label156, &Label169, &Label170, &Label171, &Label173, &Label174, &Label175, &Label140,
                         &Label157, &Label158, &Label58, &Label165, &Label166, &Label167})
        l->setCaption("X");
    RichEdit4.clear();
    RichEdit5.clear();
    RichEdit6.clear();
    evaluation = {};
    m.testTrialCount = 0;
    m.testHitCount = 0;
    // The counts of trials and hits restart, and K1, K2 wait for a trial.
    Label138.setCaption("0");
    Label139.setCaption("0");
    Label159.setCaption("X");
    Label160.setCaption("X");
    Button93Click();
}

void TForm1::Button93Click() {
    m.testTrialCount = 0;
    m.testHitCount = 0;
    m.testValueCounts = {};
    const int item = RadioGroup15.itemIndex();
    if (item >= 0 && item <= 6) {
        m.testPointCount = item + 3;
        const std::vector<int> offsets = run::defaultOffsets(item);
        for (std::size_t k = 0; k < offsets.size(); ++k) m.testOffsets[k] = offsets[k];
        // A listing still to be made of that table shows it as it was.
        for (ui::Memo* memo : {&RichEdit4, &RichEdit5, &RichEdit6}) memo->lines();
        engine::resetTable(m, m.testPointCount);
    }
    resetTestRecord();  // the test kept from now on starts with this table
    refreshOffsetDisplay();
}

void TForm1::refreshOffsetDisplay() {
    Label143.setCaption(num(m.testPointCount));
    Edit33.setText(num(m.testPointCount));
    for (int k = 0; k < 10; ++k) {
        offsetEdits[k]->setText(num(m.testOffsets[k]));
        if (k >= 3) offsetEdits[k]->setVisible(m.testPointCount >= k + 1);
    }
}

void TForm1::Button127Click() {
    const std::vector<int> offsets = run::offsetsFromMask(panelBits(true), panelBits(false));
    const int n = static_cast<int>(offsets.size());
    if (n > maxPointsFromMask || n > model::kMaxTablePoints) {
        // The tables hold at most 9 points: such a mask is refused.
        StatusBar1.setSimpleText("The mask gives " + num(n) + " points; the tables hold at most " +
                                 num(maxPointsFromMask));
        return;
    }
    for (int k = 0; k < n; ++k) m.testOffsets[k] = offsets[k];
    m.testPointCount = n;
    refreshOffsetDisplay();
    RadioGroup15.setItemIndex(n - 3 >= 0 ? n - 3 : -1);
}

void TForm1::Button129Click() {
    Button127Click();
    Button127Click();
}

void TForm1::RadioGroup15Click() { Button93Click(); }

bool TForm1::kernelAllowed() const {
    // Only a test run that nothing shows, closed by "Direct Work 3" and
    // recorded with the default marks, is what the kernel plays; every other
    // run, and everything that watches runs, takes the ordinary way.
    if (m.testRunning != 1 || observationLog || !fastRunAllowed() || RadioGroup12.itemIndex() != 2) return false;
    if (m.sweepActive || m.qhistMode != 0 || m.improveRunning >= 2 || m.reverseCounting != 0) return false;
    if (CheckBox37.checked() || notpaint1.checked()) return false;
    const engine::RecordOptions ro = recordOptions();
    return ro.paint && ro.feeding && ro.c && ro.dc && !ro.a && !ro.da;
}

bool TForm1::playUnseenTrials(std::chrono::steady_clock::time_point started) {
    const bool budget = trialChainMs > 0, target = trialTarget > 0;
    if ((!budget && !target) || !kernelAllowed()) return false;
    const trial::Setup setup = trial::setupOf(m, readMask());
    if (!kernel || kernel->setup() != setup) kernel = std::make_unique<trial::Kernel>(setup, m.predictionDepth);
    kernel->carry(m.predictionDepth);
    kernel->forgetTable();  // the table may have been changed since the last chain
    for (;;) {
        // The trial that reaches the target, or the first one past the
        // budget, is left to the ordinary way.
        if (target && finishedTrials + 1 >= trialTarget) break;
        if (budget) {
            const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - started;
            if (spent.count() >= trialChainMs) break;
        }
        ++m.testTrialCount;
        const trial::TrialResult& r = kernel->play(m.random);
        m.squareRows = m.squareCols = m.ringLength = r.length;
        m.bCellsWanted = r.bCells;
        m.testHitCount += r.hits;
        m.predictionDepth = r.depth;
        ++m.passCounter;  // the theory pass
        kernel->enter(m, [this](const engine::Ambiguity& a) { return theoryWarning(a); }, &m.stepCount);
        if (keepsTestState) {
            // Every first sight of a pattern and phase in the trial (not every
            // sight: the part then counts trials, as dwork's do for a test
            // that ends at its first ambiguity), through a table of its own.
            const std::size_t size = engine::tableSize(m.testPointCount);
            if (firstSightsTable.size() != size) firstSightsTable.assign(size, 255);
            firstSights.counting = false;
            kernel->collect(firstSights, &firstSightsTable);
            std::swap(firstSights, testRecord.log);
            recordTrial(r.hits);
            std::swap(firstSights, testRecord.log);
        }
        evaluation = run::evaluate(m);
        ++finishedTrials;
        noteTrialEnd();
        if (onTrialFinished) onTrialFinished();
        if (!Timer11.enabled()) {
            // The Warning stopped the test: the panel shows that trial.
            showEvaluation(evaluation);
            return true;
        }
    }
    return false;
}

void TForm1::Timer11Timer() {
    // The fields show the trial just finished; then the next one is drawn.
    Edit1.setText(num(m.ringLength));
    Edit7.setText(num(m.bCellsWanted));
    Timer11.setEnabled(false);
    if (m.testTrialCount == 0) testRecord.firstState = m.random.state;
    run::nextTrial(m);
    testRecord.hitsAtStart = m.testHitCount;
    Label138.setCaption(num(m.testTrialCount));
    Label139.setCaption(num(m.testHitCount));
    changedByHand = false;  // the trial's own configuration replaces it
    Button58Click();
    refreshRunState();  // its trial number is Ntot's
}

}  // namespace windows
