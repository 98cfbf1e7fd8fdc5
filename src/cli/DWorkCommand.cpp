#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <thread>

#include "cli/Commands.h"
#include "cli/DWork.h"
#include "cli/DWorkText.h"
#include "cli/Exact.h"
#include "cli/Outputs.h"
#include "cli/Parse.h"
#include "files/Input.h"
#include "files/Replace.h"
#include "run/Inputs.h"
#include "windows/Headless.h"

#ifdef ZOO_SURVEY_PNG
#include "cli/Plot.h"
#endif

namespace cli {

namespace {

int fail(const std::string& message) {
    std::fprintf(stderr, "zoo2d3-cli dwork: %s\n", message.c_str());
    return 2;
}

int failMerge(const std::string& message) {
    std::fprintf(stderr, "zoo2d3-cli merge: %s\n", message.c_str());
    return 2;
}

bool pngName(const std::string& path) { return path.size() > 4 && path.substr(path.size() - 4) == ".png"; }

constexpr long long kMaxTrials = 1'000'000'000'000LL;


int defaultJobs() {
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : static_cast<int>(std::min(n, 1024u));
}

// The file replaced whole: a failed write leaves the old one.
bool writeFile(const std::string& path, const std::string& text) { return files::replaceFile(path, text); }

// Whether "=  0" still grows: its count after nine tenths of the trials.
long long checkpointOf(long long trials) { return trials - trials / 10; }

// A part holds at most a line per pattern and phase and a line per trial
// with hits; this is far beyond any part a test of a day writes.
constexpr std::size_t kMaxPartFile = std::size_t{4} << 30;

}  // namespace

namespace {

// Trial counts for a picture: about twenty per decade, and the last.
std::vector<long long> plotPoints(long long last) {
    std::vector<long long> at;
    for (double t = 1; t < static_cast<double>(last); t *= 1.122) {
        const auto n = static_cast<long long>(t);
        if (at.empty() || at.back() != n) at.push_back(n);
    }
    at.push_back(last);
    return at;
}

std::vector<long long> unite(std::vector<long long> a, const std::vector<long long>& b) {
    a.insert(a.end(), b.begin(), b.end());
    std::sort(a.begin(), a.end());
    a.erase(std::unique(a.begin(), a.end()), a.end());
    return a;
}

#ifdef ZOO_SURVEY_PNG
// "=  0" against the trials on a log axis.
bool writePlot(const std::string& path, const std::vector<run::TableState>& states, const std::string& title,
               const CountMarks& marks = {}) {
    Chart c;
    c.title = title;
    c.xLabel = "trials";
    c.logX = true;
    c.lines.emplace_back();
    for (const run::TableState& s : states)
        c.lines.back().points.push_back({static_cast<double>(s.trials), static_cast<double>(s.table.counts[0])});
    markCount(c, marks);
    return writeChart(path, c);
}
// What the picture marks: the last new pattern, the trial at which a stop
// rule ended the test, a broken mask's first ambiguity.
CountMarks plotMarks(const cli::DWorkResult& r, bool settling) {
    CountMarks m;
    m.lastNewPattern = r.lastNewPattern;
    m.broken = r.ambiguities > 0;
    m.brokenAt = r.ambiguityTrial;
    if (cli::quiet(r)) {
        m.stopRuleAt = r.trials;
        m.stopRule = "quiet at " + std::to_string(r.untilQuiet) + "\xc3\x97 the last new pattern";
    } else if (settling && r.settled) {
        m.stopRuleAt = r.trials;
        m.stopRule = "settled";
    }
    return m;
}
#endif

// The exact table of the same mask and fields, when asked for: how far the
// sampled count is from it.
struct ExactKnown {
    bool known = false, broken = false;
    long long cr = 0, starts = 0;
};

ExactKnown exactOf(const cli::DWorkOptions& o) {
    const ExactArgs a = exactArgsOf(o);
    const ExactPlan plan = planExact(a);
    const ExactRun r = runExact(plan, a);
    ExactKnown k;
    k.known = true;
    k.broken = r.result.broken();
    k.cr = r.result.valueCounts[0];
    k.starts = static_cast<long long>(plan.count);
    return k;
}

ExactKnown exactAsked;  // set by dwork --exact before the report

std::string exactJsonFields(const cli::DWorkResult& r) {
    if (!exactAsked.known) return "";
    if (exactAsked.broken) return ", \"exactCr\": null, \"exactBroken\": true";
    return ", \"exactCr\": " + std::to_string(exactAsked.cr) + ", \"exactBroken\": false, \"unseenToExact\": " +
           std::to_string(exactAsked.cr - r.valueCounts[0]);
}

std::string exactTextLine(const cli::DWorkResult& r) {
    if (!exactAsked.known) return "";
    const std::string over = " (over the " + std::to_string(exactAsked.starts) + " starts the draws can produce)";
    if (exactAsked.broken) return "exact: broken" + over + "\n";
    const long long left = exactAsked.cr - r.valueCounts[0];
    return "exact: Cr = " + std::to_string(exactAsked.cr) + over + "; " +
           (r.ambiguities > 0 ? std::string("the sampled test is broken") :
            left == 0 ? std::string("the sampled count has reached it") :
                        std::to_string(left) + " patterns of \"=  0\" not seen yet") + "\n";
}

// The result as text or JSON, and the trace and the picture if asked for.
int report(const cli::DWorkResult& r, bool json, bool settling, const std::string& tracePath,
           const std::string& plotPath, const char* who) {
    if (!r.failure.empty()) {
        std::fprintf(stderr, "zoo2d3-cli %s: %s\n", who, r.failure.c_str());
        return 3;
    }
    std::vector<run::TableState> states = r.trace;
    if (states.empty() || states.back().trials != r.trials) {
        run::TableState last;
        last.trials = r.trials;
        last.hits = r.hits;
        last.table.total = static_cast<std::int32_t>(r.total);
        for (int k = 0; k < 6; ++k) last.table.counts[k] = static_cast<std::int32_t>(r.valueCounts[k]);
        for (int k = 0; k < 3; ++k) last.table.u[k] = static_cast<std::int32_t>(r.u[k]);
        states.push_back(last);
    }
    if (!plotPath.empty()) {
#ifdef ZOO_SURVEY_PNG
        // The title names what was tested.
        std::string title = "\"=  0\" count";
        if (r.left >= 0)
            title = "mask " + std::to_string(r.left) + "/" + std::to_string(r.right) + ", " +
                    std::to_string(r.points) + " points: " + title;
        if (!writePlot(plotPath, states, title, plotMarks(r, settling))) {
            std::fprintf(stderr, "zoo2d3-cli %s: cannot write %s\n", who, plotPath.c_str());
            return 1;
        }
#endif
    }
    if (!tracePath.empty()) {
        const std::vector<long long> at = cli::logSpaced(r.trials);
        std::string text;
        for (const run::TableState& s : states)
            if (std::binary_search(at.begin(), at.end(), s.trials)) text += traceLine(s) + "\n";
        if (!writeFile(tracePath, text)) {
            std::fprintf(stderr, "zoo2d3-cli %s: cannot write %s\n", who, tracePath.c_str());
            return 1;
        }
    }
    if (json) {
        std::string j = cli::toJson(r, settling);
        j.insert(j.size() - 1, exactJsonFields(r));
        std::printf("%s\n", j.c_str());
        return 0;
    }
    // What was tested, the numbers under the JSON's names, then the verdict.
    std::fputs((toText(r, settling) + exactTextLine(r)).c_str(), stdout);
    return 0;
}

}  // namespace

const char* dworkHelp() {
    return "usage: zoo2d3-cli dwork [OPTION...]\n"
           "The D Work test of one mask, played headless on a virtual clock.\n"
           "\n"
           "  --left CODE          left side of the mask, 0..63; bit d-1 is distance d (default 3)\n"
           "  --right CODE         right side of the mask, 0..63 (default 1)\n"
           "  --trials N           trials to play, at least 1 (default 1000)\n"
           "  --points auto|3..9   auto: the points \"Do from mask\" derives (3..11); a number: that \"Npoint\"\n"
           "                       item with its default offsets (default auto)\n"
           "  --length-base N      N0, the smallest ring length of a trial, 1..64 (default 20)\n"
           "  --length-span N      dN0, the spread of the ring length, 0..64-N0 (default 5)\n"
           "  --b-span N           NB, the spread of the number of B cells, at least 1 (default 7)\n"
           "  --history-limit N    C=, the row limit of a run, 1..2003 (default 2000)\n"
           "  --seed N             the generator's state when the program starts, 0..4294967295: another\n"
           "                       seed plays an independent replicate (default 1, the program's own)\n"
           "  --jobs N             worker threads playing the trials apart, at most as many as memory\n"
           "                       holds; no more than trials or cores are started (default: all cores)\n"
           "  --until-settled      play until the counts settle, up to --max-trials (default 1000000)\n"
           "  --until-quiet F      play until the trials are at least F times the trial of the last new\n"
           "                       pattern, F 1..1000, checked every 1000 trials, up to --max-trials\n"
           "                       (default 1000000); not with --until-settled\n"
           "  --min-trials N       with --until-settled or --until-quiet: play at least N trials\n"
           "                       (default 200000)\n"
           "  --trace FILE         the table's state at trial counts 1, 2, 5, 10, ... (default: none)\n"
           "  --plot FILE.png      the \"=  0\" count against the trials (default: none)\n"
           "  --trial-range A..B   play trials A..B only, with --save-state FILE for merge (default: all)\n"
           "  --rule-distance-6    the rule also reads the distance-6 boxes (default: off)\n"
           "  --exact              also play the exact test of the same mask and fields (zoo2d3-cli exact)\n"
           "                       and say how far the sampled count is from its Cr\n"
           "  --json               print the result as one JSON object instead of text\n"
           "  --one-step-per-tick  step as a shown picture does: the same results, slower\n"
           "  -h, --help           print this help\n"
           "\n"
           "The text starts with the mask, the offsets and the point count and ends with the\n"
           "verdict: \"Cr = C (settled)\" (played --until-settled or --until-quiet, and the rule\n"
           "held at the end), \"Cr \xe2\x89\xa5 C after T trials (no growth in the last tenth)\",\n"
           "\"Cr \xe2\x89\xa5 C after T trials (still growing in the last tenth)\" or \"broken: ambiguity\n"
           "in trial T at row R, cell I\"; played --until-quiet, the parentheses add \"; quiet: F\xc3\x97\n"
           "the last new pattern\" or \"; not quiet: ...\" when --max-trials came first.\n"
           "detectionFloor = 4.6/T: a pattern in at least that fraction of the T trials has been\n"
           "seen with probability 99 % or more. Options take --opt value or --opt=value.\n"
           "Exit status: 0 done, 2 bad arguments, 3 an internal error.\n";
}

int dworkCommand(const std::vector<std::string>& given) {
    const std::vector<std::string> args = splitOptionValues(given);
    static const std::vector<std::string> options = {
        "--left", "--right", "--trials", "--points", "--length-base", "--length-span", "--b-span",
        "--history-limit", "--seed", "--jobs", "--max-trials", "--min-trials", "--save-state", "--trace", "--plot",
        "--trial-range", "--json", "--one-step-per-tick", "--rule-distance-6", "--until-settled", "--until-quiet",
        "--exact", "--help"};
    bool exact = false;
    cli::DWorkOptions o;
    o.jobs = defaultJobs();
    bool json = false, trialsGiven = false, maxGiven = false;
    long long maxTrials = 1000000;
    bool minGiven = false;
    o.minTrials = kDefaultMinTrials;
    std::string statePath, tracePath, plotPath;
    std::optional<std::pair<long long, long long>> range;
    for (std::size_t k = 0; k < args.size(); ++k) {
        const std::string& a = args[k];
        if (a == "--help" || a == "-h") {
            std::fputs(dworkHelp(), stdout);
            return 0;
        }
        if (a == "--json") {
            json = true;
            continue;
        }
        if (a == "--one-step-per-tick") {
            o.oneStepPerTick = true;
            continue;
        }
        if (a == "--rule-distance-6") {
            o.ruleDistance6 = true;
            continue;
        }
        if (a == "--until-settled") {
            o.untilSettled = true;
            continue;
        }
        if (a == "--exact") {
            exact = true;
            continue;
        }
        if (a.rfind("--", 0) != 0) return fail("unexpected argument '" + a + "'");
        const bool known = a == "--left" || a == "--right" || a == "--trials" || a == "--points" ||
                           a == "--length-base" || a == "--length-span" || a == "--b-span" ||
                           a == "--history-limit" || a == "--seed" || a == "--jobs" || a == "--max-trials" || a == "--min-trials" ||
                           a == "--save-state" || a == "--trace" || a == "--plot" || a == "--trial-range" ||
                           a == "--until-quiet";
        if (!known) return fail("unknown option " + a + didYouMean(a, options));
        if (k + 1 >= args.size()) return fail("option " + a + " needs a value");
        const std::string& v = args[++k];
        long n = 0;
        {
            std::string error;
            if (takeTestOption(a, v, o, error)) {
                if (!error.empty()) return fail(error);
                continue;
            }
        }
        if (a == "--save-state" || a == "--trace" || a == "--plot") {
            if (v.empty()) return fail("option " + a + " needs a file name");
            (a == "--save-state" ? statePath : a == "--trace" ? tracePath : plotPath) = v;
            continue;
        }
        if (a == "--trial-range") {
            const std::size_t dots = v.find("..");
            long long first = 0, last = 0;
            if (dots == std::string::npos || !parseIntIn(v.substr(0, dots), 1, kMaxTrials, first) ||
                !parseIntIn(v.substr(dots + 2), 1, kMaxTrials, last) || last < first)
                return fail("--trial-range needs A..B with 1 <= A <= B, not '" + v + "'");
            range = {first, last};
            continue;
        }
        if (!parseInt(v, n)) return fail("option " + a + " needs a whole number, not '" + v + "'");
        if (a == "--trials") {
            if (n < 1) return fail("--trials must be at least 1");
            o.trials = n;
            trialsGiven = true;
        } else if (a == "--max-trials") {
            if (n < 1 || n > kMaxTrials) return fail("--max-trials must be 1.." + std::to_string(kMaxTrials));
            maxTrials = n;
            maxGiven = true;
        } else if (a == "--until-quiet") {
            if (n < 1 || n > run::kMaxQuietFactor)
                return fail("--until-quiet needs a whole number from 1 to " + std::to_string(run::kMaxQuietFactor) +
                            ", not '" + v + "'");
            o.untilQuiet = static_cast<int>(n);
        } else if (a == "--min-trials") {
            if (n < 0 || n > kMaxTrials) return fail("--min-trials must be 0.." + std::to_string(kMaxTrials));
            o.minTrials = n;
            minGiven = true;
        } else if (a == "--jobs") {
            std::string why;
            if (!checkJobs("--jobs", n, why)) return fail(why);
            o.jobs = static_cast<int>(std::min<long>(n, 1 << 20));
        }
    }
    if (const std::string why = testOptionsRefusal(o); !why.empty()) return fail(why);
    if (o.trials > kMaxTrials) return fail("--trials must be at most " + std::to_string(kMaxTrials));
    if (o.untilSettled && o.untilQuiet > 0)
        return fail("--until-settled and --until-quiet are two stop rules: give one of them");
    const bool stopRule = o.untilSettled || o.untilQuiet > 0;
    if (maxGiven && !stopRule) return fail("--max-trials goes with --until-settled or --until-quiet");
    if (minGiven && !stopRule) return fail("--min-trials goes with --until-settled or --until-quiet");
    if (stopRule) {
        const std::string rule = o.untilSettled ? "--until-settled" : "--until-quiet";
        if (trialsGiven) return fail(rule + " plays up to --max-trials, not --trials");
        if (range) return fail(rule + " plays a whole test, not a --trial-range");
        o.trials = maxTrials;
    }
    if (range) {
        if (trialsGiven) return fail("--trial-range gives the trials; leave out --trials");
        if (statePath.empty()) return fail("--trial-range needs --save-state FILE for the merge");
        if (!tracePath.empty() || !plotPath.empty())
            return fail("--trace and --plot need the whole test: give them to merge");
        o.firstTrial = range->first;
        o.trials = range->second;
    }
    if (!statePath.empty()) {
        if (!range) o.firstTrial = 1;
        o.keepPart = true;
    }
    if (!plotPath.empty() && !pngName(plotPath)) return fail("--plot writes a PNG picture: give a name ending in .png");
#ifndef ZOO_SURVEY_PNG
    if (!plotPath.empty()) return fail("--plot is not available in this build (built without Qt)");
#endif
    if (exact && range) return fail("--exact compares a whole test: give it to a run without --trial-range");
    {
        // Every output is checked before the first trial.
        std::string error;
        if (!checkOutputs({{"--save-state", statePath}, {"--trace", tracePath}, {"--plot", plotPath}}, error))
            return fail(error);
    }
    if (!tracePath.empty()) o.traceAt = cli::logSpaced(o.trials);
    if (!plotPath.empty()) o.traceAt = unite(o.traceAt, plotPoints(o.trials));
    if (isatty(2)) {
        o.progress = [](long long done, long long total) {
            std::fprintf(stderr, "\rtrials %lld / %lld", done, total);
            std::fflush(stderr);
        };
    }
    // (A stop rule ends the test where it holds: nine tenths of the most
    // trials would say nothing of the last tenth of those played.)
    if (!stopRule && !range) o.checkpoint = checkpointOf(o.trials);
    const cli::DWorkResult r = cli::runDWork(o);
    if (isatty(2)) std::fprintf(stderr, "\r%*s\r", 40, "");
    if (exact) exactAsked = exactOf(o);
    if (!statePath.empty()) {
        if (!r.failure.empty()) return report(r, json, false, "", "", "dwork");
        std::string why;
        if (!files::replaceFile(statePath, run::writePart(r.part), &why)) return fail(why + " (the old file stays)");
        // The result of the trials saved, as without --save-state.
        return report(r, json, stopRule, tracePath, plotPath, "dwork");
    }
    return report(r, json, stopRule, tracePath, plotPath, "dwork");
}

const char* mergeHelp() {
    return "usage: zoo2d3-cli merge [OPTION...] PART...\n"
           "The parts of one test played apart (dwork --trial-range A..B --save-state PART), given in\n"
           "any order, as the result of one test over all their trials. Duplicate or overlapping\n"
           "ranges and gaps are refused. The shards of an exact test (exact --shard I/N --save-state\n"
           "PART) merge the same way, into its exact result; all of them must be given.\n"
           "\n"
           "  --json               print the result as one JSON object instead of text\n"
           "  --settling           add unseenEstimate and settled (as dwork --until-settled)\n"
           "  --trace FILE         the table's state at trial counts 1, 2, 5, 10, ... (default: none)\n"
           "  --plot FILE.png      the \"=  0\" count against the trials (default: none)\n"
           "  -h, --help           print this help\n";
}

int mergeCommand(const std::vector<std::string>& given) {
    const std::vector<std::string> args = splitOptionValues(given);
    bool json = false, settling = false;
    std::string tracePath, plotPath;
    std::vector<std::string> files;
    for (std::size_t k = 0; k < args.size(); ++k) {
        const std::string& a = args[k];
        if (a == "--help" || a == "-h") {
            std::fputs(mergeHelp(), stdout);
            return 0;
        }
        if (a == "--json") json = true;
        else if (a == "--settling") settling = true;
        else if (a == "--trace" || a == "--plot") {
            if (k + 1 >= args.size() || args[k + 1].empty()) return failMerge("option " + a + " needs a file name");
            (a == "--trace" ? tracePath : plotPath) = args[++k];
        } else if (a.rfind("--", 0) == 0)
            return failMerge("unknown option " + a + didYouMean(a, {"--json", "--settling", "--trace", "--plot", "--help"}));
        else files.push_back(a);
    }
    if (files.empty()) return failMerge("give the part files to merge");
    if (!plotPath.empty() && !pngName(plotPath)) return failMerge("--plot writes a PNG picture: give a name ending in .png");
#ifndef ZOO_SURVEY_PNG
    if (!plotPath.empty()) return failMerge("--plot is not available in this build (built without Qt)");
#endif
    {
        std::string error;
        if (!checkOutputs({{"--trace", tracePath}, {"--plot", plotPath}}, error)) return failMerge(error);
    }
    std::vector<run::Part> parts;
    for (const std::string& file : files) {
        std::string bytes, error;
        if (!files::readRegularFile(file, kMaxPartFile, bytes, error)) return failMerge(error);
        run::Part p;
        if (!run::parsePart(bytes, p, error)) return failMerge(file + ": " + error);
        parts.push_back(std::move(p));
    }
    run::Merger merger;
    std::string error;
    if (!run::mergeParts(parts, merger, error)) return failMerge(error);
    const run::Part& p = parts.front();
    if (p.test.rfind("exact ", 0) == 0) {
        // The shards of an exact test: their union is the table.
        if (!tracePath.empty() || !plotPath.empty() || settling)
            return failMerge("the shards of an exact test have no trials to trace, plot or settle");
        return mergeExact(parts, merger, json);
    }
    const bool stopAtFirst = p.points == 4 || p.test.find("stop-at-ambiguity") != std::string::npos;
    std::vector<long long> asked;
    if (!tracePath.empty()) asked = cli::logSpaced(merger.merged().last);
    if (!plotPath.empty()) asked = unite(asked, plotPoints(merger.merged().last));
    // The verdict as dwork gives it over the same trials: whether "=  0" grew
    // after nine tenths of them.
    const long long checkpoint = checkpointOf(merger.merged().last);
    cli::DWorkResult r = cli::resultOf(merger, p.points, p.offsets, stopAtFirst, unite(asked, {checkpoint}));
    // The mask from the test line of the parts ("left L right R ...").
    int left = -1, right = -1;
    if (std::sscanf(p.test.c_str(), "left %d right %d", &left, &right) == 2 && left >= 0 && left <= 63 &&
        right >= 0 && right <= 63) {
        r.left = left;
        r.right = right;
    }
    std::erase_if(r.trace, [&](const run::TableState& s) {
        if (s.trials == checkpoint) r.checkpointCount = s.table.counts[0];
        return !std::binary_search(asked.begin(), asked.end(), s.trials);
    });
    return report(r, json, settling, tracePath, plotPath, "merge");
}

}  // namespace cli
