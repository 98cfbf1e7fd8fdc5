// A handler that throws: where a front end goes on after a failed command
// (the desktop), the outermost handler reports what failed, while no tick may
// run, and the program goes on; elsewhere the exception reaches the caller.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "ui/Ui.h"

namespace {

struct Reports {
    std::vector<std::string> seen;
    bool idleWhileReported = true;
    Reports() {
        ui::Dispatcher::onFailure() = [this](const std::string& what, const std::string& why) {
            seen.push_back(what + ": " + why);
            idleWhileReported = idleWhileReported && ui::Dispatcher::idle();
        };
    }
    ~Reports() { ui::Dispatcher::onFailure() = nullptr; }
};

TEST(Dispatch, AFailedHandlerIsReportedByTheOutermostAndTheProgramGoesOn) {
    ui::Form form("Form1", "Main");
    ui::Button button(&form, "Button78", "Re NAK78");
    ui::Edit edit(&form, "Edit5");
    ui::MenuItem item(&form, "ReadCA1", "Read square");
    ui::Scheduler scheduler;
    ui::Timer timer(scheduler, "Timer1", 10);
    int ticks = 0, clicks = 0;
    bool failTick = true;
    edit.onChange = [] { throw std::runtime_error("no room"); };
    button.onClick = [&] {
        ++clicks;
        edit.setText(std::to_string(clicks));  // throws within a nested handler
    };
    item.onClick = [] { throw 7; };
    timer.onTimer = [&] {
        ++ticks;
        if (failTick) throw std::runtime_error("tick");
    };
    timer.setEnabled(true);

    Reports reports;
    button.click();
    item.click();
    ASSERT_TRUE(scheduler.advance());
    failTick = false;
    ASSERT_TRUE(scheduler.advance());
    button.click();
    EXPECT_EQ(reports.seen, (std::vector<std::string>{"Button78: no room", "ReadCA1: an unknown error",
                                                      "Timer1: tick", "Button78: no room"}))
        << "the control the user worked is named, not the nested one";
    EXPECT_FALSE(reports.idleWhileReported) << "no tick behind the box";
    EXPECT_TRUE(ui::Dispatcher::idle());
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(ticks, 2) << "timers go on";
}

TEST(Dispatch, WithoutAReportTheExceptionReachesTheCaller) {
    ui::Form form("Form1", "Main");
    ui::Button button(&form, "Button1");
    button.onClick = [] { throw std::runtime_error("boom"); };
    EXPECT_THROW(button.click(), std::runtime_error);
    EXPECT_TRUE(ui::Dispatcher::idle()) << "the handler count is restored";
}

}  // namespace
