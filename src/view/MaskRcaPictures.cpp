/*
 * Draws reference pictures of 9 by 9 neighbourhoods sorted into distance classes. distanceClass
 * gives each offset a class from its smaller and larger absolute coordinate. lattice paints a
 * neighbourhood square by square: red at the centre, dark for classes the mask holds and white
 * otherwise. Each public picture first fills its whole area white, then lays out labels and
 * lattices in fixed bands or columns.
 */
#include "view/MaskRcaPictures.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace view {

namespace {
bool holds(const ClassSet& s, int cls) { return std::find(s.begin(), s.end(), cls) != s.end(); }

// A (2·r + 1)-square neighbourhood with the cells of the mask's classes filled.
void lattice(ui::Canvas& c, int x, int y, int cell, int radius, const ClassSet& mask, bool quarter) {
    // A quarter lattice runs dx and dy from -radius to 0 only: with radius 4, the 5 by 5 squares
    // up to and including the centre.
    const int lo = -radius, hi = quarter ? 0 : radius;
    for (int dy = lo; dy <= hi; ++dy) {
        for (int dx = lo; dx <= hi; ++dx) {
            const int cls = distanceClass(dx, dy);
            const int px = x + (dx - lo) * cell, py = y + (dy - lo) * cell;
            c.penColor = ui::kBlack;
            c.penWidth = 1;
            c.brushStyle = ui::BrushStyle::Solid;
            c.brushColor = cls == 0 ? ui::rgb(255, 0, 0) : holds(mask, cls) ? ui::rgb(40, 40, 40) : ui::kWhite;
            // The +1 makes neighbouring squares share their border line.
            c.rectangle(px, py, px + cell + 1, py + cell + 1);
        }
    }
}
}  // namespace

int distanceClass(int dx, int dy) {
    // Sorting the two distances gives the same class in all eight mirror directions: (-1, 3) and
    // (3, 1) both give a 1, b 3, class 7.
    const int a = std::min(std::abs(dx), std::abs(dy)), b = std::max(std::abs(dx), std::abs(dy));
    if (b == 0 || b > 4) return 0;
    // Only entries with a ≤ b are ever read, so the zeros below the diagonal are not used.
    static const int table[5][5] = {
        {0, 1, 3, 6, 9},     // a = 0
        {0, 2, 4, 7, 10},    // a = 1
        {0, 0, 5, 8, 12},    // a = 2
        {0, 0, 0, 11, 13},   // a = 3
        {0, 0, 0, 0, 14},    // a = 4
    };
    return table[a][b];
}

ui::Color classColor(int cls) {
    static const ui::Color colours[15] = {
        ui::kBlack,          ui::rgb(200, 0, 0),   ui::rgb(0, 130, 0),   ui::rgb(0, 0, 200),
        ui::rgb(160, 100, 0), ui::rgb(150, 0, 150), ui::rgb(0, 140, 140), ui::rgb(220, 90, 0),
        ui::rgb(90, 90, 90),  ui::rgb(120, 60, 200), ui::rgb(0, 90, 160), ui::rgb(170, 40, 90),
        ui::rgb(80, 130, 0),  ui::rgb(0, 60, 90),   ui::rgb(130, 30, 30)};
    // Any class outside 0..14 gets entry 0, black.
    return colours[cls >= 0 && cls <= 14 ? cls : 0];
}

void drawClassPicture(ui::Canvas& c) {
    c.brushStyle = ui::BrushStyle::Solid;
    c.brushColor = ui::kWhite;
    c.fillRect(0, 0, kClassPictureWidth, kClassPictureHeight);
    // The window shows the picture at 145 × 145 with 16-pixel cells, and the
    // class squares lie over those cells: the grid is laid out for that scale.
    const auto gx = [](int i) { return i * 16 * kClassPictureWidth / 145; };
    const auto gy = [](int i) { return i * 16 * kClassPictureHeight / 145; };
    for (int dy = -4; dy <= 4; ++dy) {
        for (int dx = -4; dx <= 4; ++dx) {
            const int x = gx(dx + 4), y = gy(dy + 4), x2 = gx(dx + 5), y2 = gy(dy + 5);
            c.penColor = ui::rgb(160, 160, 160);
            c.penWidth = 1;
            c.brushStyle = ui::BrushStyle::Clear;
            c.rectangle(x, y, x2 + 1, y2 + 1);
            const int cls = distanceClass(dx, dy);
            if (cls == 0) continue;
            c.penColor = classColor(cls);
            // Single digits start 11 pixels in and two-digit classes 5, so both sit near the
            // middle of the square.
            c.textOut(x + (cls < 10 ? 11 : 5), y + 8, std::to_string(cls), 15, true);
        }
    }
}

void drawPresetPicture(ui::Canvas& c, const std::array<ClassSet, 7>& presets) {
    c.brushStyle = ui::BrushStyle::Solid;
    c.brushColor = ui::kWhite;
    c.fillRect(0, 0, kPresetPictureWidth, kPresetPictureHeight);
    const int band = kPresetPictureHeight / 7;  // 127
    // Full 9 by 9 lattices of 12-pixel squares, one per 127-pixel band, 80 pixels from the left.
    for (int k = 0; k < 7; ++k) lattice(c, 80, band * k + 8, 12, 4, presets[static_cast<std::size_t>(k)], false);
}

void drawQuarterPicture(ui::Canvas& c, const std::array<ClassSet, 10>& masks) {
    c.brushStyle = ui::BrushStyle::Solid;
    c.brushColor = ui::kWhite;
    c.fillRect(0, 0, kQuarterPictureWidth, kQuarterPictureHeight);
    c.penColor = ui::kBlack;
    c.textOut(8, 4, "heavy masks", 14, true);
    c.textOut(8, 178, "light masks", 14, true);
    for (int k = 0; k < 10; ++k) {
        // Five masks to a row, 98 pixels apart; masks 6..10 go 174 pixels lower, under the second
        // title: k = 7 sits at (204, 200).
        const int x = 8 + 98 * (k % 5), y = 26 + 174 * (k / 5);
        lattice(c, x, y, 17, 4, masks[static_cast<std::size_t>(k)], true);
        c.penColor = ui::kBlack;
        c.textOut(x + 36, y + 90, std::to_string(k + 1), 14, true);
    }
}

void drawExamplePicture(ui::Canvas& c, const std::array<ClassSet, 10>& masks) {
    c.brushStyle = ui::BrushStyle::Solid;
    c.brushColor = ui::kWhite;
    c.fillRect(0, 0, kExamplePictureWidth, kExamplePictureHeight);
    static const char* shapes[5] = {"4x4", "5x3", "5x3", "6x2", "6x2"};
    const int band = kExamplePictureHeight / 10;
    for (int k = 0; k < 10; ++k) {
        const int y = band * k;
        c.penColor = ui::kBlack;
        c.penWidth = 1;
        c.moveTo(0, y);
        c.lineTo(kExamplePictureWidth, y);
        c.textOut(8, y + 8, "mask " + std::to_string(k + 1), 16, true);
        lattice(c, 8, y + 30, 6, 4, masks[static_cast<std::size_t>(k)], true);
        for (int e = 0; e < 5; ++e) {
            const int x = 120 + 155 * e;
            c.penColor = ui::kBlack;
            c.textOut(x, y + 8, std::to_string(e + 1) + ": " + shapes[e], 16, false);
            // The shape as a small lattice of its rows and columns.
            const int rows = shapes[e][0] - '0', cols = shapes[e][2] - '0';
            for (int r = 0; r < rows; ++r)
                for (int q = 0; q < cols; ++q) {
                    c.brushStyle = ui::BrushStyle::Solid;
                    c.brushColor = ui::rgb(220, 220, 220);
                    c.rectangle(x + 10 * q, y + 32 + 8 * r, x + 10 * q + 9, y + 32 + 8 * r + 7);
                }
        }
    }
}

}  // namespace view
