#pragma once
// Makes the controls of a ui::Form real: one Qt widget per control, placed
// absolutely as the form lays it out, kept in sync in both directions. User
// actions go through the ui objects' own methods, so the same handlers run
// as when the program changes a control; every change of a ui control
// refreshes its widget at once (memos: coalesced, see below).
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "ui/Ui.h"

class QAction;
class QKeySequence;
class QMenu;
class QMenuBar;
class QStatusBar;
class QTimer;

namespace qt {

class QtCanvas;

// The client area of a window: shows the form's picture (if it has one) and
// passes mouse presses and moves to the form in picture coordinates. The
// picture lies under the controls, or with `pictureOverControls` over them
// (what a form draws straight onto its window covers its image controls).
class ClientArea : public QWidget {
public:
    ClientArea(ui::Form& form, QtCanvas* picture, QWidget* parent = nullptr, bool pictureOverControls = false);
    ~ClientArea() override;
    QtCanvas* picture() const { return picture_; }
    // Puts the picture back on top once the controls' widgets are made.
    void raisePicture();
    // The picture under the controls shown enlarged or reduced (1: as
    // drawn), with its top left corner at `origin` (0, 0: under the
    // controls). The area grows to hold it, so that its window scrolls over
    // all of it; the controls keep their places. Presses and moves reach the
    // form in picture coordinates, those beside the picture not at all.
    void setPictureView(double zoom, QPoint origin);
    double zoom() const { return zoom_; }
    QPoint pictureOrigin() const { return origin_; }
    // Where the picture is shown, in the area's coordinates.
    QRect shownPicture() const;
    // The whole layout shown `scale` times its size (a window whose content
    // follows its size): what the form draws onto the window, and presses
    // mapped back to the layout's coordinates, those beyond it dropped. The
    // controls' widgets are the binder's (FormBinder::setLayoutScale).
    void setLayoutScale(double scale);
    double layoutScale() const { return layoutScale_; }
    // Runs after every change of the area's size.
    std::function<void()> onResize;

protected:
    bool event(QEvent* e) override;  // the picture's tooltip (ui::Form::pictureTip)
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    ui::Form& form_;
    QtCanvas* picture_;
    QWidget* overlay_ = nullptr;  // the picture over the controls, if it lies there
    double zoom_ = 1;
    double layoutScale_ = 1;
    QPoint origin_;
    QRect toArea(const QRect& onPicture) const;
    // Where a point of the area lies on the picture; nothing beside it.
    bool toPicture(const QPoint& at, QPoint& onPicture) const;
    QTimer* repaint_;  // at most one repaint per frame while the picture is drawn into
};

// Menu captions with the letter they are chosen by (Alt+letter on the menu
// bar, the letter alone in an open menu): the first letter of a word of the
// caption that no action of `siblings` is chosen by, else another letter or
// digit of it; none when all are taken. A "&" of the caption stays itself.
QChar pickMnemonic(const QString& caption, const QList<QAction*>& siblings);
QString markMnemonic(const QString& caption, QChar letter);
inline QString withMnemonic(const QString& caption, const QList<QAction*>& siblings) {
    return markMnemonic(caption, pickMnemonic(caption, siblings));
}
// A command of the front end's own in a menu, with its letter and its key,
// which works from anywhere in `window` also while the menu is closed.
QAction* addMenuCommand(QMenu* menu, const QString& caption, const QKeySequence& key, QWidget* window);

// Which controls of a form a view shows (all when empty).
using ControlFilter = std::function<bool(const ui::Control*)>;

struct BinderOptions {
    ControlFilter include;   // controls left out are shown elsewhere (or nowhere)
    bool nameTips = false;   // tooltips give the controls' names
};

class FormBinder {
public:
    using Options = BinderOptions;
    // Widgets go into `client`; menus into `menuBar` and the status bar into
    // `statusBar` when given (otherwise it is a label at its geometry). A
    // command that is not built yet is shown disabled, with a tooltip saying so.
    FormBinder(ui::Form& form, QWidget* client, QMenuBar* menuBar = nullptr, QStatusBar* statusBar = nullptr,
               Options options = {});
    ~FormBinder();
    FormBinder(const FormBinder&) = delete;
    FormBinder& operator=(const FormBinder&) = delete;

    ui::Form& form() const { return form_; }
    QWidget* widget(const ui::Control* c) const;
    QAction* action(const ui::MenuItem* item) const;
    // Runs after every user action on a control or menu item, once the
    // handlers are done (a dialog closes when its form has hidden itself).
    std::function<void()> afterUserAction;
    // The controls placed and sized `scale` times their layout (fonts keep
    // their size); pictures are then drawn at the size they are shown.
    void setLayoutScale(double scale);
    double layoutScale() const { return scale_; }
    // Memo widgets show new content at most this often.
    static constexpr int kMemoRefreshMs = 200;
    static constexpr const char* kNotBuiltTip = "Not built yet";

private:
    struct Binding;
    Binding& bind(ui::Control* c);
    Binding& newBinding(ui::Control* c);  // a fresh binding, registered
    void buildMenus(QMenuBar* bar);
    void buildMenuItem(ui::MenuItem* item, QMenuBar* bar, QMenu* menu);
    void refresh(Binding& b);
    void refreshMemo(Binding& b);

    ui::Form& form_;
    QWidget* client_;
    QStatusBar* statusBar_;
    Options options_;
    std::vector<std::unique_ptr<Binding>> bindings_;
    std::unordered_map<const ui::Control*, Binding*> byControl_;
    bool syncing_ = false;  // a widget is being set from its control
    double scale_ = 1;
};

}  // namespace qt
