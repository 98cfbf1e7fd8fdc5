#pragma once
// The four reference pictures of the mask rule test window, drawn from what
// they show: the distance classes of a 9 × 9 neighbourhood, the seven preset
// masks, ten quarter masks and the table of their examples.
#include <array>
#include <vector>

#include "ui/Canvas.h"

namespace view {

// Class 1 … 14 of an offset with |dx|, |dy| ≤ 4, 0 for the centre.
int distanceClass(int dx, int dy);
ui::Color classColor(int cls);

constexpr int kClassPictureWidth = 300, kClassPictureHeight = 294;
constexpr int kPresetPictureWidth = 298, kPresetPictureHeight = 894;
constexpr int kQuarterPictureWidth = 499, kQuarterPictureHeight = 350;
constexpr int kExamplePictureWidth = 900, kExamplePictureHeight = 937;

// The classes each mask holds (1 … 14).
using ClassSet = std::vector<int>;

void drawClassPicture(ui::Canvas& c);
void drawPresetPicture(ui::Canvas& c, const std::array<ClassSet, 7>& presets);
void drawQuarterPicture(ui::Canvas& c, const std::array<ClassSet, 10>& masks);
void drawExamplePicture(ui::Canvas& c, const std::array<ClassSet, 10>& masks);

}  // namespace view
