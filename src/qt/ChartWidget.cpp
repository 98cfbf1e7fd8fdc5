/*
 * Puts a Qt Charts view, with no margins, over the whole widget and fills it from a ui::Chart.
 * sync rebuilds the chart from scratch on each call: it drops every series and axis, makes two
 * fresh value axes, adds one square-marker scatter series per chart series in that series' colour,
 * and fits the axis ranges to the points.
 */
#include "qt/ChartWidget.h"

#include <algorithm>

#include <QChart>
#include <QChartView>
#include <QScatterSeries>
#include <QValueAxis>
#include <QVBoxLayout>

#include "qt/QtCanvas.h"

namespace qt {

ChartWidget::ChartWidget(ui::Chart& chart, QWidget* parent) : QWidget(parent), chart_(chart) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* c = new QChart();
    c->legend()->setVisible(true);
    c->legend()->setAlignment(Qt::AlignBottom);
    c->setMargins(QMargins(2, 2, 2, 2));
    view_ = new QChartView(c, this);
    view_->setRenderHint(QPainter::Antialiasing, false);
    layout->addWidget(view_);
    sync();
}

void ChartWidget::sync() {
    QChart* c = view_->chart();
    c->setTitle(QString::fromStdString(chart_.caption()));
    c->removeAllSeries();
    // The axes are deleted as well as removed, so repeated syncs leave only the two axes made
    // below.
    for (QAbstractAxis* a : c->axes()) {
        c->removeAxis(a);
        delete a;
    }
    // These starting values keep 0 and 1 inside both ranges even with no points. For example,
    // points with x up to 7 and y from 3 to 9 give x from -1 to 8 and y from 0 to 9.45.
    double xMax = 1, yMin = 0, yMax = 1;
    auto* ax = new QValueAxis();
    auto* ay = new QValueAxis();
    c->addAxis(ax, Qt::AlignBottom);
    c->addAxis(ay, Qt::AlignLeft);
    for (const ui::Chart::Series& s : chart_.series()) {
        auto* series = new QScatterSeries();
        series->setName(QString::fromStdString(s.name));
        series->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
        series->setMarkerSize(6);
        series->setColor(toQColor(s.color));
        series->setBorderColor(toQColor(s.color));
        for (const auto& [x, y] : s.points) {
            series->append(x, y);
            xMax = std::max(xMax, x);
            yMin = std::min(yMin, y);
            yMax = std::max(yMax, y);
        }
        c->addSeries(series);
        series->attachAxis(ax);
        series->attachAxis(ay);
    }
    // One unit of padding on each side keeps the outermost markers off the plot's edges.
    ax->setRange(-1, xMax + 1);
    ax->setLabelFormat(QStringLiteral("%d"));
    ay->setRange(yMin, yMax + (yMax - yMin) * 0.05);
    ay->setLabelFormat(QStringLiteral("%g"));
}

}  // namespace qt
