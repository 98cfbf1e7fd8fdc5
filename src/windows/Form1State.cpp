// The test's state: kept while the trials are played, saved as a part in the
// words of `dwork --save-state` (the command line's merge reads it), and
// loaded back to go on with the test.
#include <algorithm>

#include "files/Input.h"
#include "files/Replace.h"
#include "run/DWork.h"
#include "windows/Headless.h"
#include "windows/TForm1.h"

namespace windows {

namespace {
constexpr const char* kStateFilter = "Test state (*.state)|*.state|All files|*";
// A part of a desktop test holds a line per trial and pattern: generous.
constexpr std::size_t kMaxStateFile = std::size_t{2} << 30;

// The draws of the program's start-up before the first trial of a test: a
// part names the generator's state when the program starts (its seed), as
// `dwork --seed` takes it.
std::uint64_t startUpDraws() {
    static const std::uint64_t draws = [] {
        HeadlessApp app;
        app.form->keepsReplayFile = false;
        const std::uint32_t start = app.model->random.state;
        app.form->show();
        model::Random r;
        r.state = start;
        std::uint64_t n = 0;
        while (r.state != app.model->random.state && n < 100000) {
            r.next();
            ++n;
        }
        return n;
    }();
    return draws;
}

// The rule of a mask's codes as the command line sets it: the panel's
// distances 1..5, and 6 only when the rule reads it.
std::uint16_t ruleOfCode(int code, bool distance6) {
    return static_cast<std::uint16_t>((code & 31) | (distance6 ? code & 32 : 0));
}
}  // namespace

void TForm1::resetTestRecord() {
    testRecord = TestRecord{};
    testRecord.log.counting = true;  // every sight: the ambiguities are counted as the window counts them
}

void TForm1::recordTrial(long long hits) {
    TestRecord& r = testRecord;
    const long long trial = m.testTrialCount;
    if (trial <= r.recorded) {
        // A run entered after Clear reset the count (Clear during a trial):
        // not a trial of the test that starts there.
        r.log.clear();
        return;
    }
    // Trials counted but never entered (stopped in the middle, changed by
    // hand) saw nothing.
    engine::TrialSights none;
    while (r.recorded + 1 < trial) {
        r.builder.addTrial(none, 0);
        ++r.recorded;
    }
    r.builder.addTrial(r.log, hits);
    r.log.clear();
    r.recorded = trial;
    const trial::Setup setup = trial::setupOf(m, readMask());
    if (!r.setup) r.setup = setup;
    else if (!(*r.setup == setup)) r.mixed = true;
    r.nextState = m.random.state;
}

std::string TForm1::saveTestState(const std::string& path) {
    TestRecord& r = testRecord;
    if (r.recorded == 0 || !r.setup) return "No trial of the test to save since the last Clear.";
    if (r.mixed)
        return "The mask, the offsets or the fields changed while the test ran: its trials are not those of one "
               "test. Clear and start again to keep a test.";
    const trial::Setup& s = *r.setup;
    run::DesktopTest t;
    std::tie(t.left, t.right) = maskCodes();
    // What the command line's words can say of the setup.
    const bool plain = s.mask.left == ruleOfCode(t.left, false) && s.mask.right == ruleOfCode(t.right, false);
    t.ruleDistance6 = !plain && s.mask.left == ruleOfCode(t.left, true) && s.mask.right == ruleOfCode(t.right, true);
    if (!plain && !t.ruleDistance6)
        return "The rule reads distances the mask boxes do not show: the saved state cannot say so.";
    if (!s.mask.circle) return "The border is \"Frozen A\": the saved state holds tests of the ring only.";
    if (s.cWanted != 0) return "C positions are drawn before the B cells (Edit6): the saved state cannot say so.";
    const std::vector<int> used(s.offsets.begin(), s.offsets.begin() + s.points);
    if (used == run::offsetsFromMask(panelBits(true), panelBits(false))) t.points = 0;
    else if (used == run::defaultOffsets(s.points - 3)) t.points = s.points;
    else return "The offsets are neither the mask's nor the point count's own: the saved state cannot say so.";
    t.lengthBase = s.lengthBase;
    t.lengthSpan = s.lengthSpan;
    t.bSpan = s.bSpan;
    t.historyLimit = s.limit;
    t.maxPoints = maxPointsFromMask;
    t.seed = run::generatorBefore(r.firstState, startUpDraws());
    // What was recorded since the last save joins what was kept before.
    if (r.recorded > r.folded) {
        std::string error;
        if (!r.earlier.add(r.builder.take(), error)) return "The test's record is broken: " + error;
        r.folded = r.recorded;
    }
    run::Part p;
    p.test = run::desktopTestLine(t);
    p.points = s.points;
    p.offsets = used;
    p.range = r.earlier.merged();
    std::string why;
    if (!files::replaceFile(path, run::writePart(p), &why)) return "Cannot write " + path + ": " + why;
    return {};
}

std::string TForm1::loadTestState(const std::string& path) {
    std::string bytes, error;
    if (!files::readRegularFile(path, kMaxStateFile, bytes, error)) return error;
    run::Part p;
    run::DesktopTest t;
    if (!run::parsePart(bytes, p, error) || !run::desktopTestOf(p, t, error)) return "Cannot load " + path + ": " + error;
    if (p.points > maxPointsFromMask) return "Cannot load " + path + ": more points than the tables hold";
    // As a user would set the window up: Stop, the fields, the mask, Clear,
    // the point count or Do from mask; then the part's table.
    Button126.onClick();
    Edit45.setText(std::to_string(t.lengthBase));
    Edit46.setText(std::to_string(t.lengthSpan));
    Edit47.setText(std::to_string(t.bSpan));
    Edit48.setText(std::to_string(t.historyLimit));
    Edit6.setText("0");
    setMaskBoxes(t.left, t.right);
    leftRule[5]->setChecked(t.ruleDistance6 && (t.left & 32));
    rightRule[5]->setChecked(t.ruleDistance6 && (t.right & 32));
    for (std::size_t d = 6; d < leftRule.size(); ++d) {
        leftRule[d]->setChecked(false);
        rightRule[d]->setChecked(false);
    }
    RadioGroup2.setItemIndex(1);  // "Circle"
    Button124.onClick();          // Clear
    if (t.points == 0) Button129.onClick();  // Do from mask
    else RadioGroup15.setItemIndex(t.points - 3);
    const std::vector<int> used(m.testOffsets.begin(), m.testOffsets.begin() + std::max(m.testPointCount, 0));
    if (m.testPointCount != p.points || used != p.offsets)
        return "Cannot load " + path + ": its offsets are not those its fields give";
    const long long hits = run::fillTableFromPart(m, p, p.points == 4);
    m.testTrialCount = static_cast<std::int32_t>(p.range.last);
    m.testHitCount = static_cast<std::int32_t>(hits);
    // The generator where the trial after the part's last starts.
    model::Random gen;
    gen.state = t.seed;
    for (std::uint64_t k = 0; k < startUpDraws(); ++k) gen.next();
    const std::uint32_t first = gen.state;
    for (long long k = 0; k < p.range.last; ++k) run::skipTrial(gen, m);
    m.random.state = gen.state;
    showEvaluation(run::evaluate(m));
    // The record goes on from the loaded trials.
    resetTestRecord();
    TestRecord& r = testRecord;
    if (!r.earlier.add(p.range, error)) return "Cannot load " + path + ": " + error;
    r.folded = r.recorded = p.range.last;
    r.builder = run::RangeBuilder(p.range.last + 1);
    r.setup = trial::setupOf(m, readMask());
    r.firstState = first;
    r.nextState = gen.state;
    noteTablesFrom();
    zeroWatch.note(m.testTrialCount, m.testValueCounts[0]);
    refreshRunState();
    return {};
}

void TForm1::Savetest1Click() {
    std::string path = host->saveFileName(kStateFilter);
    if (path.empty()) return;
    const std::size_t slash = path.find_last_of('/');
    if (path.find('.', slash == std::string::npos ? 0 : slash) == std::string::npos) path += ".state";
    const std::string problem = saveTestState(path);
    if (!problem.empty()) host->messageBox("Save test state", problem, false);
    else StatusBar1.setSimpleText("Test state saved to " + path + " (" + std::to_string(testRecord.recorded) +
                                  " trials); zoo2d3-cli merge reads it");
}

void TForm1::Loadtest1Click() {
    const std::string path = host->openFileName(kStateFilter);
    if (path.empty()) return;
    const std::string problem = loadTestState(path);
    if (!problem.empty()) host->messageBox("Load test state", problem, false);
    else StatusBar1.setSimpleText("Test state loaded from " + path + ": " + std::to_string(m.testTrialCount) +
                                  " trials; press Start test to go on");
}

}  // namespace windows
