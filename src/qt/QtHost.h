#pragma once
// The system around the windows, with Qt: modal message boxes, secondary
// windows (modal to the main window, without blocking it), file dialogs and
// the wall clock; and the ui timers run on QTimers.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

#include "ui/Ui.h"

class QSettings;
class QTimer;
class QWidget;

namespace qt {

class FormDialog;
class QtCanvas;

// A filter as the windows write it ("Text (*.txt)|*.txt|All|*.*") for a Qt file dialog.
QString toQtFilter(const std::string& filter);

class QtHost : public ui::Host {
public:
    QtHost();
    ~QtHost() override;

    // Boxes and dialogs are modal to this window.
    QPointer<QWidget> mainWindow;

    Answer messageBox(const std::string& caption, const std::string& text, bool stopButton) override;
    int choose(const std::string& caption, const std::string& text, const std::vector<std::string>& buttons) override;
    void showModal(ui::Form& form) override;
    // The form in a window of its own that blocks nothing, not tied to the
    // main window (minimising it leaves the main window as it is); a form
    // already shown stays as it is, raised.
    void showPanel(ui::Form& form);
    // A form shown modal that is minimised becomes such a panel (set before
    // its first showing).
    void panelWhenMinimised(ui::Form& form) { panelWhenMinimised_.insert(&form); }
    std::string openFileName(const std::string& filter) override { return fileName(false, filter); }
    std::string saveFileName(const std::string& filter) override { return fileName(true, filter); }
    std::string folderName(const std::string& title) override;
    std::uint32_t wallClockSeconds() override;
    // A progress dialog with Cancel, modal to the application, while the
    // work runs on a thread of its own.
    bool runLong(const std::string& title, const std::function<void(const Report&)>& work) override;
    // How often the dialog takes the work's last report, in milliseconds.
    int progressInterval = 100;

    // The file dialogs open where the last one of the same filter ended,
    // also in later runs of the program when `settings` is set.
    QSettings* settings = nullptr;
    QString lastDirectory(const std::string& filter) const;
    void rememberDirectory(const std::string& filter, const std::string& fileName);

    // The dialog a form is shown in, built on first use and kept, as the
    // forms keep their state while hidden.
    FormDialog& dialogFor(ui::Form& form);
    // The picture a form draws on when it is shown in a dialog, if any. With
    // `overControls` it is what the form draws straight onto the window: it
    // lies over the image controls, transparent where nothing is drawn.
    void setPicture(ui::Form& form, QtCanvas* picture, bool overControls = false) {
        pictures_[&form] = {picture, overControls};
    }
    // A form whose dialog's content follows the dialog's size, opening
    // `openScale` times the form's size where the screen allows
    // (FormDialog::scaleWithWindow); set before its first showing.
    void scaleWithWindow(ui::Form& form, double openScale) { scaling_[&form] = openScale; }
    void closeAll();
    // The controls a secondary window shows itself (all when empty); set
    // before its first showing.
    std::function<bool(const ui::Control*)> dialogFilter;

    // For tests and scripted runs: answer boxes and file dialogs without
    // showing them, and record what would have been shown.
    std::optional<Answer> autoAnswer;
    std::optional<std::string> autoFileName;
    struct Box { std::string caption, text; };
    std::vector<Box> boxes;

private:
    std::string fileName(bool save, const std::string& filter);
    std::map<ui::Form*, std::unique_ptr<FormDialog>> dialogs_;
    std::map<std::string, QString> directories_;  // by filter, this run's
    struct Picture {
        QtCanvas* picture = nullptr;
        bool overControls = false;
    };
    std::map<ui::Form*, Picture> pictures_;
    std::map<ui::Form*, double> scaling_;
    std::set<ui::Form*> panelWhenMinimised_;
};

// Runs every timer of a scheduler on a QTimer. A tick calls Timer::tick(),
// which refuses to run inside another handler or a modal box.
class QtTimers {
public:
    explicit QtTimers(ui::Scheduler& scheduler);
    ~QtTimers();
    QtTimers(const QtTimers&) = delete;
    QtTimers& operator=(const QtTimers&) = delete;
    // Whether the platform timer of `t` is armed.
    bool armed(const ui::Timer& t) const;

private:
    QTimer* timerFor(ui::Timer& t);
    void arm(ui::Timer& t);

    ui::Scheduler& scheduler_;
    std::map<const ui::Timer*, QTimer*> timers_;
    QElapsedTimer clock_;
};

}  // namespace qt
