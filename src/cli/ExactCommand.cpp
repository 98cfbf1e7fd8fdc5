// zoo2d3-cli exact: every start a trial of the test can draw, played once.
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

#include "cli/Commands.h"
#include "cli/DWork.h"
#include "cli/Exact.h"
#include "cli/Progress.h"
#include "cli/Outputs.h"
#include "cli/Parse.h"
#include "files/Replace.h"
#include "run/Inputs.h"
#include "run/Rates.h"
#include "run/Witness.h"

#ifdef ZOO_SURVEY_PNG
#include "cli/Plot.h"
#endif

namespace cli {

namespace {

// Every refusal of this command goes through here: one line on stderr naming the command, and 2,
// the exit status the help gives for bad arguments or a support over --max-starts, which
// exactCommand returns at once.
int fail(const std::string& message) {
    std::fprintf(stderr, "zoo2d3-cli exact: %s\n", message.c_str());
    return 2;
}

// Starts played without being asked to allow more: a few minutes on two cores.
constexpr std::uint64_t kDefaultMaxStarts = 50'000'000;

// Picks the unit by size: 0.4 s gives "under a second", 90 s gives "about 90 s", 600 s gives
// "about 10 min" (the switch to minutes is at 120 s), and 9000 s gives "about 2.5 h" (the switch
// to hours is at 7200 s).
std::string about(double seconds) {
    char buf[64];
    if (seconds < 1) return "under a second";
    if (seconds < 120) std::snprintf(buf, sizeof buf, "about %.0f s", seconds);
    else if (seconds < 7200) std::snprintf(buf, sizeof buf, "about %.0f min", seconds / 60);
    else std::snprintf(buf, sizeof buf, "about %.1f h", seconds / 3600);
    return buf;
}

// Worked through for 1234567: seven digits, so a blank goes before index 1 ((7-1)%3 == 0) and
// before index 4 ((7-4)%3 == 0), giving "1 234 567". Index 0 never gets one, so 446 never starts
// with a blank.
std::string grouped(std::uint64_t n) {
    // Thousands apart by a blank: "446 630".
    const std::string digits = std::to_string(n);
    std::string s;
    for (std::size_t k = 0; k < digits.size(); ++k) {
        if (k > 0 && (digits.size() - k) % 3 == 0) s += ' ';
        s += digits[k];
    }
    return s;
}

// The expected count at trial counts 1, 2, 5, 10, ... T beside a sampled test.
struct Expected {
    // One point of the comparison: the trial count, the two expectations from the entry rates at
    // that count, and what the sampled test had actually reached there.
    struct Row {
        long long trials = 0;
        double seen = 0, unseen = 0;  // "=  0" entries expected seen, and all entries expected unseen
        long long sampled = -1;       // the sampled test's "=  0" (-1: not known)
    };
    // One row per trial count of logSpaced(T), in its order.
    std::vector<Row> rows;
    // Copied from the entry rates, and shown as a note under the table.
    bool broken = false;
    std::size_t entries = 0;
    double rarest = 0;  // the smallest probability per trial of an entry
};

// Builds the comparison in two independent passes. First it computes the per-trial rate of every
// entry over the plan's support. Then it runs a real sampled test (dwork) of `trials` trials with
// the same mask and seed, tracing its table at the same log-spaced counts. Each row pairs the
// expectation at t with the sampled count recorded at exactly t.
Expected expectedAgainstSampled(const ExactArgs& a, const ExactPlan& plan, long long trials) {
    Expected out;
    const run::Rates rates = run::entryRates(plan.setup, plan.starts.support, a.jobs);
    out.broken = rates.broken;
    out.entries = rates.entries.size();
    // Starts at 1 and only falls. With no entries at all it stays 1, so the text reads "one trial
    // in 1".
    out.rarest = 1;
    for (const auto& e : rates.entries) out.rarest = std::min(out.rarest, e.perTrial);
    DWorkOptions o = dworkOptionsOf(a);
    o.trials = trials;
    // The trace is asked for at exactly the counts the rows use, so that the lookup below can
    // match by equality.
    o.traceAt = logSpaced(trials);
    const DWorkResult sampled = runDWork(o);
    for (long long t : o.traceAt) {
        Expected::Row row;
        row.trials = t;
        row.seen = run::expectedSeen(rates, 0, static_cast<double>(t));
        row.unseen = run::expectedUnseen(rates, -1, static_cast<double>(t));
        // Only a trace state taken at exactly t fills the row. Without one, sampled stays -1 and
        // is shown as "-" in the text and as null in JSON.
        for (const run::TableState& s : sampled.trace)
            if (s.trials == t) row.sampled = s.table.counts[0];
        // At the sampled test's final trial count, the final table is used, whether or not the
        // trace also recorded that point.
        if (t == sampled.trials) row.sampled = sampled.valueCounts[0];
        out.rows.push_back(row);
    }
    return out;
}

std::string expectedText(const Expected& e) {
    std::string s = "\nHow fast the sampled test approaches it (trials taken as independent draws):\n";
    char buf[160];
    std::snprintf(buf, sizeof buf, "  %zu entries; the rarest is shown by one trial in %.3g\n", e.entries,
                  e.rarest > 0 ? 1 / e.rarest : 0.0);
    s += buf;
    s += "  trials          expected \"=  0\"   expected unseen (all)   sampled \"=  0\"\n";
    for (const auto& r : e.rows) {
        std::snprintf(buf, sizeof buf, "  %-14lld  %16.2f   %21.3f   %s\n", r.trials, r.seen, r.unseen,
                      r.sampled >= 0 ? std::to_string(r.sampled).c_str() : "-");
        s += buf;
    }
    if (e.broken) s += "  (the mask is broken: a sampled test stops or warns at its first ambiguity)\n";
    return s;
}

// What a picture of the exact test was made from.
std::string exactCaption(const ExactArgs& a, const ExactPlan& p) {
    // The caption's first line: the setup's length base, length span, B span and history limit,
    // the seed and the number of starts. provenanceCaption then adds the program, date, time, run
    // id and command line below it.
    return provenanceCaption("N0 " + std::to_string(p.setup.lengthBase) + ", dN0 " + std::to_string(p.setup.lengthSpan) +
                             ", NB " + std::to_string(p.setup.bSpan) + ", C= " + std::to_string(p.setup.limit) +
                             ", seed " + std::to_string(a.seed) + ", " + std::to_string(p.count) + " starts");
}

// The JSON form of the same comparison, added to the exact result's object as the fields expected,
// entries and rarestPerTrial.
void addExpected(nlohmann::ordered_json& o, const Expected& e) {
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (const auto& r : e.rows) {
        nlohmann::ordered_json x;
        x["trials"] = r.trials;
        // Rounded to three decimals (12.34567 gives 12.346). The unseen count below is rounded to
        // four.
        x["expectedCr"] = std::round(r.seen * 1000) / 1000;
        x["expectedUnseen"] = std::round(r.unseen * 10000) / 10000;
        // A row with no sampled value (-1) becomes JSON null, not -1.
        x["sampledCr"] = r.sampled >= 0 ? nlohmann::ordered_json(r.sampled) : nlohmann::ordered_json(nullptr);
        rows.push_back(x);
    }
    o["expected"] = rows;
    o["entries"] = e.entries;
    char buf[64];
    // Keeps four significant digits by printing and reading back: 0.000123456 becomes "0.0001235"
    // and then 0.0001235.
    std::snprintf(buf, sizeof buf, "%.4g", e.rarest);
    o["rarestPerTrial"] = std::stod(buf);
}

}  // namespace

const char* exactHelp() {
    return "usage: zoo2d3-cli exact [OPTION...]\n"
           "The exact test of one mask: every start a trial can draw (ring length, B cells, or their\n"
           "complement), one per rotation class, played once and entered into one table. Its \"=  0\"\n"
           "count is the mask's exact Cr over that support, which the sampled test (dwork) only\n"
           "approaches from below.\n"
           "\n"
           "  --left CODE          left side of the mask, 0..63; bit d-1 is distance d (default 3)\n"
           "  --right CODE         right side of the mask, 0..63 (default 1)\n"
           "  --points auto|3..9   as dwork (default auto: \"Do from mask\")\n"
           "  --length-base N      N0, 1..64 (default 20)\n"
           "  --length-span N      dN0, 0..64-N0 (default 5)\n"
           "  --b-span N           NB, at least 1 (default 7)\n"
           "  --history-limit N    C=, 1..2003 (default 2000)\n"
           "  --rule-distance-6    the rule also reads the distance-6 boxes (default: off)\n"
           "  --seed N             the generator's state when the program starts, 0..4294967295, for\n"
           "                       --support generator and the sampled test of --expected (default 1,\n"
           "                       the program's own)\n"
           "  --support full|generator\n"
           "                       full: every start the draw formulas can produce (default);\n"
           "                       generator: the starts the program's generator draws from its seed,\n"
           "                       found by walking its draws (its cycle, some seconds): exactly what\n"
           "                       the sampled test converges to\n"
           "  --max-starts N       refuse (exit 2) a support of more starts (default 50 000 000)\n"
           "  --whole              a broken mask: play every start and count the table anyway\n"
           "                       (default: stop at the first ambiguity, verdict and witness known)\n"
           "  --by-length          the exact Cr of each ring length on its own, and of all of them\n"
           "  --expected T         how fast sampling approaches it: the probability per trial of every\n"
           "                       entry of the table (under the draw formulas), the expected \"=  0\"\n"
           "                       count and the entries still unseen after 1, 2, 5, 10 ... T trials,\n"
           "                       beside a sampled test (dwork) of T trials of the same mask\n"
           "  --plot FILE.png      with --by-length: Cr against the ring length; with --expected: the\n"
           "                       expected and the sampled count against the trials (default: none)\n"
           "  --witness DIR        a broken mask: write its two starts as DIR/1 and DIR/2, each a\n"
           "                       square file CA/ca.dat and a script witness.script to replay it\n"
           "  --shard I/N          play the I-th of N nearly equal runs of the starts only (1 <= I <= N),\n"
           "                       with --save-state FILE for merge (every start, no early stop)\n"
           "  --save-state FILE    the shard's sights, for zoo2d3-cli merge\n"
           "  --jobs N             worker threads (default: all cores)\n"
           "  --json               print the result as one JSON object instead of text\n"
           "  -h, --help           print this help\n"
           "\n"
           "Before it plays, the command counts the starts exactly (necklaces: sets of cells up to\n"
           "rotation) and says how many and about how long. The text ends with \"Cr = C (exact over\n"
           "S starts, ...)\" or \"broken\" and the two starts that show one pattern followed by two\n"
           "phases. Options take --opt value or --opt=value.\n"
           "Exit status: 0 done, 1 an output could not be written, 2 bad arguments or a support\n"
           "larger than --max-starts, 3 an internal error.\n";
}

// Reads and checks every option and every combination before any work starts, and takes the shard
// file's lock. It then plans the support and refuses it when it holds more than --max-starts
// starts. After that it plays the starts and, with --expected, runs the comparison. It writes the
// state, the witness and the picture, each failure setting status 1 without stopping the rest, and
// finally prints the result. Returns 0, 1 or 2 as the help describes.
int exactCommand(const std::vector<std::string>& given) {
    // From here on, an option and its value are separate entries: a value is always read as the
    // next element.
    const std::vector<std::string> args = splitOptionValues(given);
    // Used both to recognise a value option and to suggest a near name for a mistyped one.
    static const std::vector<std::string> options = {
        "--left", "--right", "--points", "--length-base", "--length-span", "--b-span", "--history-limit",
        "--rule-distance-6", "--seed", "--support", "--max-starts", "--whole", "--by-length", "--plot", "--witness",
        "--shard", "--save-state", "--jobs", "--json", "--expected", "--help"};
    long long expectedTrials = 0;
    ExactArgs a;
    DWorkOptions test;  // the mask and the fields, read as dwork reads them
    {
        // hardware_concurrency may report 0 when it cannot tell; that gives one worker. The cap is
        // 1024.
        const unsigned n = std::thread::hardware_concurrency();
        test.jobs = n == 0 ? 1 : static_cast<int>(std::min(n, 1024u));
    }
    bool json = false, byLength = false;
    std::uint64_t maxStarts = kDefaultMaxStarts;
    std::string plotPath, witnessDir, statePath;
    for (std::size_t k = 0; k < args.size(); ++k) {
        const std::string& o = args[k];
        // Help wins wherever it stands, but an earlier bad argument has already failed by then.
        if (o == "--help" || o == "-h") {
            std::fputs(exactHelp(), stdout);
            return 0;
        }
        if (o == "--json") json = true;
        else if (o == "--rule-distance-6") test.ruleDistance6 = true;
        else if (o == "--whole") a.whole = true;
        else if (o == "--by-length") byLength = true;
        else {
            // Values are consumed by ++k below, so only a stray word that is not an option reaches
            // this check.
            if (o.rfind("--", 0) != 0) return fail("unexpected argument '" + o + "'");
            if (std::find(options.begin(), options.end(), o) == options.end())
                return fail("unknown option " + o + didYouMean(o, options));
            // A value option given as the last argument has nothing to take.
            if (k + 1 >= args.size()) return fail("option " + o + " needs a value");
            const std::string& v = args[++k];
            {
                std::string error;
                // Options shared with dwork (the mask, the fields, the seed and others) go into
                // `test`. True means the option was recognised; a non-empty error means its value
                // was refused.
                if (takeTestOption(o, v, test, error)) {
                    if (!error.empty()) return fail(error);
                    continue;
                }
            }
            if (o == "--plot" || o == "--witness" || o == "--save-state") {
                if (v.empty()) return fail("option " + o + " needs a file name");
                (o == "--plot" ? plotPath : o == "--witness" ? witnessDir : statePath) = v;
                continue;
            }
            if (o == "--support") {
                if (v != "full" && v != "generator") return fail("--support takes full or generator, not '" + v + "'");
                a.generator = v == "generator";
                continue;
            }
            if (o == "--shard") {
                const std::size_t slash = v.find('/');
                long long i = 0, n = 0;
                // N is read first so that it can bound I: "2/5" is accepted, while "6/5", "0/5"
                // and "2/" are refused.
                if (slash == std::string::npos || !parseIntIn(v.substr(slash + 1), 1, 1'000'000, n) ||
                    !parseIntIn(v.substr(0, slash), 1, n, i))
                    return fail("--shard needs I/N with 1 <= I <= N <= 1000000, not '" + v + "'");
                a.shard = static_cast<std::uint64_t>(i);
                a.shards = static_cast<std::uint64_t>(n);
                continue;
            }
            long long n = 0;
            if (o == "--expected") {
                // The trials of the sampled test run from 1 to 10^12.
                if (!parseIntIn(v, 1, 1'000'000'000'000LL, n))
                    return fail("--expected needs the trials of the sampled test, at least 1, not '" + v + "'");
                expectedTrials = n;
                continue;
            }
            if (o == "--max-starts") {
                if (!parseIntIn(v, 1, 1'000'000'000'000'000LL, n)) return fail("--max-starts needs a whole number of at least 1, not '" + v + "'");
                maxStarts = static_cast<std::uint64_t>(n);
                continue;
            }
            long value = 0;
            if (!parseInt(v, value)) return fail("option " + o + " needs a whole number, not '" + v + "'");
            std::string why;
            if (!checkJobs("--jobs", value, why)) return fail(why);  // (the only option left)
            // After checkJobs passes, the value is still capped at 2^20 = 1048576 before it is
            // narrowed to int.
            test.jobs = static_cast<int>(std::min<long>(value, 1 << 20));
        }
    }
    // Checks the options shared with dwork as a whole, beyond each value on its own.
    if (const std::string why = testOptionsRefusal(test); !why.empty()) return fail(why);
    {
        // The mask and fields as read, with the exact test's own options.
        ExactArgs read = exactArgsOf(test);
        // `a` is replaced whole by the fields read into `test`. The four exact-only settings taken
        // during parsing must be carried across, or they would be lost.
        read.generator = a.generator;
        read.whole = a.whole;
        read.shard = a.shard;
        read.shards = a.shards;
        a = read;
    }
    // The full support has no seed, so only a non-default seed is refused here. The default seed
    // given explicitly passes.
    if (a.seed != kProgramSeed && !a.generator && expectedTrials == 0)
        return fail("--seed chooses the generator's draws: give it with --support generator or --expected T (the full "
                    "support has no seed)");
    // A shard and its state file come only as a pair. A shard also cannot make per-length results
    // or a witness, which need every start.
    if (a.shards > 0 && statePath.empty()) return fail("--shard needs --save-state FILE for the merge");
    if (!statePath.empty() && a.shards == 0) return fail("--save-state saves a shard: give --shard I/N");
    if (a.shards > 0 && (byLength || !witnessDir.empty()))
        return fail("--by-length and --witness need every start: give them to merge's result, not to a shard");
    // This is true when both or neither of --by-length and --expected were given, so the picture
    // always has exactly one meaning.
    if (!plotPath.empty() && byLength == (expectedTrials > 0))
        return fail("--plot draws Cr by ring length (--by-length) or against the trials (--expected T): give one of them");
    // The comparison is made only over the full support with every start, so it rules out the
    // generator's support, shards and per-length results.
    if (expectedTrials > 0 && (a.generator || a.shards > 0 || byLength))
        return fail("--expected is made over the full support, whole: not with --support generator, --shard or --by-length");
    // At least one character must come before ".png", so ".png" alone is refused.
    if (!plotPath.empty() && (plotPath.size() < 5 || plotPath.substr(plotPath.size() - 4) != ".png"))
        return fail("--plot writes a PNG picture: give a name ending in .png");
#ifndef ZOO_SURVEY_PNG
    if (!plotPath.empty()) return fail("--plot is not available in this build (built without Qt)");
#endif
    {
        std::string error;
        // Checks the output paths before hours of play: both must be writable and not the same
        // file. Empty paths are skipped. The witness directory is not checked here.
        if (!checkOutputs({{"--save-state", statePath}, {"--plot", plotPath}}, error)) return fail(error);
    }
    // The shard's file is ours while its starts are played.
    FileLock lock;
    // The lock is taken before planning, so a second command writing the same state file fails
    // now, not after playing. It lasts until this function returns. A file created only to hold
    // it, and still empty at the end, is removed.
    if (!statePath.empty()) {
        std::string error;
        if (!lock.take(statePath, "exact --save-state", error)) return fail(error);
    }

    // Governs only the start-count line and the notes of --expected. Progress itself goes through
    // `shown`.
    const bool terminal = isatty(2);
    ProgressReporter shown = stderrProgress(kDefaultProgressInterval, "exact");
    // Only the generator's support has a walk to report. Its progress is shown as a whole
    // percentage, so 0.426 shows as "42 %".
    if (a.generator)
        a.walkProgress = [&](double f) {
            shown.note("walking the generator's draws: " + std::to_string(static_cast<int>(100 * f)) + " %");
        };
    ExactPlan plan = planExact(a);
    shown.end();
    // With a shard, this covers only that shard's starts, and the limit applies to them alone.
    const std::uint64_t toPlay = plan.end - plan.first;
    if (toPlay > maxStarts)
        return fail(grouped(toPlay) + " starts to play (" + about(estimateSeconds(toPlay, plan.points, a.jobs)) +
                    " on " + std::to_string(a.jobs) + " workers): more than --max-starts " + grouped(maxStarts) +
                    "; raise it, or play it in shards (--shard I/N) on several machines");
    if (terminal)
        std::fprintf(stderr, "%s starts, %s on %d workers\n", grouped(toPlay).c_str(),
                     about(estimateSeconds(toPlay, plan.points, a.jobs)).c_str(), a.jobs);
    // Reports the starts done out of the starts to play and the "=  0" count so far. It runs
    // through the same reporter that showed the walk.
    a.progress = [&](std::uint64_t done, std::uint64_t total, long long zeros) {
        ProgressState s;
        s.what = "starts";
        s.done = static_cast<long long>(done);
        s.total = static_cast<long long>(total);
        s.zeros = zeros;
        shown.report(s);
    };
    const ExactRun r = runExact(plan, a, byLength);
    shown.end();
    Expected expected;
    if (expectedTrials > 0) {
        // The note ends in '\r' so that it can be cleared afterwards by writing 78 blanks over it.
        if (terminal) std::fprintf(stderr, "the rate of every entry, then %lld sampled trials...\r", expectedTrials);
        expected = expectedAgainstSampled(a, plan, expectedTrials);
        if (terminal) std::fprintf(stderr, "\r%*s\r", 78, "");
    }

    int status = 0;
    // Written with files::replaceFile. A failure leaves the old file as it was, sets exit status 1
    // and still prints the result.
    if (!statePath.empty()) {
        run::Part part;
        part.test = exactTestLine(a, plan);
        part.points = plan.points;
        part.offsets = plan.offsets;
        part.range = r.range.range;
        std::string why;
        if (!files::replaceFile(statePath, run::writePart(part), &why)) {
            std::fprintf(stderr, "zoo2d3-cli exact: %s (the old file stays)\n", why.c_str());
            status = 1;
        }
    }
    // Written only when the run found a witness, that is, a pair of starts. Each is turned by
    // asPlayed into the start as the setup plays it.
    if (!witnessDir.empty() && r.result.witness) {
        run::WitnessSetup w;
        w.left = a.left;
        w.right = a.right;
        w.ruleDistance6 = a.ruleDistance6;
        w.points = a.points;
        w.offsets = plan.offsets;
        w.historyLimit = plan.setup.limit;
        std::string why;
        if (!run::writeWitness(witnessDir, w, run::asPlayed(plan.setup, r.result.witness->first),
                               run::asPlayed(plan.setup, r.result.witness->second), why)) {
            std::fprintf(stderr, "zoo2d3-cli exact: %s\n", why.c_str());
            status = 1;
        }
    }
#ifdef ZOO_SURVEY_PNG
    // Two lines against log-scaled trials: the expected "=  0" count, and the sampled count where
    // one is known. The title carries the exact count for reference.
    if (!plotPath.empty() && expectedTrials > 0) {
        Chart c;
        c.title = "mask " + std::to_string(a.left) + "/" + std::to_string(a.right) + ": \"=  0\" expected (blue) and sampled (red); exact " +
                  std::to_string(r.result.valueCounts[0]);
        c.xLabel = "trials";
        c.logX = true;
        Chart::Line e, sampled;
        e.colour = 0x0050C8;
        for (const auto& row : expected.rows) {
            e.points.push_back({static_cast<double>(row.trials), row.seen});
            // Rows with no sampled value are left out of the sampled line only; they still appear
            // on the expected line.
            if (row.sampled >= 0) sampled.points.push_back({static_cast<double>(row.trials), static_cast<double>(row.sampled)});
        }
        c.lines = {e, sampled};
        c.caption = exactCaption(a, plan);
        if (!writeChart(plotPath, c)) {
            std::fprintf(stderr, "zoo2d3-cli exact: cannot write %s\n", plotPath.c_str());
            status = 1;
        }
    } else if (!plotPath.empty()) {
        Chart c;
        c.title = "mask " + std::to_string(a.left) + "/" + std::to_string(a.right) + ", " +
                  std::to_string(plan.points) + " points: exact Cr by ring length";
        c.xLabel = "ring length";
        c.lines.emplace_back();
        // Broken ring lengths have no Cr, so they are left out of the line.
        for (const auto& l : r.byLength)
            if (!l.result.broken())
                c.lines.back().points.push_back({static_cast<double>(l.length), static_cast<double>(l.result.valueCounts[0])});
        c.lines.back().label = "";
        c.caption = exactCaption(a, plan);
        if (!writeChart(plotPath, c)) {
            std::fprintf(stderr, "zoo2d3-cli exact: cannot write %s\n", plotPath.c_str());
            status = 1;
        }
    }
#endif
    std::string out;
    if (json) {
        nlohmann::ordered_json o = exactJsonObject(a, plan, r);
        if (expectedTrials > 0) addExpected(o, expected);
        addProvenance(o);
        out = jsonLine(o) + "\n";
    } else {
        out = exactText(a, plan, r);
        if (expectedTrials > 0) out += expectedText(expected);
        out += provenanceText();
    }
    std::fputs(out.c_str(), stdout);
    // The note goes only into text output, so JSON output stays one object.
    if (!witnessDir.empty() && !r.result.witness && !json)
        std::printf("(no witness written: the mask is not broken)\n");
    return status;
}

// The shards of one exact test as one result.
int mergeExact(const std::vector<run::Part>& parts, const run::Merger& merger, bool json) {
    // Rebuilds the plan from the first part's test line, then checks two things: that the merged
    // range spans starts 1..count, and that the parts' points and offsets match the plan. It then
    // finishes the exact result from the merged range and prints it the way exact would.
    ExactArgs a;
    if (!exactArgsOfTestLine(parts.front().test, a)) {
        std::fprintf(stderr, "zoo2d3-cli merge: the parts' test line is not one of exact: \"%s\"\n",
                     parts.front().test.c_str());
        return 2;
    }
    a.jobs = 1;
    ExactPlan plan = planExact(a);
    const run::TrialRange& all = merger.merged();
    // Only the two ends are checked here: for a plan of 1000 starts, shards covering 1..600 give
    // "the last shard is missing".
    if (all.first != 1 || static_cast<std::uint64_t>(all.last) != plan.count) {
        std::fprintf(stderr,
                     "zoo2d3-cli merge: the shards hold starts %lld..%lld of 1..%llu: %s\n", all.first, all.last,
                     static_cast<unsigned long long>(plan.count),
                     all.first != 1 ? "the first shard is missing" : "the last shard is missing");
        return 2;
    }
    if (plan.points != parts.front().points || plan.offsets != parts.front().offsets) {
        std::fprintf(stderr, "zoo2d3-cli merge: the shards' points and offsets are not those of their test line\n");
        return 2;
    }
    ExactRun r;
    r.range.range = all;
    r.range.played = plan.count;
    // The table is finished from the merged range over the whole support. starts is set to the
    // plan's full count, as an unsharded run would report it.
    r.result = run::finishExact(all, plan.points, plan.starts);
    r.result.starts = plan.count;
    std::string out;
    if (json) {
        nlohmann::ordered_json o = exactJsonObject(a, plan, r);
        addProvenance(o);
        out = jsonLine(o) + "\n";
    } else {
        out = exactText(a, plan, r) + provenanceText();
    }
    std::fputs(out.c_str(), stdout);
    return 0;
}

}  // namespace cli
