#pragma once
// The main window without a display: a headless host, a virtual clock and a
// picture that draws nowhere. Used by the command line and the tests.
#include <functional>
#include <memory>

#include "model/Model.h"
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

namespace windows {

struct HeadlessApp {
    explicit HeadlessApp(ui::Canvas* canvas = nullptr);
    std::unique_ptr<model::Model> model;
    ui::Scheduler scheduler;
    ui::HeadlessHost host;
    ui::NullCanvas nullCanvas;
    std::unique_ptr<TForm1> form;
    std::unique_ptr<TForm2> about;        // "Help" > "F1"
    std::unique_ptr<TForm3> showInitial;  // "Initial" > "(F) Show initial"
    std::unique_ptr<TForm4> help;         // "Help"; nothing shows it
    std::unique_ptr<TForm8> form8;
    std::unique_ptr<TForm6> ruleWindow;   // "Show RCA"
    std::unique_ptr<TForm10> maskTable;   // "View" > "Table"
    std::unique_ptr<TForm11> improve;     // "Improove"
    std::unique_ptr<TForm13> maskRca;     // "Is MASK RCA"
    std::unique_ptr<TForm5> showT6;       // "Show t Matrix"
    std::unique_ptr<TForm12> videoSettings;  // "(F) Show video"
    std::unique_ptr<TForm14> t6Graph;     // "T6 Graf"
    std::unique_ptr<TForm15> squareRca;   // "Kind" > "Square"
    std::unique_ptr<TForm16> form16;
    std::unique_ptr<TForm17> form17;
    std::vector<ui::Form*> windows;       // every window, in the order of creation
    // Fire due timers until `done` says so or nothing can fire; false when the
    // timers ran dry first.
    // The rule windows and their links to the main window (also the desktop's).
    static void linkRuleWindows(TForm1& main, TForm6& form6, TForm11& form11, TForm13& form13);
    bool runUntil(const std::function<bool()>& done, long long maxTicks = -1);
};

}  // namespace windows
