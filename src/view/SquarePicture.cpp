/*
 * Draws the 11 × 11 neighbourhood reference picture. Each cell shows, in its class colour, the
 * class that neighbourClass gives for its offset from the centre. A black centre, five nested
 * frames and a "k =" legend follow. neighbourClass folds an offset to (min, max) of its absolute
 * values and searches the (a, b) table for the class.
 */
#include "view/SquarePicture.h"

#include <cstdlib>
#include <string>

namespace view {

namespace {
// (a, b) of classes 1 … 16, a = min(|dx|, |dy|), b = max.
constexpr int kClassAB[16][2] = {{0, 1}, {1, 1}, {0, 2}, {1, 2}, {2, 2}, {0, 3}, {1, 3}, {2, 3},
                                 {0, 4}, {1, 4}, {3, 3}, {2, 4}, {3, 4}, {4, 4}, {0, 5}, {1, 5}};
// Class k uses entry k - 1.
constexpr ui::Color kClassColours[16] = {
    ui::rgb(200, 0, 0),   ui::rgb(0, 128, 0),   ui::rgb(0, 0, 200),   ui::rgb(160, 0, 160),
    ui::rgb(0, 128, 128), ui::rgb(128, 64, 0),  ui::rgb(96, 96, 96),  ui::rgb(200, 100, 0),
    ui::rgb(0, 90, 160),  ui::rgb(140, 40, 90), ui::rgb(60, 120, 0),  ui::rgb(100, 0, 200),
    ui::rgb(0, 150, 80),  ui::rgb(150, 120, 0), ui::rgb(220, 0, 110), ui::rgb(0, 60, 60)};
// Cells are 34 pixels, inside a 13-pixel margin.
constexpr int kCell = 34, kLeft = 13, kTop = 13;
}  // namespace

int neighbourClass(int dx, int dy) {
    const int x = std::abs(dx), y = std::abs(dy);
    // Sign and order do not matter: (-3, 1) and (1, 3) both become (1, 3), which is class 8.
    const int a = x < y ? x : y, b = x < y ? y : x;
    for (int k = 0; k < 16; ++k)
        if (kClassAB[k][0] == a && kClassAB[k][1] == b) return k + 1;
    // Reached for the centre (0, 0) and for pairs absent from the table, such as (2, 5) or (5, 5).
    return 0;
}

void drawNeighbourhood(ui::Canvas& cv) {
    cv.brushStyle = ui::BrushStyle::Solid;
    cv.brushColor = ui::kWhite;
    cv.fillRect(0, 0, kNeighbourhoodWidth, kNeighbourhoodHeight);
    cv.penStyle = ui::PenStyle::Solid;
    cv.penWidth = 1;
    for (int row = 0; row < 11; ++row)
        for (int col = 0; col < 11; ++col) {
            const int x = kLeft + kCell * col, y = kTop + kCell * row;
            cv.penColor = ui::rgb(192, 192, 192);
            cv.brushStyle = ui::BrushStyle::Clear;
            cv.rectangle(x, y, x + kCell + 1, y + kCell + 1);
            // Subtracting 5 puts the centre cell at offset (0, 0).
            const int k = neighbourClass(col - 5, row - 5);
            if (k == 0) continue;
            cv.penColor = kClassColours[k - 1];
            const std::string text = std::to_string(k);
            // Two-digit labels start 5 pixels further left than one-digit ones.
            cv.textOut(x + (k < 10 ? 12 : 7), y + 9, text, 14, true);
        }
    // The centre cell and the nested frames around it, one per distance.
    cv.brushStyle = ui::BrushStyle::Solid;
    cv.brushColor = ui::kBlack;
    cv.fillRect(kLeft + 5 * kCell + 8, kTop + 5 * kCell + 8, kLeft + 6 * kCell - 7, kTop + 6 * kCell - 7);
    cv.brushStyle = ui::BrushStyle::Clear;
    cv.penColor = ui::kBlack;
    cv.penWidth = 2;
    // Frame d runs from cell 5 - d to cell 5 + d, enclosing every offset with both |dx| and |dy|
    // at most d.
    for (int d = 1; d <= 5; ++d)
        cv.rectangle(kLeft + (5 - d) * kCell, kTop + (5 - d) * kCell, kLeft + (6 + d) * kCell + 1,
                     kTop + (6 + d) * kCell + 1);
    cv.penWidth = 1;
    // The legend.
    const int ly = kTop + 11 * kCell + 30;
    cv.textOut(kLeft, ly, "k =", 18, true);
    for (int k = 1; k <= 4; ++k) {
        const int x = kLeft + 40 + 50 * k;
        cv.textOut(x, ly, std::to_string(k), 18, true);
        // Only 4 gets the ring.
        if (k == 4) cv.ellipse(x - 8, ly - 6, x + 20, ly + 24);
    }
}

}  // namespace view
