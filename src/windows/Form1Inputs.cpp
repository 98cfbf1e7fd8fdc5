// The user's side of the main window: commands that refuse fields that make
// no sense, and the run state at the right end of the status bar. Added
// around the handlers: the laid-out commands keep their own behaviour.
#include <algorithm>
#include <climits>

#include "run/DWork.h"
#include "run/Inputs.h"
#include "setup/Setup.h"
#include "windows/TForm1.h"
#include "windows/TForm10.h"

namespace windows {

namespace {

using Fields = std::vector<std::pair<ui::Edit*, run::FieldRange>>;

// The range a field is checked against, when it is one of the checked fields.
std::optional<run::FieldRange> rangeOf(const TForm1& f, const ui::Edit* e) {
    if (e == &f.Edit1) return run::ringLengthRange();
    if (e == &f.Edit7) return run::bCellsRange();
    if (e == &f.Edit45) return run::testLengthBaseRange();
    if (e == &f.Edit46) {
        const auto base = run::wholeNumberIn(f.Edit45.text(), LLONG_MIN, LLONG_MAX);
        return run::testLengthSpanRange(base.value_or(0));
    }
    if (e == &f.Edit47) return run::testBSpanRange();
    if (e == &f.Edit48) return run::historyLimitRange();
    for (int k = 0; k < 10; ++k)
        if (e == f.offsetEdits[k]) return run::offsetRange(k);
    return std::nullopt;
}

}  // namespace

bool TForm1::refuseFields(const Fields& fields) {
    std::vector<run::FieldText> texts;
    for (std::size_t k = 0; k < fields.size(); ++k)
        texts.push_back({static_cast<int>(k), fields[k].first->text(), fields[k].second});
    const auto refusal = run::firstRefusal(texts);
    if (!refusal) return false;
    fields[static_cast<std::size_t>(refusal->index)].first->setMarked(true);
    StatusBar1.setSimpleText(refusal->message);
    return true;
}

bool TForm1::refuseStart() {
    // The tables need 3 .. 9 points ("Do from mask" with one or two boxes gives fewer).
    const run::FieldRange np = pointCountRange();
    if (!np.contains(m.testPointCount)) {
        Label143.setMarked(true);
        StatusBar1.setSimpleText(run::refusalText(np) + ", not " + std::to_string(m.testPointCount));
        return true;
    }
    Fields fields = {{&Edit45, run::testLengthBaseRange()},
                     {&Edit46, *rangeOf(*this, &Edit46)},
                     {&Edit47, run::testBSpanRange()},
                     {&Edit48, run::historyLimitRange()}};
    for (int k = 0; k < m.testPointCount && k < 10; ++k) fields.push_back({offsetEdits[k], run::offsetRange(k)});
    return refuseFields(fields);
}

bool TForm1::refuseRandom() {
    return refuseFields({{&Edit1, run::ringLengthRange()},
                         {&Edit7, run::bCellsRange()},
                         {&Edit48, run::historyLimitRange()}});
}

bool TForm1::refuseBatch() {
    return refuseFields({{&Edit1, run::ringLengthRange()}, {&Edit48, run::historyLimitRange()}});
}

bool TForm1::offsetsAreTheMasks() const {
    const int n = m.testPointCount;
    if (n < 1 || n > model::kOffsets) return false;
    const std::vector<int> inUse(m.testOffsets.begin(), m.testOffsets.begin() + n);
    return run::sameOffsets(inUse, run::offsetsFromMask(panelBits(true), panelBits(false)));
}

run::FieldRange TForm1::pointCountRange() const {
    return {"Np", model::kMinPoints, std::min(maxPointsFromMask, model::kMaxTablePoints)};
}

void TForm1::refreshRunState() {
    if (Label143.marked() && pointCountRange().contains(m.testPointCount)) Label143.setMarked(false);
    run::RunStateInput in;
    in.running = testInProgress();
    in.stopped = m.testRunning == 1 && testStopped && m.testTrialCount > 0;  // Clear makes it idle
    in.trial = m.testTrialCount;
    in.unchangedFor = zeroWatch.unchangedFor(m.testTrialCount);
    if (brokenAt) {
        in.broken = true;
        in.row = brokenAt->row;
        in.cell = brokenAt->cell;
        in.moreAmbiguities = ambiguitiesAfterBroken;
    }
    in.voidedTrial = voidedTrial;
    // A drawn test plays a trial or two a second; after a minute of it the
    // run state points to "Not Draw".
    in.suggestNotDraw = in.running && pictureShown && !CheckBox43.checked() &&
                        host->wallClockSeconds() - testStartedAt >= 60;
    in.offsetsNotTheMasks = !offsetsAreTheMasks();
    if (in.running || in.stopped) {
        // Fields whose NB covers the rings play trials where nothing happens.
        const std::array<int, 3> key = {m.testLengthBase, m.testLengthSpan, m.testBSpan};
        if (key != oneStateKey) {
            oneStateKey = key;
            const bool sane = key[0] >= 1 && key[1] >= 0 && key[0] + key[1] <= model::kCells;
            oneStateValue = sane ? run::oneStateShare(key[0], key[1], key[2], m.cCellsWanted) : 0;
        }
        in.oneStateShare = oneStateValue;
    }
    if (const ExactKnown* exact = exactForCurrent()) {
        if (exact->result.broken()) in.exactBroken = true;
        else in.exactCr = exact->result.valueCounts[0];
        in.tableZeros = m.testValueCounts[0];
        // The distance means something only for a table this mask and these
        // offsets filled since it was last made.
        const int n = m.testPointCount;
        in.tableOfThisMask = tablesFrom && tablesFrom->rule == readMask() && tablesFrom->points == n &&
                             n >= model::kMinPoints && n <= model::kMaxTablePoints &&
                             tablesFrom->made == m.tableMade[static_cast<std::size_t>(n)] &&
                             std::equal(m.testOffsets.begin(), m.testOffsets.begin() + n, tablesFrom->offsets.begin());
    }
    RunState.setSimpleText(run::runStateText(in));
}

void TForm1::noteAmbiguity(const engine::Ambiguity& a) {
    // The row whose cell became empty in two ways: the row after the pattern's.
    const AmbiguitySeen seen{m.testTrialCount, a.row + 1, a.cell};
    if (!firstAmbiguity) firstAmbiguity = seen;
    if (brokenAt) ++ambiguitiesAfterBroken;
    else brokenAt = seen;
    refreshRunState();
}

void TForm1::noteTrialEnd() {
    zeroWatch.note(m.testTrialCount, m.testValueCounts[0]);
    TimerRunState.setEnabled(true);
}

void TForm1::TimerRunStateTimer() {
    refreshRunState();
    if (!testInProgress()) TimerRunState.setEnabled(false);
}

void TForm1::bindUserSide() {
    TimerRunState.onTimer = [this] { TimerRunStateTimer(); };
    const auto start = [this] {
        if (refuseStart()) return;
        if (askBeforeStart && !confirmStart()) return;
        brokenAt.reset();
        ambiguitiesAfterBroken = 0;
        voidedTrial = 0;
        testStartedAt = host->wallClockSeconds();
        Button125Click();
        noteTablesFrom();
        TimerRunState.setEnabled(true);
        refreshRunState();
    };
    Button125.onClick = start;
    Starttest1.onClick = start;
    const auto stop = [this] {
        Button126Click();
        refreshRunState();
    };
    Button126.onClick = stop;
    Stoptest1.onClick = stop;
    Button124.onClick = [this] { clearResults(); };
    Clearresults1.onClick = [this] { clearResults(); };
    Button129.onClick = [this] {
        Button129Click();
        brokenAt.reset();
        ambiguitiesAfterBroken = 0;
        refreshRunState();
    };
    Button58.onClick = [this] {
        if (refuseRandom()) return;
        // A new configuration in the middle of the test's trial (after Stop it
        // is the user's own run).
        if (m.testRunning == 1 && !testStopped) changedByHand = true;
        Button58Click();
    };
    Timer101.onClick = [this] {
        if (Timer101.checked() && refuseBatch()) {
            Timer101.setChecked(false);
            return;
        }
        Timer101Click();
    };
    // What the hint depends on: the mask, the point count, the offsets.
    for (auto* b : leftPanel) b->onClick = [this] { MaskBoxClick(); refreshRunState(); };
    for (auto* b : rightPanel) b->onClick = [this] { MaskBoxClick(); refreshRunState(); };
    RadioGroup15.onClick = [this] { RadioGroup15Click(); refreshRunState(); };
    // A marked field loses its mark once it holds a value in its range.
    std::vector<ui::Edit*> checked = {&Edit1, &Edit7, &Edit45, &Edit46, &Edit47, &Edit48};
    checked.insert(checked.end(), offsetEdits.begin(), offsetEdits.end());
    for (ui::Edit* e : checked) {
        const auto at = std::find(offsetEdits.begin(), offsetEdits.end(), e);
        const int point = at == offsetEdits.end() ? -1 : static_cast<int>(at - offsetEdits.begin());
        const bool offset = point >= 0;
        const bool testField = e != &Edit1 && e != &Edit7;
        e->onChange = [this, e, offset, testField, point, stored = e->onChange] {
            if (stored) stored();
            // The trials write "Length =" and "NB=": nothing to check there unless marked.
            if (!testField && !e->marked()) return;
            const run::FieldRange r = *rangeOf(*this, e);
            const bool fits = run::wholeNumberIn(e->text(), r.min, r.max).has_value();
            if (e->marked() && fits) e->setMarked(false);
            // Typed while the test runs: the test goes on (its next trials take
            // the stored value), but the field says that it makes no sense.
            const bool used = point < 0 || point < m.testPointCount;
            if (testField && used && !fits && testInProgress()) {
                e->setMarked(true);
                StatusBar1.setSimpleText(run::refusalText(r) + " (the running test takes it as it is)");
            }
            if (offset) refreshRunState();
        };
    }
    // N0 also bounds dN0: a marked dN0 may fit again once N0 changes.
    Edit45.onChange = [this, stored = Edit45.onChange] {
        stored();
        if (Edit46.marked()) {
            const run::FieldRange r = *rangeOf(*this, &Edit46);
            if (run::wholeNumberIn(Edit46.text(), r.min, r.max)) Edit46.setMarked(false);
        }
    };
    addHints();
    refreshRunState();
}

void TForm1::clearResults() {
    Button124Click();
    brokenAt.reset();
    ambiguitiesAfterBroken = 0;
    voidedTrial = 0;
    zeroWatch.reset();
    tablesFrom.reset();
    // A test that goes on fills the cleared tables with its own mask.
    if (testInProgress()) noteTablesFrom();
    refreshRunState();
}

void TForm1::noteTablesFrom() {
    TablesFrom from{readMask(), m.testPointCount, m.testOffsets, 0};
    if (m.testPointCount >= 0 && m.testPointCount <= model::kMaxTablePoints)
        from.made = m.tableMade[static_cast<std::size_t>(m.testPointCount)];
    tablesFrom = from;
}

bool TForm1::confirmStart() {
    const int n = m.testPointCount;
    const bool offsets = !offsetsAreTheMasks();
    const engine::Mask rule = readMask();
    // The tables hold results of the same making of the table, of another
    // rule or other offsets.
    bool other = false;
    if (tablesFrom && tablesFrom->points == n && n >= model::kMinPoints && n <= model::kMaxTablePoints) {
        const auto at = static_cast<std::size_t>(n);
        const bool sameOffsets = std::equal(m.testOffsets.begin(), m.testOffsets.begin() + n, tablesFrom->offsets.begin());
        other = tablesFrom->made == m.tableMade[at] && m.tableStats[at].total > 0 &&
                (!(tablesFrom->rule == rule) || !sameOffsets);
    }
    if (!offsets && !other) return true;
    std::string text;
    if (offsets) text = "The offsets in use are not the ones the mask gives.\n";
    if (other)
        text += "The tables hold the results of rule " + std::to_string(tablesFrom->rule.left) + "/" +
                std::to_string(tablesFrom->rule.right) + (tablesFrom->rule == rule ? " with other offsets" : "") +
                ".\n";
    text += "A test started so reports ambiguities that are not this mask's.";
    const int answer = host->choose("Start test", text, {"Do from mask, Clear and start", "Start anyway"});
    if (answer < 0) return false;
    if (answer == 0) {
        // Clear first: it gives the default offsets back, which "Do from mask" replaces.
        clearResults();
        Button129Click();
    }
    return true;
}

bool TForm1::testInProgress() const {
    return m.testRunning == 1 && !testStopped && (Timer11.enabled() || Timer1.enabled());
}

std::pair<int, int> TForm1::maskCodes() const {
    const setup::MaskCodes c = setup::maskCodes(panelBits(true), panelBits(false));
    return {c.left, c.right};
}

void TForm1::setMaskBoxes(int left, int right) {
    for (int d = 0; d < 6; ++d) {
        leftPanel[d]->setChecked((left >> d) & 1);
        rightPanel[d]->setChecked((right >> d) & 1);
    }
}

// One step from the table to a test ready to start: what the instructions
// ask for between two masks (Stop, Clear, the mask, Do from mask), so the
// table need not be closed and opened again for each mask.
void TForm1::pickMaskFromTable(int left, int right) {
    const std::string mask = std::to_string(left) + "/" + std::to_string(right);
    if (m.testTrialCount > 0) {
        const auto [inUseLeft, inUseRight] = maskCodes();
        const std::string question =
            "Test mask " + mask + "? The test of mask " + std::to_string(inUseLeft) + "/" +
            std::to_string(inUseRight) + " (trial " + std::to_string(m.testTrialCount) + ") is " +
            (testInProgress() ? "stopped and its results cleared." : "cleared.") +
            " File > Save test state... keeps them.";
        if (host->choose("Test another mask", question, {"Clear and use " + mask}) != 0) return;
    }
    Button126.onClick();  // Stop
    Button124.onClick();  // Clear
    setMaskBoxes(left, right);
    Button129.onClick();  // Do from mask
    StatusBar1.setSimpleText("Mask " + mask + " from the table: Stop, Clear and Do from mask done \xe2\x80\x94 "
                             "press Start test");
    refreshRunState();
}

void TForm1::attachMaskTable(TForm10& table) {
    maskTableWindow = &table;
    table.onPickMask = [this](int left, int right) { pickMaskFromTable(left, right); };
    table.currentMask = [this] { return maskCodes(); };
}

}  // namespace windows
