#pragma once
// A headless run of the command line makes a Qt application only to draw
// pictures; the toolkit's notes about the desktop it is not running on (a
// missing XDG_RUNTIME_DIR, fonts, the platform) are no business of the user
// of a command line. Only critical and fatal messages reach standard error.
#include <QGuiApplication>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace cli {

inline void quietQt() {
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "zoo2d3-cli: %s\n", message.toLocal8Bit().constData());
    });
}

// The application a picture of the command line is drawn in: offscreen
// unless a platform is asked for, quiet.
class PictureApp {
public:
    PictureApp() : app_((prepare(), argc_), argv_) {}

private:
    static void prepare() {
        if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
        quietQt();
    }
    int argc_ = 1;
    char name_[11] = "zoo2d3-cli";
    char* argv_[2] = {name_, nullptr};
    QGuiApplication app_;
};

}  // namespace cli
