#pragma once
// "T6 Graf": the period-6 series and level tables plotted against the step
// index over [t6Begin, t6End).
#include "model/Model.h"
#include "ui/Ui.h"

namespace windows {

class TForm14 : public ui::Form {
public:
    explicit TForm14(model::Model& model);
    model::Model& m;

    ui::Chart Chart1{this, "Chart1"};  // Series1, Series2, Series3, Series7
    ui::Chart Chart2{this, "Chart2"};  // Series4, Series5, Series6
    ui::Label Label1{this, "Label1", "Threshold"};
    ui::Edit Edit1{this, "Edit1"};
    ui::Label Label2{this, "Label2", "Beg. point"};
    ui::Edit Edit2{this, "Edit2"};
    ui::Label Label3{this, "Label3", "End point"};
    ui::Edit Edit3{this, "Edit3"};
    ui::Edit Edit8{this, "Edit8"};
    ui::Edit Edit9{this, "Edit9"};
    ui::Edit Edit10{this, "Edit10"};
    ui::Button Button1{this, "Button1", "View"};
    ui::Button Button15{this, "Button15", "0-1"};
    ui::Button Button16{this, "Button16", "1"};
    ui::Button Button17{this, "Button17", "0"};
    ui::CheckBox CheckBox1{this, "CheckBox1", "CheckBox1"};
    ui::CheckBox CheckBox2{this, "CheckBox2", "CheckBox2"};
    ui::CheckBox CheckBox4{this, "CheckBox4", "Red (f=0)"};
    ui::CheckBox CheckBox5{this, "CheckBox5", "Green (f=1)"};
    ui::CheckBox CheckBox6{this, "CheckBox6", "Blue (f=2)"};

    void FormShow();
    void Button1Click();
    void Button15Click();
    void Button16Click() { levelClick(false); }
    void Button17Click() { levelClick(true); }

private:
    ui::Chart::Series& series(int n);  // SeriesN of either chart
    // "1" (level 1) and "0" (level 0): each checked class, clipped at the threshold.
    void levelClick(bool level0);
    void clearLevelSeries();
};

}  // namespace windows
