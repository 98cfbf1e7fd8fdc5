// The picture: "Show", the view boxes, "Predictoms" and mouse editing.
#include "windows/TForm1.h"

namespace windows {

void TForm1::Button3Click() {
    if (notpaint1.checked()) return;
    // The step is recorded first; the picture then draws the layers it shows.
    const view::ShowOptions o = showOptions();
    const engine::LayersShown shown = engine::recordStep(m, recordOptions(o));
    view::show(m, o, shown, *picture);
}

void TForm1::Button46Click() {
    view::setStrokeScale(m);
    view::strokeNumbers(m, *picture);
    m.plotShiftX = 170;
}

void TForm1::ViewBoxClick() {
    Button8Click();
    Button3Click();
}

void TForm1::CheckBox33Click() {
    const bool ordinary = CheckBox33.checked();
    for (auto* b : {&CheckBox1, &CheckBox2, &CheckBox29, &CheckBox30, &CheckBox31, &CheckBox32})
        b->setEnabled(!ordinary);
    CheckBox34.setEnabled(ordinary);
    CheckBox35.setEnabled(ordinary);
    Button8Click();
    Button3Click();
}

void TForm1::Button116Click() {
    for (auto* b : {&CheckBox1, &CheckBox2, &CheckBox29, &CheckBox30, &CheckBox31, &CheckBox32}) b->setChecked(true);
}

void TForm1::RadioGroup12Click() {
    if (RadioGroup12.itemIndex() == 0) {
        CheckBox37.setChecked(false);
        CheckBox36.setChecked(false);
        return;
    }
    CheckBox33.setChecked(false);
    const bool ordinary = CheckBox33.checked();
    for (auto* b : {&CheckBox1, &CheckBox2, &CheckBox29, &CheckBox30, &CheckBox31, &CheckBox32})
        b->setEnabled(!ordinary);
    CheckBox34.setEnabled(ordinary);
    CheckBox35.setEnabled(ordinary);
    CheckBox37.setChecked(false);
    CheckBox36.setChecked(true);
}

void TForm1::CheckBox44Click() { RichEdit3.setVisible(CheckBox44.checked()); }

void TForm1::FormMouseDown(int, int x, int y) {
    if (y >= 2 * m.cellHeight || m.cellWidth <= 0 || x < 0) return;
    const int i = x / m.cellWidth;
    if (i >= m.ringLength) return;  // beyond the ring
    const auto flip = [](std::uint8_t& c) { c = c == model::A ? model::B : model::A; };
    flip(m.primaryRow[i]);
    flip(m.dualRow[i]);
    // Within a run its history would mix two configurations; while the test
    // is on, the trial would not be the test's own.
    if (m.testRunning == 1 && (m.stepCount > 0 || !testStopped)) changedByHand = true;
    Button3Click();
}

void TForm1::FormMouseMove(int x, int y) {
    if (randomize2.checked()) {
        m.random.next();
        m.random.reseed(host->wallClockSeconds());
    }
    Label13.setCaption(std::to_string(static_cast<int>((x + 2.5) * 0.2)));
    Label14.setCaption(std::to_string(static_cast<int>((y + 2.5) * 0.2)));
    lastMouseX = x;
    lastMouseY = y;
}

}  // namespace windows
