// zoo2d3 --experiments: every control the layout hides is within reach in
// the "Experiments" window, the hidden menus are shown, every window opens,
// commands not built yet say so; without the flag nothing changes.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "qt/App.h"

namespace {

// Makes sure the screenshot directory exists, then returns the path of the named file inside it;
// later saves would fail if the directory were missing.
QString shotPath(const char* name) {
    QDir().mkpath(QStringLiteral(ZOO_QT_SHOT_DIR));
    return QStringLiteral(ZOO_QT_SHOT_DIR "/") + QLatin1String(name);
}

// Finds a top-level menu by its title, ignoring '&' mnemonic markers, so "&File" matches "File".
// The text is copied before removing because remove() edits in place. It returns nullptr when no
// action matches or the matching action has no submenu.
QMenu* topMenu(QMenuBar* bar, const QString& title) {
    for (QAction* a : bar->actions())
        if (QString(a->text()).remove(QLatin1Char('&')) == title && a->menu()) return a->menu();
    return nullptr;
}

// Returns the first action in the menu whose text, without '&' markers, equals the given text, or
// nullptr if there is none; separators and submenus are not skipped.
QAction* menuAction(QMenu* menu, const QString& text) {
    for (QAction* a : menu->actions())
        if (QString(a->text()).remove(QLatin1Char('&')) == text) return a;
    return nullptr;
}

// Sets autoAnswer before start() so that any box raised during start-up is answered at once and
// does not block the test.
std::unique_ptr<qt::App> startApp(bool experiments) {
    qt::AppOptions options;
    options.experiments = experiments;
    auto app = std::make_unique<qt::App>(options);
    app->host.autoAnswer = ui::Host::Answer::Ok;
    app->start();
    return app;
}

// The view of a window's own controls: the main window or its dialog.
qt::FormBinder& binderOf(qt::App& app, ui::Form& w) {
    // The main form's controls are bound in the main window's binder, and every other form's
    // controls are bound in its own dialog's binder.
    return &w == app.form1.get() ? app.mainWindow->binder() : app.host.dialogFor(w).binder();
}

// Each test starts with the flag on and the "Hidden controls..." window already exposed; a failed
// ASSERT in SetUp skips the test body.
class ExperimentsTest : public testing::Test {
protected:
    void SetUp() override {
        app = startApp(true);
        QMenu* menu = topMenu(app->mainWindow->menuBar(), "Experiments");
        ASSERT_NE(menu, nullptr);
        QAction* open = menuAction(menu, "Hidden controls...");
        ASSERT_NE(open, nullptr);
        open->trigger();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&app->experiments->window(nullptr)));
    }
    void TearDown() override { app.reset(); }
    std::unique_ptr<qt::App> app;
};

// For each control marked hidden in the layout, checks where it now appears, whether it is visible
// and enabled, and its tooltip.
TEST_F(ExperimentsTest, EveryHiddenControlIsShownAndWorksOrSaysItIsNotBuilt) {
    qt::FormBinder& shown = *app->experiments->binder();
    int hidden = 0;
    for (ui::Form* w : app->windows) {
        // Requires every form to report layoutMarked before its hiddenInLayout flags are trusted.
        ASSERT_TRUE(w->layoutMarked()) << w->name;
        qt::FormBinder& own = binderOf(*app, *w);
        for (ui::Control* c : w->controls) {
            if (!c->hiddenInLayout) continue;
            ++hidden;
            const bool built = ui::commandBuilt(*c);
            const QString id = QString::fromStdString(w->name + "." + c->name);
            QString tip;
            bool enabled = false;
            // A menu item stays in its own window's menus, and every ancestor up the parentItem
            // chain must be visible. Any other control must be moved into the Experiments binder
            // and be absent from its own binder.
            if (auto* item = dynamic_cast<ui::MenuItem*>(c)) {
                QAction* a = own.action(item);
                ASSERT_NE(a, nullptr) << id.toStdString();
                for (ui::MenuItem* up = item; up; up = up->parentItem)
                    EXPECT_TRUE(own.action(up)->isVisible()) << id.toStdString() << " in " << up->name;
                enabled = a->isEnabled();
                tip = a->toolTip();
            } else {
                QWidget* widget = shown.widget(c);
                ASSERT_NE(widget, nullptr) << id.toStdString();
                EXPECT_EQ(own.widget(c), nullptr) << id.toStdString() << " is shown in one place only";
                EXPECT_TRUE(widget->isVisible()) << id.toStdString();
                enabled = widget->isEnabled();
                tip = widget->toolTip();
            }
            // Disabled only when not built, or when the program itself disables it.
            EXPECT_EQ(enabled, built && c->enabled()) << id.toStdString();
            if (!built) {
                EXPECT_EQ(tip, "Not built yet") << id.toStdString();
            }
        }
    }
    // Guards against a vacuous pass in which no control was marked hidden.
    EXPECT_GT(hidden, 0);
    // What stood in a hidden group comes with it.
    for (ui::Control* c : app->experiments->form().controls)
        EXPECT_TRUE(shown.widget(c)->isVisible()) << c->name;

    // A command with no effect yet is shown, disabled; a built one enabled.
    QWidget* stub = shown.widget(&app->form1->Button103);
    // Button103 serves as the example of a command that is not built; Button50, Button5 and
    // Button98 serve as built ones.
    ASSERT_NE(stub, nullptr);
    EXPECT_TRUE(stub->isVisible());
    EXPECT_FALSE(stub->isEnabled());
    for (ui::Button* built : {&app->form1->Button50, &app->form1->Button5, &app->form1->Button98}) {
        QWidget* widget = shown.widget(built);
        ASSERT_NE(widget, nullptr);
        EXPECT_TRUE(widget->isVisible()) << built->name;
        EXPECT_TRUE(widget->isEnabled()) << built->name;
    }

    // The groups that exist today, each a section of the window.
    std::vector<std::string> titles;
    for (const auto& s : app->experiments->sections()) titles.push_back(s.title);
    // Each named group must be the title of one of the window's sections.
    for (const char* group : {"Step work", "Manage", "Theory", "Results", "In \"Initial\"", "In \"Mask\""})
        EXPECT_NE(std::find(titles.begin(), titles.end(), group), titles.end()) << group;
    // The hidden top-level menus and the hidden items of "View".
    QMenuBar* bar = app->mainWindow->menuBar();
    // With the flag on, the top-level menus "File2" and "Initial" are made visible.
    for (const char* menu : {"File2", "Initial"}) {
        QMenu* m = topMenu(bar, menu);
        ASSERT_NE(m, nullptr) << menu;
        EXPECT_TRUE(m->menuAction()->isVisible()) << menu;
    }
    QMenu* view = topMenu(bar, "View");
    ASSERT_NE(view, nullptr);
    // Every child of View1 must be visible and must sit in the "View" menu itself.
    for (const ui::MenuItem* item : app->form1->View1.children) {
        QAction* a = app->mainWindow->binder().action(item);
        ASSERT_NE(a, nullptr) << item->name;
        EXPECT_TRUE(a->isVisible() && view->actions().contains(a)) << item->name;
    }

    // A hidden command works from there.
    const auto trials = app->form1->m.testTrialCount;
    // GO is clicked through its Experiments copy, and its effect is seen on Timer1. Stop follows
    // without an event-loop turn, so no tick can run and the trial count is expected unchanged.
    QTest::mouseClick(shown.widget(&app->form1->Button6), Qt::LeftButton);  // "GO"
    EXPECT_TRUE(app->form1->Timer1.enabled());
    app->form1->Button7.click();  // "Stop"
    EXPECT_EQ(app->form1->m.testTrialCount, trials);

    EXPECT_TRUE(app->experiments->window(nullptr).grab().toImage().save(shotPath("experiments-window.png")));
    // The popup needs a short wait to lay out before the grab, and it is hidden again so it does
    // not stay open over later steps.
    view->popup(QPoint(0, 0));
    QTest::qWait(50);
    EXPECT_TRUE(view->grab().toImage().save(shotPath("experiments-view-menu.png")));
    view->hide();
}

TEST_F(ExperimentsTest, NothingOverlapsInTheExperimentsWindow) {
    qt::FormBinder& shown = *app->experiments->binder();
    // Groups the visible widgets by parent, so overlap is checked only among siblings that share
    // coordinates.
    std::map<QWidget*, std::vector<QWidget*>> byParent;
    for (ui::Control* c : app->experiments->form().controls) {
        QWidget* w = shown.widget(c);
        ASSERT_NE(w, nullptr) << c->name;
        if (w->isVisible()) byParent[w->parentWidget()].push_back(w);
    }
    // At least eight distinct parents are expected: the window plus its sections.
    ASSERT_GE(byParent.size(), 8u);  // the window and its sections
    // Each child must lie inside its parent's rect, and each pair of siblings (i < j, checked
    // once) must not intersect. Failures name both widgets by their tooltips.
    for (const auto& [parent, children] : byParent) {
        for (std::size_t i = 0; i < children.size(); ++i) {
            const QRect a = children[i]->geometry();
            EXPECT_TRUE(parent->rect().contains(a))
                << children[i]->objectName().toStdString() << " " << a.x() << "," << a.y() << " " << a.width()
                << "x" << a.height() << " outside its parent";
            for (std::size_t j = i + 1; j < children.size(); ++j)
                EXPECT_FALSE(a.intersects(children[j]->geometry()))
                    << children[i]->toolTip().toStdString() << " and " << children[j]->toolTip().toStdString();
        }
    }
}

TEST_F(ExperimentsTest, EveryWindowOpensFromTheMenu) {
    QMenu* menu = topMenu(app->mainWindow->menuBar(), "Experiments");
    menu->popup(QPoint(0, 0));
    QTest::qWait(50);
    EXPECT_TRUE(menu->grab().toImage().save(shotPath("experiments-menu.png")));
    menu->hide();
    for (ui::Form* w : app->windows) {
        if (w == app->form1.get()) continue;
        // The item text is the form name alone when the caption is empty, otherwise the name, two
        // spaces and the caption.
        const QString text = QString::fromStdString(w->caption.empty() ? w->name : w->name + "  " + w->caption);
        QAction* a = menuAction(menu, text);
        ASSERT_NE(a, nullptr) << text.toStdString();
        a->trigger();
        QDialog& dialog = app->host.dialogFor(*w);
        // qWaitFor keeps processing events for up to 3 s while the dialog opens. Rejecting the
        // dialog must clear the form's visible flag.
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isVisible(); }, 3000)) << w->name;
        EXPECT_TRUE(w->visible) << w->name;
        dialog.reject();
        EXPECT_FALSE(w->visible) << w->name;
    }
}

// Without the flag there is no Experiments object or menu, and each hidden control stays invisible
// in both the model and its bound action or widget.
TEST(ExperimentsOff, TheDeliveredLayoutIsUnchanged) {
    auto app = startApp(false);
    EXPECT_EQ(app->experiments, nullptr);
    EXPECT_EQ(topMenu(app->mainWindow->menuBar(), "Experiments"), nullptr);
    int hidden = 0;
    for (ui::Form* w : app->windows) {
        qt::FormBinder& own = binderOf(*app, *w);
        for (ui::Control* c : w->controls) {
            if (!c->hiddenInLayout) continue;
            ++hidden;
            EXPECT_FALSE(c->visible()) << c->name;
            if (auto* item = dynamic_cast<ui::MenuItem*>(c)) {
                ASSERT_NE(own.action(item), nullptr) << c->name;
                EXPECT_FALSE(own.action(item)->isVisible()) << c->name;
            } else {
                ASSERT_NE(own.widget(c), nullptr) << c->name;
                EXPECT_FALSE(own.widget(c)->isVisible()) << c->name;
            }
        }
    }
    // Again guards against an empty set. The three step, manage and theory groups must still be
    // flagged hidden.
    EXPECT_GT(hidden, 0);
    for (ui::Control* group : {static_cast<ui::Control*>(&app->form1->GroupBoxStep),
                               static_cast<ui::Control*>(&app->form1->Manage),
                               static_cast<ui::Control*>(&app->form1->GroupBoxTheory)})
        EXPECT_TRUE(group->hiddenInLayout) << group->name;
}

TEST(CommandLine, OptionsAndHelp) {
    struct Case {
        std::vector<std::string> args;
        bool experiments, help, error;
    };
    // Each row gives the arguments and the expected experiments, help and error results. "-h"
    // counts as help, and a misspelt option or a stray word is reported as an error.
    const Case cases[] = {
        {{}, false, false, false},
        {{"--experiments"}, true, false, false},
        {{"--help"}, false, true, false},
        {{"-h", "--experiments"}, true, true, false},
        {{"--experiment"}, false, false, true},
        {{"stray"}, false, false, true},
    };
    for (const auto& c : cases) {
        const qt::CommandLine line = qt::parseCommandLine(c.args);
        EXPECT_EQ(line.experiments, c.experiments) << testing::PrintToString(c.args);
        EXPECT_EQ(line.help, c.help) << testing::PrintToString(c.args);
        // An error is detected as a non-empty error message, not as a flag.
        EXPECT_EQ(!line.error.empty(), c.error) << testing::PrintToString(c.args);
    }
    // The help text must mention both options.
    const std::string help = qt::helpText();
    for (const char* option : {"--experiments", "--help"}) EXPECT_NE(help.find(option), std::string::npos) << option;
}

}  // namespace
