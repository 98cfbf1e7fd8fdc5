/*
 * Binds the toolkit-neutral ui::Form controls and menus to Qt widgets and actions, and shows a
 * form's picture inside a client area. FormBinder goes through the form's controls and makes one
 * widget for each, binding parents first so that children are created inside them. Each widget
 * gets a Binding with a sync function, and each control's onChanged is hooked so that any change
 * to the model re-runs refresh. refresh copies geometry, enabled, visible, the red mark and the
 * kind's own state into the widget, under a syncing_ guard that stops widget signals raised by
 * that copy from feeding back. User input goes the other way: the widget's signal writes into the
 * control, then refresh and afterUserAction run. ClientArea paints a QtCanvas itself, with zoom
 * and origin, or through a transparent overlay above the controls; it batches repaints with a 15
 * ms timer that the canvas's onDirty starts, and maps mouse positions back to picture pixels
 * before calling the form's handlers.
 */
#include "qt/Binder.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <QAction>
#include <QKeySequence>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QValueAxis>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegion>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

#include "qt/QtCanvas.h"

namespace qt {

namespace {

// Qt 6 reads the std::string as UTF-8.
QString q(const std::string& s) { return QString::fromStdString(s); }

// Mouse buttons as the windows number them: left 0, right 1, middle 2.
int buttonNumber(Qt::MouseButton b) {
    // Every other button, including the extra side buttons and NoButton, counts as left (0).
    switch (b) {
        case Qt::RightButton: return 1;
        case Qt::MiddleButton: return 2;
        default: return 0;
    }
}

// A group box drawn as the windows lay theirs out: the etched frame starts
// half a text line down and the caption stands over its top edge, so the
// controls' coordinates inside the group mean what the layout says.
class GroupFrame : public QWidget {
public:
    // The frame fills its own background, so a group placed on the bare picture hides the picture
    // behind it.
    explicit GroupFrame(QWidget* parent) : QWidget(parent) { setAutoFillBackground(true); }
    void setTitle(const QString& t) {
        // sync calls this on every refresh; an unchanged title causes no repaint.
        if (t == title_) return;
        title_ = t;
        update();
    }
    const QString& title() const { return title_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QFontMetrics fm(font());
        // The frame's top edge lies half a text line down, so the caption's middle sits on it.
        // With a font height of 16 the frame starts at y = 8; the right and bottom insets keep the
        // last pixel row and column inside the widget.
        const QRect frame = rect().adjusted(0, fm.height() / 2, -1, -1);
        p.setPen(palette().color(QPalette::Mid));
        // Two rectangles one pixel apart, dark then light, give the etched look.
        p.drawRect(frame.adjusted(0, 0, -1, -1));
        p.setPen(palette().color(QPalette::Light));
        p.drawRect(frame.adjusted(1, 1, 0, 0));
        if (title_.isEmpty()) return;
        // The caption box starts 8 px in and is 4 px wider than the text, which is centred in it.
        // Filling it with the window colour erases the frame line under the text.
        const QRect t(8, 0, fm.horizontalAdvance(title_) + 4, fm.height());
        p.fillRect(t, palette().window());
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(t, Qt::AlignCenter, title_);
    }

private:
    QString title_;
};

// The up/down arrow pair of an edit field.
class UpDownWidget : public QWidget {
public:
    // ud is captured by reference, so the ui::UpDown must outlive this widget. Each arrow steps by
    // one and then runs after, which refreshes the binding.
    UpDownWidget(ui::UpDown& ud, std::function<void()> after, QWidget* parent) : QWidget(parent) {
        up_ = new QToolButton(this);
        down_ = new QToolButton(this);
        up_->setArrowType(Qt::UpArrow);
        down_->setArrowType(Qt::DownArrow);
        for (QToolButton* b : {up_, down_}) {
            // Holding an arrow repeats clicked, and each repeat is a separate press plus refresh.
            b->setAutoRepeat(true);
            // The arrows never take focus, so the edit field keeps it while they are clicked.
            b->setFocusPolicy(Qt::NoFocus);
        }
        QObject::connect(up_, &QToolButton::clicked, this, [&ud, after] { ud.press(+1); after(); });
        QObject::connect(down_, &QToolButton::clicked, this, [&ud, after] { ud.press(-1); after(); });
    }
    QToolButton* up() const { return up_; }
    QToolButton* down() const { return down_; }

protected:
    void resizeEvent(QResizeEvent*) override {
        // An odd height gives the extra pixel to the down arrow: height 21 gives up 10 and down
        // 11.
        const int h = height() / 2;
        up_->setGeometry(0, 0, width(), h);
        down_->setGeometry(0, h, width(), height() - h);
    }

private:
    QToolButton* up_;
    QToolButton* down_;
};

// A group of radio buttons laid out in columns, filled column by column.
class RadioGroupWidget : public GroupFrame {
public:
    RadioGroupWidget(ui::RadioGroup& rg, std::function<void()> after, QWidget* parent)
        : GroupFrame(parent), rg_(rg), after_(std::move(after)) {}

    // Mirrors the group: the buttons are rebuilt only when the number of items changed, then each
    // button's text and check come from the group. An itemIndex of -1 leaves every button
    // unchecked.
    void sync() {
        if (static_cast<int>(buttons_.size()) != static_cast<int>(rg_.items.size())) rebuild();
        for (std::size_t k = 0; k < buttons_.size(); ++k) {
            buttons_[k]->setText(q(rg_.items[k]));
            buttons_[k]->setChecked(static_cast<int>(k) == rg_.itemIndex());
        }
        layoutButtons();
    }
    const std::vector<QRadioButton*>& buttons() const { return buttons_; }

protected:
    void resizeEvent(QResizeEvent*) override { layoutButtons(); }

private:
    void rebuild() {
        // Deleting a button also drops its clicked connection, so stale indices never fire.
        for (QRadioButton* b : buttons_) delete b;
        buttons_.clear();
        for (std::size_t k = 0; k < rg_.items.size(); ++k) {
            auto* b = new QRadioButton(this);
            // The group decides which item is on, also "none" (index -1).
            b->setAutoExclusive(false);
            const int index = static_cast<int>(k);
            QObject::connect(b, &QRadioButton::clicked, this, [this, index] {
                // A non-exclusive radio button toggles itself when clicked, so clicking the
                // checked one would clear it; after() refreshes the binding, and sync puts the
                // group's own choice back.
                rg_.setItemIndex(index);
                after_();
            });
            // Buttons added to an already visible parent stay hidden unless shown explicitly.
            b->show();
            buttons_.push_back(b);
        }
    }
    void layoutButtons() {
        if (buttons_.empty()) return;
        const int n = static_cast<int>(buttons_.size());
        // Column count is clamped to 1..n and buttons fill columns top to bottom. For n = 5 and 2
        // columns: rows = 3, and item k = 3 goes to column 1, row 0.
        const int cols = std::clamp(rg_.columns, 1, n);
        const int rows = (n + cols - 1) / cols;
        // The rows begin one text line down, below the caption, with an 8 px left inset. The
        // max(1, ...) keeps sizes positive when the group is tiny.
        const int top = fontMetrics().height();
        const int colWidth = std::max(1, (width() - 8) / cols);
        const int rowHeight = std::max(1, (height() - top - 2) / rows);
        for (int k = 0; k < n; ++k) {
            const int c = k / rows, r = k % rows;
            buttons_[k]->setGeometry(8 + c * colWidth, top + r * rowHeight, colWidth, rowHeight);
        }
    }

    ui::RadioGroup& rg_;
    std::function<void()> after_;
    std::vector<QRadioButton*> buttons_;
};

// A picture control: its content is painted at its own size and shown
// stretched over the control. Presses on it stay with it. A control that
// copies another picture looks for changes of it a few times a second.
class ImageWidget : public QWidget {
public:
    // When this picture copies another QtCanvas, a 250 ms timer owned by the widget compares the
    // source's change counter with copied_ and repaints only while the widget is visible and the
    // counter has moved.
    ImageWidget(ui::Image& image, QWidget* parent) : QWidget(parent), image_(image) {
        if (auto* source = dynamic_cast<QtCanvas*>(image_.copyOf)) {
            auto* poll = new QTimer(this);
            QObject::connect(poll, &QTimer::timeout, this, [this, source] {
                if (isVisible() && source->changes() != copied_) update();
            });
            poll->start(kCopyRefreshMs);
        }
    }
    static constexpr int kCopyRefreshMs = 250;
    // Marks the content stale so that the next paint runs the control's paint callback again;
    // update only schedules that paint.
    void invalidate() {
        stale_ = true;
        update();
    }
    // Drawn at the size it is shown (sharp text at any size) instead of at
    // its own size and then stretched.
    void setDrawnAsShown(bool on) {
        if (on == asShown_) return;
        asShown_ = on;
        invalidate();
    }
    // Renders first if needed; the returned image belongs to canvas_ and is replaced when a later
    // render changes the size.
    const QImage& content() {
        render();
        return canvas_->image();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        // A copy draws the source's image stretched over the widget and keeps no canvas of its
        // own; copied_ records which change was shown.
        if (auto* source = dynamic_cast<QtCanvas*>(image_.copyOf)) {
            copied_ = source->changes();
            p.drawImage(rect(), source->image());
            return;
        }
        // A picture size of zero or less draws nothing.
        if (image_.pictureWidth <= 0 || image_.pictureHeight <= 0) return;
        render();
        p.drawImage(rect(), canvas_->image());
    }
    // The press is accepted before any check, so it never reaches the parent, even when it is not
    // handled.
    void mousePressEvent(QMouseEvent* e) override {
        e->accept();
        // Zero width or height would divide by zero in toPicture.
        if (!image_.onMouseDown || width() <= 0 || height() <= 0) return;
        const QPoint p = toPicture(e->position());
        image_.mouseDown(buttonNumber(e->button()), p.x(), p.y());
        if (afterPress) afterPress();
    }
    bool event(QEvent* e) override {
        // Only tooltip events on a picture with tipAt are handled here; everything else goes to
        // QWidget.
        if (e->type() != QEvent::ToolTip || !image_.tipAt) return QWidget::event(e);
        auto* help = static_cast<QHelpEvent*>(e);
        const QPoint p = toPicture(help->pos());
        const std::string tip = width() > 0 && height() > 0 ? image_.tipAt(p.x(), p.y()) : std::string();
        // An empty tip hides any shown tooltip and ignores the event, yet the function still
        // reports it as handled.
        if (tip.empty()) {
            QToolTip::hideText();
            e->ignore();
        } else {
            // Shown again as the pointer moves on to another cell.
            QToolTip::showText(help->globalPos(), QString::fromStdString(tip), this, QRect(help->pos(), QSize(1, 1)));
        }
        return true;
    }
    void resizeEvent(QResizeEvent*) override {
        // Only the as-shown canvas depends on the widget's size; at the picture's own size a
        // resize changes nothing.
        if (asShown_) stale_ = true;
    }

public:
    std::function<void()> afterPress;

private:
    // Back from the stretched widget to the picture's pixels.
    QPoint toPicture(QPointF at) const {
        // The coordinates are scaled by picture size over widget size and truncated: a picture 100
        // wide shown 200 wide maps x = 150 to 75.
        return QPoint(static_cast<int>(at.x() * image_.pictureWidth / width()),
                      static_cast<int>(at.y() * image_.pictureHeight / height()));
    }
    void render() {
        // At least 1, so the scale factors below never divide by zero.
        const int w = std::max(image_.pictureWidth, 1), h = std::max(image_.pictureHeight, 1);
        // As shown, the canvas is the widget's size in device pixels: a 200x100 widget at ratio 2
        // gives a 400x200 canvas, and for a 100x50 picture the scale is 4 on both axes.
        const QSize size = asShown_ ? (QSizeF(this->size()) * devicePixelRatioF()).toSize().expandedTo(QSize(1, 1))
                                    : QSize(w, h);
        // The canvas is recreated only when its size changes, and a new canvas is always drawn.
        if (!canvas_ || canvas_->image().size() != size) {
            canvas_ = std::make_unique<QtCanvas>(size.width(), size.height(), ui::kWhite);
            canvas_->setScale(static_cast<double>(size.width()) / w, static_cast<double>(size.height()) / h);
            stale_ = true;
        }
        if (!stale_) return;
        stale_ = false;
        // Every render starts from white and repaints everything; the dirty rectangle the paint
        // leaves is taken and dropped, since this widget draws the whole canvas anyway.
        canvas_->clearTo(ui::kWhite);
        if (image_.paint) image_.paint(*canvas_);
        canvas_->takeDirty();
    }

    ui::Image& image_;
    std::unique_ptr<QtCanvas> canvas_;
    bool stale_ = true;
    bool asShown_ = false;
    // Zero until the first paint, so the poll repaints as soon as the source has any change.
    std::uint64_t copied_ = 0;  // the source's change count when last copied
};

// A line chart drawn with Qt Charts: one line series per series of the
// control, in the colour of its first point (the series' own when it is
// empty); points of another colour are marked in theirs.
class ChartWidget : public QChartView {
public:
    // Both axes are children of the chart, and the chart belongs to the view once setChart runs.
    // The legend is hidden and the labels use %g.
    ChartWidget(ui::Chart& chart, QWidget* parent) : QChartView(parent), chart_(chart) {
        auto* c = new QChart();
        c->legend()->hide();
        c->setMargins(QMargins(2, 2, 2, 2));
        ax_ = new QValueAxis(c);
        ay_ = new QValueAxis(c);
        for (QValueAxis* a : {ax_, ay_}) a->setLabelFormat(QStringLiteral("%g"));
        c->addAxis(ax_, Qt::AlignBottom);
        c->addAxis(ay_, Qt::AlignLeft);
        setChart(c);
        setRenderHint(QPainter::Antialiasing, false);
    }
    void sync() {
        QChart* c = chart();
        // Each sync rebuilds every series from the control; removeAllSeries deletes the previous
        // ones.
        c->removeAllSeries();
        QValueAxis* ax = ax_;
        QValueAxis* ay = ay_;
        // The axes fall back to 0..1 when no series has a point.
        double x0 = 0, x1 = 1, y0 = 0, y1 = 1;
        bool any = false;
        for (const ui::Chart::Series& s : chart_.series) {
            auto* line = new QLineSeries(c);
            line->setName(q(s.name));
            const ui::Color lineColor = s.points.empty() ? s.color : s.points.front().color;
            QList<QPointF> pts;
            pts.reserve(static_cast<qsizetype>(s.points.size()));
            for (const ui::Chart::Point& p : s.points) {
                pts.append(QPointF(p.x, p.y));
                // The first point seeds the bounds, so they are not pulled toward the 0..1
                // defaults.
                if (!any) {
                    x0 = x1 = p.x;
                    y0 = y1 = p.y;
                    any = true;
                }
                x0 = std::min(x0, p.x);
                x1 = std::max(x1, p.x);
                y0 = std::min(y0, p.y);
                y1 = std::max(y1, p.y);
            }
            line->replace(pts);
            // Only points whose colour differs from the line's get their own colour and a visible
            // marker.
            for (qsizetype k = 0; k < static_cast<qsizetype>(s.points.size()); ++k)
                if (s.points[static_cast<std::size_t>(k)].color != lineColor)
                    line->setPointConfiguration(
                        static_cast<int>(k),
                        {{QXYSeries::PointConfiguration::Color, toQColor(s.points[static_cast<std::size_t>(k)].color)},
                         {QXYSeries::PointConfiguration::Visibility, true}});
            c->addSeries(line);
            line->setColor(toQColor(lineColor));  // after the chart's theme has given it one
            line->attachAxis(ax);
            line->attachAxis(ay);
        }
        // Flat ranges widen by one: a single point (3, 5) gives x 3..4 and y 5..6.
        if (x1 <= x0) x1 = x0 + 1;
        if (y1 <= y0) y1 = y0 + 1;
        ax->setRange(x0, x1);
        ay->setRange(y0, y1);
    }

private:
    ui::Chart& chart_;
    QValueAxis* ax_;
    QValueAxis* ay_;
};

// A read-only memo that tells when it comes into view.
class MemoWidget : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;
    // Called after the base showEvent, each time the memo becomes visible.
    std::function<void()> onShown;

protected:
    void showEvent(QShowEvent* e) override {
        QPlainTextEdit::showEvent(e);
        if (onShown) onShown();
    }
};

// A picture over the other widgets of a window: transparent where nothing is
// drawn, and presses go through it to what lies below.
class PictureOverlay : public QWidget {
public:
    // Mouse events pass through to the controls below, and with no background painted, anything
    // the picture leaves untouched shows what lies below.
    PictureOverlay(QtCanvas& picture, QWidget* parent) : QWidget(parent), picture_(picture) {
        setAttribute(Qt::WA_TransparentForMouseEvents, true);
        setAttribute(Qt::WA_NoSystemBackground, true);
    }

    // The picture shown `scale` times its size.
    double scale = 1;

protected:
    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        const QRect r = e->rect();
        // At scale 1 only the exposed rectangle is copied. Otherwise the whole picture is drawn
        // scaled, and the painter clips it to the exposed region.
        if (scale == 1) {
            p.drawImage(r.topLeft(), picture_.image(), r);
            return;
        }
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.scale(scale, scale);
        p.drawImage(QPoint(0, 0), picture_.image());
    }

private:
    QtCanvas& picture_;
};

// True at the start of the text or after a character that is not a letter or digit; in "Show RCA"
// the R at index 5 qualifies.
bool wordStart(const QString& s, int k) { return k == 0 || !s[k - 1].isLetterOrNumber(); }

// The letter an action's text marks with "&", if any.
QChar mnemonicOf(const QString& text) {
    // "&&" is an escaped ampersand and is skipped; a trailing "&" marks nothing. "Save && &Load"
    // gives 'l'.
    for (int k = 0; k + 1 < text.size(); ++k) {
        if (text[k] != QLatin1Char('&')) continue;
        if (text[k + 1] != QLatin1Char('&')) return text[k + 1].toLower();
        ++k;
    }
    return {};
}

void applyFont(QWidget* w, const ui::Control& c) {
    // Without a pixel size or bold the widget keeps its inherited font.
    if (c.fontPixels <= 0 && !c.fontBold) return;
    QFont f = w->font();
    if (c.fontPixels > 0) f.setPixelSize(c.fontPixels);
    if (c.fontBold) f.setBold(true);
    w->setFont(f);
}

}  // namespace

// The letters the siblings already use are collected; the first pass takes the first free letter
// or digit that starts a word, the second any free one. For "Show T6" with 's' taken the result is
// 't'. The result is null when every candidate is taken.
QChar pickMnemonic(const QString& caption, const QList<QAction*>& siblings) {
    QString taken;
    for (const QAction* a : siblings)
        if (const QChar c = mnemonicOf(a->text()); !c.isNull()) taken += c;
    for (const bool wordsOnly : {true, false})
        for (int k = 0; k < caption.size(); ++k) {
            const QChar c = caption[k].toLower();
            if (c.isLetterOrNumber() && (!wordsOnly || wordStart(caption, k)) && !taken.contains(c)) return c;
        }
    return {};
}

// The first match of letter, preferring word starts, gets an "&" in front, and existing ampersands
// are doubled so they show literally. "Show T6" with 't' becomes "Show &T6"; a null letter only
// escapes.
QString markMnemonic(const QString& caption, QChar letter) {
    int at = -1;
    for (const bool wordsOnly : {true, false})
        for (int k = 0; k < caption.size() && at < 0 && !letter.isNull(); ++k)
            if (caption[k].toLower() == letter && (!wordsOnly || wordStart(caption, k))) at = k;
    QString out;
    for (int k = 0; k < caption.size(); ++k) {
        if (k == at) out += QLatin1Char('&');
        if (caption[k] == QLatin1Char('&')) out += QLatin1Char('&');
        out += caption[k];
    }
    return out;
}

// The caption's mnemonic is chosen against the menu's existing actions. Added to the window, the
// window-wide shortcut works while the menu is closed.
QAction* addMenuCommand(QMenu* menu, const QString& caption, const QKeySequence& key, QWidget* window) {
    QAction* a = menu->addAction(withMnemonic(caption, menu->actions()));
    a->setShortcut(key);
    a->setShortcutContext(Qt::WindowShortcut);
    if (window) window->addAction(a);
    return a;
}

// ---- ClientArea --------------------------------------------------------------

ClientArea::ClientArea(ui::Form& form, QtCanvas* picture, QWidget* parent, bool pictureOverControls)
    : QWidget(parent), form_(form), picture_(picture), repaint_(new QTimer(this)) {
    // The area keeps the form's size, at least 1x1, until setPictureView enlarges it.
    setFixedSize(std::max(form.width, 1), std::max(form.height, 1));
    // Tracking delivers moves without a pressed button to onMouseMove.
    setMouseTracking(true);
    setAutoFillBackground(false);
    if (picture && pictureOverControls) {
        overlay_ = new PictureOverlay(*picture, this);
        overlay_->setGeometry(rect());
    }
    // Opaque painting is declared only when the area paints every exposed pixel itself, which is
    // the case with a picture and no overlay.
    setAttribute(Qt::WA_OpaquePaintEvent, picture != nullptr && !overlay_);
    repaint_->setSingleShot(true);
    // Canvas changes are batched: the first onDirty starts the 15 ms timer, later ones while it
    // runs are ignored, and the timeout takes the whole accumulated dirty rectangle.
    repaint_->setInterval(15);
    connect(repaint_, &QTimer::timeout, this, [this] {
        if (!picture_) return;
        const QRect r = picture_->takeDirty();
        // A scaled overlay cannot use the dirty rectangle in picture pixels, so it repaints whole;
        // a direct zoomed or shifted picture converts the rectangle with toArea.
        if (overlay_ && layoutScale_ != 1) overlay_->update();
        else if (overlay_) overlay_->update(r);
        else if (zoom_ == 1 && origin_.isNull()) update(r);
        else update(toArea(r));
    });
    if (picture_) {
        picture_->onDirty = [this] {
            if (!repaint_->isActive()) repaint_->start();
        };
        // Drops what was dirty before binding, since the first paint draws everything anyway.
        picture_->takeDirty();
    }
}

ClientArea::~ClientArea() {
    // The canvas may live longer than this area, and its callback captures this.
    if (picture_) picture_->onDirty = nullptr;
}

void ClientArea::raisePicture() {
    if (overlay_) overlay_->raise();
}

void ClientArea::setLayoutScale(double scale) {
    // Nonpositive or unchanged scales are ignored.
    if (scale <= 0 || scale == layoutScale_) return;
    layoutScale_ = scale;
    if (overlay_) {
        // overlay_ is only ever created as a PictureOverlay.
        static_cast<PictureOverlay*>(overlay_)->scale = scale;
        overlay_->setGeometry(rect());
        overlay_->update();
    }
}

void ClientArea::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The overlay always covers the whole area.
    if (overlay_) overlay_->setGeometry(rect());
    if (onResize) onResize();
}

void ClientArea::setPictureView(double zoom, QPoint origin) {
    // Zoom applies only to a picture drawn directly; with an overlay, without a picture, or for
    // zero, negative or unchanged values nothing happens.
    if (!picture_ || overlay_ || zoom <= 0 || (zoom == zoom_ && origin == origin_)) return;
    zoom_ = zoom;
    origin_ = origin;
    const QRect shown = shownPicture();
    // The area grows to hold the shown picture but never shrinks below the form: a 1000x800
    // picture at zoom 2 and origin (10, 10) gives 2010x1610.
    setFixedSize(QSize(shown.right() + 1, shown.bottom() + 1).expandedTo(QSize(std::max(form_.width, 1),
                                                                              std::max(form_.height, 1))));
    update();
}

QRect ClientArea::shownPicture() const {
    return picture_ ? QRect(origin_, (QSizeF(picture_->image().size()) * zoom_).toSize()) : QRect();
}

// Origin (10, 10), zoom 2 and r = (3, 4, 1, 1) give (16, 18, 2, 2), widened by one pixel all round
// to (15, 17, 4, 4), so rounding at the edges is covered.
QRect ClientArea::toArea(const QRect& r) const {
    return QRectF(origin_.x() + r.x() * zoom_, origin_.y() + r.y() * zoom_, r.width() * zoom_, r.height() * zoom_)
        .toAlignedRect()
        .adjusted(-1, -1, 1, 1);
}

// Three mappings: a layout scale maps back to form coordinates, an unzoomed or overlaid area is
// identity, and a zoomed picture maps to its pixels. False means the point lies outside.
bool ClientArea::toPicture(const QPoint& at, QPoint& onPicture) const {
    if (layoutScale_ != 1) {
        // Back to the form's layout; nothing beyond it.
        const QPointF p = QPointF(at) / layoutScale_;
        // Floor rather than truncation, so points just left of or above zero map to -1 and fall
        // outside.
        onPicture = QPoint(static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y())));
        return QRect(0, 0, form_.width, form_.height).contains(onPicture);
    }
    if (!picture_ || overlay_ || (zoom_ == 1 && origin_.isNull())) {
        onPicture = at;
        return true;
    }
    const QPointF p = QPointF(at - origin_) / zoom_;
    onPicture = QPoint(static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y())));
    // Positions beyond the picture report false, so no handler sees them.
    return picture_->image().rect().contains(onPicture);
}

void ClientArea::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    if (picture_ && !overlay_) {
        const QRect r = e->rect();
        const QRect shown = shownPicture();
        // Unzoomed, only the exposed rectangle is copied, one to one.
        if (zoom_ == 1 && origin_.isNull()) {
            p.drawImage(r.topLeft(), picture_->image(), r);
        } else if (const QRect part = r.intersected(shown); !part.isEmpty()) {
            // Cells stay sharp: each pixel of the picture becomes a block.
            p.save();
            p.translate(origin_);
            p.scale(zoom_, zoom_);
            // The exposed part is taken back into picture pixels, widened by one and aligned, then
            // clipped to the image. At zoom 4 with origin (0, 0), a part (40, 40, 8, 8) gives (39,
            // 39, 10, 10), and the source becomes (9, 9, 4, 4).
            const QRectF inPicture = QRectF(part.translated(-origin_)).adjusted(-1, -1, 1, 1);
            const QRect source = QRectF(inPicture.topLeft() / zoom_, inPicture.size() / zoom_)
                                     .toAlignedRect()
                                     .intersected(picture_->image().rect());
            p.drawImage(source.topLeft(), picture_->image(), source);
            p.restore();
        }
        // Any exposed area outside the picture is filled, which opaque painting requires.
        const QRegion beyond = QRegion(r).subtracted(QRegion(shown));
        for (const QRect& b : beyond) p.fillRect(b, palette().window());
    } else {
        // Without a picture, or with an overlay, the area is only the window colour; the overlay
        // draws the picture above the controls.
        p.fillRect(e->rect(), palette().window());
    }
}

bool ClientArea::event(QEvent* e) {
    // Picture tooltips exist only for a directly drawn picture and a form with pictureTip; an
    // empty tip hides the tooltip.
    if (e->type() == QEvent::ToolTip && form_.pictureTip && picture_ && !overlay_) {
        const auto* help = static_cast<QHelpEvent*>(e);
        QPoint pos;
        std::string tip;
        if (shownPicture().contains(help->pos()) && toPicture(help->pos(), pos)) tip = form_.pictureTip(pos.x(), pos.y());
        if (tip.empty()) QToolTip::hideText();
        else QToolTip::showText(help->globalPos(), QString::fromStdString(tip), this);
        return true;
    }
    return QWidget::event(e);
}

void ClientArea::mousePressEvent(QMouseEvent* e) {
    QPoint pos;
    // A press without a handler, or outside the picture, is dropped; the handler runs through
    // ui::fire with the form's name.
    if (!form_.onMouseDown || !toPicture(e->position().toPoint(), pos)) return;
    const int button = buttonNumber(e->button());
    ui::fire([&] { form_.onMouseDown(button, pos.x(), pos.y()); }, form_.name);
}

void ClientArea::mouseReleaseEvent(QMouseEvent* e) {
    QPoint pos;
    // Releases follow the same rules as presses, so one outside the picture is lost.
    if (!form_.onMouseUp || !toPicture(e->position().toPoint(), pos)) return;
    const int button = buttonNumber(e->button());
    ui::fire([&] { form_.onMouseUp(button, pos.x(), pos.y()); }, form_.name);
}

void ClientArea::mouseMoveEvent(QMouseEvent* e) {
    QPoint pos;
    // Moves outside the picture are dropped too.
    if (!form_.onMouseMove || !toPicture(e->position().toPoint(), pos)) return;
    ui::fire([&] { form_.onMouseMove(pos.x(), pos.y()); }, form_.name);
}

// ---- FormBinder ------------------------------------------------------------------

struct FormBinder::Binding {
    ui::Control* control = nullptr;
    // QPointer becomes null when Qt deletes the widget or action, so a lookup never returns a
    // dangling pointer.
    QPointer<QWidget> widget;
    QPointer<QAction> action;
    std::function<void()> sync;  // the kind's own state: text, check, items ...
    bool inStatusBar = false;
    bool autoWidth = false;      // labels grow to their caption
    bool built = true;           // ui::commandBuilt
    QChar mnemonic;              // menu items: the letter that chooses it
    // Memos.
    QTimer* memoTimer = nullptr;
    bool memoStale = false;
};

// Menu items are skipped here because buildMenus binds them through the menu tree; include may
// filter controls out. onChanged is hooked only once every widget exists, and each binding is
// refreshed once.
FormBinder::FormBinder(ui::Form& form, QWidget* client, QMenuBar* menuBar, QStatusBar* statusBar, Options options)
    : form_(form), client_(client), statusBar_(statusBar), options_(std::move(options)) {
    for (ui::Control* c : form.controls)
        if (!dynamic_cast<ui::MenuItem*>(c) && (!options_.include || options_.include(c))) bind(c);
    if (menuBar) buildMenus(menuBar);
    for (auto& b : bindings_) {
        ui::Control* c = b->control;
        Binding* raw = b.get();
        // raw stays valid because each Binding is on the heap, owned by bindings_.
        c->onChanged = [this, raw] {
            // A memo change only marks the memo stale; refresh then starts its timer instead of
            // rebuilding the text at once.
            if (raw->memoTimer) raw->memoStale = true;
            refresh(*raw);
        };
        refresh(*raw);
    }
}

FormBinder::~FormBinder() {
    // The controls may outlive the binder, and their onChanged captures this.
    for (auto& b : bindings_) b->control->onChanged = nullptr;
}

QWidget* FormBinder::widget(const ui::Control* c) const {
    auto it = byControl_.find(c);
    // Null for an unbound control, or once Qt has deleted the widget.
    return it == byControl_.end() ? nullptr : it->second->widget.data();
}

QAction* FormBinder::action(const ui::MenuItem* item) const {
    auto it = byControl_.find(item);
    return it == byControl_.end() ? nullptr : it->second->action.data();
}

FormBinder::Binding& FormBinder::newBinding(ui::Control* c) {
    // Bindings live on the heap so that references such as the &b captured in lambdas stay valid
    // while the vector grows.
    auto owned = std::make_unique<Binding>();
    Binding& b = *owned;
    b.control = c;
    bindings_.push_back(std::move(owned));
    byControl_[c] = &b;
    return b;
}

FormBinder::Binding& FormBinder::bind(ui::Control* c) {
    // A control already bound, for example as another control's parent, keeps its single widget.
    if (auto it = byControl_.find(c); it != byControl_.end()) return *it->second;
    Binding& b = newBinding(c);
    b.built = ui::commandBuilt(*c);

    QWidget* parent = client_;
    // The parent is bound first so this widget is created inside the parent's widget; a control
    // that is its own parent, or a parent with no widget, falls back to the client area.
    if (c->parent && c->parent != c) {
        Binding& pb = bind(c->parent);
        if (pb.widget) parent = pb.widget;
    }
    // After a user action the widget shows the control's state again, also
    // when the handler left the value unchanged.
    auto after = [this, &b] {
        refresh(b);
        if (afterUserAction) afterUserAction();
    };

    if (auto* g = dynamic_cast<ui::GroupBox*>(c)) {
        auto* w = new GroupFrame(parent);
        b.widget = w;
        // The starting palette is kept, so a group whose colour returns to button face gets the
        // default window colour back.
        b.sync = [w, g, base = w->palette()] {
            w->setTitle(q(g->caption()));
            QPalette pal = base;
            if (g->color() != ui::kButtonFace) pal.setColor(QPalette::Window, toQColor(g->color()));
            if (w->palette() != pal) w->setPalette(pal);
        };
    } else if (auto* cb = dynamic_cast<ui::CheckBox*>(c)) {
        auto* w = new QCheckBox(parent);
        b.widget = w;
        // clicked comes only from the user, and syncing_ also ignores anything raised while a
        // refresh runs.
        QObject::connect(w, &QCheckBox::clicked, w, [this, cb, after](bool on) {
            if (syncing_) return;
            cb->setChecked(on);
            after();
        });
        b.sync = [w, cb] {
            w->setText(q(cb->caption()));
            w->setChecked(cb->checked());
        };
    } else if (auto* rg = dynamic_cast<ui::RadioGroup*>(c)) {
        auto* w = new RadioGroupWidget(*rg, after, parent);
        b.widget = w;
        b.sync = [w, rg] {
            w->setTitle(q(rg->caption()));
            w->sync();
        };
    } else if (auto* ed = dynamic_cast<ui::Edit*>(c)) {
        auto* w = new QLineEdit(parent);
        b.widget = w;
        // textEdited fires for user edits, not for setText. sync sets text only when it differs,
        // which keeps the cursor in place while typing.
        QObject::connect(w, &QLineEdit::textEdited, w, [this, ed, after](const QString& t) {
            if (syncing_) return;
            ed->setText(t.toStdString());
            after();
        });
        b.sync = [w, ed] {
            const QString t = q(ed->text());
            if (w->text() != t) w->setText(t);
        };
    } else if (auto* ud = dynamic_cast<ui::UpDown*>(c)) {
        // Without a sync, refresh only places, enables and shows the arrows.
        b.widget = new UpDownWidget(*ud, after, parent);
    } else if (auto* bt = dynamic_cast<ui::Button*>(c)) {
        auto* w = new QPushButton(parent);
        // Autodefault is off, so focus never makes a button the default; only isDefault does.
        w->setAutoDefault(false);
        w->setDefault(bt->isDefault);
        b.widget = w;
        QObject::connect(w, &QPushButton::clicked, w, [this, bt, after] {
            if (syncing_) return;
            bt->click();
            after();
        });
        b.sync = [w, bt] { w->setText(q(bt->caption())); };
    } else if (auto* memo = dynamic_cast<ui::Memo*>(c)) {
        auto* w = new MemoWidget(parent);
        w->setReadOnly(true);
        // Long lines wrap at the memo's width, as in the windows' rich edits.
        w->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        w->setFocusPolicy(Qt::ClickFocus);
        QPalette pal = w->palette();
        pal.setColor(QPalette::Text, toQColor(memo->textColor));
        w->setPalette(pal);
        b.widget = w;
        // Stale from the start, so the first refresh schedules the text.
        b.memoStale = true;
        b.memoTimer = new QTimer(w);
        b.memoTimer->setSingleShot(true);
        b.memoTimer->setInterval(kMemoRefreshMs);
        // The single-shot timer batches changes: a burst of onChanged calls rebuilds the text once
        // per interval.
        QObject::connect(b.memoTimer, &QTimer::timeout, w, [this, &b] { refreshMemo(b); });
        // Content that changed while the memo was out of view shows when it comes back.
        w->onShown = [this, &b] {
            if (b.memoStale && !b.memoTimer->isActive()) refreshMemo(b);
        };
    } else if (dynamic_cast<ui::StatusBar*>(c) && statusBar_) {
        auto* w = new QLabel(statusBar_);
        // Permanent widgets sit at the right end of the status bar; others share the left part
        // with stretch 1.
        if (static_cast<ui::StatusBar*>(c)->permanent) statusBar_->addPermanentWidget(w);
        else statusBar_->addWidget(w, 1);
        b.widget = w;
        b.inStatusBar = true;
        b.sync = [w, c] { w->setText(q(c->caption())); };
    } else if (auto* chart = dynamic_cast<ui::Chart*>(c)) {
        auto* w = new ChartWidget(*chart, parent);
        b.widget = w;
        b.sync = [w] { w->sync(); };
    } else if (auto* img = dynamic_cast<ui::Image*>(c)) {
        auto* w = new ImageWidget(*img, parent);
        b.widget = w;
        // Any change of the control redraws the picture on the next paint.
        b.sync = [w] { w->invalidate(); };
        w->afterPress = [this] {
            if (afterUserAction) afterUserAction();
        };
    } else if (dynamic_cast<ui::Label*>(c) || dynamic_cast<ui::StatusBar*>(c)) {
        auto* w = new QLabel(parent);
        w->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        w->setTextFormat(Qt::PlainText);
        if (dynamic_cast<ui::StatusBar*>(c)) {
            w->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            w->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        }
        // On the bare picture a label stands on its own background.
        if (parent == client_) w->setAutoFillBackground(true);
        b.widget = w;
        // Only labels grow to their caption; status panels keep their layout width.
        b.autoWidth = dynamic_cast<ui::Label*>(c) != nullptr;
        b.sync = [w, c] { w->setText(q(c->caption())); };
    } else {
        // A kind this front end does not draw: keep its place.
        b.widget = new QWidget(parent);
    }
    // Fonts come after the kind's own setup, and the memo's condensed face is applied on top of
    // that.
    applyFont(b.widget, *c);
    if (dynamic_cast<ui::Memo*>(c)) {
        // Memo text is set in narrow columns: a condensed face where there is one.
        QFont f = b.widget->font();
        f.setStretch(QFont::SemiCondensed);
        b.widget->setFont(f);
    }
    if (auto* l = qobject_cast<QLabel*>(b.widget.data())) {
        // Captions taller than one line wrap inside the label.
        if (b.autoWidth && c->height >= 2 * l->fontMetrics().height()) {
            l->setWordWrap(true);
            b.autoWidth = false;
        }
    }
    // Presses on a control belong to the control, never to the picture below.
    b.widget->setAttribute(Qt::WA_NoMousePropagation, true);
    // The not-built tip comes first, then name tips when enabled, then the control's hint.
    if (!b.built) b.widget->setToolTip(QString::fromLatin1(kNotBuiltTip));
    else if (options_.nameTips) b.widget->setToolTip(q(c->hint.empty() ? c->name : c->name + ": " + c->hint));
    else if (!c->hint.empty()) b.widget->setToolTip(q(c->hint));
    return b;
}

void FormBinder::buildMenus(QMenuBar* bar) {
    for (ui::MenuItem* item : form_.menu) buildMenuItem(item, bar, nullptr);
}

// Recursive: each item's mnemonic avoids the letters its siblings added before it, so earlier
// items keep theirs.
void FormBinder::buildMenuItem(ui::MenuItem* item, QMenuBar* bar, QMenu* menu) {
    Binding& b = newBinding(item);
    b.built = ui::commandBuilt(*item);
    const QString caption = q(item->caption());
    b.mnemonic = pickMnemonic(caption, menu ? menu->actions() : bar->actions());
    const QString text = markMnemonic(caption, b.mnemonic);

    QAction* a = nullptr;
    // A leaf captioned "-" becomes a separator.
    if (item->children.empty() && item->caption() == "-") {
        a = menu ? menu->addSeparator() : bar->addSeparator();
    } else if (item->children.empty()) {
        a = menu ? menu->addAction(text) : bar->addAction(text);
        // A trigger clicks the item, refreshes it so the check mark follows the item, then runs
        // afterUserAction.
        QObject::connect(a, &QAction::triggered, a, [this, item, &b] {
            if (syncing_) return;
            item->click();
            refresh(b);
            if (afterUserAction) afterUserAction();
        });
    } else {
        QMenu* sub = menu ? menu->addMenu(text) : bar->addMenu(text);
        a = sub->menuAction();
        for (ui::MenuItem* child : item->children) {
            buildMenuItem(child, bar, sub);
            // The submenu shows tooltips only when a child is not built, so that child's not-built
            // tip appears.
            if (!ui::commandBuilt(*child)) sub->setToolTipsVisible(true);
        }
    }
    if (!b.built) a->setToolTip(QString::fromLatin1(kNotBuiltTip));
    if (!item->shortcut.empty()) {
        a->setShortcut(QKeySequence(q(item->shortcut)));
        // The key works from anywhere in the window, also while the menu is closed.
        a->setShortcutContext(Qt::WindowShortcut);
        // Added to the window that owns the bar, so the shortcut works while the menu is closed.
        if (bar && bar->parentWidget()) bar->parentWidget()->addAction(a);
    }
    b.action = a;
    // The mnemonic stays the one chosen at build time even when the caption changes. The action is
    // checkable when the item checks itself or is checked now.
    b.sync = [a, item, &b] {
        if (a->isSeparator()) return;
        a->setText(markMnemonic(q(item->caption()), b.mnemonic));
        a->setCheckable(item->autoCheck || item->checked());
        a->setChecked(item->checked());
    };
}

void FormBinder::refresh(Binding& b) {
    // Re-entrant calls, such as an onChanged fired while a sync is writing to a widget, are
    // no-ops.
    if (syncing_) return;
    syncing_ = true;
    ui::Control* c = b.control;
    if (b.action) {
        b.action->setVisible(c->visible());
        b.action->setEnabled(c->enabled() && b.built);
        if (b.sync) b.sync();
    } else if (QWidget* w = b.widget) {
        if (b.sync) b.sync();
        if (!b.inStatusBar) {
            QRect g(c->left, c->top, c->width, c->height);
            // Each coordinate is scaled and rounded: left 10 at scale 1.5 becomes 15.
            if (scale_ != 1)
                g = QRect(qRound(c->left * scale_), qRound(c->top * scale_), qRound(c->width * scale_),
                          qRound(c->height * scale_));
            if (b.autoWidth) {
                const QSize hint = w->sizeHint();
                // An auto-width label is never narrower than its layout width.
                g.setWidth(std::max(g.width(), hint.width()));
            }
            // Geometry is set only when it differs, to avoid needless relayout.
            if (w->geometry() != g) w->setGeometry(g);
        }
        w->setEnabled(c->enabled() && b.built);
        w->setVisible(c->visible());
        // A field a command refused is framed in red until it is corrected.
        const QString marked = QStringLiteral("border: 2px solid red;");
        // A style sheet is removed only when it is exactly the red mark, so one set elsewhere
        // survives.
        if (c->marked() && w->styleSheet() != marked) w->setStyleSheet(marked);
        else if (!c->marked() && !w->styleSheet().isEmpty() && w->styleSheet() == marked) w->setStyleSheet({});
        // A stale memo gets its timer started here, so changes are shown after the interval.
        if (b.memoTimer && b.memoStale && !b.memoTimer->isActive()) b.memoTimer->start();
    }
    syncing_ = false;
}

void FormBinder::setLayoutScale(double scale) {
    if (scale <= 0 || scale == scale_) return;
    scale_ = scale;
    for (auto& b : bindings_) {
        // Scaled layouts draw pictures at their shown size so text stays sharp; at 1 they return
        // to the picture's own size.
        if (auto* image = dynamic_cast<ImageWidget*>(b->widget.data())) image->setDrawnAsShown(scale != 1);
        refresh(*b);
    }
}

void FormBinder::refreshMemo(Binding& b) {
    auto* memo = static_cast<ui::Memo*>(b.control);
    auto* w = static_cast<MemoWidget*>(b.widget.data());
    // A memo whose widget is gone, or which is already current, is left alone.
    if (!w || !b.memoStale) return;
    // Materialising may be expensive: only for a memo that can be seen.
    if (!w->isVisible()) return;
    b.memoStale = false;
    QPalette pal = w->palette();
    pal.setColor(QPalette::Text, toQColor(memo->textColor));
    w->setPalette(pal);
    QString text;
    const auto& lines = memo->lines();
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (k) text += QLatin1Char('\n');
        text += q(lines[k]);
    }
    // Unchanged text is not set again; otherwise the scroll position is saved and put back,
    // because setPlainText resets it.
    if (w->toPlainText() == text) return;
    const int scroll = w->verticalScrollBar()->value();
    w->setPlainText(text);
    w->verticalScrollBar()->setValue(scroll);
}

}  // namespace qt
