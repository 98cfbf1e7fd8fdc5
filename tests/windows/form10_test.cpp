/*
 * Tests the mask-table window (TForm10) and the About window (TForm2) without a screen. A fixture
 * points the form at a HeadlessHost and at a RecordingCanvas that stands for the window's client
 * area, so margin presses are checked by the primitives they record. Picture checks compare whole
 * primitive logs from Image1.paint with view::drawReferenceTable. Survey tests write JSON-lines
 * files to the temp directory, call loadSurvey, then inspect form.measured and the tooltips that
 * Image1.tipAt gives at cell centres taken from view::tableCellRect. The last test loads the
 * survey files kept under ZOO_SOURCE_DIR/results.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "../support/RecordingCanvas.h"
#include "view/MaskTable.h"
#include "windows/TForm10.h"
#include "windows/TForm2.h"

namespace {

using testing_support::Primitive;
using testing_support::RecordingCanvas;

// Two primitives match only when kind, both corners, pen colour, width and style, brush colour and
// style, and text are all equal, so a shift of one pixel or one colour fails the match.
bool same(const Primitive& a, const Primitive& b) {
    return a.kind == b.kind && a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2 &&
           a.penColor == b.penColor && a.penWidth == b.penWidth && a.penStyle == b.penStyle &&
           a.brushColor == b.brushColor && a.brushStyle == b.brushStyle && a.text == b.text;
}

// ASSERT_EQ in a void helper returns from the helper only, so on a size mismatch the calling test
// goes on but no element pairs are compared; with equal sizes each differing index is reported
// with its kind.
void expectSameLog(const std::vector<Primitive>& a, const std::vector<Primitive>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) EXPECT_TRUE(same(a[i], b[i])) << "primitive " << i << " " << a[i].kind;
}

class Form10 : public ::testing::Test {
protected:
    // The fixture is built anew for each test, so every test starts with an empty log and a fresh
    // form; the wiring must come before any press or showModal.
    void SetUp() override {
        form.host = &host;
        form.canvas = &window;
    }
    windows::TForm10 form;
    ui::HeadlessHost host;
    RecordingCanvas window;  // the window's own client area
};

TEST_F(Form10, MarginPressDrawsTwoGreenLinesOnTheThreePixelRaster) {
    struct Case {
        int x, y, gx, gy;
    };
    // Every expected position is 1 mod 3, the nearest such to the press: 681 (0 mod 3) goes to 682
    // rather than 679, 701 (2 mod 3) to 700, 0 to 1, and 641 to 640.
    const Case cases[] = {
        {685, 100, 685, 100},  // both already on the raster
        {681, 0, 682, 1},      // first column of the right margin
        {700, 650, 700, 649},
        {0, 641, 1, 640},      // first row of the bottom margin
        {701, 704, 700, 703},
    };
    for (const auto& c : cases) {
        // Clearing between cases makes the log hold only this press's primitives, so the size
        // check can require exactly four.
        window.clear();
        form.onMouseDown(0, c.x, c.y);
        const auto& log = window.log;
        // Inside the test body this ASSERT ends the whole test at the first case that does not
        // draw four primitives, because indexing log[i] below would otherwise read past the end.
        ASSERT_EQ(log.size(), 4u) << c.x << "," << c.y;
        // A horizontal line at the snapped y from x 0 to 420, then a vertical one at the snapped x
        // from y 0 to 420, in this order.
        const std::vector<std::pair<std::string, std::pair<int, int>>> expected = {
            {"moveTo", {0, c.gy}}, {"lineTo", {420, c.gy}}, {"moveTo", {c.gx, 0}}, {"lineTo", {c.gx, 420}}};
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(log[i].kind, expected[i].first);
            EXPECT_EQ(log[i].x1, expected[i].second.first) << c.x << "," << c.y << " #" << i;
            EXPECT_EQ(log[i].y1, expected[i].second.second) << c.x << "," << c.y << " #" << i;
            EXPECT_EQ(log[i].penColor, ui::rgb(0, 128, 0));
            EXPECT_EQ(log[i].penStyle, ui::PenStyle::Solid);
        }
    }
}

TEST_F(Form10, PressOnThePictureOrWithoutACanvasDrawsNothing) {
    // Image1 covers x 0..680 and y 0..640, so (680, 640) is its last pixel and a press there draws
    // nothing, while 681 and 641 are already margin.
    for (auto [x, y] : {std::pair{0, 0}, {680, 640}, {680, 0}, {0, 640}, {340, 320}}) {
        form.onMouseDown(0, x, y);
        EXPECT_TRUE(window.log.empty()) << x << "," << y;
    }
    // With no canvas, a margin press has nowhere to draw and must simply return.
    form.canvas = nullptr;
    form.onMouseDown(0, 685, 100);  // must not crash
}

TEST_F(Form10, ShowsTheReferenceTableTheSameAtEveryOpening) {
    EXPECT_EQ(form.caption, "Correct- incorrect mask");
    EXPECT_EQ(form.width, 702);
    EXPECT_EQ(form.height, 705);
    EXPECT_EQ(form.Image1.left, 0);
    EXPECT_EQ(form.Image1.top, 0);
    EXPECT_EQ(form.Image1.width, 681);
    EXPECT_EQ(form.Image1.height, 641);
    // The 1000 x 920 picture is shown in a 681 x 641 image.
    EXPECT_EQ(form.Image1.pictureWidth, 1000);
    EXPECT_EQ(form.Image1.pictureHeight, 920);
    ASSERT_TRUE(form.Image1.paint);

    RecordingCanvas first, second, reference;
    host.showModal(form);
    form.Image1.paint(first);
    // Setting visible to false stands for closing the window, so the second showModal opens it
    // again.
    form.visible = false;
    form.onMouseDown(0, 690, 650);  // a margin press in between leaves the picture alone
    host.showModal(form);
    form.Image1.paint(second);
    view::drawReferenceTable(reference);

    // The host records the name of each form shown modally, in call order.
    EXPECT_EQ(host.modalForms, (std::vector<std::string>{"Form10", "Form10"}));
    // Without this check, two empty logs would compare equal and the test would pass with nothing
    // drawn.
    EXPECT_FALSE(first.log.empty());
    expectSameLog(first.log, second.log);
    expectSameLog(first.log, reference.log);
}

TEST_F(Form10, MenuItemKeepsItsCheckMarkDoesNothingAndIsHidden) {
    // A single top-level menu item, File.
    ASSERT_EQ(form.menu.size(), 1u);
    EXPECT_EQ(form.menu[0]->caption(), "File");
    // "Click 12" first; the survey's commands follow it.
    ASSERT_GE(form.File1.children.size(), 1u);
    EXPECT_EQ(form.File1.children[0], &form.Click121);
    EXPECT_TRUE(form.Click121.checked());
    // A command without effect is not offered: the layout hides it.
    EXPECT_FALSE(form.Click121.visible());
    EXPECT_TRUE(form.Click121.hiddenInLayout);
    EXPECT_TRUE(form.LoadSurvey1.visible());
    // Clicking the hidden item neither unchecks it nor draws on the window.
    form.Click121.click();
    EXPECT_TRUE(form.Click121.checked());
    EXPECT_TRUE(window.log.empty());
}

TEST_F(Form10, EachCellsTooltipGivesWhatTheSurveyFileRecords) {
    const std::string path = testing::TempDir() + "form10_tips.jsonl";
    std::ofstream(path)
        << "{\"left\": 31, \"right\": 15, \"points\": 10, \"trials\": 5000000, \"C\": 1276, "
           "\"broken\": false, \"growing\": false, \"reference\": \"10/?\", \"compare\": \"new\", "
           "\"settled\": false, \"unseenEstimate\": 19.800}\n"
           "{\"left\": 37, \"right\": 7, \"points\": 7, \"trials\": 250000, \"C\": 405, \"broken\": false, "
           "\"growing\": false, \"reference\": \"7/405\", \"compare\": \"same\", \"settled\": true, "
           "\"unseenEstimate\": 0.000, \"C6\": 369, \"broken6\": false, \"compare6\": \"differs\", "
           "\"agrees\": \"panel\"}\n"
           "{\"left\": 31, \"right\": 23, \"points\": 10, \"trials\": 100000000, \"Cr\": 1320, \"broken\": false, "
           "\"growing\": false, \"reference\": \"10/?\", \"compare\": \"new\", \"verdict\": \"steady\", "
           "\"lastNewPattern\": 74878431, \"detectionFloor\": 4.6e-08, \"settled\": false, \"unseenEstimate\": 2.000, "
           "\"askedTrials\": 100000000, \"untilSettled\": false, \"untilQuiet\": 10, \"minTrials\": 10000000, "
           "\"ruleDistance6\": true}\n"
           // Played until quiet and quiet at 10 x its last new pattern.
           "{\"left\": 15, \"right\": 15, \"points\": 9, \"trials\": 10000000, \"Cr\": 1240, \"broken\": false, "
           "\"growing\": false, \"reference\": \"9/1240\", \"compare\": \"same\", \"verdict\": \"settled\", "
           "\"lastNewPattern\": 103753, \"detectionFloor\": 4.6e-07, \"settled\": true, \"unseenEstimate\": 0.000, "
           "\"askedTrials\": 100000000, \"untilSettled\": false, \"untilQuiet\": 10, \"minTrials\": 10000000, "
           "\"ruleDistance6\": true}\n";
    // Of the two cells played until quiet with F = 10, 15/15 is quiet because 10 × 103753 =
    // 1037530 is within its 10^7 trials, and 31/23 is not because 10 × 74878431 = 748784310
    // exceeds its 10^8 trials.
    ASSERT_TRUE(form.loadSurvey(path));
    // Only the cell the trial limit stopped before it was quiet has the mark:
    // at 10^8 trials its last new pattern came after the first tenth.
    for (const view::MeasuredCell& m : form.measured)
        EXPECT_EQ(m.capped, m.left == 31 && m.right == 23) << m.left << "/" << m.right;
    ASSERT_TRUE(form.Image1.tipAt);
    // The integer centre of the cell's rectangle lies inside that cell, so tipAt resolves it to
    // that cell alone.
    const auto tipOf = [&](int left, int right) {
        const view::PixelRect r = view::tableCellRect(left, right);
        return form.Image1.tipAt((r.x1 + r.x2) / 2, (r.y1 + r.y2) / 2);
    };
    const std::string unsettled = tipOf(31, 15);
    // rfind at position 0 checks that the tooltip begins with the cell's name.
    EXPECT_EQ(unsettled.rfind("Mask 31/15", 0), 0u) << unsettled;
    for (const char* words : {"Survey: 10/1276, new", "5000000 trials",
                              "Not settled within the trial limit (unseen patterns estimated at 19.8)"})
        EXPECT_NE(unsettled.find(words), std::string::npos) << words << " in\n" << unsettled;
    // The panel's count agrees with the reference (compare "same") while the rule's distance-6
    // count 369 differs, so one tooltip reports both verdicts.
    const std::string two = tipOf(37, 7);
    for (const char* words : {"Survey: 7/405, agrees", "250000 trials", "Settled",
                              "Distance 6 read by the rule too: 7/369, differs from the reference"})
        EXPECT_NE(two.find(words), std::string::npos) << words << " in\n" << two;
    const std::string quiet = tipOf(31, 23);
    EXPECT_NE(quiet.find("Not settled where it stopped (played until quiet, F = 10)"), std::string::npos) << quiet;
    EXPECT_NE(quiet.find("Stopped by the trial limit before it was quiet"), std::string::npos) << quiet;
    // The trial-limit sentence belongs to the capped cell alone.
    EXPECT_EQ(tipOf(15, 15).find("before it was quiet"), std::string::npos) << tipOf(15, 15);
    // A cell the file does not hold: the reference only; no cell: no tooltip.
    EXPECT_EQ(tipOf(3, 1), view::cellTip(3, 1));
    EXPECT_EQ(form.Image1.tipAt(5, 5), "");
    // Once hidden, the survey's values leave the tooltips too.
    form.ClearSurvey1.click();
    EXPECT_EQ(tipOf(31, 15), view::cellTip(31, 15));
    // Where a click loads the mask, the tooltip says so.
    form.onPickMask = [](int, int) {};
    EXPECT_NE(tipOf(3, 1).find("Click: test this mask"), std::string::npos);
}

// An exact survey loads as a sampled one does; its picture and tooltips say
// its values are exact and what over, and claim no trials.
TEST_F(Form10, AnExactSurveyLoadsWithItsValuesMarkedExact) {
    const std::string path = testing::TempDir() + "form10_exact.jsonl";
    // Both lines end with this shared tail, so every loaded cell carries the same start counts and
    // the same ruleDistance6 flag.
    const std::string tail =
        "\"supportStarts\": 446630, \"generatorStarts\": 169922, \"generatorTail\": 9, \"generatorCycle\": 613471952, "
        "\"lengthBase\": 20, \"lengthSpan\": 5, \"bSpan\": 7, \"historyLimit\": 2000, \"ruleDistance6\": true}\n";
    // The same witness text serves both the full reading and the generator's reading of the broken
    // cell.
    const std::string witness =
        "pattern 131: 20 cells, B 0, row 3, cell 9, phase 4; 20 cells, B 0, row 19, cell 8, phase 2";
    std::ofstream(path)
        << "{\"left\": 31, \"right\": 7, \"points\": 9, \"exact\": true, \"Cr\": 778, \"broken\": false, "
           "\"reference\": \"9/?\", \"compare\": \"new\", \"verdict\": \"exact\", \"starts\": 446630, \"seconds\": 1.82, "
           "\"CrGenerator\": 768, \"brokenGenerator\": false, \"compareGenerator\": \"new\", \"startsGenerator\": 169922, "
           "\"secondsGenerator\": 0.83, " + tail
        << "{\"left\": 5, \"right\": 1, \"points\": 4, \"exact\": true, \"Cr\": null, \"broken\": true, "
           "\"reference\": \"#\", \"compare\": \"same\", \"verdict\": \"broken\", \"starts\": 1, \"seconds\": 0.00, "
           "\"witness\": \"" + witness + "\", \"CrGenerator\": null, \"brokenGenerator\": true, \"compareGenerator\": "
           "\"same\", \"startsGenerator\": 1, \"secondsGenerator\": 0.00, \"witnessGenerator\": \"" + witness + "\", " +
               tail;
    ASSERT_TRUE(form.loadSurvey(path));
    ASSERT_EQ(form.measured.size(), 2u);
    for (const view::MeasuredCell& m : form.measured) {
        EXPECT_TRUE(m.exact);
        // An exact cell records no trials, so its trial count stays at zero.
        EXPECT_EQ(m.trials, 0);
        EXPECT_EQ(m.supportStarts, 446630);
        EXPECT_EQ(m.generatorStarts, 169922);
    }
    // CrGenerator maps to cGenerator; in the second line a null Cr with broken true yields
    // brokenGenerator, and the witness text is kept unchanged.
    EXPECT_EQ(form.measured[0].cGenerator, 768);
    EXPECT_TRUE(form.measured[1].brokenGenerator);
    EXPECT_EQ(form.measured[1].witness, witness);

    const auto tipOf = [&](int left, int right) {
        const view::PixelRect r = view::tableCellRect(left, right);
        return form.Image1.tipAt((r.x1 + r.x2) / 2, (r.y1 + r.y2) / 2);
    };
    const std::string nine = tipOf(31, 7);
    for (const char* words : {"Exact: 9/778, new", "exact over all 446630 starts",
                              "over the generator's cycle alone (169922 starts): 9/768"})
        EXPECT_NE(nine.find(words), std::string::npos) << words << " in\n" << nine;
    // No word "trial" anywhere in the tooltip, since an exact value comes from starts, not trials.
    EXPECT_EQ(nine.find("trial"), std::string::npos) << nine;
    EXPECT_NE(tipOf(5, 1).find(witness), std::string::npos) << tipOf(5, 1);

    RecordingCanvas picture;
    form.Image1.paint(picture);
    // Looks for a textOut of exactly this text whose anchor lies in r, with the right and bottom
    // edges excluded.
    const auto textIn = [&](const std::string& text, const view::PixelRect& r) {
        for (const auto& p : picture.log)
            if (p.kind == "textOut" && p.text == text && p.x1 >= r.x1 && p.x1 < r.x2 && p.y1 >= r.y1 && p.y1 < r.y2)
                return true;
        return false;
    };
    for (const auto& [left, right] : {std::pair{31, 7}, std::pair{5, 1}})
        EXPECT_TRUE(textIn(view::kExactMark, view::tableCellRect(left, right))) << left << "/" << right;
    // The title is searched over the whole picture rather than over any one cell.
    EXPECT_TRUE(textIn("Survey results (exact)", {0, 0, view::kTablePictureWidth, view::kTablePictureHeight}));
}

TEST(Form2, AboutShowsNameAndVersionAndOkHidesIt) {
    windows::TForm2 about;
    ui::HeadlessHost host;
    about.host = &host;
    EXPECT_EQ(about.caption, "About");
    EXPECT_EQ(about.Label1.caption(), "zoo2d3");
    EXPECT_NE(about.Label3.caption().find("1.0.0"), std::string::npos);
    host.showModal(about);
    EXPECT_TRUE(about.visible);
    // Button1 hides the About window again after showModal made it visible.
    about.Button1.click();
    EXPECT_FALSE(about.visible);
}

}  // namespace

namespace {

// The survey files kept with the sources load, with what they record.
TEST(Form10Results, TheCommittedSurveyFilesLoadWithTheirMarks) {
    for (const char* name : {"survey.jsonl", "survey-5m.jsonl", "survey-20k.jsonl", "survey-200k.jsonl", "exact.jsonl"}) {
        windows::TForm10 form;
        ui::HeadlessHost host;
        form.host = &host;
        // Each file is read from the results directory next to the sources; failing to load stops
        // the test with the file's name.
        ASSERT_TRUE(form.loadSurvey(std::string(ZOO_SOURCE_DIR) + "/results/" + name)) << name;
        EXPECT_EQ(form.measured.size(), 210u) << name;
        // An empty list means the host recorded no message box while the file loaded.
        EXPECT_TRUE(host.boxes.empty()) << name;
    }
    // This form gets no host; loading a valid file works without one.
    windows::TForm10 form;
    ASSERT_TRUE(form.loadSurvey(std::string(ZOO_SOURCE_DIR) + "/results/survey-5m.jsonl"));
    int unsettled = 0, rule6 = 0;
    for (const auto& m : form.measured) {
        // unsettled() and rule6 are added as 0 or 1, so the sums count the cells.
        unsettled += m.unsettled();
        rule6 += m.rule6;
        // Every cell of a sampled survey ran some trials.
        EXPECT_GT(m.trials, 0);
    }
    EXPECT_EQ(unsettled, 46) << "as the survey's report counts them";
    EXPECT_EQ(rule6, 74) << "the cells with a distance-6 box";
    // The exact survey: every value exact, none of them claiming trials.
    windows::TForm10 exact;
    ASSERT_TRUE(exact.loadSurvey(std::string(ZOO_SOURCE_DIR) + "/results/exact.jsonl"));
    for (const auto& m : exact.measured) {
        EXPECT_TRUE(m.exact) << m.left << "/" << m.right;
        EXPECT_EQ(m.trials, 0) << m.left << "/" << m.right;
        // In the exact survey a cell is broken exactly when it carries a witness pattern.
        EXPECT_EQ(m.broken, !m.witness.empty()) << m.left << "/" << m.right;
    }
}

}  // namespace
