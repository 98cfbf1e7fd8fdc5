/*
 * Implements the out-of-line parts of the toolkit-neutral controls. On construction, controls
 * register with their form, menu items with their parent item or the form's menu bar, and timers
 * with their scheduler, whose pointer list the timer's destructor prunes. Scheduler::advance picks
 * the earliest due timer, moves the virtual clock to it and ticks it; a tick goes through fire, so
 * it runs only while the dispatcher is idle. The headless host answers boxes, questions and file
 * dialogs by popping one shared first-in-first-out queue, and tells onUnanswered whenever it falls
 * back.
 */
#include "ui/Ui.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace ui {

Control::Control(Form* owner, std::string n, std::string caption)
    : name(std::move(n)), caption_(std::move(caption)) {
    // The form keeps only a pointer; a null owner leaves the control unregistered.
    if (owner) owner->controls.push_back(this);
}

// As atol, but a number beyond the 32-bit fields it goes into is held at the
// end of their range, so it never wraps round to the other sign.
long Edit::value() const {
    // Text strtol cannot read gives 0; "99999999999" is clamped to 2147483647 rather than
    // wrapping.
    const long v = std::strtol(text_.c_str(), nullptr, 10);
    return std::clamp<long>(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
}

std::string Memo::text() {
    std::string out;
    // Every line gets a trailing newline, so lines "a" and "b" give "a\nb\n"; calling lines() runs
    // any lazy producer first.
    for (const auto& l : lines()) { out += l; out += '\n'; }
    return out;
}

MenuItem::MenuItem(Form* owner, std::string n, std::string caption, MenuItem* parent)
    : Control(owner, std::move(n), std::move(caption)), parentItem(parent) {
    // A submenu item joins its parent's children, not the menu bar, though it is still in the
    // form's control list.
    if (parent) parent->children.push_back(this);
    else if (owner) owner->menu.push_back(this);
}

Timer::Timer(Scheduler& scheduler, std::string n, int interval)
    : name(std::move(n)), scheduler_(scheduler), interval_(interval) {
    scheduler_.timers.push_back(this);
}

Timer::~Timer() {
    auto& v = scheduler_.timers;
    // Removing every entry for this timer keeps advance from reaching a destroyed timer.
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void Timer::setEnabled(bool e) {
    if (e == enabled_) return;
    enabled_ = e;
    // Switching a timer on starts its interval afresh.
    if (e) due = scheduler_.now + interval_;
    // The front end is told on both switches, so it can arm or disarm its platform timer.
    if (scheduler_.onTimerChanged) scheduler_.onTimerChanged(*this);
}

void Timer::setInterval(int ms) {
    // A negative interval becomes 0, which tick and advance treat as never firing.
    if (ms < 0) ms = 0;
    interval_ = ms;
    due = scheduler_.now + interval_;
    if (scheduler_.onTimerChanged) scheduler_.onTimerChanged(*this);
}

bool Timer::tick() {
    if (!enabled_ || interval_ <= 0 || !Dispatcher::idle() || !onTimer) return false;
    // The next due time moves forward only when the handler actually runs.
    due = scheduler_.now + interval_;
    fire(onTimer, name);
    return true;
}

bool Scheduler::advance() {
    Timer* next = nullptr;
    for (Timer* t : timers)
        if (t->enabled() && t->interval() > 0 && t->onTimer && (!next || t->due < next->due)) next = t;
    if (!next) return false;
    // The clock never runs backwards; an overdue timer fires at the current time.
    if (next->due > now) now = next->due;
    next->tick();
    return true;
}

namespace {
bool isAnswerWord(const std::string& a) { return a == "ok" || a == "yes" || a == "no" || a == "cancel"; }
}  // namespace

Host::Answer HeadlessHost::messageBox(const std::string& caption, const std::string& text, bool stopButton) {
    boxes.push_back({caption, text});
    // With nothing queued and no listener, the default answer is returned without building
    // messages.
    if (answers.empty() && !onUnanswered) return answer;  // the common headless case, kept cheap
    const std::string what = "message box \"" + caption + "\"";
    if (answers.empty()) {
        if (onUnanswered) onUnanswered(what + " found no queued answer: answered " + (answer == Answer::Ok ? "OK" : "Stop"));
        return answer;
    }
    const std::string a = answers.front();
    answers.erase(answers.begin());
    if (!isAnswerWord(a)) {
        if (onUnanswered) onUnanswered(what + " cannot take the file name \"" + a + "\": answered OK");
        return Answer::Ok;
    }
    // "no" and "cancel" mean Stop only when the box offers a Stop button.
    const bool refuse = a == "no" || a == "cancel";
    if (refuse && !stopButton) {
        if (onUnanswered) onUnanswered(what + " has only OK: answered OK, not " + a);
        return Answer::Ok;
    }
    return refuse ? Answer::Stop : Answer::Ok;
}

int HeadlessHost::choose(const std::string& caption, const std::string& text,
                         const std::vector<std::string>& buttons) {
    boxes.push_back({caption, text});
    const std::string what = "question \"" + caption + "\"";
    if (answers.empty()) {
        if (onUnanswered)
            onUnanswered(what + " found no queued answer: answered " +
                         (answer == Answer::Ok && !buttons.empty() ? "\"" + buttons.front() + "\"" : "Cancel"));
        // With the queue empty, an Ok default picks the first button; no buttons or a Stop default
        // give -1.
        return answer == Answer::Ok && !buttons.empty() ? 0 : -1;
    }
    const std::string a = answers.front();
    answers.erase(answers.begin());
    // Exact button text is matched first, so a button captioned "yes" keeps its own index.
    for (std::size_t k = 0; k < buttons.size(); ++k)
        if (a == buttons[k]) return static_cast<int>(k);
    if ((a == "ok" || a == "yes") && !buttons.empty()) return 0;
    // "no" and "cancel" cancel silently; any other unmatched text is reported.
    if (a != "no" && a != "cancel" && onUnanswered) onUnanswered(what + " has no button \"" + a + "\": cancelled");
    return -1;
}

std::string HeadlessHost::fileName(const std::string& kind, const std::string& filter) {
    fileDialogs.push_back(kind + " " + filter);
    const std::string what = kind == "folder" ? "folder dialog" : kind + " file dialog";
    if (answers.empty()) {
        if (onUnanswered) onUnanswered(what + " found no queued answer: cancelled");
        return {};
    }
    const std::string a = answers.front();
    answers.erase(answers.begin());
    // "no" and "cancel" also cancel, but silently, through the check below.
    if (a == "ok" || a == "yes") {
        if (onUnanswered) onUnanswered(what + " cannot take \"" + a + "\" (it needs a file name): cancelled");
        return {};
    }
    return isAnswerWord(a) ? std::string() : a;
}

bool HeadlessHost::runLong(const std::string& title, const std::function<void(const Report&)>& work) {
    longWork.push_back(title);
    // The count restarts per work: with stopLongWorkAfter 2, the third report and every later one
    // answers false.
    reports = 0;
    bool stopped = false;
    work([&](double, const std::string& text) {
        lastReport = text;
        ++reports;
        if (stopLongWorkAfter >= 0 && reports > stopLongWorkAfter) stopped = true;
        return !stopped;
    });
    return !stopped;
}

void HeadlessHost::showModal(Form& form) {
    modalForms.push_back(form.name);
    form.show();
}

Form::Form(std::string n, std::string c) : name(std::move(n)), caption(std::move(c)) {}

void Form::markLayout() {
    // The current visibility becomes the layout's hiding, so this must run before any command
    // hides a control.
    for (Control* c : controls) c->hiddenInLayout = !c->visible();
    layoutMarked_ = true;
}

bool commandBuilt(const Control& c) {
    if (!c.built) return false;
    if (const auto* b = dynamic_cast<const Button*>(&c)) return static_cast<bool>(b->onClick);
    if (const auto* m = dynamic_cast<const MenuItem*>(&c))
        return m->onClick || m->autoCheck || !m->children.empty() || m->caption() == "-";
    return true;
}

Control* Form::find(const std::string& controlName) const {
    // The first control with the name wins; later duplicates are never found.
    for (Control* c : controls)
        if (c->name == controlName) return c;
    return nullptr;
}

}  // namespace ui
