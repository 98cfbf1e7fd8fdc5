// "Exact Cr of this mask...": the exact test of the mask and fields in use.
// Every start the trials can draw is played once, off the user's way, with
// a progress that can be cancelled; the result goes into a box and is kept,
// so that the run state can say how far the sampled count still is from it.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>
#include <thread>
#include <unordered_map>

#include "run/DWork.h"
#include "run/Exact.h"
#include "run/Witness.h"
#include "trial/Starts.h"
#include "windows/TForm1.h"
#include "windows/TForm10.h"

namespace windows {

namespace {

constexpr const char* kTitle = "Exact Cr";

// The setup as far as the exact table depends on it: the C= of the initial
// state draws positions that the B seeding wipes, and the offsets past the
// point count are not read.
trial::Setup exactKey(trial::Setup s) {
    s.cWanted = 0;
    for (int k = std::max(s.points, 0); k < model::kOffsets; ++k) s.offsets[static_cast<std::size_t>(k)] = 0;
    return s;
}

// 446630 -> "446 630"
std::string grouped(std::uint64_t v) {
    std::string digits = std::to_string(v), out;
    for (std::size_t k = 0; k < digits.size(); ++k) {
        if (k > 0 && (digits.size() - k) % 3 == 0) out += ' ';
        out += digits[k];
    }
    return out;
}

std::string duration(double seconds) {
    char buf[64];
    if (seconds < 10) std::snprintf(buf, sizeof buf, "%.1f s", seconds);
    else if (seconds < 120) std::snprintf(buf, sizeof buf, "%.0f s", seconds);
    else if (seconds < 7200) std::snprintf(buf, sizeof buf, "%.0f min", seconds / 60);
    else std::snprintf(buf, sizeof buf, "%.1f h", seconds / 3600);
    return buf;
}

// About how long the whole set takes on `jobs` workers, from a few hundred
// starts of its ring lengths and sizes played and timed. What a start costs
// varies a hundredfold with the ring and how sparse its B cells are (a sparse
// ring runs to the history limit), so a fixed figure per start would be far
// off: 3 us on the default fields, 60 to 150 us on rings of 40 to 64 cells
// with a few B cells.
struct Estimate {
    double seconds = 0;
    bool broken = false;  // the sample shows the mask broken already
};
Estimate estimate(const trial::Setup& setup, std::int32_t depth, const run::StartSet& set, std::uint64_t count,
                  int jobs) {
    if (count == 0 || set.support.lengths.empty()) return {};
    // The sample stands evenly spread over the starts' count: quantiles of the
    // (length, size) classes, each start a set of that many cells drawn at
    // random (its run costs what its class's representative's does). No walk
    // over the whole order, which would take a second near the bound.
    struct Class {
        double upTo;  // the starts of this class and those before it
        int length, size;
    };
    std::vector<Class> classes;
    double sum = 0;
    for (const auto& l : set.support.lengths)
        for (int k : l.sizes) {
            sum += static_cast<double>(trial::startsOfSize(l.length, k, set.support.rotations));
            classes.push_back({sum, l.length, k});
        }
    std::mt19937_64 random(2003);
    std::vector<trial::Start> sample;
    constexpr int kSample = 256;
    for (int i = 0; i < kSample && sum > 0; ++i) {
        const double at = (i + 0.5) / kSample * sum;
        const auto c = std::upper_bound(classes.begin(), classes.end(), at,
                                        [](double v, const Class& e) { return v < e.upTo; });
        if (c == classes.end()) break;
        const int n = c->length, k = c->size;
        std::array<int, model::kCells> cells{};
        for (int j = 0; j < n; ++j) cells[static_cast<std::size_t>(j)] = j;
        std::uint64_t b = 0;
        for (int j = 0; j < k; ++j) {
            const int pick = j + static_cast<int>(random() % static_cast<std::uint64_t>(n - j));
            std::swap(cells[static_cast<std::size_t>(j)], cells[static_cast<std::size_t>(pick)]);
            b |= 1ull << cells[static_cast<std::size_t>(j)];
        }
        sample.push_back({n, b});
    }
    if (sample.empty()) return {};
    // Played as a worker plays them, the second time timed: in the whole run
    // nearly every pattern a start shows is known already, which the first
    // pass makes so here too (and it warms the caches).
    trial::Kernel kernel(setup, depth);
    const bool tables = setup.points >= model::kMinPoints && setup.points <= model::kMaxTablePoints;
    trial::Kernel::Known known;
    if (tables) known = trial::Kernel::Known(setup.points);
    engine::TrialSights log;
    log.counting = false;
    // The phases the sample saw each pattern with: two for one pattern, and
    // the mask is broken.
    std::unordered_map<std::uint32_t, unsigned> phases;
    Estimate out;
    const auto pass = [&](bool first) {
        for (const trial::Start& s : sample) {
            kernel.scanTo(kernel.play(s.length, s.b).depthAll);
            if (tables) kernel.collectPhases(log, known);
            if (first)
                for (const auto& e : log.entries()) {
                    unsigned& seen = phases[e.first.pattern];
                    seen |= 1u << e.first.target;
                    out.broken |= (seen & (seen - 1)) != 0;
                }
            log.clear();
        }
    };
    pass(true);
    const auto started = std::chrono::steady_clock::now();
    pass(false);
    const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const double perStart = spent / static_cast<double>(sample.size());
    // The rest of the run (each worker walks the whole order, the first
    // sights are merged) adds about a quarter.
    out.seconds = 1.25 * perStart * static_cast<double>(count) / std::max(jobs, 1);
    return out;
}

// "ring lengths 20..25, 1..8 B cells or their complement, one start per
// rotation class"
std::string supportText(const trial::Setup& setup, const trial::Support& support) {
    std::string s;
    const int lo = support.lengths.front().length, hi = support.lengths.back().length;
    s = lo == hi ? "ring length " + std::to_string(lo) : "ring lengths " + std::to_string(lo) + ".." + std::to_string(hi);
    // The NB draws run monotonically from one end of their range to the other.
    const int a = trial::placements(trial::bCellsOfDraw(0, setup.bSpan));
    const int b = trial::placements(trial::bCellsOfDraw(32767, setup.bSpan));
    const int least = std::max(std::min(a, b), 0), most = std::max(a, b);
    if (most >= hi) s += ", any number of B cells";
    else if (most < 1) s += ", no B cell or all B";
    else
        s += ", " + std::to_string(std::max(least, 1)) + (most > std::max(least, 1) ? ".." + std::to_string(most) : "") +
             " B cells or their complement" + (least < 1 ? " (also none or all)" : "");
    s += support.rotations ? ", one start per rotation class" : ", every start (border Frozen A: no rotations)";
    return s;
}

std::string maskText(const trial::Setup& s) {
    std::string t = "Mask " + std::to_string(s.mask.left) + "/" + std::to_string(s.mask.right) +
                    (s.mask.circle ? "" : " (Frozen A)") + ", " + std::to_string(s.points) + " points:";
    for (int k = 0; k < s.points && k < model::kOffsets; ++k) {
        t += ' ';
        t += std::to_string(s.offsets[static_cast<std::size_t>(k)]);
    }
    t += "; N0 = " + std::to_string(s.lengthBase) + ", dN0 = " + std::to_string(s.lengthSpan) +
         ", NB = " + std::to_string(s.bSpan) + ", C= " + std::to_string(s.limit);
    return t;
}

std::string phaseText(int t) {
    return t < 3 ? "phase " + std::to_string(t) : "phase " + std::to_string(t - 3) + " of the dual layer";
}

// The pattern's digits, first point first (the phases at the offsets).
std::string patternText(std::uint32_t pattern, int points) {
    std::vector<int> d(static_cast<std::size_t>(std::max(points, 0)));
    for (int c = points - 1; c >= 0; --c, pattern /= 6) d[static_cast<std::size_t>(c)] = static_cast<int>(pattern % 6);
    std::string s;
    for (int v : d) {
        if (!s.empty()) s += ' ';
        s += std::to_string(v);
    }
    return s;
}

std::string sightText(int which, const run::ExactSight& x) {
    return "Start " + std::to_string(which) + ": " + run::startText(x.start) + ".\n    After the pattern in row " +
           std::to_string(x.row) + ", cell " + std::to_string(x.cell) + " becomes empty in row " +
           std::to_string(x.row + 1) + " at " + phaseText(x.phase) + ".";
}

std::string countsText(const run::ExactResult& r) {
    const auto n = [](long long v) { return std::to_string(v); };
    const auto& c = r.valueCounts;
    return "Cr = " + n(c[0]) + "    Total = " + n(r.total) + "\n=  0: " + n(c[0]) + "    =  1: " + n(c[1]) +
           "    =  2: " + n(c[2]) + "\n= -0: " + n(c[3]) + "    = -1: " + n(c[4]) + "    = -2: " + n(c[5]) +
           "\nU0 = " + n(r.u[0]) + "    U1 = " + n(r.u[1]) + "    U2 = " + n(r.u[2]);
}

}  // namespace

const TForm1::ExactKnown* TForm1::exactForCurrent() {
    const trial::Setup now = exactKey(trial::setupOf(m, readMask()));
    if (exactKnown && !(exactKnown->setup == now)) exactKnown.reset();
    if (exactKnown) return &*exactKnown;
    // Else the cell of a loaded exact survey, when what is in use is what the
    // survey played: "Do from mask" on the default fields, the ring wrapping,
    // the rule reading distance 6 or not.
    if (!maskTableWindow) return nullptr;
    const auto [left, right] = maskCodes();
    for (const view::MeasuredCell& cell : maskTableWindow->measured) {
        if (!cell.exact || cell.left != left || cell.right != right) continue;
        trial::Setup survey = now;
        survey.lengthBase = 20;
        survey.lengthSpan = 5;
        survey.bSpan = 7;
        survey.limit = 2000;
        survey.mask.circle = true;
        std::array<bool, 6> l{}, r{};
        for (int d = 0; d < 6; ++d) {
            l[static_cast<std::size_t>(d)] = (left >> d) & 1;
            r[static_cast<std::size_t>(d)] = (right >> d) & 1;
        }
        const std::vector<int> offsets = run::offsetsFromMask(l, r);
        survey.points = static_cast<int>(offsets.size());
        survey.offsets = {};
        for (std::size_t k = 0; k < offsets.size() && k < survey.offsets.size(); ++k) survey.offsets[k] = offsets[k];
        for (const bool rule6 : {false, true}) {
            if (rule6 && !cell.rule6) break;
            // The panel's reading: the rule's distance-6 boxes off.
            survey.mask.left = static_cast<std::uint16_t>(rule6 ? left : left & 31);
            survey.mask.right = static_cast<std::uint16_t>(rule6 ? right : right & 31);
            if (!(exactKey(survey) == now)) continue;
            ExactKnown k;
            k.setup = now;
            const bool broken = rule6 ? cell.broken6 : cell.broken;
            if (broken) k.result.ambiguousPatterns = 1;
            else k.result.valueCounts[0] = rule6 ? cell.c6 : cell.c;
            k.support = k.played = k.result.starts = static_cast<std::uint64_t>(cell.supportStarts);
            fromSurvey = k;
            return &*fromSurvey;
        }
    }
    return nullptr;
}

void TForm1::ExactCr1Click() {
    // What "Start test" would not play, this does not compute.
    if (refuseStart()) {
        host->messageBox(kTitle, StatusBar1.simpleText(), false);
        refreshRunState();
        return;
    }
    const trial::Setup setup = trial::setupOf(m, readMask());
    run::StartSet set;
    set.support = trial::fullSupport(setup, /*frozenBorder=*/RadioGroup2.itemIndex() == 0);
    const std::uint64_t count = set.count();
    const std::string over = supportText(setup, set.support);
    if (count > exactMaxStarts) {
        StatusBar1.setSimpleText("Exact: not computed, more than " + grouped(exactMaxStarts) + " starts");
        host->messageBox(kTitle,
                         maskText(setup) + "\n\nEvery start the draws can produce: " +
                             (count == trial::kCountSaturated ? "too many to count" : grouped(count)) + " starts (" +
                             over + ").\nThat is more than the " + grouped(exactMaxStarts) +
                             " the exact test plays: narrow dN0 or NB.",
                         false);
        return;
    }
    const int jobs = exactJobs > 0 ? exactJobs : std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    const std::int32_t depth = m.predictionDepth;
    const Estimate e = estimate(setup, depth, set, count, jobs);
    // A mask that a few hundred starts show broken is found broken early in
    // the order, and the run ends there: no need to ask.
    if (e.seconds > exactAskSeconds && !e.broken) {
        const std::string text = maskText(setup) + "\n\nThe exact test plays every start the draws can produce: " +
                                 grouped(count) + " starts (" + over + ").\nThat takes about " + duration(e.seconds) +
                                 " on " + std::to_string(jobs) + (jobs == 1 ? " core" : " cores") +
                                 "; it can be cancelled while it runs.";
        if (host->choose(kTitle, text, {"Compute"}) != 0) return;
    }

    // The work may run on a thread of its own: it reads nothing of the model.
    std::atomic<bool> cancel{false};
    run::ExactRange got;
    const auto started = std::chrono::steady_clock::now();
    const auto secondsSince = [](std::chrono::steady_clock::time_point t) {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
    };
    const auto work = [&](const ui::Host::Report& report) {
        run::ExactOptions o;
        o.jobs = jobs;
        // The verdict "broken" and its witness are known at the first
        // ambiguity; the counts of a broken mask are not wanted.
        o.stopAtAmbiguity = true;
        o.cancel = &cancel;
        double lastShown = -1;
        // The workers call this one at a time (under their lock).
        o.progress = [&](std::uint64_t played, std::uint64_t total, long long zeros) {
            const double now = secondsSince(started);
            if (played < total && now - lastShown < 0.1) return;
            lastShown = now;
            const double fraction = total ? static_cast<double>(played) / static_cast<double>(total) : 1;
            std::string text = "Starts played: " + grouped(played) + " of " + grouped(total) + "\n\"=  0\" so far: " +
                               std::to_string(zeros) + "\n";
            if (played >= total) text += "Done";
            else if (now < 0.5 || played == 0) text += "Time left: estimating";
            else text += "Time left: about " + duration(now * (1 / std::max(fraction, 1e-9) - 1));
            if (!report(fraction, text)) cancel = true;
        };
        got = run::playStarts(setup, depth, set, o);
    };
    host->runLong(std::string(kTitle) + " of mask " + std::to_string(setup.mask.left) + "/" +
                      std::to_string(setup.mask.right),
                  work);
    const double seconds = secondsSince(started);
    if (got.cancelled) {
        StatusBar1.setSimpleText("Exact: cancelled");
        host->messageBox(kTitle,
                         "Cancelled after " + grouped(got.played) + " of " + grouped(count) +
                             " starts: nothing of it is kept.",
                         false);
        return;
    }
    ExactKnown known;
    known.setup = exactKey(setup);
    known.result = run::finishExact(got.range, setup.points, set);
    known.support = count;
    known.played = got.played;
    known.seconds = seconds;
    exactKnown = known;
    refreshRunState();

    const run::ExactResult& r = known.result;
    const std::string cores = " on " + std::to_string(jobs) + (jobs == 1 ? " core" : " cores");
    // The status bar keeps the gist once the box is closed (and scripts read it).
    StatusBar1.setSimpleText(r.broken() ? "Exact: the mask is broken (" + grouped(got.played) + " of " + grouped(count) +
                                              " starts played)"
                                        : "Exact: Cr = " + std::to_string(r.valueCounts[0]) + ", Total = " +
                                              std::to_string(r.total) + " over " + grouped(count) + " starts");
    if (!r.broken()) {
        host->messageBox(kTitle,
                         maskText(setup) + "\n\nExact over every start the draws can produce: " + grouped(count) +
                             " starts (" + over + "), played in " + duration(seconds) + cores + ".\n\n" +
                             countsText(r),
                         false);
        return;
    }
    std::string text = maskText(setup) +
                       "\n\nThe mask is broken: a pattern is followed by two different phases. Found after " +
                       grouped(got.played) + " of the " + grouped(count) + " starts the draws can produce (" + over +
                       "), in " + duration(seconds) + cores +
                       "; the test ends there, so the counts of a broken mask are not given.";
    if (!r.witness) {
        host->messageBox(kTitle, text, false);
        return;
    }
    // Each start as a window playing it shows the sight: the rotation whose
    // own run reads that row.
    const run::ExactSight a = run::asPlayed(setup, r.witness->first);
    const run::ExactSight b = run::asPlayed(setup, r.witness->second);
    std::string offsets;
    for (int k = 0; k < setup.points && k < model::kOffsets; ++k) {
        offsets += ' ';
        offsets += std::to_string(setup.offsets[static_cast<std::size_t>(k)]);
    }
    text += "\n\nPattern " + patternText(a.pattern, setup.points) + " (the phases at the offsets" + offsets +
            "):\n" + sightText(1, a) + "\n" + sightText(2, b);
    std::string why;
    const std::optional<run::WitnessSetup> replay = witnessSetup(setup, why);
    if (!replay) {
        host->messageBox(kTitle, text + "\n\nNo files to replay it: " + why + ".", false);
        return;
    }
    text += "\n\nThe two starts can be written as files that replay them: a folder each, with the start as "
            "CA/ca.dat and a script (zoo2d3-cli script witness.script in that folder).";
    if (host->choose(kTitle, text, {"Write witness files..."}) != 0) return;
    const std::string folder = host->folderName("Folder for the witness files");
    if (folder.empty()) return;
    std::string error;
    if (!run::writeWitness(folder, *replay, a, b, error)) {
        StatusBar1.setSimpleText("Witness not written: " + error);
        host->messageBox(kTitle, "The witness files were not written: " + error, false);
        return;
    }
    StatusBar1.setSimpleText("Witness written to " + folder + "/1 and " + folder + "/2");
}

std::optional<run::WitnessSetup> TForm1::witnessSetup(const trial::Setup& setup, std::string& why) const {
    // The files replay the start in a window set up by their script: the
    // panel's boxes (and the rule's distance 6), Do from mask or a point
    // count's item, C=. Anything else they cannot set.
    if (!setup.mask.circle) {
        why = "the border is Frozen A, which the script does not set";
        return std::nullopt;
    }
    const auto [left, right] = maskCodes();
    const unsigned ruleLeft = setup.mask.left, ruleRight = setup.mask.right;
    const bool distance6 = ((ruleLeft | ruleRight) >> 5) & 1;
    const auto panelPart = [](unsigned rule, int panel, bool six) {
        return (rule & 31u) == (static_cast<unsigned>(panel) & 31u) && (rule >> 6) == 0 &&
               (!six || ((rule >> 5) & 1) == ((static_cast<unsigned>(panel) >> 5) & 1));
    };
    if (!panelPart(ruleLeft, left, distance6) || !panelPart(ruleRight, right, distance6)) {
        why = "the rule reads distances the mask panel does not show";
        return std::nullopt;
    }
    run::WitnessSetup w;
    w.left = left;
    w.right = right;
    w.ruleDistance6 = distance6;
    w.historyLimit = setup.limit;
    const int n = setup.points;
    w.offsets.assign(setup.offsets.begin(), setup.offsets.begin() + std::clamp(n, 0, model::kOffsets));
    if (run::sameOffsets(w.offsets, run::offsetsFromMask(panelBits(true), panelBits(false)))) {
        w.points = 0;
    } else if (n >= 3 && n <= 9 && run::sameOffsets(w.offsets, run::defaultOffsets(n - 3))) {
        w.points = n;
    } else {
        why = "the offsets were typed by hand";
        return std::nullopt;
    }
    return w;
}

void TForm1::bindExact() {
    ExactCr1.onClick = [this] { ExactCr1Click(); };
    // What the exact value depends on beside the mask and the offsets (whose
    // handlers refresh the run state already): the border and the fields.
    RadioGroup2.onClick = [this, stored = RadioGroup2.onClick] {
        if (stored) stored();
        refreshRunState();
    };
    for (ui::Edit* e : {&Edit45, &Edit46, &Edit47, &Edit48})
        e->onChange = [this, stored = e->onChange] {
            if (stored) stored();
            refreshRunState();
        };
}

}  // namespace windows
