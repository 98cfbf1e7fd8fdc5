// Start-up defaults and the parameter edits of the main window.
#include "windows/TForm1.h"

#include <algorithm>

namespace windows {

namespace {
std::string num(long long v) { return std::to_string(v); }
}  // namespace

void TForm1::Edit1Change() {
    // Rows hold 64 cells and Random needs one: the length is kept in 1..64.
    const std::int32_t n = model::clampLength(Edit1.value());
    // The square's rows, its columns and the ring length all take the same clamped value.
    m.squareRows = m.squareCols = n;
    m.ringLength = n;
    UpDown2.setPosition(static_cast<std::int16_t>(n));
    // The pen is set back to solid black in copy mode at every edit of the length.
    picture->penMode = ui::PenMode::Copy;
    picture->penStyle = ui::PenStyle::Solid;
    picture->penColor = ui::kBlack;
}

void TForm1::UpDown2Click() {
    // The up-down value goes through the same 1..64 clamp as Edit1, and the erase that follows
    // also stops Timer1.
    m.squareRows = model::clampLength(UpDown2.position());
    Edit1.setText(num(m.squareRows));
    m.squareCols = m.squareRows;
    Button8Click();
}

void TForm1::Edit2Change() {
    // One press of "n steps" runs inside one handler: a count in the billions
    // would hold the program for minutes, so it stops at kMaxStepsPerRun.
    const long typed = Edit2.value();
    // Only the top is bounded: typing 5000000000 stores kMaxStepsPerRun and writes the limit to
    // the status bar.
    m.stepsPerRun = static_cast<std::int32_t>(std::min<long>(typed, kMaxStepsPerRun));
    if (typed > kMaxStepsPerRun) StatusBar1.setSimpleText("steps: at most " + num(kMaxStepsPerRun));
    UpDown1.setPosition(m.stepsPerRun);
}

void TForm1::UpDown1Click() {
    // The up-down position is taken without any bound.
    m.stepsPerRun = UpDown1.position();
    Edit2.setText(num(m.stepsPerRun));
}

void TForm1::Edit6Change() { m.cCellsWanted = static_cast<std::int32_t>(Edit6.value()); }

void TForm1::Edit7Change() { m.bCellsWanted = static_cast<std::int32_t>(Edit7.value()); }

// Unlike Edit1, this edit sets only the ring length and leaves the square's sides as they are.
void TForm1::Edit5Change() { m.ringLength = model::clampLength(Edit5.value()); }

void TForm1::FormShow() {
    // Test panel fields.
    Edit46.setText(num(m.testLengthSpan));
    Edit47.setText(num(m.testBSpan));
    Edit45.setText(num(m.testLengthBase));
    Edit48.setText(num(m.historyLimit));
    RadioGroup15.setItemIndex(1);
    CheckBox43.setChecked(false);
    CheckBox42.setChecked(false);
    CheckBox44.setChecked(true);
    F11.setChecked(false);
    // Rows, columns and ring length all start at 11.
    m.squareRows = m.squareCols = m.ringLength = 11;

    // View.
    CheckBox33.setChecked(true);
    CheckBox37.setChecked(false);
    CheckBox36.setChecked(false);
    CheckBox34.setChecked(true);
    CheckBox35.setChecked(true);
    // These enabled states are read after CheckBox33 is checked above, so they follow that
    // default.
    for (auto* b : {&CheckBox1, &CheckBox2, &CheckBox29, &CheckBox30, &CheckBox31, &CheckBox32})
        b->setEnabled(!CheckBox33.checked());
    CheckBox34.setEnabled(CheckBox33.checked());
    CheckBox35.setEnabled(CheckBox33.checked());
    Button16.setEnabled(!CheckBox33.checked());
    CheckBox1.setChecked(false);
    CheckBox2.setChecked(false);
    CheckBox29.setChecked(true);
    CheckBox30.setChecked(false);
    CheckBox31.setChecked(false);
    CheckBox32.setChecked(true);
    Timer101.setChecked(false);
    RadioGroup11.setItemIndex(0);
    RadioGroup9.setItemIndex(0);
    Vnacalo1.setChecked(true);
    zaplambdX1.setChecked(false);
    Estobr1.setChecked(false);

    // Mask: left distances 1 and 2, right distance 1.
    for (int d = 0; d < 11; ++d) {
        leftRule[d]->setChecked(d < 2);
        rightRule[d]->setChecked(d < 1);
    }
    CheckBox39.setChecked(false);
    CheckBox40.setChecked(false);

    RadioGroup8.setItemIndex(0);
    RadioGroup7.setItemIndex(1);
    notpaint1.setChecked(false);
    zapaRIVE1.setChecked(false);
    Edit6.setText("0");
    Edit7.setText("1");
    randomize2.setChecked(false);
    IsStopwheN1.setChecked(false);
    IsStop1.setChecked(true);
    IaStop1.setChecked(false);
    IsStopwheniCX1.setChecked(false);
    WriteLOGfile1.setChecked(false);
    UpDown4.setPosition(5);

    rulesFormShow();
    videoDefaults();

    picture->penWidth = 0;
    Button8Click();
    // This 6 is replaced further down, where the steps per run are set back to 1.
    UpDown1.setPosition(6);
    UpDown2.setPosition(m.squareRows);
    RadioGroup2.setItemIndex(0);
    Dontshow1.setChecked(false);
    Label21.setCaption("+");
    squareFormShow();
    // RadioGroup2 ends at item 1; the earlier 0 holds only while squareFormShow runs.
    RadioGroup2.setItemIndex(1);

    m.stepsPerRun = 1;
    Edit2.setText("1");
    UpDown1.setPosition(1);

    // Random is drawn first, then the mask codes are shown, then Button93 builds the test table
    // for RadioGroup15 item 1, which is 4 points (item + 3).
    Button58Click();
    Button122Click();
    Button93Click();
    // RadioGroup12 is set after Button58Click, so that first Random sees whatever index the group
    // had before.
    RadioGroup12.setItemIndex(2);
}

}  // namespace windows
