#include "windows/TForm5.h"

#include <string>

namespace windows {

TForm5::TForm5(const model::Model& model) : ui::Form("Form5", "Show T6"), m(model) {
    width = 455;
    height = 289;
    // Row r holds entries r(r + 1)/2 .. r(r + 1)/2 + r, 40 pixels apart.
    int row = 0, first = 0;
    for (int k = 0; k < kShown; ++k) {
        if (k > first + row) first += ++row;
        const std::string name = "Label" + std::to_string(k + 1);
        // The captions as laid out: the first three numbers, the others their names.
        labels[k] = std::make_unique<ui::Label>(this, name, k < 3 ? std::to_string(k + 1) : name);
        labels[k]->at(8 + 40 * (k - first), 8 + 24 * row, 36, 16);
    }
    onShow = [this] { FormShow(); };
    markLayout();
}

void TForm5::FormShow() {
    for (int k = 0; k < kShown; ++k) labels[k]->setCaption(std::to_string(m.t6Count[k]));
}

}  // namespace windows
