#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <QApplication>

#include "qt/App.h"

int main(int argc, char** argv) {
    // Help needs no display.
    for (int k = 1; k < argc; ++k)
        if (std::strcmp(argv[k], "--help") == 0 || std::strcmp(argv[k], "-h") == 0) {
            std::fputs(qt::helpText().c_str(), stdout);
            return 0;
        } else if (std::strcmp(argv[k], "--version") == 0) {
            std::printf("zoo2d3 %s\n", ZOO_VERSION);
            return 0;
        }
    // Without a display the toolkit cannot start and aborts: a bad command
    // line is said first (unless it names a platform, an option of the toolkit).
    const auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    bool platformGiven = false;
    for (int k = 1; k < argc; ++k)
        platformGiven = platformGiven || std::strncmp(argv[k], "-platform", 9) == 0 ||
                        std::strncmp(argv[k], "--platform", 10) == 0;
    if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("QT_QPA_PLATFORM") && !platformGiven) {
        const qt::CommandLine early = qt::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
        if (!early.error.empty()) {
            std::fprintf(stderr, "zoo2d3: %s (see zoo2d3 --help)\n", early.error.c_str());
            return 2;
        }
    }
    QApplication application(argc, argv);  // takes Qt's own options out of argv
    const qt::CommandLine line = qt::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!line.error.empty()) {
        std::fprintf(stderr, "zoo2d3: %s (see zoo2d3 --help)\n", line.error.c_str());
        return 2;
    }
    qt::setUpApplication();
    qt::AppOptions options;
    options.experiments = line.experiments;
    options.settingsFile = qt::defaultSettingsFile();
    // For tests of the error path: make the named start-up step fail.
    if (const char* step = std::getenv("ZOO2D3_FAIL_STARTUP"); step && *step) options.beforeStep = qt::failingAt(step);
    auto app = qt::startApp(std::move(options), qt::showStartupError);
    if (!app) return 1;
    return application.exec();
}
