#pragma once
// "Show SQUARE RCA": reads eight B positions from a group of the points file
// "8r50\8r.dat", rebuilds the square lattice with them and reloads the
// paradox byte; holds the step limit of test runs and the picture of the
// neighbourhood classes.
#include "model/Model.h"
#include "ui/Ui.h"

namespace windows {

class TForm1;

class TForm15 : public ui::Form {
public:
    TForm15(model::Model& model, TForm1& main);

    model::Model& m;
    TForm1& main;

    ui::Label Label1{this, "Label1", "Is PARADOXES RCA"};
    ui::Image Image1{this, "Image1"};
    ui::Label Label2{this, "Label2", "N Reading="};
    ui::Edit Edit1{this, "Edit1"};
    ui::Button Button3{this, "Button3", "Read points from fail"};
    ui::Label Label3{this, "Label3", "Stop after"};
    ui::Edit Edit3{this, "Edit3"};
    ui::Label Label4{this, "Label4", "steps"};
    ui::RadioGroup RadioGroup1{this, "RadioGroup1", "k ="};
    ui::GroupBox GroupBox1{this, "GroupBox1", "Exclusion"};
    ui::RadioGroup RadioGroup5{this, "RadioGroup5", "S1"};
    ui::RadioGroup RadioGroup2{this, "RadioGroup2", "S2"};
    ui::RadioGroup RadioGroup3{this, "RadioGroup3", "S3"};
    ui::RadioGroup RadioGroup4{this, "RadioGroup4", "S4"};

    void FormShow();
    void Edit1Change();
    void Edit3Change();
    void Button3Click();  // "Read points from fail"
};

}  // namespace windows
