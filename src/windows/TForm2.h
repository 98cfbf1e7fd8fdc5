/*
 * Declares the About window, whose labels carry fixed captions, and the program version string
 * that the window shows under the title.
 */
#pragma once
// The About window: what the program is, its version, and how to work it.
#include "ui/Ui.h"

#ifndef ZOO2D3_VERSION
#define ZOO2D3_VERSION "1.0.0"  // keep in step with project(... VERSION) in CMakeLists.txt
#endif

namespace windows {

// Exposed as a constant so other code can read the version without using the macro.
inline constexpr const char* kProgramVersion = ZOO2D3_VERSION;

class TForm2 : public ui::Form {
public:
    TForm2();

    ui::Label Label1{this, "Label1", "zoo2d3"};
    ui::Label Label2{this, "Label2", "Zidured oz Oduvevorevovo 2d3 (Ilustration Program)"};
    // Empty here; the constructor sets its caption from kProgramVersion.
    ui::Label Label3{this, "Label3"};  // version
    ui::Label Label4{this, "Label4",
                     "Illustrates and measures a one-dimensional three-state automaton on a ring."};
    ui::Label Label5{this, "Label5",
                     "The D Work test plays random trials and computes the mask's Cr."};
    ui::Label Label6{this, "Label6", "Mouse and keys:"};
    ui::Label Label7{this, "Label7", "Click a cell in the top two rows of the picture to toggle it between A and B;"};
    ui::Label Label12{this, "Label12",
                      "the panels cover them: View > Picture beside the panels (Ctrl+B) shows the whole picture."};
    ui::Label Label8{this, "Label8", "D Work: Start test, Stop, Clear; choose a mask, then Do from mask."};
    ui::Label Label9{this, "Label9", "View > Table shows the reference table of correct and incorrect masks."};
    ui::Label Label10{this, "Label10", 
                      "Keys: F5 Start test, Shift+F5 Stop, Ctrl+Q Quit; Ctrl++ and Ctrl+- zoom the picture."};
    ui::Label Label11{this, "Label11", "Free software under the MIT License (the file LICENSE); no warranty."};
    // Marked default in the constructor; clicking it hides the window.
    ui::Button Button1{this, "Button1", "OK"};

    void Button1Click();
};

}  // namespace windows
