/*
 * Builds the "Show SQUARE RCA" window and its one command, which reads B positions from a group of
 * the points file, rebuilds the square lattice with them and then replays commands of the main
 * window. The edits write straight into the model: the reading index picks the group and the step
 * limit is kept for test runs. The command sets the model's B list and counts first, so each
 * main-window handler it calls sees the new positions. It ends with the main window's ReadsqPARAD1
 * command.
 */
#include "windows/TForm15.h"

#include <array>

#include "engine/Freeze.h"
#include "files/PointsFile.h"
#include "setup/Setup.h"
#include "view/SquarePicture.h"
#include "windows/TForm1.h"

namespace windows {

TForm15::TForm15(model::Model& model, TForm1& mainForm)
    : ui::Form("Form15", "Show SQUARE RCA"), m(model), main(mainForm) {
    width = 640;
    height = 530;
    Label1.at(24, 8, 300, 24);
    Label1.fontPixels = 20;
    Label1.fontBold = true;
    Image1.at(24, 48, 305, 377);
    Image1.pictureWidth = view::kNeighbourhoodWidth;
    Image1.pictureHeight = view::kNeighbourhoodHeight;
    Image1.paint = [](ui::Canvas& canvas) { view::drawNeighbourhood(canvas); };
    Label2.at(344, 48, 72, 16);
    Edit1.at(420, 44, 57, 21);
    Edit1.setText("0");
    Button3.at(344, 76, 160, 25);
    Label3.at(344, 116, 60, 16);
    Edit3.at(408, 112, 65, 21);
    Edit3.setText("100000");
    Label4.at(480, 116, 40, 16);
    RadioGroup1.at(344, 148, 120, 150);
    RadioGroup1.columns = 2;
    // Twelve choices, 1 .. 12, laid out in two columns.
    for (int k = 1; k <= 12; ++k) RadioGroup1.items.push_back(std::to_string(k));
    GroupBox1.at(344, 304, 280, 216);
    ui::RadioGroup* exclusion[4] = {&RadioGroup5, &RadioGroup2, &RadioGroup3, &RadioGroup4};
    for (int k = 0; k < 4; ++k) {
        exclusion[k]->at(8 + 68 * k, 18, 64, 192);
        exclusion[k]->parent = &GroupBox1;
        // S1, S2 and S3 offer -1 .. 4 (six items); S4 offers -1 .. 8 (ten items).
        const int last = k == 3 ? 8 : 4;
        for (int v = -1; v <= last; ++v) exclusion[k]->items.push_back(std::to_string(v));
    }
    // The choices of "k =" and "Exclusion" are shown, not used.
    for (ui::RadioGroup* g : {&RadioGroup1, &RadioGroup5, &RadioGroup2, &RadioGroup3, &RadioGroup4}) g->onClick = [] {};
    Edit1.onChange = [this] { Edit1Change(); };
    Edit3.onChange = [this] { Edit3Change(); };
    Button3.onClick = [this] { Button3Click(); };
    onShow = [this] { FormShow(); };
    markLayout();
}

void TForm15::FormShow() {
    // Index 0 is the item "-1" of each exclusion group. The main window's RadioGroup2 is set to
    // its second item each time this window opens.
    for (ui::RadioGroup* g : {&RadioGroup5, &RadioGroup2, &RadioGroup3, &RadioGroup4}) g->setItemIndex(0);
    main.RadioGroup2.setItemIndex(1);
}

void TForm15::Edit1Change() { m.readingIndex = static_cast<std::int32_t>(Edit1.value()); }

void TForm15::Edit3Change() { m.batchStepLimit = static_cast<std::int32_t>(Edit3.value()); }

void TForm15::Button3Click() {
    const TForm1::PlaneNotes notes(main);  // what is missing is said at the end
    // The current B list is copied in first, so readPoints works on the model's positions.
    // Whatever the arrays hold afterwards is copied back below, whether or not the file opened.
    std::array<std::int16_t, files::kPointsPairs> cols{}, rows{};
    for (int k = 0; k < files::kPointsPairs; ++k) {
        cols[static_cast<std::size_t>(k)] = m.bCellPositions[static_cast<std::size_t>(k)];
        rows[static_cast<std::size_t>(k)] = m.bCellRows[static_cast<std::size_t>(k)];
    }
    const files::PointsRead r = files::readPoints("8r50\\8r.dat", m.readingIndex, cols, rows);
    // A failed open is noted on the main window's plane notes, using readPoints' own refusal text
    // when it gives one; the rebuild below still runs.
    if (!r.opened) main.notePlane(r.refusal.empty() ? "Not found: 8r50/8r.dat" : r.refusal);
    // The wanted and current counts are set to no C cells and eight B cells before the main
    // window's handlers run.
    m.cCellsWanted = 0;
    m.bCellsWanted = 8;
    m.cCellCount = 0;
    m.bCellCount = 8;
    for (int k = 0; k < files::kPointsPairs; ++k) {
        m.bCellPositions[static_cast<std::size_t>(k)] = cols[static_cast<std::size_t>(k)];
        m.bCellRows[static_cast<std::size_t>(k)] = rows[static_cast<std::size_t>(k)];
    }
    main.Button7Click();
    main.Button8Click();
    setup::fillSquareWithA(m);
    // Counts are taken again from the wanted numbers (0 and 8) after the square is filled with A
    // and before it is reset and seeded with B.
    m.cCellCount = m.cCellsWanted;
    m.bCellCount = m.bCellsWanted;
    engine::resetSquare(m);
    model::seedSquareWithB(m);
    main.Button3Click();
    main.Button33Click();
    main.Button39Click();
    // The run counters start from zero for the rebuilt lattice.
    m.cycleCount = m.stepCount = 0;
    main.ReadsqPARAD1Click();
}

}  // namespace windows
