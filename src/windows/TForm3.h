#pragma once
// "Show initial": the counts and the first coordinates of the C and B cells
// placed on the square lattice, its size, and "DO", which makes the lattice
// all A and places the B cells of the list.
#include <array>

#include "model/Model.h"
#include "ui/Ui.h"

namespace windows {

class TForm1;

class TForm3 : public ui::Form {
public:
    TForm3(model::Model& model, TForm1& main);

    model::Model& m;
    TForm1& main;

    ui::Label Label1{this, "Label1", "Npoints \"C\""};
    ui::Edit Edit1{this, "Edit1"};
    ui::Label Label2{this, "Label2", "Npoints \"B\""};
    ui::Edit Edit2{this, "Edit2"};
    ui::Label Label3{this, "Label3", "SIZE X ="};
    ui::Edit Edit11{this, "Edit11"};
    ui::Label LabelCX{this, "LabelCX", "X"}, LabelCY{this, "LabelCY", "Y"};
    ui::Label LabelBX{this, "LabelBX", "X"}, LabelBY{this, "LabelBY", "Y"};
    // C cells: 0 and 1 are the model's, the rows below only show "0".
    ui::Edit Edit3{this, "Edit3"}, Edit4{this, "Edit4"}, Edit5{this, "Edit5"}, Edit6{this, "Edit6"};
    ui::Edit Edit12{this, "Edit12"}, Edit13{this, "Edit13"}, Edit14{this, "Edit14"}, Edit15{this, "Edit15"};
    ui::Edit Edit16{this, "Edit16"}, Edit17{this, "Edit17"}, Edit18{this, "Edit18"}, Edit19{this, "Edit19"};
    ui::Edit Edit28{this, "Edit28"}, Edit29{this, "Edit29"}, Edit33{this, "Edit33"}, Edit32{this, "Edit32"};
    // B cells 0 .. 7 (column, row).
    ui::Edit Edit7{this, "Edit7"}, Edit8{this, "Edit8"}, Edit9{this, "Edit9"}, Edit10{this, "Edit10"};
    ui::Edit Edit26{this, "Edit26"}, Edit27{this, "Edit27"}, Edit24{this, "Edit24"}, Edit25{this, "Edit25"};
    ui::Edit Edit22{this, "Edit22"}, Edit23{this, "Edit23"}, Edit21{this, "Edit21"}, Edit20{this, "Edit20"};
    ui::Edit Edit30{this, "Edit30"}, Edit31{this, "Edit31"}, Edit34{this, "Edit34"}, Edit35{this, "Edit35"};
    ui::Button Button1{this, "Button1", "DO"};

    // Per row (y = 104 … 328): the C pair and the B pair, column then row.
    std::array<std::array<ui::Edit*, 2>, 8> cFields{}, bFields{};

    void FormShow();
    void Edit1Change();
    void Edit2Change();
    void Edit11Change();
    // Column (0) or row (1) of C cell k or B cell k (0 or 1) from its field.
    void coordinateChange(bool bCell, int k, int axis);
    void Button1Click();

private:
    bool showing = false;  // FormShow fills the fields; their handlers then only echo
};

}  // namespace windows
