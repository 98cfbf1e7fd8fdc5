#pragma once
// An empty window: it exists from start-up on, as the program creates all its
// windows, and says so when it is opened.
#include "windows/NoteWindow.h"

namespace windows {

class TForm8 : public NoteWindow {
public:
    TForm8() : NoteWindow("Form8", "", emptyWindowNote("Form8")) {}
};

}  // namespace windows
