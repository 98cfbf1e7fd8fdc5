// merge against dwork: the same trials give the same verdict; a part changed
// after it was written is refused with its file name; a --save-state that
// cannot be written whole leaves the previous part as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "engine/Theory.h"
#include "run/Parts.h"

#include "../support/FileText.h"
#include "../support/RunCli.h"
#include "../support/WorkDir.h"

namespace {

using testing_support::readAll;
using testing_support::runCli;

std::string lastLine(const std::string& text) {
    const std::size_t end = text.find_last_not_of('\n');
    if (end == std::string::npos) return {};
    const std::size_t start = text.rfind('\n', end);
    return text.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1) + 1);
}

TEST(MergeIntegrity, MergedHalvesGiveTheVerdictOfOneRun) {
    testing_support::WorkDir dir;
    struct Case {
        const char* mask;
        long long trials;
    } cases[] = {{"--left 7 --right 1", 1200}, {"--left 15 --right 3", 100}, {"--left 15 --right 3", 21}};
    for (const Case& c : cases) {
        const std::string mask = c.mask, n = std::to_string(c.trials), half = std::to_string(c.trials / 2);
        const auto one = runCli("dwork " + mask + " --jobs 1 --trials " + n);
        ASSERT_EQ(one.status, 0) << one.output;
        ASSERT_EQ(runCli("dwork " + mask + " --trial-range 1.." + half + " --save-state a").status, 0);
        ASSERT_EQ(runCli("dwork " + mask + " --trial-range " + std::to_string(c.trials / 2 + 1) + ".." + n +
                         " --save-state b")
                      .status,
                  0);
        const auto merged = runCli("merge b a");
        ASSERT_EQ(merged.status, 0) << merged.output;
        EXPECT_EQ(lastLine(merged.output), lastLine(one.output)) << mask << " " << n;
    }
}

TEST(MergeIntegrity, AChangedPartIsRefusedWithItsName) {
    testing_support::WorkDir dir;
    ASSERT_EQ(runCli("dwork --left 7 --right 1 --trial-range 1..300 --save-state a").status, 0);
    ASSERT_EQ(runCli("dwork --left 7 --right 1 --trial-range 301..600 --save-state b").status, 0);
    ASSERT_EQ(runCli("dwork --left 7 --right 1 --b-span 6 --trial-range 1..300 --save-state other").status, 0);
    const std::string good = readAll("a");
    ASSERT_EQ(runCli("merge a b").status, 0);
    const std::size_t seen = good.find("\nseen ") + 1;
    const std::string firstSeen = good.substr(seen, good.find('\n', seen) - seen + 1);
    const auto words = [&](const std::string& line) {
        std::vector<std::string> w;
        std::size_t k = 0;
        while (k < line.size()) {
            const std::size_t e = line.find_first_of(" \n", k);
            w.push_back(line.substr(k, e - k));
            k = e + 1;
        }
        return w;
    };
    const std::vector<std::string> f = words(firstSeen);  // seen PATTERN TARGET TRIAL SEQ ROW CELL COUNT TRIALS
    ASSERT_EQ(f.size(), 9u) << firstSeen;
    const auto edit = [&](const std::string& from, const std::string& to) {
        return testing_support::replaced(good, from, to);
    };
    std::string countTimes1000 = firstSeen, phase = firstSeen;
    countTimes1000.replace(countTimes1000.rfind(" " + f[7] + " "), f[7].size() + 1, " " + f[7] + "000");
    phase.replace(phase.find(" " + f[2] + " "), f[2].size() + 2, " " + std::string(f[2] == "0" ? "1" : "0") + " ");
    std::string otherTest = readAll("other");
    otherTest.replace(otherTest.find("b-span 6"), 8, "b-span 7");
    struct Case {
        std::string name, bytes;
    } cases[] = {
        {"count", edit(firstSeen, countTimes1000)},
        {"phase", edit(firstSeen, phase)},
        {"pattern deleted", edit(firstSeen, "")},
        {"trials", edit("trials 1 300", "trials 1 400")},
        {"program", edit("program zoo2d3 ", "program zoo2d3 9")},
        {"another test", otherTest},
    };
    for (const Case& c : cases) {
        std::ofstream("changed", std::ios::binary) << c.bytes;
        const auto r = runCli("merge changed b");
        EXPECT_EQ(r.status, 2) << c.name << ": " << r.output;
        EXPECT_NE(r.output.find("merge: changed: line"), std::string::npos) << c.name << ": " << r.output;
        EXPECT_NE(r.output.find("checksum does not match"), std::string::npos) << c.name << ": " << r.output;
    }
    // A part of the older format carries no checksum: nothing says it is unchanged.
    std::string old = edit("zoo2d3 dwork part 2\n", "zoo2d3 dwork part 1\n");
    old.erase(old.find("checksum "));
    std::ofstream("old", std::ios::binary) << old;
    const auto r = runCli("merge old b");
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find("old: a part of an older format"), std::string::npos) << r.output;
}

TEST(MergeIntegrity, AFailedSaveStateKeepsThePreviousPart) {
    testing_support::WorkDir dir;
    ASSERT_EQ(runCli("dwork --left 7 --right 1 --trial-range 1..300 --save-state a").status, 0);
    const std::string good = readAll("a");
    ASSERT_GT(good.size(), 8192u);
    // As on a full disk: no file may grow past 4 KiB (the signal that would
    // end the program is ignored, so the write fails instead).
    const int status = std::system(("bash -c \"ulimit -f 4; trap '' XFSZ; " + std::string(ZOO_CLI_PATH) +
                                    " dwork --left 7 --right 1 --trial-range 1..400 --save-state a\" > err 2>&1")
                                       .c_str());
    EXPECT_NE(status, 0);
    EXPECT_NE(readAll("err").find("cannot write a"), std::string::npos) << readAll("err");
    EXPECT_EQ(readAll("a"), good);
    for (const auto& e : std::filesystem::directory_iterator("."))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
    ASSERT_EQ(runCli("dwork --left 7 --right 1 --trial-range 301..600 --save-state b").status, 0);
    EXPECT_EQ(runCli("merge a b").status, 0);
}

// FNV-1a, 64 bits, written out here: the offset basis xor'ed with each byte,
// then multiplied by the prime.
std::string fnv1a(const std::string& bytes) {
    std::uint64_t h = 14695981039346656037ull;
    for (const unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

// A part with a line edited and signed again, as a forger (or another
// version of the program) would.
std::string resigned(const std::string& part, const std::string& from, const std::string& to) {
    std::string body = testing_support::replaced(part, from, to);
    body.erase(body.find("checksum "));
    return body + "checksum " + fnv1a(body) + "\n";
}

TEST(PartChecksum, KnownVectorsAndAPartOfThisVersion) {
    // The published FNV-1a 64 vectors.
    EXPECT_EQ(run::partChecksum(""), "cbf29ce484222325");
    EXPECT_EQ(run::partChecksum("a"), "af63dc4c8601ec8c");
    EXPECT_EQ(run::partChecksum("foobar"), "85944171f73967e8");
    EXPECT_EQ(run::partChecksum("zoo2d3 dwork part 2\n"), fnv1a("zoo2d3 dwork part 2\n"));
    // A part this version wrote (committed): still read, and merged with the
    // rest of its trials into the result of one run.
    testing_support::WorkDir dir;
    const std::string committed = std::string(ZOO_SOURCE_DIR) + "/tests/cli/parts/zoo2d3-1.0.0-left3-right1-1..20.part";
    run::Part p;
    std::string error;
    ASSERT_TRUE(run::parsePart(readAll(committed), p, error)) << error;
    EXPECT_EQ(p.range.first, 1);
    EXPECT_EQ(p.range.last, 20);
    ASSERT_EQ(runCli("dwork --left 3 --right 1 --trial-range 21..40 --save-state b").status, 0);
    const auto merged = runCli("merge '" + committed + "' b");
    ASSERT_EQ(merged.status, 0) << merged.output;
    const auto one = runCli("dwork --left 3 --right 1 --trials 40 --jobs 1");
    EXPECT_EQ(lastLine(merged.output), lastLine(one.output));
}

// Parts of another version, of other fields or whose fields do not give
// their points and offsets are refused however well they are signed, with
// the file and the field named.
TEST(MergeIntegrity, PartsThatDoNotMatchWhatTheyClaimAreRefused) {
    testing_support::WorkDir dir;
    ASSERT_EQ(runCli("dwork --left 7 --right 1 --trial-range 1..100 --save-state a").status, 0);
    ASSERT_EQ(runCli("dwork --left 7 --right 1 --trial-range 101..200 --save-state b").status, 0);
    ASSERT_EQ(runCli("dwork --left 7 --right 1 --b-span 6 --trial-range 101..200 --save-state b6").status, 0);
    const std::string a = readAll("a"), b = readAll("b");
    const std::string program = a.substr(a.find("\nprogram ") + 9, a.find('\n', a.find("\nprogram ") + 1) - a.find("\nprogram ") - 9);
    std::ofstream("a-old", std::ios::binary) << resigned(a, "program " + program, "program zoo2d3 0.9.0");
    std::ofstream("b-old", std::ios::binary) << resigned(b, "program " + program, "program zoo2d3 0.9.0");
    std::ofstream("a-forged", std::ios::binary) << resigned(a, "test left 7 right 1", "test left 3 right 1");
    std::ofstream("b-forged", std::ios::binary) << resigned(b, "test left 7 right 1", "test left 3 right 1");
    struct Case {
        std::string parts;
        std::vector<std::string> said;
    } cases[] = {
        {"a b-old", {"b-old", "zoo2d3 0.9.0"}},
        {"a-old b-old", {"a-old", "zoo2d3 0.9.0", "play its trials again"}},
        {"a b6", {"a and b6", "b-span 7 and 6"}},
        {"a-forged b-forged", {"a-forged", "points and offsets"}},
    };
    for (const Case& c : cases) {
        const auto r = runCli("merge " + c.parts);
        EXPECT_EQ(r.status, 2) << c.parts << ": " << r.output;
        for (const std::string& word : c.said) EXPECT_NE(r.output.find(word), std::string::npos) << c.parts << ": " << r.output;
    }
    EXPECT_EQ(runCli("merge a b").status, 0);

    // Between parts themselves, whatever version reads them.
    run::Part p, q;
    std::string error;
    ASSERT_TRUE(run::parsePart(a, p, error)) << error;
    ASSERT_TRUE(run::parsePart(readAll("b-old"), q, error)) << error;
    p.file = "a";
    q.file = "b-old";
    std::vector<run::Part> two = {p, q};
    run::Merger merger;
    EXPECT_FALSE(run::mergeParts(two, merger, error));
    EXPECT_NE(error.find("different programs"), std::string::npos) << error;
    EXPECT_NE(error.find("b-old"), std::string::npos) << error;
}

// A file is read no further than its head allows: one that is no part is
// refused after its first bytes, however long; a part no longer than its
// head allows is read.
TEST(MergeIntegrity, APartIsReadNoFurtherThanItsHeadAllows) {
    testing_support::WorkDir dir;
    ASSERT_EQ(runCli("dwork --left 7 --right 1 --trial-range 1..50 --save-state a").status, 0);
    const std::string a = readAll("a");
    std::string error;
    const std::size_t bound = run::partFileBound(a.substr(0, 4096), error);
    ASSERT_GT(bound, 0u) << error;
    EXPECT_GE(bound, a.size());
    // 50 trials of 5 points: no more than a seen line per pattern and phase
    // and a hit line per trial, each under 100 bytes.
    EXPECT_LT(bound, engine::tableSize(5) * 6 * 100 + 50 * 100 + 4096);
    {
        // A sparse gigabyte with no part's head.
        std::ofstream("big", std::ios::binary) << "not a part\n";
        std::filesystem::resize_file("big", std::uintmax_t{1} << 30);
    }
    const auto t0 = std::chrono::steady_clock::now();
    const auto big = runCli("merge big");
    EXPECT_EQ(big.status, 2) << big.output;
    EXPECT_NE(big.output.find("not a D Work part"), std::string::npos) << big.output;
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
    // The part with a tail past its bound: refused as too large.
    std::filesystem::copy_file("a", "long");
    std::filesystem::resize_file("long", bound + 1);
    const auto tail = runCli("merge long");
    EXPECT_EQ(tail.status, 2) << tail.output;
    EXPECT_NE(tail.output.find("long"), std::string::npos) << tail.output;
    EXPECT_EQ(runCli("merge a").status, 0);
}

}  // namespace
