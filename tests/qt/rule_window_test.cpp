// "Show RCA" on the desktop: the table drawn on the window, the mouse on it,
// and the two charts as Qt Charts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QChartView>
#include <QDir>
#include <QMouseEvent>
#include <QXYSeries>
#include <QTest>

#include "qt/App.h"

namespace {

// Creates the shot directory with any missing parents, which does no harm if it already exists,
// and returns the name joined to it. The directory is the ZOO_QT_SHOT_DIR string literal, fixed at
// build time.
QString shotPath(const char* name) {
    QDir().mkpath(QStringLiteral(ZOO_QT_SHOT_DIR));
    return QStringLiteral(ZOO_QT_SHOT_DIR "/") + QLatin1String(name);
}

// Sends the press and the release straight to the widget, so both are handled before this returns.
// A release point other than the press point makes the pair a drag, and the release reports no
// button still held.
void click(QWidget* w, Qt::MouseButton b, QPoint at, QPoint releaseAt) {
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(QPointF(at)), b, b, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, releaseAt, w->mapToGlobal(QPointF(releaseAt)), b, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

TEST(RuleWindowQt, ShowsThePictureTheProfilesAndBothCharts) {
    auto app = std::make_unique<qt::App>();
    app->host.autoAnswer = ui::Host::Answer::Ok;
    app->start();
    model::Model& m = *app->model;
    // The counts cycle from 0 to 49 over all 1125 entries.
    for (std::size_t k = 0; k < 1125; ++k) m.rcaCount[k] = static_cast<std::int32_t>(k % 50);
    m.rcaMask[3] = 1;
    m.rcaRule[4] = 1;
    ui::fire([&] { app->host.showModal(*app->form6); });
    qt::FormDialog& d = app->host.dialogFor(*app->form6);
    QTest::qWait(200);
    ASSERT_TRUE(d.isVisible());
    EXPECT_EQ(d.windowTitle(), "Show RCA");

    const auto views = d.findChildren<QChartView*>();
    ASSERT_EQ(views.size(), 2);
    int points = 0;
    for (QChartView* v : views)
        for (QAbstractSeries* s : v->chart()->series())
            if (auto* sc = qobject_cast<QXYSeries*>(s)) points += static_cast<int>(sc->count());
    // Points are summed over every XY series of both charts, 140 in all.
    EXPECT_EQ(points, 2 * 45 + 2 * 25);

    // A left press on column 20 of row 6 sets that entry; a drag in the strip
    // under column 1 raises its weight to the clamp.
    QWidget* client = d.client();
    // With 14-pixel cells, (283, 87) lies 3 pixels inside column 20 of row 6. Press and release at
    // the same point make a plain click.
    click(client, Qt::LeftButton, QPoint(20 * 14 + 3, 6 * 14 + 3), QPoint(20 * 14 + 3, 6 * 14 + 3));
    EXPECT_EQ(m.rcaRule[225 + 45 + 18 + 2], 1);
    click(client, Qt::LeftButton, QPoint(20, 380), QPoint(20, 520));
    EXPECT_EQ(m.columnWeight[1], 1.0);
    QTest::qWait(100);

    const QImage shot = d.grab().toImage();
    EXPECT_TRUE(shot.save(shotPath("show-rca.png")));
    const QImage c = client->grab().toImage();
    // Pixel (43, 1) is one pixel inside column 3 of row 0, the entry set in rcaMask.
    EXPECT_EQ(c.pixelColor(14 * 3 + 1, 1), QColor(0, 255, 255)) << "masked entry in cyan";
    EXPECT_EQ(c.pixelColor(7, 350 + 14), QColor(0, 128, 0)) << "profile of column 0 at 0.21";
    EXPECT_EQ(c.pixelColor(14 + 7, 420), QColor(0, 128, 0)) << "profile of column 1 at 1";
    // The app is destroyed inside the test body, while the QApplication built in main still
    // exists.
    app.reset();
}

}  // namespace
