#pragma once
// "Is MASK RCA": the distance classes of a square neighbourhood, which of them
// a mask holds (black squares over the classes checked), fifteen preset
// masks, and five buttons that load the stored square-lattice examples
// through the main window's file commands.
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "ui/Ui.h"

namespace windows {

class TForm13 : public ui::Form {
public:
    TForm13();

    ui::Image Image1{this, "Image1"}, Image2{this, "Image2"}, Image3{this, "Image3"}, Image4{this, "Image4"};
    ui::Label Label19{this, "Label19", "Is mask RCA"};
    // One black square per class, over the lower-left octant of Image1.
    std::array<std::unique_ptr<ui::Image>, 15> squares{};  // [1] … [14]
    std::array<std::unique_ptr<ui::CheckBox>, 22> boxes{};   // CheckBox1 … CheckBox21
    std::array<std::unique_ptr<ui::Button>, 19> buttons{};   // Button5 … Button18
    ui::CheckBox& classBox(int k) { return *boxes[static_cast<std::size_t>(k)]; }
    ui::CheckBox& presetBox(int k) { return *boxes[static_cast<std::size_t>(14 + k)]; }  // k = 1 … 7
    ui::Button& button(int n) { return *buttons[static_cast<std::size_t>(n)]; }

    // The main window's commands this window uses: its border choice and the
    // five example readers (set by whoever creates the windows).
    std::function<void()> borderCircle;
    std::array<std::function<void()>, 5> readExample{};

    void FormShow();
    void updateSquares();  // also Button5
    void applyPreset(const std::vector<int>& classes, int keepPreset);
    void PresetBoxClick(int k);
};

// The classes each preset holds: CheckBox15 … CheckBox21, then Button6 … Button13.
const std::array<std::vector<int>, 7>& boxPresets();
const std::array<std::vector<int>, 8>& buttonPresets();

}  // namespace windows
