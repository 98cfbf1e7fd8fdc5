#include "qt/Windows.h"

#include <algorithm>

#include <QCloseEvent>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QVBoxLayout>

#include "qt/QtCanvas.h"

namespace qt {

MainWindow::MainWindow(ui::Form& form, QtCanvas* picture, QWidget* parent, ControlFilter include)
    : QMainWindow(parent), form_(form) {
    setWindowTitle(QString::fromStdString(form.caption));
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(false);
    client_ = new ClientArea(form, picture);
    scroll_->setWidget(client_);
    setCentralWidget(scroll_);
    binder_ = std::make_unique<FormBinder>(form, client_, menuBar(), statusBar(),
                                           FormBinder::Options{std::move(include), false});
    fitToScreen();
}

MainWindow::~MainWindow() {
    binder_.reset();
}

void MainWindow::fitToScreen() {
    const int chromeH = menuBar()->sizeHint().height() + statusBar()->sizeHint().height();
    QSize want(client_->width(), client_->height() + chromeH);
    if (const QScreen* s = screen()) {
        const QRect avail = s->availableGeometry();
        // Leave room for the window frame the window manager adds.
        want = want.boundedTo(avail.size() - QSize(16, 48));
    }
    resize(want);
}

void MainWindow::closeEvent(QCloseEvent* e) {
    form_.visible = false;
    QMainWindow::closeEvent(e);
}

FormDialog::FormDialog(ui::Form& form, QtCanvas* picture, QWidget* parent, bool pictureOverControls,
                       ControlFilter include)
    : QDialog(parent), form_(form) {
    setWindowTitle(QString::fromStdString(form.caption));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QMenuBar* bar = nullptr;
    if (!form.menu.empty()) {
        bar = new QMenuBar(this);
        layout->setMenuBar(bar);
    }
    client_ = new ClientArea(form, picture, this, pictureOverControls);
    layout->addWidget(client_);
    binder_ = std::make_unique<FormBinder>(form, client_, bar, nullptr, FormBinder::Options{std::move(include), false});
    client_->raisePicture();
    // A form closes itself by hiding ("OK" of the About window).
    binder_->afterUserAction = [this] {
        if (!form_.visible && isVisible()) accept();
    };
    connect(this, &QDialog::finished, this, [this] { form_.visible = false; });
}

FormDialog::~FormDialog() {
    binder_.reset();
}

}  // namespace qt
