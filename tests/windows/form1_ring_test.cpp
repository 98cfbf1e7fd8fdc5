/*
 * Tests of the ring commands of the main form: marker work, the theory drawing, Reverse, the
 * backward step, Center, the Freeze menu and the feeding pens. Each test goes through the
 * Form1Test fixture's app, form f, model m and recording canvas: it presses buttons or menu items,
 * ticks timers, then checks the model's rows and counters, label captions and the logged canvas
 * calls. A run counts as finished once Timer1 is disabled, so helpers wait on that. The marker
 * series is played twice, in the fixture's app and in a separate HeadlessApp, and both must match
 * a hand-worked table.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../support/Form1Fixture.h"
#include "engine/Marker.h"
#include "engine/Reverse.h"

namespace {

using testing_support::Form1Test;
using testing_support::WorkDir;

// Writes the first ringLength cells as letters: 0 prints C, 1 prints B, 2 prints A, and 3 or more
// prints '?'. For example, the values {2,2,1,2} on a ring of length 4 give "AABA".
std::string cells(const model::Model& m, const model::Row& row) {
    std::string s;
    for (int i = 0; i < m.ringLength; ++i) s += "CBA?"[row[i] < 3 ? row[i] : 3];
    return s;
}

// One press of Random and its run to the end, as a user of "Marker Work" sees it.
struct Verdict {
    // configuration is the starting row in cells() letters; label is Label57's caption once the
    // run has stopped.
    std::string configuration, label;
};
// Random (Button58) starts Timer1 in this mode, so the app is run until the timer turns itself
// off. The configuration is read from initialRow, not from primaryRow, because the run has already
// stepped primaryRow.
Verdict randomRun(windows::HeadlessApp& app) {
    app.form->Button58.click();
    app.runUntil([&] { return !app.form->Timer1.enabled(); });
    return {cells(*app.model, app.model->initialRow), app.form->Label57.caption()};
}

// The series of the script tests/scripts/ring/marker_verdicts.script, from
// start-up, with the verdicts worked by hand (see the script's comments).
struct Expected {
    const char* configuration;
    const char* verdict;
};
// Nine entries, one for each randomRun call in playSeries and in the same order. The vector is
// built once, as a static local.
const std::vector<Expected>& handWorked() {
    static const std::vector<Expected> series = {
        {"AABA", "NOT"},  {"ABBB", "NOT"},  {"BBBA", "NOT"},               // length 4, NB 1
        {"ABABA", "OK!!"}, {"BABAB", "OK!!"}, {"BABAA", "OK!!"},          // length 5, NB 2
        {"BABAB", "OK!!"}, {"ABAAB", "OK!!"},                              // mask left 1, right 1
        {"ABAA", "OK!!"},                                                  // length 4, NB 1
    };
    return series;
}

// Each press of Random draws from the model's generator, so every configuration depends on all
// earlier presses. The number and order of calls here must match handWorked() entry for entry.
// Edit1 sets the length and Edit7 NB, as the table's comments show.
void playSeries(windows::HeadlessApp& app, std::vector<Verdict>& out) {
    auto& f = *app.form;
    // The mode is set here because playSeries is also given a fresh app that starts in another
    // mode.
    f.RadioGroup12.setItemIndex(1);  // "Marker Work"
    f.Edit1.setText("4");
    for (int k = 0; k < 3; ++k) out.push_back(randomRun(app));
    f.Edit1.setText("5");
    f.Edit7.setText("2");
    for (int k = 0; k < 3; ++k) out.push_back(randomRun(app));
    f.CheckBox4.setChecked(false);
    for (int k = 0; k < 2; ++k) out.push_back(randomRun(app));
    f.Edit1.setText("4");
    f.Edit7.setText("1");
    out.push_back(randomRun(app));
}

TEST_F(Form1Test, MarkerWorkWritesTheVerdictAtEveryRunEndOnTheDesktopAndHeadless) {
    std::vector<Verdict> desktop, headless;
    playSeries(app, desktop);
    // Nine runs from start-up leave stepCount at 20, and the status bar shows the same number.
    EXPECT_EQ(m.stepCount, 20) << "\"Theory 98\" leaves its row counter";
    EXPECT_EQ(f.StatusBar1.simpleText(), "20");
    {
        // This app has its own start-up state and ends with the block, so its nine runs must
        // reproduce the desktop configurations by themselves.
        windows::HeadlessApp cli;  // no picture: the many-steps run
        cli.form->show();
        playSeries(cli, headless);
    }
    // Both sizes are asserted first so the loop can index all three vectors safely.
    ASSERT_EQ(desktop.size(), handWorked().size());
    ASSERT_EQ(headless.size(), handWorked().size());
    for (std::size_t k = 0; k < desktop.size(); ++k) {
        EXPECT_EQ(desktop[k].configuration, handWorked()[k].configuration) << k;
        EXPECT_EQ(desktop[k].label, handWorked()[k].verdict) << k << " " << desktop[k].configuration;
        EXPECT_EQ(headless[k].configuration, desktop[k].configuration) << k;
        EXPECT_EQ(headless[k].label, desktop[k].label) << k;
    }
}

TEST_F(Form1Test, TheoryDrawsTwentyMarkerRowsAndTheGrid) {
    f.RadioGroup12.setItemIndex(1);
    f.Button58.click();
    app.runUntil([&] { return !f.Timer1.enabled(); });
    // The canvas is cleared so only Button98's calls are counted: 55 lineTo calls for the grid.
    canvas.clear();
    f.Button98.click();
    EXPECT_EQ(canvas.of("lineTo").size(), 55u) << "25 vertical and 30 horizontal lines";
    // Start-up's ring of one B among eleven: its markers spread one cell a row.
    const auto greyDiscs = [&] {
        // Adds one for each ellipse whose brush is rgb(128,128,128); the bool converts to 0 or 1.
        int n = 0;
        for (const auto& p : canvas.of("ellipse")) n += p.brushColor == ui::rgb(128, 128, 128);
        return n;
    };
    EXPECT_GT(greyDiscs(), 20);
    // With CheckBox37 checked, Button98 draws no grey discs.
    f.CheckBox37.setChecked(true);
    canvas.clear();
    f.Button98.click();
    EXPECT_EQ(greyDiscs(), 0) << "\"DrRab 37\"";
    // "Ris Th 92" draws the row of stepCount; "Theory 110" does nothing.
    f.CheckBox37.setChecked(false);
    canvas.clear();
    // stepCount is set directly because Button92 draws the row that stepCount names.
    m.stepCount = 1;
    f.Button92.click();
    ASSERT_FALSE(canvas.log.empty());
    // theoryCode is saved so the test can show that Button110 leaves it unchanged as well as
    // drawing nothing.
    const auto before = m.theoryCode;
    canvas.clear();
    f.Button110.click();
    EXPECT_TRUE(canvas.log.empty());
    EXPECT_EQ(m.theoryCode, before);
}

TEST_F(Form1Test, RandomPreparesTheMarkersWithoutDrawingRandomNumbers) {
    // Button5 must prepare the markers without drawing from the generator, so its state must stay
    // the same.
    const auto state = m.random.state;
    f.Button5.click();
    EXPECT_EQ(m.random.state, state);
    f.Edit1.setText("6");
    f.Edit7.setText("2");
    f.Button58.click();
    EXPECT_EQ(f.Label57.caption(), "X");
    // After Random on length 6, theoryCode row 1 holds 0 where primaryRow has A and 3 for any
    // other cell.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(m.theoryCode[1][i], m.primaryRow[i] == model::A ? 0 : 3) << i;
    // The six steps as single presses work on theoryRow.
    m.theoryRow = 0;
    // The six single-step buttons, pressed in this order, fill one row of theoryCode. The copy
    // keeps that row before Button5 prepares again and markerPass recomputes row 2 in m.
    for (ui::Button* b : {&f.Button96, &f.Button97, &f.Button99, &f.Button95, &f.Button94, &f.Button100}) b->click();
    auto copy = std::make_unique<model::Model>(m);
    f.Button5.click();
    engine::markerPass(m, m, 1);
    EXPECT_EQ(m.theoryCode[2], copy->theoryCode[2]) << "the presses are the pass's first row";
}

TEST_F(Form1Test, ReverseExchangesShowsTheDirectionAndTwiceRestores) {
    const std::string start = cells(m, m.primaryRow);
    ASSERT_EQ(start, "AAAAABAAAAA");
    EXPECT_EQ(f.Label21.caption(), "+");
    EXPECT_EQ(f.RadioGroup8.itemIndex(), 0);
    // Reverse swaps B and C in primaryRow, so the lone B at index 5 becomes C. It also sets
    // reverseCounting to 1, shows "-" and highlights Manage. A second press undoes all of this,
    // except that Manage turns yellow.
    f.Button10.click();
    EXPECT_EQ(cells(m, m.primaryRow), "AAAAACAAAAA");
    EXPECT_EQ(m.reverseCounting, 1);
    EXPECT_EQ(f.Label21.caption(), "-");
    EXPECT_EQ(f.Manage.color(), ui::kHighlight);
    f.Button10.click();
    EXPECT_EQ(cells(m, m.primaryRow), start);
    EXPECT_EQ(m.reverseCounting, 0);
    EXPECT_EQ(f.Label21.caption(), "+");
    EXPECT_EQ(f.Manage.color(), ui::rgb(255, 255, 0));
    f.Button8.click();
    EXPECT_EQ(f.Manage.color(), ui::kButtonFace) << "Clear resets the colour";

    // After "Reverse" the steps count down.
    f.Button10.click();
    // With the direction reversed, one step moves stepCount from 0 to -1.
    f.Button1.click();
    EXPECT_EQ(m.stepCount, -1);
    // The second Reverse restores the direction before Stop, so the check only shows that Stop
    // resets the colour.
    f.Button10.click();
    f.Button7.click();
    EXPECT_EQ(f.Manage.color(), ui::kButtonFace) << "Stop too";
    EXPECT_EQ(m.reverseCounting, 0) << "but not the direction";

    // Square mode on a 2 x 2 square: index 1 is exchanged twice.
    f.Edit1.setText("2");
    m.squareCells[0] = m.squareCells[1] = m.squareCells[2] = model::C;
    f.RadioGroup8.setItemIndex(1);
    const auto ring = m.primaryRow;
    f.Button10.click();
    EXPECT_EQ(m.squareCells[0], model::B);
    EXPECT_EQ(m.squareCells[1], model::C);
    EXPECT_EQ(m.squareCells[2], model::B);
    EXPECT_EQ(m.primaryRow, ring);
    EXPECT_EQ(f.Label21.caption(), "-");
}

TEST_F(Form1Test, BackwardStepRetracesOneStepWithRedraw) {
    const auto p0 = m.primaryRow, d0 = m.dualRow;
    // Three steps are made, remembering the rows after the second. Each press of Button50 goes
    // back one step and redraws.
    f.Button1.click();
    f.Button1.click();
    const auto p2 = m.primaryRow;
    f.Button1.click();
    canvas.clear();
    f.Button50.click();
    EXPECT_EQ(cells(m, m.primaryRow), cells(m, p2));
    EXPECT_EQ(m.stepCount, 2);
    EXPECT_EQ(f.StatusBar1.simpleText(), "2");
    EXPECT_FALSE(canvas.of("ellipse").empty()) << "redrawn";
    f.Button50.click();
    f.Button50.click();
    EXPECT_EQ(cells(m, m.primaryRow), cells(m, p0));
    EXPECT_EQ(cells(m, m.dualRow), cells(m, d0));
    EXPECT_EQ(m.stepCount, 0);
    // 11 is the start-up ring length, "AAAAABAAAAA". Going back to step 0 must also zero every
    // cellTime.
    for (int i = 0; i < 11; ++i) EXPECT_EQ(m.cellTime[i], 0) << i;
    EXPECT_EQ(m.reverseCounting, 0);
    EXPECT_EQ(f.Label21.caption(), "+");
}

TEST_F(Form1Test, CenterGoesSevenStepsBackAndTenForward) {
    // The rule is a bijection and "50" its inverse: seven steps back and ten
    // forward leave the ring three steps after where it stood.
    auto copy = std::make_unique<model::Model>(m);
    // The copy is moved three steps forward with the form's current mask. Center1, going seven
    // steps back and ten forward, must reach the same two rows while stepCount reads 0.
    for (int k = 0; k < 3; ++k) engine::stepBoth(*copy, f.readMask(), false);
    f.Center1.click();
    EXPECT_EQ(cells(m, m.primaryRow), cells(*copy, copy->primaryRow));
    EXPECT_EQ(cells(m, m.dualRow), cells(*copy, copy->dualRow));
    EXPECT_EQ(m.stepCount, 0);
    EXPECT_EQ(m.squareCells[10], model::B) << "the B pair at the centre (5 + 5)";
    EXPECT_EQ(m.squareShadow[10], model::B);
}

TEST_F(Form1Test, FreezeMenu) {
    // "GO" without "BEGIN" polls without effect.
    f.Go1.click();
    EXPECT_TRUE(f.Timer4.enabled());
    m.stepCount = 9;
    for (int k = 0; k < 5; ++k) f.Timer4.tick();
    EXPECT_EQ(m.stepCount, 9);
    EXPECT_FALSE(f.Timer1.enabled());

    // BEGIN1 sets stepsPerRun to 1, arms the freeze and clears freezeMask[3]. The mask is set to 2
    // again afterwards so the armed tick can be seen copying it into freezeWork.
    m.freezeMask[3] = 2;
    f.BEGIN1.click();
    EXPECT_EQ(m.stepsPerRun, 1);
    EXPECT_EQ(m.freezeArmed, 1);
    EXPECT_EQ(m.freezeMask[3], 0);
    m.freezeMask[3] = 2;
    // The armed tick disarms the freeze, resets stepCount to 0, starts Timer1 and turns Manage
    // yellow. After Stop, ticks poll again without effect.
    f.Timer4.tick();  // the armed pass
    EXPECT_EQ(m.freezeArmed, 0);
    EXPECT_EQ(m.stepCount, 0);
    EXPECT_EQ(m.freezeWork[3], 2);
    EXPECT_TRUE(f.Timer1.enabled()) << "the run starts";
    EXPECT_EQ(f.Manage.color(), ui::rgb(255, 255, 0));
    f.Button7.click();
    m.stepCount = 9;
    f.Timer4.tick();
    EXPECT_EQ(m.stepCount, 9) << "disarmed: polling again";

    // Nofreeze1 sets stepsPerRun to 4 and clears the mask. Finish1 then stops Timer4 and starts
    // Timer1. Square cell 4, frozen by freezeMask[4] = 1, stays B while cell 0 becomes A.
    f.Nofreeze1.click();
    EXPECT_EQ(m.stepsPerRun, 4);
    EXPECT_EQ(m.freezeMask[3], 0);
    m.freezeMask[4] = 1;
    m.squareCells.fill(model::B);
    f.Finish1.click();
    EXPECT_FALSE(f.Timer4.enabled());
    EXPECT_TRUE(f.Timer1.enabled()) << "\"GO\"";
    EXPECT_EQ(m.squareCells[0], model::A);
    EXPECT_EQ(m.squareCells[4], model::B) << "frozen";
    f.Button7.click();

    f.do1syep1.click();
    EXPECT_TRUE(f.Timer1.enabled()) << "one pass at once";
    f.Button7.click();

    canvas.clear();
    f.Drawfrozen1.click();
    const auto fills = canvas.of("fillRect");
    // One background fill plus 11 x 11 cells. fills[1 + 4] is row 0, column 4, grey 127 for mask
    // level 1.
    ASSERT_EQ(fills.size(), 1u + 11 * 11);
    EXPECT_EQ(fills[1 + 4].brushColor, ui::rgb(127, 127, 127)) << "row 0, column 4: level 1 of M = 1";
    // With "Not Draw" checked, Button41 draws nothing at all.
    f.CheckBox43.setChecked(true);
    canvas.clear();
    f.Button41.click();
    EXPECT_TRUE(canvas.log.empty()) << "\"Not Draw\"";
}

TEST_F(Form1Test, PensOfTheFeedingView) {
    // Start-up pens are 1 and 5. Each edit updates both the model and its UpDown. Text without
    // digits gives 0, and the arrows step from the current value and rewrite the edit: 0 + 1 gives
    // "1", 7 - 1 gives 6.
    EXPECT_EQ(m.penC, 1);
    EXPECT_EQ(m.penAfr, 5);
    EXPECT_EQ(f.Edit3.text(), "1");
    EXPECT_EQ(f.Edit4.text(), "5");
    EXPECT_EQ(f.UpDown4.position(), 5);
    f.Edit3.setText("7");
    EXPECT_EQ(m.penC, 7);
    EXPECT_EQ(f.UpDown3.position(), 7);
    f.Edit4.setText("x");
    EXPECT_EQ(m.penAfr, 0);
    f.UpDown4.press(+1);
    EXPECT_EQ(f.Edit4.text(), "1");
    EXPECT_EQ(m.penAfr, 1);
    f.UpDown3.press(-1);
    EXPECT_EQ(m.penC, 6);
}

TEST_F(Form1Test, EveryRingControlIsHiddenAndHasItsHandler) {
    // Every ring control starts hidden. Each listed button has a click handler and either a parent
    // group or is hidden itself.
    for (ui::Control* c : std::initializer_list<ui::Control*>{&f.GroupBoxMarWork, &f.GroupBoxDirWork, &f.Manage,
                                                              &f.RadioGroup8, &f.Button40, &f.Button41, &f.GroupBox3,
                                                              &f.GroupBox7, &f.FREEZE1})
        EXPECT_FALSE(c->visible()) << c->name;
    for (ui::Button* b : {&f.Button5, &f.Button98, &f.Button96, &f.Button97, &f.Button99, &f.Button95, &f.Button94,
                          &f.Button100, &f.Button92, &f.Button104, &f.Button110, &f.Button10, &f.Button50, &f.Button40,
                          &f.Button41}) {
        EXPECT_TRUE(b->onClick) << b->name;
        EXPECT_TRUE(b->parent != nullptr || !b->visible()) << b->name << " stands in a hidden group or is hidden";
    }
    for (ui::MenuItem* mi : {&f.Nofreeze1, &f.BEGIN1, &f.Go1, &f.do1syep1, &f.Finish1, &f.Drawfrozen1})
        EXPECT_TRUE(mi->onClick) << mi->name;
    EXPECT_TRUE(f.RadioGroup8.onClick);
    EXPECT_TRUE(f.Edit3.onChange);
    EXPECT_TRUE(f.Edit4.onChange);
    EXPECT_TRUE(f.UpDown3.onClick);
    EXPECT_TRUE(f.UpDown4.onClick);
    EXPECT_TRUE(f.Timer4.onTimer);
    EXPECT_EQ(f.GroupBoxMarWork.caption(), "Mar Work15");
    EXPECT_EQ(f.RadioGroup8.caption(), "1 DUM");
    EXPECT_EQ(f.FREEZE1.caption(), "FREEZE");
}

}  // namespace
