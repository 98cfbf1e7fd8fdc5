/*
 * Plays the D Work test from the command line (dwork) and joins saved parts of one test into one
 * result (merge). dworkCommand reads and checks every option, takes a lock on the --save-state
 * file, runs the test through runDWork, can also run the exact test into the file-wide exactAsked,
 * and passes the result to report. mergeCommand reads the part files and merges them with
 * run::mergeParts. Exact shards go to mergeExact; any other test is checked by replaying its test
 * line up to "Start test" before resultOf builds the result. report writes the trace, picture and
 * part files, then prints text or JSON. exactAsked must be set before report runs, because report
 * reads it.
 */
#include <fcntl.h>
#include <sys/stat.h>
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
#include "cli/Progress.h"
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

// Status 2 is the "bad arguments" exit status the help text promises; every refusal in
// dworkCommand returns through here.
int fail(const std::string& message) {
    std::fprintf(stderr, "zoo2d3-cli dwork: %s\n", message.c_str());
    return 2;
}

// The same as fail, for merge: refused arguments or parts give status 2.
int failMerge(const std::string& message) {
    std::fprintf(stderr, "zoo2d3-cli merge: %s\n", message.c_str());
    return 2;
}

// Needs at least one character before ".png", so a bare ".png" is refused. The test is
// case-sensitive, so "a.PNG" is refused too.
bool pngName(const std::string& path) { return path.size() > 4 && path.substr(path.size() - 4) == ".png"; }

// 10^12: the upper bound for --trials, --max-trials, --min-trials and both ends of --trial-range.
constexpr long long kMaxTrials = 1'000'000'000'000LL;


// hardware_concurrency returns 0 when the count is not known; one job is used then. The count is
// capped at 1024 before the cast to int.
int defaultJobs() {
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : static_cast<int>(std::min(n, 1024u));
}

// Whether "=  0" still grows: its count after nine tenths of the trials.
long long checkpointOf(long long trials) { return trials - trials / 10; }


}  // namespace

namespace {

// Trial counts for a picture: about twenty per decade, and the last.
std::vector<long long> plotPoints(long long last) {
    std::vector<long long> at;
    // The factor 1.122 is about the twentieth root of 10, so t grows tenfold in about twenty
    // steps. Truncation repeats small counts (1, 1.122 and 1.26 all give 1), and the back() check
    // drops those repeats. For last = 1 the loop never runs and only {1} is returned.
    for (double t = 1; t < static_cast<double>(last); t *= 1.122) {
        const auto n = static_cast<long long>(t);
        if (at.empty() || at.back() != n) at.push_back(n);
    }
    // Each truncated n is below last, so appending last keeps the list strictly ascending.
    at.push_back(last);
    return at;
}

// The result is sorted and has no duplicates, as the later std::binary_search calls on these lists
// require.
std::vector<long long> unite(std::vector<long long> a, const std::vector<long long>& b) {
    a.insert(a.end(), b.begin(), b.end());
    std::sort(a.begin(), a.end());
    a.erase(std::unique(a.begin(), a.end()), a.end());
    return a;
}

#ifdef ZOO_SURVEY_PNG
// "=  0" against the trials on a log axis.
bool writePlot(const std::string& path, const std::vector<run::TableState>& states, const std::string& title,
               const std::string& caption,
               const CountMarks& marks = {}) {
    // One line on a log x axis: the "=  0" count (counts[0]) at each traced trial count, with
    // marks added by markCount.
    Chart c;
    c.title = title;
    c.caption = caption;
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
    // The quiet rule is checked before the settled one, so only one stop rule is marked. Both put
    // the mark at the last trial played.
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
    // known stays false until exactOf fills it. cr is the exact count of value 0 and starts is the
    // number of starts the exact plan covers.
    bool known = false, broken = false;
    long long cr = 0, starts = 0;
};

// Runs the full exact test on the same mask and fields (exactArgsOf). It runs before the report,
// so its time adds to the command's.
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

// Within this file only dworkCommand sets it. In merge it stays unknown, so a merged result gets
// no exact fields or line.
ExactKnown exactAsked;  // set by dwork --exact before the report

void addExactFields(nlohmann::ordered_json& o, const cli::DWorkResult& r) {
    if (!exactAsked.known) return;
    // When the exact test is broken, exactCr is JSON null and unseenToExact is left out.
    // Otherwise, for example, an exact Cr of 120 and a sampled 117 give unseenToExact 3.
    o["exactCr"] = exactAsked.broken ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(exactAsked.cr);
    o["exactBroken"] = exactAsked.broken;
    if (!exactAsked.broken) o["unseenToExact"] = exactAsked.cr - r.valueCounts[0];
}

std::string exactTextLine(const cli::DWorkResult& r) {
    if (!exactAsked.known) return "";
    const std::string over = " (over the " + std::to_string(exactAsked.starts) + " starts the draws can produce)";
    if (exactAsked.broken) return "exact: broken" + over + "\n";
    // The exact count minus the sampled count of value 0: 120 - 117 = 3 gives "3 patterns ... not
    // seen yet". A broken sampled test is reported as broken before this difference is looked at.
    const long long left = exactAsked.cr - r.valueCounts[0];
    return "exact: Cr = " + std::to_string(exactAsked.cr) + over + "; " +
           (r.ambiguities > 0 ? std::string("the sampled test is broken") :
            left == 0 ? std::string("the sampled count has reached it") :
                        std::to_string(left) + " patterns of \"=  0\" not seen yet") + "\n";
}

// The files a result goes to besides the standard output.
struct OutputFiles {
    // An empty path means that output was not asked for; part holds the bytes written to state.
    std::string trace, plot, state;
    std::string part;  // the part's bytes, for `state`
};

// A file that could not be written: the option, the file and why.
struct NotWritten {
    std::string option, path, why;
};

// What the trace and the picture say of the run they belong to: the same
// run id as the printed result.
nlohmann::ordered_json traceHeader(const cli::DWorkResult& r) {
    // The mask codes are left out when they are -1, which marks a merged result without them.
    nlohmann::ordered_json o;
    if (r.left >= 0) {
        o["left"] = r.left;
        o["right"] = r.right;
    }
    o["points"] = r.points;
    o["offsets"] = r.offsets;
    addFields(o, r);
    addProvenance(o);
    return o;
}

std::string plotCaption(const cli::DWorkResult& r) {
    return provenanceCaption("N0 " + std::to_string(r.lengthBase) + ", dN0 " + std::to_string(r.lengthSpan) + ", NB " +
                             std::to_string(r.bSpan) + ", C= " + std::to_string(r.historyLimit) + ", seed " +
                             std::to_string(r.seed) + ", " + std::to_string(r.trials) + " trials");
}

// The result as text or JSON, after the trace, the picture and the part if
// asked for. A file that cannot be written keeps its old contents; the
// result is printed all the same, with the files not written, and the
// status is 1.
int report(const cli::DWorkResult& r, bool json, bool settling, const OutputFiles& files, const char* who) {
    // A worker failure gives status 3. In that case no file is written and nothing is printed on
    // standard output.
    if (!r.failure.empty()) {
        std::fprintf(stderr, "zoo2d3-cli %s: %s\n", who, r.failure.c_str());
        return 3;
    }
    std::vector<run::TableState> states = r.trace;
    // The trace can end before the last trial, for example when only chosen counts were kept, or
    // when a stop rule or an ambiguity ended the test early. The final state is then built from
    // the result itself, narrowed to the table's 32-bit fields, so the trace and the picture
    // always end at r.trials.
    if (states.empty() || states.back().trials != r.trials) {
        run::TableState last;
        last.trials = r.trials;
        last.hits = r.hits;
        last.table.total = static_cast<std::int32_t>(r.total);
        for (int k = 0; k < 6; ++k) last.table.counts[k] = static_cast<std::int32_t>(r.valueCounts[k]);
        for (int k = 0; k < 3; ++k) last.table.u[k] = static_cast<std::int32_t>(r.u[k]);
        states.push_back(last);
    }
    std::vector<NotWritten> failed;
    // Why a file was not written, without the file's name said twice.
    const auto reason = [](const std::string& path, std::string why) {
        // replaceFile's reason may already start with "cannot write PATH: ". That prefix is cut
        // off because every message below names the file itself.
        const std::string said = "cannot write " + path + ": ";
        return why.rfind(said, 0) == 0 ? why.substr(said.size()) : why;
    };
    // Each file names the run it belongs to: a trace and a picture of two
    // runs (one of them killed while it wrote) show two run ids.
    if (!files.trace.empty()) {
        // Only log-spaced counts go into the trace file. States kept only for the picture
        // (plotPoints) are filtered out here.
        const std::vector<long long> at = cli::logSpaced(r.trials);
        std::string text = jsonLine(traceHeader(r)) + "\n";
        for (const run::TableState& s : states)
            if (std::binary_search(at.begin(), at.end(), s.trials)) text += traceLine(s) + "\n";
        std::string why;
        // Per the comment above report, a failed write leaves the old file as it was. The failure
        // is collected and the run still goes on to print its result.
        if (!files::replaceFile(files.trace, text, &why)) failed.push_back({"--trace", files.trace, reason(files.trace, why)});
    }
    if (!files.plot.empty()) {
#ifdef ZOO_SURVEY_PNG
        // The title names what was tested.
        std::string title = "\"=  0\" count";
        if (r.left >= 0)
            title = "mask " + std::to_string(r.left) + "/" + std::to_string(r.right) + ", " +
                    std::to_string(r.points) + " points: " + title;
        // writeChart gives no reason, so the note only says the picture failed.
        if (!writePlot(files.plot, states, title, plotCaption(r), plotMarks(r, settling)))
            failed.push_back({"--plot", files.plot, "the picture could not be written"});
#endif
    }
    if (!files.state.empty()) {
        std::string why;
        // The state file receives the serialised part (files.part). It is empty when the run had a
        // failure, but report has already returned for that case.
        if (!files::replaceFile(files.state, files.part, &why)) failed.push_back({"--save-state", files.state, reason(files.state, why)});
    }
    // The JSON object carries the result, the exact comparison, the provenance and, only when some
    // file failed, a notWritten list.
    if (json) {
        nlohmann::ordered_json o = cli::toJsonObject(r, settling);
        addExactFields(o, r);
        addProvenance(o);
        if (!failed.empty()) {
            nlohmann::ordered_json list = nlohmann::ordered_json::array();
            for (const NotWritten& f : failed) list.push_back({{"option", f.option}, {"file", f.path}, {"why", f.why}});
            o["notWritten"] = list;
        }
        std::printf("%s\n", jsonLine(o).c_str());
    } else {
        // What was tested, the numbers under the JSON's names, then the verdict.
        std::string text = toText(r, settling) + exactTextLine(r);
        std::string notes = provenanceText();
        for (const NotWritten& f : failed)
            notes += "not written  " + shellQuoted(f.path) + " (" + f.option + "): " + f.why + "; the old file stays\n";
        // rfind starting at size-2 skips the text's closing newline and finds the one before the
        // last line. The notes therefore go just above that last line. If the text has no other
        // newline, npos + 1 wraps to 0 and the notes go first.
        text.insert(text.rfind('\n', text.size() - 2) + 1, notes);
        std::fputs(text.c_str(), stdout);
    }
    // Each unwritten file is also reported on standard error, and the status becomes 1.
    for (const NotWritten& f : failed)
        std::fprintf(stderr, "zoo2d3-cli %s: cannot write %s (%s): %s; the old file stays\n", who,
                     shellQuoted(f.path).c_str(), f.option.c_str(), f.why.c_str());
    return failed.empty() ? 0 : 1;
}

}  // namespace

// The help printed for -h or --help. Its defaults and ranges describe the parsing in dworkCommand
// and the checks in takeTestOption.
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
           "Exit status: 0 done, 1 an output file could not be written (the result is printed and the\n"
           "old file stays), 2 bad arguments, 3 an internal error.\n";
}

int dworkCommand(const std::vector<std::string>& given) {
    // The loop below reads a value-taking option and its value as two consecutive items of args.
    const std::vector<std::string> args = splitOptionValues(given);
    // Used only to suggest a near name for an unknown option through didYouMean.
    static const std::vector<std::string> options = {
        "--left", "--right", "--trials", "--points", "--length-base", "--length-span", "--b-span",
        "--history-limit", "--seed", "--jobs", "--max-trials", "--min-trials", "--save-state", "--trace", "--plot",
        "--trial-range", "--json", "--one-step-per-tick", "--rule-distance-6", "--until-settled", "--until-quiet",
        "--exact", "--help"};
    bool exact = false;
    cli::DWorkOptions o;
    o.jobs = defaultJobs();
    bool json = false, trialsGiven = false, maxGiven = false;
    // Read only with a stop rule: the trials then become this limit.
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
        // An argument that does not start with "--" is refused. -h has already been handled above.
        if (a.rfind("--", 0) != 0) return fail("unexpected argument '" + a + "'");
        // Options that take a value. They are recognised before the value is consumed, so an
        // unknown option never swallows the next argument.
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
            // The test's own fields and mask are parsed by takeTestOption. It returns false for
            // every other option and leaves that option to the code below.
            if (takeTestOption(a, v, o, error)) {
                if (!error.empty()) return fail(error);
                continue;
            }
        }
        // A file name must not be empty. If the option is given twice, the last value wins.
        if (a == "--save-state" || a == "--trace" || a == "--plot") {
            if (v.empty()) return fail("option " + a + " needs a file name");
            (a == "--save-state" ? statePath : a == "--trace" ? tracePath : plotPath) = v;
            continue;
        }
        if (a == "--trial-range") {
            // "1001..2000" gives first 1001 and last 2000. A value with no "..", either end
            // outside 1..kMaxTrials, or last below first is refused.
            const std::size_t dots = v.find("..");
            long long first = 0, last = 0;
            if (dots == std::string::npos || !parseIntIn(v.substr(0, dots), 1, kMaxTrials, first) ||
                !parseIntIn(v.substr(dots + 2), 1, kMaxTrials, last) || last < first)
                return fail("--trial-range needs A..B with 1 <= A <= B, not '" + v + "'");
            range = {first, last};
            continue;
        }
        // Only --trials, --max-trials, --until-quiet, --min-trials and --jobs reach this point,
        // and each needs a whole number.
        if (!parseInt(v, n)) return fail("option " + a + " needs a whole number, not '" + v + "'");
        if (a == "--trials") {
            // Only the lower bound is checked here; the upper bound is checked after the loop.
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
            // Capped at 2^20 before the cast to int, after checkJobs has accepted the value.
            o.jobs = static_cast<int>(std::min<long>(n, 1 << 20));
        }
    }
    // Run once every option has been read, because it checks fields against each other and may
    // raise maxPoints.
    if (const std::string why = testOptionsRefusal(o); !why.empty()) return fail(why);
    if (o.trials > kMaxTrials) return fail("--trials must be at most " + std::to_string(kMaxTrials));
    if (o.untilSettled && o.untilQuiet > 0)
        return fail("--until-settled and --until-quiet are two stop rules: give one of them");
    const bool stopRule = o.untilSettled || o.untilQuiet > 0;
    if (maxGiven && !stopRule) return fail("--max-trials goes with --until-settled or --until-quiet");
    if (minGiven && !stopRule) return fail("--min-trials goes with --until-settled or --until-quiet");
    if (stopRule) {
        const std::string rule = o.untilSettled ? "--until-settled" : "--until-quiet";
        // A stop rule plays up to the limit and stops earlier when its rule holds, so an explicit
        // --trials would conflict with it.
        if (trialsGiven) return fail(rule + " plays up to --max-trials, not --trials");
        if (range) return fail(rule + " plays a whole test, not a --trial-range");
        o.trials = maxTrials;
    }
    if (range) {
        // The range sets both ends: 1001..2000 gives firstTrial 1001 and trials 2000, so 1000
        // trials are played.
        if (trialsGiven) return fail("--trial-range gives the trials; leave out --trials");
        if (statePath.empty()) return fail("--trial-range needs --save-state FILE for the merge");
        if (!tracePath.empty() || !plotPath.empty())
            return fail("--trace and --plot need the whole test: give them to merge");
        o.firstTrial = range->first;
        o.trials = range->second;
    }
    if (!statePath.empty()) {
        // A whole run saved with --save-state is a part that starts at trial 1. keepPart makes
        // runDWork return that part.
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
        // Every output path is checked before the first trial, so a long run never ends on a path
        // that cannot be written.
        if (!checkOutputs({{"--save-state", statePath}, {"--trace", tracePath}, {"--plot", plotPath}}, error))
            return fail(error);
    }
    // The part is ours while the trials are played: a second run saving to
    // the same file would replace this one's part (or this one its own).
    FileLock lock;
    // The lock is taken before the trials and stays in scope through report, which writes the
    // state file.
    if (!statePath.empty()) {
        std::string error;
        if (!lock.take(statePath, "dwork --save-state", error)) return fail(error);
    }
    // The trace counts and the picture counts are united, since one traceAt list serves both
    // outputs.
    if (!tracePath.empty()) o.traceAt = cli::logSpaced(o.trials);
    if (!plotPath.empty()) o.traceAt = unite(o.traceAt, plotPoints(o.trials));
    ProgressReporter shown = stderrProgress(kDefaultProgressInterval, "dwork");
    // shown.due throttles the reports. The "=  0" count is passed through seldom, so its possibly
    // costly lookup happens only when a report is shown.
    o.progress = [&](const TrialProgress& p) {
        if (!shown.due()) return;
        ProgressState s;
        s.done = p.done;
        s.total = p.total;
        // Marks the total as an upper limit, because a stop rule may end the test before it.
        s.capped = stopRule;  // a stop rule may end before the most trials
        s.lastNew = p.lastNewPattern;
        s.zeros = shown.seldom(p.zeros);
        shown.report(s);
    };
    // (A stop rule ends the test where it holds: nine tenths of the most
    // trials would say nothing of the last tenth of those played.)
    if (!stopRule && !range) o.checkpoint = checkpointOf(o.trials);
    // A whole run with a fixed count remembers "=  0" at nine tenths of its trials (1000 trials
    // give 900). That count tells the verdict whether the count still grew in the last tenth.
    cli::DWorkResult r = cli::runDWork(o);
    // A part says what it played, and nothing of the trials before it.
    if (range) markPart(r, range->first, range->second);
    // Progress output is closed before the exact test and the report, which both print.
    shown.end();
    // Set after the sampled run and before report, which reads it through addExactFields and
    // exactTextLine.
    if (exact) exactAsked = exactOf(o);
    OutputFiles out{tracePath, plotPath, statePath, ""};
    // The part is serialised only when the run succeeded. report returns 3 before writing any file
    // otherwise.
    if (!statePath.empty() && r.failure.empty()) out.part = run::writePart(r.part);
    // Whether a stop rule was used decides whether the report adds the settling fields.
    return report(r, json, stopRule, out, "dwork");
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
           "  -h, --help           print this help\n"
           "\n"
           "Parts of another version of the program, or whose fields do not give their points and\n"
           "offsets, are refused. Exit status: 0 done, 1 an output file could not be written (the\n"
           "result is printed and the old file stays), 2 bad arguments or parts refused, 3 an\n"
           "internal error.\n";
}

// Reads the options and part files, merges the parts, and reports one result over all their
// trials.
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
            // The file name must follow the option and must not be empty.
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
        // merge writes no state file, so only the trace and the picture are checked.
        if (!checkOutputs({{"--trace", tracePath}, {"--plot", plotPath}}, error)) return failMerge(error);
    }
    std::vector<run::Part> parts;
    for (const std::string& file : files) {
        std::string error;
        run::Part p;
        if (!run::readPartFile(file, p, error)) return failMerge(error);
        // Another version may play or record its trials otherwise.
        if (p.program != programName())
            return failMerge(file + ": played by \"" + p.program + "\", not by this program (" + programName() +
                             "): play its trials again with this one");
        // Parts are kept in the order given; mergeParts does not depend on that order, as the help
        // says.
        parts.push_back(std::move(p));
    }
    run::Merger merger;
    std::string error;
    // Per the help, mergeParts refuses duplicate or overlapping ranges and gaps.
    if (!run::mergeParts(parts, merger, error)) return failMerge(error);
    // The first part's test line and its points and offsets are used for the whole merged result.
    const run::Part& p = parts.front();
    // Exact shards have no trials over time, so trace, plot and settling are refused for them.
    if (p.test.rfind("exact ", 0) == 0) {
        // The shards of an exact test: their union is the table.
        if (!tracePath.empty() || !plotPath.empty() || settling)
            return failMerge("the shards of an exact test have no trials to trace, plot or settle");
        return mergeExact(parts, merger, json);
    }
    // The test line gives the fields: played again as far as "Start test",
    // they must give the points and offsets the parts claim.
    cli::DWorkOptions test;
    // Rebuilds the options from the test line. Its fields are read again below to fill the result.
    if (!optionsOfTestLine(p.test, test, error)) return failMerge(p.file + ": " + error + ": \"" + p.test + "\"");
    {
        // The window is replayed only as far as "Start test", inside its own block, so it is gone
        // before the merge builds its result.
        windows::HeadlessApp app;
        prepareTestWindow(app, test);
        const model::Model& m = *app.model;
        // Only the first testPointCount offsets count, capped at kOffsets, so that they compare
        // with what the part recorded.
        const std::vector<int> offsets(m.testOffsets.begin(), m.testOffsets.begin() + std::min(m.testPointCount, model::kOffsets));
        if (m.testPointCount != p.points || offsets != p.offsets)
            return failMerge(p.file + ": its points and offsets are not those its test line gives (\"" + p.test + "\")");
    }
    // Four points, or a test line that asks to stop at an ambiguity, makes the merged result stop
    // at its first ambiguity.
    const bool stopAtFirst = p.points == 4 || test.stopAtAmbiguity;
    std::vector<long long> asked;
    // merged().last is the last trial of the merged range, so the trace covers the whole test.
    if (!tracePath.empty()) asked = cli::logSpaced(merger.merged().last);
    if (!plotPath.empty()) asked = unite(asked, plotPoints(merger.merged().last));
    // The verdict as dwork gives it over the same trials: whether "=  0" grew
    // after nine tenths of them.
    const long long checkpoint = checkpointOf(merger.merged().last);
    // The checkpoint count is asked for on top of the traced and plotted ones. For 1000 trials the
    // state at trial 900 is asked for, so the verdict matches dwork's.
    cli::DWorkResult r = cli::resultOf(merger, p.points, p.offsets, stopAtFirst, unite(asked, {checkpoint}));
    // The mask, the fields and the seed from the test line of the parts.
    r.left = test.left;
    r.right = test.right;
    r.lengthBase = *test.lengthBase;
    r.lengthSpan = *test.lengthSpan;
    r.bSpan = *test.bSpan;
    r.historyLimit = *test.historyLimit;
    r.seed = test.seed;
    // Reads the count of value 0 at the checkpoint, then drops every state that was not asked for.
    // For 1000 trials, the state at 900 is not in 1, 2, 5, ..., 500, 1000, so it is dropped after
    // its count is read.
    std::erase_if(r.trace, [&](const run::TableState& s) {
        if (s.trials == checkpoint) r.checkpointCount = s.table.counts[0];
        return !std::binary_search(asked.begin(), asked.end(), s.trials);
    });
    // merge saves no part, so the state path and the part bytes are empty.
    return report(r, json, settling, OutputFiles{tracePath, plotPath, "", ""}, "merge");
}

}  // namespace cli
