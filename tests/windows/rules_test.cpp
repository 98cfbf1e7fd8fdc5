// The rule files through the main window's commands, and the rule windows.
#include <gtest/gtest.h>

#include <filesystem>

#include "../support/Form1Fixture.h"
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

TEST_F(Form1Test, CancelledOrRefusedDialogsAndBadFilesChangeNothing) {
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

    // A short file is not half read.
    WorkDir::write("short.dat", std::vector<unsigned char>(100, 1));
    app.host.answers = {"short.dat"};
    f.ReadRCA1.click();
    EXPECT_EQ(m.rcaRule, rule);
    EXPECT_EQ(f.RadioGroup1.itemIndex(), 2);
    EXPECT_EQ(f.StatusBar1.simpleText(), "File too short: short.dat");
}

TEST_F(Form1Test, MissingExampleAndBaseRulesAreReportedByName) {
    fillPattern(m);
    const auto rule = m.rcaRule;
    const std::int32_t steps = m.stepsPerRun;
    struct Case { ui::MenuItem* item; std::string file; };
    for (const Case& c : {Case{&f.Readrandom1, "examp/Exr.dat"}, Case{&f.T2os1, "!EXPO/T2_os.rca"},
                          Case{&f.T2IMP1, "!EXPO/T2_IMP.rca"}, Case{&f.T3os1, "!EXPO/T3_os.rca"}}) {
        c.item->click();
        EXPECT_EQ(f.StatusBar1.simpleText(), "File not found: " + c.file);
    }
    f.Button52.click();
    EXPECT_EQ(f.StatusBar1.simpleText(), "File not found: IMPROVE/imp000.dat");
    f.DO1.click();
    EXPECT_FALSE(f.Timer5.enabled());
    EXPECT_EQ(m.rcaRule, rule);
    EXPECT_EQ(m.stepsPerRun, steps);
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
    EXPECT_EQ(f.StatusBar1.simpleText(), "Cannot write MA/mafin.dat");
    f.Readmask1.click();
    EXPECT_EQ(f.StatusBar1.simpleText(), "File not found: MA/mafin.dat");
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
    EXPECT_EQ(app.host.boxes[0].text, "File not found: data/dxx.dat");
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

TEST_F(Form1Test, ImprovementLoopKeepsALongerRunAndTakesBackTheOthers) {
    std::filesystem::create_directory("IMPROVE");
    fillPattern(m);
    ASSERT_TRUE(files::writeRule("IMPROVE/imp000.dat", m.rcaRule, m.rcaMask));
    const auto base = m.rcaRule;
    m.improveStart = 10;
    f.DO1.click();
    EXPECT_TRUE(f.Timer5.enabled());
    EXPECT_EQ(m.improveFileCount, 1);
    // Three trials: each a tick of Timer5 and the run it starts.
    app.runUntil([&] { return m.improveTrials == 3 && !f.Timer1.enabled(); }, 100000);
    f.Timer5.setEnabled(false);
    m.improveRunning = 0;
    ASSERT_EQ(m.improveTrials, 3);
    // The first trial (entry 10) is kept as file 001, the later ones are taken back.
    EXPECT_EQ(m.improveFileCount, 2);
    EXPECT_EQ(m.improveTrialList[1], 10);
    EXPECT_GT(m.improveVcritList[1], 0);
    const auto stored = WorkDir::read("IMPROVE/imp001.dat");
    ASSERT_EQ(stored.size(), 2250u);
    auto want = base;
    want[10] ^= 1;
    EXPECT_EQ(std::vector<unsigned char>(stored.begin(), stored.begin() + 1125),
              std::vector<unsigned char>(want.begin(), want.end()));
    EXPECT_EQ(m.rcaRule, want);
    EXPECT_EQ(m.NTimpr, 12);
}

}  // namespace
