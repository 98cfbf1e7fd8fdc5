/*
 * Draws marker pictures from the model's tables: for one time row, a set of grey, black, red and
 * magenta ellipses; a grid matching those rows; and the freeze mask as grey squares. Each drawing
 * step sets its own pen and brush before it draws. drawFrozen erases its whole area first, so it
 * covers anything drawn there before.
 */
#include "view/Markers.h"

#include "engine/Freeze.h"

namespace view {

namespace {
constexpr ui::Color kGrey = ui::rgb(128, 128, 128);
constexpr ui::Color kRed = ui::rgb(255, 0, 0);
constexpr ui::Color kMagenta = ui::rgb(255, 0, 255);
}  // namespace

void drawMarkerRow(const model::Model& m, int t, bool drRab, ui::Canvas& cv) {
    if (t < 0 || t >= model::kMarkerRows) return;
    const int cw = m.cellWidth, ch = m.cellHeight;
    // q narrows each mark to about the middle half of the cell; r is negative, so marks rise above
    // the band: with ch 20, r = -15 and the grey disc spans y(-13) to y(3).
    const int q = cw / 4 + 1, r = ch / 4 - ch;
    const double band = 1.5 * ch * t;
    // Vertical terms join the band before the truncation.
    const auto y = [band](int terms) { return static_cast<int>(band + terms); };
    cv.penMode = ui::PenMode::Copy;
    cv.penStyle = ui::PenStyle::Solid;
    const int len = model::usedLength(m);
    const auto& code = m.theoryCode[t];
    for (int i = 0; i < len; ++i) {
        const int x = cw * i;
        if (!drRab && m.theoryMark[t][i] != 0) {
            cv.penColor = cv.brushColor = kGrey;
            cv.penStyle = ui::PenStyle::Clear;
            cv.penWidth = 0;
            cv.brushStyle = ui::BrushStyle::Solid;
            cv.ellipse(x + q, y(r + 2), x + cw - q, y(ch + r - 2));
        }
        const int c = code[i];
        // Code 1 draws only the disc shifted 5 pixels left, 2 only the one shifted right, and 3
        // both.
        if (c == 1 || c == 2 || c == 3) {
            cv.penColor = cv.brushColor = ui::kBlack;
            cv.penStyle = ui::PenStyle::Clear;
            cv.penWidth = 0;
            cv.brushStyle = ui::BrushStyle::Solid;
            const int top = y(r + 8), bottom = y(ch + r - 8);
            if (c != 2) cv.ellipse(x + q - 5, top, x + cw - q - 5, bottom);
            if (c != 1) cv.ellipse(x + q + 5, top, x + cw - q + 5, bottom);
        } else if (c == 4 || c == 5) {
            cv.penColor = cv.brushColor = c == 4 ? ui::kBlack : kRed;
            cv.penWidth = 2;
            cv.penStyle = ui::PenStyle::Solid;
            cv.brushStyle = ui::BrushStyle::Clear;
            cv.ellipse(x + q - 3, y(r + 5), x + cw - q + 3, y(ch + r - 5));
        }
        // These marks sit around the left border of cell i, the left one about 5 pixels before it
        // and the right one about 5 pixels after.
        const bool left = m.edgeMarkLeft[t][i] != 0, right = m.edgeMarkRight[t][i] != 0;
        if (left || right) {
            cv.penColor = kMagenta;
            cv.penWidth = 1;
            cv.penStyle = ui::PenStyle::Solid;
            cv.brushColor = ui::kWhite;
            cv.brushStyle = ui::BrushStyle::Solid;
            const int half = cw / 2;
            if (left) cv.ellipse(x - half + q - 3, y(r + 10), x + cw - half - q - 7, y(ch + r - 10));
            if (right) cv.ellipse(x - half + q + 7, y(r + 10), x + cw - half - q + 3, y(ch + r - 10));
        }
    }
}

void drawMarkerGrid(const model::DrawGeometry& g, ui::Canvas& cv) {
    cv.penColor = ui::kBlack;
    cv.penWidth = 1;
    cv.penStyle = ui::PenStyle::Solid;
    cv.penMode = ui::PenMode::Copy;
    for (int k = 0; k < 25; ++k) {
        cv.moveTo(g.cellWidth * k, 0);
        cv.lineTo(g.cellWidth * k, 800);
    }
    // lower rounds half a cell up; with cellHeight 20 the lines fall at 10, 40, 70 and so on.
    const int lower = g.cellHeight - g.cellHeight / 2;
    for (int k = 0; k < 30; ++k) {
        const int yk = static_cast<int>(1.5 * g.cellHeight * k + lower);
        cv.moveTo(0, yk);
        cv.lineTo(700, yk);
    }
}

void drawFrozen(const model::Model& m, ui::Canvas& cv) {
    const int top = engine::frozenMaxLevel(m);
    cv.brushStyle = ui::BrushStyle::Solid;
    cv.brushColor = ui::kButtonFace;
    cv.fillRect(0, 0, 670, 670);
    for (int p = 0; p < m.squareRows; ++p)
        for (int q = 0; q < m.squareCols; ++q) {
            const int idx = q + p;
            if (idx < 0 || idx >= model::kSquarePlane) continue;
            // frozenGrey turns each mask value, against the highest level found, into one grey
            // channel used for red, green and blue alike.
            const int g = engine::frozenGrey(m.freezeMask[idx], top);
            cv.brushColor = ui::rgb(g, g, g);
            cv.fillRect(5 * q, 5 * p, 5 * q + 5, 5 * p + 5);
        }
}

}  // namespace view
