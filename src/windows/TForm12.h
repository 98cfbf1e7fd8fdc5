#pragma once
// "Y": the settings of the video recorder and of the frame drawings. Every
// field writes its shared value at once; the window has no commands.
#include <cstdint>
#include <string>

#include "model/Model.h"
#include "ui/Ui.h"

namespace windows {

class TForm12 : public ui::Form {
public:
    explicit TForm12(model::Model& model);
    model::Model& m;

    ui::Edit Edit1{this, "Edit1"};  // the name field, hidden
    ui::Label Label1{this, "Label1", "Multipl. LEFT mouse"};
    ui::Edit Edit2{this, "Edit2"};
    ui::Label Label2{this, "Label2", "Multipl. RIGHT mouse"};
    ui::Edit Edit3{this, "Edit3"};
    ui::Label Label3{this, "Label3", "X"};
    ui::Edit Edit5{this, "Edit5"};
    ui::Label Label5{this, "Label5", "Beg."};
    ui::Label Label4{this, "Label4", "Y"};
    ui::Edit Edit4{this, "Edit4"};
    ui::Label Label6{this, "Label6", "Fin."};
    ui::Edit Edit12{this, "Edit12"};
    ui::Edit Edit10{this, "Edit10"};
    ui::Edit Edit8{this, "Edit8"};
    ui::GroupBox Panel1{this, "Panel1", ""};  // pictures the frame rectangle
    ui::Edit Edit9{this, "Edit9"};
    ui::Edit Edit7{this, "Edit7"};
    ui::Edit Edit6{this, "Edit6"};
    ui::Edit Edit11{this, "Edit11"};
    ui::RadioGroup RadioGroup1{this, "RadioGroup1", "Size"};
    ui::RadioGroup RadioGroup2{this, "RadioGroup2", "SQ or CI"};
    ui::RadioGroup RadioGroup3{this, "RadioGroup3", "C or C+B"};
    ui::Image Image1{this, "Image1"};

    // The hidden name field's text (16 characters with the terminator) and
    // the value of Edit12, which nothing reads.
    std::string nameField = "r016";
    std::int32_t edit12Value = 3;

    void FormShow();
    void RadioGroup1Click();
    void Edit1Change();
};

}  // namespace windows
