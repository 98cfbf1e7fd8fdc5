#pragma once
// zoo2d3-cli script: the program's windows driven line by line as a user
// would drive them, on the headless app (virtual clock, headless host), in
// the working directory.
#include <iosfwd>
#include <string>

#include "ui/Ui.h"

namespace cli {

// What needs the Qt front end: the main window's picture as an image, and a
// whole window drawn by the desktop's own widgets.
class ScriptPictures {
public:
    virtual ~ScriptPictures() = default;
    // The canvas the main window draws on; asked once, before the windows are
    // made, and only by scripts that save pictures.
    virtual ui::Canvas& picture(int width, int height) = 0;
    virtual bool savePicture(const std::string& path) = 0;
    // `mainWindow`: the form is shown with the menu bar and status bar of the
    // main window rather than as a dialog.
    virtual bool saveWindow(ui::Form& form, bool mainWindow, const std::string& path) = 0;
    // A canvas for a secondary window that draws straight onto itself ("Show
    // RCA"), shown over its controls; none without pictures.
    virtual ui::Canvas* windowPicture(ui::Form&) { return nullptr; }
};

// How a script runs beyond its lines.
struct ScriptOptions {
    // The most steps one tick of the virtual clock takes while a run that is
    // not shown plays many steps per tick (0: the headless default). A small
    // budget keeps long runs short where only the handlers matter.
    long long stepsPerTick = 0;
    // The most starts "Exact Cr of this mask..." plays (0: as delivered);
    // the monkey keeps it small, as it keeps runs short.
    unsigned long long exactMaxStarts = 0;
};

// Checks the whole script, then runs it. Returns 0 when it ran through, 1 when
// an `expect` failed, 2 when a line cannot be taken (every such line is
// reported, and nothing runs) or fails while running. Without `pictures`,
// save-picture and save-window are not available.
int runScript(std::istream& script, std::ostream& out, std::ostream& err, ScriptPictures* pictures = nullptr,
              const ScriptOptions& options = {});

// The check of runScript alone: every line that cannot be taken is reported
// to `err`; nothing runs and no window is shown. 0 when the script can run, 2
// when it cannot. `pictures` as for runScript (it is not drawn on).
int checkScript(std::istream& script, std::ostream& err, ScriptPictures* pictures = nullptr);

// One line per window, control and timer, tab-separated: the name as scripts
// use it, its kind, its caption or text, and "hidden" when the layout hides
// it. `form` empty: every window. False for an unknown window.
bool listComponents(const std::string& form, std::ostream& out);

// The text of `zoo2d3-cli script --help`.
const char* scriptHelp();

}  // namespace cli
