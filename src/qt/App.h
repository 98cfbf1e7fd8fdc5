#pragma once
// The desktop program put together: the model, the timers, the Qt host, the
// main window's picture, the windows and their Qt views. Needs a QApplication.
#include <memory>
#include <string>

#include "model/Model.h"
#include "qt/QtCanvas.h"
#include "qt/QtHost.h"
#include "qt/Windows.h"
#include "ui/Ui.h"
#include "windows/TForm1.h"
#include "windows/TForm10.h"
#include "windows/TForm2.h"

namespace qt {

// Application-wide look: style, palette (window colour = the pictures'
// button face) and font.
void setUpApplication();

class App {
public:
    App();
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Show the main window and run its start-up (FormShow).
    void start();
    // "Save picture...": asks for a file name and writes the picture as PNG.
    void savePicture();

    std::unique_ptr<model::Model> model;
    ui::Scheduler scheduler;
    QtHost host;
    QtCanvas picture{1000, 800};
    std::unique_ptr<windows::TForm1> form1;
    // Secondary windows, created after the main window; the menu opens them modally.
    std::unique_ptr<windows::TForm2> form2;    // About
    std::unique_ptr<windows::TForm10> form10;  // reference table of masks
    std::unique_ptr<QtCanvas> form10Picture;   // its client area, for the margin lines
    std::unique_ptr<QtTimers> timers;
    std::unique_ptr<MainWindow> mainWindow;
};

}  // namespace qt
