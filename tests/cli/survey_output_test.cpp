// The survey's outputs: checked before any computing, JSON lines written as
// each cell finishes and resumed from, duplicates in merged files, a subset's
// table, and a quiet standard error.
#include <gtest/gtest.h>
#include <sys/wait.h>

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
    // as asked, by this version from the same fields: kept, not recomputed.
    const std::string mine =
        "{\"left\": 3, \"right\": 1, \"points\": 4, \"trials\": 200, \"C\": 26, \"broken\": false, "
        "\"growing\": false, \"reference\": \"4/27\", \"compare\": \"differs\", \"askedTrials\": 200, "
        "\"untilSettled\": false, \"ruleDistance6\": false, \"version\": \"" +
        std::string(cli::programVersion()) +
        "\", \"seed\": 1, \"lengthBase\": 20, \"lengthSpan\": 5, \"bSpan\": 7, \"historyLimit\": 2000}";
    // The last line was cut short while it was written.
    std::ofstream("r.jsonl") << mine << "\n{\"left\": 7, \"right\": 1, \"poi";
    const auto r = runCli("survey --cells 3/1,7/1,5/1 --trials 200 --jobs 2 --resume r.jsonl");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("4/26 (ref 4/27)"), std::string::npos) << r.output;
    // The cells share the detection floor of their trials, 4.6 / 200: the
    // table's, said once under it.
    EXPECT_NE(r.output.find("| 5/81 |"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("not the table's floor, p\xe2\x89\xa5" + floorOf(200) + ";"), std::string::npos)
        << r.output;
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
    // Lines that say what made them: the same result by another version is
    // no copy, and one table takes lines of one set of fields and seed.
    ASSERT_EQ(runCli("survey --cells 7/1,3/1 --trials 300 --jobs 1 --jsonl v.jsonl").status, 0);
    const auto lines = linesOf(readAll("v.jsonl"));
    ASSERT_EQ(lines.size(), 2u);
    const auto with = [](std::string line, const std::string& from, const std::string& to) {
        const std::size_t at = line.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? line : line.replace(at, from.size(), to);
    };
    const std::string version = std::string("\"version\": \"") + cli::programVersion() + "\"";
    struct Case {
        std::string second;
        int status;
        const char* says;
    } cases[] = {
        {lines[0], 0, "\n1 cells: "},
        {with(lines[0], version, "\"version\": \"0.9.0\""), 2, "is given twice, played by another version"},
        {with(lines[0], "\"seed\": 1,", "\"seed\": 2,"), 2, "is given twice, played by another version or from other fields or seed"},
        {with(lines[1], "\"seed\": 1,", "\"seed\": 2,"), 2, "lines played from other fields or seed do not go in one table (v1.jsonl:1 and w.jsonl:1)"},
        {with(lines[1], "\"lengthSpan\": 5", "\"lengthSpan\": 4"), 2, "do not go in one table"},
        // Another version, the same fields and seed: one table, each counted.
        {with(lines[1], version, "\"version\": \"0.9.0\""), 0, "1 of version 0.9.0"},
    };
    std::ofstream("v1.jsonl") << lines[0] << "\n";
    for (const Case& c : cases) {
        std::ofstream("w.jsonl") << c.second << "\n";
        const auto r = runCli("survey --from v1.jsonl w.jsonl");
        EXPECT_EQ(r.status, c.status) << c.second << "\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.second << "\n" << r.output;
    }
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
    // The floor most played cells share is the table's, said once; a cell of
    // other trials carries its own; a broken one none.
    results.resize(4);
    results[0].trials = 2000;
    results[1].broken = true;
    results[1].trials = 200;
    results[2] = results[0];
    results[2].cell = {7, 5};
    results[3] = results[0];
    results[3].cell = {11, 1};
    results[3].trials = 200;
    const std::string text = cli::markdownTable(results);
    const auto played = linesOf(text);
    EXPECT_EQ(played[2], "| 1 | 5/81 | 5/81 <sub>p\xe2\x89\xa5" + floorOf(200) + "</sub> |");
    EXPECT_EQ(played[3], "| 5 | 5/81 | # |");
    EXPECT_NE(text.find("not the table's floor, p\xe2\x89\xa5" + floorOf(2000) + ";"), std::string::npos) << text;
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

// A cell played to a stop rule, as its line records it; `rule` gives the
// stop rule's keys ("untilQuiet": F or "untilSettled": true).
std::string stopRuleLine(int left, int right, int points, long long trials, long long cr, long long lastNew,
                         bool settled, const std::string& rule) {
    const bool broken = cr < 0;
    return "{\"left\": " + std::to_string(left) + ", \"right\": " + std::to_string(right) +
           ", \"points\": " + std::to_string(points) + ", \"trials\": " + std::to_string(trials) +
           ", \"Cr\": " + (broken ? std::string("null") : std::to_string(cr)) +
           ", \"broken\": " + (broken ? "true" : "false") + ", \"growing\": false" +
           (lastNew >= 0 ? ", \"lastNewPattern\": " + std::to_string(lastNew) : std::string()) +
           ", \"settled\": " + (settled ? "true" : "false") +
           ", \"unseenEstimate\": 0.5, \"askedTrials\": 100000, " + rule +
           ", \"minTrials\": 20000, \"ruleDistance6\": false}\n";
}

const char* const kDagger = "\xe2\x80\xa0";
const std::string kQuiet10 = "\"untilSettled\": false, \"untilQuiet\": 10";
const std::string kSettledRule = "\"untilSettled\": true";

// What a cell of the Markdown table reads, with the floor of its trials
// where it is not the table's.
std::string markdownCell(const std::string& value, long long trials, long long tableTrials) {
    if (floorOf(trials) == floorOf(tableTrials)) return "| " + value + " |";
    return "| " + value + " <sub>p\xe2\x89\xa5" + floorOf(trials) + "</sub> |";
}

std::size_t daggersIn(const std::string& text) {
    std::size_t n = 0;
    for (std::size_t at = text.find(kDagger); at != std::string::npos; at = text.find(kDagger, at + 1)) ++n;
    return n;
}

// Played until quiet at 10x with at most 100 000 trials, a cell that played
// them all while its last new pattern came after trial 10 000 was stopped by
// the cap: its count may still be short.
TEST(SurveyOutput, CellsTheCapStoppedBeforeTheyWereQuietAreMarkedAndCounted) {
    testing_support::WorkDir dir;
    struct Case {
        int left, right, points;
        long long trials, cr, lastNew;
        bool settled;
        const std::string* rule;
        std::string shown;  // the cell's value and marks; "" for a broken mask
    };
    const std::string dagger = kDagger;
    const std::vector<Case> cases = {
        // Quiet long before the cap: 30 000 >= 10 x 2 500.
        {3, 1, 4, 30000, 27, 2500, true, &kQuiet10, "4/27"},
        // At the cap, 100 000 < 10 x 10 001: one trial short of quiet.
        {7, 1, 5, 100000, 81, 10001, false, &kQuiet10, "5/81~" + dagger},
        // At the cap and just quiet: 100 000 = 10 x 10 000.
        {15, 1, 6, 100000, 243, 10000, true, &kQuiet10, "6/243"},
        // Settled by the settling rule, yet not quiet: 100 000 < 10 x 50 000.
        {3, 3, 5, 100000, 41, 50000, true, &kQuiet10, "5/41" + dagger},
        // Broken: the ambiguity ended it, not the cap.
        {5, 1, 4, 12, -1, -1, true, &kQuiet10, ""},
        // Played until settled and stopped by the same cap, late patterns and all.
        {1, 1, 3, 100000, 9, 90000, false, &kSettledRule, "3/9~"},
    };
    std::string fixture;
    for (const Case& c : cases)
        fixture += stopRuleLine(c.left, c.right, c.points, c.trials, c.cr, c.lastNew, c.settled, *c.rule);
    std::ofstream("quiet.jsonl") << fixture;

    const auto r = runCli("survey --from quiet.jsonl --png quiet.png");
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string table = r.output.substr(0, r.output.find("\nCells read"));
    for (const Case& c : cases) {
        if (c.shown.empty()) continue;
        // Most cells played 100 000 trials: the table's floor.
        EXPECT_NE(table.find(markdownCell(c.shown, c.trials, 100000)), std::string::npos) << c.shown << "\n" << table;
    }
    EXPECT_EQ(daggersIn(table), 2u) << table;
    EXPECT_NE(r.output.find("; " + dagger + ": played --until-quiet F and stopped at --max-trials before it was quiet"),
              std::string::npos)
        << r.output;
    // Settled: the two quiet ones, the one the cap stopped and the broken one.
    EXPECT_NE(r.output.find("; 4 of 6 settled; 2 stopped at the cap before quiet\n"), std::string::npos) << r.output;
    EXPECT_GT(std::filesystem::file_size("quiet.png"), 1000u);

    // None stopped early: still counted, as the survey was played until quiet.
    std::ofstream("all-quiet.jsonl") << stopRuleLine(3, 1, 4, 30000, 27, 2500, true, kQuiet10);
    const auto none = runCli("survey --from all-quiet.jsonl");
    ASSERT_EQ(none.status, 0) << none.output;
    EXPECT_NE(none.output.find("; 1 of 1 settled; 0 stopped at the cap before quiet\n"), std::string::npos)
        << none.output;
}

// A survey with no line played until quiet reads as it always did: no dagger,
// no word of quiet, in the table, its legend or the summary; the same holds
// for lines written before the options were recorded.
TEST(SurveyOutput, ASurveyNotPlayedUntilQuietShowsNothingOfIt) {
    testing_support::WorkDir dir;
    std::ofstream("settled.jsonl") << stopRuleLine(7, 1, 5, 100000, 81, 90000, false, kSettledRule)
                                   << stopRuleLine(3, 1, 4, 100000, 27, 2500, true, kSettledRule);
    std::ofstream("plain.jsonl") << "{\"left\": 7, \"right\": 1, \"points\": 5, \"trials\": 300, \"C\": 81, "
                                    "\"broken\": false, \"growing\": false, \"reference\": \"5/81\", "
                                    "\"compare\": \"same\"}\n";
    for (const char* file : {"settled.jsonl", "plain.jsonl"}) {
        const auto r = runCli(std::string("survey --from ") + file);
        ASSERT_EQ(r.status, 0) << file << ": " << r.output;
        EXPECT_EQ(daggersIn(r.output), 0u) << file << ": " << r.output;
        EXPECT_EQ(r.output.find("quiet"), std::string::npos) << file << ": " << r.output;
        // The legend goes on from "~" to the floor, with nothing between.
        EXPECT_NE(r.output.find("~: not settled (patterns likely unseen, or C changed in the last half of the "
                                "trials); p\xe2\x89\xa5"),
                  std::string::npos)
            << file << ": " << r.output;
    }
    EXPECT_NE(runCli("survey --from settled.jsonl").output.find("; 1 of 2 settled\n"), std::string::npos);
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


// A line that cannot be written (the file may not grow past 1 KiB here)
// stops the survey: no cell is begun after it, the results are printed all
// the same, the message names the file, the file keeps the whole lines
// written before, and the status is 1 (a result not written).
TEST(SurveyOutput, AFailedLineWriteStopsTheSurveyAndKeepsTheFile) {
    testing_support::WorkDir dir;
    const std::string cells = "1/1,3/1,7/1,3/3,7/3,9/3,11/3,13/3";
    for (const char* how : {"--jsonl", "--resume"}) {
        SCOPED_TRACE(how);
        std::filesystem::remove("r.jsonl");
        std::filesystem::remove("r.jsonl.replaced");
        const std::string earlier = "{\"left\": 5, \"right\": 1, \"points\": 4, \"trials\": 1, \"C\": null, "
                                    "\"broken\": true, \"growing\": false}\n";
        if (std::string(how) == "--resume") std::ofstream("r.jsonl", std::ios::binary) << earlier;
        // A write past the limit fails (with the signal it sends ignored).
        const std::string command = "bash -c 'trap \"\" XFSZ; ulimit -f 1; exec " + std::string(ZOO_CLI_PATH) +
                                    " survey --jobs 1 --trials 40 --cells " + cells + " " + how + " r.jsonl' 2>&1";
        FILE* p = popen(command.c_str(), "r");
        ASSERT_NE(p, nullptr);
        testing_support::Outcome r{0, ""};
        char buf[256];
        while (fgets(buf, sizeof buf, p)) r.output += buf;
        const int status = pclose(p);
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        EXPECT_EQ(r.status, 1) << r.output;
        EXPECT_NE(r.output.find("writing r.jsonl failed"), std::string::npos) << r.output;
        const auto lines = linesOf(readAll("r.jsonl"));
        ASSERT_GE(lines.size(), 1u);
        ASSERT_LT(lines.size(), 8u);
        for (const auto& l : lines) {
            cli::SurveyResult x;
            EXPECT_TRUE(cli::parseJsonLine(l, x)) << l;
        }
        // One cell played past the last line written, and none after it;
        // each printed in the table and counted.
        const bool resumed = std::string(how) == "--resume";
        const std::size_t played = lines.size() + 1 - (resumed ? 1 : 0);
        EXPECT_NE(r.output.find("\n" + std::to_string(played) + " cells: "), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("the lines of 1 cells are not saved there"), std::string::npos) << r.output;
        // The line of a cell not asked for stays as it was.
        if (resumed) {
            EXPECT_EQ(lines[0] + "\n", earlier);
        }
    }
}


// The survey takes the test's fields and seed as dwork does: a cell plays
// what dwork plays for its mask, its line records them, and a resume with
// other fields plays it again. Values dwork refuses are refused.
TEST(SurveyOutput, FieldsAndSeedArePlayedAsDworkPlaysThemAndRecorded) {
    testing_support::WorkDir dir;
    const std::string fields = " --trials 300 --length-base 28 --length-span 4 --b-span 6 --history-limit 1500 --seed 5";
    const auto r = runCli("survey --cells 19/13" + fields + " --jsonl f.jsonl");
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string line = readAll("f.jsonl");
    EXPECT_NE(line.find(", \"seed\": 5, \"lengthBase\": 28, \"lengthSpan\": 4, \"bSpan\": 6, \"historyLimit\": 1500}"),
              std::string::npos)
        << line;
    EXPECT_NE(r.output.find("1 of version " + std::string(cli::programVersion()) +
                            ", N0 28, dN0 4, NB 6, C= 1500, seed 5"),
              std::string::npos)
        << r.output;
    cli::SurveyResult cell;
    ASSERT_TRUE(cli::parseJsonLine(line.substr(0, line.size() - 1), cell)) << line;
    const auto d = runCli("dwork --left 19 --right 13" + fields + " --json");
    ASSERT_EQ(d.status, 0) << d.output;
    EXPECT_NE(d.output.find("\"Cr\": " + std::to_string(cell.c) + ","), std::string::npos) << line << "\n" << d.output;
    // The default fields play other trials: the count differs here.
    const auto plain = runCli("dwork --left 19 --right 13 --trials 300 --json");
    EXPECT_EQ(plain.output.find("\"Cr\": " + std::to_string(cell.c) + ","), std::string::npos) << plain.output;
    // The same fields again: kept; other fields: played again.
    const auto same = runCli("survey --cells 19/13" + fields + " --resume f.jsonl");
    EXPECT_NE(same.output.find("1 cells kept, 0 played again"), std::string::npos) << same.output;
    const auto other = runCli("survey --cells 19/13 --trials 300 --length-base 28 --length-span 4 --resume f.jsonl");
    EXPECT_NE(other.output.find("0 cells kept, 1 played again"), std::string::npos) << other.output;
    for (const char* bad : {"--length-base 65", "--length-base 62", "--length-span -1", "--b-span 0",
                            "--history-limit 0", "--seed -1", "--seed x", "--left 3", "--points 4"}) {
        const auto refused = runCli(std::string("survey --cells 3/1 --trials 10 ") + bad);
        EXPECT_EQ(refused.status, 2) << bad << ": " << refused.output;
        EXPECT_EQ(linesOf(refused.output).size(), 1u) << bad << ": " << refused.output;
    }
    EXPECT_EQ(runCli("survey --from f.jsonl --seed 5").status, 2);
}

}  // namespace
