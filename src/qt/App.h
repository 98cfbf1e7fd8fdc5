#pragma once
// The desktop program put together: the model, the timers, the Qt host, the
// main window's picture, the windows and their Qt views. Needs a QApplication.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/Model.h"
#include "qt/Experiments.h"
#include "qt/QtCanvas.h"
#include "qt/QtHost.h"
#include "qt/Windows.h"
#include "ui/Ui.h"
#include "windows/TForm1.h"
#include "windows/TForm10.h"
#include "windows/TForm11.h"
#include "windows/TForm13.h"
#include "windows/TForm12.h"
#include "windows/TForm14.h"
#include "windows/TForm16.h"
#include "windows/TForm17.h"
#include "windows/TForm15.h"
#include "windows/TForm2.h"
#include "windows/TForm3.h"
#include "windows/TForm4.h"
#include "windows/TForm6.h"
#include "windows/TForm5.h"
#include "windows/TForm8.h"

class QAction;
class QSettings;

namespace qt {

// Application-wide look: style, palette (window colour = the pictures'
// button face) and font.
void setUpApplication();

struct AppOptions {
    // Every hidden command within reach (zoo2d3 --experiments).
    bool experiments = false;
    // Runs before each step of start-up with the step's name ("model",
    // "windows", "front end", "start-up"); a test makes a step fail by throwing.
    std::function<void(const std::string& step)> beforeStep;
    // Where the desktop's settings are kept between runs (window geometry,
    // the mask, "Not Draw", the file dialogs' directories); none when empty.
    std::string settingsFile;
};

// The settings file of the installed program (~/.config/zoo2d3/zoo2d3.conf).
std::string defaultSettingsFile();

// The desktop program's own options (Qt takes its own, such as -platform,
// out of the arguments first).
struct CommandLine {
    bool experiments = false;
    bool help = false;
    std::string error;  // what was wrong with the arguments, if anything
};
CommandLine parseCommandLine(const std::vector<std::string>& args);
// zoo2d3 --help.
std::string helpText();

// A beforeStep that throws at the named step.
std::function<void(const std::string&)> failingAt(const std::string& step);

class App {
public:
    explicit App(AppOptions options = {});
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Show the main window and run its start-up (FormShow).
    void start();
    // "Save picture...": asks for a file name and writes the picture as PNG;
    // "Save picture with caption..." adds a line below it that names the
    // mask, the trial and the ring length.
    void savePicture(bool caption = false);
    // Closing the main window while the test runs asks first; true to close.
    bool mayClose();
    // What is remembered between runs, taken from and written to the settings.
    void restoreSettings();
    void saveSettings();

    AppOptions options;
    std::unique_ptr<model::Model> model;
    ui::Scheduler scheduler;
    QtHost host;
    QtCanvas picture{1000, 800};
    // The windows, created in this order at start-up; the secondary ones stay
    // hidden until a command shows them (modal to the main window).
    std::unique_ptr<windows::TForm1> form1;
    std::unique_ptr<windows::TForm2> form2;    // About
    std::unique_ptr<windows::TForm3> form3;    // Show initial
    std::unique_ptr<windows::TForm4> form4;    // Help
    std::unique_ptr<windows::TForm8> form8;
    std::unique_ptr<windows::TForm10> form10;  // reference table of masks
    std::unique_ptr<windows::TForm6> form6;    // "Show RCA"
    std::unique_ptr<windows::TForm11> form11;  // "Improove"
    std::unique_ptr<windows::TForm13> form13;  // "Is MASK RCA"
    std::unique_ptr<QtCanvas> form6Picture;    // the rule table, drawn onto its window
    std::unique_ptr<windows::TForm5> form5;    // "Show T6"
    std::unique_ptr<windows::TForm12> form12;  // "Y"
    std::unique_ptr<windows::TForm14> form14;  // "T6 Graf"
    std::unique_ptr<windows::TForm15> form15;  // Show SQUARE RCA
    std::unique_ptr<windows::TForm16> form16;
    std::unique_ptr<windows::TForm17> form17;
    std::vector<ui::Form*> windows;            // all of them, in that order
    std::unique_ptr<QtCanvas> form10Picture;   // drawn straight onto its window (the margin lines)
    std::unique_ptr<QtTimers> timers;
    std::unique_ptr<MainWindow> mainWindow;
    std::unique_ptr<Experiments> experiments;  // with --experiments
    std::unique_ptr<QSettings> settings;       // with a settings file
    // The front end's own commands: File > Quit, View > Zoom in, Zoom out, Actual size,
    // Picture beside the panels.
    QAction* quitAction = nullptr;
    QAction* zoomInAction = nullptr;
    QAction* zoomOutAction = nullptr;
    QAction* zoomResetAction = nullptr;
    QAction* besideAction = nullptr;  // View > Picture beside the panels
    QAction* captionAction = nullptr;  // File > Save picture with caption...
    QAction* tablePanelAction = nullptr;  // View > Table beside the test
    // The table of masks as a window of its own that blocks nothing (View >
    // Table opens it modal, as before).
    void showTablePanel();

private:
    void addExperimentsMenu();
    void addDesktopCommands();
    void step(const std::string& name) {
        if (options.beforeStep) options.beforeStep(name);
    }
};

// Builds the application and runs its start-up. An exception that escapes
// goes to `report` once everything built so far is gone; the result is then
// null and the program should end.
std::unique_ptr<App> startApp(AppOptions options, const std::function<void(const std::string&)>& report);

// The error box of a failed start-up.
void showStartupError(const std::string& message);

}  // namespace qt
