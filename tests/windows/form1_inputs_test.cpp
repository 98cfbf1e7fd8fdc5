// The main window refuses to start from fields that make no sense, names the
// field and its range, marks the field until it is corrected; and its
// run-state area says what the test is doing.
#include <gtest/gtest.h>

#include "../support/Form1Fixture.h"
#include "run/Inputs.h"
#include "run/RunState.h"

namespace {

using testing_support::Form1Test;

TEST_F(Form1Test, StartTestRefusesEachFieldThatMakesNoSense) {
    struct Case {
        const char* field;  // the component
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"Edit45", "abc", "N0 must be a whole number from 1 to 64"},
        {"Edit45", "-5", "N0 must be a whole number from 1 to 64"},
        {"Edit45", "0", "N0 must be a whole number from 1 to 64"},
        {"Edit45", "65", "N0 must be a whole number from 1 to 64"},
        {"Edit45", "12abc", "N0 must be a whole number from 1 to 64"},
        {"Edit46", "-1", "dN0 must be a whole number from 0 to 44"},
        {"Edit46", "45", "dN0 must be a whole number from 0 to 44"},
        {"Edit47", "xyz", "NB must be a whole number of at least 1"},
        {"Edit47", "0", "NB must be a whole number of at least 1"},
        {"Edit48", "0", "C= must be a whole number from 1 to 2003"},
        {"Edit48", "", "C= must be a whole number from 1 to 2003"},
        {"Edit34", "a", "offset 1 must be a whole number from -63 to 63"},
        {"Edit38", "x1", "offset 4 must be a whole number from -63 to 63"},
    };
    for (const Case& c : cases) {
        auto* field = dynamic_cast<ui::Edit*>(f.find(c.field));
        ASSERT_NE(field, nullptr) << c.field;
        const std::string good = field->text();
        field->setText(c.text);
        for (ui::Control* start : {static_cast<ui::Control*>(&f.Button125), static_cast<ui::Control*>(&f.Starttest1)}) {
            if (auto* b = dynamic_cast<ui::Button*>(start)) b->click();
            else static_cast<ui::MenuItem*>(start)->click();
            EXPECT_FALSE(f.Timer11.enabled()) << c.field << " = '" << c.text << "'";
            EXPECT_EQ(m.testRunning, 0) << c.field;
            EXPECT_EQ(f.StatusBar1.simpleText(), c.message) << c.field << " = '" << c.text << "'";
            EXPECT_TRUE(field->marked()) << c.field;
        }
        field->setText(good);
        EXPECT_FALSE(field->marked()) << c.field << ": corrected, the mark goes";
    }
    // Blanks around a number are fine; the mark stays while the text is still wrong.
    f.Edit45.setText("abc");
    f.Button125.click();
    f.Edit45.setText("70");
    EXPECT_TRUE(f.Edit45.marked());
    f.Edit45.setText(" 20 ");
    EXPECT_FALSE(f.Edit45.marked());
    f.Button125.click();
    EXPECT_TRUE(f.Timer11.enabled());
    EXPECT_EQ(m.testRunning, 1);
}

TEST_F(Form1Test, OnlyTheOffsetsInUseAreChecked) {
    f.Edit39.setText("junk");  // the fifth offset: 4 points are in use
    f.Button125.click();
    EXPECT_TRUE(f.Timer11.enabled());
    EXPECT_FALSE(f.Edit39.marked());
}

TEST_F(Form1Test, RandomAndTheBatchModeRefuseALengthOrLimitThatMakesNoSense) {
    struct Case {
        ui::Edit* field;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {&f.Edit1, "0", "Length = must be a whole number from 1 to 64"},
        {&f.Edit1, "abc", "Length = must be a whole number from 1 to 64"},
        {&f.Edit1, "65", "Length = must be a whole number from 1 to 64"},
        {&f.Edit7, "-3", "NB= must be a whole number of at least 0"},
        {&f.Edit7, "xyz", "NB= must be a whole number of at least 0"},
        {&f.Edit48, "0", "C= must be a whole number from 1 to 2003"},
    };
    for (const Case& c : cases) {
        const std::string good = c.field->text();
        const model::Row before = m.primaryRow;
        const auto draws = m.random.state;
        c.field->setText(c.text);
        f.Button58.click();
        EXPECT_EQ(f.StatusBar1.simpleText(), c.message) << c.text;
        EXPECT_TRUE(c.field->marked()) << c.text;
        EXPECT_EQ(m.random.state, draws) << c.text << ": nothing drawn";
        EXPECT_EQ(m.primaryRow, before) << c.text;
        c.field->setText(good);
        EXPECT_FALSE(c.field->marked());
    }
    f.Edit1.setText("0");
    f.Timer101.click();  // the batch mode
    EXPECT_FALSE(f.Timer101.checked());
    EXPECT_EQ(f.StatusBar1.simpleText(), "Length = must be a whole number from 1 to 64");
    f.Edit1.setText("11");
    f.Timer101.click();
    EXPECT_TRUE(f.Timer101.checked());
    // NB= 0 is a ring of A cells only or of B cells only: Random makes it.
    f.Timer101.click();
    f.Edit7.setText("0");
    const auto draws = m.random.state;
    f.Button58.click();
    EXPECT_NE(m.random.state, draws);
    EXPECT_FALSE(f.Edit7.marked());
}

TEST(RunStateText, SaysWhatTheTestIsDoing) {
    struct Case {
        run::RunStateInput in;
        const char* text;
    };
    run::RunStateInput running;
    running.running = true;
    running.trial = 1200;
    running.unchangedFor = 340;
    run::RunStateInput broken = running;
    broken.broken = true;
    broken.row = 14;
    broken.cell = 3;
    run::RunStateInput hint;
    hint.offsetsNotTheMasks = true;
    run::RunStateInput stopped = running;
    stopped.running = false;
    stopped.stopped = true;
    run::RunStateInput more = broken, oneMore = broken;
    more.moreAmbiguities = 29;
    oneMore.moreAmbiguities = 1;
    run::RunStateInput voided = running;
    voided.voidedTrial = 1199;
    voided.suggestNotDraw = true;
    run::RunStateInput drawnStopped = stopped;
    drawnStopped.suggestNotDraw = true;  // only while it runs
    const Case cases[] = {
        {{}, "Idle"},
        {running, "Test running \xe2\x80\x94 trial 1200 \xe2\x80\x94 '=  0' unchanged for 340 trials"},
        {broken, "Mask broken \xe2\x80\x94 ambiguity at row 14, cell 3"},
        {hint, "Idle \xe2\x80\x94 offsets are not the mask's \xe2\x80\x94 press Do from mask"},
        {stopped, "Test stopped \xe2\x80\x94 trial 1200"},
        {more, "Mask broken \xe2\x80\x94 ambiguity at row 14, cell 3 \xe2\x80\x94 29 more ambiguities"},
        {oneMore, "Mask broken \xe2\x80\x94 ambiguity at row 14, cell 3 \xe2\x80\x94 1 more ambiguity"},
        {voided, "Test running \xe2\x80\x94 trial 1200 \xe2\x80\x94 '=  0' unchanged for 340 trials \xe2\x80\x94 "
                 "trial 1199 changed by hand, not entered \xe2\x80\x94 tick Not Draw: the test runs about a "
                 "thousand times faster"},
        {drawnStopped, "Test stopped \xe2\x80\x94 trial 1200"},
    };
    for (const Case& c : cases) EXPECT_EQ(run::runStateText(c.in), c.text);
    EXPECT_TRUE(run::sameOffsets({-2, -1, 0, 1}, {0, 1, -1, -2})) << "the start-up offsets are the mask's";
    EXPECT_FALSE(run::sameOffsets({-2, -1, 0, 1, 2}, {0, 1, -1, -2, -3}));

    run::ZeroWatch w;
    w.note(1, 10);
    w.note(2, 27);
    w.note(3, 27);
    w.note(9, 27);
    EXPECT_EQ(w.unchangedFor(9), 7);
}

TEST_F(Form1Test, RunStateIdleRunningBrokenAndTheOffsetsHint) {
    EXPECT_EQ(f.RunState.simpleText(), "Idle") << "start-up: the default offsets are the start-up mask's";
    EXPECT_TRUE(f.RunState.permanent);

    f.Button125.click();
    app.runUntil([&] { return f.finishedTrials >= 300; });
    app.runUntil([&] { return f.TimerRunState.due <= app.scheduler.now; });
    const std::string running = f.RunState.simpleText();
    EXPECT_EQ(running.rfind("Test running \xe2\x80\x94 trial ", 0), 0u) << running;
    EXPECT_NE(running.find("'=  0' unchanged for "), std::string::npos) << running;
    f.Button126.click();
    EXPECT_EQ(f.RunState.simpleText(), "Test stopped \xe2\x80\x94 trial " + std::to_string(m.testTrialCount));

    // "Clear" after "Do from mask" gives the item's default offsets back:
    // for left 1, 2, 3 and right 1 they are not the mask's.
    f.CheckBox5.setChecked(true);
    f.Button129.click();
    EXPECT_EQ(f.RunState.simpleText(), "Idle");
    f.Button124.click();
    EXPECT_EQ(f.RunState.simpleText(), "Idle \xe2\x80\x94 offsets are not the mask's \xe2\x80\x94 press Do from mask");
    f.Button129.click();
    EXPECT_EQ(f.RunState.simpleText(), "Idle");
    // A mask box changes what the mask gives.
    f.CheckBox16.setChecked(true);
    EXPECT_NE(f.RunState.simpleText().find("offsets are not the mask's"), std::string::npos);
    f.CheckBox16.setChecked(false);
    // So does an offset typed by hand.
    f.Edit35.setText("2");
    EXPECT_NE(f.RunState.simpleText().find("offsets are not the mask's"), std::string::npos);
    f.Button129.click();

    // A broken mask: left 1 and 3, right 1 (4 points) stops at its first ambiguity.
    f.Button124.click();
    f.CheckBox5.setChecked(false);
    f.CheckBox4.setChecked(false);
    f.CheckBox5.setChecked(true);
    f.Button129.click();
    f.Button125.click();
    app.runUntil([&] { return f.ambiguityStopped; });
    ASSERT_TRUE(f.ambiguityStopped);
    ASSERT_TRUE(f.brokenAt);
    const std::string broken = "Mask broken \xe2\x80\x94 ambiguity at row 3, cell 18";
    EXPECT_EQ(f.RunState.simpleText(), broken);
    EXPECT_EQ(app.host.boxes.size(), 1u) << "the Warning box was shown and closed";
    app.runUntil([] { return false; }, 50);
    EXPECT_EQ(f.RunState.simpleText(), broken) << "kept after the box";
    // Start test forgets it (the new test's own ambiguity is told when it
    // comes), and so does "Do from mask".
    f.Button125.click();
    EXPECT_EQ(f.RunState.simpleText().rfind("Test running", 0), 0u) << f.RunState.simpleText();
    EXPECT_FALSE(f.brokenAt);
    app.runUntil([&] { return f.brokenAt.has_value(); });
    ASSERT_EQ(f.RunState.simpleText().rfind("Mask broken", 0), 0u) << f.RunState.simpleText();
    f.Button129.click();
    EXPECT_EQ(f.RunState.simpleText(), "Idle");
    // Clear forgets the ambiguity, and gives back the default offsets -2 -1 0 1,
    // which are not this mask's 0 1 -1 -3.
    f.Button124.click();
    EXPECT_EQ(f.RunState.simpleText(), "Idle \xe2\x80\x94 offsets are not the mask's \xe2\x80\x94 press Do from mask");
}

}  // namespace

namespace {

using testing_support::Form1Test;

TEST_F(Form1Test, StartTestRefusesAPointCountTheTablesCannotTake) {
    // One mask box: "Do from mask" gives 2 points and selects no "Npoint" item.
    clearMask();
    f.CheckBox3.setChecked(true);
    f.Button129.click();
    ASSERT_EQ(m.testPointCount, 2);
    f.Button125.click();
    EXPECT_FALSE(f.Timer11.enabled());
    EXPECT_EQ(f.StatusBar1.simpleText(), "Np must be a whole number from 3 to 9, not 2");
    EXPECT_TRUE(f.Label143.marked());
    f.CheckBox14.setChecked(true);
    f.Button129.click();
    EXPECT_FALSE(f.Label143.marked());
    f.Button125.click();
    EXPECT_TRUE(f.Timer11.enabled());
}

TEST_F(Form1Test, ANonsenseValueTypedWhileTheTestRunsIsMarked) {
    f.Button125.click();
    app.runUntil([&] { return f.finishedTrials >= 3; });
    f.Edit45.setText("abc");
    EXPECT_TRUE(f.Edit45.marked());
    EXPECT_EQ(f.StatusBar1.simpleText(), "N0 must be a whole number from 1 to 64 (the running test takes it as it is)");
    EXPECT_TRUE(f.Timer11.enabled() || f.Timer1.enabled()) << "the test goes on";
    f.Edit45.setText("20");
    EXPECT_FALSE(f.Edit45.marked());
    f.Edit40.setText("x");  // the seventh offset: not in use with 4 points
    EXPECT_FALSE(f.Edit40.marked());
}

}  // namespace

namespace {

// NB = 99999 on rings of 20 to 25 cells: nearly every trial is a ring of one
// state. The run state says so beside "'=  0' unchanged", which would
// otherwise read like a settled test; the start-up NB says nothing of it.
using RingsTest = testing_support::Form1Test;

TEST_F(RingsTest, ARunStateSaysWhenNBMakesRingsOfOneState) {
    f.CheckBox43.setChecked(true);
    f.Button125.click();
    ASSERT_TRUE(app.runUntil([&] { return f.finishedTrials >= 3; }, 1000000));
    f.refreshRunState();
    EXPECT_EQ(f.RunState.simpleText().find("rings of one state"), std::string::npos) << f.RunState.simpleText();
    f.Edit47.setText("99999");
    ASSERT_TRUE(app.runUntil([&] { return f.finishedTrials >= 6; }, 1000000));
    f.refreshRunState();
    EXPECT_NE(f.RunState.simpleText().find("about 100 % of the trials are rings of one state"), std::string::npos)
        << f.RunState.simpleText();
    f.Button126.click();
}

}  // namespace
