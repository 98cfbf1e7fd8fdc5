// The dwork command as a user runs it: the generator's seed, what a part of
// a test says of itself, the warnings of the command line, and what it does
// when an output cannot be written.
#include <gtest/gtest.h>

#include <string>

#include "../support/FileText.h"
#include "../support/RunCli.h"
#include "../support/WorkDir.h"
#include "cli/Exact.h"

namespace {

using testing_support::readAll;
using testing_support::runCli;

// The text of an output with the lines of the run's moment left out: what
// the trials gave.
std::string countsOf(const std::string& text) {
    std::string out;
    std::size_t k = 0;
    while (k < text.size()) {
        std::size_t e = text.find('\n', k);
        if (e == std::string::npos) e = text.size();
        const std::string line = text.substr(k, e - k);
        if (line.rfind("run ", 0) != 0 && line.rfind("program ", 0) != 0 && line.rfind("command ", 0) != 0)
            out += line + "\n";
        k = e + 1;
    }
    return out;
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

}  // namespace
