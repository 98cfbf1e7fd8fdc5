#pragma once
// Toolkit-neutral controls. Each control is a plain object holding its value,
// caption, geometry and visible/enabled state, an event callback that the
// window's handler is bound to, and a change signal that a front end listens
// to. The semantics the program relies on live here:
//  - setting a check box or radio group from code fires its click handler when
//    the value changes;
//  - setting an edit's text fires its change handler when the text changes;
//  - timers with interval 0 never fire; ticks never run inside a handler or a
//    modal box (see Dispatcher).
#include <cstdint>
#include <functional>
#include <memory>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "ui/Canvas.h"

namespace ui {

// Counts the handlers in progress. Timers fire only when it is zero, so a tick
// never interrupts a handler or a modal box opened by one.
struct Dispatcher {
    static int& depth() {
        static thread_local int d = 0;
        return d;
    }
    struct Busy {
        Busy() { ++depth(); }
        ~Busy() { --depth(); }
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;
    };
    static bool idle() { return depth() == 0; }
    // What becomes of an exception that escapes the outermost handler: a front
    // end that goes on after a failed command sets this (the desktop shows a
    // box); unset, the exception goes on to the caller (the command line
    // ends). `what` names the control, timer or window whose handler failed.
    using FailureHandler = std::function<void(const std::string& what, const std::string& why)>;
    static FailureHandler& onFailure() {
        static thread_local FailureHandler h;
        return h;
    }
    // Runs `f` as a handler; the outermost one reports a failure as above.
    // The report is made while the dispatcher is still busy, so no tick runs
    // behind a box.
    template <class F>
    static void run(std::string_view what, F&& f) {
        const bool outermost = idle();
        Busy busy;
        if (!outermost || !onFailure()) {
            f();
            return;
        }
        try {
            f();
        } catch (const std::exception& e) {
            onFailure()(std::string(what), e.what());
        } catch (...) {
            onFailure()(std::string(what), "an unknown error");
        }
    }
};

// Run an event callback as a handler of the control (timer, window) `what`.
inline void fire(const std::function<void()>& f, std::string_view what = {}) {
    if (!f) return;
    Dispatcher::run(what, f);
}

class Form;
class Canvas;

class Control {
public:
    Control(Form* owner, std::string name, std::string caption = {});
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    std::string name;
    Control* parent = nullptr;  // group box or panel it stands in, if any
    int left = 0, top = 0, width = 0, height = 0;
    int fontPixels = 0;  // 0 = the toolkit's default
    bool fontBold = false;

    const std::string& caption() const { return caption_; }
    void setCaption(const std::string& c) { if (c != caption_) { caption_ = c; notify(); } }
    bool visible() const { return visible_; }
    void setVisible(bool v) { if (v != visible_) { visible_ = v; notify(); } }
    bool enabled() const { return enabled_; }
    void setEnabled(bool e) { if (e != enabled_) { enabled_ = e; notify(); } }

    // Hidden by the window's layout (recorded by Form::markLayout), as opposed
    // to hidden for the moment by a command.
    bool hiddenInLayout = false;
    // False for a command whose effect is not part of the program yet; a front
    // end shows it disabled and says so.
    bool built = true;

    // A short explanation a front end shows as the control's tooltip.
    std::string hint;
    // Marked as holding a value a command refused (a front end frames it in
    // red) until the value is corrected.
    bool marked() const { return marked_; }
    void setMarked(bool m) { if (m != marked_) { marked_ = m; notify(); } }

    Control& at(int l, int t, int w, int h) { left = l; top = t; width = w; height = h; return *this; }
    Control& in(Control& p) { parent = &p; return *this; }

    // Called after every change; a front end sets it to refresh its widget.
    std::function<void()> onChanged;

protected:
    void notify() { if (onChanged) onChanged(); }

private:
    std::string caption_;
    bool visible_ = true;
    bool enabled_ = true;
    bool marked_ = false;
};

class GroupBox : public Control {
public:
    using Control::Control;
    // The group's background ("Manage" shows the run's direction in it).
    Color color() const { return color_; }
    void setColor(Color c) { if (c != color_) { color_ = c; notify(); } }

private:
    Color color_ = kButtonFace;
};

class CheckBox : public Control {
public:
    using Control::Control;
    bool checked() const { return checked_; }
    // Code and user alike: the click handler runs when the value changes.
    void setChecked(bool c) {
        if (c == checked_) return;
        checked_ = c;
        notify();
        fire(onClick, name);
    }
    std::function<void()> onClick;

private:
    bool checked_ = false;
};

class RadioGroup : public Control {
public:
    using Control::Control;
    std::vector<std::string> items;
    int columns = 1;
    int itemIndex() const { return index_; }
    // Selecting an item fires the click handler; clearing the selection
    // (index -1, also for an index outside the items) does not.
    void setItemIndex(int i) {
        if (i < -1 || i >= static_cast<int>(items.size())) i = -1;
        if (i == index_) return;
        index_ = i;
        notify();
        if (i >= 0) fire(onClick, name);
    }
    std::function<void()> onClick;

private:
    int index_ = -1;
};

class Edit : public Control {
public:
    using Control::Control;
    const std::string& text() const { return text_; }
    // Setting a different text fires the change handler, as typing does.
    void setText(const std::string& t) {
        if (t == text_) return;
        text_ = t;
        notify();
        fire(onChange, name);
    }
    // The field's value as the C library's decimal conversion reads it, held
    // within the range of a 32-bit int.
    long value() const;
    std::function<void()> onChange;

private:
    std::string text_;
};

// A field whose every change stores its value (as Edit::value reads it) in `to`.
inline void storeValue(Edit& e, std::int32_t& to) {
    e.onChange = [&e, &to] { to = static_cast<std::int32_t>(e.value()); };
}

class UpDown : public Control {
public:
    using Control::Control;
    int min = 0, max = 100;
    int position() const { return position_; }
    void setPosition(int p) {
        p = static_cast<std::int16_t>(p);
        if (p < min) p = min;
        if (p > max) p = max;
        if (p != position_) { position_ = p; notify(); }
    }
    // A press of an arrow: +1 or -1 within the limits, then the click handler.
    void press(int delta) { setPosition(position_ + delta); fire(onClick, name); }
    std::function<void()> onClick;

private:
    int position_ = 0;
};

class Button : public Control {
public:
    using Control::Control;
    void click() { if (enabled()) fire(onClick, name); }
    std::function<void()> onClick;
    // The window's default button: Return (or Enter) presses it.
    bool isDefault = false;
};

class Label : public Control {
public:
    using Control::Control;
};

// A multi-line rich-text memo. Long listings can be given lazily: the lines
// are produced only when someone asks for them (a front end showing the memo).
class Memo : public Control {
public:
    using Control::Control;
    Color textColor = kBlack;
    void clear() { lines_.clear(); lazy_ = nullptr; notify(); }
    void add(const std::string& line) { materialise(); lines_.push_back(line); notify(); }
    void setLines(std::vector<std::string> lines) { lines_ = std::move(lines); lazy_ = nullptr; notify(); }
    void setLazy(std::function<std::vector<std::string>()> producer) {
        lines_.clear();
        lazy_ = std::move(producer);
        notify();
    }
    const std::vector<std::string>& lines() { materialise(); return lines_; }
    std::string text();

private:
    void materialise() {
        if (lazy_) { auto f = std::move(lazy_); lazy_ = nullptr; lines_ = f(); }
    }
    std::vector<std::string> lines_;
    std::function<std::vector<std::string>()> lazy_;
};

class StatusBar : public Control {
public:
    using Control::Control;
    const std::string& simpleText() const { return caption(); }
    void setSimpleText(const std::string& t) { setCaption(t); }
    // A permanent area at the right end of the window's status bar.
    bool permanent = false;
};

// A picture control: `paint` draws its content at pictureWidth x pictureHeight
// pixels; a front end shows it stretched to the control's geometry.
class Image : public Control {
public:
    using Control::Control;
    int pictureWidth = 0, pictureHeight = 0;
    std::function<void(class Canvas&)> paint;
    // When set, the control shows a stretched copy of this canvas instead of
    // painting, and follows its changes.
    Canvas* copyOf = nullptr;
    void invalidate() { notify(); }
    // A press on the picture, in picture pixels (the stretch undone).
    std::function<void(int button, int x, int y)> onMouseDown;
    // The tooltip at a point of the picture, in picture pixels; empty for none.
    std::function<std::string(int x, int y)> tipAt;
    void mouseDown(int button, int x, int y) {
        if (onMouseDown) Dispatcher::run(name, [&] { onMouseDown(button, x, y); });
    }
};

// A line chart: named series of points, each drawn in its series' colour; a
// point may carry a colour of its own. Handlers fill the series and then call
// changed() once, so a front end redraws once per command.
class Chart : public Control {
public:
    using Control::Control;
    struct Point {
        double x = 0, y = 0;
        Color color = kBlack;
    };
    struct Series {
        std::string name;
        Color color = kBlack;
        std::vector<Point> points;
    };
    std::vector<Series> series;
    Series& addSeries(const std::string& seriesName, Color c) {
        series.push_back({seriesName, c, {}});
        return series.back();
    }
    Series* find(const std::string& seriesName) {
        for (Series& s : series)
            if (s.name == seriesName) return &s;
        return nullptr;
    }
    void changed() { notify(); }
};

class MenuItem : public Control {
public:
    MenuItem(Form* owner, std::string name, std::string caption, MenuItem* parentItem = nullptr);
    bool checked() const { return checked_; }
    void setChecked(bool c) { if (c != checked_) { checked_ = c; notify(); } }
    bool autoCheck = false;
    // A key that chooses the item from anywhere in the window ("F1").
    std::string shortcut;
    void click() {
        if (!enabled()) return;
        if (autoCheck) setChecked(!checked_);
        fire(onClick, name);
    }
    std::function<void()> onClick;
    MenuItem* parentItem = nullptr;
    std::vector<MenuItem*> children;

private:
    bool checked_ = false;
};

class Scheduler;

class Timer {
public:
    Timer(Scheduler& scheduler, std::string name, int interval);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    std::string name;
    bool enabled() const { return enabled_; }
    int interval() const { return interval_; }
    void setEnabled(bool e);
    void setInterval(int ms);
    // One tick; does nothing while another handler runs, when disabled or when
    // the interval is 0. Returns whether the handler ran.
    bool tick();
    std::function<void()> onTimer;

    long long due = 0;  // virtual time of the next tick (headless clock)

private:
    Scheduler& scheduler_;
    bool enabled_ = false;
    int interval_;
};

// The timers of one application. A front end maps each to a platform timer
// (onTimerChanged re-arms it); the headless runner advances a virtual clock
// and fires the due timers as fast as possible.
class Scheduler {
public:
    std::vector<Timer*> timers;  // in creation order; ties fire in this order
    std::function<void(Timer&)> onTimerChanged;
    long long now = 0;  // virtual milliseconds
    // Fire the earliest due timer; false when no timer can fire.
    bool advance();
};

// What a window needs from the system around it.
class Host {
public:
    virtual ~Host() = default;
    enum class Answer { Ok, Stop };
    // Modal box; `stopButton` offers a second button that answers Stop.
    virtual Answer messageBox(const std::string& caption, const std::string& text, bool stopButton) = 0;
    // Modal question with one button for each of `buttons`, the first the
    // default; the index of the button pressed, -1 when the box was closed
    // without one (Cancel).
    virtual int choose(const std::string& caption, const std::string& text,
                       const std::vector<std::string>& buttons) = 0;
    // Shows the form modal to the user and returns at once: the program's
    // timers go on while it is open (only the message box holds them).
    virtual void showModal(Form& form) = 0;
    virtual std::string openFileName(const std::string& filter) = 0;
    virtual std::string saveFileName(const std::string& filter) = 0;
    // A folder to write into (made by the dialog or existing); "" when cancelled.
    virtual std::string folderName(const std::string& title) = 0;
    virtual std::uint32_t wallClockSeconds() = 0;
    // Long work off the user's way. `work` calls the report it is given now
    // and then, from any thread, with the fraction done and a few lines of
    // text; the report answers false once the user asked to stop, and the
    // work should then end soon. The desktop shows a progress dialog with
    // Cancel and runs the work on a thread of its own while its events go on
    // (the program's timers are held, as behind a box); a headless host runs
    // it at once on the calling thread. An exception of the work comes out
    // here. False when the user asked to stop.
    using Report = std::function<bool(double fraction, const std::string& text)>;
    virtual bool runLong(const std::string& title, const std::function<void(const Report&)>& work) = 0;
};

// A headless host: records what was shown and answers boxes and file dialogs
// from a queue, first in, first out. Queued answers are the words "ok",
// "yes", "no", "cancel" or a file name. A box takes "ok"/"yes" as OK and
// "no"/"cancel" as Stop where it offers Stop (a box with OK alone is answered
// OK); a file dialog takes a file name and is cancelled by the four words.
// With the queue empty a box gets `answer` and a file dialog is cancelled.
class HeadlessHost : public Host {
public:
    struct Box { std::string caption, text; };
    std::vector<Box> boxes;
    Answer answer = Answer::Ok;
    std::vector<std::string> answers;  // the queue, front first
    // Told (one line) when a box or dialog found no queued answer, or one it
    // cannot take.
    std::function<void(const std::string&)> onUnanswered;
    std::uint32_t clockSeconds = 12345;
    std::vector<std::string> modalForms;
    std::vector<std::string> fileDialogs;  // "open FILTER", "save FILTER" or "folder TITLE", as shown
    Answer messageBox(const std::string& caption, const std::string& text, bool stopButton) override;
    // A question takes a queued button text, "ok"/"yes" (the first button) or
    // "no"/"cancel" (none); with the queue empty, `answer` (OK: the first).
    int choose(const std::string& caption, const std::string& text, const std::vector<std::string>& buttons) override;
    void showModal(Form& form) override;
    std::string openFileName(const std::string& filter) override { return fileName("open", filter); }
    std::string saveFileName(const std::string& filter) override { return fileName("save", filter); }
    std::string folderName(const std::string& title) override { return fileName("folder", title); }
    std::uint32_t wallClockSeconds() override { return clockSeconds; }
    // Long work runs at once; its title is recorded, and the last work's
    // reports (how many, the last text).
    std::vector<std::string> longWork;
    std::string lastReport;
    long long reports = 0;
    // The report answers "stop" after this many reports of a work (-1:
    // never), as a user's Cancel would.
    long long stopLongWorkAfter = -1;
    bool runLong(const std::string& title, const std::function<void(const Report&)>& work) override;

private:
    std::string fileName(const std::string& kind, const std::string& filter);
};

class Form {
public:
    explicit Form(std::string name, std::string caption);
    virtual ~Form() = default;
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    std::string name;
    std::string caption;
    int width = 800, height = 600;
    bool visible = false;
    std::vector<Control*> controls;     // every control, in creation order
    std::vector<MenuItem*> menu;        // top-level items of the menu bar
    Canvas* canvas = nullptr;           // client-area picture, if any
    Host* host = nullptr;

    // Window-level events; x, y in client pixels.
    std::function<void(int button, int x, int y)> onMouseDown;
    std::function<void(int x, int y)> onMouseMove;
    std::function<void(int button, int x, int y)> onMouseUp;
    std::function<void()> onShow;
    // The tooltip of the client-area picture at (x, y): what its marks mean.
    std::function<std::string(int x, int y)> pictureTip;

    void show() { visible = true; fire(onShow, name); }
    Control* find(const std::string& controlName) const;
    // Called once the layout is built: what is hidden now is hidden by it.
    void markLayout();
    bool layoutMarked() const { return layoutMarked_; }

private:
    bool layoutMarked_ = false;
};

// Whether the control's command does something in this program: not marked
// unbuilt, and a button or plain menu item has a handler bound.
bool commandBuilt(const Control& c);

}  // namespace ui
