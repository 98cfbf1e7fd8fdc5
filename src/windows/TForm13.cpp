/*
 * Shows the fourteen distance classes of a square neighbourhood and which of them a mask holds.
 * CheckBox1 to CheckBox14 select classes, and each checked class shows a black square. CheckBox15
 * to CheckBox21 and Button6 to Button13 are presets that overwrite the class boxes through
 * applyPreset. Button14 to Button18 only call the readExample callbacks. The four pictures are
 * drawn by view functions from the preset tables.
 */
#include "windows/TForm13.h"

#include <algorithm>

#include "view/MaskRcaPictures.h"

namespace windows {

namespace {
// Both ends are included: span(1, 4) gives 1, 2, 3, 4, and a > b gives an empty list.
std::vector<int> span(int a, int b) {
    std::vector<int> v;
    for (int k = a; k <= b; ++k) v.push_back(k);
    return v;
}
}  // namespace

// The table is built on the first call and shared afterwards. Entry k - 1 belongs to CheckBox(14 +
// k).
const std::array<std::vector<int>, 7>& boxPresets() {
    static const std::array<std::vector<int>, 7> p = {
        span(1, 14), span(1, 7), span(1, 11), std::vector<int>{9, 10, 12, 13, 14},
        std::vector<int>{1, 2, 3, 5, 6, 9, 11, 14}, std::vector<int>{3, 4, 5, 9, 10, 12, 13, 14},
        std::vector<int>{1, 3, 4, 5, 6, 9, 10, 12, 13, 14}};
    return p;
}

// Entry n - 6 belongs to Button n.
const std::array<std::vector<int>, 8>& buttonPresets() {
    static const std::array<std::vector<int>, 8> p = {
        span(1, 12), span(2, 11), span(5, 11), std::vector<int>{6, 7}, std::vector<int>{8, 10, 14},
        std::vector<int>{1, 3, 4, 6, 9}, std::vector<int>{2, 3, 5, 6, 7, 9}, std::vector<int>{6, 7, 8, 14}};
    return p;
}

TForm13::TForm13() : ui::Form("Form13", "Is MASK RCA") {
    width = 962;
    height = 644;
    Image1.at(56, 64, 145, 145);
    Image1.pictureWidth = view::kClassPictureWidth;
    Image1.pictureHeight = view::kClassPictureHeight;
    Image1.paint = [](ui::Canvas& c) { view::drawClassPicture(c); };
    Image2.at(320, 16, 153, 409);
    Image2.pictureWidth = view::kPresetPictureWidth;
    Image2.pictureHeight = view::kPresetPictureHeight;
    Image2.paint = [](ui::Canvas& c) {
        std::array<view::ClassSet, 7> p;
        std::copy(boxPresets().begin(), boxPresets().end(), p.begin());
        view::drawPresetPicture(c, p);
    };
    // The ten quarter masks: the eight preset buttons and two of the preset boxes.
    const auto tenMasks = [] {
        std::array<view::ClassSet, 10> t;
        for (int k = 0; k < 8; ++k) t[static_cast<std::size_t>(k)] = buttonPresets()[static_cast<std::size_t>(k)];
        t[8] = boxPresets()[4];
        t[9] = boxPresets()[5];
        return t;
    };
    Image3.at(8, 392, 321, 217);
    Image3.pictureWidth = view::kQuarterPictureWidth;
    Image3.pictureHeight = view::kQuarterPictureHeight;
    Image3.paint = [tenMasks](ui::Canvas& c) { view::drawQuarterPicture(c, tenMasks()); };
    Image4.at(504, 8, 449, 449);
    Image4.pictureWidth = view::kExamplePictureWidth;
    Image4.pictureHeight = view::kExamplePictureHeight;
    Image4.paint = [tenMasks](ui::Canvas& c) { view::drawExamplePicture(c, tenMasks()); };
    Label19.at(56, 24, 145, 24);
    Label19.fontPixels = 16;
    Label19.fontBold = true;
    Label19.setVisible(false);

    // a and b are the smaller and larger distances of the first offset, scanned row by row over
    // -4..0, whose class is k; both are 0 if no offset has class k. For example, a hit at dx = -3,
    // dy = -1 gives a = 1 and b = 3, which puts the square at (72, 112).
    for (int k = 1; k <= 14; ++k) {
        const int a = [k] {
            for (int dy = -4; dy <= 0; ++dy)
                for (int dx = -4; dx <= 0; ++dx)
                    if (view::distanceClass(dx, dy) == k) return std::min(-dx, -dy);
            return 0;
        }();
        const int b = [k] {
            for (int dy = -4; dy <= 0; ++dy)
                for (int dx = -4; dx <= 0; ++dx)
                    if (view::distanceClass(dx, dy) == k) return std::max(-dx, -dy);
            return 0;
        }();
        auto sq = std::make_unique<ui::Image>(this, "Square" + std::to_string(k));
        sq->at(120 - 16 * b, 128 - 16 * a, 17, 17);
        sq->pictureWidth = sq->pictureHeight = 17;
        sq->paint = [](ui::Canvas& c) {
            c.brushStyle = ui::BrushStyle::Solid;
            c.brushColor = ui::kBlack;
            c.fillRect(0, 0, 17, 17);
        };
        squares[static_cast<std::size_t>(k)] = std::move(sq);
    }
    // The class boxes as a triangle, one row per b.
    const int rowY[5] = {0, 344, 312, 280, 248};
    const int rowClasses[5][5] = {{0}, {2, 1}, {5, 4, 3}, {11, 8, 7, 6}, {14, 13, 12, 10, 9}};
    std::array<std::pair<int, int>, 15> at{};
    for (int b = 1; b <= 4; ++b)
        for (int i = 0; i <= b; ++i)
            if (rowClasses[b][i]) at[static_cast<std::size_t>(rowClasses[b][i])] = {192 - 40 * (b - i), rowY[b]};
    // Boxes 15 to 21 have no caption and are stacked 58 pixels apart at x = 480, running from y =
    // 36 to y = 384.
    for (int k = 1; k <= 21; ++k) {
        auto box = std::make_unique<ui::CheckBox>(this, "CheckBox" + std::to_string(k), k <= 14 ? std::to_string(k) : "");
        if (k <= 14) box->at(at[static_cast<std::size_t>(k)].first, at[static_cast<std::size_t>(k)].second, 36, 17);
        else box->at(480, 16 + 58 * (k - 15) + 20, 17, 17);
        boxes[static_cast<std::size_t>(k)] = std::move(box);
    }
    // Index 0 to 4 of buttons stays empty. Button6 to Button13 are stacked 26 pixels apart from y
    // = 392, and Button14 to Button18 are captioned "1" to "5".
    for (int n = 5; n <= 18; ++n) {
        std::string caption = n == 5 ? "Button5" : n >= 14 ? std::to_string(n - 13) : "";
        auto b = std::make_unique<ui::Button>(this, "Button" + std::to_string(n), caption);
        if (n == 5) b->at(232, 344, 75, 25);
        else if (n <= 13) b->at(336, 392 + 26 * (n - 6), 20, 20);
        else b->at(504 + 60 * (n - 14), 464, 50, 25);
        buttons[static_cast<std::size_t>(n)] = std::move(b);
    }
    // Every class starts checked, so every square is visible until a preset is chosen.
    for (int k = 1; k <= 14; ++k) {
        classBox(k).setChecked(true);
        classBox(k).onClick = [this] { updateSquares(); };
    }
    for (int k = 1; k <= 7; ++k) presetBox(k).onClick = [this, k] { PresetBoxClick(k); };
    button(5).onClick = [this] { updateSquares(); };
    for (int n = 6; n <= 13; ++n)
        button(n).onClick = [this, n] { applyPreset(buttonPresets()[static_cast<std::size_t>(n - 6)], 0); };
    // The example readers belong to the main window, which links them
    // (HeadlessApp::linkRuleWindows).
    for (int n = 14; n <= 18; ++n)
        button(n).onClick = [this, n] {
            // An unset reader makes its button do nothing.
            if (auto& f = readExample[static_cast<std::size_t>(n - 14)]) f();
        };
    onShow = [this] { FormShow(); };
    updateSquares();
    markLayout();
}

void TForm13::updateSquares() {
    for (int k = 1; k <= 14; ++k) squares[static_cast<std::size_t>(k)]->setVisible(classBox(k).checked());
}

void TForm13::applyPreset(const std::vector<int>& classes, int keepPreset) {
    for (int k = 1; k <= 14; ++k)
        classBox(k).setChecked(std::find(classes.begin(), classes.end(), k) != classes.end());
    for (int k = 1; k <= 7; ++k)
        if (k != keepPreset) presetBox(k).setChecked(false);
    updateSquares();
}

void TForm13::PresetBoxClick(int k) {
    // Unchecking a preset box leaves the class boxes as they are.
    if (presetBox(k).checked()) applyPreset(boxPresets()[static_cast<std::size_t>(k - 1)], k);
    else updateSquares();
}

// Preset boxes are cleared at each opening, but the class boxes and squares keep their state.
void TForm13::FormShow() {
    if (borderCircle) borderCircle();
    Label19.setVisible(true);
    for (int k = 1; k <= 7; ++k) presetBox(k).setChecked(false);
    updateSquares();
}

}  // namespace windows
