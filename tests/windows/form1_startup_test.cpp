/*
 * Checks the state the main window comes up in, through the model `m`, the window `f` and the
 * recording `canvas` of the Form1Test fixture. It covers control values, the random ring drawn at
 * step zero and the file it writes, the text of the instruction and result memos, a few layout
 * details, and the set of windows the headless app creates. The TEST_F bodies read the state
 * before doing anything, so they see the window exactly as the fixture leaves it. The two plain
 * TEST cases build their own WorkDir and HeadlessApp, so they can watch window creation and a
 * start-up without the CA folder.
 */
#include <gtest/gtest.h>

#include "../support/Form1Fixture.h"

namespace {

using testing_support::Form1Test;
using testing_support::WorkDir;

// Ring length and both square sides start at 11, and Edit1 and UpDown2 show the same number; the
// mask read back from the boxes is the circle mask 3/1, which Label107 and Label108 mirror.
TEST_F(Form1Test, StartUpDefaults) {
    EXPECT_EQ(m.ringLength, 11);
    EXPECT_EQ(m.squareRows, 11);
    EXPECT_EQ(m.squareCols, 11);
    EXPECT_EQ(f.Edit1.text(), "11");
    EXPECT_EQ(f.UpDown2.position(), 11);
    EXPECT_EQ(m.stepsPerRun, 1);
    EXPECT_EQ(f.Edit2.text(), "1");
    EXPECT_EQ(f.RadioGroup2.itemIndex(), 1) << "Circle";
    EXPECT_TRUE(f.readMask().circle);
    EXPECT_EQ(f.readMask().left, 3);
    EXPECT_EQ(f.readMask().right, 1);
    EXPECT_EQ(f.Label107.caption(), "3");
    EXPECT_EQ(f.Label108.caption(), "1");
    EXPECT_FALSE(f.Timer101.checked()) << "no batch mode";
    EXPECT_FALSE(f.CheckBox33.checked()) << "feeding view";
    // Each failing box is named through `b->name`, so one loop checks all six enabled feeding
    // boxes.
    for (auto* b : {&f.CheckBox1, &f.CheckBox2, &f.CheckBox29, &f.CheckBox30, &f.CheckBox31, &f.CheckBox32})
        EXPECT_TRUE(b->enabled()) << b->name;
    EXPECT_FALSE(f.CheckBox34.enabled());
    EXPECT_FALSE(f.CheckBox35.enabled());
    EXPECT_TRUE(f.CheckBox29.checked());
    EXPECT_TRUE(f.CheckBox32.checked());
    EXPECT_FALSE(f.CheckBox1.checked());
    EXPECT_TRUE(f.CheckBox36.checked()) << "Marker 36";
    EXPECT_FALSE(f.CheckBox37.checked());
    EXPECT_EQ(f.RadioGroup12.itemIndex(), 2) << "Direct Work 3";
    // Timer1 and Timer11 both off means neither a run nor a test is going at start-up.
    EXPECT_FALSE(f.Timer1.enabled()) << "the program comes up idle";
    EXPECT_FALSE(f.Timer11.enabled());
    EXPECT_EQ(f.RadioGroup15.itemIndex(), 1);
    // Label143 and testPointCount must agree on four test points.
    EXPECT_EQ(f.Label143.caption(), "4");
    EXPECT_EQ(m.testPointCount, 4);
    EXPECT_EQ(f.Edit45.text(), "20");
    EXPECT_EQ(f.Edit46.text(), "5");
    EXPECT_EQ(f.Edit47.text(), "7");
    EXPECT_EQ(f.Edit48.text(), "2000");
    EXPECT_EQ(f.Edit7.text(), "1");
    EXPECT_EQ(m.bCellsWanted, 1);
    EXPECT_TRUE(f.CheckBox44.checked());
    EXPECT_TRUE(f.RichEdit3.visible());
    EXPECT_EQ(m.testRunning, 0);
}

TEST_F(Form1Test, StartUpDrawsOneRandomConfigurationAtStepZero) {
    // The fresh generator: position 346 mod 11 = 5, coin 130 even.
    EXPECT_EQ(m.stepCount, 0);
    EXPECT_EQ(f.StatusBar1.simpleText(), "0");
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(m.primaryRow[i], i == 5 ? model::B : model::A) << i;
        EXPECT_EQ(m.initialRow[i], m.primaryRow[i]);
    }
    // An Lcg seeded with 1 and advanced twice must equal the model generator, so start-up's Random
    // takes exactly two draws and no other start-up code draws.
    testing_support::Lcg g{1};
    g.next();
    g.next();
    EXPECT_EQ(m.random.state, g.s) << "one Random: a position and the coin";
    // The configuration went to CA/ca5.dat.
    const auto bytes = WorkDir::read("CA/ca5.dat");
    // Byte 0 holds the ring length and cell i sits at byte 4 + i, so the B drawn at position 5 is
    // byte 9 and its neighbour at byte 8 is an A.
    ASSERT_EQ(bytes.size(), 68u);
    EXPECT_EQ(bytes[0], 11);
    EXPECT_EQ(bytes[4 + 5], model::B);
    EXPECT_EQ(bytes[4 + 4], model::A);
    // Random drew it in the Ordinary view (one blue box among boxes in the
    // background colour); switching to the feeding view then erased the
    // picture and drew step 0, which has no C cell and so no mark.
    const auto rects = canvas.of("rectangle");
    // The ring's eleven boxes are the last eleven rectangles drawn, so box i is `rects[size - 11 +
    // i]`; only box 5 is blue.
    ASSERT_GE(rects.size(), 11u);
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(rects[rects.size() - 11 + i].brushColor, i == 5 ? ui::rgb(0, 0, 255) : ui::kButtonFace) << i;
    // Step 0 has no C cell, so the feeding view draws no mark after its erase, and the erase is
    // the last call in the log.
    EXPECT_EQ(canvas.log.back().kind, "fillRect");
}

TEST_F(Form1Test, InstructionMemoLines) {
    const std::vector<std::string> expected = {
        "",
        "This program illustrates the article *Varnel",
        "problem. Definition\".. It",
        "calculates the value of Cr for each  mask.",
        "",
        "Click the \"Start test\". And program will begin",
        "to calculate Cr for mask (2.1) (see the  top",
        "right  corner). Wait for some time and the",
        "right value Cr = 27 for this mask will be",
        "received.",
        "",
        "Then you can change the mask.",
        "",
        "To do  this, stop the test. (Press the button",
        "\"Stop\").",
        "",
        "Clear results (press button \"Clear\").",
        "",
        "Select a new mask by clicking  on the",
        "buttons in the top right corner).",
        "",
        "Press the button (Do from mask) - choose",
        "the right offset.",
        "",
        "And finally press \"Start test\".",
        "",
        "And if the mask is correct program will",
        "calculate Cr. It may take a while.",
        "",
        "View correct- incorrect mask type",
        "MainMenu -> View -> Table",
    };
    // The size is asserted first, so a different line count stops the test before the long vector
    // comparison.
    ASSERT_EQ(f.RichEdit3.lines().size(), 31u);
    EXPECT_EQ(f.RichEdit3.lines(), expected);
    // CheckBox44 controls whether the instruction memo is visible.
    f.CheckBox44.setChecked(false);
    EXPECT_FALSE(f.RichEdit3.visible());
}

// The result memos read as laid out until "Clear" empties them; start-up
// resets the tables but not the memos.
TEST_F(Form1Test, ResultMemosShowTheirLayoutTextUntilClear) {
    // Each result memo is paired with the second line its layout gives it; the first line is the
    // same for all three.
    const std::pair<ui::Memo*, const char*> memos[] = {
        {&f.RichEdit4, "for 0 (-0)"}, {&f.RichEdit5, "for 1 (-1)"}, {&f.RichEdit6, "for 2 (-2)"}};
    for (const auto& [memo, second] : memos)
        EXPECT_EQ(memo->lines(), (std::vector<std::string>{"\"resolution\" table", second})) << memo->name;
    // Button124 is "Clear", and it must leave each of the three memos empty.
    f.Button124.click();
    for (const auto& [memo, second] : memos) EXPECT_TRUE(memo->lines().empty()) << memo->name;
}

TEST_F(Form1Test, LayoutDetailsOfTheHiddenShowButtonAndTheViewGroup) {
    EXPECT_EQ(f.Button3.caption(), "Пок (3)");
    EXPECT_FALSE(f.Button3.visible());
    // The small stretched copy of the picture stands in "VIEW" under the "G".
    EXPECT_EQ(f.ImageView.parent, &f.GroupBoxView);
    EXPECT_EQ(f.ImageView.left, 160);
    EXPECT_EQ(f.ImageView.top, 32);
    EXPECT_EQ(f.ImageView.copyOf, f.picture);
    EXPECT_TRUE(f.ImageView.visible());
}

// The windows exist from start-up on, created in the program's order; only
// the main window is shown.
TEST(Form1StartUp, AllWindowsAreCreatedInOrder) {
    WorkDir dir;
    windows::HeadlessApp app;
    app.form->show();
    std::vector<std::string> names, captions;
    // `app.windows` lists the windows in creation order; only the main form is visible, and every
    // other window reports `app.host` as its host.
    for (const ui::Form* w : app.windows) {
        names.push_back(w->name);
        captions.push_back(w->caption);
        EXPECT_EQ(w->visible, w == app.form.get()) << w->name;
        if (w != app.form.get()) {
            EXPECT_EQ(w->host, &app.host) << w->name;
        }
    }
    // Form7 and Form9 do not appear, so the list has fifteen names.
    EXPECT_EQ(names, (std::vector<std::string>{"Form1", "Form2", "Form3", "Form4", "Form5", "Form6", "Form8",
                                               "Form10", "Form11", "Form12", "Form13", "Form14", "Form15", "Form16",
                                               "Form17"}));
    // Captions are indexed by creation position: index 2 is Form3 and index 12 is Form16. Index 7
    // (Form10) is not checked.
    EXPECT_EQ(captions[2], "Show initial");
    EXPECT_EQ(captions[3], "Help");
    EXPECT_EQ(captions[4], "Show T6");
    EXPECT_EQ(captions[5], "Show RCA");
    EXPECT_EQ(captions[6], "");
    EXPECT_EQ(captions[8], "Improove");
    EXPECT_EQ(captions[9], "Y");
    EXPECT_EQ(captions[10], "Is MASK RCA");
    EXPECT_EQ(captions[11], "T6 Graf");
    EXPECT_EQ(captions[12], "Show SQUARE RCA");
}

// The CA folder is removed before the app starts, so start-up has nowhere to write its
// configuration file. It must neither create the folder nor fail: the ring length is still 11.
TEST(Form1StartUp, WithoutTheCAFolderNothingIsWritten) {
    WorkDir dir(false);
    std::filesystem::remove_all("CA");
    testing_support::RecordingCanvas canvas;
    windows::HeadlessApp app(&canvas);
    app.form->show();
    EXPECT_FALSE(std::filesystem::exists("CA"));
    EXPECT_EQ(app.model->ringLength, 11);
}

}  // namespace
