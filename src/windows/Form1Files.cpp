// Square configuration files and the other windows the menu opens.
#include "files/SquareFile.h"
#include "windows/TForm1.h"

namespace windows {

namespace {

// The reset that precedes a square-file load (a subset of Random's).
void resetForLoad(model::Model& m, bool clocks) {
    for (int i = 0; i < model::usedLength(m); ++i) {
        m.cellBalance[i] = m.dualCellBalance[i] = 0;
        if (clocks) m.cellTime[i] = m.dualCellTime[i] = 0;
    }
    m.primaryDoneStep = m.dualDoneStep = 0;
    if (clocks) m.primarySnapshotTaken = m.dualSnapshotTaken = 0;
    m.primaryDone = m.dualDone = 0;
}

void resetCounters(model::Model& m) {
    m.drawOffsetX = 0;
    m.cycleCount = 0;
    m.stepCount = 0;
    m.passCounter = -17;
}

// A C cell keeps the dual layer's previous value; A and B are exchanged.
void rebuildDual(model::Model& m) {
    for (int i = 0; i < model::usedLength(m); ++i) {
        if (m.primaryRow[i] == model::A) m.dualRow[i] = model::B;
        else if (m.primaryRow[i] == model::B) m.dualRow[i] = model::A;
    }
}

}  // namespace

// Every square command writes into an existing file; one that cannot says so.
void TForm1::WriteSquare(int number) {
    std::string problem;
    if (!files::writeSquare(files::squareFileName(number), m.ringLength, m.primaryRow, &problem))
        StatusBar1.setSimpleText(problem);
}

// The configuration of square file `number`, or false (the status bar says
// which file and why) when it cannot be taken: the command then changes nothing.
bool TForm1::loadSquare(int number, SquareConfiguration& to) {
    to.length = m.ringLength;
    to.row = m.primaryRow;
    const files::SquareLoad r = files::readSquare(files::squareFileName(number), to.length, to.row);
    if (!r.accepted) StatusBar1.setSimpleText(r.problem);
    return r.accepted;
}

void TForm1::takeSquare(const SquareConfiguration& c) {
    m.ringLength = c.length;
    m.primaryRow = c.row;
}

void TForm1::ReadCA1Click() {
    SquareConfiguration c;
    if (!loadSquare(1, c)) return;
    resetForLoad(m, false);
    Vnacalo1.setChecked(false);
    Estobr1.setChecked(false);
    resetCounters(m);
    takeSquare(c);
    rebuildDual(m);
    Edit5.setText(std::to_string(m.ringLength));
    Button3Click();
}

void TForm1::readSquare3(int number) {
    SquareConfiguration c;
    if (!loadSquare(number, c)) return;
    resetForLoad(m, false);
    Button8Click();
    Vnacalo1.setChecked(false);
    Estobr1.setChecked(false);
    resetCounters(m);
    takeSquare(c);
    rebuildDual(m);
    Edit5.setText(std::to_string(m.ringLength));
    Button3Click();
}

void TForm1::Rsq51Click() {
    SquareConfiguration c;
    if (!loadSquare(5, c)) return;
    resetForLoad(m, true);
    Vnacalo1.setChecked(false);
    Estobr1.setChecked(false);
    resetCounters(m);
    if (RadioGroup7.itemIndex() == 0) {
        m.stepsPerRun = 1;
        Edit2.setText("1");
        UpDown1.setPosition(1);
    }
    if (!CheckBox43.checked()) {
        picture->brushStyle = ui::BrushStyle::Solid;
        picture->brushColor = ui::kButtonFace;
        picture->fillRect(0, 0, 704, 704);
    }
    resetForLoad(m, false);
    resetCounters(m);
    takeSquare(c);
    rebuildDual(m);
    Edit5.setText(std::to_string(m.ringLength));
    Button8Click();
    Button3Click();
}

void TForm1::sq21Click() {
    SquareConfiguration c;
    if (!loadSquare(2, c)) return;
    takeSquare(c);
    m.squareRows = m.squareCols = m.ringLength;
    Edit1.setText(std::to_string(m.ringLength));
}

// The feeding view shifted down by 12 rows ("vniz-vverh" item 1), the square
// file read, and the run started from step 0. ("kva-krug", which it also
// sets to its start-up item, is read by nothing and not kept.)
void TForm1::Button22Click() {
    m.shiftRows = 12;
    RadioGroup11.setItemIndex(1);
    ReadCA1Click();
    m.stepCount = 0;
    Button6Click();
}

void TForm1::Button25Click() {
    RadioGroup11.setItemIndex(1);
    sq21Click();
    m.stepCount = 0;
}

void TForm1::Button28Click() { WriteSquare(2); }

void TForm1::Button106Click() { sq21Click(); }

void TForm1::showCHANGE21Click() {
    if (form10) host->showModal(*form10);
}

void TForm1::F11Click() {
    if (form2) host->showModal(*form2);
}

}  // namespace windows
