// The square lattice: the cycle run of Timer2 and what starts it, "on the
// square", the choice "Kind", the pair experiment of Timer6.
#include "engine/Freeze.h"
#include "engine/Square.h"
#include "windows/TForm1.h"

namespace windows {

namespace {
// Sets the bounds and the parent together; every call in this file passes nullptr as the parent.
void place(ui::Control& c, ui::Control* parent, int l, int t, int w, int h) {
    c.at(l, t, w, h);
    c.parent = parent;
}
}  // namespace

// ---- layout and binding (all hidden in the delivered layout) -------------------

void TForm1::buildSquareLayout() {
    place(RadioGroup1, nullptr, 1360, 0, 120, 130);
    RadioGroup1.items = {"N1 p=4", "N1* p=4", "N2 p=2", "N3 p=3", "random-3", "random-4"};
    place(RadioGroup3, nullptr, 1360, 134, 120, 80);
    RadioGroup3.items = {"1 dim.", "2 dim.", "Square"};
    place(Label28, nullptr, 1360, 218, 80, 16);
    place(Button32, nullptr, 1360, 238, 100, 25);
    place(Button4, nullptr, 1360, 266, 100, 25);
    place(Button68, nullptr, 1360, 294, 100, 25);
    place(Button39, nullptr, 1360, 322, 100, 25);
    place(Button12, nullptr, 1360, 350, 100, 25);
    place(Button72, nullptr, 1360, 378, 48, 25);
    place(Button69, nullptr, 1412, 378, 48, 25);
    place(Button53, nullptr, 1360, 406, 100, 25);
    place(Button81, nullptr, 1360, 434, 100, 25);
    place(Button22, nullptr, 1360, 514, 100, 25);
    place(Button25, nullptr, 1360, 542, 100, 25);
    place(Button28, nullptr, 1360, 570, 48, 25);
    place(Button106, nullptr, 1412, 570, 48, 25);
    place(Edit10, nullptr, 1360, 462, 48, 21);
    place(EditNoise, nullptr, 1360, 488, 48, 21);
    Edit10.setText("0");
    EditNoise.setText("0");
    // autoCheck lets these menu items flip their own check mark when clicked.
    for (ui::MenuItem* item : {&isdef1, &XXXn1, &XXcnc1, &Showparameters1, &CorB1}) item->autoCheck = true;
    // The whole column placed above at x 1360 is hidden again, so none of it shows on the form.
    for (ui::Control* c : std::initializer_list<ui::Control*>{
             &RadioGroup1, &RadioGroup3, &Label28, &Button32, &Button4, &Button68, &Button39, &Button12, &Button72,
             &Button69, &Button53, &Button81, &Button22, &Button25, &Button28, &Button106, &Edit10, &EditNoise,
             &Examples1, &CA2})
        c->setVisible(false);
    // Its effect is not described anywhere; the command keeps its place.
    TEMP21.built = false;
    // Button69 is placed above and gets a handler in bindSquareHandlers, yet it is marked not
    // built here.
    Button69.built = false;
}

void TForm1::bindSquareHandlers() {
    // Each Timer2 event does exactly what one press of Button32 does: one cycle tick.
    Timer2.onTimer = [this] { Button32Click(); };
    Timer6.onTimer = [this] { Timer6Timer(); };
    Button32.onClick = [this] { Button32Click(); };
    Button4.onClick = [this] { Button4Click(); };
    RadioGroup1.onClick = [] {};  // read by each pass
    RadioGroup3.onClick = [this] { RadioGroup3Click(); };
    ExampleN11.onClick = [this] { startExample(0); };
    ExampleN1s1.onClick = [this] { startExample(1); };
    ExampleN21.onClick = [this] { startExample(2); };
    ExampleN31.onClick = [this] { startExample(3); };
    Cycle1.onClick = [this] { Cycle1Click(); };
    Begim1.onClick = [this] { Begim1Click(); };
    Showinitial1.onClick = [this] { Showinitial1Click(); };
    Button68.onClick = [this] { Button68Click(); };
    Button39.onClick = [this] { Button39Click(); };
    Button12.onClick = [this] { Button12Click(); };
    Button72.onClick = [this] { Button72Click(); };
    Button69.onClick = [this] { Button69Click(); };
    Button53.onClick = [this] { Button53Click(); };
    // These script items all pass false, each with its own data file.
    Button81.onClick = [this] { planeScript("CA/ca_1d.dat", false); };
    Edit10.onChange = [this] { Edit10Change(); };
    EditNoise.onChange = [this] { EditNoiseChange(); };
    N7011.onClick = [this] { N7011Click(); };
    Read7022.onClick = [this] { Read701Click(); };
    N70xx1.onClick = [this] { N70xx1Click(); };
    D1X1.onClick = [this] { D1X1Click(); };
    N1a9231.onClick = [this] { planeScript("CA/c5a_923.dat", false); };
    N1a100001.onClick = [this] { planeScript("CA/c5a_10000.dat", false); };
    N1a1.onClick = [this] { planeScript("CA/c_1ax.dat", false); };
    N1c1.onClick = [this] { planeScript("CA/c_1cx.dat", false); };
    N1k1.onClick = [this] { planeScript("CA/c_1kx.dat", false); };
    N5d121.onClick = [this] { N5d121Click(); };
    Sh411.onClick = [this] { Read311Click(); };
    Siz511.onClick = [this] { Read711Click(); };
    cteobr1.onClick = [this] { cteobr1Click(); };
    zapobr1.onClick = [this] { zapobr1Click(); };
}

void TForm1::squareFormShow() {
    // The defaults are rule item 5 ("random-4") and kind item 1 ("2 dim.").
    RadioGroup1.setItemIndex(5);
    RadioGroup3.setItemIndex(1);
    isdef1.setChecked(true);
    XXXn1.setChecked(false);
    XXcnc1.setChecked(true);
    // Both form15 and the control it finds may be absent; dynamic_cast gives null for a control
    // that is not a RadioGroup, and that case is skipped.
    if (form15)
        if (auto* k = dynamic_cast<ui::RadioGroup*>(form15->find("RadioGroup1"))) k->setItemIndex(3);
}

// ---- the cycle run ------------------------------------------------------------

void TForm1::Button32Click() {
    // Dontshow1 is checked again at each tick; Button7 and Button8 are what uncheck it.
    Dontshow1.setChecked(true);
    // The rule comes from the RadioGroup1 item, and the flag is true only when RadioGroup2 is at
    // item 1.
    const engine::CycleTick t =
        engine::cycleTick(m, engine::squareRule(RadioGroup1.itemIndex()), RadioGroup2.itemIndex() == 1);
    // The label goes back to "CYCLE=" when the tick marks it or stops; only a stop also ends
    // Timer2.
    if (t.markLabel || t.stopped) Label28.setCaption("CYCLE=");
    if (t.stopped) Timer2.setEnabled(false);
}

// The examples: the rule, "Center", the label, the run.
void TForm1::startExample(int rule) {
    RadioGroup1.setItemIndex(rule);
    // Center runs before Timer2 starts, so the first tick sees the centred lattice; Center1Click
    // also stops Timer1 through Button8Click.
    Center1Click();
    Label28.setVisible(true);
    Timer2.setEnabled(true);
}

// The run from the lattice as it stands (after "Show initial", the points
// file or "on the square").
void TForm1::Cycle1Click() {
    Label28.setVisible(true);
    Timer2.setEnabled(true);
}

void TForm1::Button4Click() {
    model::randomSquare(m);
    Button3Click();
}

// "Kind": "Square" makes the lattice 51 × 51 and opens "Show SQUARE RCA".
void TForm1::RadioGroup3Click() {
    // Only item 2 ("Square") acts; the other kinds leave the lattice size as it is.
    if (RadioGroup3.itemIndex() != 2) return;
    // The size is set before the dialog opens, so the dialog sees 51 × 51.
    m.squareRows = m.squareCols = 51;
    if (form15 && host) host->showModal(*form15);
}

void TForm1::Showinitial1Click() {
    if (form3 && host) host->showModal(*form3);
}

// ---- the pair experiment ------------------------------------------------------

void TForm1::Begim1Click() { Timer6.setEnabled(true); }

void TForm1::Timer6Timer() {
    const int k = pairTrial;
    // The counter wraps after kPairTrials, so it takes kPairTrials + 1 values: with kPairTrials =
    // 3 it runs 0, 1, 2, 3, 0.
    pairTrial = k + 1 > engine::kPairTrials ? 0 : k + 1;
    Button8Click();
    int a = 0, b = 0;
    const bool inTable = engine::pairCoordinates(k, a, b);
    // The centre cell is half of each side, rounded down: 51 × 51 gives row 25, position 25.
    const auto h = static_cast<std::int16_t>(m.squareRows / 2), w = static_cast<std::int16_t>(m.squareCols / 2);
    m.cCellCount = 0;
    m.bCellCount = 0;
    // When CorB1 is checked the centre is the single B cell; otherwise it is the first C cell.
    if (CorB1.checked()) {
        m.bCellRows[0] = h;
        m.bCellPositions[0] = w;
        m.bCellCount = 1;
    } else {
        m.cCellRows[m.cCellCount] = h;
        m.cCellPositions[m.cCellCount] = w;
        ++m.cCellCount;
    }
    if (inTable) {
        // The pair's second cell takes b as its row and a as its position.
        m.cCellRows[m.cCellCount] = static_cast<std::int16_t>(b);
        m.cCellPositions[m.cCellCount] = static_cast<std::int16_t>(a);
        ++m.cCellCount;
    }
    engine::resetSquare(m);
    model::seedSquareWithB(m);
    // A k outside the table adds no second cell and starts no run.
    if (inTable) Timer1.setEnabled(true);
    // Timer6 turns itself off at every tick, so each press of Begim1 plays one pair.
    Timer6.setEnabled(false);
}

}  // namespace windows
