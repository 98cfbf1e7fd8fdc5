#pragma once
// "Correct- incorrect mask": the reference table of masks as a picture. The
// window shows data only; it has no access to the model.
#include "ui/Ui.h"

namespace windows {

class TForm10 : public ui::Form {
public:
    TForm10();

    // Menu bar (MainMenu1).
    ui::MenuItem File1{this, "File1", "File"};
    ui::MenuItem Click121{this, "Click121", "Click 12", &File1};

    // The table, drawn at 1000 × 920 and shown stretched.
    ui::Image Image1{this, "Image1"};

    void FormShow();
    // Presses on the margin around the picture (the picture takes its own).
    void FormMouseDown(int button, int x, int y);
    void Click121Click() {}  // the item only carries its check mark
};

}  // namespace windows
