#pragma once
// An empty window: it exists from start-up on, as the program creates all its
// windows, and says so when it is opened.
#include "windows/NoteWindow.h"

namespace windows {

class TForm16 : public NoteWindow {
public:
    TForm16() : NoteWindow("Form16", "", emptyWindowNote("Form16")) {}
};

}  // namespace windows
