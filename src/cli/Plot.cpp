/*
 * Lays out and draws a line chart on a ui::Canvas. linearAxis and logAxis choose each axis's span
 * and round ticks, and tickText words the ticks. drawChart takes the data extent from all lines,
 * builds the axes, then paints the background, axes, labels, title and wrapped caption, the dotted
 * marks and, last, the lines. markCount turns a test's count events into marks before drawing.
 * chartHeight and drawChart both wrap the caption through captionOf, so the height grows by one
 * caption line per wrapped line.
 */
#include "cli/Plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace cli {

double Axis::fraction(double v) const {
    // The log form takes lo as 1, as logAxis sets it, so log10(lo) is 0 and values below lo sit at
    // the axis start. Example: hi 100 and v 10 give 0.5.
    if (log) return std::log10(std::max(v, lo)) / std::log10(hi);
    return (v - lo) / (hi - lo);
}

Axis linearAxis(double lo, double hi, int most, double least) {
    // An empty or reversed range, including lo == hi, is widened so the step search below has a
    // positive span.
    if (!(hi > lo)) hi = lo + std::max(least, 1.0);
    most = std::max(most, 1);
    // The step: the least of 1, 2, 5 × 10^k (and at least `least`) that spans
    // lo … hi in `most` intervals or fewer. Values a hair past a multiple of
    // the step (sums of doubles) count as on it.
    constexpr double hair = 1e-9;
    double step = 0;
    // k starts one decade below the span per interval, so the first candidates are small enough.
    // Each pass tries 1, 2 and 5 × 10^k, and the loop ends once one fits. Example: lo 0, hi 37,
    // most 5 gives a span of 7.4 per interval and k starts at -1. Steps 0.1 to 5 need more than 5
    // intervals; 10 needs ceil(3.7) − 0 = 4, so the ticks are 0, 10, 20, 30, 40.
    for (int k = static_cast<int>(std::floor(std::log10((hi - lo) / most))) - 1; step == 0; ++k)
        for (const double m : {1.0, 2.0, 5.0}) {
            const double s = m * std::pow(10.0, k);
            if (s < least) continue;
            // The hair stops an extra interval from being counted when lo or hi is a multiple of s
            // only up to rounding.
            if (std::ceil(hi / s - hair) - std::floor(lo / s + hair) <= most) {
                step = s;
                break;
            }
        }
    Axis a;
    const long long first = static_cast<long long>(std::floor(lo / step + hair));
    const long long last = static_cast<long long>(std::ceil(hi / step - hair));
    for (long long i = first; i <= last; ++i) a.ticks.push_back(static_cast<double>(i) * step);
    // The ends snap to the outer ticks, so the axis may begin below and end above the data.
    a.lo = a.ticks.front();
    a.hi = a.ticks.back();
    return a;
}

Axis logAxis(double hi) {
    Axis a;
    a.log = true;
    a.lo = 1;
    a.hi = 10;
    // Each decade tries 2, 5 and 10 times itself. The inner break stops at the first end that
    // covers hi and is at least 10; the outer loop goes on only while the end still falls short.
    // Example: hi 300 tries 2, 5, 10, then 20, 50, 100, then 200 and 500, and ends at 500.
    for (double decade = 1; a.hi < hi; decade *= 10) {
        for (const double m : {2.0, 5.0, 10.0}) {
            a.hi = m * decade;
            if (a.hi >= hi && a.hi >= 10) break;
        }
    }
    for (double decade = 1; decade <= a.hi; decade *= 10) a.ticks.push_back(decade);
    // With one or two power-of-ten ticks (an end below 100), the 2× and 5× values are added so
    // enough labels show. Example: end 50 gives 1, 2, 5, 10, 20, 50. decades is a copy, so pushing
    // into ticks does not disturb the loop.
    if (a.ticks.size() < 3) {
        const std::vector<double> decades = a.ticks;
        for (const double d : decades)
            for (const double m : {2.0, 5.0})
                if (m * d <= a.hi) a.ticks.push_back(m * d);
        std::sort(a.ticks.begin(), a.ticks.end());
    }
    if (a.ticks.back() < a.hi) a.ticks.push_back(a.hi);  // the end, where the data ends
    return a;
}

std::string tickText(double v) {
    char buf[32];
    // Fractions, and values from 10^15 up, use three significant digits. Below that, llround of a
    // whole double is exact.
    if (v != std::floor(v) || std::fabs(v) >= 1e15) {
        std::snprintf(buf, sizeof buf, "%.3g", v);
        return buf;
    }
    const long long n = std::llround(v);
    const long long size = n < 0 ? -n : n;
    // M is used from a million up and only for multiples of 100 000, so one decimal is exact: 2
    // 500 000 gives "2.5M" and 3 000 000 gives "3M". k works likewise from 10 000 in hundreds: 12
    // 300 gives "12.3k". A value such as 1 234 567 stays in digits.
    if (size >= 1000000 && n % 100000 == 0) {
        if (n % 1000000 == 0) std::snprintf(buf, sizeof buf, "%lldM", n / 1000000);
        else std::snprintf(buf, sizeof buf, "%.1fM", static_cast<double>(n) / 1e6);
    } else if (size >= 10000 && n % 100 == 0) {
        if (n % 1000 == 0) std::snprintf(buf, sizeof buf, "%lldk", n / 1000);
        else std::snprintf(buf, sizeof buf, "%.1fk", static_cast<double>(n) / 1e3);
    } else {
        std::snprintf(buf, sizeof buf, "%lld", n);
    }
    return buf;
}

namespace {

// A trial number with its thousands apart: "98 952 537".
std::string grouped(long long n) {
    std::string digits = std::to_string(n), out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A blank goes before each digit that begins a group of three counted from the right:
        // 1234567 gives "1 234 567".
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ' ';
        out += digits[i];
    }
    return out;
}

// The canvas has no text metrics: a glyph is taken as 0.7 em wide (bold
// digits are at most that), enough to keep labels inside the picture.
int textWidth(const std::string& s, int pixels) {
    int glyphs = 0;
    // Counts UTF-8 code points: continuation bytes (10xxxxxx) are not counted, so a letter of
    // several bytes is one glyph.
    for (const unsigned char ch : s)
        if ((ch & 0xC0) != 0x80) ++glyphs;
    // Example: 5 glyphs at 10 pixels give 35 pixels.
    return glyphs * pixels * 7 / 10;
}

constexpr int kCaptionText = 10;

// The caption's lines, each broken at blanks where it would be wider than
// `width` (a word wider than that stays whole on its own line).
std::vector<std::string> captionLines(const std::string& text, int width) {
    std::vector<std::string> out;
    std::size_t from = 0;
    while (from < text.size()) {
        // Each '\n' ends a paragraph; after the last one find gives npos, which min turns into the
        // text's end.
        const std::size_t end = std::min(text.find('\n', from), text.size());
        std::string line;
        std::size_t at = from;
        while (at < end) {
            std::size_t next = text.find(' ', at);
            if (next == std::string::npos || next > end) next = end;
            const std::string word = text.substr(at, next - at);
            // A word moves to a new line only when the current line already holds text, so a word
            // that is too wide is never split.
            if (!line.empty() && textWidth(line + " " + word, kCaptionText) > width) {
                out.push_back(line);
                line.clear();
            }
            line += (line.empty() ? "" : " ") + word;
            at = next + 1;
        }
        out.push_back(line);
        // Moving past the '\n' means a text ending in '\n' gives no empty last line, while two
        // '\n' in a row give an empty one.
        from = end + 1;
    }
    return out;
}

ui::Color colourOf(unsigned rgb) {
    // The colour is read as 0xRRGGBB, red in the high byte.
    return ui::rgb(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                   static_cast<int>(rgb & 0xFF));
}

constexpr int kCaptionLine = 13;
constexpr int kLeft = 70, kRight = 40, kBottom = 60, kTickText = 11;

}  // namespace

void markCount(Chart& chart, const CountMarks& marks) {
    if (marks.broken) chart.title += ": broken";
    // A broken mask with no known trial changes only the title and gets no mark.
    if (marks.broken && marks.brokenAt > 0) {
        chart.marks.push_back(
            {static_cast<double>(marks.brokenAt), "broken: ambiguity in trial " + grouped(marks.brokenAt), 0xC80000});
    }
    if (marks.lastNewPattern > 0)
        chart.marks.push_back({static_cast<double>(marks.lastNewPattern),
                               "last new pattern: trial " + grouped(marks.lastNewPattern), 0x606060});
    if (marks.stopRuleAt > 0)
        chart.marks.push_back({static_cast<double>(marks.stopRuleAt),
                               (marks.stopRule.empty() ? std::string("stopped") : marks.stopRule) + ": trial " +
                                   grouped(marks.stopRuleAt),
                               0x008000});
}

namespace {
// The caption wraps to the width from the left margin to the picture's right edge, less 8 pixels.
// chartHeight and drawChart both use this, so the height matches what is drawn.
std::vector<std::string> captionOf(const Chart& chart) { return captionLines(chart.caption, kChartWidth - kLeft - 8); }
}  // namespace

// 500 pixels for the plot and its margins, plus one caption line height per wrapped line.
int chartHeight(const Chart& chart) { return 500 + kCaptionLine * static_cast<int>(captionOf(chart).size()); }

void drawChart(ui::Canvas& cv, const Chart& chart) {
    const std::vector<std::string> caption = captionOf(chart);
    const int w = kChartWidth, h = chartHeight(chart);
    // The plot's top moves down with the caption, so the title, caption and plot do not overlap.
    const int top = 40 + kCaptionLine * static_cast<int>(caption.size());
    const int plotRight = w - kRight, plotBottom = h - kBottom;
    cv.brushStyle = ui::BrushStyle::Solid;
    cv.brushColor = ui::kWhite;
    cv.fillRect(0, 0, w, h);

    // xLo and xHi take the first point's x, then widen. most starts at 0, so the y axis includes
    // 0; with no points, or with only negative y, it stays 0 and linearAxis widens it to 0 … 1.
    double xLo = 0, xHi = 0, most = 0;
    bool any = false;
    for (const auto& l : chart.lines)
        for (const auto& [x, y] : l.points) {
            xLo = any ? std::min(xLo, x) : x;
            xHi = any ? std::max(xHi, x) : x;
            most = std::max(most, y);
            any = true;
        }
    // The log axis needs only the greatest x, since it begins at 1. With no points, xLo = xHi = 0
    // and the linear axis becomes 0 … 1.
    const Axis ax = chart.logX ? logAxis(xHi) : linearAxis(xLo, xHi, 10, 1);
    const Axis ay = linearAxis(0, most, 5, 1);
    // x grows rightwards from kLeft. y grows upwards from plotBottom, so a larger value lands on a
    // smaller pixel row.
    const auto x = [&](double v) { return kLeft + static_cast<int>(std::lround(ax.fraction(v) * (plotRight - kLeft))); };
    const auto y = [&](double v) { return plotBottom - static_cast<int>(std::lround(ay.fraction(v) * (plotBottom - top))); };

    cv.penColor = ui::kBlack;
    cv.penWidth = 1;
    cv.penStyle = ui::PenStyle::Solid;
    cv.moveTo(kLeft, top);
    cv.lineTo(kLeft, plotBottom);
    cv.lineTo(plotRight + 1, plotBottom);
    for (const double v : ax.ticks) {
        cv.moveTo(x(v), plotBottom);
        cv.lineTo(x(v), plotBottom + 5);
        // Centred under its tick, and kept inside the picture.
        const std::string t = tickText(v);
        const int tw = textWidth(t, kTickText);
        // The clamp keeps the label at least 2 pixels from either picture edge.
        cv.textOut(std::clamp(x(v) - tw / 2, 2, w - 2 - tw), plotBottom + 8, t, kTickText);
    }
    for (const double v : ay.ticks) {
        cv.moveTo(kLeft - 5, y(v));
        cv.lineTo(kLeft, y(v));
        const std::string t = tickText(v);
        // y labels end 8 pixels left of the axis, start at least 2 pixels from the left edge, and
        // are raised 7 pixels to sit level with the tick.
        cv.textOut(std::max(2, kLeft - 8 - textWidth(t, kTickText)), y(v) - 7, t, kTickText);
    }
    cv.textOut(kLeft + (plotRight - kLeft - textWidth(chart.xLabel, 12)) / 2, h - 25, chart.xLabel, 12);
    cv.textOut(kLeft, 12, chart.title, 13, true);
    for (std::size_t i = 0; i < caption.size(); ++i)
        cv.textOut(kLeft, 30 + kCaptionLine * static_cast<int>(i), caption[i], kCaptionText);

    // The marks under the lines: dotted, their words at the top, right of the
    // mark or, where they would leave the plot, left of it.
    int row = 0;
    for (const Chart::Mark& m : chart.marks) {
        // Marks outside the axis are skipped. Each shown mark takes the next 14-pixel text row, so
        // the labels of several marks do not overlap.
        if (m.x < ax.lo || m.x > ax.hi) continue;
        cv.penColor = colourOf(m.colour);
        cv.penWidth = 1;
        const int mx = x(m.x);
        // Dashes 3 pixels long every 6 pixels; the last one is cut at plotBottom.
        for (int yy = top; yy < plotBottom; yy += 6) {
            cv.moveTo(mx, yy);
            cv.lineTo(mx, std::min(yy + 3, plotBottom));
        }
        const int tw = textWidth(m.label, kTickText);
        // The label goes right of the mark if it ends before plotRight; otherwise it goes left of
        // the mark, but not past the plot's left side.
        const int tx = mx + 4 + tw <= plotRight ? mx + 4 : std::max(kLeft + 2, mx - 4 - tw);
        cv.textOut(tx, top + 2 + 14 * row++, m.label, kTickText);
    }

    // Lines are drawn after the marks, so they lie over them.
    for (const auto& l : chart.lines) {
        cv.penColor = colourOf(l.colour);
        cv.penWidth = 2;
        bool first = true;
        for (const auto& [px, py] : l.points) {
            // Each line begins with moveTo, so separate lines are never joined.
            if (first) cv.moveTo(x(px), y(py));
            else cv.lineTo(x(px), y(py));
            first = false;
        }
        // A single point is drawn as a short mark.
        if (l.points.size() == 1) cv.lineTo(x(l.points[0].first) + 3, y(l.points[0].second));
        if (!l.label.empty() && !l.points.empty()) {
            cv.penWidth = 1;
            const int tw = textWidth(l.label, kTickText);
            // The label sits at the last point, moved left if needed to stay at least 2 pixels
            // inside the picture.
            cv.textOut(std::min(x(l.points.back().first) + 4, w - 2 - tw), y(l.points.back().second) - 7, l.label,
                       kTickText);
        }
    }
}

}  // namespace cli
