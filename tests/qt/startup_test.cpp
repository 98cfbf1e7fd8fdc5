// Start-up of the desktop program, and what happens when it fails.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "qt/App.h"

namespace {

// Counts the top-level widgets currently shown; hidden ones are left out.
int visibleWindows() {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) ++n;
    return n;
}

TEST(StartUp, AFailingStepIsReportedOnceAndLeavesNoWindow) {
    for (const char* step : {"model", "windows", "front end", "start-up"}) {
        std::vector<std::string> reports;
        qt::AppOptions options;
        // Each pass makes start-up fail at the named step. The test then expects no app back and
        // exactly one report, whose text names the step.
        options.beforeStep = qt::failingAt(step);
        // The window count is checked inside the reporter, so it holds at the moment the failure
        // is reported, not only afterwards.
        auto app = qt::startApp(options, [&](const std::string& m) {
            // Whatever was built is gone when the box comes.
            EXPECT_EQ(visibleWindows(), 0) << step;
            reports.push_back(m);
        });
        EXPECT_EQ(app, nullptr) << step;
        ASSERT_EQ(reports.size(), 1u) << step;
        EXPECT_NE(reports[0].find(step), std::string::npos) << reports[0];
    }

    bool reported = false;
    // With default options no step fails: an app comes back, the reporter is never called and the
    // main window is shown.
    auto app = qt::startApp({}, [&](const std::string&) { reported = true; });
    ASSERT_NE(app, nullptr);
    EXPECT_FALSE(reported);
    EXPECT_TRUE(app->mainWindow->isVisible());
}

TEST(StartUp, TheErrorBoxShowsTheMessage) {
    QString title, text;
    QTimer inside;
    inside.setSingleShot(true);
    // The timer reads and closes the active modal message box. The checks after showStartupError
    // pass only if the timer fired, after 200 ms, while that call was still running.
    QObject::connect(&inside, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            title = box->windowTitle();
            text = box->text();
            box->close();
        }
    });
    inside.start(200);
    qt::showStartupError("out of memory");
    EXPECT_EQ(title, "zoo2d3");
    EXPECT_TRUE(text.contains("could not start")) << text.toStdString();
    EXPECT_TRUE(text.contains("out of memory")) << text.toStdString();
}

// The windows are created in the program's order; the secondary ones stay hidden.
TEST(StartUp, WindowsAreCreatedInOrder) {
    qt::App app;
    app.host.autoAnswer = ui::Host::Answer::Ok;
    app.start();
    std::vector<std::pair<std::string, std::string>> seen;
    // Names and captions are compared in the order of app.windows. Afterwards only form1 may be
    // visible.
    for (const ui::Form* w : app.windows) seen.emplace_back(w->name, w->caption);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Form1", "Zidured oz Oduvevorevovo 2d3 (Ilustration Program)"},
        {"Form2", "About"}, {"Form3", "Show initial"}, {"Form4", "Help"}, {"Form5", "Show T6"},
        {"Form6", "Show RCA"}, {"Form8", ""}, {"Form10", "Correct- incorrect mask"}, {"Form11", "Improove"},
        {"Form12", "Y"}, {"Form13", "Is MASK RCA"}, {"Form14", "T6 Graf"}, {"Form15", "Show SQUARE RCA"},
        {"Form16", ""}, {"Form17", ""}};
    EXPECT_EQ(seen, expected);
    for (const ui::Form* w : app.windows) EXPECT_EQ(w->visible, w == app.form1.get()) << w->name;
}

}  // namespace
