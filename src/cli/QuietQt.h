#pragma once
// A headless run of the command line makes a Qt application only to draw
// pictures; the toolkit's notes about the desktop it is not running on (a
// missing XDG_RUNTIME_DIR, fonts, the platform) are no business of the user
// of a command line. Only critical and fatal messages reach standard error.
#include <QtGlobal>

#include <cstdio>

namespace cli {

inline void quietQt() {
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "zoo2d3-cli: %s\n", message.toLocal8Bit().constData());
    });
}

}  // namespace cli
