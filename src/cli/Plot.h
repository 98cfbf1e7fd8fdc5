#pragma once
// A line chart: the pictures of dwork --plot, merge --plot and exact --plot.
// The chart is laid out and drawn into any canvas (`drawChart`); `writeChart`
// writes it as a PNG picture (in a build with Qt).
#include <string>
#include <utility>
#include <vector>

#include "ui/Canvas.h"

namespace cli {

struct Chart {
    std::string title, xLabel;
    // Small text under the title, a line per '\n' (what the picture was made
    // from: mask, fields, seed, version, date). Empty: none.
    std::string caption;
    bool logX = false;  // x on a log axis from 1 (x >= 1), else x from its least to its greatest value
    // Each line in its colour (0xRRGGBB), its points in order of x.
    struct Line {
        unsigned colour = 0xC80000;
        std::vector<std::pair<double, double>> points;
        std::string label;  // shown at the line's end (empty: none)
    };
    std::vector<Line> lines;
    // A value of x marked by a dotted vertical line, its words at the top.
    struct Mark {
        double x = 0;
        std::string label;
        unsigned colour = 0x606060;
    };
    std::vector<Mark> marks;
};

// An axis: where it begins and ends, and the values of its labelled ticks.
struct Axis {
    double lo = 0, hi = 1;
    bool log = false;
    std::vector<double> ticks;  // ascending, within lo … hi
    // Where v lies along the axis: 0 at lo, 1 at hi.
    double fraction(double v) const;
};

// A linear axis over the values lo … hi: ticks at the multiples of a round
// step (1, 2 or 5 × 10^k, at least `least`), the smallest one that needs no
// more than `most` intervals; the axis begins at the multiple at or below lo
// and ends at the first one at or above hi, so it ends near the data.
Axis linearAxis(double lo, double hi, int most = 6, double least = 0);
// A log axis from 1 to the first round number (1, 2 or 5 × 10^k, at least
// 10) at or above hi: ticks at the powers of ten, with fewer than three of
// them also at 2 and 5 times each, and at the end.
Axis logAxis(double hi);
// A tick's words: whole numbers as digits, 10 000 and more shortened to k
// and M where that is exact ("20k", "2.5M"); other values to three digits.
std::string tickText(double v);

// What the picture of a test's "=  0" count marks (a trial of 0 or less:
// nothing).
struct CountMarks {
    long long lastNewPattern = 0;  // the last trial that added a pattern
    long long stopRuleAt = 0;      // the trial at which a stop rule ended the test
    std::string stopRule;          // what it found there: "settled", "quiet"
    bool broken = false;           // the mask is broken
    long long brokenAt = 0;        // and the trial of its first ambiguity
};
// Adds the marks to a chart of a test's count against the trials; the title
// of a broken mask's chart says "broken".
void markCount(Chart& chart, const CountMarks& marks);

// The picture's size.
constexpr int kChartWidth = 800;
int chartHeight(const Chart& chart);
// Draws the chart from (0, 0), kChartWidth × chartHeight pixels.
void drawChart(ui::Canvas& canvas, const Chart& chart);

// Writes the chart (replacing the file whole); false when it cannot be written.
bool writeChart(const std::string& path, const Chart& chart);

}  // namespace cli
