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

void TForm1::WriteSquare(int number) { files::writeSquare(files::squareFileName(number), m.ringLength, m.primaryRow); }

void TForm1::ReadCA1Click() {
    resetForLoad(m, false);
    Vnacalo1.setChecked(false);
    Estobr1.setChecked(false);
    resetCounters(m);
    files::readSquare(files::squareFileName(1), m.ringLength, m.primaryRow);
    rebuildDual(m);
    Edit5.setText(std::to_string(m.ringLength));
    Button3Click();
}

void TForm1::readSquare3(int number) {
    resetForLoad(m, false);
    Button8Click();
    Vnacalo1.setChecked(false);
    Estobr1.setChecked(false);
    resetCounters(m);
    files::readSquare(files::squareFileName(number), m.ringLength, m.primaryRow);
    rebuildDual(m);
    Edit5.setText(std::to_string(m.ringLength));
    Button3Click();
}

void TForm1::Rsq51Click() {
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
    files::readSquare(files::squareFileName(5), m.ringLength, m.primaryRow);
    rebuildDual(m);
    Edit5.setText(std::to_string(m.ringLength));
    Button8Click();
    Button3Click();
}

void TForm1::sq21Click() {
    files::readSquare(files::squareFileName(2), m.ringLength, m.primaryRow);
    m.squareRows = m.squareCols = m.ringLength;
    Edit1.setText(std::to_string(m.ringLength));
}

void TForm1::showCHANGE21Click() {
    if (form10) host->showModal(*form10);
}

void TForm1::F11Click() {
    if (form2) host->showModal(*form2);
}

}  // namespace windows
