// Clear, the start patterns, Random and the mask panel.
#include "files/SquareFile.h"
#include "setup/Setup.h"
#include "windows/TForm1.h"

namespace windows {

// Erasing also stops Timer1 and unchecks Dontshow1, so every caller here that clears the picture
// (Clear, Center, Random) also halts a Timer1 run in progress.
void TForm1::Button8Click() {
    view::erasePicture(*picture);
    Dontshow1.setChecked(false);
    Timer1.setEnabled(false);
    Manage.setColor(ui::kButtonFace);
}

void TForm1::Button33Click() { setup::drawSquareFrame(m, *picture); }

// The frame is drawn after the erase; in the other order the erase would wipe it.
void TForm1::Clear1Click() {
    Button8Click();
    Button33Click();
}

void TForm1::Center1Click() {
    Button8Click();
    setup::placeCentre(m);
    for (int k = 0; k < 7; ++k) Button50Click();
    for (int k = 0; k < 10; ++k) Button1Click();
    // The counters are zeroed after the repeated presses above, so whatever those presses count
    // does not carry into the run that follows.
    m.stepCount = 0;
    m.cycleCount = 0;
}

void TForm1::LineCenter1Click() {
    setup::placeLine(m, false);
    Button3Click();
    Button33Click();
    m.stepCount = 0;
    m.cycleCount = 0;
}

void TForm1::Line1Click() {
    setup::placeLine(m, true);
    Button3Click();
    Button33Click();
    m.stepCount = 0;
    m.cycleCount = 0;
}

void TForm1::Button58Click() {
    CheckBox42.setChecked(false);
    Button8Click();
    // The length is clamped before the run state is reset and the configuration drawn, so neither
    // sees an out-of-range length.
    m.ringLength = model::clampLength(m.ringLength);
    setup::resetRunState(m);
    Vnacalo1.setChecked(false);
    Estobr1.setChecked(false);
    // RadioGroup7 at item 0 forces one step per run and puts 1 in Edit2 and UpDown1 as well.
    if (RadioGroup7.itemIndex() == 0) {
        m.stepsPerRun = 1;
        Edit2.setText("1");
        UpDown1.setPosition(1);
    }
    if (!CheckBox43.checked()) {
        picture->brushStyle = ui::BrushStyle::Solid;
        picture->brushColor = ui::kButtonFace;
        // The cleared strip is 500 wide when Timer101 is checked, else 704.
        picture->fillRect(m.drawOffsetX, 0, Timer101.checked() ? 500 : 704, 704);
    }
    setup::generateConfiguration(m);
    Button3Click();
    StatusBar1.setSimpleText(std::to_string(m.stepCount));
    // The replay file is kept only where the user made it: Random says nothing of it.
    if (keepsReplayFile) files::writeSquare(files::squareFileName(5), m.ringLength, m.primaryRow);
    Label57.setCaption("X");
    Button5Click();
    // Any RadioGroup12 item other than 0 starts Timer1 at once.
    if (RadioGroup12.itemIndex() != 0) Button6Click();
}

void TForm1::MaskBoxClick() { Button122Click(); }

void TForm1::Button122Click() {
    const setup::MaskCodes c = setup::maskCodes(panelBits(true), panelBits(false));
    Label107.setCaption(std::to_string(c.left));
    Label108.setCaption(std::to_string(c.right));
}

}  // namespace windows
