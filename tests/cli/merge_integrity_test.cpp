// merge against dwork: the same trials give the same verdict; a part changed
// after it was written is refused with its file name; a --save-state that
// cannot be written whole leaves the previous part as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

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

}  // namespace
