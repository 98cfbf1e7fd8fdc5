#include "qt/Windows.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include <QApplication>
#include <QGuiApplication>

#include <QCloseEvent>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include "qt/QtCanvas.h"
#include "ui/Geometry.h"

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
    // The zoom, while the picture is not shown as drawn: the first of the
    // permanent part, left of what the form puts there.
    zoomLabel_ = new QLabel(statusBar());
    statusBar()->addPermanentWidget(zoomLabel_);
    zoomLabel_->hide();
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

void MainWindow::fitIntoScreen() {
    const QRect inner = geometry();
    const QScreen* s = QGuiApplication::screenAt(inner.center());
    if (!s) s = screen();
    if (!s) return;
    // What the window manager adds around the window, once it is known.
    const QRect outer = frameGeometry().isValid() ? frameGeometry() : inner;
    const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                         outer.bottom() - inner.bottom());
    const QRect avail = s->availableGeometry();
    const QSize least = minimumSizeHint().expandedTo(QSize(200, 150));
    const ui::Rect fitted = ui::fitToArea({outer.x(), outer.y(), outer.width(), outer.height()},
                                          {avail.x(), avail.y(), avail.width(), avail.height()},
                                          least.width() + frame.left() + frame.right(),
                                          least.height() + frame.top() + frame.bottom());
    const QRect want = QRect(fitted.x, fitted.y, fitted.width, fitted.height).marginsRemoved(frame);
    if (want != inner) setGeometry(want);
}

namespace {
// The step of kZoomSteps nearest to `zoom`, `steps` on (clamped).
int zoomStep(double zoom, int steps) {
    const int n = static_cast<int>(std::size(MainWindow::kZoomSteps));
    int at = 0;
    for (int k = 1; k < n; ++k)
        if (std::abs(MainWindow::kZoomSteps[k] - zoom) < std::abs(MainWindow::kZoomSteps[at] - zoom)) at = k;
    return std::clamp(at + steps, 0, n - 1);
}
}  // namespace

double MainWindow::zoom() const { return client_->zoom(); }

bool MainWindow::canZoom(int steps) const { return kZoomSteps[zoomStep(zoom(), steps)] != zoom(); }

bool MainWindow::zoomBy(int steps) { return setZoom(kZoomSteps[zoomStep(zoom(), steps)]); }

bool MainWindow::pictureBeside() const { return !client_->pictureOrigin().isNull(); }

void MainWindow::setPictureBeside(bool beside) {
    if (beside == pictureBeside()) return;
    client_->setPictureView(zoom(), beside ? QPoint(panelsRight() + 8, 0) : QPoint());
    // Both side by side where the screen allows; else as much of the picture
    // as fits, and always the panels with the counts from the left edge on.
    if (isVisible()) fitToScreen();
    scroll_->horizontalScrollBar()->setValue(0);
    scroll_->verticalScrollBar()->setValue(0);
    if (onZoom) onZoom();
}

int MainWindow::panelsRight() const {
    // What the window shows of its controls (the hidden experiment controls
    // stand far to the right in the layout, but are not shown).
    int right = 0;
    for (QObject* o : client_->children())
        if (auto* w = qobject_cast<QWidget*>(o); w && w->isVisibleTo(client_)) right = std::max(right, w->geometry().right() + 1);
    return right > 0 ? right : form_.width;
}

bool MainWindow::setZoom(double z) {
    if (z == zoom() || !client_->picture()) return false;
    QScrollBar* bars[2] = {scroll_->horizontalScrollBar(), scroll_->verticalScrollBar()};
    double at[2];
    for (int k = 0; k < 2; ++k)
        at[k] = bars[k]->maximum() > 0 ? static_cast<double>(bars[k]->value()) / bars[k]->maximum() : 0;
    client_->setPictureView(z, client_->pictureOrigin());
    for (int k = 0; k < 2; ++k) bars[k]->setValue(static_cast<int>(at[k] * bars[k]->maximum() + 0.5));
    zoomLabel_->setText(QStringLiteral("Picture %1%").arg(qRound(z * 100)));
    zoomLabel_->setVisible(z != 1);
    if (onZoom) onZoom();
    return true;
}

void MainWindow::closeEvent(QCloseEvent* e) {
    if (mayClose && !mayClose()) {
        e->ignore();
        return;
    }
    if (onClose) onClose();
    // The windows it opened go with it, also those shown as panels of their own.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && (w->parentWidget() == this || dynamic_cast<FormDialog*>(w)) && w->isVisible()) w->close();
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

void FormDialog::scaleWithWindow(double openScale) {
    const int w = std::max(form_.width, 1), h = std::max(form_.height, 1);
    client_->setMinimumSize(w / 2, h / 2);
    client_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    client_->onResize = [this] { fitLayout(); };
    const int menuHeight = layout()->menuBar() ? layout()->menuBar()->sizeHint().height() : 0;
    double scale = openScale;
    if (const QScreen* s = screen()) {
        // Leave room for the window frame the window manager adds.
        const QSize avail = s->availableGeometry().size() - QSize(16, 48 + menuHeight);
        scale = std::min({scale, static_cast<double>(avail.width()) / w, static_cast<double>(avail.height()) / h});
    }
    scale = std::max(scale, 1.0);
    resize(qRound(w * scale), qRound(h * scale) + menuHeight);
    fitLayout();
}

double FormDialog::layoutScale() const { return client_->layoutScale(); }

void FormDialog::makePanel() {
    if (isVisible() || isPanel()) return;
    if (parentWidget()) owner_ = parentWidget();
    setParent(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                           Qt::WindowCloseButtonHint);
    setWindowModality(Qt::NonModal);
}

void FormDialog::attachTo(QWidget* owner) {
    if (isVisible() || !owner || parentWidget() == owner) return;
    owner_ = owner;
    setParent(owner, Qt::Dialog);
}

void FormDialog::changeEvent(QEvent* e) {
    QDialog::changeEvent(e);
    if (e->type() != QEvent::WindowStateChange || !panelWhenMinimised || !isMinimized() ||
        windowModality() == Qt::NonModal)
        return;
    // Minimised, it would leave the main window blocked, or hide it with
    // itself: it goes on minimised as a panel, and the main window is usable.
    QWidget* owner = parentWidget();
    QTimer::singleShot(0, this, [this, owner] {
        hide();
        makePanel();
        showMinimized();
        if (owner && owner->isMinimized()) owner->showNormal();
    });
}

void FormDialog::fitLayout() {
    const double scale = std::min(static_cast<double>(client_->width()) / std::max(form_.width, 1),
                                  static_cast<double>(client_->height()) / std::max(form_.height, 1));
    if (scale <= 0) return;
    client_->setLayoutScale(scale);
    binder_->setLayoutScale(scale);
}

FormDialog::~FormDialog() {
    binder_.reset();
}

}  // namespace qt
