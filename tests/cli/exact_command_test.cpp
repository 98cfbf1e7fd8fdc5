// zoo2d3-cli exact as a user runs it: the exact counts of known masks, the
// bound on the starts, shards merged like the parts of a test, the witness of
// a broken mask replayed by script, and the exact table against sampled ones.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "../support/RunCli.h"
#include "../support/WorkDir.h"

namespace {

using nlohmann::json;
using testing_support::runCli;

json lastJson(const std::string& output) {
    // The JSON is the last line (a terminal's progress goes to standard error,
    // which is not a terminal here).
    std::istringstream in(output);
    std::string line, last;
    while (std::getline(in, line))
        if (!line.empty() && line[0] == '{') last = line;
    return json::parse(last);
}

// Whole runs of the default support and walks of the generator's cycle take
// seconds; under the sanitizers, minutes. Those run in the plain build.
#ifdef ZOO_SANITIZED
#define SKIP_LONG() GTEST_SKIP() << "long whole-command run: played in the plain build"
#else
#define SKIP_LONG() (void)0
#endif

json exactJson(const std::string& args) {
    const auto out = runCli("exact --json " + args);
    EXPECT_EQ(out.status, 0) << out.output;
    return lastJson(out.output);
}

TEST(ExactCommand, KnownMasksOnTheDefaultSupport) {
    SKIP_LONG();
    struct Case {
        const char* args;
        long long cr, total;
        int points;
    } cases[] = {
        // The start-up mask: the count the instructions promise, now over every start.
        {"", 27, 162, 4},
        // The 9-point mask the sampled test reads 751..768 for.
        {"--left 31 --right 7", 778, 4644, 9},
    };
    for (const Case& c : cases) {
        const json j = exactJson(c.args);
        EXPECT_EQ(j["Cr"], c.cr) << c.args;
        EXPECT_EQ(j["total"], c.total) << c.args;
        EXPECT_EQ(j["points"], c.points) << c.args;
        EXPECT_EQ(j["starts"], 446630) << c.args;
        EXPECT_EQ(j["supportStarts"], 446630) << c.args;
        EXPECT_EQ(j["support"], "full");
        EXPECT_EQ(j["broken"], false);
        EXPECT_EQ(j["complete"], true);
        EXPECT_TRUE(j["witness"].is_null());
    }
    const auto text = runCli("exact");
    EXPECT_EQ(text.status, 0);
    EXPECT_NE(text.output.find("Cr = 27 (exact over 446630 starts, every start the draws can produce)"), std::string::npos)
        << text.output;
    EXPECT_NE(text.output.find("ring lengths 20..25, 1..8 B cells or their complement, one per rotation class"),
              std::string::npos)
        << text.output;
}

TEST(ExactCommand, ASupportAboveTheBoundIsRefusedWithItsCount) {
    SKIP_LONG();
    const auto out = runCli("exact --max-starts 100000");
    EXPECT_EQ(out.status, 2);
    EXPECT_NE(out.output.find("446 630 starts to play"), std::string::npos) << out.output;
    EXPECT_NE(out.output.find("more than --max-starts 100 000"), std::string::npos) << out.output;
    // The bound at the count itself lets it play.
    EXPECT_EQ(runCli("exact --max-starts 446630 --length-base 20").status, 0);
    for (const char* bad : {"exact --support some", "exact --shard 0/3 --save-state x", "exact --shard 4/3 --save-state x",
                            "exact --shard 1/3", "exact --plot x.png", "exact --by-length --plot x.jpg"}) {
        const auto r = runCli(bad);
        EXPECT_EQ(r.status, 2) << bad << ": " << r.output;
    }
}

// Small fields: short rings, few B cells, so that every run is quick.
const char* kSmall = "--length-base 9 --length-span 4 --b-span 3";

TEST(ExactCommand, ShardsMergedEqualOneRunAndATamperedShardIsRefused) {
    testing_support::WorkDir dir;
    for (const char* mask : {"--left 3 --right 1", "--left 7 --right 3", "--left 9 --right 1 --whole"}) {
        const json whole = exactJson(std::string(kSmall) + " " + mask);
        for (int i = 1; i <= 3; ++i) {
            const auto r = runCli("exact " + std::string(kSmall) + " " + mask + " --shard " + std::to_string(i) +
                                  "/3 --save-state s" + std::to_string(i));
            ASSERT_EQ(r.status, 0) << r.output;
        }
        const auto merged = runCli("merge --json s3 s1 s2");
        ASSERT_EQ(merged.status, 0) << merged.output;
        const json m = lastJson(merged.output);
        for (const char* key : {"Cr", "total", "valueCounts", "U", "broken", "starts", "supportStarts"})
            EXPECT_EQ(m[key], whole[key]) << mask << " " << key;
        if (whole["broken"] == true) {
            EXPECT_EQ(m["ambiguousPatterns"], whole["ambiguousPatterns"]) << mask;
            EXPECT_EQ(m["witness"]["pattern"], whole["witness"]["pattern"]) << mask;
        }
        // A shard left out, and a shard changed after it was written.
        EXPECT_EQ(runCli("merge --json s1 s2").status, 2) << mask;
        std::string bytes;
        {
            std::ifstream in("s2", std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
        const std::size_t at = bytes.find("\nseen ");
        ASSERT_NE(at, std::string::npos) << bytes.substr(0, 300);
        bytes[at + 7] = bytes[at + 7] == '1' ? '2' : '1';
        std::ofstream("s2t", std::ios::binary) << bytes;
        const auto tampered = runCli("merge --json s1 s2t s3");
        EXPECT_EQ(tampered.status, 2) << mask;
        EXPECT_NE(tampered.output.find("checksum"), std::string::npos) << tampered.output;
    }
}

// Every pattern a sampled test enters is among the exact table's, so each of
// the six counts of a mask that is not broken is at least the sampled one;
// on a small support a long enough sampled test has seen every start and
// reads the exact counts.
TEST(ExactCommand, ExactHoldsEverySampledTableAndASmallSupportIsReachedBySampling) {
    SKIP_LONG();
    for (const char* mask : {"--left 7 --right 1", "--left 15 --right 3"}) {
        const json exact = exactJson(mask);
        const auto sampled = runCli(std::string("dwork --json --trials 20000 ") + mask);
        ASSERT_EQ(sampled.status, 0) << sampled.output;
        const json s = lastJson(sampled.output);
        for (int k = 0; k < 6; ++k) EXPECT_GE(exact["valueCounts"][k], s["valueCounts"][k]) << mask << " value " << k;
    }
    for (const char* mask : {"--left 7 --right 3"}) {
        // One ring length, NB 1 (2 for the eight largest draws): eight starts.
        const std::string tiny = std::string("--length-base 6 --length-span 0 --b-span 1 ") + mask;
        const json full = exactJson(tiny), gen = exactJson("--support generator " + tiny);
        const auto sampled = runCli("dwork --json --jobs 2 --trials 200000 " + tiny);
        ASSERT_EQ(sampled.status, 0) << sampled.output;
        const json s = lastJson(sampled.output);
        EXPECT_EQ(full["starts"], 8);
        EXPECT_EQ(gen["support"], "generator");
        EXPECT_GT(gen["generatorCycle"].get<long long>(), 0);
        EXPECT_EQ(s["valueCounts"], gen["valueCounts"]) << tiny;
        EXPECT_EQ(s["total"], gen["total"]) << tiny;
        EXPECT_EQ(gen["valueCounts"], full["valueCounts"]) << tiny;
        // A wider support: the generator draws only some of its starts, and
        // its table is part of the full one.
        const std::string small = std::string("--length-base 6 --length-span 2 --b-span 2 ") + mask;
        const json full2 = exactJson(small), gen2 = exactJson("--support generator " + small);
        EXPECT_LT(gen2["starts"].get<long long>(), full2["starts"].get<long long>()) << small;
        for (int k = 0; k < 6; ++k) EXPECT_LE(gen2["valueCounts"][k], full2["valueCounts"][k]) << small;
    }
}

TEST(ExactCommand, RingLengthByRingLengthAndTheirUnion) {
    SKIP_LONG();
    const json all = exactJson("--left 7 --right 3");
    const json by = exactJson("--by-length --left 7 --right 3");
    EXPECT_EQ(by["Cr"], all["Cr"]);
    EXPECT_EQ(by["total"], all["total"]);
    ASSERT_EQ(by["byLength"].size(), 6u);
    long long starts = 0;
    for (const json& l : by["byLength"]) {
        EXPECT_LE(l["Cr"].get<long long>(), all["Cr"].get<long long>());
        starts += l["starts"].get<long long>();
    }
    EXPECT_EQ(starts, 446630);
    EXPECT_EQ(by["byLength"][0]["length"], 20);
    EXPECT_EQ(by["byLength"][5]["length"], 25);
}

// The two starts of a broken mask's witness, each replayed by its script in
// the window: the same pattern of phases one row before, two phases after.
TEST(ExactCommand, ABrokenMasksWitnessReplaysItsTwoPhases) {
    testing_support::WorkDir dir;
    const auto out = runCli("exact --json --left 9 --right 1 --witness w");
    ASSERT_EQ(out.status, 0) << out.output;
    const json j = lastJson(out.output);
    ASSERT_EQ(j["broken"], true);
    ASSERT_TRUE(j["Cr"].is_null());
    std::vector<std::string> points[2];
    for (int k = 0; k < 2; ++k) {
        const auto folder = dir.path() / "w" / std::to_string(k + 1);
        ASSERT_EQ(std::filesystem::file_size(folder / "CA" / "ca.dat"), 68u);
        // Played in its folder, the script's expect of its own phase holds.
        std::filesystem::current_path(folder);
        const auto played = runCli("script witness.script");
        std::filesystem::current_path(dir.path());
        EXPECT_EQ(played.status, 0) << played.output;
        // Its points one row earlier, as printed.
        std::istringstream all(played.output);
        std::string line;
        while (std::getline(all, line))
            if (line.rfind("model.phaseMatrix[", 0) == 0) points[k].push_back(line.substr(line.find('=') + 1));
        EXPECT_EQ(points[k].size(), j["points"].get<std::size_t>()) << played.output;
    }
    // The same pattern in both starts, followed by two phases.
    EXPECT_EQ(points[0], points[1]);
    EXPECT_NE(j["witness"]["first"]["phase"], j["witness"]["second"]["phase"]);
}

// How fast sampling approaches the exact count: the expected count at each
// trial count lies between 0 and the exact Cr and grows; the sampled column
// is a dwork of the same mask.
TEST(ExactCommand, TheExpectedCountBesideASampledTest) {
    testing_support::WorkDir dir;
    const std::string small = std::string(kSmall) + " --left 7 --right 3";
    const json j = exactJson("--expected 3000 " + small);
    const json d = lastJson(runCli("dwork --json --trials 3000 " + small).output);
    ASSERT_TRUE(j["expected"].is_array());
    double before = 0;
    for (const json& row : j["expected"]) {
        const double e = row["expectedCr"].get<double>();
        EXPECT_GE(e, before);
        EXPECT_LE(e, j["Cr"].get<double>() + 1e-9);
        before = e;
    }
    const json& last = j["expected"].back();
    EXPECT_EQ(last["trials"], 3000);
    EXPECT_EQ(last["sampledCr"], d["Cr"]);
    EXPECT_EQ(j["entries"], j["total"]);
    // The picture of both against the trials.
    const auto plotted = runCli("exact --expected 1000 --plot e.png " + small);
    EXPECT_EQ(plotted.status, 0) << plotted.output;
    EXPECT_GT(std::filesystem::file_size("e.png"), 1000u);
}

}  // namespace
