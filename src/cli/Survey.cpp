#include "cli/Survey.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <atomic>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "cli/DWork.h"
#include "cli/Parse.h"
#include "windows/Headless.h"

namespace cli {

std::vector<SurveyCell> allCells() {
    std::vector<SurveyCell> cells;
    for (int right = view::kMinMaskCode; right <= view::kMaxMaskCode; right += 2)
        for (int left = right; left <= view::kMaxMaskCode; left += 2) cells.push_back({left, right});
    return cells;
}

std::vector<SurveyCell> shard(const std::vector<SurveyCell>& cells, int k, int n) {
    std::vector<SurveyCell> out;
    for (std::size_t i = 0; i < cells.size(); ++i)
        if (static_cast<int>(i % static_cast<std::size_t>(n)) == k - 1) out.push_back(cells[i]);
    return out;
}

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

const char* agreement(const SurveyResult& r) {
    const bool panel = r.compare != Compare::Differs;
    const bool rule = (r.rule6 ? r.compare6 : r.compare) != Compare::Differs;
    return panel && rule ? "both" : panel ? "panel" : rule ? "rule" : "neither";
}

namespace {
cli::DWorkOptions cellOptions(const SurveyCell& cell, long long trials, const SurveyMode& mode) {
    cli::DWorkOptions o;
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
bool hasDistance6(const SurveyCell& cell) { return ((cell.left | cell.right) & 32) != 0; }
}  // namespace

bool madeWith(const files::SurveyLine& r, long long trials, const SurveyMode& mode) {
    // The second reading is played only for a mask with a distance-6 box.
    const bool rule6 = mode.ruleDistance6 && hasDistance6(r.cell);
    if (r.rule6 != rule6) return false;
    const files::SurveyOptions& made = r.made;
    if (!made.recorded) {
        // A line of before: a plain run, and the trials asked follow from it.
        // It played them all unless an ambiguity stopped it; one that stopped
        // at trial t stops there whenever at least t are asked, as trial t
        // is the same trial however many follow (not so the second reading,
        // whose own trials the line does not give).
        if (mode.untilSettled || mode.untilQuiet > 0 || r.settling) return false;
        return r.broken && !r.rule6 ? r.trials <= trials : r.trials == trials && !r.broken;
    }
    if (made.askedTrials != trials || made.untilSettled != mode.untilSettled || made.untilQuiet != mode.untilQuiet)
        return false;
    if ((mode.untilSettled || mode.untilQuiet > 0) && made.minTrials != mode.minTrials) return false;
    return (made.ruleDistance6 && hasDistance6(r.cell)) == rule6;
}

namespace {
// The line with how it stands against the reference, each reading on its own.
SurveyResult withReference(const files::SurveyLine& l) {
    SurveyResult r;
    static_cast<files::SurveyLine&>(r) = l;
    r.reference = view::cellText(view::referenceCell(l.cell.left, l.cell.right));
    r.compare = compareWithReference(l);
    if (l.rule6) {
        files::SurveyLine other = l;
        other.broken = l.broken6;
        other.c = l.c6;
        r.compare6 = compareWithReference(other);
    }
    return r;
}
}  // namespace

SurveyResult surveyCell(const SurveyCell& cell, long long trials, const SurveyMode& mode) {
    const cli::DWorkOptions o = cellOptions(cell, trials, mode);
    const cli::DWorkResult d = cli::runDWork(o);
    files::SurveyLine r;
    r.cell = cell;
    const bool stopRule = mode.untilSettled || mode.untilQuiet > 0;
    r.made = {true, trials, mode.untilSettled, stopRule ? mode.minTrials : 0, mode.ruleDistance6, mode.untilQuiet};
    r.points = d.points;
    r.trials = d.trials;
    r.broken = d.ambiguities > 0;
    r.c = r.broken ? -1 : d.valueCounts[0];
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

std::vector<SurveyResult> runSurvey(const std::vector<SurveyCell>& cells, long long trials, int jobs,
                                    const SurveyProgress& progress, const SurveyMode& mode,
                                    const SurveyFinished& finished) {
    std::vector<SurveyResult> results(cells.size());
    // The largest neighbourhoods first, so that the long cells do not end the run alone.
    std::vector<std::size_t> order(cells.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return cli::pointsOfMask(cells[a].left, cells[a].right) >
               cli::pointsOfMask(cells[b].left, cells[b].right);
    });
    std::atomic<std::size_t> next{0};
    int done = 0;  // counted under the lock, so that progress never goes back
    std::mutex progressLock;
    if (progress) progress(0, static_cast<int>(cells.size()));
    const auto worker = [&] {
        for (std::size_t k = next++; k < order.size(); k = next++) {
            results[order[k]] = surveyCell(cells[order[k]], trials, mode);
            std::lock_guard<std::mutex> hold(progressLock);
            ++done;
            if (finished) finished(results[order[k]]);
            if (progress) progress(done, static_cast<int>(cells.size()));
        }
    };
    // Each thread plays in a window of its own: no more than cells and cores.
    const int threads = workersFor(jobs, static_cast<long long>(cells.size()));
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t) pool.emplace_back(worker);
    worker();
    for (auto& t : pool) t.join();
    return results;
}

run::Verdict verdictOf(const files::SurveyLine& r) {
    return run::verdictOf(r.broken, r.settling && r.settled, r.growing);
}

bool cappedBeforeQuiet(const files::SurveyLine& r) {
    return run::cappedBeforeQuiet(r.broken, r.trials, r.made.askedTrials, r.lastNewPattern, r.made.untilQuiet);
}

std::string toJsonLine(const SurveyResult& r) {
    return files::surveyLineJson(r, {.reference = r.reference,
                                     .compare = compareName(r.compare),
                                     .verdict = run::verdictName(verdictOf(r)),
                                     .detectionFloor = run::floorText(r.trials),
                                     .compare6 = compareName(r.compare6),
                                     .agrees = agreement(r)});
}

bool parseJsonLine(const std::string& line, SurveyResult& r, std::string* why) {
    files::SurveyLine l;
    if (!files::parseSurveyLine(line, l, why)) return false;
    r = withReference(l);
    return true;
}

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
}  // namespace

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
                if (r->compare == Compare::New) s << "**" << text << "**";
                else if (r->compare == Compare::Differs) s << text << " (ref " << r->reference << ")";
                else s << text;
                if (r->growing) s << '+';
                if (r->settling && !r->settled) s << '~';
                if (cappedBeforeQuiet(*r)) s << "\xe2\x80\xa0";  // a dagger
                if (!r->broken && r->trials > 0) s << " <sub>p\xe2\x89\xa5" << run::floorText(r->trials) << "</sub>";
                if (r->rule6)
                    s << " [r6 " << (r->broken6 ? std::string("#") : std::to_string(r->points) + "/" + std::to_string(r->c6))
                      << ", " << agreement(*r) << "]";
            }
            s << " |";
        }
        s << '\n';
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
         "probability 99 % or more); [r6 …, AGREES]: the rule reading distance 6 too, and which "
         "reading agrees with the reference (both, panel, rule, neither).\n";
    return s.str();
}

std::string summaryLine(const std::vector<SurveyResult>& given) {
    // In table order (row by row, left code ascending), however the cells were given.
    std::vector<SurveyResult> results = given;
    std::stable_sort(results.begin(), results.end(), [](const SurveyResult& a, const SurveyResult& b) {
        return std::make_pair(a.cell.right, a.cell.left) < std::make_pair(b.cell.right, b.cell.left);
    });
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
