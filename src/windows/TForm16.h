#pragma once
// An empty window: it exists from start-up on, as the program creates all its windows.
#include "ui/Ui.h"

namespace windows {

class TForm16 : public ui::Form {
public:
    TForm16() : ui::Form("Form16", "") {
        width = 320;
        height = 240;
        markLayout();
    }
};

}  // namespace windows
