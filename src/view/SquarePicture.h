#pragma once
// The reference picture of "Show SQUARE RCA": the distance classes of the
// 11 × 11 square around a centre cell, nested frames around the centre and
// the legend "k =" 1, 2, 3 and a circled 4.
#include "ui/Canvas.h"

namespace view {

constexpr int kNeighbourhoodWidth = 400;
constexpr int kNeighbourhoodHeight = 492;

// The class of offset (dx, dy) by a = min(|dx|, |dy|), b = max: 1 … 14 for
// b ≤ 4 in the order of dx² + dy² (classes 1 … 4 are S1 … S4 of the cycle
// run), 15 for (0, 5), 16 for (1, 5); 0 for the centre and the offsets of
// the 11 × 11 square without a class.
int neighbourClass(int dx, int dy);

void drawNeighbourhood(ui::Canvas& canvas);

}  // namespace view
