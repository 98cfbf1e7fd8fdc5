// The chart as a PNG picture, drawn with the QImage canvas.
#include <QGuiApplication>

#include "cli/Plot.h"
#include "cli/QuietQt.h"
#include "qt/QtCanvas.h"

namespace cli {

bool writeChart(const std::string& path, const Chart& chart) {
    const PictureApp app;
    qt::QtCanvas cv(kChartWidth, chartHeight(chart), ui::kWhite);
    drawChart(cv, chart);
    return cv.savePng(path);
}

}  // namespace cli
