/*
 * Runs text scripts against the program's windows without a display. Every line is first split
 * into words and checked into a Command, resolving names to windows, controls, timers, model
 * fields and properties. Only when all lines pass is the main window shown and the commands
 * executed in order, on a HeadlessApp with a virtual clock. Runner owns the app and the streams,
 * and counts boxes that found no queued answer, reporting them at the line being executed. Status
 * 0 means the script ran through, 1 a failed expect, 2 a line that could not be taken or failed
 * while running.
 */
#include "cli/Script.h"

#include <cerrno>
#include <cstdlib>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <limits>
#include <string>
#include <vector>

#include "model/Fields.h"
#include "windows/Headless.h"

namespace cli {

namespace {

// `run` without a duration stops after this much virtual time.
constexpr long long kRunLimitMs = 1000000000LL;
// The upper bound a run line accepts for its duration.
constexpr long long kMaxRunMs = 1000000000000000LL;
// Boxes without a queued answer are noted one by one up to this many; a test
// with an ambiguous mask can raise thousands of them.
constexpr int kUnansweredNotes = 10;
// The main window's picture, as the desktop program makes it.
constexpr int kPictureWidth = 1000, kPictureHeight = 800;

// ---- reading lines ------------------------------------------------------------

struct Line {
    // Counted over all input lines, blank and comment ones included, so messages match the file.
    int number = 0;
    std::vector<std::string> words;
};

// Words separated by blanks; a "..." word may hold blanks and the escapes
// \" \\ \n \t (any other backslash stays as written).
bool splitWords(const std::string& text, std::vector<std::string>& words, std::string& error) {
    std::size_t k = 0;
    const std::size_t n = text.size();
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    // Blanks are space, tab and carriage return, so CRLF line ends leave no stray word.
    while (k < n) {
        while (k < n && blank(text[k])) ++k;
        if (k >= n) break;
        std::string w;
        if (text[k] == '"') {
            ++k;
            bool closed = false;
            while (k < n) {
                const char c = text[k++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                // A backslash before any other character is kept, and that character is then read
                // as usual: \x stays \x. A backslash at the end leaves the quote unclosed.
                if (c == '\\' && k < n) {
                    const char e = text[k];
                    if (e == '"' || e == '\\') { w += e; ++k; continue; }
                    if (e == 'n') { w += '\n'; ++k; continue; }
                    if (e == 't') { w += '\t'; ++k; continue; }
                }
                w += c;
            }
            if (!closed) {
                error = "a quoted argument has no closing \"";
                return false;
            }
            // A quoted word must be followed by a blank or the line's end, so "a"b is refused
            // rather than joined.
            if (k < n && !blank(text[k])) {
                error = "text right after a quoted argument: put a blank between arguments";
                return false;
            }
        } else {
            while (k < n && !blank(text[k])) w += text[k++];
        }
        // A quoted "" gives an empty word, which is kept.
        words.push_back(std::move(w));
    }
    return true;
}

// A value for the message of a failed expect: one line, quotes escaped.
std::string shown(const std::string& s) {
    // Uses the same escapes as quoted words, so a value in a message could be pasted back into a
    // script.
    std::string out;
    for (char c : s) {
        if (c == '"' || c == '\\') { out += '\\'; out += c; }
        else if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else out += c;
    }
    return out;
}

bool parseWhole(const std::string& text, long long& value) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    // Besides trailing text and overflow, a leading space or '+' is refused, though strtoll would
    // accept both. A lone "-" leaves end at the '-', so it fails too.
    if (errno != 0 || *end != '\0' || text[0] == ' ' || text[0] == '+') return false;
    value = v;
    return true;
}

bool parseIndex(const std::string& text, int& value) {
    long long v = 0;
    if (!parseWhole(text, v)) return false;
    // Values beyond an int are clamped to ±10^9 rather than refused, so later bound checks reject
    // them with their own messages. Example: 5000000000 becomes 10^9 and is then outside any memo
    // or field.
    value = v < -1000000000LL ? -1000000000 : (v > 1000000000LL ? 1000000000 : static_cast<int>(v));
    return true;
}

// ---- the components -------------------------------------------------------------

const std::vector<ui::Form*>& windowsOf(windows::HeadlessApp& app) { return app.windows; }

// Matches the window by its name exactly; null when none has it.
ui::Form* findWindow(windows::HeadlessApp& app, const std::string& name) {
    for (ui::Form* f : windowsOf(app))
        if (f->name == name) return f;
    return nullptr;
}

ui::Timer* findTimer(windows::HeadlessApp& app, const std::string& name) {
    for (ui::Timer* t : app.scheduler.timers)
        if (t->name == name) return t;
    return nullptr;
}

// None stands for the component itself, with no property.
enum class Prop { None, Caption, Checked, Enabled, Visible, Marked };

std::optional<Prop> propNamed(const std::string& s) {
    if (s == "caption") return Prop::Caption;
    if (s == "checked") return Prop::Checked;
    if (s == "enabled") return Prop::Enabled;
    if (s == "visible") return Prop::Visible;
    if (s == "marked") return Prop::Marked;
    return std::nullopt;
}

// The first matching type wins; anything else is reported as "Control".
const char* kindOf(const ui::Control& c) {
    if (dynamic_cast<const ui::MenuItem*>(&c)) return "MenuItem";
    if (dynamic_cast<const ui::CheckBox*>(&c)) return "CheckBox";
    if (dynamic_cast<const ui::RadioGroup*>(&c)) return "RadioGroup";
    if (dynamic_cast<const ui::Edit*>(&c)) return "Edit";
    if (dynamic_cast<const ui::UpDown*>(&c)) return "UpDown";
    if (dynamic_cast<const ui::Button*>(&c)) return "Button";
    if (dynamic_cast<const ui::Memo*>(&c)) return "Memo";
    if (dynamic_cast<const ui::StatusBar*>(&c)) return "StatusBar";
    if (dynamic_cast<const ui::Image*>(&c)) return "Image";
    if (dynamic_cast<const ui::Chart*>(&c)) return "Chart";
    if (dynamic_cast<const ui::GroupBox*>(&c)) return "GroupBox";
    if (dynamic_cast<const ui::Label*>(&c)) return "Label";
    return "Control";
}

// Hidden by the control itself or by the group or menu it stands in.
bool hiddenInLayout(const ui::Control& c) {
    // Walks the parent chain, and for a menu item its parent items too, so an item in a hidden
    // submenu counts as hidden.
    for (const ui::Control* p = &c; p; p = p->parent)
        if (!p->visible()) return true;
    if (auto* mi = dynamic_cast<const ui::MenuItem*>(&c))
        for (const ui::MenuItem* p = mi; p; p = p->parentItem)
            if (!p->visible()) return true;
    return false;
}

std::string timerText(const ui::Timer& t) {
    return std::string(t.enabled() ? "on " : "off ") + std::to_string(t.interval());
}

// A resolved name: a model field, or a window (form) with possibly one control or timer in it,
// narrowed by prop and the indices.
struct Target {
    std::string name;  // as written
    ui::Form* form = nullptr;
    ui::Control* control = nullptr;
    ui::Timer* timer = nullptr;
    const model::Field* field = nullptr;
    int i = -1, j = -1;  // field indices; i alone: a memo's line
    Prop prop = Prop::None;
    // The component itself, with neither a property nor a line or series index.
    bool whole() const { return prop == Prop::None && i < 0; }
};

bool resolveField(const std::string& name, Target& t, std::string& error) {
    // Called only once the name begins with "model.", so those six characters exist.
    const std::string rest = name.substr(6);  // after "model."
    const std::size_t bracket = rest.find('[');
    const std::string id = rest.substr(0, bracket);
    t.field = model::findField(id);
    if (!t.field) {
        error = "unknown model field '" + id + "'";
        return false;
    }
    std::vector<int> indices;
    std::size_t k = bracket;
    // Reads each [n] after the id. k is npos when there is no bracket, so no index is read.
    // Example: model.X[2][3] gives indices 2 and 3.
    while (k != std::string::npos && k < rest.size()) {
        if (rest[k] != '[') {
            error = "'" + name + "': text after an index";
            return false;
        }
        const std::size_t close = rest.find(']', k);
        if (close == std::string::npos) {
            error = "'" + name + "': an index has no closing ]";
            return false;
        }
        const std::string text = rest.substr(k + 1, close - k - 1);
        int v = 0;
        if (!parseIndex(text, v)) {
            error = "index '" + text + "' of model." + id + " is not a number";
            return false;
        }
        indices.push_back(v);
        k = close + 1;
    }
    const model::Field& f = *t.field;
    // The number of indices must equal the field's rank (0, 1 or 2), which also picks the message
    // from what.
    if (static_cast<int>(indices.size()) != f.rank) {
        const char* what[3] = {"a single value: give no index", "an array: give one index [i]",
                               "a matrix: give two indices [i][j]"};
        error = "model." + id + " is " + what[f.rank];
        return false;
    }
    if (f.rank >= 1) t.i = indices[0];
    if (f.rank == 2) t.j = indices[1];
    // A negative cols is shown as [...] for the second bound.
    if (!model::indexInside(f, t.i, t.j)) {
        std::string bounds = "[0.." + std::to_string(f.rows - 1) + "]";
        if (f.rank == 2) bounds += f.cols >= 0 ? "[0.." + std::to_string(f.cols - 1) + "]" : "[...]";
        error = name + " is outside model." + id + bounds;
        return false;
    }
    return true;
}

bool resolve(windows::HeadlessApp& app, const std::string& name, Target& t, std::string& error) {
    // Reset first, so a control, timer or index from an earlier resolve cannot carry over.
    t = Target{};
    t.name = name;
    if (name.rfind("model.", 0) == 0) return resolveField(name, t, error);

    // A memo's line: NAME[i].
    std::string path = name;
    // Only a trailing [n] is taken off, at the last '['. Negative indices are refused because -1
    // means "no index".
    if (!path.empty() && path.back() == ']') {
        const std::size_t open = path.rfind('[');
        if (open == std::string::npos) {
            error = "'" + name + "': ] without [";
            return false;
        }
        const std::string text = path.substr(open + 1, path.size() - open - 2);
        if (!parseIndex(text, t.i)) {
            error = "line index '" + text + "' of " + path.substr(0, open) + " is not a number";
            return false;
        }
        if (t.i < 0) {
            error = "line index " + text + " of " + path.substr(0, open) + " is negative";
            return false;
        }
        path = path.substr(0, open);
    }

    // Splits at dots: Form10.Click121.caption gives three parts, and an empty name gives one empty
    // part.
    std::vector<std::string> parts;
    for (std::size_t start = 0;;) {
        const std::size_t dot = path.find('.', start);
        parts.push_back(path.substr(start, dot - start));
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    std::size_t k = 0;
    // A first part naming a window selects it; otherwise the main window is meant. A first part
    // shaped like "Form" plus digits (Form99) is then an unknown window, not a control name.
    if (ui::Form* w = findWindow(app, parts[0])) {
        t.form = w;
        k = 1;
    } else {
        t.form = app.form.get();
        if (parts[0].rfind("Form", 0) == 0 && parts[0].size() > 4 &&
            parts[0].find_first_not_of("0123456789", 4) == std::string::npos) {
            error = "unknown window '" + parts[0] + "'";
            return false;
        }
    }
    // "status" alone picks the first status bar of the main window that is not marked permanent.
    if (k == 0 && parts.size() == 1 && parts[0] == "status") {
        // The status bar's message, not the permanent area at its right end.
        for (ui::Control* c : t.form->controls)
            if (auto* bar = dynamic_cast<ui::StatusBar*>(c); bar && !bar->permanent && !t.control) t.control = c;
        k = 1;
    }
    if (k < parts.size() && !t.control) {
        const std::string& n = parts[k];
        if (ui::Control* c = t.form->find(n)) {
            t.control = c;
            ++k;
        } else if (ui::Timer* tm = t.form == app.form.get() ? findTimer(app, n) : nullptr) {
            t.timer = tm;
            ++k;
        } else if (!(k > 0 && k + 1 == parts.size() && propNamed(n))) {
            error = k > 0 ? t.form->name + " has no component '" + n + "'" : "unknown component '" + n + "'";
            return false;
        }
    }
    if (k < parts.size()) {
        const auto p = propNamed(parts[k]);
        if (!p || k + 1 != parts.size()) {
            error = "'" + name + "': after a component only .caption, .checked, .enabled, .visible or .marked";
            return false;
        }
        t.prop = *p;
        const bool checkable = dynamic_cast<ui::CheckBox*>(t.control) || dynamic_cast<ui::MenuItem*>(t.control);
        const bool window = !t.control && !t.timer;
        // .checked needs a check box or menu item, a timer has only .enabled, and a window has
        // neither .enabled nor .marked.
        if ((t.prop == Prop::Checked && !checkable) || (t.timer && t.prop != Prop::Enabled) ||
            (window && (t.prop == Prop::Enabled || t.prop == Prop::Marked))) {
            error = "'" + name + "': " + (t.timer ? t.timer->name : t.control ? t.control->name : t.form->name) +
                    " has no ." + parts[k];
            return false;
        }
    }
    // An index is allowed only on a whole memo (a line) or a whole chart (a series).
    if (t.i >= 0 &&
        (t.prop != Prop::None || (!dynamic_cast<ui::Memo*>(t.control) && !dynamic_cast<ui::Chart*>(t.control)))) {
        error = "'" + name + "': only a memo's lines and a chart's series take an index";
        return false;
    }
    return true;
}

// The value of a target as print shows it: one text, or a memo's lines.
struct Value {
    std::string text;
    std::vector<std::string> lines;
    bool isLines = false;
    // Memo lines are joined with '\n', so expect compares a whole memo against one value written
    // with \n escapes.
    std::string joined() const {
        if (!isLines) return text;
        std::string s;
        for (std::size_t k = 0; k < lines.size(); ++k) s += (k ? "\n" : "") + lines[k];
        return s;
    }
};

std::string shortNumber(double v) {
    char buf[32];
    // %g keeps six significant digits and drops trailing zeros: 800 prints as "800", 0.5 as "0.5".
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

std::optional<Value> valueOf(windows::HeadlessApp& app, const Target& t, std::string& error) {
    Value v;
    const auto flag = [](bool b) { return std::string(b ? "1" : "0"); };
    if (t.field) {
        // read gives nothing when the index falls outside the field's current size, which may
        // differ from its size when the name was checked.
        auto text = t.field->read(*app.model, t.i, t.j);
        if (!text) {
            error = t.name + " is outside model." + t.field->name + " as it stands now";
            return std::nullopt;
        }
        v.text = *text;
        return v;
    }
    if (t.timer) {
        v.text = t.prop == Prop::Enabled ? flag(t.timer->enabled()) : timerText(*t.timer);
        return v;
    }
    // A window: "1" or "0" for .visible, its caption for the window itself or .caption.
    if (!t.control) {
        v.text = t.prop == Prop::Visible ? flag(t.form->visible) : t.form->caption;
        return v;
    }
    ui::Control& c = *t.control;
    // A named property decides the value before the control's kind does.
    switch (t.prop) {
        case Prop::Caption: v.text = c.caption(); return v;
        case Prop::Enabled: v.text = flag(c.enabled()); return v;
        case Prop::Visible: v.text = flag(c.visible()); return v;
        case Prop::Marked: v.text = flag(c.marked()); return v;
        case Prop::Checked:
            if (auto* mi = dynamic_cast<ui::MenuItem*>(&c)) v.text = flag(mi->checked());
            else v.text = flag(static_cast<ui::CheckBox&>(c).checked());
            return v;
        case Prop::None: break;
    }
    // One series of a chart, NAME[i]: its name, colour and points x:y.
    if (auto* chart = dynamic_cast<ui::Chart*>(&c); chart && t.i >= 0) {
        if (static_cast<std::size_t>(t.i) >= chart->series.size()) {
            error = c.name + " has " + std::to_string(chart->series.size()) + " series: there is no series " +
                    std::to_string(t.i);
            return std::nullopt;
        }
        const ui::Chart::Series& s = chart->series[static_cast<std::size_t>(t.i)];
        char colour[8];
        // The lowest byte of the stored colour is printed first, then the middle byte, then the
        // third.
        std::snprintf(colour, sizeof colour, "#%02x%02x%02x", s.color & 0xFF, (s.color >> 8) & 0xFF,
                      (s.color >> 16) & 0xFF);
        v.text = s.name + " " + colour;
        // Example: a series with points (1, 2.5) and (2, 3) prints its name, its colour, then
        // "1:2.5 2:3".
        for (const ui::Chart::Point& p : s.points) v.text += " " + shortNumber(p.x) + ":" + shortNumber(p.y);
        return v;
    }
    // With no property or index the value follows the control's kind; any other control shows its
    // caption.
    if (auto* e = dynamic_cast<ui::Edit*>(&c)) v.text = e->text();
    else if (auto* cb = dynamic_cast<ui::CheckBox*>(&c)) v.text = flag(cb->checked());
    else if (auto* rg = dynamic_cast<ui::RadioGroup*>(&c)) v.text = std::to_string(rg->itemIndex());
    else if (auto* ud = dynamic_cast<ui::UpDown*>(&c)) v.text = std::to_string(ud->position());
    else if (auto* chart = dynamic_cast<ui::Chart*>(&c)) {
        // The points of each series: "Series1:800 Series2:800".
        for (const ui::Chart::Series& s : chart->series)
            v.text += (v.text.empty() ? "" : " ") + s.name + ":" + std::to_string(s.points.size());
    } else if (auto* memo = dynamic_cast<ui::Memo*>(&c)) {
        const auto& lines = memo->lines();
        if (t.i < 0) {
            v.isLines = true;
            v.lines = lines;
        } else if (static_cast<std::size_t>(t.i) < lines.size()) {
            v.text = lines[t.i];
        } else {
            error = c.name + " has " + std::to_string(lines.size()) + " lines: there is no line " +
                    std::to_string(t.i);
            return std::nullopt;
        }
    } else {
        v.text = c.caption();
    }
    return v;
}

// ---- commands ---------------------------------------------------------------

enum class Op { Click, Set, Mouse, Run, Print, Expect, Answer, SavePicture, SaveWindow, Show };
enum class MouseAction { Down, Move, Up };

struct Command {
    int line = 0;
    Op op = Op::Print;
    Target target;
    std::string value;  // set, expect: the value; answer: the word or file; save-*: the file
    long long ms = -1;  // run: -1 until no timer is enabled
    MouseAction action = MouseAction::Down;
    // button: 0 left, 1 right, 2 middle, as check reads the words.
    int x = 0, y = 0, button = 0;
};

// Takes a whole script: reads its lines, checks them all into commands, then executes them on one
// app.
class Runner {
public:
    Runner(std::ostream& out, std::ostream& err, ScriptPictures* pictures, const ScriptOptions& options = {})
        : out_(out), err_(err), pictures_(pictures), options_(options) {}

    // `checkOnly`: take the whole script and report, but run nothing.
    // A check may use `shared` windows instead of making its own (nothing of
    // them changes while lines are only checked).
    int run(std::istream& in, bool checkOnly = false, windows::HeadlessApp* shared = nullptr);

private:
    bool check(const Line& line, Command& c, std::string& error);
    bool checkSet(const Command& c, std::string& error);
    int execute(const Command& c);
    void runClock(const Command& c);
    void warn(const Command& c, const std::string& text) { err_ << "line " << c.line << ": " << text << '\n'; }
    // Writes the note and returns 2, the status of a command that failed while running.
    int fail(const Command& c, const std::string& text) {
        warn(c, text);
        return 2;
    }

    std::ostream& out_;
    std::ostream& err_;
    ScriptPictures* pictures_;
    ScriptOptions options_;
    std::unique_ptr<windows::HeadlessApp> own_;
    windows::HeadlessApp* app_ = nullptr;  // own_, or the shared one of a check
    // The line being executed, so notes from the host's unanswered callback can name it.
    int currentLine_ = 0;
    // Boxes and file dialogs in this run that found no queued answer.
    long long unanswered_ = 0;
};

bool Runner::check(const Line& line, Command& c, std::string& error) {
    const auto& w = line.words;
    const std::string& op = w[0];
    const std::size_t args = w.size() - 1;
    c.line = line.number;
    // Sets the usage message when there are too few or too many arguments. mouse passes w.size()
    // as its most, so any number of modifier words passes this test.
    const auto needs = [&](std::size_t least, std::size_t most, const char* usage) {
        if (args < least) error = op + " needs " + (least == 1 ? "an argument" : "more arguments") + ": " + usage;
        else if (args > most) error = "too many arguments: " + std::string(usage);
        return args >= least && args <= most;
    };
    // Resolves against the app chosen in run, which exists before any line is checked.
    const auto target = [&](const std::string& name) { return resolve(*app_, name, c.target, error); };
    const auto isControl = [&]() { return c.target.control && c.target.whole(); };

    if (op == "click") {
        c.op = Op::Click;
        if (!needs(1, 1, "click NAME") || !target(w[1])) return false;
        ui::Control* k = c.target.control;
        if (!isControl() ||
            !(dynamic_cast<ui::Button*>(k) || dynamic_cast<ui::CheckBox*>(k) || dynamic_cast<ui::MenuItem*>(k))) {
            error = w[1] + " cannot be clicked: click takes a button, check box or menu item";
            return false;
        }
        return true;
    }
    if (op == "set") {
        c.op = Op::Set;
        if (!needs(2, 2, "set NAME VALUE") || !target(w[1])) return false;
        c.value = w[2];
        return checkSet(c, error);
    }
    if (op == "mouse") {
        c.op = Op::Mouse;
        if (!needs(4, w.size(), "mouse NAME down|move|up X Y [left|right|middle] [shift|ctrl|alt]...") ||
            !target(w[1]))
            return false;
        // A window here means the name resolved to a form alone: no control, timer, field,
        // property or index.
        const bool window = !c.target.control && !c.target.timer && !c.target.field && c.target.whole();
        if (!window && !(isControl() && dynamic_cast<ui::Image*>(c.target.control))) {
            error = w[1] + " takes no mouse: mouse takes a window or an image control";
            return false;
        }
        if (w[2] == "down") c.action = MouseAction::Down;
        else if (w[2] == "move") c.action = MouseAction::Move;
        else if (w[2] == "up") c.action = MouseAction::Up;
        else {
            error = "mouse takes down, move or up, not '" + w[2] + "'";
            return false;
        }
        // parseIndex clamps to ±10^9, so coordinates beyond that are taken as the bound, not
        // refused.
        if (!parseIndex(w[3], c.x) || !parseIndex(w[4], c.y)) {
            error = "mouse needs whole numbers X Y, not '" + w[3] + "' '" + w[4] + "'";
            return false;
        }
        bool buttonGiven = false;
        // Modifier words are only checked, not stored; the button is kept, left unless another is
        // given.
        for (std::size_t k = 5; k < w.size(); ++k) {
            const std::string& m = w[k];
            const int b = m == "left" ? 0 : m == "right" ? 1 : m == "middle" ? 2 : -1;
            if (b >= 0) {
                if (buttonGiven) {
                    error = "mouse takes one button, not also '" + m + "'";
                    return false;
                }
                buttonGiven = true;
                c.button = b;
            } else if (m != "shift" && m != "ctrl" && m != "alt") {
                error = "mouse takes left, right, middle, shift, ctrl or alt, not '" + m + "'";
                return false;
            }
        }
        return true;
    }
    if (op == "run") {
        c.op = Op::Run;
        if (!needs(0, 1, "run [MS]")) return false;
        // Without a duration ms stays -1, which runClock reads as "until no timer is enabled".
        if (args == 1 && (!parseWhole(w[1], c.ms) || c.ms < 0 || c.ms > kMaxRunMs)) {
            error = "run takes virtual milliseconds 0 .. 10^15, not '" + w[1] + "'";
            return false;
        }
        return true;
    }
    if (op == "print") {
        c.op = Op::Print;
        return needs(1, 1, "print NAME") && target(w[1]);
    }
    if (op == "expect") {
        c.op = Op::Expect;
        if (!needs(2, 2, "expect NAME VALUE") || !target(w[1])) return false;
        c.value = w[2];
        return true;
    }
    if (op == "answer") {
        c.op = Op::Answer;
        if (!needs(1, 1, "answer ok|cancel|yes|no|BUTTON|PATH")) return false;
        if (w[1].empty()) {
            error = "answer needs ok, cancel, yes, no or a file name, not an empty word";
            return false;
        }
        c.value = w[1];
        // The four words in any case; a file of such a name is written ./OK.
        std::string lower;
        // ASCII lower-casing, used only to recognise the four words; any other word, such as a
        // path, keeps its case. Example: "Yes" becomes "yes", so a file named OK must be written
        // ./OK.
        for (char ch : c.value) lower += static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
        if (lower == "ok" || lower == "cancel" || lower == "yes" || lower == "no") c.value = lower;
        return true;
    }
    if (op == "show") {
        // Opens a window as its menu command would, also one no shown command opens.
        c.op = Op::Show;
        if (!needs(1, 1, "show FORM") || !target(w[1])) return false;
        if (c.target.control || c.target.timer || c.target.field || !c.target.whole()) {
            error = "show takes a window such as Form6, not '" + w[1] + "'";
            return false;
        }
        return true;
    }
    if (op == "save-picture" || op == "save-window") {
        const bool window = op == "save-window";
        c.op = window ? Op::SaveWindow : Op::SavePicture;
        if (window ? !needs(2, 2, "save-window FORM FILE.png") : !needs(1, 1, "save-picture FILE.png")) return false;
        // Without a picture writer no save command can run, so this is refused while checking.
        if (!pictures_) {
            error = op + " is not available: this build has no Qt front end";
            return false;
        }
        if (window) {
            if (!target(w[1])) return false;
            if (c.target.control || c.target.timer || c.target.field || !c.target.whole()) {
                error = "save-window takes a window such as Form1, not '" + w[1] + "'";
                return false;
            }
        }
        // The file is the last word: the second for save-window, the first for save-picture.
        c.value = w.back();
        if (c.value.empty()) {
            error = op + " needs a file name";
            return false;
        }
        return true;
    }
    error = "unknown command '" + op + "'";
    return false;
}

// Values are checked here, so a wrong value stops the script before anything runs.
bool Runner::checkSet(const Command& c, std::string& error) {
    const Target& t = c.target;
    ui::Control* k = t.control;
    if (!k || !t.whole()) {
        error = t.name + " cannot be set: set takes an edit, memo, check box, radio group or up-down";
        return false;
    }
    long long v = 0;
    if (dynamic_cast<ui::CheckBox*>(k)) {
        if (c.value != "0" && c.value != "1") {
            error = k->name + " takes 0 or 1, not '" + c.value + "'";
            return false;
        }
    } else if (auto* rg = dynamic_cast<ui::RadioGroup*>(k)) {
        // -1 selects no item, so an empty group accepts only -1.
        const long long last = static_cast<long long>(rg->items.size()) - 1;
        if (!parseWhole(c.value, v) || v < -1 || v > last) {
            error = k->name + " takes an item index -1 .. " + std::to_string(last) + ", not '" + c.value + "'";
            return false;
        }
    } else if (dynamic_cast<ui::UpDown*>(k)) {
        // An up-down's position is an int, so the value must lie in the 32-bit range.
        if (!parseWhole(c.value, v) || v < -2147483648LL || v > 2147483647LL) {
            error = k->name + " takes a whole number, not '" + c.value + "'";
            return false;
        }
    } else if (!dynamic_cast<ui::Edit*>(k) && !dynamic_cast<ui::Memo*>(k)) {
        error = k->name + " (" + kindOf(*k) + ") cannot be set: set takes an edit, memo, check box, radio group or up-down";
        return false;
    }
    return true;
}

void Runner::runClock(const Command& c) {
    ui::Scheduler& s = app_->scheduler;
    // The earliest timer that can fire, as Scheduler::advance picks it.
    const auto next = [&s]() -> ui::Timer* {
        ui::Timer* best = nullptr;
        for (ui::Timer* t : s.timers)
            if (t->enabled() && t->interval() > 0 && t->onTimer && (!best || t->due < best->due)) best = t;
        return best;
    };
    // Without a duration the run ends at kRunLimitMs virtual ms from now.
    const long long end = s.now + (c.ms >= 0 ? c.ms : kRunLimitMs);
    for (;;) {
        ui::Timer* t = next();
        // With nothing left that can fire, a timed run still moves the clock to its end, while an
        // untimed one leaves the clock where the last firing put it.
        if (!t) {
            if (c.ms >= 0) s.now = end;
            return;
        }
        // A timer due after the end is not fired; the clock is set to the end and the timer keeps
        // its due time.
        if (t->due > end) break;
        s.advance();
    }
    s.now = end;
    // Reaching the limit with timers still enabled only warns; the status stays 0.
    if (c.ms < 0)
        warn(c, "timers still enabled after " + std::to_string(kRunLimitMs) + " virtual ms: run stopped there");
}

int Runner::execute(const Command& c) {
    // Set first, so notes the host raises during this command name its line.
    currentLine_ = c.line;
    const Target& t = c.target;
    switch (c.op) {
        case Op::Click: {
            ui::Control& k = *t.control;
            // A disabled control ignores the click with a warning, not a failure.
            if (!k.enabled()) {
                warn(c, k.name + " is disabled: the click does nothing");
                return 0;
            }
            if (auto* b = dynamic_cast<ui::Button*>(&k)) b->click();
            else if (auto* cb = dynamic_cast<ui::CheckBox*>(&k)) cb->setChecked(!cb->checked());
            else static_cast<ui::MenuItem&>(k).click();
            return 0;
        }
        case Op::Set: {
            ui::Control& k = *t.control;
            if (!k.enabled()) {
                warn(c, k.name + " is disabled: it keeps its value");
                return 0;
            }
            long long v = 0;
            // checkSet has already parsed the value for radio groups and up-downs; for the other
            // kinds v goes unused.
            parseWhole(c.value, v);
            if (auto* e = dynamic_cast<ui::Edit*>(&k)) e->setText(c.value);
            else if (auto* cb = dynamic_cast<ui::CheckBox*>(&k)) cb->setChecked(c.value == "1");
            else if (auto* rg = dynamic_cast<ui::RadioGroup*>(&k)) rg->setItemIndex(static_cast<int>(v));
            else if (auto* ud = dynamic_cast<ui::UpDown*>(&k)) {
                // The position a user reaches with the arrows; the handler runs on a change.
                const int before = ud->position();
                ud->setPosition(static_cast<int>(v));
                // The handler runs only when the position really changed, so setting the current
                // value fires nothing. The same holds when setPosition turns the value into the
                // current position.
                if (ud->position() != before) ui::fire(ud->onClick);
            } else if (auto* memo = dynamic_cast<ui::Memo*>(&k)) {
                std::vector<std::string> lines;
                // Splits at '\n': "a\nb" gives two lines, while an empty value gives no lines
                // rather than one empty line.
                for (std::size_t start = 0;;) {
                    const std::size_t nl = c.value.find('\n', start);
                    lines.push_back(c.value.substr(start, nl - start));
                    if (nl == std::string::npos) break;
                    start = nl + 1;
                }
                if (c.value.empty()) lines.clear();
                memo->setLines(std::move(lines));
            }
            return 0;
        }
        case Op::Mouse: {
            // Only the window's own events exist: presses and moves; an image
            // control takes no mouse handler yet, as in the desktop program.
            if (t.control) return 0;
            ui::Form& f = *t.form;
            if (c.action == MouseAction::Down && f.onMouseDown) ui::fire([&] { f.onMouseDown(c.button, c.x, c.y); });
            if (c.action == MouseAction::Move && f.onMouseMove) ui::fire([&] { f.onMouseMove(c.x, c.y); });
            if (c.action == MouseAction::Up && f.onMouseUp) ui::fire([&] { f.onMouseUp(c.button, c.x, c.y); });
            return 0;
        }
        case Op::Run: runClock(c); return 0;
        case Op::Print:
        case Op::Expect: {
            std::string error;
            const auto v = valueOf(*app_, t, error);
            if (!v) return fail(c, error);
            if (c.op == Op::Print) {
                // A whole memo prints one NAME[i]= line per memo line; other values print
                // NAME=value.
                if (v->isLines)
                    for (std::size_t k = 0; k < v->lines.size(); ++k)
                        out_ << t.name << '[' << k << "]=" << v->lines[k] << '\n';
                else out_ << t.name << '=' << v->text << '\n';
                out_.flush();
                return 0;
            }
            // A mismatch warns and returns 1, which ends the run.
            if (v->joined() != c.value) {
                warn(c, t.name + " is \"" + shown(v->joined()) + "\", expected \"" + shown(c.value) + "\"");
                return 1;
            }
            return 0;
        }
        // The answer is only queued; the host takes queued answers in order for later boxes and
        // dialogs.
        case Op::Answer: app_->host.answers.push_back(c.value); return 0;
        case Op::SavePicture:
            if (!pictures_->savePicture(c.value)) return fail(c, "cannot write " + c.value);
            return 0;
        case Op::Show:
            // Shows the window through the host's modal show inside ui::fire, as the other event
            // handlers run.
            ui::fire([&] { app_->host.showModal(*t.form); });
            return 0;
        case Op::SaveWindow:
            // The flag tells the writer whether this is the main window.
            if (!pictures_->saveWindow(*t.form, t.form == app_->form.get(), c.value))
                return fail(c, "cannot write " + c.value);
            return 0;
    }
    return 0;
}

int Runner::run(std::istream& in, bool checkOnly, windows::HeadlessApp* shared) {
    std::vector<Line> lines;
    bool bad = false;
    bool savesPictures = false;
    std::string text;
    // Every input line is counted, so the numbers in messages match the file even though blank and
    // comment lines are skipped.
    for (int number = 1; std::getline(in, text); ++number) {
        const std::size_t first = text.find_first_not_of(" \t\r");
        if (first == std::string::npos || text[first] == '#') continue;  // blank or a comment, read as written
        Line line;
        line.number = number;
        std::string error;
        // A line that cannot be split is reported and reading goes on, so every such line is
        // reported in one pass.
        if (!splitWords(text, line.words, error)) {
            err_ << "line " << number << ": " << error << '\n';
            bad = true;
            continue;
        }
        // Knowing before anything runs whether pictures are saved decides whether a canvas is made
        // for the main window.
        if (line.words[0] == "save-picture" || line.words[0] == "save-window") savesPictures = true;
        // The video commands write the picture into frame files: it must be drawn.
        if (line.words[0] == "click" && line.words.size() > 1)
            for (const char* writer : {"Playvideo1", "Button35", "Recordvideo31", "Button62"})
                if (line.words[1] == writer) savesPictures = true;
        lines.push_back(std::move(line));
    }

    // The windows are made, not yet shown: the check needs their components,
    // and nothing of the program runs before the whole script is taken.
    ui::Canvas* canvas =
        savesPictures && pictures_ && !checkOnly ? &pictures_->picture(kPictureWidth, kPictureHeight) : nullptr;
    // A check with a shared app uses it as it is. Otherwise a fresh app is made, so each run
    // starts from a new program with the options applied.
    if (checkOnly && shared) {
        app_ = shared;
    } else {
        own_ = std::make_unique<windows::HeadlessApp>(canvas);
        app_ = own_.get();
        // An option replaces the app's own value only when it is positive.
        if (options_.stepsPerTick > 0) app_->form->fastStepsPerTick = options_.stepsPerTick;
        if (options_.exactMaxStarts > 0) app_->form->exactMaxStarts = options_.exactMaxStarts;
        // How long the exact test takes depends on the machine and its load:
        // a script is never asked, or its queued answers would not line up.
        app_->form->exactAskSeconds = std::numeric_limits<double>::infinity();
    }
    // The rule window gets its own picture only when the script saves pictures.
    if (savesPictures && pictures_) app_->ruleWindow->canvas = pictures_->windowPicture(*app_->ruleWindow);
    std::vector<Command> commands;
    // Every line is checked before any runs, so a later bad line stops the script with nothing
    // done.
    for (const Line& line : lines) {
        Command c;
        std::string error;
        if (!check(line, c, error)) {
            err_ << "line " << line.number << ": " << error << '\n';
            bad = true;
            continue;
        }
        commands.push_back(std::move(c));
    }
    // Any bad line, found while reading or checking, gives 2 and nothing runs.
    if (bad) return 2;
    if (checkOnly) return 0;

    // Boxes without a queued answer are noted at the current line up to kUnansweredNotes, then
    // only counted.
    app_->host.onUnanswered = [this](const std::string& what) {
        ++unanswered_;
        if (unanswered_ <= kUnansweredNotes) err_ << "line " << currentLine_ << ": " << what << '\n';
        if (unanswered_ == kUnansweredNotes)
            err_ << "line " << currentLine_ << ": further boxes without an answer are counted, not shown\n";
    };
    // Showing the main window is the program's start-up, and it happens only after the whole
    // script checked out.
    app_->form->show();
    int status = 0;
    for (const Command& c : commands) {
        status = execute(c);
        // The first non-zero status, 1 or 2, ends the script.
        if (status != 0) break;
    }
    if (unanswered_ > kUnansweredNotes)
        err_ << unanswered_ << " boxes and file dialogs found no queued answer in all\n";
    own_.reset();  // before the pictures: the windows draw on them
    app_ = nullptr;
    return status;
}

}  // namespace

int runScript(std::istream& script, std::ostream& out, std::ostream& err, ScriptPictures* pictures,
              const ScriptOptions& options) {
    // A new runner per call, so each script gets its own app.
    Runner runner(out, err, pictures, options);
    return runner.run(script);
}

int checkScript(std::istream& script, std::ostream& err, ScriptPictures* pictures) {
    // A stream with no buffer discards what is written, and a check writes nothing to out.
    std::ostream none(nullptr);
    Runner runner(none, err, pictures);
    // Made once: a fuzzer or a monkey checks many scripts.
    static windows::HeadlessApp shared;
    return runner.run(script, true, &shared);
}

bool listComponents(const std::string& form, std::ostream& out) {
    // No show is called on this app, so the listed values are those the windows have when made.
    windows::HeadlessApp app;
    // An unknown window name gives false and writes nothing.
    if (!form.empty() && !findWindow(app, form)) return false;
    const auto escaped = [](const std::string& s) {
        std::string o;
        for (char c : s) {
            if (c == '\t') o += "\\t";
            else if (c == '\n') o += "\\n";
            else o += c;
        }
        return o;
    };
    for (ui::Form* f : windowsOf(app)) {
        if (!form.empty() && f->name != form) continue;
        const bool main = f == app.form.get();
        // Tab-separated lines: name, kind, value, and "hidden" where that applies. Tabs and
        // newlines in values are escaped, so each entry stays on one line.
        out << f->name << "\tForm\t" << escaped(f->caption) << '\n';
        for (ui::Control* c : f->controls) {
            std::string text = c->caption();
            if (auto* e = dynamic_cast<ui::Edit*>(c)) text = e->text();
            else if (auto* ud = dynamic_cast<ui::UpDown*>(c)) text = std::to_string(ud->position());
            else if (auto* memo = dynamic_cast<ui::Memo*>(c)) text = std::to_string(memo->lines().size()) + " lines";
            // Controls of other windows carry the window's name in front, as a script names them.
            out << (main ? "" : f->name + ".") << c->name << '\t' << kindOf(*c) << '\t' << escaped(text)
                << (hiddenInLayout(*c) ? "\thidden" : "") << '\n';
        }
        // Timers are named without a window; they belong to the main window.
        if (main)
            for (ui::Timer* t : app.scheduler.timers) out << t->name << "\tTimer\t" << timerText(*t) << '\n';
    }
    return true;
}

const char* scriptHelp() {
    // Commands, names, limits and exit statuses here must agree with what check and execute accept
    // and return.
    return R"(usage: zoo2d3-cli script [FILE|-]       run a script (no FILE or -: standard input)
       zoo2d3-cli script --check FILE     check a script, run nothing
       zoo2d3-cli script --list [FORM]    list every window, control and timer
       zoo2d3-cli script --help           this text

  --steps-per-tick N   the most steps a run that is not shown takes per
                       millisecond of the virtual clock, 1..1000000000
                       (default 200000); a small budget makes long runs short

Runs the program's windows without a display, as `dwork` does: the same
windows, a virtual clock and a host that answers boxes from the script. Files
are read and written in the working directory. The whole script is checked
before anything runs; then the main window is shown (the program's start-up)
and the lines run in order.

A line is words separated by blanks; "..." holds blanks and \" \\ \n \t.
A blank line or one starting with # is ignored.

Names:
  Button125                a component of the main window (Form1), or a timer
  Form10.Click121          a component of another window
  Form2                    a window
  status                   the main window's status bar
  RichEdit3[4]             one line of a memo, from 0
  NAME.caption .checked .enabled .visible .marked   one property (0/1 for the flags;
                                            .marked: a field a command refused)
  model.FIELD  model.FIELD[i]  model.FIELD[i][j]   the model's fields

Commands:
  click NAME               a user's click: a button, a check box (it toggles), a menu item
  set NAME VALUE           an edit's or memo's text, a check box 0/1, a radio group's
                           item index, an up-down's position; the handler runs on a change
  mouse NAME down|move|up X Y [left|right|middle] [shift|ctrl|alt]...
                           a mouse event on a window's client area or an image control,
                           in its own pixels (the windows take presses and moves)
  show FORM                open a window (its FormShow runs), as the Experiments menu does
  run [MS]                 advance the virtual clock MS ms, firing due timers; without
                           MS until no timer is enabled, at most 10^9 ms
  print NAME               write NAME=VALUE: an edit's text, 0/1, item index, position,
                           a caption, a timer's "on|off INTERVAL"; memo lines NAME[i]=;
                           a chart's series with their point counts "Series1:800 ..."
  expect NAME VALUE        as print, but compare; on a mismatch stop with status 1
  answer ok|cancel|yes|no|BUTTON|PATH
                           queue the answer to the next message box, question or file
                           dialog: ok and yes press OK; no and cancel press Stop where
                           the box offers it (else OK); a question takes the text of
                           one of its buttons ("Start anyway"), ok/yes for its first,
                           no/cancel to cancel; a file dialog takes PATH and is
                           cancelled by the four words. Without a queued answer a box
                           is answered OK, a question by its first button, a file
                           dialog cancelled, with a note
  save-picture FILE.png    the main window's picture
  save-window FORM FILE.png  a whole window, drawn by the desktop front end

A script that saves pictures, or records video frames ("Record video",
"ek-> file  35", the film strip), draws the main window's picture at every
step, as the desktop does (one step per timer tick); otherwise the run loop
takes many steps per tick. The results are the same, trial for trial.

Exit status: 0 the script ran through; 1 an expect failed; 2 a line cannot be
taken (an unknown command, component or field, a bad value; reported as
"line N: ..." before anything runs) or failed while running.
)";
}

}  // namespace cli
