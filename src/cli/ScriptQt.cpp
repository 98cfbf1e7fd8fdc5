#include "cli/ScriptQt.h"

#include <cstdio>

#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMenuBar>
#include <QPixmap>
#include <QStatusBar>

#include "files/Replace.h"
#include "qt/App.h"
#include "qt/Binder.h"
#include "qt/QtCanvas.h"
#include "qt/Windows.h"

namespace cli {

namespace {
// The offscreen platform's remarks (no runtime directory, no window manager)
// would only clutter the script's standard error.
void quietMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(message));
}
}  // namespace

QtScriptPictures::QtScriptPictures() = default;

QtScriptPictures::~QtScriptPictures() {
    windowPictures_.clear();
    picture_.reset();
    app_.reset();
}

void QtScriptPictures::ensureApplication() {
    if (app_ || QCoreApplication::instance()) return;
    // Always offscreen: a script never opens a window on the user's screen,
    // and its pictures do not depend on the display it runs under.
    static int argc = 3;
    static char name[] = "zoo2d3-cli", option[] = "-platform", platform[] = "offscreen";
    static char* argv[] = {name, option, platform, nullptr};
    qInstallMessageHandler(quietMessages);
    app_ = std::make_unique<QApplication>(argc, argv);
    qt::setUpApplication();
}

ui::Canvas& QtScriptPictures::picture(int width, int height) {
    // Text on the picture needs the application's fonts.
    ensureApplication();
    if (!picture_) picture_ = std::make_unique<qt::QtCanvas>(width, height);
    return *picture_;
}

bool QtScriptPictures::savePicture(const std::string& path) {
    return picture_ && picture_->savePng(path);
}

ui::Canvas* QtScriptPictures::windowPicture(ui::Form& form) {
    ensureApplication();
    auto& p = windowPictures_[&form];
    if (!p) {
        p = std::make_unique<qt::QtCanvas>(form.width, form.height);
        p->clearTransparent();
    }
    return p.get();
}

bool QtScriptPictures::saveWindow(ui::Form& form, bool mainWindow, const std::string& path) {
    ensureApplication();
    auto* picture = dynamic_cast<qt::QtCanvas*>(form.canvas);
    std::unique_ptr<QWidget> window;
    if (mainWindow) {
        auto w = std::make_unique<qt::MainWindow>(form, picture);
        // The whole client area, not what a screen would leave of it.
        const int chrome = w->menuBar()->sizeHint().height() + w->statusBar()->sizeHint().height();
        w->resize(form.width, form.height + chrome);
        window = std::move(w);
    } else {
        // What a window draws onto itself lies over its controls.
        window = std::make_unique<qt::FormDialog>(form, picture, nullptr, windowPictures_.count(&form) != 0);
    }
    window->show();
    // Memos show their text after their coalescing delay.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < qt::FormBinder::kMemoRefreshMs + 50)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Encoded whole in memory, then put in the file's place: a write that
    // fails (a full disk) leaves the old picture, never a truncated one.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    const bool encoded = buffer.open(QIODevice::WriteOnly) && window->grab().save(&buffer, "PNG") && !bytes.isEmpty();
    window.reset();
    return encoded &&
           files::replaceFile(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

}  // namespace cli
