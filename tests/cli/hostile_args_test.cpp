// Command lines and result files a user may hand the program by mistake:
// each is refused with one line, nothing is cut short into another value,
// and a result that cannot be saved is never reported as saved.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "../support/RunCli.h"
#include "../support/WorkDir.h"
#include "cli/Parse.h"
#include "cli/Survey.h"

namespace {

using testing_support::runCli;

// Each command line below must be refused with status 2 and exactly one line of output, and
// CA/ca5.dat in the scratch directory must still be empty afterwards, so a refused command has not
// gone on to write it.
TEST(CliArguments, ValuesOutOfTheirTypeOrRangeAreRefused) {
    // Some values are whole-type overflows that wrap to legal values if cut short: 2147483648 is
    // 2^31, 4294967297 is 2^32+1 (1 in 32 bits), 4294967299 is 2^32+3 (3), and
    // 18446744073709551617 is 2^64+1 (1). The rest are out of range (shard 0/3, 3/2, jobs 0),
    // empty or wrongly named outputs, one file for both outputs, and texts that are not plain
    // integers.
    for (const char* args : {"survey --shard 2147483648/2147483648", "survey --shard 4294967297/4294967297",
                             "survey --shard 0/3", "survey --shard 3/2", "survey --cells 4294967299/1",
                             "survey --cells 3/18446744073709551617", "survey --trials 99999999999999999999",
                             "survey --jobs 0", "survey --jsonl \"\"", "survey --png \"\"", "survey --png out.jpg",
                             "survey --cells 1/1 --jsonl same.png --png same.png", "dwork --trials 1e3",
                             "dwork --left \" 3\""}) {
        // A fresh scratch directory for each case, so one case's files cannot affect the next.
        testing_support::WorkDir dir;
        const auto r = runCli(args);
        EXPECT_EQ(r.status, 2) << args << ": " << r.output;
        // Counting newlines checks for one line of message, not a usage dump or several errors.
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << args << ": " << r.output;
        EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "CA" / "ca5.dat")) << args;
    }
}

// parseIntIn must accept only the whole text as a decimal integer with an optional sign, within
// min..max inclusive.
TEST(CliArguments, StrictIntegers) {
    struct Case {
        const char* text;
        long long min, max;
        bool ok;
        long long value;
    };
    // 9223372036854775808 is LLONG_MAX+1, so it is refused even though max is LLONG_MAX.
    // 4294967299 would wrap to 3 in 32 bits, which lies inside 0..63, so its refusal shows the
    // value is not truncated.
    const Case cases[] = {
        {"42", 0, 100, true, 42},          {"-7", -10, 10, true, -7},     {"+5", 0, 9, true, 5},
        {"101", 0, 100, false, 0},         {"", 0, 9, false, 0},          {"-", -9, 9, false, 0},
        {" 3", 0, 9, false, 0},            {"3 ", 0, 9, false, 0},        {"0x10", 0, 99, false, 0},
        {"9223372036854775808", 0, LLONG_MAX, false, 0}, {"4294967299", 0, 63, false, 0},
    };
    for (const auto& c : cases) {
        long long v = 0;
        EXPECT_EQ(cli::parseIntIn(c.text, c.min, c.max, v), c.ok) << c.text;
        // v is compared only on success, because this test expects nothing of v after a refusal.
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    long long v = 0;
    // The length-3 constructor keeps the NUL, so the text is "1", NUL, "2". A parser that stopped
    // at the NUL would read 1 and accept it.
    EXPECT_FALSE(cli::parseIntIn(std::string("1\0" "2", 3), 0, 99, v)) << "a NUL inside the text";
}

TEST(CliResults, JsonLinesWithNonsenseAreRefused) {
    // good must parse, and every bad line below is made from it by one replacement, so each
    // refusal has a single cause.
    const std::string good =
        "{\"left\": 7, \"right\": 1, \"points\": 5, \"trials\": 20000, \"C\": 81, \"broken\": false, "
        "\"growing\": true, \"reference\": \"5/81\", \"compare\": \"same\"}";
    cli::SurveyResult r;
    ASSERT_TRUE(cli::parseJsonLine(good, r));
    // with replaces only the first occurrence of from. If from is absent, find gives npos and
    // replace throws std::out_of_range, which ends the test.
    const auto with = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    for (const std::string& bad :
         {with("\"points\": 5", "\"points\": 1099511627776"), with("\"C\": 81", "\"C\": 100000000000000000000000"),
          with("\"C\": 81", "\"C\": -4"), with("\"trials\": 20000", "\"trials\": -1"),
          with("\"left\": 7", "\"left\": 4294967303"), with("\"C\": 81", std::string("\"C\": 8\0" "1", 8))})
        EXPECT_FALSE(cli::parseJsonLine(bad, r)) << bad;
    // Lines that are not one strict JSON object of a result, with the reason
    // the reader gives.
    struct Case {
        // why is a fragment that the reason set by parseJsonLine must contain, not the whole
        // message.
        std::string line, why;
    } cases[] = {
        // Two lines spliced by two writers.
        {with("\"same\"}", "\"same\"{\"left\": 7, \"right\": 1}"), "not one JSON object"},
        {good + good, "not one JSON object"},
        {good + " x", "not one JSON object"},
        // An object inside the line.
        {with("\"points\"", "{\"left\": 3, \"right\": 1}, \"points\""), "not one JSON object"},
        {with("\"points\": 5", "\"points\": 5, \"inner\": {\"C\": 27}"), "inside"},
        {with("\"points\": 5", "\"points\": 5, \"list\": [1]"), "inside"},
        {with("\"C\": 81", "\"C\": 81, \"C\": 27"), "\"C\" is given twice"},
        {with("\"left\": 7", "\"left\": 7, \"left\": 3"), "\"left\" is given twice"},
        {with("\"C\": 81, ", ""), "no \"Cr\""},
        {with("\"trials\": 20000, ", ""), "no \"trials\""},
        {with("\"C\": 81", "\"C\": 81.0"), "\"C\" is not a whole number"},
        {with("\"C\": 81", "\"C\": \"81\""), "\"C\" is not a whole number"},
        {with("\"C\": 81", "\"C\": 8e1"), "\"C\" is not a whole number"},
        {with("\"C\": 81", "\"C\": null"), "\"C\" is not a whole number"},
        {with("\"broken\": false", "\"broken\": true"), "null for a broken mask"},
        {with("\"trials\": 20000", "\"trials\": 99999999999999999999"), "\"trials\""},
        {with("\"left\": 7", "\"left\": 8"), "not a cell of the table"},
        {with("\"growing\": true", "\"growing\": 1"), "true or false"},
        {with("\"compare\": \"same\"", "\"compare\": 1"), "not a string"},
        {with("}", ", \"settled\": true}"), "no \"unseenEstimate\""},
        {with("}", ", \"C6\": 12}"), "no \"broken6\""},
        {with("}", ", \"askedTrials\": 300, \"untilSettled\": false, \"ruleDistance6\": false, \"minTrials\": 5}"),
         "\"minTrials\" without"},
        {with("}", ", \"askedTrials\": 300, \"untilSettled\": true, \"minTrials\": 5, \"ruleDistance6\": false}"),
         "disagree"},
        // Played until quiet: a factor 1..1000, with minTrials and the settling
        // fields, never beside untilSettled.
        {with("}", ", \"settled\": true, \"unseenEstimate\": 0.000, \"askedTrials\": 300, \"untilSettled\": true, "
                   "\"untilQuiet\": 10, \"minTrials\": 5, \"ruleDistance6\": false}"),
         "both \"untilSettled\" and \"untilQuiet\""},
        {with("}", ", \"settled\": true, \"unseenEstimate\": 0.000, \"askedTrials\": 300, \"untilSettled\": false, "
                   "\"untilQuiet\": 10, \"ruleDistance6\": false}"),
         "no \"minTrials\""},
        {with("}", ", \"askedTrials\": 300, \"untilSettled\": false, \"untilQuiet\": 10, \"minTrials\": 5, "
                   "\"ruleDistance6\": false}"),
         "\"untilQuiet\" and \"settled\" disagree"},
        {with("}", ", \"settled\": true, \"unseenEstimate\": 0.000, \"askedTrials\": 300, \"untilSettled\": false, "
                   "\"untilQuiet\": 0, \"minTrials\": 5, \"ruleDistance6\": false}"),
         "\"untilQuiet\" is out of range"},
        {with("}", ", \"settled\": true, \"unseenEstimate\": 0.000, \"askedTrials\": 300, \"untilSettled\": false, "
                   "\"untilQuiet\": 1001, \"minTrials\": 5, \"ruleDistance6\": false}"),
         "\"untilQuiet\" is out of range"},
        {with("}", ", \"settled\": true, \"unseenEstimate\": 0.000, \"askedTrials\": 300, \"untilSettled\": false, "
                   "\"untilQuiet\": true, \"minTrials\": 5, \"ruleDistance6\": false}"),
         "\"untilQuiet\" is not a whole number"},
        {good.substr(0, good.find("\"growing\"") + 4), "not one JSON object"},
        {"", "not one JSON object"},
        {"[1, 2]", "not a JSON object"},
    };
    // Both ends of the factor's range are read.
    for (const char* f : {"1", "1000"}) {
        // A played-until-quiet line at each end of the factor's range, 1 and 1000, with settled
        // false, minTrials 20000 and no untilSettled true.
        const std::string quiet = with("}", std::string(", \"settled\": false, \"unseenEstimate\": 1.500, \"askedTrials\": "
                                                        "30000, \"untilSettled\": false, \"untilQuiet\": ") +
                                                f + ", \"minTrials\": 20000, \"ruleDistance6\": false}");
        std::string why;
        // On failure, why holds the reader's reason and is printed beside the line.
        ASSERT_TRUE(cli::parseJsonLine(quiet, r, &why)) << quiet << ": " << why;
        EXPECT_EQ(r.made.untilQuiet, std::stoi(f));
        EXPECT_EQ(r.made.minTrials, 20000);
        // Writing the result back must give untilQuiet directly followed by minTrials, with the
        // same values that were read.
        EXPECT_NE(cli::toJsonLine(r).find(", \"untilQuiet\": " + std::string(f) + ", \"minTrials\": 20000,"),
                  std::string::npos)
            << cli::toJsonLine(r);
    }
    // Every case must be refused, and its reason must name the expected cause.
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(cli::parseJsonLine(c.line, r, &why)) << c.line;
        EXPECT_NE(why.find(c.why), std::string::npos) << c.line << "\n  gave: " << why;
    }

    testing_support::WorkDir dir;
    std::ofstream("parts.jsonl") << good << "\n" << with("\"trials\": 20000", "\"trials\": -1") << "\n";
    const auto out = runCli("survey --from parts.jsonl");
    EXPECT_EQ(out.status, 2);
    EXPECT_NE(out.output.find("parts.jsonl:2:"), std::string::npos) << out.output;
}

// /dev/full opens, but every write to it fails for lack of space. Where it does not exist, the
// test is skipped.
TEST(CliResults, AResultThatCannotBeWrittenIsAnError) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    testing_support::WorkDir dir;
    // An unwritable --jsonl must end with a nonzero status and a message that names the file.
    const auto jsonl = runCli("survey --cells 1/1 --trials 20 --jsonl /dev/full");
    EXPECT_NE(jsonl.status, 0) << jsonl.output;
    EXPECT_NE(jsonl.output.find("/dev/full"), std::string::npos) << jsonl.output;
    // Here standard output itself is /dev/full through the shell redirection, so the JSON cannot
    // be delivered, and the status must still be nonzero.
    const auto out = runCli("dwork --trials 20 --json > /dev/full");
    EXPECT_NE(out.status, 0) << out.output;
}

TEST(CliResults, TestRunsLeaveTheReplayFileAlone) {
    testing_support::WorkDir dir;  // "CA/ca5.dat" exists: Random would rewrite it
    // The replay file is given known content, and neither command below may change it, including a
    // survey run with two jobs.
    std::ofstream(dir.path() / "CA" / "ca5.dat", std::ios::binary) << "mine";
    EXPECT_EQ(runCli("dwork --trials 30").status, 0);
    EXPECT_EQ(runCli("survey --cells 1/1,3/1 --trials 30 --jobs 2").status, 0);
    std::ifstream in(dir.path() / "CA" / "ca5.dat", std::ios::binary);
    // The whole file is read through istreambuf_iterator and must be exactly "mine".
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "mine");
}

TEST(CliArguments, HugeSpansRunWithoutOverflow) {
    // A negative span makes no sense and is refused (cli_conventions_test).
    testing_support::WorkDir dir;
    // 2147483647 is INT_MAX, the largest span a 32-bit int holds. The run must still end with
    // status 0.
    for (const char* span : {"2147483647"}) {
        const auto r = runCli(std::string("dwork --trials 200 --b-span ") + span);
        EXPECT_EQ(r.status, 0) << span << ": " << r.output;
    }
}

}  // namespace
