#include "cli/Plot.h"

#include <QGuiApplication>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "cli/QuietQt.h"
#include "qt/QtCanvas.h"

namespace cli {

namespace {

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    std::size_t from = 0;
    while (from < text.size()) {
        const std::size_t end = std::min(text.find('\n', from), text.size());
        out.push_back(text.substr(from, end - from));
        from = end + 1;
    }
    return out;
}

}  // namespace

bool writeChart(const std::string& path, const Chart& chart) {
    const PictureApp app;
    const std::vector<std::string> caption = linesOf(chart.caption);
    constexpr int w = 800, right = 60, bottom = 60, left = 70, captionLine = 13;
    const int top = 40 + captionLine * static_cast<int>(caption.size());
    const int h = 500 + captionLine * static_cast<int>(caption.size());
    qt::QtCanvas cv(w, h, ui::kWhite);
    double xLo = chart.logX ? 1 : 1e300, xHi = 1, most = 1;
    for (const auto& l : chart.lines)
        for (const auto& [x, y] : l.points) {
            xLo = std::min(xLo, x);
            xHi = std::max(xHi, x);
            most = std::max(most, y);
        }
    if (xLo > xHi) xLo = xHi = 1;
    if (xHi == xLo) xHi = xLo + 1;
    const double decades = std::max(1.0, std::ceil(std::log10(xHi)));
    // Round steps of the y axis: five of them up to a round top.
    const double unit = std::pow(10.0, std::floor(std::log10(std::max(1.0, most / 5))));
    const double step = std::ceil(most / 5 / unit) * unit;
    const double yTop = step * 5;
    const auto x = [&](double v) {
        const double f = chart.logX ? std::log10(std::max(v, 1.0)) / decades : (v - xLo) / (xHi - xLo);
        return left + static_cast<int>(f * (w - left - right));
    };
    const auto y = [&](double v) { return h - bottom - static_cast<int>(v / yTop * (h - top - bottom)); };
    cv.penColor = ui::kBlack;
    cv.moveTo(left, top);
    cv.lineTo(left, h - bottom);
    cv.lineTo(w - right, h - bottom);
    const auto tick = [&](double v) {
        cv.moveTo(x(v), h - bottom);
        cv.lineTo(x(v), h - bottom + 5);
        cv.textOut(x(v) - 10, h - bottom + 8, std::to_string(static_cast<long long>(v)), 11);
    };
    if (chart.logX) {
        for (int d = 0; d <= decades; ++d) tick(std::pow(10.0, d));
    } else {
        const double every = std::max(1.0, std::ceil((xHi - xLo) / 12));
        for (double v = xLo; v <= xHi; v += every) tick(v);
    }
    for (int k = 0; k <= 5; ++k) {
        const double v = step * k;
        cv.moveTo(left - 5, y(v));
        cv.lineTo(left, y(v));
        cv.textOut(left - 45, y(v) - 7, std::to_string(static_cast<long long>(v)), 11);
    }
    cv.textOut(w / 2 - 20, h - 25, chart.xLabel, 12);
    cv.textOut(left, 12, chart.title, 13, true);
    for (std::size_t i = 0; i < caption.size(); ++i)
        cv.textOut(left, 30 + captionLine * static_cast<int>(i), caption[i], 10);
    for (const auto& l : chart.lines) {
        cv.penColor = ui::rgb(static_cast<int>((l.colour >> 16) & 0xFF), static_cast<int>((l.colour >> 8) & 0xFF),
                              static_cast<int>(l.colour & 0xFF));
        cv.penWidth = 2;
        bool first = true;
        for (const auto& [px, py] : l.points) {
            if (first) cv.moveTo(x(px), y(py));
            else cv.lineTo(x(px), y(py));
            first = false;
        }
        // A single point is drawn as a short mark.
        if (l.points.size() == 1) cv.lineTo(x(l.points[0].first) + 3, y(l.points[0].second));
        if (!l.label.empty() && !l.points.empty()) {
            cv.penWidth = 1;
            cv.textOut(x(l.points.back().first) + 4, y(l.points.back().second) - 7, l.label, 11);
        }
    }
    return cv.savePng(path);
}

}  // namespace cli
