// The script runner in-process: bad scripts are refused whole before anything
// runs, and the commands act on the windows as a user's actions do.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "../support/FileText.h"
#include "../support/RunCli.h"
#include "../support/WorkDir.h"
#include "cli/Script.h"

namespace {

// Holds what one in-process script run returns: its exit status (0 when all passes, 1 after a
// failed expect, 2 for a refused script, as the tests below check) and everything written to its
// output and error streams.
struct Outcome {
    int status;
    std::string out, err;
};

// Feeds the text to cli::runScript through an istringstream, with no further arguments, and
// captures both streams in memory so a test can compare them whole.
Outcome script(const std::string& text) {
    std::istringstream in(text);
    std::ostringstream out, err;
    const int status = cli::runScript(in, out, err);
    return {status, out.str(), err.str()};
}

// Counts newline characters only, so a report with no trailing newline counts 0; the tests use it
// to check that a refused script yields exactly one report line.
int lineCount(const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), '\n')); }

// Google Test builds a new fixture object for every TEST_F, so each test gets its own WorkDir.
// startedUp() is the proof that no command ran: the file stays empty unless start-up has run.
class ScriptTest : public testing::Test {
protected:
    testing_support::WorkDir dir;  // start-up writes CA/ca5.dat
    // The start-up's Random rewrites this file: empty means nothing ran.
    bool startedUp() { return !testing_support::WorkDir::read("CA/ca5.dat").empty(); }
};

TEST_F(ScriptTest, BadLinesAreReportedWithTheirNumbersAndNothingRuns) {
    struct Case {
        const char* bad;
        const char* message;  // part of the report of line 3
    };
    const Case cases[] = {
        {"click Button9999", "unknown component 'Button9999'"},
        {"jump Button125", "unknown command 'jump'"},
        {"print model.primaryRow[x]", "index 'x' of model.primaryRow is not a number"},
        {"print model.phaseMatrix[1][two]", "index 'two' of model.phaseMatrix is not a number"},
        {"print RichEdit3[first]", "line index 'first' of RichEdit3 is not a number"},
        {"set Edit45", "set needs more arguments"},
        {"click", "click needs an argument"},
        {"expect Label107", "expect needs more arguments"},
        {"answer", "answer needs an argument"},
        {"print model.noSuchField", "unknown model field 'noSuchField'"},
        {"print model.primaryRow[64]", "outside model.primaryRow[0..63]"},
        {"print model.primaryRow", "model.primaryRow is an array"},
        {"print model.ringLength[0]", "model.ringLength is a single value"},
        {"print model.testTables[12][0]", "outside model.testTables[0..11]"},
        {"print Form99.Button1", "unknown window 'Form99'"},
        {"print Form2.Button125", "Form2 has no component 'Button125'"},
        {"print Label107.checked", "has no .checked"},
        {"print Label107.colour", "only .caption, .checked, .enabled, .visible or .marked"},
        {"print Label107[2]", "only a memo's lines and a chart's series take an index"},
        {"set CheckBox3 yes", "CheckBox3 takes 0 or 1, not 'yes'"},
        {"set RadioGroup15 7", "RadioGroup15 takes an item index -1 .. 6, not '7'"},
        {"set UpDown2 up", "UpDown2 takes a whole number"},
        {"set Label107 5", "Label107 (Label) cannot be set"},
        {"click Label107", "Label107 cannot be clicked"},
        {"click Timer11", "Timer11 cannot be clicked"},
        {"mouse Button125 down 1 2", "Button125 takes no mouse"},
        {"mouse Form1 press 1 2", "mouse takes down, move or up, not 'press'"},
        {"mouse Form1 down 1 y", "mouse needs whole numbers X Y"},
        {"mouse Form1 down 1 2 left right", "mouse takes one button"},
        {"run -5", "run takes virtual milliseconds"},
        {"run 10 20", "too many arguments"},
        {"save-picture out.png", "save-picture is not available"},
        {"save-window Form1 out.png", "save-window is not available"},
        {"set Edit45 \"30", "a quoted argument has no closing \""},
    };
    for (const Case& c : cases) {
        // The lines after the bad one would start a test and run timers if they were executed; the
        // checks below prove that neither the print before the bad line nor anything after it ran.
        const Outcome r = script(std::string("print Label107\n\n") + c.bad + "\nclick Button125\nrun 1000\n");
        EXPECT_EQ(r.status, 2) << c.bad;
        EXPECT_EQ(r.out, "") << c.bad << ": the lines before the bad one did not run either";
        // rfind with position 0 only matches at the start, so this checks that the report begins
        // with the line number.
        EXPECT_EQ(r.err.rfind("line 3: ", 0), 0u) << c.bad << "\n" << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.bad << "\n" << r.err;
        EXPECT_EQ(lineCount(r.err), 1) << c.bad << "\n" << r.err;
        EXPECT_FALSE(startedUp()) << c.bad;
    }
}

TEST_F(ScriptTest, EveryBadLineIsReported) {
    const Outcome r = script("# a comment\nfoo\nprint Label107\nclick Nothing1\n   # \"an indented\" \"comment\nset CheckBox3 2\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err,
              "line 2: unknown command 'foo'\n"
              "line 4: unknown component 'Nothing1'\n"
              "line 6: CheckBox3 takes 0 or 1, not '2'\n");
}

TEST_F(ScriptTest, AFailedExpectStopsWithStatusOne) {
    const Outcome r = script("print Label107\nexpect Label108 1\nexpect Label107 4\nprint Label108\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Label107=3\n") << "nothing after the failed expect runs";
    EXPECT_EQ(r.err, "line 3: Label107 is \"3\", expected \"4\"\n");
    // A memo's text compares with its lines joined by \n.
    const Outcome memo = script("set RichEdit4 \"a\\nb\"\nexpect RichEdit4 \"a\\nb\"\nexpect RichEdit4 \"a b\"\n");
    EXPECT_EQ(memo.status, 1);
    EXPECT_EQ(memo.err, "line 3: RichEdit4 is \"a\\nb\", expected \"a b\"\n");
}

// Only the whole value passes: every script test rests on it.
TEST_F(ScriptTest, ExpectComparesTheWholeValue) {
    // Edit1 is set to 20, and only the exact text passes: a prefix, a longer number, surrounding
    // blanks, an empty string and the leading zero in "020" all fail, so the comparison is of
    // strings, not numbers.
    struct Case {
        const char* expected;
        int status;
    };
    const Case cases[] = {{"20", 0}, {"2", 1}, {"0", 1}, {"200", 1}, {"\"\"", 1}, {"\"20 \"", 1}, {"\" 20\"", 1},
                          {"020", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        const Outcome r = script(std::string("set Edit1 20\nexpect Edit1 ") + c.expected + "\n");
        EXPECT_EQ(r.status, c.status) << r.err;
    }
    // The same for a model field and the status bar.
    EXPECT_EQ(script("expect model.ringLength 1\n").status, 1) << "11 is not 1";
    EXPECT_EQ(script("expect model.ringLength 11\n").status, 0);
    // The status bar prints as 0, so an empty expected value fails.
    EXPECT_EQ(script("expect status \"\"\n").status, 1) << "the status bar shows 0";
}

TEST_F(ScriptTest, PrintShowsEachKindAsSetTakesIt) {
    // Each kind prints in the form set accepts: check boxes as 0 or 1, a radio group as its item
    // index, a timer as its state and interval, a window as its caption. Clicking F11 makes Form2
    // visible, so its .visible prints 0 and then 1.
    const Outcome r = script(
        "print Label107\nprint CheckBox3\nprint CheckBox5\nprint RadioGroup15\nprint Edit45\nprint UpDown2\n"
        "print Button125\nprint View1\nprint Timer11\nprint status\nprint Form2\nprint Form10.Click121.checked\n"
        "print RichEdit3[5]\nprint model.ringLength\nprint model.testOffsets[3]\nprint model.plotScaleX\n"
        "print model.testTables[4][0]\nprint Form2.visible\nclick F11\nprint Form2.visible\n"
        "print CheckBox34.enabled\nprint Button8.visible\nprint Edit1.caption\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "Label107=3\nCheckBox3=1\nCheckBox5=0\nRadioGroup15=1\nEdit45=20\nUpDown2=11\n"
              "Button125=Start test\nView1=View\nTimer11=off 10\nstatus=0\nForm2=About\n"
              "Form10.Click121.checked=1\n"
              "RichEdit3[5]=Click the \"Start test\". And program will begin\n"
              "model.ringLength=11\nmodel.testOffsets[3]=1\nmodel.plotScaleX=0.8\n"
              "model.testTables[4][0]=255\nForm2.visible=0\nForm2.visible=1\n"
              "CheckBox34.enabled=0\nButton8.visible=0\nEdit1.caption=\n");
    // A memo printed without an index gives one NAME[i]= line per line, empty lines included;
    // RichEdit6, printed after the click on Button124, gives no line at all.
    const Outcome memo =
        script("set RichEdit5 \"x\\n\\ny z\"\nprint RichEdit5\nclick Button124\nprint RichEdit6\n");
    EXPECT_EQ(memo.out, "RichEdit5[0]=x\nRichEdit5[1]=\nRichEdit5[2]=y z\n") << "an empty memo prints no line";
}

TEST_F(ScriptTest, SetAndClickRunTheHandlersOnAChange) {
    // Setting a value or clicking runs the component's change handlers, so dependent fields
    // follow. UpDown2 stops at 64 when set to 500, and setting RadioGroup15 to -1 leaves
    // testPointCount at 5.
    const Outcome r = script(
        "set CheckBox5 1\nexpect Label107 7\n"           // the mask box's handler refreshes the codes
        "click CheckBox5\nexpect Label107 3\n"           // a click toggles
        "set Edit1 20\nexpect model.ringLength 20\n"     // an edit's change handler
        "set UpDown2 15\nexpect Edit1 15\nexpect model.squareRows 15\n"
        "set UpDown2 500\nexpect UpDown2 64\n"           // the length stops at 64
        "set RadioGroup15 2\nexpect model.testPointCount 5\nexpect Edit34 -2\nexpect Edit39 2\n"
        "set Edit45 33\nexpect model.testLengthBase 33\n"
        "set RadioGroup15 -1\nexpect RadioGroup15 -1\nexpect model.testPointCount 5\n"
        "click CheckBox34\nexpect CheckBox34 1\n");      // disabled: nothing happens
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "line 21: CheckBox34 is disabled: the click does nothing\n");
}

TEST_F(ScriptTest, MouseOnTheMainWindowFlipsACell) {
    // A left press at (45, 10) changes primaryRow[1] from 2 to 1, and a right press with shift and
    // ctrl at the same spot changes it back to 2; the move then updates Label13 and Label14.
    const Outcome r = script(
        "print model.primaryRow[1]\nmouse Form1 down 45 10 left\nprint model.primaryRow[1]\n"
        "mouse Form1 down 45 10 right shift ctrl\nprint model.primaryRow[1]\n"
        "mouse Form1 move 52 7\nexpect Label13 10\nexpect Label14 1\nmouse Form1 up 52 7\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "model.primaryRow[1]=2\nmodel.primaryRow[1]=1\nmodel.primaryRow[1]=2\n");
}

TEST_F(ScriptTest, RunAdvancesTheVirtualClockAndFiresDueTimers) {
    // "Start test" switches Timer11 on; its first tick comes 10 virtual ms later.
    const Outcome r = script(
        "click Button125\nrun 9\nexpect model.testTrialCount 0\nexpect Timer11 \"on 10\"\n"
        "run 1\nexpect model.testTrialCount 1\nexpect Timer1 \"on 1\"\n"
        "click Button126\nrun\nexpect Timer11 \"off 10\"\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // GO runs until the run ends and switches Timer1 off; run stops with it.
    const Outcome go = script("click Button6\nrun\nexpect Timer1 \"off 1\"\nprint model.stepCount\n");
    EXPECT_EQ(go.status, 0) << go.err;
    EXPECT_EQ(go.out, "model.stepCount=15\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
}

TEST_F(ScriptTest, AStepBudgetPerTickSlowsOnlyRunsThatAreNotShown) {
    // GO on the start-up ring ends after 15 steps; headless, one tick takes
    // them all unless the budget per tick is smaller.
    const std::string text = "click Button6\nrun 1\nprint model.stepCount\nrun 1\nprint model.stepCount\n";
    // With the default options, one tick does all 15 steps, so both prints show 15; with five
    // steps per tick, each 1 ms run gives one tick, so the prints show 5 and then 10.
    EXPECT_EQ(script(text).out, "model.stepCount=15\nmodel.stepCount=15\n");
    cli::ScriptOptions five;
    five.stepsPerTick = 5;
    std::istringstream in(text);
    std::ostringstream out, err;
    EXPECT_EQ(cli::runScript(in, out, err, nullptr, five), 0) << err.str();
    EXPECT_EQ(out.str(), "model.stepCount=5\nmodel.stepCount=10\n");
}

// Each click on Time21 doubles Timer1's interval: 2^30 = 1073741824 ms. That tick never falls
// within the limit, so the step count stays 0.
TEST_F(ScriptTest, RunWithoutADurationStopsAtTheLimit) {
    // Thirty doublings make Timer1's interval 2^30 ms, beyond the limit of 10^9.
    std::string text;
    for (int k = 0; k < 30; ++k) text += "click Time21\n";
    text += "click Button6\nrun\nexpect Timer1 \"on 1073741824\"\nexpect model.stepCount 0\n";
    const Outcome r = script(text);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "line 32: timers still enabled after 1000000000 virtual ms: run stopped there\n");
}

// Queued answers are taken by the boxes as they appear: "Start anyway" answers Start test's
// question, and NO answers the Warning box. The test then stops after one trial with both timers
// off.
TEST_F(ScriptTest, QueuedAnswersGoToTheWarningBoxes) {
    // Three points give ambiguous patterns at once; their boxes offer Stop.
    // Their default offsets are not the mask's: Start test asks first.
    const Outcome stop = script("set RadioGroup15 0\nanswer \"Start anyway\"\nanswer NO\nclick Button125\nrun 1000\n"
                            "expect Timer11 \"off 10\"\nexpect Timer1 \"off 1\"\nexpect model.testTrialCount 1\n");
    EXPECT_EQ(stop.status, 0) << stop.err;
    EXPECT_EQ(stop.err, "");
    // Unanswered, the question takes its first button ("Do from mask, Clear
    // and start": the mask's 4 points, no ambiguity).
    const Outcome asked = script("set RadioGroup15 0\nclick Button125\nrun 200\nexpect model.testPointCount 4\n");
    EXPECT_EQ(asked.status, 0) << asked.err;
    EXPECT_EQ(asked.err.rfind("line 2: question \"Start test\" found no queued answer: answered \"Do from mask, "
                              "Clear and start\"\n", 0), 0u) << asked.err;
    // Unanswered boxes are answered OK; one Warning box per start, the rest counted.
    const Outcome ok =
        script("set RadioGroup15 0\nanswer \"Start anyway\"\nclick Button125\nrun 200\nclick Button126\n");
    EXPECT_EQ(ok.status, 0);
    EXPECT_EQ(ok.err, "line 4: message box \"Warning\" found no queued answer: answered OK\n") << ok.err;
}

TEST_F(ScriptTest, AScriptIsReadFromStandardInputOrAFile) {
    // Runs the built command-line program as a separate process and pairs its exit status with its
    // output, so arguments, files and standard input are read as they would be for a user.
    const auto cli = [](const std::string& args) {
        const testing_support::Outcome o = testing_support::runCli(args);
        return std::make_pair(o.status, o.output);
    };
    // The script is a single line, "print Form2", written as raw bytes.
    testing_support::WorkDir::write("s.txt", {'p', 'r', 'i', 'n', 't', ' ', 'F', 'o', 'r', 'm', '2', '\n'});
    EXPECT_EQ(cli("script s.txt"), std::make_pair(0, std::string("Form2=About\n")));
    EXPECT_EQ(cli("script - < s.txt"), std::make_pair(0, std::string("Form2=About\n")));
    EXPECT_EQ(cli("script < s.txt"), std::make_pair(0, std::string("Form2=About\n")));
    // A missing file, an unknown option and an unknown window for --list are all refused with
    // status 2.
    EXPECT_EQ(cli("script missing.txt").first, 2);
    EXPECT_EQ(cli("script --colour").first, 2);
    EXPECT_EQ(cli("script --list Form99").first, 2);
    const auto help = cli("script --help");
    EXPECT_EQ(help.first, 0);
    for (const char* word : {"click NAME", "set NAME VALUE", "mouse NAME", "run [MS]", "print NAME", "expect NAME",
                             "answer ok|cancel|yes|no|BUTTON|PATH", "save-picture", "save-window", "--list"})
        EXPECT_NE(help.second.find(word), std::string::npos) << word;
}

TEST_F(ScriptTest, StandardInputIsBoundedAsAScriptFileIs) {
    const std::string cli = ZOO_CLI_PATH;
    // /dev/zero never ends: refused once it holds more than a script can, not read on.
    const auto zero = testing_support::runShell("timeout 30 " + cli + " script - < /dev/zero");
    EXPECT_EQ(zero.status, 2);
    EXPECT_EQ(zero.output, "zoo2d3-cli script: standard input holds more than a script can (67108864 bytes)\n");
    // The same through a pipe, and a script from a pipe still runs.
    EXPECT_EQ(testing_support::runShell("head -c 70000000 /dev/zero | timeout 30 " + cli + " script -").status, 2);
    const auto piped = testing_support::runShell("printf 'print Form2\\n' | " + cli + " script -");
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(piped.output, "Form2=About\n");
}

TEST_F(ScriptTest, ASaveWindowThatCannotBeWrittenWholeKeepsTheOldFile) {
    const std::string old = "the old picture, byte for byte\n";
    {
        std::ofstream out("about.png", std::ios::binary);
        out << old;
    }
    // The temporary stream is closed at the end of the statement, so the script is on disk before
    // the program runs.
    std::ofstream("s.txt") << "save-window Form2 about.png\n";
    const std::string cli = ZOO_CLI_PATH;
    // No file may grow past one block, as on a full disk; the signal is ignored so writes fail.
    const auto full = testing_support::runShell("trap '' XFSZ; ulimit -f 1; " + cli + " script s.txt");
    if (full.output.find("save-window is not available") != std::string::npos) GTEST_SKIP() << "built without Qt";
    EXPECT_EQ(full.status, 2) << full.output;
    EXPECT_NE(full.output.find("cannot write about.png"), std::string::npos) << full.output;
    // The old file must be byte for byte the same, and no .tmp file may be left in the directory:
    // the picture is only moved into place once it is written whole.
    EXPECT_EQ(testing_support::readAll("about.png"), old);
    for (const auto& e : std::filesystem::directory_iterator("."))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
    // With room, the picture takes the old file's place.
    EXPECT_EQ(testing_support::runShell(cli + " script s.txt").status, 0);
    // A PNG file starts with the bytes 0x89 and "PNG".
    EXPECT_EQ(testing_support::readAll("about.png").substr(0, 4), "\x89PNG");
}

TEST(ScriptList, OneLinePerComponentWithItsKindAndWhetherTheLayoutHidesIt) {
    std::ostringstream out;
    // Each line gives the name, the kind and the caption (for a memo, its line count), separated
    // by tabs, with a fourth field "hidden" when the layout hides the component. Components of
    // other windows are prefixed with the window's name.
    ASSERT_TRUE(cli::listComponents("", out));
    const std::string list = out.str();
    for (const char* line : {"Form1\tForm\tZidured oz Oduvevorevovo 2d3 (Ilustration Program)\n",
                             "Button125\tButton\tStart test\n", "CheckBox5\tCheckBox\t3\n",
                             "RadioGroup15\tRadioGroup\tNpoint\n", "Edit1\tEdit\t11\n", "Label57\tLabel\tX\thidden\n",
                             "RichEdit3\tMemo\t31 lines\n", "Timer11\tTimer\toff 10\n",
                             "zaplambdX1\tMenuItem\tzap lambdX\thidden\n", "Clear1\tMenuItem\tClear\thidden\n",
                             "UpDown2\tUpDown\t0\n", "GroupBoxStep\tGroupBox\tStep work\thidden\n",
                             "Button6\tButton\tGO\thidden\n",  // in the hidden group "Manage"
                             "StatusBar1\tStatusBar\t\n", "Form2.Button1\tButton\tOK\n",
                             "Form10.Image1\tImage\t\n", "Form10.Click121\tMenuItem\tClick 12\thidden\n"})
        EXPECT_NE(list.find(line), std::string::npos) << line;
    std::ostringstream one;
    // With a window's name, the list starts with that window's own line and leaves out the other
    // windows' components; an unknown name returns false.
    ASSERT_TRUE(cli::listComponents("Form2", one));
    EXPECT_EQ(one.str().rfind("Form2\tForm\tAbout\n", 0), 0u);
    EXPECT_EQ(one.str().find("Button125"), std::string::npos);
    std::ostringstream none;
    EXPECT_FALSE(cli::listComponents("Form99", none));
}

}  // namespace
