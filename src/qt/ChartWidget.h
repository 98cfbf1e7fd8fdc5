#pragma once
// A ui::Chart drawn with Qt Charts: one scatter series per series of the
// chart, in its colour, with value axes that fit the points.
#include <QWidget>

#include "ui/Ui.h"

class QChart;
class QChartView;

namespace qt {

class ChartWidget : public QWidget {
public:
    ChartWidget(ui::Chart& chart, QWidget* parent);
    void sync();  // show the chart's current series

private:
    ui::Chart& chart_;
    QChartView* view_;
};

}  // namespace qt
