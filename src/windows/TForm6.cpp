/*
 * Runs the "Show RCA" window: the constructor places the controls right of and below the rule
 * picture and binds each one to a handler. Most changes end in redraw, which clears the picture,
 * draws it again from the model through view::drawRulePicture, and rebuilds both charts from the N
 * matrix counters. Mouse-down picks a table entry and either toggles it or shows its counter and
 * indices; mouse-up hands the drag offset to engine::dragWeights. The window's own threshold,
 * percent and chosen rows and columns go into the drawing options on every draw.
 */
#include "windows/TForm6.h"

#include <algorithm>
#include <cmath>

#include "files/Missing.h"
#include "files/RuleFile.h"

namespace windows {

namespace {
std::string num(long long v) { return std::to_string(v); }
// Sets the position and the parent in one call; the layout passes nullptr for controls outside any
// group box.
void place(ui::Control& c, ui::Control* parent, int l, int t, int w, int h) {
    c.at(l, t, w, h);
    c.parent = parent;
}
}  // namespace

TForm6::TForm6(model::Model& model) : ui::Form("Form6", "Show RCA"), m(model) {
    width = 1101;
    height = 760;
    // The picture takes 0..729 × 0..449; the controls stand right of it and below.
    place(Button1, nullptr, 744, 8, 75, 25);
    place(Button2, nullptr, 824, 8, 75, 25);
    place(Button7, nullptr, 744, 40, 120, 25);
    place(Button8, nullptr, 872, 40, 120, 25);
    place(Button9, nullptr, 744, 72, 120, 25);
    place(Button10, nullptr, 872, 72, 120, 25);
    place(Button14, nullptr, 744, 104, 120, 25);
    // Index names: S4 … S1 down the left of the row strip, S0 … S4 along the columns.
    ui::Label* names[9] = {&LabelS4a, &LabelS3a, &LabelS2a, &LabelS1a, &LabelS0,
                           &LabelS1b, &LabelS2b, &LabelS3b, &LabelS4b};
    // The first five names (k 0 .. 4) fill the top row at x 1000 .. 1080; the other four go on the
    // next row, e.g. k = 6 lands at (1020, 26).
    for (int k = 0; k < 9; ++k) place(*names[k], nullptr, 1000 + 20 * (k % 5), 8 + 18 * (k / 5), 18, 16);
    ui::Label* radix[4] = {&LabelR1, &LabelR2, &LabelR3, &LabelR4};
    for (int k = 0; k < 4; ++k) place(*radix[k], nullptr, 1020 + 20 * k, 44, 18, 16);

    place(GroupBox1, nullptr, 744, 140, 345, 150);
    place(Button13, &GroupBox1, 8, 20, 75, 25);
    place(Label10, &GroupBox1, 96, 24, 80, 16);
    ui::Label* jl[4] = {&LabelJ1, &LabelJ2, &LabelJ3, &LabelJ4};
    ui::Label* jv[4] = {&Label26, &Label27, &Label37, &Label38};
    for (int k = 0; k < 4; ++k) {
        place(*jl[k], &GroupBox1, 184 + 40 * k, 8, 24, 16);
        place(*jv[k], &GroupBox1, 184 + 40 * k, 24, 24, 16);
        // The J labels start hidden, yet FormMouseDown still writes the index values into them.
        jl[k]->setVisible(false);
        jv[k]->setVisible(false);
    }
    ui::Label* cl[4] = {&LabelX1, &LabelX2, &LabelY1, &LabelY2};
    ui::UpDown* ud[4] = {&UpDown2, &UpDown3, &UpDown4, &UpDown5};
    ui::Label* cv[4] = {&Label23, &Label32, &Label33, &Label34};
    for (int k = 0; k < 4; ++k) {
        const int x = 8 + 84 * k;
        place(*cl[k], &GroupBox1, x, 60, 28, 16);
        place(*cv[k], &GroupBox1, x + 28, 60, 24, 16);
        place(*ud[k], &GroupBox1, x + 52, 56, 17, 24);
        ud[k]->min = 0;
        // The column choosers (X) reach 44 and the row choosers (Y) reach 24.
        ud[k]->max = k < 2 ? 44 : 24;
    }

    place(GroupBox3, nullptr, 744, 296, 345, 150);
    place(Button15, &GroupBox3, 8, 20, 75, 25);
    place(Button16, &GroupBox3, 88, 20, 75, 25);
    place(RadioGroup1, &GroupBox3, 176, 14, 160, 90);
    RadioGroup1.items = {"Points", "Crest", "2x2"};
    place(LabelXBegin, &GroupBox3, 8, 60, 60, 16);
    place(Edit3, &GroupBox3, 72, 56, 50, 21);
    place(LabelYBegin, &GroupBox3, 8, 88, 60, 16);
    place(Edit4, &GroupBox3, 72, 84, 50, 21);
    Edit3.setText("120");
    Edit4.setText("82");

    place(GroupBox2, nullptr, 744, 452, 345, 50);
    place(Edit1, &GroupBox2, 8, 18, 60, 21);
    place(Edit2, &GroupBox2, 72, 18, 40, 21);
    place(Button11, &GroupBox2, 120, 16, 40, 25);
    place(Button12, &GroupBox2, 164, 16, 40, 25);
    place(CheckBox1, &GroupBox2, 212, 20, 100, 17);
    Edit1.setText("30000");
    Edit2.setText("50");
    GroupBox2.setVisible(false);

    place(LabelChart1, nullptr, 170, 456, 60, 16);
    place(LabelChart2, nullptr, 538, 456, 60, 16);
    place(Chart1, nullptr, 8, 474, 360, 278);
    place(Chart2, nullptr, 376, 474, 360, 278);

    onShow = [this] { FormShow(); };
    onMouseDown = [this](int b, int x, int y) { FormMouseDown(b, x, y); };
    onMouseUp = [this](int b, int x, int y) { FormMouseUp(b, x, y); };
    Button1.onClick = [this] { Button1Click(); };
    Button2.onClick = [this] { Button2Click(); };
    Button7.onClick = [this] { Button7Click(); };
    Button8.onClick = [this] { Button8Click(); };
    Button9.onClick = [this] { Button9Click(); };
    Button10.onClick = [this] { Button10Click(); };
    Button14.onClick = [this] { Button14Click(); };
    Button13.onClick = [this] { Button13Click(); };
    Button11.onClick = [this] { Button11Click(); };
    Button12.onClick = [this] { Button12Click(); };
    Button15.onClick = [this] { Button15Click(); };
    Button16.onClick = [this] { Button16Click(); };
    UpDown2.onClick = [this] { UpDownClick(UpDown2, chartColumn1, Label23); };
    UpDown3.onClick = [this] { UpDownClick(UpDown3, chartColumn2, Label32); };
    UpDown4.onClick = [this] { UpDownClick(UpDown4, chartRow1, Label33); };
    UpDown5.onClick = [this] { UpDownClick(UpDown5, chartRow2, Label34); };
    ui::storeValue(Edit3, m.randomBeginX);
    ui::storeValue(Edit4, m.randomBeginY);
    // Typing a threshold or a percent redraws at once; no button is needed.
    Edit1.onChange = [this] {
        countThreshold = static_cast<std::int32_t>(Edit1.value());
        redraw();
    };
    Edit2.onChange = [this] {
        intervalPercent = static_cast<std::int32_t>(Edit2.value());
        redraw();
    };
    CheckBox1.onClick = [this] { redraw(); };
    markLayout();
}

void TForm6::FormShow() {
    // The up-down controls take the chart rows and columns kept in this window, so reopening shows
    // the last choice.
    UpDown2.setPosition(chartColumn1);
    UpDown3.setPosition(chartColumn2);
    UpDown4.setPosition(chartRow1);
    UpDown5.setPosition(chartRow2);
    // Opened again, the window shows the rule as it is now, not over the last one.
    Button2Click();
    FormPaint();
}

void TForm6::FormPaint() { Button1Click(); }

void TForm6::Button2Click() {
    if (canvas) view::clearRulePicture(*canvas);
}

void TForm6::Button1Click() {
    view::RulePictureOptions o;
    o.interval = CheckBox1.checked();
    o.countThreshold = countThreshold;
    o.intervalPercent = intervalPercent;
    o.chartColumn1 = chartColumn1;
    o.chartColumn2 = chartColumn2;
    o.chartRow1 = chartRow1;
    o.chartRow2 = chartRow2;
    // Without a canvas the picture is skipped, but the charts below are still rebuilt.
    if (canvas) view::drawRulePicture(m, o, *canvas);

    // The charts: two rows and two columns of the N matrix, the first in
    // green, the second in red.
    const ui::Color green = ui::rgb(0, 128, 0), red = ui::rgb(255, 0, 0);
    // Each counter becomes a point at x = its index and y = its count, in the series' colour.
    const auto fill = [](ui::Chart& chart, const std::string& name, ui::Color colour,
                         const std::vector<std::int32_t>& values) {
        ui::Chart::Series& s = chart.addSeries(name, colour);
        for (std::size_t k = 0; k < values.size(); ++k)
            s.points.push_back({static_cast<double>(k), static_cast<double>(values[k]), colour});
    };
    // Series are cleared first, so each call leaves exactly two series per chart.
    Chart1.series.clear();
    fill(Chart1, "row " + num(chartRow1), green, engine::countsOfRow(m, chartRow1));
    fill(Chart1, "row " + num(chartRow2), red, engine::countsOfRow(m, chartRow2));
    Chart1.changed();
    Chart2.series.clear();
    fill(Chart2, "column " + num(chartColumn1), green, engine::countsOfColumn(m, chartColumn1));
    fill(Chart2, "column " + num(chartColumn2), red, engine::countsOfColumn(m, chartColumn2));
    Chart2.changed();
}

void TForm6::Button7Click() {
    engine::fillUnmasked(m, 0);
    redraw();
}

void TForm6::Button8Click() {
    engine::fillUnmasked(m, 1);
    redraw();
}

void TForm6::Button9Click() {
    engine::clearRuleMask(m);
    redraw();
}

void TForm6::Button10Click() {
    engine::maskFromCounts(m);
    redraw();
}

void TForm6::Button14Click() {
    engine::randomRule(m);
    redraw();
}

void TForm6::Button13Click() {
    // Zeroes every counter of the N matrix; the rule and its mask are left as they are.
    m.rcaCount.fill(0);
    redraw();
}

void TForm6::UpDownClick(ui::UpDown& u, std::int32_t& value, ui::Label& label) {
    value = u.position();
    label.setCaption(num(value));
    redraw();
}

namespace {
// A threshold that the typed values would push beyond the counters' range stays at its end.
std::int32_t threshold(double v) {
    // Clamping before truncating keeps the cast defined; e.g. 3 × 10^9 becomes 2147483647.
    return static_cast<std::int32_t>(std::trunc(std::clamp(v, -2147483648.0, 2147483647.0)));
}
}  // namespace

void TForm6::Button11Click() {
    // Worked in double so t × p cannot overflow: with 30000 and 50 the lower bound is 30000 −
    // 15000 = 15000, and a result of 1.5 truncates to 1.
    const double t = countThreshold, p = intervalPercent;
    countThreshold = threshold(t - t * p * 0.01);
    Edit1.setText(num(countThreshold));
    redraw();
}

void TForm6::Button12Click() {
    const double t = countThreshold, p = intervalPercent;
    // The same sum the other way: 30000 and 50 give 45000.
    countThreshold = threshold(t * p * 0.01 + t);
    Edit1.setText(num(countThreshold));
    redraw();
}

void TForm6::report(const std::string& text) {
    // Messages are dropped when the window has no host.
    if (host) host->messageBox("Show RCA", text, false);
}

void TForm6::Button15Click() {
    const files::ReadStatus s = files::readWeights(files::kWeightFile, m.columnWeight, m.rowWeight);
    // A failed read is reported, and the picture is redrawn either way with whatever the weights
    // now hold.
    if (s != files::ReadStatus::Ok) report(files::describe(s, files::kWeightFile));
    redraw();
}

void TForm6::Button16Click() {
    // Writing changes nothing shown, so there is no redraw.
    if (!files::writeWeights(files::kWeightFile, m.columnWeight, m.rowWeight))
        report(files::cannotWrite(files::kWeightFile));
}

void TForm6::FormMouseDown(int button, int x, int y) {
    press = engine::pressAt(x, y);
    const int k = engine::pressedEntry(press);
    // Outside the table nothing is toggled or redrawn, and press keeps what pressAt returned for
    // FormMouseUp.
    if (k < 0) return;
    // A drag that starts on the table is measured from the square's corner.
    press.x = x % 126;
    press.y = y % 70;
    // Button 0 flips the entry between 1 and 0; any nonzero value becomes 0.
    if (button == 0) {
        m.rcaRule[static_cast<std::size_t>(k)] = m.rcaRule[static_cast<std::size_t>(k)] == 0 ? 1 : 0;
    } else if (button == 1) {
        Label10.setCaption(num(m.rcaCount[static_cast<std::size_t>(k)]));
        // The entry splits into four indices with ranges 5, 5, 5 and 9 (5 × 5 × 5 × 9 = 1125); for
        // example, k = 1000 gives 4, 2, 1, 1.
        Label26.setCaption(num(k / 225));
        Label27.setCaption(num(k / 45 % 5));
        Label37.setCaption(num(k / 9 % 5));
        Label38.setCaption(num(k % 9));
    }
    redraw();
}

void TForm6::FormMouseUp(int, int x, int y) {
    // The offset is the release point minus the in-square press point: pressed at x = 300 (press.x
    // = 48) and released at 350, dragWeights gets 302.
    engine::dragWeights(m, press, x - press.x, y - press.y);
    redraw();
}

}  // namespace windows
