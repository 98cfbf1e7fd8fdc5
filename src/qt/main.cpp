#include <cstdlib>

#include <QApplication>

#include "qt/App.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    qt::setUpApplication();
    qt::AppOptions options;
    // For tests of the error path: make the named start-up step fail.
    if (const char* step = std::getenv("ZOO2D3_FAIL_STARTUP"); step && *step) options.beforeStep = qt::failingAt(step);
    auto app = qt::startApp(std::move(options), qt::showStartupError);
    if (!app) return 1;
    return application.exec();
}
