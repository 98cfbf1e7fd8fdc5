// The command line as a user meets it: the files dwork and merge write are
// checked before the first trial (a saved part still prints its result),
// --jobs follows the work and the machine, --option=value, and the masks of
// ten and eleven points the survey plays.
#include <gtest/gtest.h>

#include <chrono>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "../support/FileText.h"
#include "../support/RunCli.h"
#include "../support/RunMoment.h"
#include "../support/WorkDir.h"
#include "cli/Parse.h"

namespace {

using testing_support::runCli;

TEST(OutputPaths, BadOutputsAreRefusedBeforeTheFirstTrial) {
    testing_support::WorkDir dir;
    std::filesystem::create_directory("locked");
    std::filesystem::permissions("locked", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const bool rootCanWriteAnyway = std::ofstream("locked/probe").good();
    struct Case {
        const char* args;
        const char* says;
    };
    const Case cases[] = {
        {"--trace missing/t.jsonl", "there is no directory missing"},
        {"--plot missing/p.png", "there is no directory missing"},
        {"--save-state missing/s.part", "there is no directory missing"},
        {"--trace CA", "it is a directory"},
        {"--save-state CA", "it is a directory"},
        {"--trace same.txt --save-state ./same.txt", "--save-state and --trace name the same file"},
        {"--trace same.png --plot same.png", "--trace and --plot name the same file"},
        {"--trace locked/t.jsonl", "cannot write locked/t.jsonl"},
    };
    for (const Case& c : cases) {
        if (rootCanWriteAnyway && std::string(c.args).find("locked") != std::string::npos) continue;
        const auto started = std::chrono::steady_clock::now();
        // Ten million trials would take minutes: the refusal comes first.
        const auto r = runCli(std::string("dwork --trials 10000000 ") + c.args);
        const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        EXPECT_EQ(r.status, 2) << c.args << ": " << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << ": " << r.output;
        EXPECT_EQ(r.output.find('\n'), r.output.size() - 1) << c.args << ": " << r.output;
        EXPECT_LT(secs, 20) << c.args;
        EXPECT_FALSE(std::filesystem::exists("same.txt") || std::filesystem::exists("same.png")) << c.args;
    }
    // merge checks its outputs before reading the parts.
    const auto merge = runCli("merge --trace missing/t.jsonl no-such.part");
    EXPECT_EQ(merge.status, 2) << merge.output;
    EXPECT_NE(merge.output.find("there is no directory missing"), std::string::npos) << merge.output;
    std::filesystem::permissions("locked", std::filesystem::perms::owner_all);
}

TEST(OutputPaths, ASavedStateStillPrintsTheResult) {
    testing_support::WorkDir dir;
    const auto whole = runCli("dwork --left 7 --right 1 --trials 300 --json");
    const auto saved = runCli("dwork --left 7 --right 1 --trials 300 --json --save-state s.part");
    ASSERT_EQ(saved.status, 0) << saved.output;
    EXPECT_TRUE(std::filesystem::exists("s.part"));
    EXPECT_EQ(testing_support::withoutRunMoment(saved.output), testing_support::withoutRunMoment(whole.output));
}

}  // namespace

namespace {

// The physical memory, read apart from the program.
long long memoryBytes() {
    std::ifstream in("/proc/meminfo");
    std::string key;
    long long kb = 0;
    while (in >> key >> kb)
        if (key == "MemTotal:") return kb * 1024;
    return 0;
}

// --jobs asks for workers: no more are started than there is work and cores
// for, and a number the memory cannot hold (a worker takes up to 32 MB) is
// refused with a message.
TEST(Jobs, WorkersFollowTheWorkAndTheMachine) {
    testing_support::WorkDir dir;
    const long long holds = memoryBytes() / (32LL << 20);
    ASSERT_GT(holds, 2);
    for (const char* command : {"dwork --trials 10 --jobs ", "survey --cells 3/1 --trials 10 --jobs "}) {
        const auto refused = runCli(command + std::to_string(holds + 1));
        EXPECT_EQ(refused.status, 2) << refused.output;
        EXPECT_NE(refused.output.find("--jobs " + std::to_string(holds + 1) + " would need about"), std::string::npos)
            << refused.output;
        EXPECT_NE(refused.output.find("at most " + std::to_string(holds) + " workers"), std::string::npos)
            << refused.output;
    }
    // The workers started: no more than asked, than pieces of work, than cores.
    const long long cores = std::max(1u, std::thread::hardware_concurrency());
    struct Case {
        long long jobs, pieces, workers;
    };
    for (const Case c : {Case{200, 2, std::min(2LL, cores)}, Case{1, 100, 1}, Case{64, 1000, std::min(64LL, cores)},
                         Case{3, 0, 1}})
        EXPECT_EQ(cli::workersFor(c.jobs, c.pieces), c.workers) << c.jobs << " jobs, " << c.pieces << " pieces";
}

}  // namespace

namespace {

// "--option=value" is "--option value".
TEST(CommandLine, OptionsTakeTheirValueAfterAnEqualsSign) {
    testing_support::WorkDir dir;
    const auto spaced = runCli("dwork --left 7 --trials 30 --json");
    const auto joined = runCli("dwork --left=7 --trials=30 --json");
    ASSERT_EQ(spaced.status, 0) << spaced.output;
    EXPECT_EQ(joined.status, 0) << joined.output;
    EXPECT_EQ(testing_support::withoutRunMoment(joined.output), testing_support::withoutRunMoment(spaced.output));
    const auto survey = runCli("survey --cells=7/1 --trials=30 --jsonl=a.jsonl");
    EXPECT_EQ(survey.status, 0) << survey.output;
    EXPECT_TRUE(std::filesystem::exists("a.jsonl"));
}

// A cell of the survey with ten points can be followed up with dwork: the
// same count for the same trials, and its picture, titled with the mask,
// made without a word on standard error where the desktop's runtime
// directory is not set.
TEST(CommandLine, DworkPlaysTheTenPointMasksOfTheSurvey) {
    testing_support::WorkDir dir;
    const auto survey = runCli("survey --cells 31/15 --trials 40 --jsonl s.jsonl");
    ASSERT_EQ(survey.status, 0) << survey.output;
    const std::string line = testing_support::readAll("s.jsonl");
    const auto dwork = runCli("dwork --left 31 --right 15 --trials 40 --json");
    ASSERT_EQ(dwork.status, 0) << dwork.output;
    const std::size_t at = line.find("\"Cr\": ");
    ASSERT_NE(at, std::string::npos) << line;
    const std::string count = line.substr(at, line.find(',', at) - at);
    EXPECT_NE(dwork.output.find(count + ","), std::string::npos) << count << " vs " << dwork.output;
    EXPECT_NE(dwork.output.find("\"points\": 10,"), std::string::npos) << dwork.output;
    const std::string plot = "env -u XDG_RUNTIME_DIR " + std::string(ZOO_CLI_PATH) +
                             " dwork --left 31 --right 15 --trials 40 --plot p.png >/dev/null 2>err.txt";
    ASSERT_EQ(std::system(plot.c_str()), 0);
    EXPECT_EQ(testing_support::readAll("err.txt"), "");
    EXPECT_GT(std::filesystem::file_size("p.png"), 1000u);
}

}  // namespace
