/*
 * Shows the state of the improvement loop held in the model. The constructor lays out a seven-row
 * table and binds the three edits to timeCrit, timeAll and improveStart. FormShow copies the
 * current model values into every edit and label at each opening, so the window always reflects
 * the model rather than its own earlier texts.
 */
#include "windows/TForm11.h"

namespace windows {

namespace {
std::string num(long long v) { return std::to_string(v); }
}  // namespace

TForm11::TForm11(model::Model& model) : ui::Form("Form11", "Improove"), m(model) {
    width = 560;
    height = 280;
    // Entry i of each array is row i of the table, in the same order as rows.
    trialLabels = {&Label25, &Label26, &Label27, &Label28, &Label29, &Label30, &Label31};
    vcritLabels = {&Label18, &Label19, &Label20, &Label21, &Label22, &Label23, &Label24};
    ui::Label* rows[7] = {&Label11, &Label12, &Label13, &Label14, &Label15, &Label16, &Label17};
    // The rows are 24 pixels apart: row 0 sits at y = 24 and row 6 at y = 168.
    for (int i = 0; i < 7; ++i) {
        const int y = 24 + 24 * i;
        rows[i]->at(168, y, 28, 22);
        trialLabels[i]->at(200, y, 60, 22);
        vcritLabels[i]->at(264, y, 70, 22);
    }
    // The counts left of the table, the three fields below it.
    LabelNAcr.at(8, 24, 70, 22);
    Label6.at(80, 24, 80, 22);
    LabelNBcr.at(8, 48, 70, 22);
    Label7.at(80, 48, 80, 22);
    LabelNCcr.at(8, 72, 70, 22);
    Label8.at(80, 72, 80, 22);
    LabelTimeCrit.at(8, 204, 130, 24);
    Edit1.at(140, 202, 60, 26);
    LabelTimeAll.at(8, 236, 130, 24);
    Edit2.at(140, 234, 60, 26);
    LabelN0.at(240, 204, 50, 24);
    Edit3.at(290, 202, 60, 26);
    LabelNipr.at(344, 24, 70, 22);
    Label10.at(416, 24, 60, 22);
    Label32.at(344, 104, 90, 22);
    Label33.at(440, 104, 90, 22);
    // The window's text is 20 pixels high.
    for (ui::Control* c : controls) c->fontPixels = 20;
    Edit1.setText("100");
    Edit2.setText("600");
    Edit3.setText("0");
    ui::storeValue(Edit1, m.timeCrit);
    ui::storeValue(Edit2, m.timeAll);
    ui::storeValue(Edit3, m.improveStart);
    onShow = [this] { FormShow(); };
    markLayout();
}

void TForm11::FormShow() {
    Edit1.setText(num(m.timeCrit));
    Edit2.setText(num(m.timeAll));
    Edit3.setText(num(m.improveStart));
    Label6.setCaption(num(m.critCountA));
    Label7.setCaption(num(m.critCountB));
    Label8.setCaption(num(m.critCountC));
    Label10.setCaption(num(m.improveFileCount));
    // Row i shows entry i of both lists, so only entries 0 to 6 appear here.
    for (std::size_t i = 0; i < 7; ++i) {
        trialLabels[i]->setCaption(num(m.improveTrialList[i]));
        vcritLabels[i]->setCaption(num(m.improveVcritList[i]));
    }
    // The last entry; a count outside the lists names none.
    const std::int32_t n = m.improveFileCount;
    // For n = 3 the last entry is index 2. With n = 0, or n above kImproveList, Label32 and
    // Label33 keep whatever captions they had before.
    if (n > 0 && n <= model::kImproveList) {
        Label32.setCaption(num(m.improveTrialList[static_cast<std::size_t>(n - 1)]));
        Label33.setCaption(num(m.improveVcritList[static_cast<std::size_t>(n - 1)]));
    }
}

}  // namespace windows
