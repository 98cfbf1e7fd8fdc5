#pragma once
// A line chart as a PNG picture: the pictures of dwork --plot, merge --plot
// and exact --by-length --plot.
#include <string>
#include <utility>
#include <vector>

namespace cli {

struct Chart {
    std::string title, xLabel;
    // Small text under the title, a line per '\n' (what the picture was made
    // from: mask, fields, seed, version, date). Empty: none.
    std::string caption;
    bool logX = false;  // decades of x from 1 (x >= 1), else x from its least to its greatest value
    // Each line in its colour (0xRRGGBB), its points in order of x.
    struct Line {
        unsigned colour = 0xC80000;
        std::vector<std::pair<double, double>> points;
        std::string label;  // shown at the line's end (empty: none)
    };
    std::vector<Line> lines;
};

// Writes the chart (replacing the file whole); false when it cannot be written.
bool writeChart(const std::string& path, const Chart& chart);

}  // namespace cli
