// The rule files through the main window's commands, and the rule windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <vector>

#include "../support/Form1Fixture.h"
#include "../support/Oracles.h"
#include "files/RuleFile.h"

namespace {

using testing_support::Form1Test;
using testing_support::WorkDir;

void fillPattern(model::Model& m) {
    for (std::size_t k = 0; k < 1125; ++k) {
        m.rcaRule[k] = static_cast<std::uint8_t>(k % 2);
        m.rcaMask[k] = static_cast<std::uint8_t>(k % 5 == 0);
    }
}

TEST_F(Form1Test, WriteRcaThenReadRcaRestoresTheRuleAndSetsThePresets) {
    fillPattern(m);
    const auto rule = m.rcaRule, mask = m.rcaMask;
    app.host.answers = {"rule.dat"};
    f.WriteRCA1.click();
    EXPECT_EQ(WorkDir::read("rule.dat").size(), 2250u);
    EXPECT_EQ(f.ruleFileName, "rule.dat");

    m.rcaRule.fill(0);
    m.rcaMask.fill(1);
    f.RadioGroup1.setItemIndex(0);
    f.RadioGroup2.setItemIndex(1);
    app.host.answers = {"rule.dat"};
    f.ReadRCA1.click();
    EXPECT_EQ(m.rcaRule, rule);
    EXPECT_EQ(m.rcaMask, mask);
    EXPECT_EQ(f.RadioGroup1.itemIndex(), 5);  // "random-4"
    EXPECT_EQ(f.RadioGroup2.itemIndex(), 0);  // "Frozen A"
}

TEST_F(Form1Test, CancelledOrRefusedDialogsChangeNothingAndAShortFileIsNotRead) {
    fillPattern(m);
    const auto rule = m.rcaRule;
    f.RadioGroup1.setItemIndex(2);
    app.host.answers = {"cancel", "cancel"};
    f.ReadRCA1.click();
    f.WriteRCA1.click();
    EXPECT_EQ(m.rcaRule, rule);
    EXPECT_EQ(f.RadioGroup1.itemIndex(), 2);

    // 80 characters would not fit the name buffer: refused, never cut short.
    const std::string longName(76, 'x');
    app.host.answers = {longName + ".dat"};
    f.WriteRCA1.click();
    ASSERT_EQ(app.host.boxes.size(), 1u);
    EXPECT_NE(app.host.boxes[0].text.find("79"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(longName + ".dat"));
    EXPECT_FALSE(std::filesystem::exists(longName.substr(0, 75) + ".dat"));

    // A short file is not half read, and the rest of "Read RCA" still runs:
    // "random-4" and "Frozen A" whatever the file holds.
    WorkDir::write("short.dat", std::vector<unsigned char>(2249, 1));
    f.RadioGroup2.setItemIndex(1);
    app.host.answers = {"short.dat"};
    f.ReadRCA1.click();
    EXPECT_EQ(m.rcaRule, rule);
    EXPECT_EQ(f.RadioGroup1.itemIndex(), 5);
    EXPECT_EQ(f.RadioGroup2.itemIndex(), 0);
    EXPECT_EQ(f.StatusBar1.simpleText(), "File too short: short.dat");
}

// A missing rule file is named once the command is done, nothing of it is
// used, and the rest of the command runs: the examples set their steps and
// pen and make a new configuration, "Begin" and "DO" start the loop on the
// rule in memory.
TEST_F(Form1Test, MissingExampleAndBaseRulesAreReportedByNameAndTheCommandGoesOn) {
    fillPattern(m);
    const auto rule = m.rcaRule;
    struct Case {
        ui::MenuItem* item;
        std::string file;
        int steps;  // the preset steps; 0: the command sets none
        bool newConfiguration;
    };
    for (const Case& c : {Case{&f.Readrandom1, "examp/Exr.dat", 0, false}, Case{&f.T2os1, "!EXPO/T2_os.rca", 4, true},
                          Case{&f.T2IMP1, "!EXPO/T2_IMP.rca", 2, true}, Case{&f.T3os1, "!EXPO/T3_os.rca", 3, true}}) {
        SCOPED_TRACE(c.file);
        f.Button7.click();
        m.stepsPerRun = 9;
        f.RadioGroup1.setItemIndex(0);
        const std::uint32_t state = m.random.state;
        c.item->click();
        const std::string dir = c.file.substr(0, c.file.find('/'));
        EXPECT_EQ(f.StatusBar1.simpleText(), "File not found: " + c.file + ": make the directory \"" + dir +
                                                 "\" first (the program never creates it)");
        EXPECT_EQ(m.rcaRule, rule);
        EXPECT_EQ(m.stepsPerRun, c.steps ? c.steps : 9);
        EXPECT_EQ(f.RadioGroup1.itemIndex(), c.steps ? 5 : 0);
        EXPECT_EQ(m.random.state != state, c.newConfiguration);
    }
    f.Button7.click();
    m.stepsPerRun = 9;
    f.Button52.click();
    EXPECT_EQ(f.StatusBar1.simpleText(), "File not found: IMPROVE/imp000.dat: make the directory \"IMPROVE\" first (the program never creates it)");
    EXPECT_EQ(m.stepsPerRun, 1);
    f.DO1.click();
    EXPECT_TRUE(f.Timer5.enabled()) << "the loop goes on the rule in memory";
    EXPECT_EQ(m.rcaRule, rule);
    f.Timer5.setEnabled(false);
    m.improveRunning = 0;
}

// A kept trial whose file cannot be written is named; the lists and the
// count record it all the same.
TEST_F(Form1Test, AKeptTrialThatCannotBeStoredStillEntersTheLists) {
    m.improveFileCount = 3;
    m.NTimpr = 77;
    m.Vcrit = 42;
    m.improveAccepted = 1;
    f.Button45.click();  // no directory IMPROVE
    EXPECT_EQ(f.StatusBar1.simpleText(),
              "Cannot write IMPROVE/imp003.dat: make the directory \"IMPROVE\" first (the program never creates it)");
    EXPECT_EQ(m.improveFileCount, 4);
    EXPECT_EQ(m.improveTrialList[3], 77);
    EXPECT_EQ(m.improveVcritList[3], 42);
}

TEST_F(Form1Test, AnExampleRuleSetsItsStepsPenAndANewConfiguration) {
    std::filesystem::create_directory("!EXPO");
    fillPattern(m);
    ASSERT_TRUE(files::writeRule("!EXPO/T3_os.rca", m.rcaRule, m.rcaMask));
    const auto rule = m.rcaRule;
    m.rcaRule.fill(0);
    const std::uint32_t state = m.random.state;
    f.T3os1.click();
    EXPECT_EQ(m.rcaRule, rule);
    EXPECT_EQ(m.stepsPerRun, 3);
    EXPECT_EQ(f.Edit2.text(), "3");
    EXPECT_EQ(m.penC, 2);
    EXPECT_EQ(f.Edit3.text(), "2");
    EXPECT_EQ(f.RadioGroup1.itemIndex(), 5);
    EXPECT_EQ(f.RadioGroup2.itemIndex(), 0);
    EXPECT_NE(m.random.state, state) << "a new random configuration";
}

TEST_F(Form1Test, WriteMaskStoresAndClearsTheMaskAndReadMaskBringsItBack) {
    std::filesystem::create_directory("MA");
    for (int k = 0; k < 21; ++k) m.freezeMask[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(1 + k % 4);
    const auto mask = m.freezeMask;
    f.Writemask1.click();
    for (int k = 0; k < 21; ++k) EXPECT_EQ(m.freezeMask[static_cast<std::size_t>(k)], 0) << k;
    f.Readmask1.click();
    EXPECT_EQ(m.freezeMask, mask);

    // Where the file cannot be written the mask stays.
    std::filesystem::remove_all("MA");
    f.Writemask1.click();
    EXPECT_EQ(m.freezeMask, mask);
    EXPECT_EQ(f.StatusBar1.simpleText(), "Cannot write MA/mafin.dat: make the directory \"MA\" first (the program never creates it)");
    f.Readmask1.click();
    EXPECT_EQ(f.StatusBar1.simpleText(), "File not found: MA/mafin.dat: make the directory \"MA\" first (the program never creates it)");
}

TEST_F(Form1Test, StartUpSetsTheRuleWindowsControls) {
    EXPECT_EQ(f.RadioGroup1.itemIndex(), 5);
    EXPECT_EQ(app.ruleWindow->RadioGroup1.itemIndex(), 0);
    for (double w : m.columnWeight) EXPECT_EQ(w, 0.21);
    for (double w : m.rowWeight) EXPECT_EQ(w, 0.21);
    for (int k = 1; k <= 14; ++k) EXPECT_EQ(app.maskRca->classBox(k).checked(), k <= 8 || k == 11) << k;
    EXPECT_EQ(m.randomBeginX, 120);
    app.ruleWindow->Edit3.setText("77");
    EXPECT_EQ(m.randomBeginX, 77);
}

// ---- "Show RCA" -------------------------------------------------------------------

struct RuleWindowTest : Form1Test {
    testing_support::RecordingCanvas ruleCanvas;
    windows::TForm6& w = *app.ruleWindow;
    void SetUp() override {
        Form1Test::SetUp();
        w.canvas = &ruleCanvas;
        app.host.showModal(w);
    }
};

// Reopened after the rule changed, the window erases everything it drew before
// drawing the new rule: the first thing drawn covers all that the last
// opening drew.
TEST_F(RuleWindowTest, ReopeningErasesThePictureOfTheLastRule) {
    for (std::size_t k = 0; k < 1125; ++k) m.rcaRule[k] = static_cast<std::uint8_t>(k % 3 == 0);
    ruleCanvas.log.clear();
    app.host.showModal(w);
    int x1 = 1 << 30, y1 = 1 << 30, x2 = -(1 << 30), y2 = -(1 << 30);
    for (const auto& p : ruleCanvas.log) {
        if (p.kind == "fillRect" && p.brushColor == ui::kButtonFace) continue;
        x1 = std::min({x1, p.x1, p.x2});
        y1 = std::min({y1, p.y1, p.y2});
        x2 = std::max({x2, p.x1, p.x2});
        y2 = std::max({y2, p.y1, p.y2});
    }
    ASSERT_LT(x1, x2);
    m.rcaRule.fill(0);
    ruleCanvas.log.clear();
    app.host.showModal(w);
    ASSERT_FALSE(ruleCanvas.log.empty());
    const auto& first = ruleCanvas.log.front();
    EXPECT_EQ(first.kind, "fillRect");
    EXPECT_EQ(first.brushColor, ui::kButtonFace);
    EXPECT_LE(first.x1, x1);
    EXPECT_LE(first.y1, y1);
    EXPECT_GE(first.x2, x2);
    EXPECT_GE(first.y2, y2);
}

TEST_F(RuleWindowTest, MouseTogglesEntriesAndTheRightButtonNamesThem) {
    m.rcaCount[225 + 45 + 18 + 2] = 42;
    const int x = 20 * 14 + 3, y = 6 * 14 + 3;
    w.onMouseDown(0, x, y);
    w.onMouseUp(0, x, y);
    EXPECT_EQ(m.rcaRule[225 + 45 + 18 + 2], 1);
    w.onMouseDown(0, x, y);
    EXPECT_EQ(m.rcaRule[225 + 45 + 18 + 2], 0);
    w.onMouseDown(1, x, y);
    EXPECT_EQ(w.Label10.caption(), "42");
    EXPECT_EQ(w.Label26.caption() + w.Label27.caption() + w.Label37.caption() + w.Label38.caption(), "1122");
    // The top-left square can be set by hand, and "RANDOM" clears it again.
    w.onMouseDown(0, 1, 1);
    EXPECT_EQ(m.rcaRule[0], 1);
    w.Button14.click();
    EXPECT_EQ(m.rcaRule[0], 0);
}

TEST_F(RuleWindowTest, ReleasesDragTheProfilesAndEveryCommandRedraws) {
    w.onMouseDown(0, 20, 380);
    ruleCanvas.log.clear();
    w.onMouseUp(0, 20, 520);
    EXPECT_EQ(m.columnWeight[1], 1.0);
    // Cleared, then drawn: the profile segment of column 1 at y = 350 + 70.
    ASSERT_FALSE(ruleCanvas.of("fillRect").empty());
    bool found = false;
    for (const auto& p : ruleCanvas.of("lineTo"))
        if (p.x1 == 28 && p.y1 == 420 && p.penWidth == 3) found = true;
    EXPECT_TRUE(found);
}

TEST_F(RuleWindowTest, ChartsShowTheChosenRowsAndColumns) {
    m.rcaCount[6 * 45 + 3] = 9;  // row 6 = entry 270 + column
    w.Button1.click();
    ASSERT_EQ(w.Chart1.series.size(), 2u);
    EXPECT_EQ(w.Chart1.series[0].name, "row 6");
    EXPECT_EQ(w.Chart1.series[0].color, ui::rgb(0, 128, 0));
    ASSERT_EQ(w.Chart1.series[0].points.size(), 45u);
    EXPECT_EQ(w.Chart1.series[0].points[3].y, 9);
    ASSERT_EQ(w.Chart2.series.size(), 2u);
    EXPECT_EQ(w.Chart2.series[1].name, "column 5");
    EXPECT_EQ(w.Chart2.series[1].points.size(), 25u);
    w.UpDown4.press(1);
    EXPECT_EQ(w.chartRow1, 7);
    EXPECT_EQ(w.Label33.caption(), "7");
    EXPECT_EQ(w.Chart1.series[0].name, "row 7");
    w.Button13.click();
    for (const auto& s : w.Chart1.series)
        for (const auto& pt : s.points) EXPECT_EQ(pt.y, 0);
}

TEST_F(RuleWindowTest, WeightFileRoundTripsAndAMissingOneIsReported) {
    w.Button15.click();
    ASSERT_EQ(app.host.boxes.size(), 1u);
    EXPECT_EQ(app.host.boxes[0].text, "File not found: data/dxx.dat: make the directory \"data\" first (the program never creates it)");
    std::filesystem::create_directory("data");
    m.columnWeight[3] = 0.75;
    w.Button16.click();
    m.columnWeight[3] = 0.0;
    w.Button15.click();
    EXPECT_EQ(m.columnWeight[3], 0.75);
    EXPECT_EQ(app.host.boxes.size(), 1u);
}

TEST_F(RuleWindowTest, IntervalButtonsMoveTheThresholdAndMarkTheCountsInside) {
    w.Button11.click();  // "<=": 30000 − 50 % of it
    EXPECT_EQ(w.countThreshold, 15000);
    EXPECT_EQ(w.Edit1.text(), "15000");
    w.Button12.click();  // "=>": 15000 + 50 % of it
    EXPECT_EQ(w.countThreshold, 22500);

    // Counts strictly inside (22500, 33750) get the red mark when it is on.
    m.rcaCount[1] = 22500;
    m.rcaCount[2] = 30000;
    m.rcaCount[3] = 33750;
    ruleCanvas.log.clear();
    w.CheckBox1.setChecked(true);
    std::vector<int> marked;
    for (const auto& p : ruleCanvas.of("ellipse"))
        if (p.brushColor == ui::rgb(255, 0, 0) && p.x2 - p.x1 == 12) marked.push_back(p.x1 / 14);
    EXPECT_EQ(marked, std::vector<int>{2});

    // Values that would leave the counters' range stay at its end.
    w.Edit2.setText("99999999");
    w.Button12.click();
    EXPECT_EQ(w.countThreshold, 2147483647);
}

// ---- "Is MASK RCA" ------------------------------------------------------------------

TEST_F(Form1Test, MaskRcaPresetsLeaveTheirSquaresAndUncheckThePresetBoxes) {
    windows::TForm13& w = *app.maskRca;
    f.RadioGroup2.setItemIndex(0);
    app.host.showModal(w);
    EXPECT_EQ(f.RadioGroup2.itemIndex(), 1) << "opening sets the border to Circle";
    EXPECT_TRUE(w.Label19.visible());
    w.presetBox(3).setChecked(true);
    for (int k = 1; k <= 14; ++k) EXPECT_EQ(w.classBox(k).checked(), k <= 11) << k;
    w.button(9).click();
    for (int k = 1; k <= 7; ++k) EXPECT_FALSE(w.presetBox(k).checked()) << k;
    std::vector<std::pair<int, int>> shown;
    for (int k = 1; k <= 14; ++k)
        if (w.squares[static_cast<std::size_t>(k)]->visible())
            shown.emplace_back(w.squares[static_cast<std::size_t>(k)]->left, w.squares[static_cast<std::size_t>(k)]->top);
    EXPECT_EQ(shown, (std::vector<std::pair<int, int>>{{72, 128}, {72, 112}}));
    // Unchecking a preset box changes no class box.
    w.presetBox(2).setChecked(true);
    w.presetBox(2).setChecked(false);
    for (int k = 1; k <= 14; ++k) EXPECT_EQ(w.classBox(k).checked(), k <= 7) << k;
}

// ---- "Improove" and the loop --------------------------------------------------------

TEST_F(Form1Test, ImproveWindowShowsTheFirstSevenAndTheLastEntries) {
    for (int k = 0; k < 9; ++k) {
        m.improveTrialList[static_cast<std::size_t>(k)] = 100 + k;
        m.improveVcritList[static_cast<std::size_t>(k)] = 200 + k;
    }
    m.improveFileCount = 9;
    windows::TForm11& w = *app.improve;
    app.host.showModal(w);
    EXPECT_EQ(w.Label10.caption(), "9");
    EXPECT_EQ(w.Label25.caption(), "100");
    EXPECT_EQ(w.Label31.caption(), "106");
    EXPECT_EQ(w.Label24.caption(), "206");
    EXPECT_EQ(w.Label32.caption(), "108");
    EXPECT_EQ(w.Label33.caption(), "208");
    EXPECT_EQ(w.Label10.fontPixels, 20);
    // With no file the last entry keeps what it showed.
    m.improveFileCount = 0;
    app.host.showModal(w);
    EXPECT_EQ(w.Label32.caption(), "108");
    w.Edit3.setText("17");
    EXPECT_EQ(m.improveStart, 17);
}

// The improvement loop watched from outside: each run's length is measured by
// stepping a copy of the state the run starts from, and a trial must be kept
// exactly when it outlasts the best run so far, the first one measured
// against the base rule's own run. "Predictoms" on "Marker Work": the theory
// pass that closes every run leaves 20 in the step counter.
struct ImproveWatch {
    std::vector<int> lengths;           // every run the loop judged, in order
    std::vector<std::int32_t> entries;  // NTimpr of each trial run (-1: the base rule)
    std::vector<int> toggled;           // the entry the run's rule differs in from the base (-1: none)
};

class ImproveLoop : public Form1Test {
protected:
    std::array<std::uint8_t, 1125> base{};

    void SetUp() override {
        Form1Test::SetUp();
        std::filesystem::create_directory("IMPROVE");
        fillPattern(m);
        ASSERT_TRUE(files::writeRule("IMPROVE/imp000.dat", m.rcaRule, m.rcaMask));
        base = m.rcaRule;
        f.RadioGroup12.setItemIndex(1);
    }

    // Runs until `done`, noting every run of the loop as it starts.
    void watch(ImproveWatch& w, const std::function<bool()>& done) {
        bool inRun = false;
        ASSERT_TRUE(app.runUntil([&] {
            const bool going = f.Timer1.enabled() && m.improveRunning >= 2;
            if (going && !inRun) {
                EXPECT_EQ(m.stepCount, 0);
                w.lengths.push_back(testing_support::runLength(m, f.readMask(), f.CheckBox37.checked()));
                w.entries.push_back(m.improveRunning == 2 ? m.NTimpr : -1);
                int diff = -1;
                for (int k = 0; k < 1125; ++k)
                    if (m.rcaRule[static_cast<std::size_t>(k)] != base[static_cast<std::size_t>(k)]) diff = k;
                w.toggled.push_back(diff);
            }
            inRun = going;
            return done();
        }, 1000000));
    }

    // The trials replayed with the lengths measured: kept exactly when longer
    // than the best so far, starting from `baseline`. Checks the rule, Vcrit
    // and the lists; returns how many were kept.
    int replay(const ImproveWatch& w, std::size_t firstTrial, int baseline) {
        auto want = base;
        int best = baseline;
        std::vector<std::int32_t> keptEntries, keptBest;
        for (std::size_t k = firstTrial; k < w.lengths.size(); ++k) {
            if (w.lengths[k] <= best) continue;
            best = w.lengths[k];
            want[static_cast<std::size_t>(w.toggled[k])] ^= 1;
            keptEntries.push_back(w.entries[k]);
            keptBest.push_back(best);
        }
        EXPECT_EQ(m.rcaRule, want);
        EXPECT_EQ(m.Vcrit, best);
        EXPECT_EQ(m.improveFileCount, 1 + static_cast<int>(keptEntries.size()));
        for (std::size_t k = 0; k < keptEntries.size() && k + 1 < model::kImproveList; ++k) {
            EXPECT_EQ(m.improveTrialList[k + 1], keptEntries[k]);
            EXPECT_EQ(m.improveVcritList[k + 1], keptBest[k]);
        }
        return static_cast<int>(keptEntries.size());
    }

    void stopLoop() {
        f.Timer5.setEnabled(false);
        m.improveRunning = 0;
    }
};

// "Begin" runs the base rule from "Center" and its length is the baseline;
// the trials after it, here all shorter, are all taken back: the first one is
// not kept merely for being first.
TEST_F(ImproveLoop, BeginMeasuresTheBaseAndTrialsAreJudgedByTheirOwnLength) {
    f.Begon1.click();
    ImproveWatch w;
    watch(w, [&] { return m.improveRunning == 0 && !f.Timer1.enabled(); });
    ASSERT_EQ(w.lengths.size(), 1u);
    EXPECT_EQ(w.entries[0], -1);
    EXPECT_EQ(w.toggled[0], -1) << "the base rule unchanged";
    EXPECT_EQ(m.Vcrit, w.lengths[0]) << "the Begin run is the baseline";
    EXPECT_EQ(m.rcaRule, base);
    EXPECT_FALSE(f.Timer5.enabled()) << "Begin alone starts no trial";

    m.improveStart = 10;
    f.DO1.click();
    EXPECT_EQ(m.Vcrit, w.lengths[0]);
    watch(w, [&] { return m.improveTrials == 6 && m.improveRunning == 1; });
    stopLoop();
    ASSERT_EQ(w.lengths.size(), 7u) << "Begin's run, then six trials: the baseline is not measured again";
    for (std::size_t k = 1; k < 7; ++k) {
        EXPECT_EQ(w.entries[k], 10 + static_cast<int>(k) - 1);
        EXPECT_EQ(w.toggled[k], 10 + static_cast<int>(k) - 1);
        EXPECT_LT(w.lengths[k], w.lengths[0]);
    }
    EXPECT_EQ(replay(w, 1, w.lengths[0]), 0);
}

// A baseline below the trials' length (as a shorter base run gives; set here
// by hand): the first trial outlasts it and is kept; the next outlasts the
// baseline but not the kept trial, and is taken back.
TEST_F(ImproveLoop, ATrialIsKeptExactlyWhenItOutlastsTheBestSoFar) {
    m.improveBaseline = 2;
    m.improveStart = 40;
    f.DO1.click();
    EXPECT_EQ(m.Vcrit, 2);
    ImproveWatch w;
    watch(w, [&] { return m.improveTrials == 3 && m.improveRunning == 1; });
    stopLoop();
    ASSERT_EQ(w.lengths.size(), 3u) << "the baseline is known: no base run";
    ASSERT_GT(w.lengths[0], 2);
    // The second trial outlasts the baseline but not the kept first one.
    EXPECT_GT(w.lengths[1], 2);
    EXPECT_LT(w.lengths[1], w.lengths[0]);
    EXPECT_EQ(replay(w, 0, 2), 1);
    EXPECT_EQ(m.improveTrialList[1], 40);
}

// Without "Begin" the loop's first tick runs the base rule itself; the
// entries go on past 1124 from 0 (NTimpr counts on).
TEST_F(ImproveLoop, WithoutBeginTheLoopMeasuresTheBaseFirstAndWrapsAfterTheLastEntry) {
    m.improveStart = 1123;
    f.DO1.click();
    ImproveWatch w;
    watch(w, [&] { return m.improveTrials == 4 && m.improveRunning == 1; });
    stopLoop();
    ASSERT_EQ(w.lengths.size(), 5u);
    EXPECT_EQ(w.entries, (std::vector<std::int32_t>{-1, 1123, 1124, 1125, 1126}));
    EXPECT_EQ(w.toggled, (std::vector<int>{-1, 1123, 1124, 0, 1}));
    EXPECT_EQ(m.improveBaseline, w.lengths[0]);
    replay(w, 1, w.lengths[0]);
    EXPECT_EQ(m.NTimpr, 1126);
}

// A whole round of 1125 trials since the last kept one, none kept: the loop
// ends by itself (it went on past entry 1124), and not a trial earlier.
TEST_F(ImproveLoop, ALoopEndsAfterARoundWithoutAKeptTrial) {
    m.improveStart = 1000;
    f.DO1.click();
    ImproveWatch w;
    watch(w, [&] { return m.improveRunning == 0 && !f.Timer5.enabled() && !f.Timer1.enabled(); });
    ASSERT_EQ(w.lengths.size(), 1u + 1125u);
    EXPECT_EQ(replay(w, 1, w.lengths[0]), 0);
    EXPECT_EQ(m.improveTrials, 1125);
    EXPECT_EQ(m.NTimpr, 1000 + 1124);
    EXPECT_EQ(w.toggled.back(), 999);
}

// A start typed as the largest int: the count cannot go past it, and the
// entries go on as NTimpr mod 1125 would (2^31 mod 1125 = 548 after 547).
TEST_F(ImproveLoop, AStartAtTheLargestIntGoesOnWithTheNextEntries) {
    m.improveStart = 2147483647;
    f.DO1.click();
    ImproveWatch w;
    watch(w, [&] { return m.improveTrials == 3 && m.improveRunning == 1; });
    stopLoop();
    EXPECT_EQ(w.toggled, (std::vector<int>{-1, 2147483647 % 1125, 2147483648LL % 1125, 2147483649LL % 1125}));
}

}  // namespace
