// The progress of a long command: its text from the counts and the time so
// far, and when a terminal's line or a batch log's line is written, on a
// clock of the test's own.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cli/Progress.h"

namespace {

using cli::ProgressState;

TEST(Progress, TheTextGivesTheCountsTheLastNewPatternAndTheTimeLeft) {
    struct Case {
        const char* what;
        ProgressState s;
        double soFar;
        std::string text;
    };
    const auto state = [](long long done, long long total, bool capped, long long zeros, long long lastNew,
                          std::string more = "") {
        ProgressState s;
        s.done = done;
        s.total = total;
        s.capped = capped;
        s.zeros = zeros;
        s.lastNew = lastNew;
        s.more = std::move(more);
        return s;
    };
    const Case cases[] = {
        // A quarter done in 40 s: three quarters take 120 s more.
        {"a plain test", state(25000, 100000, false, 27, 8000), 40,
         "trials 25 000 / 100 000 (25 %), \"=  0\" 27, last new pattern at trial 8 000, 40 s so far, "
         "about 2 min 0 s left"},
        {"a stop rule: the most trials is a cap", state(1000, 1000000, true, 778, 999), 3,
         "trials 1 000 (at most 1 000 000, 0 %), \"=  0\" 778, last new pattern at trial 999, 3 s so far, "
         "at most about 49 min 57 s left"},
        {"nothing played yet: no time left said", state(0, 500, false, -1, -1), 0, "trials 0 / 500 (0 %), 0 s so far"},
        {"all played", state(500, 500, false, 9, 12), 7200,
         "trials 500 / 500 (100 %), \"=  0\" 9, last new pattern at trial 12, 2 h 0 min so far"},
        {"inside a cell of a survey", state(1000, 20000, false, 81, 700, "cells 3 / 210"), 100000,
         "cells 3 / 210, trials 1 000 / 20 000 (5 %), \"=  0\" 81, last new pattern at trial 700, 1 d 3 h so far, "
         "about 21 d 23 h left"},
    };
    for (const Case& c : cases) EXPECT_EQ(cli::progressText(c.s, c.soFar), c.text) << c.what;
}

// A terminal's line is rewritten in place, blanked where it was longer, and
// cleared at the end; a batch log gets whole lines at the interval only.
TEST(Progress, ATerminalIsRewrittenInPlaceABatchLogGetsALineAnInterval) {
    double now = 0;
    std::string terminal, log;
    cli::ProgressReporter onTerminal([&](const std::string& t) { terminal += t; }, true, 60, [&] { return now; });
    cli::ProgressReporter inLog([&](const std::string& t) { log += t; }, false, 60, [&] { return now; }, "cmd: ");
    ProgressState s;
    s.total = 100;
    const auto both = [&](long long done, double at) {
        now = at;
        s.done = done;
        onTerminal.report(s);
        inLog.report(s);
    };
    both(1, 0.1);  // too soon for either
    EXPECT_EQ(terminal, "");
    EXPECT_EQ(log, "");
    both(10, 0.3);
    EXPECT_EQ(terminal, "\rtrials 10 / 100 (10 %), 0 s so far, about 3 s left");
    EXPECT_EQ(log, "");
    both(20, 59.9);  // the terminal again; the log only from 60 s since the start
    EXPECT_EQ(log, "");
    both(21, 60.2);
    EXPECT_EQ(log, "cmd: trials 21 / 100 (21 %), 1 min 0 s so far, about 3 min 46 s left\n");
    both(22, 100);  // 40 s after the last line: none
    EXPECT_EQ(log, "cmd: trials 21 / 100 (21 %), 1 min 0 s so far, about 3 min 46 s left\n");
    both(50, 120.3);
    EXPECT_NE(log.find("\ncmd: trials 50 / 100 (50 %), 2 min 0 s so far, about 2 min 0 s left\n"), std::string::npos)
        << log;
    // A shorter line blanks the rest of the longer one before it.
    terminal.clear();
    now = 200;
    onTerminal.note("walking");
    const std::size_t before = std::string("trials 50 / 100 (50 %), 2 min 0 s so far, about 2 min 0 s left").size();
    EXPECT_EQ(terminal, "\rwalking" + std::string(before - 7, ' '));
    terminal.clear();
    onTerminal.end();
    inLog.end();
    EXPECT_EQ(terminal, "\r" + std::string(7, ' ') + "\r");
    // An interval of 0: no batch lines at all.
    std::string none;
    cli::ProgressReporter off([&](const std::string& t) { none += t; }, false, 0, [&] { return now; });
    now = 1e6;
    off.report(s);
    EXPECT_EQ(none, "");
}

// A costly figure is made again only every few seconds.
TEST(Progress, ACostlyFigureIsMadeSeldom) {
    double now = 0;
    cli::ProgressReporter r([](const std::string&) {}, true, 60, [&] { return now; });
    int made = 0;
    const std::function<long long()> make = [&] { return static_cast<long long>(++made * 10); };
    EXPECT_EQ(r.seldom({}), -1);
    EXPECT_EQ(r.seldom(make), 10);
    now = cli::kSeldom - 0.01;
    EXPECT_EQ(r.seldom(make), 10);
    now = cli::kSeldom;
    EXPECT_EQ(r.seldom(make), 20);
    // Another cell's figure is made at once.
    EXPECT_EQ(r.seldom(make, 7), 30);
    EXPECT_EQ(r.seldom(make, 7), 30);
    EXPECT_EQ(made, 3);
}

TEST(Progress, DurationsAndNumbersAsAPersonReadsThem) {
    const std::pair<double, const char*> times[] = {{0, "0 s"},         {59.4, "59 s"},       {60, "1 min 0 s"},
                                                    {3599, "59 min 59 s"}, {3600, "1 h 0 min"}, {86399, "23 h 59 min"},
                                                    {86400, "1 d 0 h"},    {-5, "0 s"}};
    for (const auto& [secs, text] : times) EXPECT_EQ(cli::durationText(secs), text) << secs;
    EXPECT_EQ(cli::groupedNumber(0), "0");
    EXPECT_EQ(cli::groupedNumber(999), "999");
    EXPECT_EQ(cli::groupedNumber(1000), "1 000");
    EXPECT_EQ(cli::groupedNumber(446630), "446 630");
    EXPECT_EQ(cli::groupedNumber(1234567), "1 234 567");
}

}  // namespace
