#pragma once
// The pictures of a script with the Qt front end: the main window's picture
// in a QImage canvas, and whole windows drawn by the desktop's widgets on the
// offscreen platform. The application object is made on first use.
#include <map>
#include <memory>

#include "cli/Script.h"

class QApplication;

namespace qt {
class QtCanvas;
}

namespace cli {

class QtScriptPictures : public ScriptPictures {
public:
    QtScriptPictures();
    ~QtScriptPictures() override;
    ui::Canvas& picture(int width, int height) override;
    bool savePicture(const std::string& path) override;
    bool saveWindow(ui::Form& form, bool mainWindow, const std::string& path) override;
    ui::Canvas* windowPicture(ui::Form& form) override;

private:
    void ensureApplication();
    std::unique_ptr<QApplication> app_;
    std::unique_ptr<qt::QtCanvas> picture_;
    std::map<const ui::Form*, std::unique_ptr<qt::QtCanvas>> windowPictures_;
};

}  // namespace cli
