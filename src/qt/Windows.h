#pragma once
// The windows around the bound controls: the main window (menu bar, the
// scrollable client area with its picture, status bar) and the dialog a
// secondary form is shown in.
#include <functional>
#include <memory>

#include <QDialog>
#include <QMainWindow>

#include "qt/Binder.h"
#include "ui/Ui.h"

class QLabel;
class QScrollArea;

namespace qt {

class QtCanvas;

class MainWindow : public QMainWindow {
public:
    MainWindow(ui::Form& form, QtCanvas* picture, QWidget* parent = nullptr, ControlFilter include = {});
    ~MainWindow() override;
    ClientArea* client() const { return client_; }
    FormBinder& binder() const { return *binder_; }
    // A size that shows the whole client area, within the available screen.
    void fitToScreen();
    // The window (its frame included) moved and, where it must, shrunk into
    // the available part of the screen it stands on: a place remembered on a
    // larger screen comes back whole (ui::fitToArea).
    void fitIntoScreen();

    // The picture's zoom, in steps of kZoomSteps; the scroll bars keep
    // their relative position. True when the zoom changed.
    static constexpr double kZoomSteps[] = {0.25, 0.5, 0.75, 1, 1.5, 2, 3, 4};
    bool zoomBy(int steps);
    bool setZoom(double zoom);
    double zoom() const;
    bool canZoom(int steps) const;
    // The picture beside the panels (right of the client area's controls)
    // instead of under them.
    void setPictureBeside(bool beside);
    bool pictureBeside() const;
    // The right edge of the controls the window shows (the picture beside
    // them starts there).
    int panelsRight() const;
    // Runs after every change of the zoom or the picture's place.
    std::function<void()> onZoom;

    // Asked before the window closes: false keeps it open.
    std::function<bool()> mayClose;
    // Runs when the window closes, before the windows it opened are closed.
    std::function<void()> onClose;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    ui::Form& form_;
    QScrollArea* scroll_;
    ClientArea* client_;
    std::unique_ptr<FormBinder> binder_;
    QLabel* zoomLabel_;
};

class FormDialog : public QDialog {
public:
    FormDialog(ui::Form& form, QtCanvas* picture, QWidget* parent = nullptr, bool pictureOverControls = false,
               ControlFilter include = {});
    ~FormDialog() override;
    ClientArea* client() const { return client_; }
    FormBinder& binder() const { return *binder_; }
    ui::Form& form() const { return form_; }
    // The window's content follows its size: the form's layout shown as
    // large as the window holds it, the proportions kept. The window opens
    // `openScale` times the layout's size, as far as the screen allows, and
    // never smaller than the layout.
    void scaleWithWindow(double openScale);
    // The layout's scale as shown now (1 while it does not scale).
    double layoutScale() const;
    // A window of its own that blocks nothing and is no dependant of the
    // main window (the window manager minimises it alone); and back to a
    // dialog of `owner`, which a modal show blocks. Only while it is hidden.
    void makePanel();
    void attachTo(QWidget* owner);
    bool isPanel() const { return parentWidget() == nullptr; }
    // Minimised while modal, it becomes a panel (and the main window, if the
    // window manager minimised it along, comes back).
    bool panelWhenMinimised = false;

protected:
    void changeEvent(QEvent* e) override;

private:
    void fitLayout();
    QWidget* owner_ = nullptr;
    ui::Form& form_;
    ClientArea* client_;
    std::unique_ptr<FormBinder> binder_;
};

}  // namespace qt
