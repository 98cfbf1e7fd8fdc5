/*
 * Builds the survey's mask cells, plays each one either sampled (through runDWork) or exactly
 * (through planExact and runExact), and renders the results as JSON lines, a markdown table and a
 * one-line summary. runSurvey hands cells to worker threads through an atomic counter, largest
 * neighbourhoods first, and reports progress under one lock. Exact surveys share one
 * GeneratorWalks, so each generator walk is made once and reused by every cell with the same key.
 * A SurveyResult is a SurveyLine plus its reference text and comparisons, all filled by
 * withReference, both after a cell is played and after a line is parsed. madeWith decides whether
 * a stored line can be kept on resume.
 */
#include "cli/Survey.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <atomic>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "cli/DWork.h"
#include "cli/Parse.h"
#include "windows/Headless.h"

namespace cli {

// Only the triangle where left >= right, both codes stepping by 2: if the codes ran 1 to 5, this
// gives 1/1, 3/1, 5/1, 3/3, 5/3, 5/5, six cells in that order.
std::vector<SurveyCell> allCells() {
    std::vector<SurveyCell> cells;
    for (int right = view::kMinMaskCode; right <= view::kMaxMaskCode; right += 2)
        for (int left = right; left <= view::kMaxMaskCode; left += 2) cells.push_back({left, right});
    return cells;
}

// `k` counts from 1 and `n` must be positive: cell i goes to shard (i mod n) + 1. With n = 3 and k
// = 2 it keeps indices 1, 4, 7 and so on; a k outside 1..n keeps nothing.
std::vector<SurveyCell> shard(const std::vector<SurveyCell>& cells, int k, int n) {
    std::vector<SurveyCell> out;
    for (std::size_t i = 0; i < cells.size(); ++i)
        if (static_cast<int>(i % static_cast<std::size_t>(n)) == k - 1) out.push_back(cells[i]);
    return out;
}

// A broken reference matches only a broken line. A reference that is neither broken nor acting
// differs from every line, as does any broken line against an acting reference. A "?" reference
// (not known) makes a matching point count New. Otherwise both N and C must match for Same.
Compare compareWithReference(const files::SurveyLine& r) {
    const view::MaskCell ref = view::referenceCell(r.cell.left, r.cell.right);
    if (ref.kind == view::MaskCell::Kind::Broken) return r.broken ? Compare::Same : Compare::Differs;
    if (ref.kind != view::MaskCell::Kind::Acts || r.broken) return Compare::Differs;
    if (!ref.known()) return r.points == ref.n ? Compare::New : Compare::Differs;
    return (r.points == ref.n && r.c == ref.c) ? Compare::Same : Compare::Differs;
}

const char* compareName(Compare c) {
    switch (c) {
        case Compare::Same: return "same";
        case Compare::New: return "new";
        default: return "differs";
    }
}

// Without a distance-6 reading the rule side repeats the panel comparison, so such a cell reads
// only "both" or "neither".
const char* agreement(const SurveyResult& r) {
    const bool panel = r.compare != Compare::Differs;
    const bool rule = (r.rule6 ? r.compare6 : r.compare) != Compare::Differs;
    return panel && rule ? "both" : panel ? "panel" : rule ? "rule" : "neither";
}

#ifndef ZOO_VERSION
#define ZOO_VERSION "unknown"
#endif

// ZOO_VERSION comes from the build; without it every line records "unknown", and madeWith then
// matches only lines of such builds.
const char* programVersion() { return ZOO_VERSION; }

// The lock is held while the headless window is built. A second caller with the same key waits and
// then finds the cached fields; callers with other keys wait too.
files::SurveyFields fieldsOf(const DWorkOptions& test) {
    // Made once for each set of options: a resume asks for every line.
    using Key = std::tuple<std::optional<long>, std::optional<long>, std::optional<long>, std::optional<long>>;
    static std::mutex lock;
    static std::map<Key, files::SurveyFields> made;
    const Key key{test.lengthBase, test.lengthSpan, test.bSpan, test.historyLimit};
    std::lock_guard<std::mutex> hold(lock);
    const auto it = made.find(key);
    if (it != made.end()) return it->second;
    windows::HeadlessApp app;
    DWorkOptions o = test;
    o.left = 3;  // any mask: the fields are the window's, whatever the mask
    o.right = 1;
    o.points = 0;
    prepareTestWindow(app, o);
    const model::Model& m = *app.model;
    const files::SurveyFields f{m.testLengthBase, m.testLengthSpan, m.testBSpan, m.historyLimit};
    made.emplace(key, f);
    return f;
}

namespace {
// Without a stop rule the checkpoint is taken at nine tenths of the trials: 1000 trials checkpoint
// at 1000 - 100 = 900. surveyCell then compares C there with C at the end to tell whether it is
// still growing.
cli::DWorkOptions cellOptions(const SurveyCell& cell, long long trials, const SurveyMode& mode) {
    cli::DWorkOptions o = mode.test;
    o.left = cell.left;
    o.right = cell.right;
    o.trials = trials;
    o.points = 0;
    o.stopAtAmbiguity = true;  // one ambiguity tells the mask is broken
    o.maxPoints = model::kMaxTablePoints;
    if (mode.untilSettled || mode.untilQuiet > 0) {
        o.untilSettled = mode.untilSettled;  // the cells share the cores; one thread each
        o.untilQuiet = mode.untilQuiet;
        o.minTrials = mode.minTrials;
    }
    else o.checkpoint = trials - trials / 10;
    return o;
}
}  // namespace

namespace {
// Bit 32 of either code marks a box at distance 6; only such cells get the second, rule-distance-6
// reading.
bool hasDistance6(const SurveyCell& cell) { return ((cell.left | cell.right) & 32) != 0; }
}  // namespace

// A stored line is reused only if every setting that shapes its numbers matches this run's: the
// rule-6 reading, version and seed, then either the exact fields or the sampled options. An exact
// line never serves a sampled survey, nor the reverse. minTrials counts only when a stop rule is
// on, since surveyCell records 0 otherwise.
bool madeWith(const files::SurveyLine& r, long long trials, const SurveyMode& mode) {
    // The second reading is played only for a mask with a distance-6 box.
    const bool rule6 = mode.ruleDistance6 && hasDistance6(r.cell);
    if (r.rule6 != rule6) return false;
    const files::SurveyOptions& made = r.made;
    // Another version may play other trials or count otherwise; a line that
    // does not say which version made it is of an unknown one.
    if (made.version != programVersion() || made.seed != mode.test.seed) return false;
    if (mode.exact || r.exact.exact) {
        const files::SurveyExact& e = r.exact;
        return mode.exact && e.exact &&
               files::SurveyFields{e.lengthBase, e.lengthSpan, e.bSpan, e.historyLimit} == fieldsOf(mode.test);
    }
    if (!made.recorded || made.fields != fieldsOf(mode.test)) return false;
    if (made.askedTrials != trials || made.untilSettled != mode.untilSettled || made.untilQuiet != mode.untilQuiet)
        return false;
    if ((mode.untilSettled || mode.untilQuiet > 0) && made.minTrials != mode.minTrials) return false;
    return (made.ruleDistance6 && hasDistance6(r.cell)) == rule6;
}

// Copies the line into the result's base, then adds the reference text and the comparisons for
// each reading present.
SurveyResult withReference(const files::SurveyLine& l) {
    SurveyResult r;
    static_cast<files::SurveyLine&>(r) = l;
    r.reference = view::cellText(view::referenceCell(l.cell.left, l.cell.right));
    r.compare = compareWithReference(l);
    // Each other reading keeps the line's points and swaps in its own broken flag and C, so all
    // readings are judged against the same reference cell.
    const auto compareOther = [&](bool broken, long long c) {
        files::SurveyLine other = l;
        other.broken = broken;
        other.c = c;
        return compareWithReference(other);
    };
    if (l.rule6) r.compare6 = compareOther(l.broken6, l.c6);
    if (l.exact.exact) {
        r.compareGenerator = compareOther(l.exact.brokenGenerator, l.exact.cGenerator);
        if (l.rule6) r.compare6Generator = compareOther(l.exact.broken6Generator, l.exact.c6Generator);
    }
    return r;
}

// Plays one sampled cell: C is the count of "=  0" (valueCounts[0]), or -1 once any ambiguity was
// seen.
SurveyResult surveyCell(const SurveyCell& cell, long long trials, const SurveyMode& mode, const CellProgress& progress) {
    cli::DWorkOptions o = cellOptions(cell, trials, mode);
    if (progress) o.progress = progress;
    const cli::DWorkResult d = cli::runDWork(o);
    files::SurveyLine r;
    r.cell = cell;
    const bool stopRule = mode.untilSettled || mode.untilQuiet > 0;
    r.made = {true,        trials,           mode.untilSettled,    stopRule ? mode.minTrials : 0, mode.ruleDistance6,
              mode.untilQuiet, programVersion(), mode.test.seed, fieldsOf(mode.test)};
    r.points = d.points;
    r.trials = d.trials;
    r.broken = d.ambiguities > 0;
    r.c = r.broken ? -1 : d.valueCounts[0];
    // A negative checkpointCount means no checkpoint count was recorded, and then the cell is
    // never marked growing this way.
    r.growing = !r.broken && d.checkpointCount >= 0 && d.valueCounts[0] > d.checkpointCount;
    // Played until quiet, a cell that ran into its most trials may still grow:
    // from the last trial that added to "=  0", as dwork tells it.
    if (mode.untilQuiet > 0) r.growing = !r.broken && run::grewInLastTenth(d.lastCChange, d.trials);
    r.lastNewPattern = d.lastNewPattern;
    if (r.broken && d.ambiguityTrial >= 0) {
        r.ambiguityTrial = d.ambiguityTrial;
        r.ambiguityRow = d.ambiguityRow;
        r.ambiguityCell = d.ambiguityCell;
    }
    if (stopRule) {
        r.settling = true;
        r.settled = d.settled;
        r.unseenEstimate = d.unseenEstimate;
    }
    // The second run copies every option of the first, the progress callback included, and adds
    // only the distance-6 rule.
    if (mode.ruleDistance6 && hasDistance6(cell)) {
        cli::DWorkOptions o6 = o;
        o6.ruleDistance6 = true;
        const cli::DWorkResult d6 = cli::runDWork(o6);
        r.rule6 = true;
        r.broken6 = d6.ambiguities > 0;
        r.c6 = r.broken6 ? -1 : d6.valueCounts[0];
    }
    return withReference(r);
}

// The key is everything the walk depends on, so cells whose plans differ in any of these get their
// own walk.
const trial::GeneratorStarts& GeneratorWalks::of(const ExactPlan& p) {
    const Key key{p.state, p.setup.lengthBase, p.setup.lengthSpan, p.setup.bSpan, p.setup.cWanted,
                  p.setup.mask.circle};
    // Held while walking: a cell that needs the walk waits for it rather
    // than walking it again.
    std::lock_guard<std::mutex> hold(lock_);
    // The map owns each walk through a unique_ptr, so the reference returned stays valid while
    // this object lives, even as other keys are added.
    std::unique_ptr<trial::GeneratorStarts>& walk = made_[key];
    if (!walk)
        walk = std::make_unique<trial::GeneratorStarts>(
            trial::walkGenerator(p.setup, p.state, p.setup.mask.circle, std::max(jobs_, 1), progress_));
    return *walk;
}

// How many distinct walks have been made so far.
int GeneratorWalks::walks() const {
    std::lock_guard<std::mutex> hold(lock_);
    return static_cast<int>(made_.size());
}

namespace {

// Copies the test's window settings and the cell's mask into the exact test's arguments.
ExactArgs exactArgs(const SurveyCell& cell, bool ruleDistance6, const DWorkOptions& test) {
    ExactArgs a;
    a.lengthBase = test.lengthBase;
    a.lengthSpan = test.lengthSpan;
    a.bSpan = test.bSpan;
    a.historyLimit = test.historyLimit;
    a.seed = test.seed;
    a.left = cell.left;
    a.right = cell.right;
    a.points = 0;  // "Do from mask", as the sampled survey
    a.ruleDistance6 = ruleDistance6;
    a.jobs = 1;    // the cells share the cores; one start order, one witness
    return a;
}

files::WitnessStart witnessStart(const run::ExactSight& s) {
    return {s.start.length, s.start.b, s.row, s.cell, s.phase};
}

// One reading over one support: its count (-1 broken) and how it was played.
struct Reading {
    long long c = -1;
    bool broken = false;
    files::ExactPlay play;
};

// Plays one plan and turns its result into a Reading. It throws rather than return a partial
// count: a cancelled run, one stopped without an ambiguity, or a broken one without a witness
// gives no reading.
Reading playReading(const ExactPlan& p, const ExactArgs& a) {
    const ExactRun r = runExact(p, a);
    const run::ExactResult& e = r.result;
    // Only an ambiguity ends a run early here; anything else is no result.
    if (r.range.cancelled || (r.range.stopped && !e.broken()) || (e.broken() && !e.witness))
        throw std::runtime_error("the exact test of mask " + std::to_string(a.left) + "/" + std::to_string(a.right) +
                                 " ended without a result");
    Reading out;
    out.broken = e.broken();
    out.c = out.broken ? -1 : e.valueCounts[0];
    out.play.starts = static_cast<long long>(e.starts);
    out.play.seconds = r.seconds;
    // The witness is the pair of starts that showed one pattern with two phases; both are turned
    // into the form the test played them, and the pattern recorded is the first start's.
    if (e.witness) {
        const run::ExactSight x = run::asPlayed(p.setup, e.witness->first);
        const run::ExactSight y = run::asPlayed(p.setup, e.witness->second);
        out.play.witness = {true, static_cast<long long>(x.pattern), witnessStart(x), witnessStart(y)};
    }
    return out;
}

}  // namespace

// Plays the full support and the generator's cycle for the panel reading, then again for distance
// 6 where the cell has that box.
SurveyResult exactCell(const SurveyCell& cell, const SurveyMode& mode, GeneratorWalks& walks) {
    files::SurveyLine l;
    l.cell = cell;
    l.made.recorded = true;
    l.made.ruleDistance6 = mode.ruleDistance6;
    l.made.version = programVersion();
    l.made.seed = mode.test.seed;
    files::SurveyExact& e = l.exact;
    e.exact = true;
    // The generator plan reuses the walk cached under the full plan, and every call overwrites the
    // points, start counts and fields. When the distance-6 pair is played, those fields are the
    // ones its plans gave.
    const auto both = [&](bool ruleDistance6, Reading& full, Reading& generator) {
        ExactArgs a = exactArgs(cell, ruleDistance6, mode.test);
        const ExactPlan fullPlan = planExact(a);
        full = playReading(fullPlan, a);
        a.generator = true;
        a.walked = &walks.of(fullPlan);
        const ExactPlan generatorPlan = planExact(a);
        generator = playReading(generatorPlan, a);
        l.points = fullPlan.points;
        e.supportStarts = static_cast<long long>(fullPlan.count);
        e.generatorStarts = static_cast<long long>(generatorPlan.count);
        e.generatorTail = static_cast<long long>(generatorPlan.tail);
        e.generatorCycle = static_cast<long long>(generatorPlan.cycle);
        e.lengthBase = fullPlan.setup.lengthBase;
        e.lengthSpan = fullPlan.setup.lengthSpan;
        e.bSpan = fullPlan.setup.bSpan;
        e.historyLimit = fullPlan.setup.limit;
    };
    Reading full, generator;
    both(false, full, generator);
    l.c = full.c;
    l.broken = full.broken;
    e.full = full.play;
    e.cGenerator = generator.c;
    e.brokenGenerator = generator.broken;
    e.generator = generator.play;
    if (mode.ruleDistance6 && hasDistance6(cell)) {
        Reading full6, generator6;
        both(true, full6, generator6);
        l.rule6 = true;
        l.c6 = full6.c;
        l.broken6 = full6.broken;
        e.full6 = full6.play;
        e.c6Generator = generator6.c;
        e.broken6Generator = generator6.broken;
        e.generator6 = generator6.play;
    }
    return withReference(l);
}

// Returns one result per cell, in the order of `cells`, whatever order they were played in. If
// `finished` refuses a result, it returns only the cells played, still in that order.
std::vector<SurveyResult> runSurvey(const std::vector<SurveyCell>& cells, long long trials, int jobs,
                                    const SurveyProgress& progress, const SurveyMode& mode,
                                    const SurveyFinished& finished, const std::function<void(double)>& walkProgress) {
    std::vector<SurveyResult> results(cells.size());
    std::unique_ptr<GeneratorWalks> walks;
    // The walk is made here with all `jobs` before any worker starts, keyed by the first cell's
    // plan. Cells whose plans share that key then find it made instead of walking it on one job
    // each.
    if (mode.exact && !cells.empty()) {
        // The walk first, on every job; the cells then find it made.
        walks = std::make_unique<GeneratorWalks>(jobs, walkProgress);
        walks->of(planExact(exactArgs(cells.front(), false, mode.test)));
    }
    // The largest neighbourhoods first, so that the long cells do not end the run alone.
    std::vector<std::size_t> order(cells.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Stable, so cells of equal size keep their given order.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return cli::pointsOfMask(cells[a].left, cells[a].right) >
               cli::pointsOfMask(cells[b].left, cells[b].right);
    });
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stopped{false};
    std::vector<char> played(cells.size(), 0);
    // Each thread plays in a window of its own: no more than cells and cores.
    const int threads = workersFor(jobs, static_cast<long long>(cells.size()));
    // Counted under the lock, so that progress never goes back: the cells
    // finished, and the trials of each thread's cell under way.
    SurveyStatus status;
    status.total = static_cast<int>(cells.size());
    std::vector<long long> playing(static_cast<std::size_t>(threads), 0), asked(playing);
    std::mutex progressLock;
    // Rebuilds the trial totals from every thread's slot on each call. Apart from the first call,
    // made before any worker starts, it is called under progressLock.
    const auto tell = [&](const TrialProgress* cell, SurveyCell at) {
        status.trialsDone = status.trialsAsked = 0;
        for (std::size_t t = 0; t < playing.size(); ++t) {
            status.trialsDone += playing[t];
            status.trialsAsked += asked[t];
        }
        status.cell = cell;
        status.at = at;
        progress(status);
    };
    if (progress) tell(nullptr, {});
    const auto worker = [&](std::size_t thread) {
        // Each k is handed out once by the atomic counter. A stop is seen only between cells, so
        // cells already under way still finish and are kept.
        for (std::size_t k = next++; k < order.size() && !stopped; k = next++) {
            const SurveyCell& cell = cells[order[k]];
            CellProgress inCell;
            // Exact cells report no trial progress; only their completion is told.
            if (progress && !mode.exact)
                inCell = [&](const TrialProgress& p) {
                    std::lock_guard<std::mutex> hold(progressLock);
                    playing[thread] = p.done;
                    asked[thread] = p.total;
                    tell(&p, cell);
                };
            results[order[k]] = mode.exact ? exactCell(cell, mode, *walks) : surveyCell(cell, trials, mode, inCell);
            std::lock_guard<std::mutex> hold(progressLock);
            played[order[k]] = 1;
            playing[thread] = asked[thread] = 0;
            ++status.done;
            // The callback is run under the lock, so results reach it one at a time.
            if (finished && !finished(results[order[k]])) stopped = true;
            if (progress) tell(nullptr, cell);
        }
    };
    std::vector<std::thread> pool;
    // Threads 1..threads-1 run in the pool, and this thread works as thread 0 before joining them.
    for (int t = 1; t < threads; ++t) pool.emplace_back(worker, static_cast<std::size_t>(t));
    worker(0);
    for (auto& t : pool) t.join();
    if (stopped) {
        std::vector<SurveyResult> some;
        for (std::size_t k = 0; k < cells.size(); ++k)
            if (played[k]) some.push_back(results[k]);
        return some;
    }
    return results;
}

// A cell counts as settled only if a stop rule was played and it settled.
run::Verdict verdictOf(const files::SurveyLine& r) {
    return run::verdictOf(r.broken, r.settling && r.settled, r.growing);
}

// Only cells played until quiet can be capped before quiet; the rule itself is in
// run::cappedBeforeQuiet.
bool cappedBeforeQuiet(const files::SurveyLine& r) {
    return run::cappedBeforeQuiet(r.broken, r.trials, r.made.askedTrials, r.lastNewPattern, r.made.untilQuiet);
}

// Exact lines carry no detection floor and a verdict of broken or exact. Sampled lines leave the
// generator comparisons empty.
std::string toJsonLine(const SurveyResult& r) {
    if (r.exact.exact)
        return files::surveyLineJson(r, {.reference = r.reference,
                                         .compare = compareName(r.compare),
                                         .verdict = r.broken ? "broken" : "exact",
                                         .detectionFloor = "",
                                         .compare6 = compareName(r.compare6),
                                         .agrees = agreement(r),
                                         .compareGenerator = compareName(r.compareGenerator),
                                         .compare6Generator = compareName(r.compare6Generator)});
    return files::surveyLineJson(r, {.reference = r.reference,
                                     .compare = compareName(r.compare),
                                     .verdict = run::verdictName(verdictOf(r)),
                                     .detectionFloor = run::floorText(r.trials),
                                     .compare6 = compareName(r.compare6),
                                     .agrees = agreement(r),
                                     .compareGenerator = "",
                                     .compare6Generator = ""});
}

// Only the line's own fields are parsed; the reference text and comparisons are computed anew
// here, as for a cell just played.
bool parseJsonLine(const std::string& line, SurveyResult& r, std::string* why) {
    files::SurveyLine l;
    if (!files::parseSurveyLine(line, l, why)) return false;
    r = withReference(l);
    return true;
}

// A broken cell becomes a broken table cell; any other becomes acts with its N and C, with C
// narrowed to int.
view::MaskTable computedTable(const std::vector<SurveyResult>& results) {
    view::MaskTable t;
    for (const auto& r : results)
        t.set(r.cell.left, r.cell.right,
              r.broken ? view::MaskCell::broken() : view::MaskCell::acts(r.points, static_cast<int>(r.c)));
    return t;
}

namespace {
bool anyUntilQuiet(const std::vector<SurveyResult>& results) {
    return std::any_of(results.begin(), results.end(), [](const SurveyResult& r) { return r.made.untilQuiet > 0; });
}
bool anyExact(const std::vector<SurveyResult>& results) {
    return std::any_of(results.begin(), results.end(), [](const SurveyResult& r) { return r.exact.exact; });
}
bool allExact(const std::vector<SurveyResult>& results) {
    return !results.empty() &&
           std::all_of(results.begin(), results.end(), [](const SurveyResult& r) { return r.exact.exact; });
}
// "#" for broken, else "N/C", such as "5/45".
std::string valueText(int points, bool broken, long long c) {
    return broken ? "#" : std::to_string(points) + "/" + std::to_string(c);
}
// The generator's cycle gives another value than the full support.
bool cycleDiffers(const SurveyResult& r) {
    return r.exact.exact && (r.exact.brokenGenerator != r.broken || r.exact.cGenerator != r.c);
}
bool cycleDiffers6(const SurveyResult& r) {
    return r.exact.exact && r.rule6 && (r.exact.broken6Generator != r.broken6 || r.exact.c6Generator != r.c6);
}
}  // namespace

// Places each result at row right, column left in a square grid of mask codes; a later result for
// the same cell replaces an earlier one.
std::string markdownTable(const std::vector<SurveyResult>& results) {
    std::vector<const SurveyResult*> at(view::kMaskCodeCount * view::kMaskCodeCount, nullptr);
    for (const auto& r : results)
        at[static_cast<std::size_t>(view::maskCodeIndex(r.cell.right) * view::kMaskCodeCount +
                                    view::maskCodeIndex(r.cell.left))] = &r;
    // Only the rows and columns that hold a cell.
    std::vector<int> rows, cols;
    for (int i = 0; i < view::kMaskCodeCount; ++i) {
        bool inRow = false, inCol = false;
        for (int j = 0; j < view::kMaskCodeCount; ++j) {
            inRow = inRow || at[static_cast<std::size_t>(i * view::kMaskCodeCount + j)];
            inCol = inCol || at[static_cast<std::size_t>(j * view::kMaskCodeCount + i)];
        }
        if (inRow) rows.push_back(i);
        if (inCol) cols.push_back(i);
    }
    // The detection floor most played cells share is the table's, said once
    // in the legend; a cell of other trials shows its own. Beside exact
    // values, whose cells have none, each played cell shows its own.
    std::vector<std::pair<std::string, int>> floors;
    // With any exact cell in the results no floors are counted, so the table gets no shared floor
    // and every played cell shows its own.
    for (const auto& r : results) {
        if (r.broken || r.trials <= 0 || anyExact(results)) continue;
        const std::string f = run::floorText(r.trials);
        const auto known = std::find_if(floors.begin(), floors.end(), [&](const auto& x) { return x.first == f; });
        if (known == floors.end()) floors.push_back({f, 1});
        else ++known->second;
    }
    // The most common floor text wins, and max_element keeps the first of a tie: 5 cells at one
    // floor and 3 at another give the first. No floors gives an empty string, which no cell's
    // floor equals.
    const std::string tableFloor =
        floors.empty() ? std::string()
                       : std::max_element(floors.begin(), floors.end(), [](const auto& a, const auto& b) {
                             return a.second < b.second;
                         })->first;
    std::ostringstream s;
    s << "| right \\ left |";
    for (int i : cols) s << ' ' << view::maskCodeAt(i) << " |";
    s << "\n|---|";
    for (std::size_t i = 0; i < cols.size(); ++i) s << "---|";
    s << '\n';
    for (int row : rows) {
        s << "| " << view::maskCodeAt(row) << " |";
        for (int col : cols) {
            const SurveyResult* r = at[static_cast<std::size_t>(row * view::kMaskCodeCount + col)];
            s << ' ';
            if (r) {
                const std::string text = r->broken ? "#" : std::to_string(r->points) + "/" + std::to_string(r->c);
                // New values are bold, and differing ones carry the reference's text in
                // parentheses.
                if (r->compare == Compare::New) s << "**" << text << "**";
                else if (r->compare == Compare::Differs) s << text << " (ref " << r->reference << ")";
                else s << text;
                if (r->growing) s << '+';
                if (r->settling && !r->settled) s << '~';
                // The marks follow the value in a fixed order: + for growing, ~ for unsettled, a
                // dagger for capped, then the floor and bracketed readings.
                if (cappedBeforeQuiet(*r)) s << "\xe2\x80\xa0";  // a dagger
                if (!r->broken && r->trials > 0 && run::floorText(r->trials) != tableFloor)
                    s << " <sub>p\xe2\x89\xa5" << run::floorText(r->trials) << "</sub>";
                if (cycleDiffers(*r))
                    s << " [cycle " << (r->exact.brokenGenerator ? std::string("#") : std::to_string(r->exact.cGenerator))
                      << "]";
                if (r->rule6)
                    s << " [r6 " << (r->broken6 ? std::string("#") : std::to_string(r->points) + "/" + std::to_string(r->c6))
                      << ", " << agreement(*r) << "]";
                if (cycleDiffers6(*r))
                    s << " [r6 cycle "
                      << (r->exact.broken6Generator ? std::string("#") : std::to_string(r->exact.c6Generator)) << "]";
            }
            s << " |";
        }
        s << '\n';
    }
    // A table of exact cells only gets the exact legend alone.
    if (allExact(results)) {
        s << "\nExact: cells read N/C (N points, C the \"=  0\" count over every start the draws can produce, "
             "one per rotation class, each played once) or # (two starts show one pattern followed by two phases: "
             "IPF broken). **Bold**: a value where the reference has \"?\"; (ref …): differs from the reference; "
             "[cycle C]: the exact count over the starts of the generator's cycle alone (what the sampled test "
             "converges to), where it is not the full support's; [r6 …, AGREES]: the rule reading distance 6 too, "
             "and which reading agrees with the reference (both, panel, rule, neither); [r6 cycle C]: its count "
             "over the generator's cycle, where it is not the full support's.\n";
        return s.str();
    }
    s << "\nCells read N/C (N points, C the \"=  0\" count) or # (an ambiguity was seen: IPF broken). "
         "**Bold**: a value where the reference has \"?\"; (ref …): differs from the reference; "
         "+: C still grew during the last tenth of the trials; ~: not settled (patterns likely unseen, or "
         "C changed in the last half of the trials); ";
    // Surveys played otherwise keep their legend as it always read.
    if (anyUntilQuiet(results))
        s << "\xe2\x80\xa0: played --until-quiet F and stopped at --max-trials before it was quiet (fewer trials "
             "than F times the trial of the last new pattern: C may still be short); ";
    s << "p\xe2\x89\xa5" "F: the detection floor of the cell's T trials, "
         "F = 4.6/T (a pattern that shows in at least that fraction of the trials would have been seen with "
         "probability 99 % or more)";
    if (!tableFloor.empty())
        s << ", shown in a cell where it is not the table's floor, p\xe2\x89\xa5" << tableFloor;
    s << "; [r6 …, AGREES]: the rule reading distance 6 too, and which "
         "reading agrees with the reference (both, panel, rule, neither)";
    // A mixed table also explains its exact cells, the ones without a floor.
    if (anyExact(results))
        s << "; a cell without p\xe2\x89\xa5" "F is exact over every start the draws can produce, [cycle C] its count "
             "over the generator's cycle where that is not the same";
    s << ".\n";
    return s.str();
}

namespace {

// The cells of an agreement's list: "31/1 (7/607)" or, with `reference`,
// "5/5 (5/81 vs 5/45)".
std::string cellList(const std::vector<const SurveyResult*>& cells, bool reference) {
    std::string list;
    for (const SurveyResult* r : cells) {
        list += list.empty() ? "" : ", ";
        list += std::to_string(r->cell.left) + "/" + std::to_string(r->cell.right) + " (" +
                valueText(r->points, r->broken, r->c) + (reference ? " vs " + r->reference : "") + ")";
    }
    return list;
}

// An exact survey's summary: what the reference says against the exact
// values, every "?" filled, and where the generator's cycle alone gives
// another value.
std::string exactSummary(const std::vector<SurveyResult>& results) {
    std::vector<const SurveyResult*> differing, filling;
    int same = 0, broken = 0;
    std::string cycle, readings;
    int cycles = 0, rule6 = 0;
    for (const auto& r : results) {
        if (r.compare == Compare::Same) ++same;
        else if (r.compare == Compare::New) filling.push_back(&r);
        else differing.push_back(&r);
        broken += r.broken;
        const std::string name = std::to_string(r.cell.left) + "/" + std::to_string(r.cell.right);
        for (const bool six : {false, true}) {
            if (six ? !cycleDiffers6(r) : !cycleDiffers(r)) continue;
            ++cycles;
            cycle += cycle.empty() ? "" : ", ";
            cycle += name + (six ? " r6 " : " ") +
                     (six ? valueText(r.points, r.broken6, r.c6) + " vs " +
                                valueText(r.points, r.exact.broken6Generator, r.exact.c6Generator)
                          : valueText(r.points, r.broken, r.c) + " vs " +
                                valueText(r.points, r.exact.brokenGenerator, r.exact.cGenerator));
        }
        if (!r.rule6) continue;
        ++rule6;
        readings += readings.empty() ? "" : ", ";
        readings += name + " " + agreement(r);
    }
    std::ostringstream s;
    s << results.size() << " cells, exact: " << same << " match the reference, " << differing.size() << " differ, "
      << filling.size() << " fill a \"?\" of the reference; " << broken << " broken";
    if (!differing.empty()) s << "; differing: " << cellList(differing, true);
    if (!filling.empty()) s << "; filling a \"?\": " << cellList(filling, false);
    s << "; the generator's cycle alone gives another value in " << cycles
      << (cycles == 1 ? " reading" : " readings");
    if (!cycle.empty()) s << " (full support vs cycle): " << cycle;
    if (rule6) s << "; distance 6 agrees (panel/rule): " << readings;
    return s.str();
}

}  // namespace

// Sorts a copy by right code, then left, so the lists read in table order. A set of exact cells
// only gets the exact summary instead.
std::string summaryLine(const std::vector<SurveyResult>& given) {
    // In table order (row by row, left code ascending), however the cells were given.
    std::vector<SurveyResult> results = given;
    std::stable_sort(results.begin(), results.end(), [](const SurveyResult& a, const SurveyResult& b) {
        return std::make_pair(a.cell.right, a.cell.left) < std::make_pair(b.cell.right, b.cell.left);
    });
    if (allExact(results)) return exactSummary(results);
    int same = 0, differs = 0, filled = 0, growing = 0;
    for (const auto& r : results) {
        if (r.compare == Compare::Same) ++same;
        else if (r.compare == Compare::New) ++filled;
        else ++differs;
        if (r.growing) ++growing;
    }
    std::ostringstream s;
    s << results.size() << " cells: " << same << " match the reference, " << differs << " differ, " << filled
      << " fill a \"?\" of the reference, " << growing << " still growing";
    std::string list;
    // Each differing cell as "left/right (value vs reference)".
    for (const auto& r : results)
        if (r.compare == Compare::Differs) {
            list += list.empty() ? "" : ", ";
            list += std::to_string(r.cell.left) + "/" + std::to_string(r.cell.right) + " (" +
                    (r.broken ? std::string("#") : std::to_string(r.points) + "/" + std::to_string(r.c)) +
                    " vs " + r.reference + ")";
        }
    if (!list.empty()) s << "; differing: " << list;
    int settling = 0, settled = 0, rule6 = 0;
    std::string readings;
    for (const auto& r : results) {
        // Settled counts only cells that played a stop rule, so "X of Y settled" compares like
        // with like.
        settling += r.settling;
        settled += r.settling && r.settled;
        if (!r.rule6) continue;
        ++rule6;
        readings += readings.empty() ? "" : ", ";
        readings += std::to_string(r.cell.left) + "/" + std::to_string(r.cell.right) + " " + agreement(r);
    }
    if (settling) s << "; " << settled << " of " << settling << " settled";
    if (anyUntilQuiet(results))
        s << "; " << std::count_if(results.begin(), results.end(), cappedBeforeQuiet)
          << " stopped at the cap before quiet";
    if (rule6) s << "; distance 6 agrees (panel/rule): " << readings;
    return s.str();
}

}  // namespace cli
