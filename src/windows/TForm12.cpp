/*
 * Holds the recorder and frame-drawing settings, each stored straight into a model field through
 * storeValue. RadioGroup1 does not keep its own size: a click parses the chosen item's text into
 * frameWidth and frameHeight. The hidden Edit1 feeds nameField, and Edit12 feeds the member
 * edit12Value instead of the model. FormShow refreshes most edits from the model; Edit5, Edit4 and
 * Edit12 keep their current texts.
 */
#include "windows/TForm12.h"

#include <cstdio>

namespace windows {

namespace {
std::string num(long long v) { return std::to_string(v); }
}  // namespace

TForm12::TForm12(model::Model& model) : ui::Form("Form12", "Y"), m(model) {
    width = 794;
    height = 509;
    Edit1.at(8, 8, 121, 21);
    Edit1.setText(nameField);
    Edit1.setVisible(false);
    Label1.at(8, 60, 120, 16);
    Edit2.at(136, 56, 57, 21);
    Label2.at(8, 84, 124, 16);
    Edit3.at(136, 80, 57, 21);
    Label3.at(48, 148, 12, 16);
    Edit5.at(64, 144, 57, 21);
    Label5.at(128, 148, 30, 16);
    Label4.at(48, 180, 12, 16);
    Edit4.at(64, 176, 57, 21);
    Label6.at(128, 180, 30, 16);
    Edit12.at(192, 216, 57, 21);
    Edit10.at(192, 248, 57, 21);
    Edit8.at(8, 312, 57, 21);
    Panel1.at(96, 328, 201, 49);
    Panel1.setColor(ui::kHighlight);
    Edit9.at(8, 376, 57, 21);
    Edit7.at(264, 384, 57, 21);
    Edit6.at(88, 392, 57, 21);
    Edit11.at(192, 432, 57, 21);
    RadioGroup1.at(200, 0, 193, 208);
    // The item texts are the data. RadioGroup1Click reads each one in "W x H" form, so an item
    // written any other way is ignored on click.
    RadioGroup1.items = {"352 x 704", "864 x 656", "8448 x 704", "352 x 352", "512 x 512", "352 x 100",
                         "704 x 704", "120 x 100", "704 x 432", "432 x 432", "792 x 432", "792 x 640"};
    RadioGroup1.columns = 2;
    RadioGroup2.at(8, 424, 81, 57);
    RadioGroup2.items = {"Cir", "Sq"};
    RadioGroup3.at(96, 424, 89, 57);
    RadioGroup3.items = {"C", "C + B"};
    Image1.at(400, 24, 377, 441);  // stays empty

    // The texts as laid out; the first opening replaces most of them.
    Edit2.setText("6");
    Edit3.setText("100");
    Edit5.setText("176");
    Edit4.setText("352");
    Edit12.setText("3");
    Edit10.setText("11663");
    Edit8.setText("356");
    Edit9.setText("690");
    Edit7.setText("690");
    Edit6.setText("48");
    Edit11.setText("3");

    Edit1.onChange = [this] { Edit1Change(); };
    ui::storeValue(Edit2, m.leftMouseFactor);
    ui::storeValue(Edit3, m.rightMouseFactor);
    ui::storeValue(Edit5, m.frameMarkX);
    ui::storeValue(Edit4, m.frameMarkY);
    ui::storeValue(Edit6, m.frameBoxLeft);
    ui::storeValue(Edit8, m.frameBoxTop);
    ui::storeValue(Edit9, m.frameBoxRight);
    ui::storeValue(Edit7, m.frameBoxBottom);
    ui::storeValue(Edit10, m.drawStepLimit);
    ui::storeValue(Edit11, m.colourModulus);
    // Edit12 is the only edit bound to a member of this window rather than to the model.
    ui::storeValue(Edit12, edit12Value);
    RadioGroup1.onClick = [this] { RadioGroup1Click(); };
    // Both groups only keep their selection; RadioGroup2 is reset on each opening.
    RadioGroup2.onClick = [] {};  // no effect on the model
    RadioGroup3.onClick = [] {};
    onShow = [this] { FormShow(); };
    markLayout();
}

void TForm12::RadioGroup1Click() {
    // An index below 0 means no item is chosen. For "864 x 656" sscanf yields w = 864 and h = 656.
    // Text that does not give both numbers leaves the frame size unchanged.
    const int i = RadioGroup1.itemIndex();
    if (i < 0) return;
    int w = 0, h = 0;
    if (std::sscanf(RadioGroup1.items[static_cast<std::size_t>(i)].c_str(), "%d x %d", &w, &h) != 2) return;
    m.frameWidth = w;
    m.frameHeight = h;
}

// Text longer than 15 characters is cut to its first 15.
void TForm12::Edit1Change() { nameField = Edit1.text().substr(0, 15); }

void TForm12::FormShow() {
    // The shape group returns to "Cir" at every opening, whatever was chosen before.
    RadioGroup2.setItemIndex(0);
    Edit1.setText(nameField);
    Edit2.setText(num(m.leftMouseFactor));
    Edit3.setText(num(m.rightMouseFactor));
    Edit6.setText(num(m.frameBoxLeft));
    Edit7.setText(num(m.frameBoxBottom));
    Edit8.setText(num(m.frameBoxTop));
    Edit9.setText(num(m.frameBoxRight));
    Edit10.setText(num(m.drawStepLimit));
    Edit11.setText(num(m.colourModulus));
}

}  // namespace windows
