/*
 * Drives the "Show initial" window. Its count and size edits write into the model at once, its
 * first two C rows and all eight B rows show the model's coordinates, and DO rebuilds the square
 * lattice through the main window's handlers. FormShow fills the fields from the model under the
 * showing flag, so the coordinate handlers do not write the echoed text back.
 */
#include "windows/TForm3.h"

#include "engine/Freeze.h"
#include "setup/Setup.h"
#include "windows/TForm1.h"

namespace windows {

namespace {
std::string num(long long v) { return std::to_string(v); }
// Counts enter the placement lists' loops: kept inside the lists.
std::int32_t listCount(long v) {
    return v < 0 ? 0 : (v > model::kPlacements ? model::kPlacements : static_cast<std::int32_t>(v));
}
}  // namespace

TForm3::TForm3(model::Model& model, TForm1& mainForm) : ui::Form("Form3", "Show initial"), m(model), main(mainForm) {
    width = 403;
    height = 437;
    // Each row pairs its column edit with its row edit; the edits are listed in that order, not by
    // their numbers.
    cFields = {{{&Edit3, &Edit4}, {&Edit5, &Edit6}, {&Edit12, &Edit13}, {&Edit14, &Edit15},
                {&Edit16, &Edit17}, {&Edit18, &Edit19}, {&Edit28, &Edit29}, {&Edit33, &Edit32}}};
    bFields = {{{&Edit7, &Edit8}, {&Edit9, &Edit10}, {&Edit26, &Edit27}, {&Edit24, &Edit25},
                {&Edit22, &Edit23}, {&Edit21, &Edit20}, {&Edit30, &Edit31}, {&Edit34, &Edit35}}};
    Label1.at(32, 28, 80, 16);
    Edit1.at(32, 48, 57, 21);
    Label2.at(288, 28, 80, 16);
    Edit2.at(288, 48, 57, 21);
    Label3.at(136, 36, 60, 16);
    Edit11.at(200, 32, 49, 21);
    LabelCX.at(56, 84, 12, 16);
    LabelCY.at(128, 84, 12, 16);
    LabelBX.at(256, 84, 12, 16);
    LabelBY.at(328, 84, 12, 16);
    for (int row = 0; row < 8; ++row) {
        const int y = 104 + 32 * row;
        cFields[row][0]->at(40, y, 49, 21);
        cFields[row][1]->at(112, y, 49, 21);
        bFields[row][0]->at(240, y, 49, 21);
        bFields[row][1]->at(312, y, 49, 21);
        // Only C rows 0 and 1 come from the model; the rest start at "0" and FormShow never
        // refills them.
        if (row >= 2)
            for (ui::Edit* e : cFields[row]) e->setText("0");
    }
    Button1.at(208, 368, 75, 25);

    Edit1.onChange = [this] { Edit1Change(); };
    Edit2.onChange = [this] { Edit2Change(); };
    Edit11.onChange = [this] { Edit11Change(); };
    // Only the first two pairs of each list get a handler, so typing in the other rows leaves the
    // model unchanged.
    for (int k = 0; k < 2; ++k)
        for (int axis = 0; axis < 2; ++axis) {
            cFields[k][axis]->onChange = [this, k, axis] { coordinateChange(false, k, axis); };
            bFields[k][axis]->onChange = [this, k, axis] { coordinateChange(true, k, axis); };
        }
    Button1.onClick = [this] { Button1Click(); };
    onShow = [this] { FormShow(); };
    markLayout();
}

void TForm3::FormShow() {
    // Counts are reset to the wanted numbers each time the window opens, so a count set by DO is
    // shown as the wanted number again.
    m.cCellCount = m.cCellsWanted;
    Edit1.setText(num(m.cCellCount));
    m.bCellCount = m.bCellsWanted;
    Edit2.setText(num(m.bCellCount));
    Edit11.setText(num(m.squareCols));
    showing = true;
    for (int k = 0; k < 2; ++k) {
        cFields[k][0]->setText(num(m.cCellPositions[k]));
        cFields[k][1]->setText(num(m.cCellRows[k]));
    }
    for (int k = 0; k < 8; ++k) {
        bFields[k][0]->setText(num(m.bCellPositions[k]));
        bFields[k][1]->setText(num(m.bCellRows[k]));
    }
    showing = false;
}

void TForm3::Edit1Change() { m.cCellsWanted = m.cCellCount = listCount(Edit1.value()); }

void TForm3::Edit2Change() { m.bCellsWanted = m.bCellCount = listCount(Edit2.value()); }

void TForm3::Edit11Change() { m.squareCols = model::clampLength(Edit11.value()); }

void TForm3::coordinateChange(bool bCell, int k, int axis) {
    if (showing) return;
    ui::Edit& e = *(bCell ? bFields : cFields)[static_cast<std::size_t>(k)][static_cast<std::size_t>(axis)];
    // Example: a typed 40000 is stored as -25536.
    const auto v = static_cast<std::int16_t>(static_cast<std::uint16_t>(e.value()));  // modulo 2^16
    if (bCell) (axis == 0 ? m.bCellPositions : m.bCellRows)[static_cast<std::size_t>(k)] = v;
    else (axis == 0 ? m.cCellPositions : m.cCellRows)[static_cast<std::size_t>(k)] = v;
}

void TForm3::Button1Click() {
    main.Button7Click();
    main.Button8Click();
    setup::fillSquareWithA(m);
    // The C count is set to 0 and the B count to 8 whatever the edits hold; the wanted numbers
    // stay as typed.
    m.cCellCount = 0;
    m.bCellCount = 8;
    engine::resetSquare(m);
    model::seedSquareWithB(m);
    main.Button3Click();
    main.Button33Click();
    // The run counters restart for the new lattice.
    m.cycleCount = m.stepCount = 0;
}

}  // namespace windows
