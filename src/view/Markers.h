#pragma once
// Pictures of the ring experiments: the markers of one time row ("Ris Th 92"),
// the grid over them ("Draw Lines 104") and the grey map of the freeze mask
// ("Draw frozen"). They read the model and write only the canvas.
#include "model/Model.h"
#include "ui/Canvas.h"

namespace view {

// The markers of time row t in the band of that row (B = 1.5 * cellHeight * t,
// vertical coordinates truncated after adding their terms to B): grey discs
// where the row is marked (not with "DrRab 37"), black discs shifted left and
// right for the movers, black and red rings for codes 4 and 5, the meeting
// marks in magenta. A row outside the tables draws nothing.
void drawMarkerRow(const model::Model& m, int t, bool drRab, ui::Canvas& canvas);

// The grid: 25 vertical lines a cell apart, 30 horizontal lines 1.5 cells apart.
void drawMarkerGrid(const model::DrawGeometry& g, ui::Canvas& canvas);

// The freeze mask as 5 x 5 pixel grey squares on an erased 670 x 670 area.
void drawFrozen(const model::Model& m, ui::Canvas& canvas);

}  // namespace view
