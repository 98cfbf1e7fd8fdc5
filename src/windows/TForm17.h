#pragma once
// An empty window: it exists from start-up on, as the program creates all its windows.
#include "ui/Ui.h"

namespace windows {

class TForm17 : public ui::Form {
public:
    TForm17() : ui::Form("Form17", "") {
        width = 320;
        height = 240;
        markLayout();
    }
};

}  // namespace windows
