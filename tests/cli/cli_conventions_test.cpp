// The command line follows the habits users bring from other tools: --help
// and --version, "unknown option", one line and status 2 for a value that
// cannot make sense, and a text result that says what it means.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "../support/RunCli.h"
#include "../support/RunMoment.h"
#include "../support/WorkDir.h"
#include "cli/DWorkText.h"

namespace {

using testing_support::runCli;
using testing_support::withoutRunMoment;

std::size_t lines(const std::string& s) { return static_cast<std::size_t>(std::count(s.begin(), s.end(), '\n')); }

TEST(CliConventions, ArgumentCases) {
    struct Case {
        const char* args;
        int status;
        const char* says;  // a part of the output
        bool oneLine;      // the output is exactly one line
    };
    const Case cases[] = {
        {"--version", 0, "zoo2d3-cli 1.", true},
        {"--help", 0, "--history-limit N", false},
        {"-h", 0, "--resume FILE", false},
        {"dwork --help", 0, "--length-span N      dN0", false},
        {"merge --help", 0, "--settling", false},
        {"survey --help", 0, "--trials N           trials per cell, at least 1 (default 20000)", false},
        {"", 2, "usage: zoo2d3-cli", false},
        {"--x", 2, "unknown option --x", true},
        {"frobnicate", 2, "unknown command 'frobnicate'", true},
        {"dwork --x", 2, "unknown option --x", true},
        {"dwork --x 3", 2, "unknown option --x", true},
        {"dwork --trails 3", 2, "unknown option --trails (did you mean --trials?)", true},
        {"dwork --until-setled", 2, "(did you mean --until-settled?)", true},
        {"survey --jsn x", 2, "unknown option --jsn (did you mean --jsonl?)", true},
        {"merge --setling a", 2, "unknown option --setling (did you mean --settling?)", true},
        {"dwork --trials=0", 2, "--trials must be at least 1", true},
        {"survey --x", 2, "unknown option --x", true},
        {"dwork --trials", 2, "option --trials needs a value", true},
        {"dwork --history-limit 0", 2, "--history-limit (C=) must be a whole number from 1 to 2003, not '0'", true},
        {"dwork --history-limit 2004", 2, "C=", true},
        {"dwork --length-base 0", 2, "--length-base (N0) must be a whole number from 1 to 64, not '0'", true},
        {"dwork --length-base 65", 2, "N0", true},
        {"dwork --length-base 62", 2, "gives rings longer than 64 cells", true},
        {"dwork --length-span -1", 2, "--length-span (dN0) must be a whole number from 0 to 44, not '-1'", true},
        {"dwork --length-base 60 --length-span 5", 2, "from 0 to 4", true},
        {"dwork --b-span 0", 2, "--b-span (NB) must be a whole number of at least 1, not '0'", true},
        {"dwork --b-span -2147483648", 2, "NB", true},
        {"dwork --trials 0", 2, "--trials must be at least 1", true},
        {"dwork --points 10", 2, "--points must be auto or 3..9", true},
        {"dwork --left 64", 2, "outside 0..63", true},
        {"dwork --min-trials 5", 2, "--min-trials goes with --until-settled", true},
        {"survey --min-trials 5", 2, "--min-trials goes with --until-settled", true},
        {"dwork --until-settled --min-trials -1", 2, "--min-trials must be 0..", true},
        {"dwork --max-trials 5", 2, "--max-trials goes with --until-settled or --until-quiet", true},
        {"survey --max-trials 5", 2, "--max-trials goes with --until-settled or --until-quiet", true},
        {"dwork --until-quiet 10 --until-settled", 2, "--until-settled and --until-quiet are two stop rules", true},
        {"survey --until-settled --until-quiet 10", 2, "--until-settled and --until-quiet are two stop rules", true},
        {"dwork --until-quiet 0", 2, "--until-quiet needs a whole number from 1 to 1000, not '0'", true},
        {"dwork --until-quiet=1001", 2, "--until-quiet needs a whole number from 1 to 1000, not '1001'", true},
        {"survey --until-quiet 0", 2, "--until-quiet needs a whole number from 1 to 1000, not '0'", true},
        {"survey --until-quiet 1001", 2, "--until-quiet needs a whole number from 1 to 1000, not '1001'", true},
        {"dwork --until-quiet", 2, "option --until-quiet needs a value", true},
        {"dwork --until-quiet 10 --trials 5", 2, "--until-quiet plays up to --max-trials, not --trials", true},
        {"survey --until-quiet 10 --trials 5", 2, "--until-quiet plays up to --max-trials, not --trials", true},
        {"dwork --until-quiet 10 --trial-range 1..10 --save-state p", 2, "--until-quiet plays a whole test", true},
        {"script --steps-per-tick 0", 2, "--steps-per-tick takes 1..1000000000, not '0'", true},
        {"script --steps-per-tick", 2, "--steps-per-tick needs a value", true},
        // A directory given as a file to read (CA is one).
        {"script CA", 2, "CA is a directory", true},
        {"survey --from CA", 2, "CA is a directory", true},
        {"survey --cells 3/1 --trials 20 --resume CA", 2, "cannot write CA: Is a directory", true},
        {"merge CA", 2, "CA is a directory", true},
    };
    testing_support::WorkDir dir;
    for (const Case& c : cases) {
        const auto r = runCli(c.args);
        EXPECT_EQ(r.status, c.status) << c.args << ": " << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << ": " << r.output;
        if (c.oneLine) {
            EXPECT_EQ(lines(r.output), 1u) << c.args << ": " << r.output;
        }
    }
}

TEST(CliConventions, HelpListsEveryOptionWithItsDefault) {
    const auto dwork = runCli("dwork --help").output;
    for (const char* o : {"--left", "--right", "--trials", "--points", "--length-base", "--length-span", "--b-span",
                          "--history-limit", "--json", "--one-step-per-tick", "--until-settled", "--until-quiet"})
        EXPECT_NE(dwork.find(o), std::string::npos) << o;
    const auto survey = runCli("survey --help").output;
    for (const char* o : {"--trials", "--jobs", "--cells", "--shard", "--jsonl", "--resume", "--png", "--from",
                          "--until-settled", "--until-quiet"})
        EXPECT_NE(survey.find(o), std::string::npos) << o;
    // Every option line with a value says what it defaults to, or needs no default.
    for (const std::string& text : {dwork, survey}) {
        std::size_t at = 0;
        while ((at = text.find("\n  --", at)) != std::string::npos) {
            const std::size_t end = text.find("\n  -", at + 1);
            const std::string entry = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
            const bool takesValue = entry.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") < entry.find("  ", 5);
            if (takesValue && entry.find("--jsonl") == std::string::npos && entry.find("--png") == std::string::npos &&
                entry.find("--from") == std::string::npos && entry.find("--resume") == std::string::npos) {
                EXPECT_NE(entry.find("default"), std::string::npos) << entry;
            }
            ++at;
        }
    }
}

// The accepted edge of every range the table above refuses past.
TEST(CliConventions, TheEdgesOfEachRangeAreAccepted) {
    testing_support::WorkDir dir;
    for (const char* args : {"--left 63 --right 0 --points 3", "--left 0 --right 63 --points 3",
                             "--left 63 --right 63 --points 9", "--left 0 --right 0 --points 3", "--history-limit 1",
                             "--history-limit 2003", "--length-base 1", "--length-base 64 --length-span 0",
                             "--length-base 20 --length-span 44", "--length-span 0", "--b-span 1"}) {
        const auto r = runCli(std::string("dwork ") + args + " --trials 1 --json");
        EXPECT_EQ(r.status, 0) << args << ": " << r.output;
        EXPECT_EQ(r.output.rfind("{\"trials\": 1,", 0), 0u) << args << ": " << r.output;
    }
    const auto floor0 = runCli("dwork --until-settled --min-trials 0 --max-trials 1000 --json");
    EXPECT_EQ(floor0.status, 0) << floor0.output;
    for (const char* f : {"1", "1000"}) {
        const auto quiet = runCli(std::string("dwork --until-quiet ") + f + " --min-trials 0 --max-trials 1000 --json");
        EXPECT_EQ(quiet.status, 0) << f << ": " << quiet.output;
        EXPECT_NE(quiet.output.find(std::string("\"untilQuiet\": ") + f + ","), std::string::npos) << quiet.output;
    }
}

TEST(CliConventions, TextResultStartsWithWhatWasTestedAndEndsWithTheVerdict) {
    testing_support::WorkDir dir;
    const auto r = runCli("dwork --left 7 --right 1 --trials 400");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output.rfind("mask         left 7, right 1\noffsets      0 1 -1 -2 -3\npoints       5\n", 0), 0u)
        << r.output;
    // Not played until settled: how far it got, not "settled".
    const std::string verdict = "\nCr \xe2\x89\xa5 81 after 400 trials (no growth in the last tenth)\n";
    ASSERT_GT(r.output.size(), verdict.size());
    EXPECT_EQ(r.output.substr(r.output.size() - verdict.size()), verdict) << r.output;
    EXPECT_EQ(r.output.find("settled"), std::string::npos) << r.output;

    // The same words as the JSON for the same numbers.
    const auto json = runCli("dwork --left 7 --right 1 --trials 400 --json").output;
    for (const char* key : {"trials", "hits", "total", "valueCounts", "U", "ambiguities", "stopped", "points",
                            "offsets", "lastNewPattern", "detectionFloor"}) {
        EXPECT_NE(json.find(std::string("\"") + key + "\""), std::string::npos) << key;
        EXPECT_NE(r.output.find(std::string("\n") + key + " "), std::string::npos) << key;
    }

    const auto broken = runCli("dwork --left 5 --right 1 --trials 400");
    ASSERT_EQ(broken.status, 0) << broken.output;
    EXPECT_NE(broken.output.find("\nbroken: ambiguity in trial 1 at row 14, cell 0\n"), std::string::npos)
        << broken.output;
    // The JSON gives the mask, the verdict and where the first ambiguity came, as numbers.
    const auto brokenJson = runCli("dwork --left 5 --right 1 --trials 400 --json").output;
    for (const char* part : {"\"left\": 5, \"right\": 1,", "\"Cr\": null, \"verdict\": \"broken\"",
                             "\"ambiguityTrial\": 1, \"ambiguityRow\": 14, \"ambiguityCell\": 0"})
        EXPECT_NE(brokenJson.find(part), std::string::npos) << part << " in " << brokenJson;
}

// --until-settled stops at the first check at or past --min-trials where the
// counts have settled: 3/1 settles early, so a floor of 2000 stops at 2000
// exactly; a floor just past a check waits for the next (checks every 1000).
TEST(CliConventions, UntilSettledStopsAtTheFloorNotPastIt) {
    testing_support::WorkDir dir;
    struct Case {
        int floor;
        const char* trials;
    };
    for (const Case c : {Case{1999, "\"trials\": 2000,"}, Case{2000, "\"trials\": 2000,"},
                         Case{2001, "\"trials\": 3000,"}}) {
        const auto r = runCli("dwork --left 3 --right 1 --until-settled --min-trials " + std::to_string(c.floor) +
                              " --json");
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(r.output.rfind(std::string("{") + c.trials, 0), 0u) << c.floor << ": " << r.output;
        EXPECT_NE(r.output.find("\"settled\": true"), std::string::npos) << r.output;
    }
}

// The verdict of a plain run compares the "=  0" count at nine tenths of the
// trials with the end. For 15/3 it last grows at trial 2257 (238 to 239):
// 2507 trials check at 2507 - 250 = 2257 and find no growth after it; 2506
// check at 2256, before it. (A check at four fifths, 2006, would find growth.)
TEST(CliConventions, TheVerdictLooksAtTheLastTenthOfTheTrials) {
    testing_support::WorkDir dir;
    const auto before = runCli("dwork --left 15 --right 3 --trials 2256 --json");
    const auto at = runCli("dwork --left 15 --right 3 --trials 2257 --json");
    ASSERT_NE(before.output.find("\"valueCounts\": [238,"), std::string::npos) << before.output;
    ASSERT_NE(at.output.find("\"valueCounts\": [239,"), std::string::npos) << at.output;
    const auto growing = runCli("dwork --left 15 --right 3 --trials 2506");
    ASSERT_EQ(growing.status, 0) << growing.output;
    EXPECT_NE(growing.output.find("Cr \xe2\x89\xa5 239 after 2506 trials (still growing in the last tenth)"),
              std::string::npos)
        << growing.output;
    const auto still = runCli("dwork --left 15 --right 3 --trials 2507");
    ASSERT_EQ(still.status, 0) << still.output;
    EXPECT_NE(still.output.find("Cr \xe2\x89\xa5 239 after 2507 trials (no growth in the last tenth)"),
              std::string::npos)
        << still.output;
    // The JSON says the same, and names the trial of the last new pattern
    // (of any phase: at least the one that took "=  0" to 239).
    const auto json = runCli("dwork --left 15 --right 3 --trials 2507 --json");
    EXPECT_NE(json.output.find("\"verdict\": \"steady\""), std::string::npos) << json.output;
    const std::size_t key = json.output.find("\"lastNewPattern\": ");
    ASSERT_NE(key, std::string::npos) << json.output;
    const long long lastNew = std::stoll(json.output.substr(key + 18));
    EXPECT_GE(lastNew, 2257);
    EXPECT_LE(lastNew, 2507);
}

// A whole number after "key": in a JSON object; -1 for null or no such key.
long long jsonNumber(const std::string& json, const std::string& key) {
    const std::string k = "\"" + key + "\": ";
    const std::size_t at = json.find(k);
    if (at == std::string::npos || json.compare(at + k.size(), 4, "null") == 0) return -1;
    return std::stoll(json.substr(at + k.size()));
}

// --until-quiet F stops at the first multiple of 1000 trials, at or past
// --min-trials, that is at least F times the trial of the last new pattern;
// --max-trials caps it. Each stop is held against plain runs of one window
// (no stop rule, not played apart): the same last new pattern at the stop,
// and not quiet yet at the check before it.
TEST(CliConventions, UntilQuietStopsAtTheFirstQuietCheck) {
    testing_support::WorkDir dir;
    struct Case {
        const char* mask;
        int f;
        long long min, max;
        const char* verdict;  // a part of the text's verdict
    };
    const Case cases[] = {
        // Quiet at 5000 trials, between the floor and the cap.
        {"--left 11 --right 11", 10, 2000, 60000, "Cr = 215 (settled; quiet: 10\xc3\x97 the last new pattern)\n"},
        // Quiet long before the floor: stops at the floor.
        {"--left 3 --right 1", 10, 2000, 60000, "Cr = 27 (settled; quiet: 10\xc3\x97 the last new pattern)\n"},
        // Never quiet before the cap: settled by its rule, but not quiet.
        {"--left 7 --right 7", 10, 2000, 20000, "Cr = 161 (settled; not quiet: the last new pattern in trial "},
        {"--left 15 --right 1", 1, 2000, 60000,
         "after 2000 trials (still growing in the last tenth; quiet: 1\xc3\x97 the last new pattern)\n"},
        // Four points: the first ambiguity ends the test, quiet or not.
        {"--left 17 --right 1", 10, 2000, 60000, "\nbroken: ambiguity in trial 1 at row"},
    };
    for (const Case& c : cases) {
        const std::string args = std::string("dwork ") + c.mask + " --until-quiet " + std::to_string(c.f) +
                                 " --min-trials " + std::to_string(c.min) + " --max-trials " + std::to_string(c.max);
        const auto two = runCli(args + " --jobs 2 --json");
        ASSERT_EQ(two.status, 0) << args << ": " << two.output;
        EXPECT_EQ(withoutRunMoment(runCli(args + " --jobs 1 --json").output), withoutRunMoment(two.output)) << args;
        const auto text = runCli(args + " --jobs 2");
        EXPECT_NE(text.output.find(c.verdict), std::string::npos) << args << ": " << text.output;
        const long long t = jsonNumber(two.output, "trials");
        const long long last = jsonNumber(two.output, "lastNewPattern");
        if (two.output.find("\"verdict\": \"broken\"") != std::string::npos) {
            EXPECT_LT(t, c.min) << two.output;
            EXPECT_EQ(jsonNumber(two.output, "ambiguityTrial"), t) << two.output;
            EXPECT_NE(two.output.find("\"quiet\": null"), std::string::npos) << two.output;
            continue;
        }
        // Settled only where the settling rule held at the end.
        const bool settled = two.output.find("\"settled\": true") != std::string::npos;
        EXPECT_EQ(two.output.find("\"verdict\": \"settled\"") != std::string::npos, settled) << two.output;
        EXPECT_TRUE(t % 1000 == 0 || t == c.max) << two.output;
        EXPECT_GE(t, c.min);
        EXPECT_LE(t, c.max);
        const bool quiet = t >= c.f * last;
        EXPECT_TRUE(quiet || t == c.max) << two.output;
        EXPECT_NE(two.output.find(quiet ? "\"quiet\": true" : "\"quiet\": false"), std::string::npos) << two.output;
        // One window playing the same trials without a stop rule.
        const std::string plain = std::string("dwork ") + c.mask + " --jobs 1 --json --trials ";
        const auto same = runCli(plain + std::to_string(t));
        EXPECT_EQ(jsonNumber(same.output, "lastNewPattern"), last) << same.output;
        EXPECT_EQ(jsonNumber(same.output, "total"), jsonNumber(two.output, "total")) << same.output;
        if (t - 1000 >= c.min) {
            const auto before = runCli(plain + std::to_string(t - 1000));
            EXPECT_LT(t - 1000, c.f * jsonNumber(before.output, "lastNewPattern")) << before.output;
        }
        // A smaller factor or no floor stops no later.
        for (const std::string& other : {std::string(c.mask) + " --until-quiet 1 --min-trials " + std::to_string(c.min),
                                         std::string(c.mask) + " --until-quiet " + std::to_string(c.f) +
                                             " --min-trials 0"}) {
            const auto r = runCli("dwork " + other + " --max-trials " + std::to_string(c.max) + " --json");
            EXPECT_LE(jsonNumber(r.output, "trials"), t) << other << ": " << r.output;
        }
    }
}

// "settled" is said only of a test played until settled whose settling rule
// held; a plain run says how far it got and whether "=  0" grew in the last
// tenth of its trials.
TEST(CliConventions, Verdicts) {
    struct Case {
        long long c, checkpoint;  // "=  0" at the end and nine tenths in (-1: not taken)
        long long lastGrowth;     // the last trial that added to "=  0"
        bool settling, settled;
        int ambiguities;
        const char* text;
        run::Verdict verdict;
    };
    const Case cases[] = {
        {81, 81, 10, true, true, 0, "Cr = 81 (settled)", run::Verdict::Settled},
        // The rule held, but the test was not played until settled.
        {81, 81, 10, false, true, 0, "Cr \xe2\x89\xa5 81 after 3000 trials (no growth in the last tenth)",
         run::Verdict::Steady},
        // Played until settled, up to the last trial asked, without settling.
        {81, -1, 10, true, false, 0, "Cr \xe2\x89\xa5 81 after 3000 trials (no growth in the last tenth)",
         run::Verdict::Steady},
        {81, -1, 2701, true, false, 0, "Cr \xe2\x89\xa5 81 after 3000 trials (still growing in the last tenth)",
         run::Verdict::Growing},
        {81, -1, 2700, false, false, 0, "Cr \xe2\x89\xa5 81 after 3000 trials (no growth in the last tenth)",
         run::Verdict::Steady},
        {242, 240, 2900, false, false, 0,
         "Cr \xe2\x89\xa5 242 after 3000 trials (still growing in the last tenth)", run::Verdict::Growing},
        {242, 240, 2900, true, true, 2, "broken: ambiguity in trial 12 at row 3, cell 5", run::Verdict::Broken},
    };
    for (const Case& c : cases) {
        cli::DWorkResult r;
        r.trials = 3000;
        r.valueCounts[0] = c.c;
        r.checkpointCount = c.checkpoint;
        r.lastCChange = c.lastGrowth;
        r.settled = c.settled;
        r.ambiguities = c.ambiguities;
        r.ambiguityTrial = 12;
        r.ambiguityRow = 3;
        r.ambiguityCell = 5;
        EXPECT_EQ(cli::verdict(r, c.settling), c.text);
        EXPECT_EQ(cli::verdictOf(r, c.settling), c.verdict) << c.text;
    }
}

}  // namespace
