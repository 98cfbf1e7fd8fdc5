// Plane files: the one-byte files of "CA" that start the square experiments,
// the script of backward and forward steps that follows them, "xsta 68" and
// "X ma".
#include "engine/Freeze.h"
#include "files/Names.h"
#include "files/PlaneFile.h"
#include "files/ResultFiles.h"
#include "windows/TForm1.h"

namespace windows {

namespace {
std::string num(long long v) { return std::to_string(v); }
constexpr long kMaxNoise = 100000;

// "xsta 68" and the C list of "Sh=31": every lattice position in C (and in B)
// into the placement lists, rows ascending, columns ascending.
void listSquare(model::Model& m, bool withB) {
    m.cCellCount = 0;
    if (withB) m.bCellCount = 0;
    for (int i = 0; i < model::latticeRows(m); ++i)
        for (int j = 0; j < model::latticeCols(m); ++j) {
            const std::uint8_t s = *model::squareCell(m, i, j);
            if (s == model::C && m.cCellCount < model::kPlacements) {
                m.cCellRows[m.cCellCount] = static_cast<std::int16_t>(i);
                m.cCellPositions[m.cCellCount] = static_cast<std::int16_t>(j);
                ++m.cCellCount;
            } else if (withB && s == model::B && m.bCellCount < model::kPlacements) {
                m.bCellRows[m.bCellCount] = static_cast<std::int16_t>(i);
                m.bCellPositions[m.bCellCount] = static_cast<std::int16_t>(j);
                ++m.bCellCount;
            }
        }
}

// The noise of the B1X readers: noiseCount draws of a row and a column of
// 70; an A there becomes B and a B becomes A (a draw beyond the lattice
// changes nothing).
void addNoise(model::Model& m) {
    for (int k = 0; k < m.noiseCount; ++k) {
        const int a = m.random.next() % 70;
        const int b = m.random.next() % 70;
        std::uint8_t* cell = model::squareCell(m, a, b);
        if (!cell || a >= model::latticeRows(m) || b >= model::latticeCols(m)) continue;
        std::uint8_t s = *cell;
        if (s == model::B) s = model::A;
        else if (s == model::A) s = model::B;
        model::putSquare(m, a, b, s);
    }
}
}  // namespace

void TForm1::setSquareSize(int n) {
    Edit1.setText(num(n));
    UpDown2.setPosition(n);
    m.squareRows = m.squareCols = model::clampLength(n);
}

// The steps after a read write the step count into the status bar: what a
// command missed is said once the outermost command is done.
TForm1::PlaneNotes::PlaneNotes(TForm1& form) : f(form) {
    if (f.planeDepth++ == 0) f.planeNote.clear();
}

TForm1::PlaneNotes::~PlaneNotes() {
    if (--f.planeDepth == 0 && !f.planeNote.empty()) f.StatusBar1.setSimpleText(f.planeNote);
}

void TForm1::notePlane(const std::string& text) {
    planeNote += (planeNote.empty() ? "" : "; ") + text;
    StatusBar1.setSimpleText(planeNote);
}

bool TForm1::readPlane(const std::string& file) {
    const files::PlaneRead r = files::readPlane(file);
    if (!r.opened) {
        notePlane(r.refusal.empty() ? "Not found: " + files::localPath(file) : r.refusal);
        return false;
    }
    if (r.value) model::putSquare(m, 0, 0, *r.value);
    return true;
}

void TForm1::Button68Click() { listSquare(m, true); }

// "X ma": the lattice rebuilt from the placement lists around the frozen
// cells (resetSquare puts the C cells back), then the B cells placed.
void TForm1::Button39Click() {
    engine::resetSquare(m);
    model::seedSquareWithB(m);
}

// Steps 4 .. 7 of the plane-file script; 4 and 5 only in "2 dim.".
void TForm1::Button12Click() {
    const PlaneNotes notes(*this);
    if (RadioGroup8.itemIndex() != 0) {
        Button68Click();
        Button39Click();
    }
    planeSteps();
}

void TForm1::planeSteps() {
    m.stepsPerRun = 1;
    Edit2.setText("1");
    UpDown1.setPosition(1);
    XXXn1.setChecked(true);
    for (int k = 0; k < 7; ++k) Button50Click();
    for (int k = 0; k < 10; ++k) Button1Click();
}

void TForm1::planeScript(const std::string& file, bool noise) {
    const PlaneNotes notes(*this);
    m.stepCount = 0;
    setSquareSize(70);
    readPlane(file);
    if (noise && isdef1.checked()) addNoise(m);
    Button68Click();
    Button39Click();
    planeSteps();
}

// "-": eight backward steps, then seven forward ones.
void TForm1::Button72Click() {
    for (int k = 0; k < 8; ++k) Button50Click();
    for (int k = 0; k < 7; ++k) Button1Click();
}

// "T": the statistics of the square experiment are not kept here.
void TForm1::Button69Click() {}

void TForm1::Button53Click() {
    const PlaneNotes notes(*this);
    if (!files::writePlane("CA/cawri.dat", m.squareCells[0])) notePlane("Not written: CA/cawri.dat");
}

void TForm1::Edit10Change() { m.series70Index = static_cast<std::int32_t>(Edit10.value()); }

// Each draw of the noise is two random numbers on the GUI thread: the count
// is kept to what a read can afford (the lattice has 4900 positions at most).
void TForm1::EditNoiseChange() {
    const long v = EditNoise.value();
    m.noiseCount = v < 0 ? 0 : (v > kMaxNoise ? kMaxNoise : static_cast<std::int32_t>(v));
}

void TForm1::Read701Click() {
    const PlaneNotes notes(*this);
    m.cycleCount = m.stepCount = 0;
    m.passCounter = -17;
    setSquareSize(70);
    const auto file = files::series70File(m.series70Index);
    if (file) readPlane(*file);
    m.cycleCount = m.stepCount = 0;
    m.passCounter = -17;
    Button12Click();
    if (!file) notePlane("No 70-series file " + num(m.series70Index));
}

void TForm1::Read7021Click() { planeScript("CA/ca70_2.dat", false); }
void TForm1::N7031Click() { planeScript("CA/ca70_5.dat", false); }
void TForm1::Read7041Click() { planeScript("CA/ca70_4.dat", false); }
void TForm1::Read7051Click() { planeScript("CA/ca70_3.dat", false); }
void TForm1::Read70xx1Click() { planeScript("CA/ca_1d.dat", true); }

namespace {
// Steps 1 .. 5 of the script with a file of its own (none: nothing is read,
// as from a missing file), then stepsPerRun 3.
template <typename Form>
void prepareSeries(Form& f, const std::string* file, bool noise) {
    model::Model& m = f.m;
    m.stepCount = 0;
    f.setSquareSize(70);
    if (file) f.readPlane(*file);
    if (noise && f.isdef1.checked()) addNoise(m);
    f.Button68Click();
    f.Button39Click();
    m.stepsPerRun = 3;
    f.Edit2.setText("3");
    f.UpDown1.setPosition(3);
    f.XXXn1.setChecked(false);
    f.XXcnc1.setChecked(false);
}
}  // namespace

void TForm1::N7011Click() {
    const PlaneNotes notes(*this);
    // A selector outside 0 .. 4 names no file: the script goes on as with a
    // missing one, and Read701Click says so.
    const auto file = files::series70File(m.series70Index);
    prepareSeries(*this, file ? &*file : nullptr, false);
    Read701Click();
}

// "B1X" and "D1X": the noisy series read from `file`, then the same steps.
void TForm1::noisySeries(const std::string& file) {
    const PlaneNotes notes(*this);
    prepareSeries(*this, &file, true);
    Read70xx1Click();
    for (int k = 0; k < 4; ++k) Button72Click();
    Button69Click();
    Button1Click();
    TEMP21.click();
}

void TForm1::N70xx1Click() { noisySeries("CA/ca70x.dat"); }

void TForm1::D1X1Click() { noisySeries("CA/caD1X.dat"); }

// The planes of 31 and 71 are read with classes 9, 10 and 12 of "Is MASK RCA" off.
void TForm1::uncheckLargePlaneClasses() {
    if (!form13) return;
    for (const char* name : {"CheckBox12", "CheckBox9", "CheckBox10"})
        if (auto* b = dynamic_cast<ui::CheckBox*>(form13->find(name))) b->setChecked(false);
}

void TForm1::Read311Click() {
    const PlaneNotes notes(*this);
    RadioGroup3.setItemIndex(1);
    uncheckLargePlaneClasses();
    RadioGroup2.setItemIndex(1);
    readPlane("CA/ca31.dat");
    listSquare(m, false);
    Button39Click();
    m.squareRows = m.squareCols = 31;
    Edit1.setText("31");
    Showparameters1.setChecked(true);
}

void TForm1::Read711Click() {
    const PlaneNotes notes(*this);
    RadioGroup3.setItemIndex(1);
    uncheckLargePlaneClasses();
    m.squareRows = model::clampLength(71);
    Edit1.setText("71");
    m.squareCols = m.squareRows;
    RadioGroup2.setItemIndex(1);
    readPlane("CA/ca71.dat");
    listSquare(m, false);
    Button39Click();
    Showparameters1.setChecked(true);
}

void TForm1::N5d121Click() {
    const PlaneNotes notes(*this);
    readPlane("CA/ca_REG5.dat");
}

// The plane file the series name (Edit17) names; a name that leaves the
// working directory is refused in the status bar and the command does nothing.
bool TForm1::seriesPlaneFile(std::string& file) {
    file = "obr\\" + m.seriesName + ".dat";
    const std::string refusal = files::nameRefusal(m.seriesName);
    if (!refusal.empty()) StatusBar1.setSimpleText(refusal);
    return refusal.empty();
}

void TForm1::cteobr1Click() {
    std::string file;
    if (!seriesPlaneFile(file)) return;
    const PlaneNotes notes(*this);
    setSquareSize(70);
    readPlane(file);
    Button12Click();
}

void TForm1::zapobr1Click() {
    std::string file;
    if (!seriesPlaneFile(file)) return;
    const PlaneNotes notes(*this);
    setSquareSize(70);
    if (!files::replacePlane(file, m.squareCells[0])) notePlane("Not written: " + files::localPath(file));
}

void TForm1::ReadsqPARAD1Click() {
    const PlaneNotes notes(*this);
    const files::PlaneRead r = files::readPlane("CA/caPAR.dat");
    if (!r.opened) notePlane(r.refusal.empty() ? "Not found: CA/caPAR.dat" : r.refusal);
    else if (r.value) m.paradoxByte = *r.value;
}

}  // namespace windows
