/*
 * Runs the exact test of one mask from the command line. planExact builds a headless window from
 * dwork's options and reads the trial setup, depth and random state from its model. It then
 * gathers the starts, either the full support or the starts of a generator walk, together with
 * per-length counts and an optional shard range. runExact plays that range, or each ring length
 * separately, and finishes the counts. exactText and exactJsonObject report the plan and the run,
 * while exactTestLine and exactArgsOfTestLine write and read back the arguments a saved shard
 * needs.
 */
#include "cli/Exact.h"

#include <cmath>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sstream>

#include "cli/DWork.h"
#include "cli/Outputs.h"
#include "run/Witness.h"
#include "windows/Headless.h"

namespace cli {

// Copies the mask, field and run arguments one by one. Every DWorkOptions member not set here
// keeps its default.
DWorkOptions dworkOptionsOf(const ExactArgs& a) {
    DWorkOptions o;
    o.left = a.left;
    o.right = a.right;
    o.points = a.points;
    o.lengthBase = a.lengthBase;
    o.lengthSpan = a.lengthSpan;
    o.bSpan = a.bSpan;
    o.historyLimit = a.historyLimit;
    o.ruleDistance6 = a.ruleDistance6;
    o.seed = a.seed;
    o.jobs = a.jobs;
    // "Do from mask" up to the largest tables, as dwork and the survey.
    if (a.points == 0 && pointsOfMask(a.left, a.right) > model::kMaxPoints) o.maxPoints = model::kMaxTablePoints;
    return o;
}

// The reverse copy leaves generator, whole, shard, shards, walked and the callbacks at their
// ExactArgs defaults.
ExactArgs exactArgsOf(const DWorkOptions& o) {
    ExactArgs a;
    a.left = o.left;
    a.right = o.right;
    a.points = o.points;
    a.lengthBase = o.lengthBase;
    a.lengthSpan = o.lengthSpan;
    a.bSpan = o.bSpan;
    a.historyLimit = o.historyLimit;
    a.ruleDistance6 = o.ruleDistance6;
    a.seed = o.seed;
    a.jobs = o.jobs;
    return a;
}

namespace {

nlohmann::ordered_json jsonStart(const run::ExactSight& s) {
    std::vector<int> b;
    // Lists the B cells as the set bit positions of start.b below the ring length: length 8 with b
    // = 0b101 gives [0, 2].
    for (int i = 0; i < s.start.length; ++i)
        if ((s.start.b >> i) & 1) b.push_back(i);
    nlohmann::ordered_json o;
    o["length"] = s.start.length;
    o["B"] = b;
    o["row"] = s.row;
    o["cell"] = s.cell;
    o["phase"] = s.phase;
    return o;
}

std::string seconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", s);
    return buf;
}

}  // namespace

ExactPlan planExact(const ExactArgs& a) {
    ExactPlan p;
    {
        windows::HeadlessApp app;
        prepareTestWindow(app, dworkOptionsOf(a));
        const model::Model& m = *app.model;
        p.setup = trial::setupOf(m, app.form->readMask());
        p.depth = m.predictionDepth;
        p.state = m.random.state;
        p.seed = a.seed;
        p.points = m.testPointCount;
        // At most kOffsets offsets are taken, even when testPointCount is larger.
        for (int k = 0; k < p.points && k < model::kOffsets; ++k) p.offsets.push_back(m.testOffsets[k]);
    }
    const bool rotations = p.setup.mask.circle;
    // The support is built in both branches. The generator branch replaces only the start list,
    // and supportText still reads support.rotations.
    p.starts.support = trial::fullSupport(p.setup, !rotations);
    if (a.generator) {
        trial::GeneratorStarts walked;
        // A walk passed in a.walked is reused. Otherwise the generator is walked here with at
        // least one job.
        const trial::GeneratorStarts* g = a.walked;
        if (!g) {
            walked = trial::walkGenerator(p.setup, p.state, rotations, std::max(a.jobs, 1), a.walkProgress);
            g = &walked;
        }
        p.tail = g->tail;
        p.cycle = g->cycle;
        p.starts.list = g->starts;
        for (const trial::Start& s : g->starts) {
            // Consecutive starts of equal length are grouped, so lengths 20, 20, 21 give {20, 2},
            // {21, 1}. A length reappearing after another would open a second entry.
            if (p.perLength.empty() || p.perLength.back().first != s.length) p.perLength.push_back({s.length, 0});
            ++p.perLength.back().second;
        }
    } else {
        // For the full support, each length's count comes from startCount.
        for (const auto& l : p.starts.support.lengths)
            p.perLength.push_back({l.length, trial::startCount(p.starts.support, l.length)});
    }
    p.count = p.starts.count();
    p.first = 0;
    p.end = p.count;
    // Example with count 10 and 3 shards: the cuts are 0, 3, 6 and 10, so shard 2 plays starts
    // 3..5. The shard number is 1-based, and the 128-bit product keeps count times k from
    // overflowing.
    if (a.shards > 0) {
        // Shard i of n: the i-th of n nearly equal runs of the starts' order.
        const auto cut = [&](std::uint64_t k) {
            return static_cast<std::uint64_t>(static_cast<unsigned __int128>(p.count) * k / a.shards);
        };
        p.first = cut(a.shard - 1);
        p.end = cut(a.shard);
    }
    return p;
}

double estimateSeconds(std::uint64_t starts, int points, int jobs) {
    // Measured on the default fields: 3 to 4 microseconds a start for the
    // small point counts, more where the tables are large; long runs cost more.
    const double perStart = points >= 10 ? 6e-6 : 3.5e-6;
    // Divides by at least one job. For 1,000,000 starts at 9 points on 4 jobs: 1e6 × 3.5e-6 / 4 =
    // 0.875 s.
    return static_cast<double>(starts) * perStart / std::max(jobs, 1);
}


ExactRun runExact(const ExactPlan& p, const ExactArgs& a, bool byLength) {
    ExactRun out;
    const auto t0 = std::chrono::steady_clock::now();
    run::ExactOptions o;
    o.jobs = a.jobs;
    // Stopping at the first ambiguity applies only to an unsharded run that is not split by length
    // and has no --whole.
    o.stopAtAmbiguity = !a.whole && a.shards == 0 && !byLength;
    if (!byLength) {
        o.first = p.first;
        o.end = p.end;
        o.progress = a.progress;
        out.range = run::playStarts(p.setup, p.depth, p.starts, o);
        out.result = run::finishExact(out.range.range, p.points, p.starts);
    } else {
        // One run per ring length; the starts of a length lie together in the
        // order, so its indices are the whole order's from where it begins.
        std::vector<run::PatternSeen> seen;
        // before is the index, in the whole order, where the current length's starts begin; played
        // sums the starts actually played.
        std::uint64_t before = 0, played = 0;
        const std::uint64_t all = p.count;
        for (const auto& [length, count] : p.perLength) {
            run::StartSet only;
            only.support.rotations = p.starts.support.rotations;
            if (p.starts.list) {
                // The generator list is sliced at before..before+count, which relies on perLength
                // following the list's own grouping.
                only.list = std::vector<trial::Start>(p.starts.list->begin() + static_cast<std::ptrdiff_t>(before),
                                                      p.starts.list->begin() + static_cast<std::ptrdiff_t>(before + count));
            } else {
                // For the full support, only the support entries of this length are kept.
                for (const auto& l : p.starts.support.lengths)
                    if (l.length == length) only.support.lengths.push_back(l);
            }
            if (a.progress)
                o.progress = [&, before](std::uint64_t done, std::uint64_t, long long zeros) {
                    a.progress(before + done, all, zeros);
                };
            run::ExactRange r = run::playStarts(p.setup, p.depth, only, o);
            ExactRun::OfLength ofLength;
            ofLength.length = length;
            ofLength.starts = r.played;
            ofLength.result = run::finishExact(r.range, p.points, only);
            out.byLength.push_back(ofLength);
            // Each sighting's trial index is moved into the whole order before all lengths are
            // merged.
            for (run::PatternSeen& s : r.range.seen) {
                s.trial += static_cast<long long>(before);
                seen.push_back(s);
            }
            played += r.played;
            before += count;
        }
        // The merged sightings become the whole run's range, which is finished against all the
        // plan's starts.
        out.range.range = run::firstSights(std::move(seen), 1, static_cast<long long>(before));
        out.range.played = played;
        out.result = run::finishExact(out.range.range, p.points, p.starts);
    }
    // In both branches the reported start count is the number played, not the planned count.
    out.result.starts = out.range.played;
    out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return out;
}

// Writes the keywords in the fixed order exactArgsOfTestLine reads them: rule-distance-6 comes
// before seed. The field values come from the plan's setup, not from the optional arguments.
std::string exactTestLine(const ExactArgs& a, const ExactPlan& p) {
    std::string s = "exact left " + std::to_string(a.left) + " right " + std::to_string(a.right) + " points " +
                    std::to_string(a.points) + " length-base " + std::to_string(p.setup.lengthBase) +
                    " length-span " + std::to_string(p.setup.lengthSpan) + " b-span " + std::to_string(p.setup.bSpan) +
                    " history-limit " + std::to_string(p.setup.limit) + " support " +
                    (a.generator ? "generator" : "full") + " starts " + std::to_string(p.count);
    if (a.ruleDistance6) s += " rule-distance-6";
    // The seed is written only when it differs from kProgramSeed, so a line without one reads back
    // as the program's seed.
    if (a.seed != kProgramSeed) s += " seed " + std::to_string(a.seed);
    return s;
}

bool exactArgsOfTestLine(const std::string& line, ExactArgs& a) {
    std::istringstream in(line);
    std::string word;
    // The line must begin with the word "exact".
    if (!(in >> word) || word != "exact") return false;
    ExactArgs r;
    long base = 0, span = 0, bSpan = 0, limit = 0;
    unsigned long long starts = 0;
    std::string support;
    std::string k[9];
    // Reads nine keyword and value pairs in a fixed order. A missing word or a value that is not a
    // number fails the read.
    if (!(in >> k[0] >> r.left >> k[1] >> r.right >> k[2] >> r.points >> k[3] >> base >> k[4] >> span >> k[5] >> bSpan >>
          k[6] >> limit >> k[7] >> support >> k[8] >> starts))
        return false;
    const char* names[9] = {"left", "right", "points", "length-base", "length-span", "b-span", "history-limit",
                            "support", "starts"};
    for (int i = 0; i < 9; ++i)
        if (k[i] != names[i]) return false;
    if (support != "full" && support != "generator") return false;
    // left and right must lie in 0..63, and points must be 0 or 3..9.
    if (r.left < 0 || r.left > 63 || r.right < 0 || r.right > 63 || (r.points != 0 && (r.points < 3 || r.points > 9)))
        return false;
    r.generator = support == "generator";
    r.lengthBase = base;
    r.lengthSpan = span;
    r.bSpan = bSpan;
    r.historyLimit = limit;
    // After the pairs only an optional rule-distance-6, then an optional seed of at most 32 bits,
    // may follow. Any other word rejects the line.
    bool more = static_cast<bool>(in >> word);
    if (more && word == "rule-distance-6") {
        r.ruleDistance6 = true;
        more = static_cast<bool>(in >> word);
    }
    if (more) {
        unsigned long long seed = 0;
        if (word != "seed" || !(in >> seed) || seed > 0xFFFFFFFFull) return false;
        r.seed = static_cast<std::uint32_t>(seed);
        more = static_cast<bool>(in >> word);
    }
    if (more) return false;
    // a is written only when the whole line parsed.
    a = r;
    return true;
}

std::string supportText(const ExactPlan& p, bool generator) {
    std::string lengths;
    // Uses the first and last lengths: perLength 20..25 gives "ring lengths 20..25", and a single
    // length prints once.
    if (!p.perLength.empty()) {
        lengths = "ring lengths " + std::to_string(p.perLength.front().first);
        if (p.perLength.back().first != p.perLength.front().first) lengths += ".." + std::to_string(p.perLength.back().first);
    }
    const std::string classes = p.starts.support.rotations ? "one per rotation class" : "every start (the border is frozen)";
    if (generator)
        return "the starts the generator draws from " +
               (p.seed == kProgramSeed ? std::string("the program's seed") : "seed " + std::to_string(p.seed)) +
               ": a tail of " + std::to_string(p.tail) +
               " trials, then a cycle of " + std::to_string(p.cycle) + " trials, " + lengths + ", " + classes +
               "; what the sampled test converges to";
    // lo and hi start crossed, so the sizes text stays empty when no size qualifies. Only sizes up
    // to half the ring length count, since each stands also for its complement: for length 10,
    // sizes 3 and 7 give just 3.
    int lo = 64, hi = 0;
    for (const auto& l : p.starts.support.lengths)
        for (int k : l.sizes)
            if (2 * k <= l.length) {
                lo = std::min(lo, k);
                hi = std::max(hi, k);
            }
    std::string sizes = lo <= hi ? ", " + std::to_string(lo) + (hi != lo ? ".." + std::to_string(hi) : "") +
                                       " B cells or their complement"
                                 : "";
    return "every start the draws can produce: " + lengths + sizes + ", " + classes;
}

nlohmann::ordered_json exactJsonObject(const ExactArgs& a, const ExactPlan& p, const ExactRun& r) {
    using nlohmann::ordered_json;
    const run::ExactResult& e = r.result;
    // Counts are reported when the run was complete or is not broken. A run stopped at an
    // ambiguity that is broken gets nulls, and Cr also needs the result not to be broken.
    const bool complete = !r.range.stopped;
    const bool counts = complete || !e.broken();
    const auto orNull = [](bool known, long long v) { return known ? ordered_json(v) : ordered_json(nullptr); };
    ordered_json o;
    o["left"] = a.left;
    o["right"] = a.right;
    o["points"] = p.points;
    o["offsets"] = p.offsets;
    o["lengthBase"] = p.setup.lengthBase;
    o["lengthSpan"] = p.setup.lengthSpan;
    o["bSpan"] = p.setup.bSpan;
    o["historyLimit"] = p.setup.limit;
    if (a.ruleDistance6) o["ruleDistance6"] = true;
    o["support"] = a.generator ? "generator" : "full";
    o["supportStarts"] = p.count;
    if (a.generator) {
        o["generatorTail"] = p.tail;
        o["generatorCycle"] = p.cycle;
    }
    if (a.shards > 0) {
        o["shard"] = std::to_string(a.shard) + "/" + std::to_string(a.shards);
        o["firstStart"] = p.first;
        o["endStart"] = p.end;
    }
    o["starts"] = e.starts;
    o["complete"] = complete;
    o["Cr"] = orNull(counts && !e.broken(), e.valueCounts[0]);
    o["total"] = orNull(counts, e.total);
    o["valueCounts"] = counts ? ordered_json(e.valueCounts) : ordered_json(nullptr);
    o["U"] = counts ? ordered_json(e.u) : ordered_json(nullptr);
    o["broken"] = e.broken();
    // The number of ambiguous patterns is known only for a complete run.
    o["ambiguousPatterns"] = orNull(complete, e.ambiguousPatterns);
    if (e.witness) {
        // Both witness starts are mapped to how they were played; the pattern shown is the first
        // one's.
        const run::ExactSight x = run::asPlayed(p.setup, e.witness->first), y = run::asPlayed(p.setup, e.witness->second);
        ordered_json w;
        w["pattern"] = x.pattern;
        w["first"] = jsonStart(x);
        w["second"] = jsonStart(y);
        o["witness"] = w;
    } else {
        o["witness"] = nullptr;
    }
    if (!r.byLength.empty()) {
        ordered_json list = ordered_json::array();
        for (const auto& l : r.byLength) {
            ordered_json x;
            x["length"] = l.length;
            x["starts"] = l.starts;
            x["Cr"] = orNull(!l.result.broken(), l.result.valueCounts[0]);
            x["total"] = l.result.total;
            x["broken"] = l.result.broken();
            list.push_back(x);
        }
        o["byLength"] = list;
    }
    // Rounded to two decimals: 1.236 becomes 1.24.
    o["seconds"] = std::round(r.seconds * 100) / 100;
    o["seed"] = a.seed;  // (the full support draws nothing: its starts are the same for every seed)
    return o;
}

std::string exactJson(const ExactArgs& a, const ExactPlan& p, const ExactRun& r) { return jsonLine(exactJsonObject(a, p, r)); }

std::string exactText(const ExactArgs& a, const ExactPlan& p, const ExactRun& r) {
    const run::ExactResult& e = r.result;
    const bool complete = !r.range.stopped;
    std::ostringstream s;
    const auto row = [&s](const char* name) -> std::ostringstream& {
        s << name;
        for (std::size_t k = std::string(name).size(); k < 13; ++k) s << ' ';
        return s;
    };
    row("mask") << "left " << a.left << ", right " << a.right << (a.ruleDistance6 ? " (the rule reads distance 6)" : "")
                << '\n';
    row("offsets");
    for (std::size_t k = 0; k < p.offsets.size(); ++k) s << (k ? " " : "") << p.offsets[k];
    s << '\n';
    row("points") << p.points << '\n';
    row("fields") << "N0 " << p.setup.lengthBase << ", dN0 " << p.setup.lengthSpan << ", NB " << p.setup.bSpan
                  << ", C= " << p.setup.limit << '\n';
    row("support") << supportText(p, a.generator) << '\n';
    // The shard range is shown inclusive, ending at end-1, or 0 when end is 0. An unsharded run
    // that stopped early shows how many starts it planned.
    row("starts") << e.starts << (a.shards > 0 ? "   (shard " + std::to_string(a.shard) + "/" + std::to_string(a.shards) +
                                                     ": starts " + std::to_string(p.first) + ".." +
                                                     std::to_string(p.end == 0 ? 0 : p.end - 1) + " of " +
                                                     std::to_string(p.count) + ")"
                                               : complete ? "" : " of " + std::to_string(p.end - p.first) +
                                                                     " (stopped at the first ambiguity)")
                  << '\n';
    // The same condition as the JSON decides whether the count rows appear.
    if (complete || !e.broken()) {
        row("total") << e.total << "   (Total)\n";
        row("valueCounts");
        for (int k = 0; k < 6; ++k) s << (k ? " " : "") << e.valueCounts[k];
        s << "   (=  0, =  1, =  2, = -0, = -1, = -2)\n";
        row("U");
        for (int k = 0; k < 3; ++k) s << (k ? " " : "") << e.u[k];
        s << "   (U 0, U 1, U 2)\n";
    }
    for (const auto& l : r.byLength) {
        row(("length " + std::to_string(l.length)).c_str())
            << (l.result.broken() ? std::string("broken") : "Cr = " + std::to_string(l.result.valueCounts[0]))
            << "   (" << l.starts << " starts)\n";
    }
    row("seconds") << seconds(r.seconds) << '\n';
    // A witness ends the report here, so a broken result never prints a Cr line.
    if (e.witness) {
        const run::ExactSight x = run::asPlayed(p.setup, e.witness->first), y = run::asPlayed(p.setup, e.witness->second);
        if (complete) row("ambiguous") << e.ambiguousPatterns << " patterns seen with two or more phases\n";
        s << "broken: the same pattern is followed by two phases\n";
        for (const run::ExactSight* w : {&x, &y})
            s << "  " << run::startText(w->start) << ": row " << w->row << ", cell " << w->cell
              << " becomes empty with phase " << w->phase << " in row " << w->row + 1 << '\n';
        return s.str();
    }
    const std::string over = a.generator ? "the " + std::to_string(e.starts) + " starts of the generator's cycle"
                                         : std::to_string(e.starts) + " starts, every start the draws can produce";
    // A shard gives no Cr, because its counts cover only part of the starts.
    if (a.shards > 0) s << "shard: merge every shard for the exact count\n";
    else s << "Cr = " << e.valueCounts[0] << " (exact over " << over << ")\n";
    return s.str();
}

}  // namespace cli
