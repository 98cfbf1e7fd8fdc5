// The binder and the timers on small forms of their own: memo refreshes are
// coalesced and lazy, timers follow their ui state and never tick inside a
// modal box, the box's "Stop test" answers Stop.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "qt/Binder.h"
#include "qt/QtHost.h"

namespace {

struct MemoForm : ui::Form {
    MemoForm() : ui::Form("MemoForm", "Memo") {
        width = 300;
        height = 200;
        Memo1.at(10, 10, 200, 150);
    }
    ui::Memo Memo1{this, "Memo1"};
};

TEST(Binder, MemoRefreshIsCoalescedAndWaitsUntilTheMemoCanBeSeen) {
    MemoForm form;
    QWidget window;
    qt::FormBinder binder(form, &window);
    auto* edit = qobject_cast<QPlainTextEdit*>(binder.widget(&form.Memo1));
    ASSERT_NE(edit, nullptr);
    window.show();

    int produced = 0;
    const auto listing = [&produced](int n) {
        return [&produced, n] {
            ++produced;
            return std::vector<std::string>{"listing " + std::to_string(n)};
        };
    };
    // A burst of changes is shown once, with the last content.
    for (int n = 0; n < 50; ++n) form.Memo1.setLazy(listing(n));
    EXPECT_EQ(produced, 0) << "nothing is produced while the changes come in";
    EXPECT_TRUE(QTest::qWaitFor([&] { return produced > 0; }, 5000));
    QTest::qWait(qt::FormBinder::kMemoRefreshMs + 50);
    EXPECT_EQ(produced, 1);
    EXPECT_EQ(edit->toPlainText(), "listing 49");

    // A hidden memo produces nothing; it catches up when it is shown again.
    form.Memo1.setVisible(false);
    form.Memo1.setLazy(listing(50));
    QTest::qWait(qt::FormBinder::kMemoRefreshMs + 150);
    EXPECT_EQ(produced, 1);
    form.Memo1.setVisible(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return produced == 2; }, 5000));
    EXPECT_EQ(edit->toPlainText(), "listing 50");

    form.Memo1.textColor = ui::rgb(200, 0, 0);
    form.Memo1.clear();
    EXPECT_TRUE(QTest::qWaitFor([&] { return edit->toPlainText().isEmpty(); }, 5000));
    EXPECT_EQ(edit->palette().color(QPalette::Text), QColor(200, 0, 0));
}

struct TimerFixture {
    ui::Scheduler scheduler;
    ui::Timer fast{scheduler, "fast", 5};
    ui::Timer never{scheduler, "never", 0};
    int fastTicks = 0, neverTicks = 0;
    TimerFixture() {
        fast.onTimer = [this] { ++fastTicks; };
        never.onTimer = [this] { ++neverTicks; };
    }
};

TEST(QtTimers, FollowTheirUiTimersAndAnIntervalOfZeroNeverFires) {
    TimerFixture t;
    qt::QtTimers timers(t.scheduler);
    EXPECT_FALSE(timers.armed(t.fast));
    t.fast.setEnabled(true);
    t.never.setEnabled(true);
    EXPECT_TRUE(timers.armed(t.fast));
    EXPECT_FALSE(timers.armed(t.never));
    EXPECT_TRUE(QTest::qWaitFor([&] { return t.fastTicks > 3; }, 5000));
    EXPECT_EQ(t.neverTicks, 0);

    // A handler that switches its own timer off stops it at once.
    t.fast.onTimer = [&t] {
        ++t.fastTicks;
        t.fast.setEnabled(false);
    };
    t.fastTicks = 0;
    EXPECT_TRUE(QTest::qWaitFor([&] { return t.fastTicks > 0; }, 5000));
    QTest::qWait(50);
    EXPECT_EQ(t.fastTicks, 1);
    EXPECT_FALSE(timers.armed(t.fast));

    // A new interval applies; 0 disarms.
    t.never.setInterval(5);
    EXPECT_TRUE(QTest::qWaitFor([&] { return t.neverTicks > 0; }, 5000));
    t.never.setInterval(0);
    EXPECT_FALSE(timers.armed(t.never));
}

TEST(QtHost, NoTickInsideAModalBoxAndStopTestAnswersStop) {
    TimerFixture t;
    qt::QtTimers timers(t.scheduler);
    qt::QtHost host;
    t.fast.setEnabled(true);

    struct Case { bool stopButton; const char* press; ui::Host::Answer expected; };
    for (const Case& c : {Case{true, "Stop test", ui::Host::Answer::Stop}, Case{true, "OK", ui::Host::Answer::Ok},
                          Case{false, "OK", ui::Host::Answer::Ok}}) {
        SCOPED_TRACE(c.press);
        int ticksInside = -1;
        QStringList buttons;
        // Local timers: nothing of this case can fire into a later one.
        QTimer inside, guard;
        inside.setSingleShot(true);
        guard.setSingleShot(true);
        QObject::connect(&inside, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            ticksInside = t.fastTicks;
            QTest::qWait(100);  // the box's own loop runs; the ui timer must not
            ticksInside = t.fastTicks - ticksInside;
            EXPECT_EQ(box->windowTitle(), "Warning");
            EXPECT_EQ(box->text(), "ambiguous pattern");
            for (QAbstractButton* b : box->buttons()) {
                buttons << b->text().remove(QLatin1Char('&'));
                if (buttons.back() == c.press) b->click();
            }
        });
        QObject::connect(&guard, &QTimer::timeout, [] {
            if (QWidget* w = QApplication::activeModalWidget()) w->close();
        });
        inside.start(150);
        guard.start(3000);
        ui::Host::Answer answer = ui::Host::Answer::Ok;
        // As the windows call it: from inside a handler.
        ui::fire([&] { answer = host.messageBox("Warning", "ambiguous pattern", c.stopButton); });
        EXPECT_EQ(ticksInside, 0);
        EXPECT_EQ(answer, c.expected);
        EXPECT_EQ(buttons.contains("Stop test"), c.stopButton);
    }
    // After the box the timer goes on.
    const int before = t.fastTicks;
    EXPECT_TRUE(QTest::qWaitFor([&] { return t.fastTicks > before; }, 5000));
}

TEST(QtHost, FiltersBecomeQtFilters) {
    EXPECT_EQ(qt::toQtFilter("PNG picture (*.png)|*.png"), "PNG picture (*.png)");
    EXPECT_EQ(qt::toQtFilter("Squares|*.dat|All files|*.*"), "Squares (*.dat);;All files (*.*)");
    EXPECT_EQ(qt::toQtFilter("Text|*.txt;*.log"), "Text (*.txt *.log)");
    EXPECT_EQ(qt::toQtFilter(""), "");
}

}  // namespace

namespace {

struct GroupForm : ui::Form {
    GroupForm() : ui::Form("GroupForm", "Group") { Manage.at(10, 10, 120, 60); }
    ui::GroupBox Manage{this, "Manage", "Manage"};
};

TEST(Binder, AGroupShowsItsColourAndReturnsToTheWindowColour) {
    GroupForm form;
    QWidget window;
    qt::FormBinder binder(form, &window);
    QWidget* w = binder.widget(&form.Manage);
    ASSERT_NE(w, nullptr);
    const QColor plain = w->palette().color(QPalette::Window);
    form.Manage.setColor(ui::rgb(255, 255, 0));
    EXPECT_EQ(w->palette().color(QPalette::Window), QColor(255, 255, 0));
    form.Manage.setColor(ui::kButtonFace);
    EXPECT_EQ(w->palette().color(QPalette::Window), plain);
}

}  // namespace
