#pragma once
// The picture of the rule window: the table of 1125 entries (mask in cyan,
// rule as olive rings, counters as grey discs, the interval in red), its grid
// and the two weight profiles, with the markers of the charted rows and
// columns.
#include "model/Model.h"
#include "ui/Canvas.h"

namespace view {

struct RulePictureOptions {
    bool interval = false;        // "Interval" marks on
    std::int32_t countThreshold = 30000;
    std::int32_t intervalPercent = 50;
    int chartColumn1 = 4, chartColumn2 = 5, chartRow1 = 6, chartRow2 = 7;
};

// The clear routine: the area of the picture in the button-face colour.
void clearRulePicture(ui::Canvas& canvas);
void drawRulePicture(const model::Model& m, const RulePictureOptions& o, ui::Canvas& canvas);

}  // namespace view
