// The cycle run of the square lattice on the desktop's real timers gives the
// cycleCount of the headless runner.
#include <gtest/gtest.h>

#include <QTest>

#include "qt/App.h"
#include "windows/Headless.h"

namespace {

// Runs the same steps on either front end; only the wait differs. The wait gets a condition and
// returns whether it came true. The run counts as started when Timer2 turns on and as finished
// when it turns off.
long long cycleRun(windows::TForm1& f, const std::function<bool(const std::function<bool()>&)>& wait) {
    f.Edit1.setText("51");
    f.RadioGroup2.setItemIndex(0);
    f.ExampleN11.click();
    EXPECT_TRUE(f.Timer2.enabled());
    EXPECT_TRUE(wait([&] { return !f.Timer2.enabled(); }));
    return f.m.cycleCount;
}

TEST(SquareFront, ExampleRunGivesTheHeadlessCycleCount) {
    qt::App app;
    app.host.autoAnswer = ui::Host::Answer::Ok;
    app.start();
    // The desktop waits on real timers through QTest::qWaitFor, for at most 20 seconds.
    const long long desktop =
        cycleRun(*app.form1, [](const std::function<bool()>& done) { return QTest::qWaitFor(done, 20000); });

    windows::HeadlessApp headless;
    headless.form->show();
    const long long cli = cycleRun(*headless.form, [&](const std::function<bool()>& done) {
        // The headless form is driven by runUntil with its own limit instead of timers.
        return headless.runUntil(done, 1000000);
    });
    EXPECT_EQ(desktop, cli);
    EXPECT_EQ(desktop, 1) << "one B in the middle: the first pass leaves one C";
    EXPECT_EQ(app.form1->Label28.caption(), "CYCLE=");
    EXPECT_TRUE(app.form1->Label28.visible());
}

}  // namespace
