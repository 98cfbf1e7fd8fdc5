// The test's state: kept while the trials are played, saved as a part that
// the command line's merge reads, and loaded back to go on with the test.
#include "files/Input.h"
#include "files/Replace.h"
#include "run/DWork.h"
#include "windows/TForm1.h"

namespace windows {

namespace {
constexpr const char* kStateFilter = "Test state (*.state)|*.state|All files|*";
// A part of a desktop test holds a line per trial and pattern: generous.
constexpr std::size_t kMaxStateFile = std::size_t{2} << 30;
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
    r.nextDepth = m.predictionDepth;
}

std::string TForm1::saveTestState(const std::string& path) {
    TestRecord& r = testRecord;
    if (r.recorded == 0 || !r.setup) return "No trial of the test to save since the last Clear.";
    if (r.mixed)
        return "The mask, the offsets or the fields changed while the test ran: its trials are not those of one "
               "test. Clear and start again to keep a test.";
    // What was recorded since the last save joins what was kept before.
    if (r.recorded > r.folded) {
        std::string error;
        if (!r.earlier.add(r.builder.take(), error)) return "The test's record is broken: " + error;
        r.folded = r.recorded;
    }
    run::DesktopTest t;
    std::tie(t.left, t.right) = maskCodes();
    t.setup = *r.setup;
    t.nextState = r.nextState;
    t.nextDepth = r.nextDepth;
    run::Part p;
    p.test = run::desktopTestLine(t);
    p.points = t.setup.points;
    p.offsets.assign(t.setup.offsets.begin(), t.setup.offsets.begin() + t.setup.points);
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
    if (t.setup.points > maxPointsFromMask) return "Cannot load " + path + ": more points than the tables hold";
    // As a user would set the window up: Stop, the fields, the rule, the
    // point count, Clear; then the part's offsets and table.
    Button126.onClick();
    const trial::Setup& s = t.setup;
    Edit45.setText(std::to_string(s.lengthBase));
    Edit46.setText(std::to_string(s.lengthSpan));
    Edit47.setText(std::to_string(s.bSpan));
    Edit48.setText(std::to_string(s.limit));
    Edit6.setText(std::to_string(s.cWanted));
    setMaskBoxes(t.left, t.right);
    for (int d = 0; d < 11; ++d) {
        leftRule[static_cast<std::size_t>(d)]->setChecked((s.mask.left >> d) & 1);
        rightRule[static_cast<std::size_t>(d)]->setChecked((s.mask.right >> d) & 1);
    }
    RadioGroup2.setItemIndex(s.mask.circle ? 1 : 0);
    RadioGroup15.setItemIndex(s.points - 3);
    Button124.onClick();  // Clear: the table of that point count, empty
    for (int k = 0; k < s.points; ++k) m.testOffsets[static_cast<std::size_t>(k)] = s.offsets[static_cast<std::size_t>(k)];
    refreshOffsetDisplay();
    engine::resetTable(m, s.points);
    const long long hits = run::fillTableFromPart(m, p, s.points == 4);
    m.testTrialCount = static_cast<std::int32_t>(p.range.last);
    m.testHitCount = static_cast<std::int32_t>(hits);
    m.random.state = t.nextState;
    m.predictionDepth = t.nextDepth;
    showEvaluation(run::evaluate(m));
    // The record goes on from the loaded trials.
    resetTestRecord();
    TestRecord& r = testRecord;
    if (!r.earlier.add(p.range, error)) return "Cannot load " + path + ": " + error;
    r.folded = r.recorded = p.range.last;
    r.builder = run::RangeBuilder(p.range.last + 1);
    r.setup = trial::setupOf(m, readMask());
    r.nextState = t.nextState;
    r.nextDepth = t.nextDepth;
    noteTablesFrom();
    zeroWatch.note(m.testTrialCount, m.testValueCounts[0]);
    refreshRunState();
    return {};
}

void TForm1::Savetest1Click() {
    std::string path = host->saveFileName(kStateFilter);
    if (path.empty()) return;
    if (path.find('.', path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/')) == std::string::npos)
        path += ".state";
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
