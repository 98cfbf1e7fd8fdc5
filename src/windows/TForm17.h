#pragma once
// An empty window: it exists from start-up on, as the program creates all its
// windows, and says so when it is opened.
#include "windows/NoteWindow.h"

namespace windows {

class TForm17 : public NoteWindow {
public:
    TForm17() : NoteWindow("Form17", "", emptyWindowNote("Form17")) {}
};

}  // namespace windows
