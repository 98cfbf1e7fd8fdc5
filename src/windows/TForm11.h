#pragma once
// "Improove": the state of the improvement loop — the stored improvement
// files, the first seven and the last entries of both lists — and the loop's
// start entry and two time values.
#include <array>

#include "model/Model.h"
#include "ui/Ui.h"

namespace windows {

class TForm11 : public ui::Form {
public:
    explicit TForm11(model::Model& model);
    model::Model& m;

    ui::Label LabelTimeCrit{this, "LabelTimeCrit", "Time \"crit\"="};
    ui::Edit Edit1{this, "Edit1"};
    ui::Label LabelTimeAll{this, "LabelTimeAll", "Time \"all\"="};
    ui::Edit Edit2{this, "Edit2"};
    ui::Label LabelN0{this, "LabelN0", "N0="};
    ui::Edit Edit3{this, "Edit3"};
    ui::Label LabelNAcr{this, "LabelNAcr", "nAcr="}, LabelNBcr{this, "LabelNBcr", "nBcr="},
        LabelNCcr{this, "LabelNCcr", "nCcr="};
    ui::Label Label6{this, "Label6", "0"}, Label7{this, "Label7", "0"}, Label8{this, "Label8", "0"};
    ui::Label LabelNipr{this, "LabelNipr", "Nipr= "};
    ui::Label Label10{this, "Label10", "0"};
    // The table: row numbers, trial entries, Vcrit values; then the last entry.
    ui::Label Label11{this, "Label11", "0"}, Label12{this, "Label12", "1"}, Label13{this, "Label13", "2"},
        Label14{this, "Label14", "3"}, Label15{this, "Label15", "4"}, Label16{this, "Label16", "5"},
        Label17{this, "Label17", "6"};
    ui::Label Label25{this, "Label25", "0"}, Label26{this, "Label26", "0"}, Label27{this, "Label27", "0"},
        Label28{this, "Label28", "0"}, Label29{this, "Label29", "0"}, Label30{this, "Label30", "0"},
        Label31{this, "Label31", "0"};
    ui::Label Label18{this, "Label18", "0"}, Label19{this, "Label19", "0"}, Label20{this, "Label20", "0"},
        Label21{this, "Label21", "0"}, Label22{this, "Label22", "0"}, Label23{this, "Label23", "0"},
        Label24{this, "Label24", "0"};
    ui::Label Label32{this, "Label32", "0"}, Label33{this, "Label33", "0"};

    std::array<ui::Label*, 7> trialLabels{}, vcritLabels{};

    void FormShow();
};

}  // namespace windows
