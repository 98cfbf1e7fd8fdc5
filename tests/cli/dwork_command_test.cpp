// The dwork command as a user runs it: the generator's seed, what a part of
// a test says of itself, the warnings of the command line, and what it does
// when an output cannot be written.
#include <gtest/gtest.h>

#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "../support/FileText.h"
#include "../support/RunCli.h"
#include "../support/WorkDir.h"
#include "cli/DWork.h"
#include "cli/Exact.h"

namespace {

using testing_support::readAll;
using testing_support::runCli;

using nlohmann::json;

// The line of a text that starts with `name` ("" when none).
std::string lineOf(const std::string& text, const std::string& name) {
    const std::size_t at = text.rfind(name, 0) == 0 ? 0 : text.find("\n" + name);
    if (at == std::string::npos) return "";
    const std::size_t start = at == 0 ? 0 : at + 1;
    return text.substr(start, text.find('\n', start) - start);
}

// The detection floor of T trials as the program prints it: 4.6 / T, three figures.
std::string floorOf(long long trials) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3g", 4.6 / static_cast<double>(trials));
    return buf;
}

TEST(DWorkSeed, TheDefaultIsTheProgramsSeedAndAnotherSeedPlaysOtherTrialsOnAnyThreads) {
    testing_support::WorkDir dir;
    const auto plain = runCli("dwork --trials 300 --jobs 1");
    const auto one = runCli("dwork --trials 300 --jobs 1 --seed 1");
    const auto other = runCli("dwork --trials 300 --jobs 1 --seed 2");
    const auto otherApart = runCli("dwork --trials 300 --jobs 3 --seed 2");
    ASSERT_EQ(plain.status, 0) << plain.output;
    ASSERT_EQ(other.status, 0) << other.output;
    const auto hitsLine = [](const std::string& t) {
        const std::size_t at = t.find("\nhits ");
        return t.substr(at, t.find('\n', at + 1) - at);
    };
    EXPECT_EQ(hitsLine(one.output), hitsLine(plain.output));
    EXPECT_NE(hitsLine(other.output), hitsLine(plain.output)) << "the seed does not reach the trials";
    EXPECT_EQ(hitsLine(otherApart.output), hitsLine(other.output)) << "the seed does not reach the trials played apart";
}

TEST(DWorkSeed, ValuesOutsideThirtyTwoBitsAreRefused) {
    testing_support::WorkDir dir;
    for (const char* v : {"-1", "4294967296", "1.5", "x", ""}) {
        const auto r = runCli(std::string("dwork --trials 10 --seed '") + v + "'");
        EXPECT_EQ(r.status, 2) << v << ": " << r.output;
        EXPECT_NE(r.output.find("--seed"), std::string::npos) << r.output;
    }
    for (const char* v : {"0", "4294967295"}) {
        const auto r = runCli(std::string("dwork --trials 10 --jobs 1 --seed ") + v);
        EXPECT_EQ(r.status, 0) << v << ": " << r.output;
    }
    // The full support of the exact test draws nothing: a seed there means nothing.
    EXPECT_EQ(runCli("exact --seed 5").status, 2);
}

TEST(DWorkSeed, PartsOfTwoSeedsDoNotMerge) {
    testing_support::WorkDir dir;
    ASSERT_EQ(runCli("dwork --left 7 --right 1 --trial-range 1..100 --save-state a").status, 0);
    ASSERT_EQ(runCli("dwork --left 7 --right 1 --seed 9 --trial-range 101..200 --save-state b").status, 0);
    const auto merged = runCli("merge a b");
    EXPECT_EQ(merged.status, 2) << merged.output;
    EXPECT_NE(merged.output.find("seed"), std::string::npos) << merged.output;
    // Both parts of one seed merge into the run of that seed.
    ASSERT_EQ(runCli("dwork --left 7 --right 1 --seed 9 --trial-range 1..100 --save-state a").status, 0);
    const auto same = runCli("merge a b");
    const auto whole = runCli("dwork --left 7 --right 1 --seed 9 --trials 200 --jobs 1");
    ASSERT_EQ(same.status, 0) << same.output;
    const auto verdictOf = [](const std::string& t) { return t.substr(t.rfind("\nCr")); };
    EXPECT_EQ(verdictOf(same.output), verdictOf(whole.output));
}

TEST(DWorkSeed, TheExactTestLineKeepsTheSeed) {
    cli::ExactArgs a;
    a.left = 7;
    a.generator = true;
    a.ruleDistance6 = true;
    for (std::uint32_t seed : {1u, 0u, 77u, 4294967295u}) {
        a.seed = seed;
        cli::ExactPlan p;
        p.count = 12;
        const std::string line = cli::exactTestLine(a, p);
        cli::ExactArgs back;
        ASSERT_TRUE(cli::exactArgsOfTestLine(line, back)) << line;
        EXPECT_EQ(back.seed, seed) << line;
        EXPECT_TRUE(back.ruleDistance6) << line;
    }
    cli::ExactArgs back;
    EXPECT_FALSE(cli::exactArgsOfTestLine("exact left 7 right 1 points 0 length-base 20 length-span 5 b-span 7 "
                                          "history-limit 2000 support generator starts 12 seed 4294967296",
                                          back));
    EXPECT_FALSE(cli::exactArgsOfTestLine("exact left 7 right 1 points 0 length-base 20 length-span 5 b-span 7 "
                                          "history-limit 2000 support generator starts 12 seed",
                                          back));
}

// A part tells the trials it played and makes no claim on the whole test;
// a whole test keeps its claim.
TEST(DWorkPart, APartReportsItsOwnRangeAndFloorAndNoCr) {
    testing_support::WorkDir dir;
    const auto text = runCli("dwork --left 7 --right 1 --jobs 1 --trial-range 201..300 --save-state x.state");
    ASSERT_EQ(text.status, 0) << text.output;
    EXPECT_NE(lineOf(text.output, "trials").find("100   (trials 201..300, a part of a test)"), std::string::npos)
        << text.output;
    EXPECT_NE(lineOf(text.output, "detectionFloor").find(" " + floorOf(100) + " "), std::string::npos) << text.output;
    EXPECT_EQ(text.output.find("Cr \xe2\x89\xa5"), std::string::npos) << "a part claims a Cr:\n" << text.output;
    EXPECT_EQ(text.output.find("after 300 trials"), std::string::npos) << text.output;

    const auto j = json::parse(runCli("dwork --left 7 --right 1 --jobs 1 --trial-range 201..300 --save-state x.state --json").output);
    EXPECT_EQ(j["trials"], 100);
    EXPECT_EQ(j["firstTrial"], 201);
    EXPECT_EQ(j["lastTrial"], 300);
    EXPECT_TRUE(j["Cr"].is_null());
    EXPECT_EQ(j["verdict"], "part");
    EXPECT_DOUBLE_EQ(j["detectionFloor"].get<double>(), std::stod(floorOf(100)));

    // The same trials as a whole test from the first: its claim and floor.
    const auto whole = json::parse(runCli("dwork --left 7 --right 1 --jobs 1 --trials 300 --json").output);
    EXPECT_EQ(whole["trials"], 300);
    EXPECT_FALSE(whole["Cr"].is_null());
    EXPECT_FALSE(whole.contains("firstTrial"));
    EXPECT_DOUBLE_EQ(whole["detectionFloor"].get<double>(), std::stod(floorOf(300)));
}

// An "Npoint" item's default offsets that are not the mask's are said, in
// text and JSON; the mask's own offsets (in any order) are not.
TEST(DWorkOffsets, OffsetsThatAreNotTheMasksAreSaid) {
    testing_support::WorkDir dir;
    struct Case {
        const char* args;
        bool masks;
    } cases[] = {{"--points 9 --left 3 --right 1", false},
                 {"--points 5 --left 3 --right 1", false},
                 {"--left 3 --right 1", true},
                 {"--points 4 --left 3 --right 1", true}};  // the item's -2 -1 0 1 are the mask's points
    for (const Case& c : cases) {
        const std::string args = std::string("dwork --trials 30 --jobs 1 ") + c.args;
        const auto text = runCli(args);
        ASSERT_EQ(text.status, 0) << args << ": " << text.output;
        EXPECT_EQ(text.output.find("offsets are not the mask's") == std::string::npos, c.masks) << args << "\n"
                                                                                                << text.output;
        const auto j = json::parse(runCli(args + " --json").output);
        EXPECT_EQ(j["offsetsAreTheMasks"], c.masks) << args;
        if (!c.masks) {
            EXPECT_EQ(j["maskOffsets"], json::parse("[0, 1, -1, -2]")) << args;
        }
    }
}

// NB far beyond the ring's length covers the whole ring with B in almost
// every trial, and nothing happens there: the result says so rather than
// letting an unchanged count pass for settling. With the panel's NB it says
// nothing.
TEST(DWorkOffsets, TrialsWhereNothingHappensAreSaid) {
    testing_support::WorkDir dir;
    for (const bool huge : {false, true}) {
        const std::string args =
            std::string("dwork --trials 40 --jobs 1 --left 3 --right 1") + (huge ? " --b-span 99999" : "");
        const auto text = runCli(args);
        ASSERT_EQ(text.status, 0) << args << ": " << text.output;
        EXPECT_EQ(text.output.find("% of the trials are rings of one state, where nothing happens") !=
                      std::string::npos,
                  huge)
            << text.output;
        const auto j = json::parse(runCli(args + " --json").output);
        EXPECT_EQ(j.contains("oneStateShare"), huge) << args;
        // Draws below about 200 B cells may leave a cell of 20..24 uncovered:
        // under 1 % of the 32 768 draws.
        if (huge) {
            EXPECT_GE(j["oneStateShare"].get<double>(), 0.98);
            EXPECT_LE(j["oneStateShare"].get<double>(), 1.0);
        }
    }
}

// Every output names where it comes from: the fields, the seed, the program,
// the command line, the date and the time taken, and the run they belong to.
TEST(DWorkProvenance, TextJsonAndTraceSayWhereTheyComeFrom) {
    testing_support::WorkDir dir;
    const auto text = runCli("dwork --trials 50 --jobs 1 --b-span 6 --length-base 22 --seed 5");
    ASSERT_EQ(text.status, 0) << text.output;
    EXPECT_EQ(lineOf(text.output, "fields"), "fields       N0 22, dN0 5, NB 6, C= 2000, seed 5");
    EXPECT_EQ(lineOf(text.output, "command"),
              "command      zoo2d3-cli dwork --trials 50 --jobs 1 --b-span 6 --length-base 22 --seed 5");
    EXPECT_EQ(lineOf(text.output, "program").rfind("program      zoo2d3 ", 0), 0u) << text.output;
    EXPECT_NE(lineOf(text.output, "run").find(", started 20"), std::string::npos) << text.output;

    const auto out = runCli("dwork --trials 50 --jobs 1 --history-limit 150 --trace t.jsonl --json");
    ASSERT_EQ(out.status, 0) << out.output;
    const json j = json::parse(out.output);
    EXPECT_EQ(j["lengthBase"], 20);
    EXPECT_EQ(j["lengthSpan"], 5);
    EXPECT_EQ(j["bSpan"], 7);
    EXPECT_EQ(j["historyLimit"], 150);
    EXPECT_EQ(j["seed"], 1);
    EXPECT_EQ(j["command"], "zoo2d3-cli dwork --trials 50 --jobs 1 --history-limit 150 --trace t.jsonl --json");
    EXPECT_TRUE(j["elapsedSeconds"].is_number());
    EXPECT_EQ(j["date"].get<std::string>().size(), 20u);
    // The trace's first line names the same run; a second run is another.
    std::ifstream trace("t.jsonl");
    std::string head;
    std::getline(trace, head);
    const json h = json::parse(head);
    EXPECT_EQ(h["run"], j["run"]);
    EXPECT_EQ(h["historyLimit"], 150);
    EXPECT_EQ(h["program"], j["program"]);
    const json again = json::parse(runCli("dwork --trials 50 --jobs 1 --json").output);
    EXPECT_NE(again["run"], j["run"]);
}

// The JSON of dwork, merge and exact is read back whole by the JSON library,
// whatever the file names hold: quotes, backslashes, control bytes, invalid UTF-8.
TEST(DWorkJson, HostileFileNamesRoundTrip) {
    testing_support::WorkDir dir;
    const std::string name = "q\"b\\c\x01" "d\x1f\ne\xff\xfe.x";  // (no single quote: the shell quotes it)
    const auto parsed = [](const std::string& out) {
        const json j = json::parse(out, nullptr, false);
        EXPECT_FALSE(j.is_discarded()) << out;
        return j;
    };
    const auto d = runCli("dwork --trials 20 --jobs 1 --trace '" + name + "' --json");
    ASSERT_EQ(d.status, 0) << d.output;
    json j = parsed(d.output);
    const std::string command = j.value("command", "");
    // Control bytes are shown, invalid UTF-8 replaced: the rest of the name as given.
    EXPECT_NE(command.find("q\"b\\c\\x01d\\x1f\\x0ae\xef\xbf\xbd\xef\xbf\xbd.x"), std::string::npos) << command;
    std::ifstream trace(name);
    std::string head;
    std::getline(trace, head);
    EXPECT_EQ(parsed(head)["command"], command);

    ASSERT_EQ(runCli("dwork --trial-range 1..10 --save-state '" + name + "'").status, 0);
    const auto m = runCli("merge --json '" + name + "'");
    ASSERT_EQ(m.status, 0) << m.output;
    EXPECT_EQ(parsed(m.output)["trials"], 10);

    const auto e = runCli("exact --left 1 --right 1 --shard 1/1 --save-state '" + name + "' --json");
    ASSERT_EQ(e.status, 0) << e.output;
    EXPECT_FALSE(parsed(e.output)["Cr"].is_null());
    // The trace line itself: through the library too.
    EXPECT_EQ(cli::traceLine(run::TableState{}),
              "{\"trials\": 0, \"hits\": 0, \"total\": 0, \"valueCounts\": [0, 0, 0, 0, 0, 0], \"U\": [0, 0, 0]}");
}

// A file that cannot be written when the result is known: the result is
// printed all the same, the file named, and the status is 1 (as --help says).
TEST(DWorkOutputs, AFailedWriteKeepsTheResultAndSaysWhichFile) {
    testing_support::WorkDir dir;
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    std::filesystem::create_symlink("/dev/full", "full.jsonl");
    std::filesystem::create_symlink("/dev/full", "full.state");
    for (const std::string option : {"--trace full.jsonl", "--save-state full.state"}) {
        const auto r = runCli("dwork --trials 30 --jobs 1 " + option + " --plot fine.png");
        EXPECT_EQ(r.status, 1) << option << ": " << r.output;
        EXPECT_NE(r.output.find("Cr \xe2\x89\xa5 27 after 30 trials"), std::string::npos) << r.output;
        const std::string file = option.substr(option.find(' ') + 1);
        EXPECT_NE(lineOf(r.output, "not written").find(file + " (" + option.substr(0, option.find(' ')) + ")"),
                  std::string::npos)
            << r.output;
        const auto j = runCli("dwork --trials 30 --jobs 1 --json " + option);
        EXPECT_EQ(j.status, 1);
        const std::size_t at = j.output.rfind('{', 0) == 0 ? 0 : j.output.find("\n{") + 1;
        const json o = json::parse(j.output.substr(at, j.output.find('\n', at) - at));
        EXPECT_EQ(o["Cr"], 27);
        EXPECT_EQ(o["notWritten"][0]["file"], file);
    }
#ifdef ZOO_SURVEY_PNG
    EXPECT_TRUE(std::filesystem::exists("fine.png")) << "the picture that could be written was not";
#endif
    // The same for merge: its result over the parts, and the file named.
    ASSERT_EQ(runCli("dwork --trial-range 1..30 --save-state p.state").status, 0);
    const auto merged = runCli("merge --trace full.jsonl p.state");
    EXPECT_EQ(merged.status, 1) << merged.output;
    EXPECT_NE(merged.output.find("Cr \xe2\x89\xa5 27 after 30 trials"), std::string::npos) << merged.output;
    EXPECT_NE(lineOf(merged.output, "not written").find("full.jsonl (--trace)"), std::string::npos) << merged.output;
    // Every file written: status 0, and the help says what 1 is.
    EXPECT_EQ(runCli("dwork --trials 30 --jobs 1 --trace t.jsonl").status, 0);
    for (const char* command : {"dwork", "merge", "exact"})
        EXPECT_NE(runCli(std::string(command) + " --help").output.find("1 an output"), std::string::npos) << command;
}

// A part file that another run is writing is refused before any trial; once
// it is free, the same command writes it.
TEST(DWorkOutputs, ASecondRunSavingToTheSamePartIsRefused) {
    testing_support::WorkDir dir;
    ASSERT_EQ(runCli("dwork --trial-range 1..10 --save-state p.state").status, 0);
    const std::string before = readAll("p.state");
    const int fd = ::open("p.state", O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    const auto second = runCli("dwork --trial-range 11..20 --save-state p.state");
    EXPECT_EQ(second.status, 2) << second.output;
    EXPECT_NE(second.output.find("is writing p.state"), std::string::npos) << second.output;
    EXPECT_EQ(readAll("p.state"), before);
    // So is an exact shard.
    const auto shard = runCli("exact --left 1 --right 1 --shard 1/1 --save-state p.state");
    EXPECT_EQ(shard.status, 2) << shard.output;
    EXPECT_EQ(readAll("p.state"), before);
    ::close(fd);
    EXPECT_EQ(runCli("dwork --trial-range 11..20 --save-state p.state").status, 0);
    EXPECT_NE(readAll("p.state"), before);
}

}  // namespace
