#pragma once
// "Show RCA": the rule table and its mask as a picture of 1125 squares drawn
// on the window itself, mouse toggles of single entries, the weight profiles
// dragged with the mouse, the bulk commands, the N matrix of counters with
// its two charts, and the start settings of the random-rule commands.
#include "engine/RuleTable.h"
#include "model/Model.h"
#include "ui/Ui.h"
#include "view/RulePicture.h"

namespace windows {

class TForm6 : public ui::Form {
public:
    explicit TForm6(model::Model& model);
    model::Model& m;

    ui::Button Button1{this, "Button1", "Button1"};  // draw
    ui::Button Button2{this, "Button2", "Button2"};  // clear
    ui::Button Button7{this, "Button7", "Make clear (T=2)"};
    ui::Button Button8{this, "Button8", "Make Invert (T=3)"};
    ui::Button Button9{this, "Button9", "mask=0"};
    ui::Button Button10{this, "Button10", "Manual"};
    ui::Button Button14{this, "Button14", "RANDOM"};

    // Names of the four indices over the table.
    ui::Label LabelS4a{this, "LabelS4a", "S4"}, LabelS3a{this, "LabelS3a", "S3"}, LabelS2a{this, "LabelS2a", "S2"},
        LabelS1a{this, "LabelS1a", "S1"}, LabelS0{this, "LabelS0", "S0"}, LabelS1b{this, "LabelS1b", "S1"},
        LabelS2b{this, "LabelS2b", "S2"}, LabelS3b{this, "LabelS3b", "S3"}, LabelS4b{this, "LabelS4b", "S4"};
    ui::Label LabelR1{this, "LabelR1", "5"}, LabelR2{this, "LabelR2", "5"}, LabelR3{this, "LabelR3", "5"},
        LabelR4{this, "LabelR4", "9"};

    // "N matrix".
    ui::GroupBox GroupBox1{this, "GroupBox1", "N matrix"};
    ui::Button Button13{this, "Button13", "Nac = 0"};
    ui::Label Label10{this, "Label10", "0"};
    ui::Label LabelJ1{this, "LabelJ1", "J1="}, LabelJ2{this, "LabelJ2", "J2="}, LabelJ3{this, "LabelJ3", "J3="},
        LabelJ4{this, "LabelJ4", "J4="};
    ui::Label Label26{this, "Label26", "0"}, Label27{this, "Label27", "0"}, Label37{this, "Label37", "0"},
        Label38{this, "Label38", "0"};
    ui::Label LabelX1{this, "LabelX1", "X!="}, LabelX2{this, "LabelX2", "X2="}, LabelY1{this, "LabelY1", "Y!="},
        LabelY2{this, "LabelY2", "Y2="};
    ui::UpDown UpDown2{this, "UpDown2"}, UpDown3{this, "UpDown3"}, UpDown4{this, "UpDown4"}, UpDown5{this, "UpDown5"};
    ui::Label Label23{this, "Label23", "4"}, Label32{this, "Label32", "5"}, Label33{this, "Label33", "6"},
        Label34{this, "Label34", "7"};
    ui::Chart Chart1{this, "Chart1", "y1.y2"};  // two rows of the N matrix
    ui::Chart Chart2{this, "Chart2", "x1,x2"};  // two columns
    ui::Label LabelChart1{this, "LabelChart1", "y1.y2"}, LabelChart2{this, "LabelChart2", "x1,x2"};

    // "RANDOM": the weight file, and where the random rules begin.
    ui::GroupBox GroupBox3{this, "GroupBox3", "RANDOM"};
    ui::Button Button15{this, "Button15", "Read"};
    ui::Button Button16{this, "Button16", "Write"};
    ui::RadioGroup RadioGroup1{this, "RadioGroup1", "Begin"};
    ui::Label LabelXBegin{this, "LabelXBegin", "X begin="};
    ui::Edit Edit3{this, "Edit3"};
    ui::Label LabelYBegin{this, "LabelYBegin", "Y begin="};
    ui::Edit Edit4{this, "Edit4"};

    // "Interval" (hidden in the layout).
    ui::GroupBox GroupBox2{this, "GroupBox2", "Interval"};
    ui::Edit Edit1{this, "Edit1"};
    ui::Edit Edit2{this, "Edit2"};
    ui::Button Button11{this, "Button11", "<="};
    ui::Button Button12{this, "Button12", "=>"};
    ui::CheckBox CheckBox1{this, "CheckBox1", "CheckBox1"};

    // State of the window.
    std::int32_t countThreshold = 30000, intervalPercent = 50;
    std::int32_t chartColumn1 = 4, chartColumn2 = 5, chartRow1 = 6, chartRow2 = 7;
    engine::Press press;

    void FormShow();
    void FormPaint();
    void FormMouseDown(int button, int x, int y);
    void FormMouseUp(int button, int x, int y);
    void Button1Click();  // draw
    void Button2Click();  // clear
    void Button7Click();
    void Button8Click();
    void Button9Click();
    void Button10Click();
    void Button14Click();
    void Button13Click();
    void Button11Click();
    void Button12Click();
    void Button15Click();
    void Button16Click();
    void UpDownClick(ui::UpDown& u, std::int32_t& value, ui::Label& label);

private:
    void redraw() { Button2Click(); Button1Click(); }
    void report(const std::string& text);
};

}  // namespace windows
