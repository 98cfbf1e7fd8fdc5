#pragma once
// A window with nothing of its own to show: one text says what it is for.
#include <string>
#include <utility>

#include "ui/Ui.h"

namespace windows {

class NoteWindow : public ui::Form {
public:
    NoteWindow(std::string name, std::string caption, const std::string& note)
        : ui::Form(std::move(name), std::move(caption)) {
        width = 320;
        height = 240;
        Label1.at(12, 12, 296, 216);
        Label1.setCaption(note);
        markLayout();
    }
    ui::Label Label1{this, "Label1"};
};

// What the windows of the original layout that hold nothing are for.
inline std::string emptyWindowNote(const std::string& name) {
    return name +
           " is an empty window of the original layout: no command of the program opens it and nothing is "
           "shown in it. It exists because the program creates all its windows at start-up; the Experiments "
           "menu opens it so that every window can be reached.";
}

}  // namespace windows
