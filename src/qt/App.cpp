/*
 * Builds and runs the desktop front end around one model. The constructor makes the model and the
 * forms, then links the forms to each other and to the host. It gives the windows that draw
 * straight onto themselves their own canvases, then adds the timers, the main window, the optional
 * Experiments window and the optional settings file. Each stage is named through step, so
 * failingAt can stop start-up at a chosen stage. start shows the windows, applies the stored
 * settings and only then installs the handler that reports failed commands. startApp wraps
 * construction and start, and throws a half-built App away before it reports the error.
 */
#include "qt/App.h"

#include <stdexcept>

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPalette>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyleFactory>

#include "view/Draw.h"
#include "windows/Headless.h"

namespace qt {

// Fusion style, with window and button backgrounds in the button-face colour and an 11-pixel font
// for the whole application.
void setUpApplication() {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette pal = QApplication::palette();
    pal.setColor(QPalette::Window, toQColor(ui::kButtonFace));
    pal.setColor(QPalette::Button, toQColor(ui::kButtonFace));
    QApplication::setPalette(pal);
    QFont font = QApplication::font();
    font.setPixelSize(11);
    QApplication::setFont(font);
}

// The returned callable compares each name it receives with step and throws on a match. Passed the
// stage names, failingAt("windows") would stop start-up before any form exists; other names pass
// through.
std::function<void(const std::string&)> failingAt(const std::string& step) {
    return [step](const std::string& now) {
        if (now == step) throw std::runtime_error("start-up failed at step \"" + now + "\" (injected)");
    };
}

// The order is needed: the model exists before the forms that take *model, and form1 before form3
// and form15, which take *form1.
App::App(AppOptions opts) : options(std::move(opts)) {
    step("model");
    model = std::make_unique<model::Model>();

    step("windows");
    form1 = std::make_unique<windows::TForm1>(*model, scheduler, host, picture);
    form2 = std::make_unique<windows::TForm2>();
    form3 = std::make_unique<windows::TForm3>(*model, *form1);
    form4 = std::make_unique<windows::TForm4>();
    form6 = std::make_unique<windows::TForm6>(*model);
    form8 = std::make_unique<windows::TForm8>();
    form10 = std::make_unique<windows::TForm10>();
    form5 = std::make_unique<windows::TForm5>(*model);
    form11 = std::make_unique<windows::TForm11>(*model);
    form12 = std::make_unique<windows::TForm12>(*model);
    form13 = std::make_unique<windows::TForm13>();
    form14 = std::make_unique<windows::TForm14>(*model);
    form15 = std::make_unique<windows::TForm15>(*model, *form1);
    form16 = std::make_unique<windows::TForm16>();
    form17 = std::make_unique<windows::TForm17>();
    windows = {form1.get(),  form2.get(),  form3.get(),  form4.get(),  form5.get(),  form6.get(),
               form8.get(),  form10.get(), form11.get(), form12.get(), form13.get(), form14.get(),
               form15.get(), form16.get(), form17.get()};
    // form1 got host through its constructor; every other window gets it here.
    for (ui::Form* w : windows)
        if (w != form1.get()) w->host = &host;
    form1->form2 = form2.get();
    form1->form10 = form10.get();
    form1->form3 = form3.get();
    form1->form15 = form15.get();
    form1->attachMaskTable(*form10);
    windows::HeadlessApp::linkRuleWindows(*form1, *form6, *form11, *form13);
    form1->form5 = form5.get();
    form1->form12 = form12.get();
    form1->form14 = form14.get();
    // The plain save writes the picture without a caption.
    form1->Savepicture1.onClick = [this] { savePicture(); };

    step("front end");
    // The canvas has the window's size and starts transparent.
    form10Picture = std::make_unique<QtCanvas>(form10->width, form10->height);
    form10Picture->clearTransparent();
    form10->canvas = form10Picture.get();
    host.setPicture(*form10, form10Picture.get(), true);
    // The table of masks follows its window's size, and opens with its
    // picture as drawn where the screen has room for it.
    host.scaleWithWindow(*form10, static_cast<double>(form10->Image1.pictureWidth) / form10->Image1.width);
    // What is drawn straight onto the window lasts until it is shown again.
    // Minimised while it blocks the main window, it goes on as a window of
    // its own that blocks nothing.
    host.panelWhenMinimised(*form10);
    // Wraps the onShow the form already had: the canvas is cleared first, then the old handler
    // runs, so each showing starts from an empty picture.
    form10->onShow = [this, show = form10->onShow] {
        form10Picture->clearTransparent();
        if (show) show();
    };
    // "Show RCA" draws its table straight onto the window, like the table of masks.
    form6Picture = std::make_unique<QtCanvas>(form6->width, form6->height);
    form6Picture->clearTransparent();
    form6->canvas = form6Picture.get();
    host.setPicture(*form6, form6Picture.get(), true);
    timers = std::make_unique<QtTimers>(scheduler);
    // With experiments, the host's dialogs and the main window use its filter; without it, the
    // main window gets a default ControlFilter.
    if (options.experiments) {
        experiments = std::make_unique<Experiments>(windows);
        host.dialogFilter = experiments->stayFilter();
    }
    mainWindow = std::make_unique<MainWindow>(*form1, &picture, nullptr,
                                              experiments ? experiments->stayFilter() : ControlFilter{});
    host.mainWindow = mainWindow.get();
    // With no file name, settings stays null, so restoreSettings and saveSettings return at once
    // and no geometry is restored.
    if (!options.settingsFile.empty()) {
        settings = std::make_unique<QSettings>(QString::fromStdString(options.settingsFile), QSettings::IniFormat);
        host.settings = settings.get();
    }
    addDesktopCommands();
    if (experiments) addExperimentsMenu();
}

std::string defaultSettingsFile() {
    return (QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
            QStringLiteral("/zoo2d3/zoo2d3.conf"))
        .toStdString();
}

// The caption command goes just before "Save test" in the File menu. Quit closes the main window,
// so it passes through mayClose and onClose like any other close.
void App::addDesktopCommands() {
    MainWindow* w = mainWindow.get();
    QMenu* file = w->binder().action(&form1->File1)->menu();
    captionAction = new QAction(withMnemonic(QStringLiteral("Save picture with caption..."), file->actions()), w);
    file->insertAction(w->binder().action(&form1->Savetest1), captionAction);
    QObject::connect(captionAction, &QAction::triggered, w, [this] { savePicture(true); });
    file->addSeparator();
    quitAction = addMenuCommand(file, QStringLiteral("Quit"), QKeySequence(Qt::CTRL | Qt::Key_Q), w);
    QObject::connect(quitAction, &QAction::triggered, w, [w] { w->close(); });

    QMenu* view = w->binder().action(&form1->View1)->menu();
    view->addSeparator();
    zoomInAction = addMenuCommand(view, QStringLiteral("Zoom in"), QKeySequence(Qt::CTRL | Qt::Key_Plus), w);
    // Ctrl and the key that has "+" on it, also without Shift.
    zoomInAction->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    zoomOutAction = addMenuCommand(view, QStringLiteral("Zoom out"), QKeySequence(Qt::CTRL | Qt::Key_Minus), w);
    zoomResetAction = addMenuCommand(view, QStringLiteral("Actual size"), QKeySequence(Qt::CTRL | Qt::Key_0), w);
    besideAction = addMenuCommand(view, QStringLiteral("Picture beside the panels"), QKeySequence(Qt::CTRL | Qt::Key_B), w);
    besideAction->setCheckable(true);
    QObject::connect(besideAction, &QAction::toggled, w, [w](bool on) { w->setPictureBeside(on); });
    tablePanelAction = addMenuCommand(view, QStringLiteral("Table beside the test"), QKeySequence(Qt::CTRL | Qt::Key_T), w);
    QObject::connect(tablePanelAction, &QAction::triggered, w, [this] { showTablePanel(); });
    QObject::connect(zoomInAction, &QAction::triggered, w, [w] { w->zoomBy(+1); });
    QObject::connect(zoomOutAction, &QAction::triggered, w, [w] { w->zoomBy(-1); });
    QObject::connect(zoomResetAction, &QAction::triggered, w, [w] { w->setZoom(1); });
    // Keeps the zoom commands' enabled states and the beside check mark in line with the window.
    // It is called once below to set them at start.
    w->onZoom = [this, w] {
        zoomInAction->setEnabled(w->canZoom(+1));
        zoomOutAction->setEnabled(w->canZoom(-1));
        zoomResetAction->setEnabled(w->zoom() != 1);
        besideAction->setChecked(w->pictureBeside());
    };
    w->onZoom();

    w->mayClose = [this] { return mayClose(); };
    w->onClose = [this] { saveSettings(); };
}

// Asks only while a test runs. Only the answer at index 0 ("Close") lets the window close; any
// other result keeps it open.
bool App::mayClose() {
    if (!form1->testInProgress()) return true;
    return host.choose("zoo2d3",
                       "The test is running (trial " + std::to_string(form1->m.testTrialCount) +
                           "). Closing the program ends it; results not saved with File > Save test state... "
                           "are lost.",
                       {"Close"}) == 0;
}

namespace {
constexpr const char* kGeometry = "window/geometry";
constexpr const char* kMaskLeft = "mask/left";
constexpr const char* kMaskRight = "mask/right";
constexpr const char* kNotDraw = "test/notDraw";
}  // namespace

void App::restoreSettings() {
    if (!settings) return;
    const QVariant left = settings->value(kMaskLeft), right = settings->value(kMaskRight);
    // Both values must be present. Values outside 0..63 are ignored, and so are values equal to
    // the current codes, so the mask is not rebuilt for nothing.
    if (left.isValid() && right.isValid()) {
        const int l = left.toInt(), r = right.toInt();
        const bool fits = l >= 0 && l < 64 && r >= 0 && r < 64;
        // As the user would: the boxes, then "Do from mask".
        if (fits && form1->maskCodes() != std::pair<int, int>(l, r)) {
            ui::fire([&] {
                form1->setMaskBoxes(l, r);
                form1->Button129.click();
            });
        }
    }
    // "Not Draw" is changed only when a stored value exists, so a fresh file keeps the form's
    // default.
    if (settings->contains(kNotDraw))
        ui::fire([&] { form1->CheckBox43.setChecked(settings->value(kNotDraw).toBool()); });
}

void App::saveSettings() {
    if (!settings) return;
    settings->setValue(kGeometry, mainWindow->saveGeometry());
    const auto [left, right] = form1->maskCodes();
    settings->setValue(kMaskLeft, left);
    settings->setValue(kMaskRight, right);
    settings->setValue(kNotDraw, form1->CheckBox43.checked());
    // Writes to the file at once, since this runs while the window closes.
    settings->sync();
}

void App::addExperimentsMenu() {
    QMenu* menu = mainWindow->menuBar()->addMenu(withMnemonic(QStringLiteral("Experiments"), mainWindow->menuBar()->actions()));
    QObject::connect(menu->addAction(withMnemonic(QStringLiteral("Hidden controls..."), menu->actions())),
                     &QAction::triggered, mainWindow.get(),
                     [this] {
                         QWidget& w = experiments->window(mainWindow.get());
                         w.show();
                         w.raise();
                         w.activateWindow();
                     });
    // Every window, also those that only hidden commands open.
    menu->addSection(QStringLiteral("Windows"));
    // form1 is the main window, so it is left out. A label is the name, followed by the caption
    // when there is one.
    for (ui::Form* w : windows) {
        if (w == form1.get()) continue;
        const QString text = QString::fromStdString(w->caption.empty() ? w->name : w->name + "  " + w->caption);
        QObject::connect(menu->addAction(withMnemonic(text, menu->actions())), &QAction::triggered, mainWindow.get(),
                         [this, w] { ui::fire([&] { host.showModal(*w); }, w->name); });
    }
}

// Only the first unknown option is kept as the error, and the other options are still read. For
// example, "-x -y --help" gives error "unknown option '-x'" with help set.
CommandLine parseCommandLine(const std::vector<std::string>& args) {
    CommandLine c;
    for (const std::string& a : args) {
        if (a == "--experiments") c.experiments = true;
        else if (a == "--help" || a == "-h") c.help = true;
        else if (c.error.empty()) c.error = "unknown option '" + a + "'";
    }
    return c;
}

std::string helpText() {
    return "usage: zoo2d3 [--experiments] [Qt options] | --help | --version\n"
           "\n"
           "The desktop program: the D Work test, the picture and the reference table of masks.\n"
           "\n"
           "  --experiments  Every hidden command within reach: the hidden menus are shown, the\n"
           "                 hidden controls are gathered in the window \"Experiments\" (menu\n"
           "                 Experiments > Hidden controls...), and every window opens from that\n"
           "                 menu. Commands not built yet are shown disabled.\n"
           "  --help, -h     Show this help and exit.\n"
           "  --version      Show the version and exit.\n"
           "\n"
           "Qt's own options work as well, for example -platform offscreen or -style NAME.\n"
           "\n"
           "The window's size and place, the mask, \"Not Draw\" and the folders of the file\n"
           "dialogs are kept for the next run in ~/.config/zoo2d3/zoo2d3.conf.\n";
}

App::~App() {
    // Cleared first, because the handler captures this and host, which the steps below take apart.
    ui::Dispatcher::onFailure() = nullptr;
    // Views first: they hold callbacks into the forms. The dialogs and the
    // Experiments window are children of the main window, so they go before it.
    host.closeAll();
    experiments.reset();
    mainWindow.reset();
    timers.reset();
}

void App::start() {
    // restoreGeometry runs only when there is a settings file. fitIntoScreen runs before showing
    // and again after it, once the frame's size is known.
    const bool restored = settings && mainWindow->restoreGeometry(settings->value(kGeometry).toByteArray());
    if (restored) mainWindow->fitIntoScreen();  // remembered on a larger screen, perhaps
    mainWindow->show();
    if (restored) mainWindow->fitIntoScreen();  // now with the frame the window manager gave it
    // Later failures are those of showing form1 and restoring the settings, which still end
    // start-up.
    step("start-up");
    form1->show();
    restoreSettings();
    // From now on a command that fails is said in a box and the program goes
    // on (a failure within the start-up above ends it instead).
    ui::Dispatcher::onFailure() = [this](const std::string& what, const std::string& why) {
        // An empty what means the failing command had no name.
        host.messageBox("Command failed",
                        (what.empty() ? std::string("A command") : "The command of " + what) + " failed: " + why +
                            "\nThe program goes on; what the command did before it failed stays as it is.",
                        false);
    };
}

void App::showTablePanel() {
    ui::fire([&] { host.showPanel(*form10); }, form10->name);
}

// An empty name means the dialog was cancelled. A name without a suffix gets ".png", so "shot"
// becomes "shot.png".
void App::savePicture(bool caption) {
    std::string name = host.saveFileName("PNG picture (*.png)|*.png");
    if (name.empty()) return;
    if (QFileInfo(QString::fromStdString(name)).suffix().isEmpty()) name += ".png";
    bool saved = false;
    if (caption) {
        // The picture, and under it a strip with its caption.
        constexpr int kStrip = 24;
        const auto [left, right] = form1->maskCodes();
        const int width = picture.image().width(), height = picture.image().height();
        QtCanvas out(width, height + kStrip, ui::kWhite);
        {
            QPainter p(&out.image());
            p.drawImage(0, 0, picture.image());
        }
        // The caption comes from the mask codes, the trial count and the ring length, and sits 5
        // pixels below the picture in a 13-pixel font.
        out.textOut(6, height + 5,
                    view::pictureCaption(left, right, form1->m.testTrialCount, form1->m.ringLength), 13);
        saved = out.savePng(name);
    } else {
        saved = picture.savePng(name);
    }
    // Either way the user is told: a box on failure, the status bar on success.
    if (!saved)
        host.messageBox("Save picture", "Cannot write " + name + ": the picture was not saved.", false);
    else
        form1->StatusBar1.setSimpleText("Picture saved to " + name);
}

// Returns the running App, or nullptr after passing the message to report, when one is given. Any
// exception from the constructor or start is caught, including ones that are not std::exception.
std::unique_ptr<App> startApp(AppOptions options, const std::function<void(const std::string&)>& report) {
    std::unique_ptr<App> app;
    std::string message;
    try {
        app = std::make_unique<App>(std::move(options));
        app->start();
        return app;
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
        message = "unknown error";
    }
    // Nothing of a half-started program may tick behind the box.
    app.reset();
    if (report) report(message);
    return nullptr;
}

// A box with no parent window, so it can be shown when no main window exists.
void showStartupError(const std::string& message) {
    QMessageBox::critical(nullptr, QStringLiteral("zoo2d3"),
                          QStringLiteral("The program could not start:\n") + QString::fromStdString(message));
}

}  // namespace qt
