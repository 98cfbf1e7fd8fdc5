/*
 * Tests the main window's mouse and view controls through the Form1Test fixture, which supplies
 * the form f, the model m, the recording canvas and the host app. Each test presses controls or
 * calls the mouse handlers directly. It then checks the model's rows, the label captions or the
 * drawing calls logged on the canvas.
 */
#include <gtest/gtest.h>

#include "../support/Form1Fixture.h"

namespace {

using testing_support::Form1Test;

TEST_F(Form1Test, MouseTogglesACellOfBothLayers) {
    ASSERT_EQ(m.primaryRow[0], model::A);
    const auto initial = m.initialRow;
    // Button 0 edits primaryRow and button 1 edits dualRow. Here x = 10 falls in cell 0, so only
    // primaryRow[0] moves from A to B.
    f.FormMouseDown(0, 10, 5);
    EXPECT_EQ(m.primaryRow[0], model::B);
    EXPECT_EQ(m.dualRow[0], model::A);
    f.FormMouseDown(1, 29, 59);  // the last pixel row that edits
    EXPECT_EQ(m.primaryRow[0], model::A);
    EXPECT_EQ(m.dualRow[0], model::B);
    f.FormMouseDown(0, 10, 60);
    EXPECT_EQ(m.primaryRow[0], model::A) << "y = 2 * cellHeight does not edit";
    m.primaryRow[3] = model::C;
    m.dualRow[3] = model::C;
    // The cell is 95 / 30 = 3, and its value C wraps round to A.
    f.FormMouseDown(0, 95, 0);
    EXPECT_EQ(m.primaryRow[3], model::A) << "C becomes A";
    EXPECT_EQ(m.dualRow[3], model::A);
    EXPECT_EQ(m.initialRow, initial);
    // Mouse edits leave initialRow and the step count untouched.
    EXPECT_EQ(m.stepCount, 0);
}

TEST_F(Form1Test, ClickBeyondTheRingIsIgnored) {
    const auto row = m.primaryRow, dual = m.dualRow;
    // x = 330 is the first pixel of cell 11, one past the last editable cell; 64 cells and
    // negative x are ignored as well.
    f.FormMouseDown(0, 30 * 11, 5);
    f.FormMouseDown(0, 30 * 64 + 5, 5);
    f.FormMouseDown(0, -3, 5);
    EXPECT_EQ(m.primaryRow, row);
    EXPECT_EQ(m.dualRow, dual);
    // x = 329 is the last pixel of cell 10, so this click still edits.
    f.FormMouseDown(0, 30 * 10 + 29, 5);
    EXPECT_NE(m.primaryRow[10], row[10]);
}

TEST_F(Form1Test, MouseEditIsDrawnWithoutErasing) {
    f.Button116.click();
    canvas.clear();
    f.FormMouseDown(0, 40, 5);
    EXPECT_TRUE(canvas.of("fillRect").empty());
    EXPECT_EQ(canvas.of("ellipse").size(), 22u);
}

TEST_F(Form1Test, MouseMovementShowsThePointerAndReseedsOnlyWhenAsked) {
    const auto state = m.random.state;
    f.FormMouseMove(12, 7);
    EXPECT_EQ(f.Label13.caption(), "2");
    EXPECT_EQ(f.Label14.caption(), "1");
    EXPECT_EQ(f.lastMouseX, 12) << "the previous position is remembered";
    EXPECT_EQ(f.lastMouseY, 7);
    EXPECT_EQ(m.random.state, state);
    f.randomize2.click();
    // The clock is set after randomize2 is clicked, so the next move reseeds from 777 and draws
    // one number, matching an Lcg seeded with 777 and advanced once.
    app.host.clockSeconds = 777;
    f.FormMouseMove(0, 0);
    testing_support::Lcg g{777};
    g.next();
    EXPECT_EQ(m.random.state, g.s);
}

TEST_F(Form1Test, ViewBoxesEraseStopAndRedraw) {
    f.Timer1.setEnabled(true);
    canvas.clear();
    f.CheckBox1.setChecked(true);  // "mA"
    ASSERT_FALSE(canvas.log.empty());
    EXPECT_EQ(canvas.log.front().kind, "fillRect");
    EXPECT_FALSE(f.Timer1.enabled());
    EXPECT_EQ(canvas.of("ellipse").size(), 10u) << "the ten primary A cells";
    for (auto* b : {&f.CheckBox1, &f.CheckBox29, &f.CheckBox32}) b->setChecked(false);
    canvas.clear();
    f.Button116.click();
    EXPECT_EQ(canvas.of("fillRect").size(), 6u) << "six boxes changed";
    canvas.clear();
    f.Button116.click();
    // A second click finds every box already checked and draws nothing.
    EXPECT_TRUE(canvas.log.empty()) << "all checked already";
}

TEST_F(Form1Test, OrdinaryAndPredictomsSwitchTheViewBoxes) {
    f.CheckBox33.setChecked(true);
    for (auto* b : {&f.CheckBox1, &f.CheckBox2, &f.CheckBox29, &f.CheckBox30, &f.CheckBox31, &f.CheckBox32})
        EXPECT_FALSE(b->enabled());
    EXPECT_TRUE(f.CheckBox34.enabled());
    // Item 0 leaves the boxes as they were, while item 1 below unchecks CheckBox33 and CheckBox37
    // and checks CheckBox36.
    f.RadioGroup12.setItemIndex(0);  // NOT: the view stays
    EXPECT_TRUE(f.CheckBox33.checked());
    EXPECT_FALSE(f.CheckBox36.checked());
    f.CheckBox37.setChecked(true);
    f.RadioGroup12.setItemIndex(1);
    EXPECT_FALSE(f.CheckBox33.checked());
    EXPECT_TRUE(f.CheckBox29.enabled());
    EXPECT_FALSE(f.CheckBox35.enabled());
    EXPECT_FALSE(f.CheckBox37.checked());
    EXPECT_TRUE(f.CheckBox36.checked());
}

TEST_F(Form1Test, NotPaintSkipsShowAndButton46WritesTheNumbers) {
    f.Button116.click();
    f.notpaint1.click();
    ASSERT_TRUE(f.notpaint1.checked());
    canvas.clear();
    f.Button3.click();
    EXPECT_TRUE(canvas.log.empty());
    m.stepCount = 12;
    f.Button46.click();
    EXPECT_EQ(canvas.of("lineTo").size(), 6u) << "green 1, black 1 and 2";
}

}  // namespace
