/*
 * Plots the model's traces and level tables on two charts, over the index range t6Begin to t6End
 * cut to each table's size. The edits are bound to the model's t6 fields. Series are looked up by
 * name: Series1 to 3 and 7 live in Chart1, and Series4 to 6 in Chart2. Button1Click draws five
 * traces. Button15Click and levelClick first clear Series1 to 5 and then fill Series1 to 3 for
 * each checked box among CheckBox4 to CheckBox6. Each plot ends by marking both charts changed.
 */
#include "windows/TForm14.h"

#include <algorithm>
#include <string>

namespace windows {

namespace {

std::string num(long long v) { return std::to_string(v); }

constexpr ui::Color kGreen = ui::rgb(0, 128, 0);
constexpr ui::Color kBlue = ui::rgb(0, 0, 255);
constexpr ui::Color kRed = ui::rgb(255, 0, 0);

// The indices of [begin, end) that lie inside a table of `size` entries.
struct Range {
    int from, to;
};
// For example, begin -5, end 900 and size 800 give 0 to 800. Begin 500 and end 100 give the empty
// range 500 to 500, never a negative one.
Range inside(std::int32_t begin, std::int32_t end, int size) {
    const int from = std::max(begin, 0);
    const int to = std::min(end, size);
    return {from, std::max(from, to)};
}

}  // namespace

TForm14::TForm14(model::Model& model) : ui::Form("Form14", "T6 Graf"), m(model) {
    width = 1035;
    height = 764;
    Chart1.at(8, 8, 993, 281);
    Chart2.at(8, 296, 881, 241);
    Chart1.addSeries("Series1", kGreen);
    Chart1.addSeries("Series2", kBlue);
    Chart1.addSeries("Series3", kRed);
    Chart1.addSeries("Series7", ui::kBlack);
    Chart2.addSeries("Series4", ui::kBlack);
    Chart2.addSeries("Series5", kRed);
    Chart2.addSeries("Series6", kBlue);

    Label1.at(8, 556, 60, 16);
    Edit1.at(72, 552, 65, 21);
    Label2.at(148, 556, 60, 16);
    Edit2.at(212, 552, 65, 21);
    Label3.at(288, 556, 60, 16);
    Edit3.at(352, 552, 65, 21);
    Edit8.at(212, 584, 65, 21);
    Edit9.at(352, 584, 65, 21);
    Edit10.at(72, 584, 65, 21);
    Button1.at(440, 550, 75, 25);
    Button15.at(528, 550, 50, 25);
    Button16.at(584, 550, 50, 25);
    Button17.at(640, 550, 50, 25);
    CheckBox4.at(528, 584, 100, 17);
    CheckBox5.at(632, 584, 100, 17);
    CheckBox6.at(736, 584, 100, 17);
    CheckBox1.at(904, 300, 100, 17);
    CheckBox2.at(904, 324, 100, 17);
    Edit1.setText("10000");
    Edit2.setText("0");
    Edit3.setText("800");
    Edit8.setText("0");
    Edit9.setText("800");
    Edit10.setText("8");

    ui::storeValue(Edit1, m.t6Threshold);
    ui::storeValue(Edit2, m.t6Begin);
    ui::storeValue(Edit3, m.t6End);
    ui::storeValue(Edit8, m.t6Begin2);
    ui::storeValue(Edit9, m.t6End2);
    ui::storeValue(Edit10, m.t6Parameter);
    Button1.onClick = [this] { Button1Click(); };
    Button15.onClick = [this] { Button15Click(); };
    Button16.onClick = [this] { Button16Click(); };
    Button17.onClick = [this] { Button17Click(); };
    for (ui::CheckBox* b : {&CheckBox1, &CheckBox2, &CheckBox4, &CheckBox5, &CheckBox6}) b->onClick = [] {};
    onShow = [this] { FormShow(); };
    markLayout();
}

// Chart1 is searched first, then Chart2.
ui::Chart::Series& TForm14::series(int n) {
    const std::string name = "Series" + num(n);
    if (ui::Chart::Series* s = Chart1.find(name)) return *s;
    return *Chart2.find(name);
}

void TForm14::FormShow() {
    // For stepCount = 2399 this gives 800, which both end fields show and the first view uses.
    m.t6End = (m.stepCount + 1) / 3;
    Edit3.setText(num(m.t6End));
    Edit9.setText(num(m.t6End));
    Button1Click();
    // The next "View" goes this far, whatever "End point" shows.
    m.t6End = m.passCounter / 3;
}

void TForm14::Button1Click() {
    const Range r = inside(m.t6Begin, m.t6End, model::kT6Trace);
    // Series 7 takes trace D on Chart1, and series 4 takes trace E on Chart2. The range is cut to
    // kT6Trace entries.
    const struct {
        int series;
        const std::array<std::int32_t, model::kT6Trace>* trace;
        ui::Color color;
    } plots[5] = {{1, &m.t6TraceA, kGreen},
                  {2, &m.t6TraceB, kBlue},
                  {3, &m.t6TraceC, kRed},
                  {7, &m.t6TraceD, ui::kBlack},
                  {4, &m.t6TraceE, ui::kBlack}};
    for (const auto& p : plots) {
        auto& points = series(p.series).points;
        points.clear();
        // The x value is the table index itself, and each series is refilled from empty.
        for (int i = r.from; i < r.to; ++i) points.push_back({double(i), double((*p.trace)[i]), p.color});
    }
    Chart1.changed();
    Chart2.changed();
}

void TForm14::clearLevelSeries() {
    // Series6 and Series7 are not cleared here.
    for (int n = 1; n <= 5; ++n) series(n).points.clear();
}

void TForm14::Button15Click() {
    clearLevelSeries();
    const Range r = inside(m.t6Begin, m.t6End, model::kT6Levels);
    const ui::CheckBox* boxes[3] = {&CheckBox4, &CheckBox5, &CheckBox6};
    const ui::Color colors[3] = {kRed, kGreen, kBlue};
    for (int f = 0; f < 3; ++f) {
        if (!boxes[f]->checked()) continue;
        auto& points = series(f + 1).points;
        for (int i = r.from; i < r.to; ++i)
            points.push_back({double(i), double(m.t6Level0[f][i]) + 200.0 * f - double(m.t6Level1[f][i]), colors[f]});
    }
    Chart1.changed();
    Chart2.changed();
}

void TForm14::levelClick(bool level0) {
    clearLevelSeries();
    const Range r = inside(m.t6Begin, m.t6End, model::kT6Levels);
    const auto& table = level0 ? m.t6Level0 : m.t6Level1;
    const ui::CheckBox* boxes[3] = {&CheckBox4, &CheckBox5, &CheckBox6};
    // Below the threshold and at it.
    const ui::Color below[3] = {kRed, kGreen, kBlue}, at[3] = {kGreen, kRed, kBlue};
    for (int f = 0; f < 3; ++f) {
        if (!boxes[f]->checked()) continue;
        auto& points = series(f + 1).points;
        for (int i = r.from; i < r.to; ++i) {
            const std::int32_t a = table[f][i];
            // Values at or above the threshold are capped at it and drawn in the second colour.
            // With threshold 10000, a = 12000 is plotted at 10000 in that colour.
            if (a < m.t6Threshold) points.push_back({double(i), double(a), below[f]});
            else points.push_back({double(i), double(m.t6Threshold), at[f]});
        }
    }
    Chart1.changed();
    Chart2.changed();
}

}  // namespace windows
