#pragma once
// The windows around the bound controls: the main window (menu bar, the
// scrollable client area with its picture, status bar) and the dialog a
// secondary form is shown in.
#include <memory>

#include <QDialog>
#include <QMainWindow>

#include "qt/Binder.h"
#include "ui/Ui.h"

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

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    ui::Form& form_;
    QScrollArea* scroll_;
    ClientArea* client_;
    std::unique_ptr<FormBinder> binder_;
};

class FormDialog : public QDialog {
public:
    FormDialog(ui::Form& form, QtCanvas* picture, QWidget* parent = nullptr, bool pictureOverControls = false,
               ControlFilter include = {});
    ~FormDialog() override;
    ClientArea* client() const { return client_; }
    FormBinder& binder() const { return *binder_; }
    ui::Form& form() const { return form_; }

private:
    ui::Form& form_;
    ClientArea* client_;
    std::unique_ptr<FormBinder> binder_;
};

}  // namespace qt
