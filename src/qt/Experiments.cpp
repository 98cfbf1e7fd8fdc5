/*
 * Gathers the controls that several windows hide in their layout into one form of its own, makes
 * them visible and lays them out for inspection. Each hidden group becomes a section. Hidden
 * controls outside any hidden group are reparented into a new group box per group or window they
 * stood in. Sections are placed side by side under a bold heading per window. Inside a section,
 * layOut keeps a moved group's own geometry when it fits; otherwise flow places the children in
 * rows, or in columns when they are narrow, with a small name tag beside those whose caption does
 * not identify them. window builds a scrollable top-level window once, bound by a FormBinder that
 * shows names as tooltips.
 */
#include "qt/Experiments.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace qt {

namespace {

constexpr int kGap = 8;            // between controls and around sections
constexpr int kTagGap = 3;         // between a name tag and its control
constexpr int kRowGap = 6;
constexpr int kSectionWidth = 480; // a section's controls wrap at this width
constexpr int kWindowWidth = 1180; // sections wrap at this width
constexpr int kTagPixels = 10;

// Starts from the application font and applies only the control's settings: a pixel size above
// zero and bold.
QFont fontOf(const ui::Control& c) {
    QFont f = QApplication::font();
    if (c.fontPixels > 0) f.setPixelSize(c.fontPixels);
    if (c.fontBold) f.setBold(true);
    return f;
}

int textWidth(const QFont& f, const std::string& s) {
    return QFontMetrics(f).horizontalAdvance(QString::fromStdString(s));
}

bool isContainer(const ui::Control* c) { return dynamic_cast<const ui::GroupBox*>(c) != nullptr; }

// Controls whose caption does not say what they are get their name beside them.
bool wantsTag(const ui::Control* c) {
    // Group boxes, up-downs and radio groups never get a tag. Labels, edits, memos and images
    // always get one. Any other control gets one only when its caption is empty.
    if (isContainer(c) || dynamic_cast<const ui::UpDown*>(c) || dynamic_cast<const ui::RadioGroup*>(c)) return false;
    if (dynamic_cast<const ui::Label*>(c) || dynamic_cast<const ui::Edit*>(c) || dynamic_cast<const ui::Memo*>(c) ||
        dynamic_cast<const ui::Image*>(c))
        return true;
    return c->caption().empty();
}

// The size a control needs: what its caption takes, at least what the layout gave it.
QSize natural(const ui::Control* c) {
    const QFont f = fontOf(*c);
    const QFontMetrics fm(f);
    const int text = textWidth(f, c->caption());
    QSize s;
    if (dynamic_cast<const ui::Button*>(c)) {
        // For example, a caption 40 px wide gives 60, which is raised to the 75 px minimum.
        s = QSize(std::max(75, text + 20), std::max(25, fm.height() + 10));
    } else if (dynamic_cast<const ui::CheckBox*>(c)) {
        s = QSize(std::max(20, text + 26), std::max(17, fm.height() + 4));
    } else if (const auto* rg = dynamic_cast<const ui::RadioGroup*>(c)) {
        const int n = std::max<int>(1, static_cast<int>(rg->items.size()));
        // The clamp keeps at least one column and no more columns than items. For example, 5 items
        // in 2 columns need 3 rows, so the height is the font height plus 66.
        const int cols = std::clamp(rg->columns, 1, n);
        const int rows = (n + cols - 1) / cols;
        int item = 0;
        for (const auto& i : rg->items) item = std::max(item, textWidth(f, i) + 28);
        s = QSize(std::max(text + 24, cols * item + 16), fm.height() + rows * 20 + 6);
    } else if (dynamic_cast<const ui::Edit*>(c)) {
        s = QSize(60, 21);
    } else if (dynamic_cast<const ui::UpDown*>(c)) {
        s = QSize(17, 21);
    } else if (dynamic_cast<const ui::Label*>(c)) {
        // Room for the numbers the program writes into it later.
        return QSize(std::max({c->width, text + 6, 64}), std::max(c->height, fm.height() + 2));
    } else if (dynamic_cast<const ui::Memo*>(c)) {
        s = QSize(200, 120);
    } else {
        s = QSize(64, 64);
    }
    // A control never shrinks below the size the layout gave it.
    return s.expandedTo(QSize(c->width, c->height));
}

// A group's own layout is kept when every control in it has a size, lies
// inside it and covers no other; groups in it must keep theirs as well.
bool ownLayoutFits(const ui::Control& group, const std::vector<ui::Control*>& children,
                   const std::function<std::vector<ui::Control*>(const ui::Control&)>& childrenOf) {
    // An empty or unsized group fails this test, so flow lays it out instead.
    if (group.width <= 0 || group.height <= 0 || children.empty()) return false;
    const QRect inside(0, 0, group.width, group.height);
    std::vector<QRect> taken;
    for (const ui::Control* c : children) {
        if (c->width <= 0 || c->height <= 0) return false;
        QRect r(c->left, c->top, c->width, c->height);
        // A label counts as wide as its caption, as natural sizes it, so a caption that overflows
        // into a neighbour breaks the fit.
        if (dynamic_cast<const ui::Label*>(c))
            r.setWidth(std::max(r.width(), textWidth(fontOf(*c), c->caption()) + 6));
        if (!inside.contains(r)) return false;
        for (const QRect& t : taken)
            if (t.intersects(r)) return false;
        taken.push_back(r);
        // A nested group must also fit on its own, so the whole subtree keeps its geometry or none
        // of it does.
        if (isContainer(c) && !ownLayoutFits(*c, childrenOf(*c), childrenOf)) return false;
    }
    return true;
}

}  // namespace

Experiments::Experiments(const std::vector<ui::Form*>& windows) : windows_(windows) {
    for (ui::Form* w : windows_) {
        // True when the control or any ancestor is hidden in the layout; a null control counts as
        // not hidden.
        const auto hiddenUnder = [](const ui::Control* c) {
            for (; c; c = c->parent)
                if (c->hiddenInLayout) return true;
            return false;
        };
        std::vector<ui::Control*> roots;
        for (ui::Control* c : w->controls) {
            if (dynamic_cast<ui::MenuItem*>(c)) {
                // Hidden menu items are shown where they are and are not moved into this form.
                if (c->hiddenInLayout) c->setVisible(true);
                continue;
            }
            if (!hiddenUnder(c)) continue;
            moved_.insert(c);
            form_.controls.push_back(c);
            // Roots are the tops of hidden subtrees: hidden themselves, under no hidden ancestor.
            // Controls below a root keep their parent and come along with it.
            if (c->hiddenInLayout && !hiddenUnder(c->parent)) roots.push_back(c);
        }
        if (roots.empty()) continue;

        // Hidden groups are sections of their own; loose controls are
        // gathered by the group or window they stood in.
        std::vector<std::pair<const ui::Control*, ui::Control*>> looseFrames;
        for (ui::Control* root : roots) {
            if (isContainer(root)) {
                // The group is detached from its old parent, so it can be placed directly on this
                // form as a section frame.
                root->parent = nullptr;
                sections_.push_back({root->caption(), w, root});
                continue;
            }
            const ui::Control* stoodIn = root->parent;
            // There is one frame per group or window the loose controls stood in; a null parent
            // means the window itself.
            auto it = std::find_if(looseFrames.begin(), looseFrames.end(),
                                   [&](const auto& p) { return p.first == stoodIn; });
            if (it == looseFrames.end()) {
                const std::string title = stoodIn ? "In \"" + stoodIn->caption() + "\"" : "Not in a group";
                own_.push_back(std::make_unique<ui::GroupBox>(
                    &form_, "Hidden" + (stoodIn ? stoodIn->name : w->name), title));
                looseFrames.emplace_back(stoodIn, own_.back().get());
                sections_.push_back({title, w, own_.back().get()});
                it = looseFrames.end() - 1;
            }
            root->parent = it->second;
        }
    }
    // Every moved control that was hidden itself is shown here; those hidden only through an
    // ancestor follow their frame.
    for (ui::Control* c : form_.controls)
        if (c->hiddenInLayout) c->setVisible(true);

    // Sections side by side under a heading per window, wrapping at the window's width.
    int y = kGap, widest = 0;
    for (ui::Form* w : windows_) {
        bool any = false;
        int x = kGap, rowHeight = 0;
        for (Section& s : sections_) {
            if (s.window != w) continue;
            if (!any) {
                any = true;
                const std::string text = w->caption.empty() ? w->name : w->name + "  " + w->caption;
                own_.push_back(std::make_unique<ui::Label>(&form_, "Heading" + w->name, text));
                ui::Control& heading = *own_.back();
                heading.fontBold = true;
                const QFontMetrics fm(fontOf(heading));
                heading.at(kGap, y, fm.horizontalAdvance(QString::fromStdString(text)) + 8, fm.height() + 2);
                y += heading.height + 4;
            }
            // Frames made here are always flowed. A moved hidden group may keep the geometry it
            // had.
            const QSize size = layOut(*s.frame, !moved(s.frame));
            // Wrapping only when x has moved past the first slot keeps at least one section per
            // row, however wide it is.
            if (x > kGap && x + size.width() > kWindowWidth) {
                x = kGap;
                y += rowHeight + kGap;
                rowHeight = 0;
            }
            s.frame->at(x, y, size.width(), size.height());
            x += size.width() + kGap;
            rowHeight = std::max(rowHeight, size.height());
            widest = std::max(widest, x);
        }
        if (any) y += rowHeight + 2 * kGap;
    }
    // The form is given a minimum size so that it is never degenerate, even with nothing to show.
    form_.width = std::max(widest, 200);
    form_.height = std::max(y, 100);
}

Experiments::~Experiments() {
    // The binder is released before the window, while the client widget it fills still exists.
    binder_.reset();
    delete window_.data();
}

std::vector<ui::Control*> Experiments::childrenOf(const ui::Control& c) const {
    std::vector<ui::Control*> out;
    // Filtering by moved leaves out the tags and headings this class creates itself.
    for (ui::Control* x : form_.controls)
        if (x->parent == &c && moved(x)) out.push_back(x);
    return out;
}

ui::Label& Experiments::tag(ui::Control& container, const ui::Control& of) {
    own_.push_back(std::make_unique<ui::Label>(&form_, "Tag" + of.name, of.name));
    ui::Control& t = *own_.back();
    // The tag is parented to the same container as its control. flow gives it its position
    // afterwards.
    t.parent = &container;
    t.fontPixels = kTagPixels;
    const QFont f = fontOf(t);
    t.width = textWidth(f, of.name) + 4;
    t.height = QFontMetrics(f).height() + 1;
    return static_cast<ui::Label&>(t);
}

QSize Experiments::layOut(ui::Control& container, bool ownFrame) {
    const std::vector<ui::Control*> children = childrenOf(container);
    // A moved group keeps its layout when it fits. Anything else is flowed below a caption strip
    // one font height plus 4 tall.
    if (!ownFrame &&
        ownLayoutFits(container, children, [this](const ui::Control& c) { return childrenOf(c); }))
        return QSize(container.width, container.height);
    const QFontMetrics fm(fontOf(container));
    // The result is at least wide enough for the caption plus 24 px, and at least one font height
    // plus the gap tall.
    const QSize size = flow(container, children, fm.height() + 4, kSectionWidth)
                           .expandedTo(QSize(fm.horizontalAdvance(QString::fromStdString(container.caption())) + 24,
                                             fm.height() + kGap));
    container.width = size.width();
    container.height = size.height();
    return size;
}

QSize Experiments::flow(ui::Control& container, const std::vector<ui::Control*>& children, int top, int width) {
    struct Unit {
        ui::Control* control;
        ui::Control* tag;
        QSize size;
        int width;
    };
    std::vector<Unit> units;
    int widest = 0;
    for (ui::Control* c : children) {
        // Nested groups are laid out first, so their final size is known before they are placed
        // here.
        const QSize size = isContainer(c) ? layOut(*c, false) : natural(c);
        ui::Control* t = wantsTag(c) ? &tag(container, *c) : nullptr;
        const int w = (t ? t->width + kTagGap : 0) + size.width();
        units.push_back({c, t, size, w});
        widest = std::max(widest, w);
    }
    // Narrow units line up in columns: a table reads better than a ragged
    // row. A long table takes more of the window's width, so it stays short.
    const bool columns = widest > 0 && 3 * (widest + kGap) <= width;
    if (columns) {
        // The column count is the ceiling of sqrt(2n). For example, 18 units give 6 columns; with
        // widest 100 the width becomes 6*108+8 = 656, clamped between the section width and the
        // window width less its margins.
        const int wanted = static_cast<int>(std::ceil(std::sqrt(2.0 * static_cast<double>(units.size()))));
        width = std::clamp(wanted * (widest + kGap) + kGap, width, kWindowWidth - 2 * kGap);
    }
    int x = kGap, y = top, rowHeight = 0, right = 0;
    for (const Unit& u : units) {
        // In column mode every unit takes the widest slot, so the units line up in a table.
        const int slot = columns ? widest : u.width;
        if (x > kGap && x + slot > width) {
            x = kGap;
            y += rowHeight + kRowGap;
            rowHeight = 0;
        }
        const int tagWidth = u.tag ? u.tag->width + kTagGap : 0;
        // The tag is centred vertically against its control, and is never placed above the row's
        // top.
        if (u.tag) u.tag->at(x, y + std::max(0, (u.size.height() - u.tag->height) / 2), u.tag->width, u.tag->height);
        u.control->at(x + tagWidth, y, u.size.width(), u.size.height());
        x += slot + kGap;
        // right records the right edge of the last unit, without the gap that follows it.
        right = std::max(right, x - kGap);
        rowHeight = std::max({rowHeight, u.size.height(), u.tag ? u.tag->height : 0});
    }
    return QSize(right + kGap, y + rowHeight + kGap);
}

QWidget& Experiments::window(QWidget* parent) {
    // The window is built once. Later calls return the same window until it is destroyed.
    if (window_) return *window_;
    auto* w = new QWidget(parent, Qt::Window);
    w->setWindowTitle(QString::fromStdString(form_.caption));
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(w);
    scroll->setFrameShape(QFrame::NoFrame);
    // Because the scroll area does not resize its widget, the client area keeps the form's size
    // and the window scrolls over it.
    scroll->setWidgetResizable(false);
    client_ = new ClientArea(form_, nullptr);
    scroll->setWidget(client_);
    layout->addWidget(scroll);
    // No menu bar or status bar is given, and name tooltips are turned on.
    binder_ = std::make_unique<FormBinder>(form_, client_, nullptr, nullptr, FormBinder::Options{{}, true});
    QSize want(form_.width + 24, form_.height + 24);
    if (const QScreen* s = parent ? parent->screen() : QGuiApplication::primaryScreen())
        want = want.boundedTo(s->availableGeometry().size() - QSize(16, 48));
    w->resize(want);
    window_ = w;
    return *w;
}

}  // namespace qt
