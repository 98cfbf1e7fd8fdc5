// What --resume, --jsonl and --from do with the files they are given: a line
// made with other options is played again, a line cut short is played again,
// a file that is not a survey is left alone, a file another survey writes is
// refused, and every line read is one whole, strict JSON object.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "../support/FileText.h"
#include "../support/RunCli.h"
#include "../support/WorkDir.h"
#include "cli/Survey.h"
#include "files/SurveyLines.h"

namespace {

using testing_support::readAll;
using testing_support::runCli;

std::vector<std::string> sortedLines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        if (!l.empty()) out.push_back(l);
    std::sort(out.begin(), out.end());
    return out;
}

// The lines a fresh survey with these arguments writes.
std::vector<std::string> freshLines(const std::string& args) {
    std::filesystem::remove("fresh.jsonl");
    const auto r = runCli("survey " + args + " --jsonl fresh.jsonl");
    EXPECT_EQ(r.status, 0) << r.output;
    return sortedLines(readAll("fresh.jsonl"));
}

TEST(SurveyResume, LinesMadeWithOtherOptionsArePlayedAgain) {
    testing_support::WorkDir dir;
    struct Case {
        const char *first, *second;
    } cases[] = {
        {"--cells 7/1,15/1,15/3 --trials 30", "--cells 7/1,15/1,15/3 --trials 300"},
        // 33/1 has a distance-6 box: the second reading must not go missing.
        {"--cells 33/1,35/3 --trials 60", "--cells 33/1,35/3 --trials 60 --rule-distance-6"},
        {"--cells 3/1,5/1 --trials 400", "--cells 3/1,5/1 --until-settled --max-trials 400 --min-trials 100"},
        // The other stop rule, another factor, another floor.
        {"--cells 3/1 --until-settled --max-trials 3000 --min-trials 1000",
         "--cells 3/1 --until-quiet 10 --max-trials 3000 --min-trials 1000"},
        {"--cells 3/1,11/11 --until-quiet 10 --max-trials 8000 --min-trials 1000",
         "--cells 3/1,11/11 --until-quiet 20 --max-trials 8000 --min-trials 1000"},
        {"--cells 3/1 --until-quiet 10 --max-trials 3000 --min-trials 1000",
         "--cells 3/1 --until-quiet 10 --max-trials 3000 --min-trials 2000"},
        {"--cells 3/1 --until-settled --max-trials 400 --min-trials 100",
         "--cells 3/1 --until-settled --max-trials 400 --min-trials 300"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove("r.jsonl");
        std::filesystem::remove("r.jsonl.replaced");
        ASSERT_EQ(runCli(std::string("survey ") + c.first + " --jsonl r.jsonl").status, 0) << c.first;
        const std::string before = readAll("r.jsonl");
        const auto r = runCli(std::string("survey ") + c.second + " --resume r.jsonl");
        ASSERT_EQ(r.status, 0) << r.output;
        const std::size_t cells = sortedLines(before).size();
        EXPECT_NE(r.output.find("0 cells kept, " + std::to_string(cells) + " played again"), std::string::npos)
            << c.second << ": " << r.output;
        EXPECT_EQ(sortedLines(readAll("r.jsonl")), freshLines(c.second)) << c.second;
        // Nothing is lost: the lines replaced are kept beside the file.
        EXPECT_EQ(sortedLines(readAll("r.jsonl.replaced")), sortedLines(before)) << c.second;
    }
    // The same options again: every line is kept and the file stays as it is.
    const std::string done = readAll("r.jsonl");
    const auto again = runCli("survey --cells 3/1 --until-settled --max-trials 400 --min-trials 300 --resume r.jsonl");
    EXPECT_EQ(again.status, 0) << again.output;
    EXPECT_NE(again.output.find("1 cells kept, 0 played again"), std::string::npos) << again.output;
    EXPECT_EQ(readAll("r.jsonl"), done);
}

// A cell played until quiet stops where dwork stops with the same rule, its
// line says how it was made, and a resume with the same options keeps it.
TEST(SurveyResume, LinesPlayedUntilQuietRecordTheirFactorAndAreKept) {
    testing_support::WorkDir dir;
    const std::string rule = " --until-quiet 10 --max-trials 8000 --min-trials 1000";
    const std::vector<std::string> lines = freshLines("--cells 11/11,3/1" + rule);
    ASSERT_EQ(lines.size(), 2u);
    for (const std::string& line : lines) {
        cli::SurveyResult r;
        std::string why;
        ASSERT_TRUE(cli::parseJsonLine(line, r, &why)) << line << ": " << why;
        EXPECT_NE(line.find("\"untilSettled\": false, \"untilQuiet\": 10, \"minTrials\": 1000,"), std::string::npos)
            << line;
        const auto d = runCli("dwork --left " + std::to_string(r.cell.left) + " --right " +
                              std::to_string(r.cell.right) + rule + " --json");
        const std::string trials = "\"trials\": " + std::to_string(r.trials) + ",";
        EXPECT_EQ(d.output.rfind("{" + trials, 0), 0u) << line << "\n" << d.output;
        EXPECT_NE(d.output.find("\"lastNewPattern\": " + std::to_string(r.lastNewPattern) + ","), std::string::npos)
            << line << "\n" << d.output;
    }
    std::filesystem::copy_file("fresh.jsonl", "r.jsonl");
    const std::string before = readAll("r.jsonl");
    const auto again = runCli("survey --cells 3/1,11/11" + rule + " --resume r.jsonl");
    EXPECT_EQ(again.status, 0) << again.output;
    EXPECT_NE(again.output.find("2 cells kept, 0 played again"), std::string::npos) << again.output;
    EXPECT_EQ(readAll("r.jsonl"), before);
    const auto from = runCli("survey --from r.jsonl");
    EXPECT_EQ(from.status, 0) << from.output;
    EXPECT_NE(from.output.find("\n2 cells: 2 match the reference"), std::string::npos) << from.output;
}

// A line counts only as what this version plays from the same fields and
// seed: a line of before (no version), of another version, seed or fields
// is shown by --from but played again by --resume, and kept aside.
TEST(SurveyResume, LinesOfAnotherVersionSeedOrFieldsAreShownButPlayedAgain) {
    testing_support::WorkDir dir;
    const std::vector<std::string> fresh = freshLines("--cells 11/1 --trials 20");
    ASSERT_EQ(fresh.size(), 1u);
    const std::string& line = fresh[0];
    const std::string version = std::string("\"version\": \"") + cli::programVersion() + "\"";
    const auto edited = [&](const std::string& from, const std::string& to) {
        std::string t = line;
        const std::size_t at = t.find(from);
        EXPECT_NE(at, std::string::npos) << from << " in " << line;
        return at == std::string::npos ? t : t.replace(at, from.size(), to);
    };
    const std::string options = ", \"askedTrials\": 20, \"untilSettled\": false, \"ruleDistance6\": false, ";
    const std::string tail = version + ", \"seed\": 1, \"lengthBase\": 20, \"lengthSpan\": 5, \"bSpan\": 7, "
                                       "\"historyLimit\": 2000";
    ASSERT_NE(line.find(options + tail + "}"), std::string::npos) << line;
    struct Case {
        const char* what;
        std::string line;
        bool kept;
    };
    const Case cases[] = {
        {"as written", line, true},
        {"no version: written before lines recorded it", edited(", " + tail, ""), false},
        {"no options at all, as the oldest lines", edited(options + tail, ""), false},
        {"another version", edited(version, "\"version\": \"0.9.0\""), false},
        {"another seed", edited("\"seed\": 1,", "\"seed\": 2,"), false},
        {"another N0", edited("\"lengthBase\": 20", "\"lengthBase\": 21"), false},
        {"another dN0", edited("\"lengthSpan\": 5", "\"lengthSpan\": 4"), false},
        {"another NB", edited("\"bSpan\": 7", "\"bSpan\": 8"), false},
        {"another C=", edited("\"historyLimit\": 2000", "\"historyLimit\": 1999"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove("r.jsonl.replaced");
        std::ofstream("r.jsonl", std::ios::binary) << c.line << "\n";
        // Shown as it is.
        const auto from = runCli("survey --from r.jsonl");
        EXPECT_EQ(from.status, 0) << c.line << "\n" << from.output;
        const auto r = runCli("survey --cells 11/1 --trials 20 --resume r.jsonl");
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_NE(r.output.find(c.kept ? "1 cells kept, 0 played again" : "0 cells kept, 1 played again"),
                  std::string::npos)
            << c.line << ": " << r.output;
        EXPECT_EQ(readAll("r.jsonl"), (c.kept ? c.line : line) + "\n");
        EXPECT_EQ(std::filesystem::exists("r.jsonl.replaced") ? readAll("r.jsonl.replaced") : "",
                  c.kept ? "" : c.line + "\n");
    }
}

// A last line without its newline: kept when it is a whole line (a file
// joined with newlines looks so), also of a cell not asked for; cut short,
// it is moved aside and its cell played again.
TEST(SurveyResume, ALastLineWithoutItsNewlineIsKeptWholeOrMovedAside) {
    testing_support::WorkDir dir;
    const std::vector<std::string> fresh = freshLines("--cells 3/1,33/1 --trials 60 --rule-distance-6 --jobs 1");
    ASSERT_EQ(fresh.size(), 2u);
    const std::string& whole = fresh[1];  // 33/1, sorted after 3/1
    ASSERT_NE(whole.find("\"left\": 33"), std::string::npos);
    struct Case {
        const char* what;
        std::size_t cut;
        std::string cells;
    };
    const Case cases[] = {
        {"whole", whole.size(), "3/1,33/1"},
        {"whole, of a cell not asked for", whole.size(), "3/1"},
        {"before the second reading", whole.find(", \"Cr6\""), "3/1,33/1"},
        {"in the middle of a number", whole.find("\"Cr\": ") + 7, "3/1,33/1"},
        {"the closing brace missing", whole.size() - 1, "3/1,33/1"},
        {"after the first byte", 1, "3/1,33/1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.cut, std::string::npos);
        std::filesystem::remove("r.jsonl.replaced");
        std::ofstream("r.jsonl", std::ios::binary) << fresh[0] << "\n" << whole.substr(0, c.cut);
        const auto r = runCli("survey --cells " + c.cells + " --trials 60 --rule-distance-6 --jobs 1 --resume r.jsonl");
        ASSERT_EQ(r.status, 0) << r.output;
        const bool isWhole = c.cut == whole.size();
        EXPECT_NE(r.output.find(isWhole && c.cells == "3/1,33/1" ? "2 cells kept" : "1 cells kept"), std::string::npos)
            << r.output;
        // Nothing is lost: the whole line stays byte for byte, a cut one is
        // kept beside the file and its cell played again.
        EXPECT_EQ(readAll("r.jsonl"), fresh[0] + "\n" + whole + "\n");
        if (isWhole) {
            EXPECT_FALSE(std::filesystem::exists("r.jsonl.replaced"));
        } else {
            EXPECT_EQ(readAll("r.jsonl.replaced"), whole.substr(0, c.cut) + "\n");
            EXPECT_NE(r.output.find("a last line cut short moved to r.jsonl.replaced"), std::string::npos) << r.output;
        }
    }
}

// A resume asking for some cells leaves the lines of the others alone, even
// where they were made with other options.
TEST(SurveyResume, LinesOfCellsNotAskedForStayByteForByte) {
    testing_support::WorkDir dir;
    ASSERT_EQ(runCli("survey --cells 3/1,7/1 --trials 200 --jobs 1 --jsonl r.jsonl").status, 0);
    const std::vector<std::string> before = sortedLines(readAll("r.jsonl"));
    ASSERT_EQ(before.size(), 2u);
    const std::string& line71 = before[1].find("\"left\": 7,") != std::string::npos ? before[1] : before[0];
    ASSERT_NE(line71.find("\"left\": 7,"), std::string::npos);
    const auto r = runCli("survey --cells 3/1 --trials 300 --resume r.jsonl");
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string text = readAll("r.jsonl");
    EXPECT_EQ(text.rfind(line71 + "\n", 0), 0u) << text;
    EXPECT_EQ(sortedLines(text).size(), 2u) << text;
    EXPECT_EQ(readAll("r.jsonl.replaced").find("\"left\": 7,"), std::string::npos);
}

// --resume appends to its own file: --jsonl may name only the same one.
TEST(SurveyResume, AnotherFileForJsonlIsRefusedTheSameIsTaken) {
    testing_support::WorkDir dir;
    const auto other = runCli("survey --cells 3/1 --trials 20 --resume a.jsonl --jsonl b.jsonl");
    EXPECT_EQ(other.status, 2) << other.output;
    EXPECT_NE(other.output.find("--resume appends to its own file"), std::string::npos) << other.output;
    EXPECT_FALSE(std::filesystem::exists("a.jsonl"));
    EXPECT_FALSE(std::filesystem::exists("b.jsonl"));
    const auto same = runCli("survey --cells 3/1 --trials 20 --resume a.jsonl --jsonl a.jsonl");
    EXPECT_EQ(same.status, 0) << same.output;
    EXPECT_EQ(sortedLines(readAll("a.jsonl")).size(), 1u);
    // A fresh file is started without a word about resuming it.
    EXPECT_EQ(same.output.find("resuming"), std::string::npos) << same.output;
}

TEST(SurveyResume, AFileThatIsNotASurveyIsRefusedUntouched) {
    testing_support::WorkDir dir;
    const std::string cases[] = {
        "my notes",
        "my notes\n",
        "{\"a\": 1}",
        "{\"left\": 3, \"right\": 1, \"points\": 4, \"trials\": 20, \"C\": 27, \"broken\": false, \"growing\": false}\n"
        "my notes",
    };
    for (const std::string& text : cases) {
        std::ofstream("notes.txt", std::ios::binary) << text;
        const auto r = runCli("survey --cells 3/1 --trials 20 --resume notes.txt");
        EXPECT_EQ(r.status, 2) << text << ": " << r.output;
        EXPECT_NE(r.output.find("notes.txt:"), std::string::npos) << r.output;
        EXPECT_EQ(readAll("notes.txt"), text);
    }
    // A directory or a FIFO is refused at once (a FIFO is never waited on).
    std::filesystem::create_directory("adir");
    ASSERT_EQ(::mkfifo("fifo", 0600), 0);
    for (const char* args : {"survey --cells 3/1 --trials 20 --resume adir", "survey --from adir",
                             "survey --cells 3/1 --trials 20 --resume fifo", "survey --from fifo", "merge fifo",
                             "merge adir"}) {
        const int status =
            std::system((std::string("timeout 20 ") + ZOO_CLI_PATH + " " + args + " > out.txt 2>&1").c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << args << ": " << readAll("out.txt");
    }
}

TEST(SurveyResume, ASecondWriterOfTheSameFileIsRefused) {
    testing_support::WorkDir dir;
    const std::string line =
        "{\"left\": 3, \"right\": 1, \"points\": 4, \"trials\": 20, \"C\": 27, \"broken\": false, \"growing\": false}\n";
    std::ofstream("r.jsonl", std::ios::binary) << line;
    // Another survey holds the file.
    const int fd = ::open("r.jsonl", O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    for (const char* how : {"--jsonl", "--resume"}) {
        const auto r = runCli(std::string("survey --cells 3/1,5/1 --trials 20 ") + how + " r.jsonl");
        EXPECT_EQ(r.status, 2) << how << ": " << r.output;
        EXPECT_NE(r.output.find("another survey is writing r.jsonl"), std::string::npos) << r.output;
        EXPECT_EQ(readAll("r.jsonl"), line) << how;
    }
    ::close(fd);
    EXPECT_EQ(runCli("survey --cells 3/1,5/1 --trials 20 --resume r.jsonl").status, 0);
    EXPECT_EQ(sortedLines(readAll("r.jsonl")).size(), 2u);
}

TEST(SurveyLines, FromNamesTheFileAndLineOfARefusedLine) {
    testing_support::WorkDir dir;
    const std::string a =
        "{\"left\": 7, \"right\": 1, \"points\": 5, \"trials\": 300, \"C\": 81, \"broken\": false, "
        "\"growing\": false, \"reference\": \"5/81\", \"compare\": \"same\"}";
    std::ofstream("spliced.jsonl") << a << "\n" << a.substr(0, a.size() - 1) << a << "\n";
    const auto r = runCli("survey --from spliced.jsonl");
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find("spliced.jsonl:2: not a survey result line"), std::string::npos) << r.output;
    // Two lines joined by a NUL byte: the reader must not stop at it and take
    // the first alone.
    std::ofstream("nul.jsonl", std::ios::binary) << a << '\0' << a << "\n";
    const auto nul = runCli("survey --from nul.jsonl");
    EXPECT_EQ(nul.status, 2) << nul.output;
    EXPECT_NE(nul.output.find("nul.jsonl:1: not a survey result line: a NUL byte"), std::string::npos) << nul.output;
    // The same result from a line that records its options and one written
    // before lines did: one cell, not a conflict.
    std::string recorded = a;
    recorded.insert(recorded.size() - 1, ", \"askedTrials\": 300, \"untilSettled\": false, \"ruleDistance6\": false");
    std::ofstream("both.jsonl") << a << "\n" << recorded << "\n";
    const auto both = runCli("survey --from both.jsonl");
    EXPECT_EQ(both.status, 0) << both.output;
    EXPECT_NE(both.output.find("\n1 cells: 1 match"), std::string::npos) << both.output;
}

TEST(SurveyLines, TheCommittedSurveysStillLoad) {
    for (const char* name : {"survey.jsonl", "survey-5m.jsonl", "survey-20k.jsonl", "survey-200k.jsonl"}) {
        const std::string text = readAll(std::string(ZOO_SOURCE_DIR) + "/results/" + name);
        const auto r = files::parseSurveyLines(reinterpret_cast<const unsigned char*>(text.data()), text.size());
        EXPECT_EQ(r.badLine, 0) << name;
        EXPECT_EQ(r.lines.size(), 210u) << name;
        std::vector<std::pair<int, int>> cells;
        for (const auto& l : r.lines) cells.emplace_back(l.cell.left, l.cell.right);
        std::sort(cells.begin(), cells.end());
        EXPECT_EQ(std::unique(cells.begin(), cells.end()), cells.end()) << name;
    }
}

// The survey played past the last new pattern was written as the survey
// writes lines today: read and written again, each line is the same bytes.
TEST(SurveyLines, TheLatestCommittedSurveyIsWrittenAgainByteForByte) {
    std::istringstream text(readAll(std::string(ZOO_SOURCE_DIR) + "/results/survey.jsonl"));
    int n = 0;
    for (std::string line; std::getline(text, line); ++n) {
        cli::SurveyResult r;
        std::string why;
        ASSERT_TRUE(cli::parseJsonLine(line, r, &why)) << line << ": " << why;
        EXPECT_EQ(cli::toJsonLine(r), line);
    }
    EXPECT_EQ(n, 210);
}

}  // namespace
