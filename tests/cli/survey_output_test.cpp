// The survey's outputs: checked before any computing, JSON lines written as
// each cell finishes and resumed from, duplicates in merged files, a subset's
// table, and a quiet standard error.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "../support/DetectionFloor.h"
#include "../support/FileText.h"
#include "../support/RunCli.h"
#include "../support/WorkDir.h"
#include "cli/Survey.h"

namespace {

using testing_support::floorOf;
using testing_support::readAll;
using testing_support::runCli;

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

TEST(SurveyOutput, UnwritableOutputsAreRefusedBeforeAnyComputing) {
    testing_support::WorkDir dir;
    for (const char* args : {"--png missing/table.png", "--jsonl missing/lines.jsonl", "--resume missing/r.jsonl",
                             "--png CA"}) {
        const auto started = std::chrono::steady_clock::now();
        // A million trials per cell would take minutes: the refusal comes first.
        const auto r = runCli(std::string("survey --cells 3/1 --trials 1000000 ") + args);
        const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        EXPECT_EQ(r.status, 2) << args << ": " << r.output;
        EXPECT_EQ(linesOf(r.output).size(), 1u) << args << ": " << r.output;
        EXPECT_LT(secs, 5) << args;
    }
}

TEST(SurveyOutput, ResumeSkipsTheCellsTheFileHoldsAndAppendsTheOthers) {
    testing_support::WorkDir dir;
    // A result for 3/1 that a computation would not give, of as many trials
    // as asked: kept, not recomputed.
    const std::string mine =
        "{\"left\": 3, \"right\": 1, \"points\": 4, \"trials\": 200, \"C\": 26, \"broken\": false, "
        "\"growing\": false, \"reference\": \"4/27\", \"compare\": \"differs\"}";
    // The last line was cut short while it was written.
    std::ofstream("r.jsonl") << mine << "\n{\"left\": 7, \"right\": 1, \"poi";
    const auto r = runCli("survey --cells 3/1,7/1,5/1 --trials 200 --jobs 2 --resume r.jsonl");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("4/26 (ref 4/27)"), std::string::npos) << r.output;
    // Each cell carries the detection floor of its trials: 4.6 / 200.
    EXPECT_NE(r.output.find("| 5/81 <sub>p\xe2\x89\xa5" + floorOf(200) + "</sub> |"), std::string::npos) << r.output;
    const auto lines = linesOf(readAll("r.jsonl"));
    ASSERT_EQ(lines.size(), 3u) << readAll("r.jsonl");
    EXPECT_EQ(lines[0], mine);
    std::vector<cli::SurveyResult> all;
    for (const auto& l : lines) {
        cli::SurveyResult x;
        ASSERT_TRUE(cli::parseJsonLine(l, x)) << l;
        all.push_back(x);
    }
    // Run again: nothing is left to compute, the file stays as it is.
    const std::string before = readAll("r.jsonl");
    const auto again = runCli("survey --cells 3/1,7/1,5/1 --trials 200 --resume r.jsonl");
    EXPECT_EQ(again.status, 0) << again.output;
    EXPECT_EQ(readAll("r.jsonl"), before);
    // Lines of cells not asked for stay in the file but not in the table.
    const auto subset = runCli("survey --cells 7/1 --trials 200 --resume r.jsonl");
    EXPECT_EQ(subset.status, 0) << subset.output;
    EXPECT_NE(subset.output.find("\n1 cells: 1 match"), std::string::npos) << subset.output;
    EXPECT_EQ(readAll("r.jsonl"), before);
    // A missing file starts one.
    EXPECT_EQ(runCli("survey --cells 1/1 --trials 50 --resume new.jsonl").status, 0);
    EXPECT_EQ(linesOf(readAll("new.jsonl")).size(), 1u);
}

TEST(SurveyOutput, AnInterruptedSurveyKeepsEveryFinishedCell) {
    testing_support::WorkDir dir;
    const std::string cells = "3/1,7/1,1/1,17/1,9/3,7/3";
    // Killed as soon as the first cell is written (the others under way or
    // not begun): whatever is in the file is whole lines. (A job started in
    // the background of a script ignores SIGINT, so it is SIGKILL.)
    std::system((std::string(ZOO_CLI_PATH) + " survey --jobs 1 --trials 30000 --cells " + cells +
                 " --jsonl part.jsonl > /dev/null 2>&1 & pid=$!; "
                 "for i in $(seq 3000); do [ \"$(cat part.jsonl 2>/dev/null | wc -l)\" -ge 1 ] && break; sleep 0.01; "
                 "done; kill -KILL $pid; wait $pid")
                    .c_str());
    const std::string text = readAll("part.jsonl");
    ASSERT_GE(linesOf(text).size(), 1u);
    ASSERT_LT(linesOf(text).size(), 6u) << "the survey was stopped before its end";
    for (const auto& l : linesOf(text)) {
        cli::SurveyResult x;
        EXPECT_TRUE(cli::parseJsonLine(l, x)) << l;
    }
    const auto r = runCli("survey --jobs 2 --trials 30000 --cells " + cells + " --resume part.jsonl");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(linesOf(readAll("part.jsonl")).size(), 6u);
    EXPECT_EQ(readAll("part.jsonl").rfind(text, 0), 0u) << "the earlier lines are kept as they were";
}

TEST(SurveyOutput, FromKeepsOneCopyOfIdenticalDuplicatesAndRefusesConflictingOnes) {
    testing_support::WorkDir dir;
    const std::string a =
        "{\"left\": 7, \"right\": 1, \"points\": 5, \"trials\": 300, \"C\": 81, \"broken\": false, "
        "\"growing\": false, \"reference\": \"5/81\", \"compare\": \"same\"}";
    std::string b = a;
    b.replace(b.find("81,"), 2, "80");
    std::ofstream("a.jsonl") << a << "\n";
    std::ofstream("b.jsonl") << "\n" << b << "\n";
    const auto same = runCli("survey --from a.jsonl a.jsonl");
    EXPECT_EQ(same.status, 0) << same.output;
    EXPECT_NE(same.output.find("\n1 cells: 1 match"), std::string::npos) << same.output;
    const auto differ = runCli("survey --from a.jsonl b.jsonl");
    EXPECT_EQ(differ.status, 2) << differ.output;
    EXPECT_NE(differ.output.find("cell 7/1 is given twice with different results (a.jsonl:1 and b.jsonl:2)"),
              std::string::npos)
        << differ.output;
}

TEST(SurveyOutput, ASubsetShowsOnlyItsRowsAndColumns) {
    std::vector<cli::SurveyResult> results(2);
    results[0].cell = {7, 1};
    results[0].points = 5;
    results[0].c = 81;
    results[1].cell = {11, 5};
    results[1].points = 6;
    results[1].c = 135;
    const auto lines = linesOf(cli::markdownTable(results));
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "| right \\ left | 7 | 11 |");
    EXPECT_EQ(lines[1], "|---|---|---|");
    EXPECT_EQ(lines[2], "| 1 | 5/81 |  |");
    EXPECT_EQ(lines[3], "| 5 |  | 6/135 |");
    // Played cells carry their detection floor, broken ones none.
    results[0].trials = 2000;
    results[1].broken = true;
    const auto played = linesOf(cli::markdownTable(results));
    EXPECT_EQ(played[2], "| 1 | 5/81 <sub>p\xe2\x89\xa5" + floorOf(2000) + "</sub> |  |");
    EXPECT_EQ(played[3].find("<sub>"), std::string::npos) << played[3];
}

// Cells given out of table order are listed in table order (row by row,
// left code ascending), as a merge of files lists them.
TEST(SurveyOutput, TheSummaryListsCellsInTableOrder) {
    std::vector<cli::SurveyResult> given(3);
    given[0].cell = {11, 5};
    given[1].cell = {9, 1};
    given[2].cell = {3, 3};
    for (auto& r : given) {
        r.points = 4;
        r.c = 1;
        r.reference = "9/9";
        r.compare = cli::Compare::Differs;
    }
    const std::string line = cli::summaryLine(given);
    const std::size_t a = line.find("9/1 ("), b = line.find("3/3 ("), c = line.find("11/5 (");
    ASSERT_NE(c, std::string::npos) << line;
    EXPECT_LT(a, b) << line;
    EXPECT_LT(b, c) << line;
    std::vector<cli::SurveyResult> sorted = {given[1], given[2], given[0]};
    EXPECT_EQ(cli::summaryLine(sorted), line);
}

TEST(SurveyOutput, AHeadlessRunWithAPictureSaysNothingOnStandardError) {
    testing_support::WorkDir dir;
    const std::string err = (dir.path() / "err.txt").string();
    const int status = std::system((std::string("env -u XDG_RUNTIME_DIR -u QT_QPA_PLATFORM ") + ZOO_CLI_PATH +
                                    " survey --cells 3/1 --trials 50 --png t.png > out.md 2> " + err)
                                       .c_str());
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(readAll(err), "");
    EXPECT_TRUE(std::filesystem::file_size("t.png") > 1000);
}

}  // namespace
