#pragma once
// "Help": the window exists from start-up on; no command of this program
// shows it (the Experiments menu opens it). It says where the help is.
#include "windows/NoteWindow.h"

namespace windows {

class TForm4 : public NoteWindow {
public:
    TForm4()
        : NoteWindow("Form4", "Help",
                     "Help on zoo2d3 is in the About window (Help > F1, or the key F1): how to work the "
                     "program and its keys. The tooltips of the D Work panel explain its abbreviations. "
                     "The manual pages zoo2d3(1) and zoo2d3-cli(1) describe both programs and their "
                     "options.") {}
};

}  // namespace windows
