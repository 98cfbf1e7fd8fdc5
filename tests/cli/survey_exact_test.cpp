// zoo2d3-cli survey --exact as a user runs it: a few cells, their lines read
// back, the counts against known figures and against the exact command, the
// options that make no sense with it refused, and --resume going on with an
// exact survey.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>

#include "../support/FileText.h"
#include "../support/RunCli.h"
#include "../support/WorkDir.h"
#include "files/SurveyLines.h"

namespace {

// Each exact survey walks the generator's cycle (seconds; minutes under the
// sanitizers): these run in the plain build.
#ifdef ZOO_SANITIZED
#define SKIP_LONG() GTEST_SKIP() << "walks the generator's cycle: played in the plain build"
#else
#define SKIP_LONG() (void)0
#endif

using nlohmann::json;
using testing_support::readAll;
using testing_support::runCli;

std::map<std::pair<int, int>, files::SurveyLine> linesOf(const std::string& path) {
    const std::string text = readAll(path);
    const files::SurveyLines read =
        files::parseSurveyLines(reinterpret_cast<const unsigned char*>(text.data()), text.size());
    EXPECT_EQ(read.badLine, 0) << text;
    std::map<std::pair<int, int>, files::SurveyLine> out;
    for (const auto& l : read.lines) out[{l.cell.left, l.cell.right}] = l;
    return out;
}

json exactJson(const std::string& args) {
    const auto r = runCli("exact --json --jobs 1 " + args);
    EXPECT_EQ(r.status, 0) << r.output;
    std::istringstream in(r.output);
    std::string line, last;
    while (std::getline(in, line))
        if (!line.empty() && line[0] == '{') last = line;
    return json::parse(last);
}

files::WitnessStart startOf(const json& j) {
    files::WitnessStart s;
    s.length = j["length"];
    for (int i : j["B"]) s.b |= std::uint64_t{1} << i;
    s.row = j["row"];
    s.cell = j["cell"];
    s.phase = j["phase"];
    return s;
}

// The start-up mask (4/27 in the reference), a broken one (# in the
// reference), the 9-point mask that sampling reads 751 .. 768 for, and a
// mask with a distance-6 box, played with both readings.
TEST(SurveyExact, AFewCellsAsAUserPlaysThem) {
    SKIP_LONG();
    testing_support::WorkDir dir;
    const auto r = runCli(
        "survey --exact --cells 3/1,5/1,31/7,33/1 --rule-distance-6 --jobs 2 --jsonl e.jsonl --png e.png");
    ASSERT_EQ(r.status, 0) << r.output;
    auto lines = linesOf("e.jsonl");
    ASSERT_EQ(lines.size(), 4u);
    for (auto& [cell, l] : lines) {
        SCOPED_TRACE(std::to_string(cell.first) + "/" + std::to_string(cell.second));
        EXPECT_TRUE(l.exact.exact);
        EXPECT_EQ(l.trials, 0);
        EXPECT_EQ(l.exact.supportStarts, 446630);  // the default fields' support
        EXPECT_EQ(l.exact.generatorStarts, 169922);
        EXPECT_EQ(std::make_tuple(l.exact.lengthBase, l.exact.lengthSpan, l.exact.bSpan, l.exact.historyLimit),
                  std::make_tuple(20, 5, 7, 2000));
        EXPECT_EQ(l.rule6, cell.first == 33);
        EXPECT_TRUE(l.made.ruleDistance6);
    }
    const files::SurveyLine& startup = lines[{3, 1}];
    EXPECT_EQ(startup.points, 4);
    EXPECT_EQ(startup.c, 27);
    EXPECT_EQ(startup.exact.cGenerator, 27);
    EXPECT_EQ(startup.exact.full.starts, 446630);
    EXPECT_EQ(startup.exact.generator.starts, 169922);

    const files::SurveyLine& nine = lines[{31, 7}];
    EXPECT_EQ(nine.points, 9);
    EXPECT_EQ(nine.c, 778);
    // The cycle misses starts that give patterns: below the full support,
    // at or above what 10^8 sampled trials found (768).
    EXPECT_LT(nine.exact.cGenerator, 778);
    EXPECT_GE(nine.exact.cGenerator, 768);

    // Broken: stopped at its first ambiguity, the witness as the exact command gives it.
    const files::SurveyLine& broken = lines[{5, 1}];
    EXPECT_TRUE(broken.broken);
    EXPECT_TRUE(broken.exact.brokenGenerator);
    EXPECT_LT(broken.exact.full.starts, 446630);
    ASSERT_TRUE(broken.exact.full.witness.given);
    ASSERT_TRUE(broken.exact.generator.witness.given);
    const json j = exactJson("--left 5 --right 1");
    EXPECT_EQ(j["broken"], true);
    EXPECT_EQ(broken.exact.full.starts, j["starts"].get<long long>());
    EXPECT_EQ(broken.exact.full.witness.pattern, j["witness"]["pattern"].get<long long>());
    EXPECT_EQ(broken.exact.full.witness.first, startOf(j["witness"]["first"]));
    EXPECT_EQ(broken.exact.full.witness.second, startOf(j["witness"]["second"]));

    // 33/1: the sampled survey reads 4/54, broken with the rule reading distance 6.
    const files::SurveyLine& six = lines[{33, 1}];
    EXPECT_FALSE(six.broken);
    EXPECT_GE(six.c, six.exact.cGenerator);
    EXPECT_GE(six.exact.cGenerator, 54);
    EXPECT_TRUE(six.broken6);
    EXPECT_TRUE(six.exact.full6.witness.given);
    const json j6 = exactJson("--left 33 --right 1 --rule-distance-6");
    EXPECT_EQ(j6["broken"], true);
    EXPECT_EQ(six.exact.full6.witness.first, startOf(j6["witness"]["first"]));
    EXPECT_EQ(exactJson("--left 33 --right 1")["Cr"].get<long long>(), six.c);

    // What the survey printed, --from prints again from its lines (but for
    // the last line, which names the command, the date and the time).
    const auto again = runCli("survey --from e.jsonl");
    ASSERT_EQ(again.status, 0) << again.output;
    const auto table = [](const std::string& text) { return text.substr(0, text.find("\nMade by zoo2d3-cli ")); };
    EXPECT_EQ(table(again.output), table(r.output));
    EXPECT_NE(again.output.find("4 of version "), std::string::npos) << again.output;
    for (const char* words : {"| 1 | 4/27 | # |", "**9/778** [cycle ", "[r6 #, rule]", "4 cells, exact: ",
                              "filling a \"?\": 31/7 (9/778)"})
        EXPECT_NE(r.output.find(words), std::string::npos) << words << " in\n" << r.output;
    EXPECT_TRUE(std::filesystem::file_size("e.png") > 0);
}

TEST(SurveyExact, OptionsOfTrialsAndStopRulesAreRefused) {
    struct Case {
        const char* args;
        const char* says;
    } cases[] = {
        {"--exact --trials 100", "--trials does not go with it"},
        {"--exact --until-settled", "--until-settled does not go with it"},
        {"--exact --until-quiet 10", "--until-quiet does not go with it"},
        {"--exact --until-quiet 10 --max-trials 1000", "--max-trials does not go with it"},
        {"--exact --until-settled --min-trials 5", "--min-trials does not go with it"},
        {"--exact --from x.jsonl", "--from renders the lines it reads, exact or not"},
        {"--exakt", "unknown option --exakt (did you mean --exact?)"},
    };
    for (const Case& c : cases) {
        const auto r = runCli(std::string("survey --cells 3/1 ") + c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << ": " << r.output;
    }
}

// A killed exact survey goes on where it was: its exact lines are kept, a
// sampled line and a line cut short are played again; a sampled survey does
// not take an exact line for its own. (Broken cells: they end at once.)
TEST(SurveyExact, ResumeKeepsExactLinesAndReplaysTheOthers) {
    SKIP_LONG();
    testing_support::WorkDir dir;
    ASSERT_EQ(runCli("survey --exact --cells 5/1,9/1 --jobs 2 --jsonl exact.jsonl").status, 0);
    ASSERT_EQ(runCli("survey --trials 50 --cells 9/3 --jsonl sampled.jsonl").status, 0);
    const std::string exact = readAll("exact.jsonl"), sampled = readAll("sampled.jsonl");
    // 11/1, cut short by the kill.
    std::ofstream("r.jsonl") << exact << sampled << "{\"left\": 11, \"right\": 1, \"points\": 5, \"exact\": tr";
    const auto r = runCli("survey --exact --cells 5/1,9/1,9/3,11/1 --jobs 2 --resume r.jsonl");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("2 cells kept, 1 played again"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("a last line cut short moved to r.jsonl.replaced; 2 cells to play"), std::string::npos)
        << r.output;
    EXPECT_EQ(readAll("r.jsonl").rfind(exact, 0), 0u) << "the kept lines stay as they were";
    EXPECT_EQ(readAll("r.jsonl.replaced"),
              sampled + "{\"left\": 11, \"right\": 1, \"points\": 5, \"exact\": tr\n");
    const auto lines = linesOf("r.jsonl");
    ASSERT_EQ(lines.size(), 4u);
    for (const auto& [cell, l] : lines) EXPECT_TRUE(l.exact.exact) << cell.first << "/" << cell.second;

    // Asked again with the second reading, the cells with a distance-6 box
    // would change; these have none, so all are kept. A sampled survey
    // plays them all again.
    const auto same = runCli("survey --exact --cells 5/1,9/1 --rule-distance-6 --resume r.jsonl");
    EXPECT_NE(same.output.find("2 cells kept, 0 played again"), std::string::npos) << same.output;
    const auto other = runCli("survey --trials 50 --cells 5/1,9/1 --resume r.jsonl");
    EXPECT_NE(other.output.find("0 cells kept, 2 played again"), std::string::npos) << other.output;
}

}  // namespace
