// "Exact Cr of this mask..." on the desktop: the work runs on a thread of its
// own behind a progress dialog that can be cancelled, while the events go
// on; the result comes in a box.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "qt/App.h"
#include "qt/Windows.h"

namespace {

QString shot(const char* name) {
    QDir().mkpath(QStringLiteral(ZOO_QT_SHOT_DIR));
    return QStringLiteral(ZOO_QT_SHOT_DIR "/") + QLatin1String(name);
}

template <class W>
W* shown() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<W*>(w); d && d->isVisible()) return d;
    return nullptr;
}

class ExactProgressTest : public testing::Test {
protected:
    void SetUp() override {
        app = std::make_unique<qt::App>();
        app->start();
        QTest::qWait(50);
    }
    void TearDown() override { app.reset(); }
    windows::TForm1& f() { return *app->form1; }
    QAction* item() { return app->mainWindow->binder().action(&f().ExactCr1); }
    std::unique_ptr<qt::App> app;
};

TEST_F(ExactProgressTest, TheProgressDialogShowsTheCountAndCancels) {
    ASSERT_NE(item(), nullptr);
    EXPECT_TRUE(item()->isEnabled());
    app->host.autoAnswer = ui::Host::Answer::Ok;
    f().exactJobs = 1;  // the start-up mask on one worker: long enough to watch
    QString label;
    bool timersHeld = true;
    // Runs inside the dialog's event loop, so the loop is alive.
    QTimer watcher;
    watcher.setInterval(50);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        QProgressDialog* d = shown<QProgressDialog>();
        if (!d || !d->labelText().contains("Starts played")) return;
        watcher.stop();
        label = d->labelText();
        timersHeld = !ui::Dispatcher::idle();
        d->grab().save(shot("exact_progress.png"));
        if (auto* cancel = d->findChild<QPushButton*>()) cancel->click();  // as the user does
    });
    watcher.start();
    item()->trigger();
    EXPECT_TRUE(label.contains("of 446 630")) << label.toStdString();
    EXPECT_TRUE(label.contains("\"=  0\" so far: ")) << label.toStdString();
    EXPECT_TRUE(label.contains("Time left")) << label.toStdString();
    EXPECT_TRUE(timersHeld) << "no tick of the program runs behind the dialog";
    EXPECT_FALSE(f().exactKnown) << "a cancelled run keeps nothing";
    ASSERT_FALSE(app->host.boxes.empty());
    EXPECT_EQ(app->host.boxes.back().text.rfind("Cancelled after ", 0), 0u) << app->host.boxes.back().text;
    EXPECT_EQ(shown<QProgressDialog>(), nullptr);
}

TEST_F(ExactProgressTest, AFinishedRunShowsItsResultInABox) {
    QString text;
    QTimer watcher;
    watcher.setInterval(50);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        QMessageBox* box = shown<QMessageBox>();
        if (!box) return;
        watcher.stop();
        text = box->text();
        box->grab().save(shot("exact_result.png"));
        box->accept();
    });
    watcher.start();
    item()->trigger();
    ASSERT_TRUE(f().exactKnown);
    EXPECT_EQ(f().exactKnown->result.valueCounts[0], 27);
    EXPECT_TRUE(text.contains("Cr = 27")) << text.toStdString();
    EXPECT_TRUE(text.contains("446 630 starts")) << text.toStdString();
}

}  // namespace
