// The menu "FREEZE": the freeze mask, its timed pass and its grey map.
#include "engine/Freeze.h"
#include "view/Markers.h"
#include "windows/TForm1.h"

namespace windows {

namespace {
constexpr ui::Color kYellow = ui::rgb(255, 255, 0);
}  // namespace

void TForm1::Nofreeze1Click() {
    m.stepsPerRun = 4;
    engine::clearFreezeMask(m);
}

void TForm1::BEGIN1Click() {
    m.stepsPerRun = 1;
    engine::armFreeze(m);
}

void TForm1::Go1Click() { Timer4.setEnabled(true); }

void TForm1::do1syep1Click() { Button40Click(); }

void TForm1::Finish1Click() {
    m.stepsPerRun = 4;
    Timer4.setEnabled(false);
    engine::resetSquare(m);
    Button6Click();
}

void TForm1::Drawfrozen1Click() { Button41Click(); }

void TForm1::Button40Click() {
    engine::freezePass(m);
    Manage.setColor(m.reverseCounting == 1 ? ui::kHighlight : kYellow);
    Timer1.setEnabled(true);
}

void TForm1::Button41Click() {
    if (!CheckBox43.checked()) view::drawFrozen(m, *picture);
}

// A pass only while one is armed ("BEGIN"); otherwise the timer just polls.
void TForm1::Timer4Timer() {
    if (m.freezeArmed == 1) Button40Click();
}

}  // namespace windows
