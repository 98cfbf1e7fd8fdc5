#pragma once
// zoo2d3 --experiments: every hidden command within reach. The controls that a
// window's layout hides (ui::Control::hiddenInLayout) leave their window and
// are gathered in one window, "Experiments": a hidden group keeps its own
// layout where it has a usable one, the loose hidden controls of a group or
// window get a section of their own, and the sections stand side by side in a
// scrollable area. The hidden menu items are shown. Nothing here knows a
// particular control, so whatever a layout hides later appears by itself.
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "qt/Binder.h"
#include "ui/Ui.h"

namespace qt {

class Experiments {
public:
    // The windows' layouts must be marked (ui::Form::markLayout). Moves the
    // hidden controls into this window's form and makes them visible.
    explicit Experiments(const std::vector<ui::Form*>& windows);
    ~Experiments();
    Experiments(const Experiments&) = delete;
    Experiments& operator=(const Experiments&) = delete;

    // Shown in the Experiments window instead of in its own window.
    bool moved(const ui::Control* c) const { return moved_.count(c) != 0; }
    // What the windows themselves still show.
    ControlFilter stayFilter() const {
        return [this](const ui::Control* c) { return !moved(c); };
    }

    // The window's own form: its section frames and name tags, and the moved controls.
    ui::Form& form() { return form_; }
    struct Section {
        std::string title;
        const ui::Form* window;   // whose controls it holds
        ui::Control* frame;       // a hidden group itself, or a frame made here
    };
    const std::vector<Section>& sections() const { return sections_; }

    // The window, made on first use as a window of its own above `parent`.
    QWidget& window(QWidget* parent);
    FormBinder* binder() const { return binder_.get(); }
    QWidget* client() const { return client_; }

private:
    QSize layOut(ui::Control& container, bool ownFrame);
    QSize flow(ui::Control& container, const std::vector<ui::Control*>& children, int top, int width);
    std::vector<ui::Control*> childrenOf(const ui::Control& c) const;
    ui::Label& tag(ui::Control& container, const ui::Control& of);

    ui::Form form_{"Experiments", "Experiments"};
    std::vector<ui::Form*> windows_;
    std::vector<std::unique_ptr<ui::Control>> own_;  // frames, headings and name tags
    std::unordered_set<const ui::Control*> moved_;
    std::vector<Section> sections_;
    QPointer<QWidget> window_;
    QWidget* client_ = nullptr;
    std::unique_ptr<FormBinder> binder_;
};

}  // namespace qt
