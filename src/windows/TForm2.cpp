/*
 * Lays out the About window: fixed label positions down the left, the version filled in from the
 * build's version string, and one OK button that hides the window.
 */
#include "windows/TForm2.h"

namespace windows {

TForm2::TForm2() : ui::Form("Form2", "About") {
    width = 600;
    height = 336;
    Label1.at(16, 12, 560, 24);
    Label1.fontPixels = 20;
    Label1.fontBold = true;
    Label2.at(16, 40, 560, 18);
    Label3.at(16, 60, 560, 18);
    Label3.setCaption(std::string("Version ") + kProgramVersion);
    Label4.at(16, 90, 560, 18);
    Label5.at(16, 110, 560, 18);
    Label6.at(16, 140, 560, 18);
    Label6.fontBold = true;
    Label7.at(16, 160, 560, 18);
    Label12.at(16, 178, 560, 18);
    Label8.at(16, 200, 560, 18);
    Label9.at(16, 220, 560, 18);
    Label10.at(16, 240, 560, 18);
    Label11.at(16, 268, 560, 18);
    Button1.at(262, 296, 75, 25);
    Button1.isDefault = true;  // Return closes the window
    Button1.onClick = [this] { Button1Click(); };
    markLayout();
}

// Hidden, not destroyed, so the window can be opened again.
void TForm2::Button1Click() { visible = false; }

}  // namespace windows
