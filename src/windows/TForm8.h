#pragma once
// An empty window: it exists from start-up on, as the program creates all its windows.
#include "ui/Ui.h"

namespace windows {

class TForm8 : public ui::Form {
public:
    TForm8() : ui::Form("Form8", "") {
        width = 320;
        height = 240;
        markLayout();
    }
};

}  // namespace windows
