/*
 * Draws the rule window's picture on a canvas. clearRulePicture fills the 729 × 449 area.
 * drawRulePicture paints each rule-table entry as a 14-pixel cell: a cyan fill for the mask, an
 * olive ring for the rule, a grey disc shaded by its counter against the largest counter, and
 * optionally a red interval disc. It then adds the red grid, the green weight profiles along the
 * bottom and right, and markers for the charted rows and columns. Each step sets the pen and brush
 * it needs, because those canvas fields carry over from one shape to the next.
 */
#include "view/RulePicture.h"

#include <algorithm>

#include "engine/RuleTable.h"

namespace view {

namespace {
constexpr ui::Color kOlive = ui::rgb(128, 128, 0);
constexpr ui::Color kCyan = ui::rgb(0, 255, 255);
constexpr ui::Color kRed = ui::rgb(255, 0, 0);
constexpr ui::Color kGreen = ui::rgb(0, 128, 0);

// Draws with whatever pen the caller set last.
void line(ui::Canvas& c, int x1, int y1, int x2, int y2) {
    c.moveTo(x1, y1);
    c.lineTo(x2, y2);
}

// The position of a weight's profile segment, base + 70 · w truncated as a
// whole (for a negative weight not base + the truncated offset). A weight read
// from a file is not clamped, so it is kept to where the window could show it.
int profileAt(int base, double w) { return static_cast<int>(base + 70.0 * std::clamp(w, -20.0, 20.0)); }

// Pen and brush take the same colour, so the outline and the fill match.
void marker(ui::Canvas& c, ui::Color colour, int x1, int y1, int x2, int y2) {
    c.penColor = colour;
    c.penWidth = 1;
    c.brushStyle = ui::BrushStyle::Solid;
    c.brushColor = colour;
    c.ellipse(x1, y1, x2, y2);
}
}  // namespace

void clearRulePicture(ui::Canvas& canvas) {
    canvas.brushStyle = ui::BrushStyle::Solid;
    canvas.brushColor = ui::kButtonFace;
    // Reaches past 728 and 448, the farthest grid lines, so the whole picture is covered.
    canvas.fillRect(0, 0, 729, 449);
}

void drawRulePicture(const model::Model& m, const RulePictureOptions& o, ui::Canvas& c) {
    const std::int32_t maxCount = engine::maxRuleCount(m);
    const double t = o.countThreshold;
    // The upper bound is the threshold raised by intervalPercent percent: 30000 and 50 give 45000.
    const double upper = t + t * o.intervalPercent * 0.01;
    c.penMode = ui::PenMode::Copy;
    c.penStyle = ui::PenStyle::Solid;
    for (int r = 0; r < engine::kRuleRows; ++r) {
        for (int col = 0; col < engine::kRuleColumns; ++col) {
            const auto k = static_cast<std::size_t>(engine::ruleIndexAt(r, col));
            // Entry (r, col) fills the 14 × 14 square at column × 14, row × 14.
            const int x0 = 14 * col, y0 = 14 * r;
            if (m.rcaMask[k] != 0) {
                c.brushStyle = ui::BrushStyle::Solid;
                c.brushColor = kCyan;
                c.fillRect(x0, y0, x0 + 14, y0 + 14);
            }
            c.penWidth = 2;
            c.penColor = kOlive;
            // The clear brush leaves the cyan mask fill visible inside the olive ring.
            c.brushStyle = ui::BrushStyle::Clear;
            if (m.rcaRule[k] != 0) c.ellipse(x0, y0, x0 + 14, y0 + 14);
            const std::int32_t count = m.rcaCount[k];
            // The maxCount > 0 test keeps the division below from dividing by zero.
            if (count != 0 && maxCount > 0) {
                // The largest count gives 0 (black), and half of it gives 127.5, truncated to 127;
                // the clamp keeps the shade within 0 … 255 for counts that would fall outside.
                const double shade = 255.0 * (1.0 - static_cast<double>(count) / maxCount);
                const int v = static_cast<int>(std::clamp(shade, 0.0, 255.0));
                c.brushStyle = ui::BrushStyle::Solid;
                c.brushColor = ui::rgb(v, v, v);
                c.ellipse(x0 + 2, y0 + 2, x0 + 12, y0 + 12);
            }
            if (o.interval) {
                c.brushStyle = ui::BrushStyle::Solid;
                c.brushColor = kRed;
                // Both bounds are strict, so with 30000 and 45000 neither count itself gets the
                // disc. The red disc is larger than the grey one and covers it.
                if (o.countThreshold < count && count < upper) c.ellipse(x0 + 1, y0 + 1, x0 + 13, y0 + 13);
            }
        }
    }
    // Grid.
    c.penWidth = 1;
    c.penColor = kRed;
    // One horizontal line every 70 pixels, that is every 5 entries.
    for (int k = 1; k <= 5; ++k) line(c, 0, 70 * k, 728, 70 * k);
    for (int k = 1; k <= 24; ++k) line(c, 630, 14 * k, 714, 14 * k);
    for (int y : {420, 434, 448}) line(c, 0, y, 630, y);
    // One vertical line every 126 pixels, that is every 9 entries.
    for (int k = 1; k <= 5; ++k) line(c, 126 * k, 0, 126 * k, 448);
    for (int k = 1; k <= 44; ++k) line(c, 14 * k, 350, 14 * k, 434);
    for (int x : {700, 714, 728}) line(c, x, 0, x, 350);
    // Profiles.
    c.penWidth = 3;
    c.penColor = kGreen;
    for (int col = 0; col < 45; ++col) {
        // Baseline 350 is the bottom of the 25 rows; each column's weight moves its segment 70
        // pixels per unit.
        const int y = profileAt(350, m.columnWeight[static_cast<std::size_t>(col)]);
        line(c, 14 * col, y, 14 * col + 14, y);
    }
    for (int r = 0; r < 25; ++r) {
        // Baseline 630 is the right edge of the 45 columns.
        const int x = profileAt(630, m.rowWeight[static_cast<std::size_t>(r)]);
        line(c, x, 14 * r, x, 14 * r + 14);
    }
    // The charted rows and columns.
    const auto rowMark = [&](int row, ui::Color colour) {
        // Indices outside the table draw no marker.
        if (row < 0 || row >= engine::kRuleRows) return;
        const int y = 14 * row + 7;
        marker(c, colour, 626, y - 4, 634, y + 4);
    };
    const auto columnMark = [&](int column, ui::Color colour) {
        if (column < 0 || column >= engine::kRuleColumns) return;
        const int x = 14 * column + 7;
        marker(c, colour, x - 4, 346, x + 4, 354);
    };
    rowMark(o.chartRow1, kGreen);
    rowMark(o.chartRow2, kRed);
    columnMark(o.chartColumn1, kGreen);
    columnMark(o.chartColumn2, kRed);
}

}  // namespace view
