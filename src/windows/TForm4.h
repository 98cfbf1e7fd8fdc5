#pragma once
// "Help": the window exists from start-up on; no command of this program shows it.
#include "ui/Ui.h"

namespace windows {

class TForm4 : public ui::Form {
public:
    TForm4() : ui::Form("Form4", "Help") {
        width = 320;
        height = 240;
        markLayout();
    }
};

}  // namespace windows
