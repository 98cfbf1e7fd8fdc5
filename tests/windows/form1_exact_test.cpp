// "Exact Cr of this mask...": the exact test from the main window's menu,
// run at once by the headless host; what the window keeps of it, the box,
// the refusals, and what the run state says about the sampled count.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "../support/Form1Fixture.h"
#include "cli/Script.h"
#include "run/RunState.h"
#include "trial/Kernel.h"

namespace {

using testing_support::Form1Test;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

const std::string kDash = " \xe2\x80\x94 ";

// Small fields, so that a case plays a few thousand starts.
void smallFields(windows::TForm1& f) {
    f.Edit45.setText("8");
    f.Edit46.setText("2");
    f.Edit47.setText("3");
}

TEST_F(Form1Test, ExactCrOfTheStartUpMaskIs27) {
    ASSERT_EQ(f.ExactCr1.parentItem, &f.File1) << "beside Start test in the File menu";
    EXPECT_TRUE(f.ExactCr1.visible());
    f.ExactCr1.click();
    ASSERT_TRUE(f.exactKnown);
    const windows::TForm1::ExactKnown& e = *f.exactKnown;
    EXPECT_FALSE(e.result.broken());
    EXPECT_EQ(e.result.valueCounts[0], 27) << "the start-up mask's Cr";
    // 446 630 classes of starts on rings of 20..25 cells with 1..8 B cells or
    // their complement (tests/run/exact_test.cpp counts them by brute force).
    EXPECT_EQ(e.support, 446630u);
    EXPECT_EQ(e.played, 446630u);
    EXPECT_EQ(app.host.longWork.size(), 1u) << "played as long work";
    EXPECT_TRUE(contains(app.host.lastReport, "Starts played: 446 630 of 446 630")) << app.host.lastReport;
    ASSERT_EQ(app.host.boxes.size(), 1u);
    const std::string& box = app.host.boxes.back().text;
    for (const char* part : {"Exact over every start the draws can produce: 446 630 starts", "ring lengths 20..25",
                             "1..8 B cells or their complement", "one start per rotation class", "Cr = 27",
                             "Mask 3/1, 4 points: -2 -1 0 1"})
        EXPECT_TRUE(contains(box, part)) << part << "\n" << box;
    EXPECT_EQ(f.RunState.simpleText(), "Idle" + kDash + "exact Cr 27");
    EXPECT_EQ(f.StatusBar1.simpleText(), "Exact: Cr = 27, Total = " + std::to_string(e.result.total) +
                                             " over 446 630 starts");
}

TEST_F(Form1Test, ExactOnABrokenMaskGivesTheWitness) {
    // Left 9 (distances 1 and 4), right 1: 4 points, broken.
    f.setMaskBoxes(9, 1);
    f.Button129.click();
    ASSERT_EQ(m.testPointCount, 4);
    app.host.answers = {"Write witness files...", "witness"};
    f.ExactCr1.click();
    ASSERT_TRUE(f.exactKnown);
    const run::ExactResult& r = f.exactKnown->result;
    EXPECT_TRUE(r.broken());
    ASSERT_TRUE(r.witness);
    EXPECT_LT(f.exactKnown->played, f.exactKnown->support) << "it ends at the first ambiguity";
    // The two starts the box names, played as a trial plays them, show the
    // same pattern followed by two different phases at the row and cell it says.
    const trial::Setup setup = trial::setupOf(m, f.readMask());
    ASSERT_EQ(app.host.boxes.size(), 1u);
    const std::string& box = app.host.boxes.back().text;
    EXPECT_TRUE(contains(box, "The mask is broken")) << box;
    EXPECT_TRUE(contains(box, "counts of a broken mask are not given")) << box;
    int which = 0;
    std::array<int, 2> phases{};
    for (const run::ExactSight& s : {r.witness->first, r.witness->second}) {
        const run::ExactSight x = run::asPlayed(setup, s);
        std::string cells;
        for (int i = 0; i < x.start.length; ++i)
            if ((x.start.b >> i) & 1) cells += " " + std::to_string(i);
        const std::string start = "Start " + std::to_string(++which) + ": ring of " + std::to_string(x.start.length) +
                                  " cells, B at" + cells + " (the rest A).";
        EXPECT_TRUE(contains(box, start)) << start << "\n" << box;
        EXPECT_TRUE(contains(box, "After the pattern in row " + std::to_string(x.row) + ", cell " +
                                      std::to_string(x.cell) + " becomes empty in row " + std::to_string(x.row + 1)))
            << box;
        trial::Kernel k(setup, 0);
        k.play(x.start.length, x.start.b);
        ASSERT_LT(x.row + 1, k.rows());
        const int points = setup.points;
        std::uint32_t pattern = 0;
        for (int c = 0; c < points; ++c) {
            const int at = ((x.cell + setup.offsets[static_cast<std::size_t>(c)]) % x.start.length + x.start.length) %
                           x.start.length;
            pattern = pattern * 6 + static_cast<std::uint32_t>(k.phase(x.row, at));
        }
        EXPECT_EQ(pattern, r.witness->first.pattern) << "start " << which;
        phases[static_cast<std::size_t>(which - 1)] = k.phase(x.row + 1, x.cell);
    }
    EXPECT_NE(phases[0], phases[1]) << "the same pattern, two phases";
    EXPECT_EQ(f.RunState.simpleText(), "Idle" + kDash + "exact: the mask is broken");

    // The witness files, each replayed in a fresh window by its own script:
    // the cell becomes empty with that start's phase.
    EXPECT_EQ(app.host.fileDialogs, std::vector<std::string>{"folder Folder for the witness files"});
    EXPECT_EQ(f.StatusBar1.simpleText(), "Witness written to witness/1 and witness/2");
    const auto here = std::filesystem::current_path();
    for (const char* start : {"witness/1", "witness/2"}) {
        ASSERT_TRUE(std::filesystem::exists(std::string(start) + "/CA/ca.dat")) << start;
        std::ifstream script(std::string(start) + "/witness.script");
        ASSERT_TRUE(script) << start;
        std::filesystem::current_path(start);
        std::ostringstream out, err;
        EXPECT_EQ(cli::runScript(script, out, err), 0) << start << ": " << err.str();
        std::filesystem::current_path(here);
    }
}

TEST_F(Form1Test, AWitnessThatTheFilesCannotSetUpIsOnlyShown) {
    f.setMaskBoxes(9, 1);
    f.Button129.click();
    f.RadioGroup2.setItemIndex(0);  // Frozen A
    f.ExactCr1.click();
    ASSERT_TRUE(f.exactKnown);
    ASSERT_TRUE(f.exactKnown->result.broken()) << "broken with either border";
    ASSERT_EQ(app.host.boxes.size(), 1u);
    EXPECT_TRUE(contains(app.host.boxes.back().text, "No files to replay it: the border is Frozen A"))
        << app.host.boxes.back().text;
    EXPECT_TRUE(app.host.fileDialogs.empty());
}

// A script clicks the command as a user does: the headless host plays the
// starts at once and the box takes the script's answer.
TEST(ExactScript, AScriptReadsTheExactCrAndABrokenMask) {
    testing_support::WorkDir dir;
    struct Case {
        const char* lines;
        const char* runState;
    };
    const Case cases[] = {
        {"answer ok\nclick ExactCr1\nprint RunState\n", "RunState=Idle \xe2\x80\x94 exact Cr 27\n"},
        // Left 9 (distances 1 and 4), right 1.
        {"click CheckBox4\nclick CheckBox6\nclick Button129\nanswer ok\nanswer w\nclick ExactCr1\nprint RunState\n",
         "RunState=Idle \xe2\x80\x94 exact: the mask is broken\n"},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.lines);
        std::ostringstream out, err;
        EXPECT_EQ(cli::runScript(in, out, err), 0) << err.str();
        EXPECT_EQ(out.str(), c.runState);
        EXPECT_EQ(err.str(), "") << "every box found its answer";
    }
    EXPECT_TRUE(std::filesystem::exists("w/1/witness.script")) << "the broken mask's witness was written";
}

TEST_F(Form1Test, ExactRefusesWhatStartTestRefuses) {
    struct Case {
        ui::Edit* field;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {&f.Edit45, "abc", "N0 must be a whole number from 1 to 64"},
        {&f.Edit46, "45", "dN0 must be a whole number from 0 to 44"},
        {&f.Edit47, "0", "NB must be a whole number of at least 1"},
        {&f.Edit48, "0", "C= must be a whole number from 1 to 2003"},
        {&f.Edit34, "x", "offset 1 must be a whole number from -63 to 63"},
    };
    for (const Case& c : cases) {
        const std::string good = c.field->text();
        c.field->setText(c.text);
        app.host.boxes.clear();
        f.ExactCr1.click();
        EXPECT_TRUE(app.host.longWork.empty()) << c.text;
        EXPECT_FALSE(f.exactKnown) << c.text;
        EXPECT_TRUE(c.field->marked()) << c.text;
        ASSERT_EQ(app.host.boxes.size(), 1u) << c.text;
        EXPECT_EQ(app.host.boxes.back().text, c.message);
        c.field->setText(good);
    }
    // One mask box: "Do from mask" gives 2 points, which no table takes.
    clearMask();
    f.CheckBox3.setChecked(true);
    f.Button129.click();
    ASSERT_EQ(m.testPointCount, 2);
    f.ExactCr1.click();
    EXPECT_TRUE(app.host.longWork.empty());
    EXPECT_TRUE(f.Label143.marked());
    EXPECT_EQ(app.host.boxes.back().text, "Np must be a whole number from 3 to 9, not 2");
}

TEST_F(Form1Test, ExactRefusesTooManyStartsAndAsksBeforeALongRun) {
    // Rings of 1..64 cells with any number of B cells: far past the bound.
    f.Edit45.setText("1");
    f.Edit46.setText("63");
    f.Edit47.setText("40");
    f.ExactCr1.click();
    EXPECT_TRUE(app.host.longWork.empty());
    ASSERT_EQ(app.host.boxes.size(), 1u);
    EXPECT_TRUE(contains(app.host.boxes.back().text, "more than the 50 000 000")) << app.host.boxes.back().text;

    // Past the time it asks about, the question gives the count; Cancel computes nothing.
    smallFields(f);
    f.exactAskSeconds = 0;
    app.host.answers = {"cancel"};
    f.ExactCr1.click();
    EXPECT_TRUE(app.host.longWork.empty());
    EXPECT_FALSE(f.exactKnown);
    ASSERT_EQ(app.host.boxes.size(), 2u);
    EXPECT_TRUE(contains(app.host.boxes.back().text, "The exact test plays every start the draws can produce: "))
        << app.host.boxes.back().text;
    EXPECT_TRUE(contains(app.host.boxes.back().text, "That takes about ")) << app.host.boxes.back().text;
    app.host.answers = {"Compute"};
    f.ExactCr1.click();
    EXPECT_EQ(app.host.longWork.size(), 1u);
    EXPECT_TRUE(f.exactKnown);
}

TEST_F(Form1Test, ACancelledExactTestKeepsNothing) {
    app.host.stopLongWorkAfter = 1;  // Cancel at the first report
    f.ExactCr1.click();
    EXPECT_EQ(app.host.longWork.size(), 1u);
    EXPECT_FALSE(f.exactKnown);
    ASSERT_EQ(app.host.boxes.size(), 1u);
    EXPECT_EQ(app.host.boxes.back().text.rfind("Cancelled after ", 0), 0u) << app.host.boxes.back().text;
    EXPECT_EQ(f.RunState.simpleText(), "Idle");
}

// The run state says how far the sampled "=  0" is from the exact Cr of the
// same mask and fields, and forgets the exact value once any of them changes.
TEST_F(Form1Test, TheRunStateSaysHowFarTheTestIsFromTheExactCr) {
    smallFields(f);
    f.ExactCr1.click();
    ASSERT_TRUE(f.exactKnown);
    const long long cr = f.exactKnown->result.valueCounts[0];
    ASSERT_GT(cr, 1);
    f.Button125.click();
    app.runUntil([&] { return f.finishedTrials >= 3; });
    f.Button126.click();
    const long long zeros = m.testValueCounts[0];
    ASSERT_LT(zeros, cr) << "three trials do not find every pattern";
    const std::string head = "Test stopped" + kDash + "trial " + std::to_string(m.testTrialCount) + kDash +
                             "exact Cr " + std::to_string(cr);
    EXPECT_EQ(f.RunState.simpleText(), head + ": " + std::to_string(cr - zeros) + " patterns to go");
    f.Button125.click();
    app.runUntil([&] { return m.testValueCounts[0] == cr || f.finishedTrials >= 200000; });
    ASSERT_EQ(m.testValueCounts[0], cr) << "sampling reaches the exact count";
    app.runUntil([&] { return f.TimerRunState.due <= app.scheduler.now; });
    EXPECT_TRUE(contains(f.RunState.simpleText(), kDash + "exact Cr " + std::to_string(cr) + " reached"))
        << f.RunState.simpleText();
    // Clear while the test goes on: the tables it fills again are this mask's.
    f.Button124.click();
    app.runUntil([&] { return f.finishedTrials >= 1 && m.testValueCounts[0] > 0; });
    f.refreshRunState();
    EXPECT_TRUE(contains(f.RunState.simpleText(), kDash + "exact Cr " + std::to_string(cr) + ": ") ||
                contains(f.RunState.simpleText(), " reached"))
        << f.RunState.simpleText();
    f.Button126.click();

    // Anything the exact table depends on forgets it; the C= of the initial
    // state (positions the B seeding wipes) does not.
    struct Change {
        const char* what;
        std::function<void()> make, undo;
        bool forgets;
    };
    const Change changes[] = {
        {"N0", [&] { f.Edit45.setText("9"); }, [&] { f.Edit45.setText("8"); }, true},
        {"dN0", [&] { f.Edit46.setText("1"); }, [&] { f.Edit46.setText("2"); }, true},
        {"NB", [&] { f.Edit47.setText("2"); }, [&] { f.Edit47.setText("3"); }, true},
        {"C=", [&] { f.Edit48.setText("500"); }, [&] { f.Edit48.setText("2000"); }, true},
        {"border", [&] { f.RadioGroup2.setItemIndex(0); }, [&] { f.RadioGroup2.setItemIndex(1); }, true},
        {"mask box", [&] { f.CheckBox16.setChecked(true); }, [&] { f.CheckBox16.setChecked(false); }, true},
        {"offset", [&] { f.Edit35.setText("2"); }, [&] { f.Edit35.setText("-1"); }, true},
        {"initial C=", [&] { m.cCellsWanted += 3; }, [&] { m.cCellsWanted -= 3; }, false},
    };
    for (const Change& c : changes) {
        f.ExactCr1.click();
        ASSERT_TRUE(f.exactKnown) << c.what;
        c.make();
        f.refreshRunState();
        EXPECT_EQ(contains(f.RunState.simpleText(), "exact"), !c.forgets) << c.what << ": " << f.RunState.simpleText();
        EXPECT_EQ(f.exactKnown.has_value(), !c.forgets) << c.what;
        c.undo();
        f.refreshRunState();
        EXPECT_FALSE(contains(f.RunState.simpleText(), "exact") && c.forgets) << c.what << ": gone for good";
    }
}

TEST(RunStateText, SaysWhereTheExactCrStands) {
    struct Case {
        run::RunStateInput in;
        const char* text;
    };
    run::RunStateInput idle;
    idle.exactCr = 778;
    run::RunStateInput running = idle;
    running.running = true;
    running.trial = 1200;
    running.unchangedFor = 340;
    running.tableOfThisMask = true;
    running.tableZeros = 751;
    run::RunStateInput one = running, reached = running, more = running, other = running, broken = running;
    one.tableZeros = 777;
    reached.tableZeros = 778;
    more.tableZeros = 780;
    other.tableOfThisMask = false;
    broken.exactCr.reset();
    broken.exactBroken = true;
    run::RunStateInput stopped = running;
    stopped.running = false;
    stopped.stopped = true;
    run::RunStateInput sampledBroken = broken;
    sampledBroken.broken = true;
    sampledBroken.row = 14;
    sampledBroken.cell = 3;
    const Case cases[] = {
        {idle, "Idle \xe2\x80\x94 exact Cr 778"},
        {running, "Test running \xe2\x80\x94 trial 1200 \xe2\x80\x94 '=  0' unchanged for 340 trials \xe2\x80\x94 "
                  "exact Cr 778: 27 patterns to go"},
        {stopped, "Test stopped \xe2\x80\x94 trial 1200 \xe2\x80\x94 exact Cr 778: 27 patterns to go"},
        {one, "Test running \xe2\x80\x94 trial 1200 \xe2\x80\x94 '=  0' unchanged for 340 trials \xe2\x80\x94 "
              "exact Cr 778: 1 pattern to go"},
        {reached, "Test running \xe2\x80\x94 trial 1200 \xe2\x80\x94 '=  0' unchanged for 340 trials \xe2\x80\x94 "
                  "exact Cr 778 reached"},
        {more, "Test running \xe2\x80\x94 trial 1200 \xe2\x80\x94 '=  0' unchanged for 340 trials \xe2\x80\x94 "
               "exact Cr 778, the table holds 780: not all of it from these fields"},
        {other, "Test running \xe2\x80\x94 trial 1200 \xe2\x80\x94 '=  0' unchanged for 340 trials \xe2\x80\x94 "
                "exact Cr 778"},
        {broken, "Test running \xe2\x80\x94 trial 1200 \xe2\x80\x94 '=  0' unchanged for 340 trials \xe2\x80\x94 "
                 "exact: the mask is broken"},
        {sampledBroken, "Mask broken \xe2\x80\x94 ambiguity at row 14, cell 3"},
    };
    for (const Case& c : cases) EXPECT_EQ(run::runStateText(c.in), c.text);
}

}  // namespace

// An exact survey loaded into the table of masks says the exact Cr of the
// mask in use when what is in use is what the survey played: "Do from mask"
// on the default fields; another field, and it says nothing.
TEST_F(Form1Test, ALoadedExactSurveyGivesTheExactCrOfTheMaskInUse) {
    ASSERT_TRUE(app.maskTable->loadSurvey(std::string(ZOO_SOURCE_DIR) + "/results/exact.jsonl"));
    struct Case {
        int left, right;
        const char* says;
    } cases[] = {{3, 1, "exact Cr 27"}, {31, 7, "exact Cr 778"}, {9, 1, "exact: the mask is broken"}};
    for (const Case& c : cases) {
        f.setMaskBoxes(c.left, c.right);
        f.Button129.click();
        f.refreshRunState();
        EXPECT_TRUE(contains(f.RunState.simpleText(), c.says)) << c.left << "/" << c.right << ": "
                                                              << f.RunState.simpleText();
    }
    f.setMaskBoxes(3, 1);
    f.Button129.click();
    f.Edit47.setText("6");  // NB: not the survey's fields
    f.refreshRunState();
    EXPECT_FALSE(contains(f.RunState.simpleText(), "exact")) << f.RunState.simpleText();
}
