// The ring experiments: the marker theory with its drawings, "Reverse" and the
// backward step, the pens of the feeding view.
#include "engine/Marker.h"
#include "engine/Reverse.h"
#include "view/Markers.h"
#include "windows/TForm1.h"

namespace windows {

namespace {
std::string num(long long v) { return std::to_string(v); }
constexpr ui::Color kYellow = ui::rgb(255, 255, 0);
}  // namespace

// ---- marker theory ------------------------------------------------------------

void TForm1::Button5Click() { engine::resetMarkers(m, m, m.primaryRow); }

void TForm1::Button98Click() {
    const bool ok = engine::markerTheory(m);
    // The rows of the pass, each as "Ris Th 92" draws the row of stepCount.
    for (int t = 0; t < engine::kMarkerPassRows; ++t) view::drawMarkerRow(m, t, CheckBox37.checked(), *picture);
    Label57.setCaption(ok ? "OK!!" : "NOT");
    Button104Click();
}

void TForm1::Button96Click() { engine::markEdges(m, m, m.theoryRow); }
void TForm1::Button97Click() { engine::meetMovers(m, m, m.theoryRow); }
void TForm1::Button99Click() { engine::markCollisions(m, m, m.theoryRow); }
void TForm1::Button95Click() { engine::splitMovers(m, m, m.theoryRow); }
void TForm1::Button94Click() { engine::moveMovers(m, m, m.theoryRow); }
void TForm1::Button100Click() { engine::collisionsToBoth(m, m, m.theoryRow); }

void TForm1::Button92Click() { view::drawMarkerRow(m, m.stepCount, CheckBox37.checked(), *picture); }

void TForm1::Button104Click() { view::drawMarkerGrid(m, *picture); }

// "Theory 110" is the third theory of the dispatch; it has no effect.
void TForm1::Button110Click() {}

// ---- reverse and the backward step ------------------------------------------------

void TForm1::showDirection() {
    Label21.setCaption(m.reverseCounting == 1 ? "-" : "+");
    Manage.setColor(m.reverseCounting == 1 ? ui::kHighlight : kYellow);
}

void TForm1::Button10Click() {
    engine::reverse(m, RadioGroup8.itemIndex() != 0);
    showDirection();
    Button3Click();
}

void TForm1::Button50Click() {
    engine::backwardStep(m, readMask());
    StatusBar1.setSimpleText(num(m.stepCount));
    Button3Click();
}

// "1 DUM" only chooses what "Reverse" exchanges: the ring or the square plane.
void TForm1::RadioGroup8Click() {}

// ---- the pens of the feeding view --------------------------------------------------

void TForm1::Edit3Change() {
    m.penC = static_cast<std::int32_t>(Edit3.value());
    UpDown3.setPosition(m.penC);
}

void TForm1::UpDown3Click() { Edit3.setText(num(UpDown3.position())); }

void TForm1::Edit4Change() {
    m.penAfr = static_cast<std::int32_t>(Edit4.value());
    UpDown4.setPosition(m.penAfr);
}

void TForm1::UpDown4Click() { Edit4.setText(num(UpDown4.position())); }

}  // namespace windows
