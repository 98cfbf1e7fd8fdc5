// "Correct- incorrect mask" works with the test: a click on a cell loads its
// mask into the panel, the mask in use is framed, and survey results show
// beside the reference values.
#include <gtest/gtest.h>

#include <fstream>

#include "../support/Form1Fixture.h"
#include "../support/RecordingCanvas.h"
#include "files/SurveyLines.h"
#include "view/MaskTable.h"

namespace {

using testing_support::Form1Test;

// The centre of a cell of the table, in picture pixels.
std::pair<int, int> centreOf(int left, int right) {
    const view::PixelRect r = view::tableCellRect(left, right);
    return {(r.x1 + r.x2) / 2, (r.y1 + r.y2) / 2};
}

bool framed(const testing_support::RecordingCanvas& cv, int left, int right, ui::Color color) {
    const view::PixelRect cell = view::tableCellRect(left, right);
    for (const auto& p : cv.of("rectangle"))
        if (p.penColor == color && cell.contains({p.x1, p.y1, p.x2, p.y2})) return true;
    return false;
}

TEST_F(Form1Test, AClickOnATableCellMakesTheWindowReadyToTestItsMask) {
    windows::TForm10& table = *app.maskTable;
    f.showCHANGE21.click();  // View > Table
    testing_support::RecordingCanvas before;
    table.Image1.paint(before);
    EXPECT_TRUE(framed(before, 3, 1, view::kTableHighlightColor)) << "the start-up mask is framed";

    const auto [x, y] = centreOf(39, 1);  // left 1, 2, 3, 6; right 1: 6 points
    table.Image1.mouseDown(0, x, y);
    EXPECT_EQ(f.Label107.caption(), "39");
    EXPECT_EQ(f.Label108.caption(), "1");
    EXPECT_TRUE(f.CheckBox39.checked());
    // Do from mask is done: the mask's offsets, ready for Start test.
    EXPECT_EQ(m.testPointCount, 6);
    EXPECT_TRUE(f.offsetsAreTheMasks());
    EXPECT_NE(f.StatusBar1.simpleText().find("press Start test"), std::string::npos) << f.StatusBar1.simpleText();
    EXPECT_EQ(f.RunState.simpleText(), "Idle");
    EXPECT_TRUE(app.host.boxes.empty()) << "nothing to lose: no question";
    testing_support::RecordingCanvas after;
    table.Image1.paint(after);
    EXPECT_TRUE(framed(after, 39, 1, view::kTableHighlightColor));
    EXPECT_FALSE(framed(after, 3, 1, view::kTableHighlightColor));

    // Below the diagonal and in the headers nothing is loaded.
    for (const auto& [px, py] : {centreOf(1, 39), std::pair{20, 20}, std::pair{990, 910}}) {
        table.Image1.mouseDown(0, px, py);
        EXPECT_EQ(f.Label107.caption(), "39");
        EXPECT_EQ(f.Label108.caption(), "1");
    }
}

// With a test under way the click asks first: Cancel leaves the test as it
// is; the other answer stops it, clears it and makes the window ready for
// the mask, as Stop, Clear, the boxes and Do from mask would.
TEST_F(Form1Test, AClickOnATableCellDuringATestAsksAndThenStopsAndClears) {
    windows::TForm10& table = *app.maskTable;
    f.CheckBox43.setChecked(true);
    f.Button125.click();
    ASSERT_TRUE(app.runUntil([&] { return f.finishedTrials >= 5; }, 1000000));
    const auto [x, y] = centreOf(7, 1);  // 5 points
    app.host.answers = {"cancel"};
    table.Image1.mouseDown(0, x, y);
    ASSERT_EQ(app.host.boxes.size(), 1u);
    EXPECT_NE(app.host.boxes[0].text.find("The test of mask 3/1"), std::string::npos) << app.host.boxes[0].text;
    EXPECT_TRUE(f.testInProgress());
    EXPECT_EQ(f.maskCodes(), (std::pair<int, int>(3, 1)));
    EXPECT_GE(m.testTrialCount, 5);

    app.host.answers = {"Clear and use 7/1"};
    table.Image1.mouseDown(0, x, y);
    EXPECT_FALSE(f.testInProgress());
    EXPECT_FALSE(f.Timer11.enabled());
    EXPECT_EQ(m.testTrialCount, 0);
    EXPECT_EQ(f.Label156.caption(), "X") << "the results are cleared";
    EXPECT_EQ(f.maskCodes(), (std::pair<int, int>(7, 1)));
    EXPECT_EQ(m.testPointCount, 5);
    EXPECT_TRUE(f.offsetsAreTheMasks());
    // Start test then asks nothing and plays the new mask.
    app.host.boxes.clear();
    f.Button125.click();
    EXPECT_TRUE(app.host.boxes.empty());
    EXPECT_TRUE(f.Timer11.enabled());
}

TEST_F(Form1Test, SurveyResultsShowBesideTheReference) {
    windows::TForm10& table = *app.maskTable;
    std::ofstream("s.jsonl")
        << "{\"left\": 3, \"right\": 1, \"points\": 4, \"trials\": 2000, \"C\": 27, \"broken\": false, "
           "\"growing\": false, \"reference\": \"4/27\", \"compare\": \"same\"}\n"
           "{\"left\": 7, \"right\": 1, \"points\": 5, \"trials\": 2000, \"C\": 80, \"broken\": false, "
           "\"growing\": true, \"reference\": \"5/81\", \"compare\": \"differs\"}\n";
    app.host.answers = {"s.jsonl"};
    table.LoadSurvey1.click();
    ASSERT_EQ(table.measured.size(), 2u);
    EXPECT_TRUE(table.ClearSurvey1.enabled());

    struct Texts : testing_support::RecordingCanvas {
        std::vector<std::pair<std::string, ui::Color>> texts;
        void textOut(int x, int y, const std::string& t, int pixels, bool bold, int angle) override {
            RecordingCanvas::textOut(x, y, t, pixels, bold, angle);
            texts.push_back({t, penColor});
        }
        bool has(const std::string& t, ui::Color c) const {
            for (const auto& [s, col] : texts)
                if (s == t && col == c) return true;
            return false;
        }
        bool says(const std::string& words) const {
            for (const auto& [s, col] : texts)
                if (s.find(words) != std::string::npos) return true;
            return false;
        }
    } cv;
    table.Image1.paint(cv);
    // One meaning per colour, as in the survey's picture: green agrees, red differs.
    EXPECT_EQ(view::kTableSameColor, ui::rgb(0, 128, 0));
    EXPECT_EQ(view::kTableDiffersColor, ui::rgb(204, 0, 0));
    EXPECT_EQ(view::kTableNewColor, ui::rgb(0, 0, 204));
    // The count alone, as the cell shows the same N.
    EXPECT_TRUE(cv.has("27", view::kTableSameColor)) << "agrees: in green";
    EXPECT_TRUE(cv.has("80", view::kTableDiffersColor)) << "differs: in red";
    EXPECT_TRUE(framed(cv, 7, 1, view::kTableDiffersColor));
    EXPECT_FALSE(framed(cv, 3, 1, view::kTableDiffersColor));
    EXPECT_TRUE(cv.has("+", ui::kBlack)) << "7/1 still grows";
    // The legend's rows are the survey picture's.
    for (const char* row : {"agrees with the reference", "new value (the reference has \"?\")",
                            "differs from the reference", "C still grew during the last tenth of the trials"})
        EXPECT_TRUE(cv.has(row, ui::kBlack)) << row;
    for (const char* words : {"Survey results", "differs from the reference", "still grew"})
        EXPECT_TRUE(cv.says(words)) << words;

    // A missing file, or one that is no survey, is said so and changes nothing.
    app.host.answers = {"missing.jsonl"};
    table.LoadSurvey1.click();
    std::ofstream("bad.jsonl") << "{\"left\": 7}\n";
    app.host.answers = {"bad.jsonl"};
    table.LoadSurvey1.click();
    ASSERT_EQ(app.host.boxes.size(), 2u);
    EXPECT_NE(app.host.boxes[0].text.find("Cannot read missing.jsonl"), std::string::npos);
    EXPECT_NE(app.host.boxes[1].text.find("line 1 is not a survey result line"), std::string::npos);
    EXPECT_EQ(table.measured.size(), 2u);

    table.ClearSurvey1.click();
    EXPECT_TRUE(table.measured.empty());
}

TEST(SurveyLines, ReadFromBytes) {
    const std::string text =
        "{\"left\": 5, \"right\": 1, \"points\": 4, \"trials\": 1, \"C\": null, \"broken\": true, "
        "\"growing\": false}\n\n"
        "{\"left\": 4, \"right\": 1, \"points\": 4, \"trials\": 1, \"C\": 3, \"broken\": false, \"growing\": false}\n"
        "{\"left\": 3, \"right\": 1, \"points\": 4, \"trials\": 9, \"C\": 27, \"broken\": false, \"growing\": true}";
    const auto r = files::parseSurveyLines(reinterpret_cast<const unsigned char*>(text.data()), text.size());
    ASSERT_EQ(r.lines.size(), 2u);
    EXPECT_EQ(r.badLine, 3) << "an even code is no cell of the table";
    EXPECT_TRUE(r.lines[0].broken);
    EXPECT_EQ(r.lines[0].c, -1);
    EXPECT_EQ(r.lines[1].c, 27);
    EXPECT_TRUE(r.lines[1].growing);
}

}  // namespace
