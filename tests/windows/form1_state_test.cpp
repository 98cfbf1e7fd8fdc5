// The test's state saved from the main window: the command line's merge reads
// it and gives the window's counts, and a window that loads it goes on as the
// uninterrupted test does, trial for trial.
#include <gtest/gtest.h>

#include <string>

#include "../support/Form1Fixture.h"
#include "../support/RunCli.h"
#include "run/SavedTest.h"

namespace {

using testing_support::Form1Test;

struct Counts {
    long long trials = 0, hits = 0;
    int total = 0;
    std::array<std::int32_t, 6> counts{};
    std::array<std::int32_t, 3> u{};
    bool operator==(const Counts&) const = default;
};

Counts countsOf(const windows::TForm1& f) {
    const model::Model& m = f.m;
    const auto& st = m.tableStats[static_cast<std::size_t>(m.testPointCount)];
    return {m.testTrialCount, m.testHitCount, st.total, st.counts, st.u};
}

std::string json(const Counts& c) {
    std::string s = "\"trials\": " + std::to_string(c.trials) + ", \"hits\": " + std::to_string(c.hits) +
                    ", \"total\": " + std::to_string(c.total) + ", \"valueCounts\": [";
    for (int k = 0; k < 6; ++k) s += (k ? ", " : "") + std::to_string(c.counts[k]);
    s += "], \"U\": [";
    for (int k = 0; k < 3; ++k) s += (k ? ", " : "") + std::to_string(c.u[k]);
    return s + "]";
}

// Plays until the window has finished `trials` trials of its test: the
// kernel plays all but the last of them unseen, the last one the ordinary way.
void playTo(windows::HeadlessApp& app, long long trials) {
    windows::TForm1& f = *app.form;
    f.keepsTestState = true;  // as on the desktop
    f.trialChainMs = 0;  // the headless way: chains up to the target only
    f.trialTarget = trials - (f.m.testTrialCount - f.finishedTrials);
    f.Button125.click();
    ASSERT_TRUE(app.runUntil([&] { return f.m.testTrialCount >= trials && !f.Timer1.enabled(); }, 10000000));
    f.Button126.click();
    ASSERT_EQ(f.m.testTrialCount, trials);
}

TEST_F(Form1Test, ASavedTestStateMergesToTheWindowsCountsAndGoesOnAsTheUninterruptedTest) {
    // 7/1 plays five points and counts every ambiguity: the record of the
    // trials must hold every sight.
    f.setMaskBoxes(7, 1);
    f.Button129.click();
    f.CheckBox43.setChecked(true);
    playTo(app, 60);
    const Counts at60 = countsOf(f);
    ASSERT_GT(at60.total, 0);
    ASSERT_EQ(f.saveTestState("t.state"), "");

    const auto merged = testing_support::runCli("merge --json t.state");
    ASSERT_EQ(merged.status, 0) << merged.output;
    EXPECT_NE(merged.output.find(json(at60)), std::string::npos) << json(at60) << "\n" << merged.output;
    EXPECT_NE(merged.output.find("\"left\": 7, \"right\": 1"), std::string::npos) << merged.output;

    // The window's trials are those of dwork with the seed the part names.
    run::Part part;
    run::DesktopTest line;
    std::string error;
    {
        const auto raw = testing_support::WorkDir::read("t.state");
        ASSERT_TRUE(run::parsePart(std::string(raw.begin(), raw.end()), part, error)) << error;
        ASSERT_TRUE(run::desktopTestOf(part, line, error)) << error;
    }
    const auto played = testing_support::runCli("dwork --json --trials 60 --left 7 --right 1 --seed " +
                                                std::to_string(line.seed));
    ASSERT_EQ(played.status, 0) << played.output;
    EXPECT_NE(played.output.find(json(at60)), std::string::npos) << json(at60) << "\n" << played.output;

    // The window goes on: this is the uninterrupted test.
    playTo(app, 130);
    const Counts at130 = countsOf(f);
    ASSERT_GT(at130.total, at60.total) << "the trials after the save add patterns";

    // Another window, in its start-up state with the start-up mask, loads the
    // state and goes on from there.
    windows::HeadlessApp other;
    windows::TForm1& g = *other.form;
    g.show();
    ASSERT_EQ(g.loadTestState("t.state"), "");
    EXPECT_EQ(g.maskCodes(), (std::pair<int, int>(7, 1)));
    EXPECT_TRUE(g.offsetsAreTheMasks());
    EXPECT_EQ(countsOf(g), at60);
    EXPECT_EQ(g.Label156.caption(), std::to_string(at60.total));
    g.CheckBox43.setChecked(true);
    playTo(other, 130);
    EXPECT_EQ(countsOf(g), at130);

    // Saved again, the loaded trials and the new ones make one test.
    ASSERT_EQ(g.saveTestState("u.state"), "");
    const auto again = testing_support::runCli("merge --json u.state");
    ASSERT_EQ(again.status, 0) << again.output;
    EXPECT_NE(again.output.find(json(at130)), std::string::npos) << json(at130) << "\n" << again.output;
}

// What cannot be kept is said, and a file that is no saved desktop test is
// refused without changing the window.
TEST_F(Form1Test, TestStateRefusals) {
    EXPECT_NE(f.saveTestState("none.state").find("No trial"), std::string::npos);
    f.CheckBox43.setChecked(true);
    playTo(app, 5);
    f.Edit47.setText("6");  // another NB spread in the middle of the test
    playTo(app, 10);
    EXPECT_NE(f.saveTestState("mixed.state").find("changed while the test ran"), std::string::npos);
    f.Button124.click();  // Clear: a new test
    playTo(app, 5);
    ASSERT_EQ(f.saveTestState("ok.state"), "");

    const Counts before = countsOf(f);
    ASSERT_EQ(testing_support::runCli("dwork --trial-range 31..60 --save-state cli.state").status, 0);
    EXPECT_NE(f.loadTestState("cli.state").find("does not start at trial 1"), std::string::npos);
    EXPECT_NE(f.loadTestState("missing.state"), "");
    const auto raw = testing_support::WorkDir::read("ok.state");
    std::string bytes(raw.begin(), raw.end());
    bytes[bytes.find("length-base") + 12] ^= 1;  // the checksum no longer matches
    testing_support::WorkDir::write("bad.state", std::vector<unsigned char>(bytes.begin(), bytes.end()));
    EXPECT_NE(f.loadTestState("bad.state").find("checksum"), std::string::npos);
    EXPECT_EQ(countsOf(f), before);
}

TEST(DesktopTestLine, ReadsBackWhatItWritesAndRefusesOtherLines) {
    run::DesktopTest t;
    t.left = 13;
    t.right = 5;
    t.points = 0;
    t.lengthBase = 30;
    t.lengthSpan = 20;
    t.bSpan = 12;
    t.historyLimit = 150;
    t.ruleDistance6 = true;
    t.seed = 4000000000u;
    run::Part p;
    p.test = run::desktopTestLine(t);
    EXPECT_EQ(p.test, "left 13 right 5 points 0 length-base 30 length-span 20 b-span 12 history-limit 150 max-points 9 "
                      "rule-distance-6 seed 4000000000") << "the words of dwork --save-state";
    p.points = 6;
    p.offsets = {0, 3, 1, -1, -3, -4};
    p.range.first = 1;
    run::DesktopTest back;
    std::string error;
    ASSERT_TRUE(run::desktopTestOf(p, back, error)) << error;
    EXPECT_EQ(run::desktopTestLine(back), p.test);
    const auto refused = [&](const std::string& test) {
        run::Part q = p;
        q.test = test;
        run::DesktopTest d;
        std::string e;
        return !run::desktopTestOf(q, d, e) && !e.empty();
    };
    const std::string line = p.test;
    EXPECT_TRUE(refused(line + " one-step-per-tick"));
    EXPECT_TRUE(refused("right 5 left 13" + line.substr(line.find(" points"))));
    std::string longRings = line;
    longRings.replace(longRings.find("length-span 20"), 14, "length-span 40");
    EXPECT_TRUE(refused(longRings)) << "30 + 40 cells";
    std::string badSeed = line;
    badSeed.replace(badSeed.find("seed 4000000000"), 15, "seed 4294967296");
    EXPECT_TRUE(refused(badSeed));
    run::Part later = p;
    later.range.first = 31;
    run::DesktopTest d;
    EXPECT_FALSE(run::desktopTestOf(later, d, error));
}

TEST(DesktopTestLine, TheGeneratorRunsBackToWhereItWas) {
    model::Random r;
    r.state = 987654321u;
    for (int k = 0; k < 77; ++k) r.next();
    EXPECT_EQ(run::generatorBefore(r.state, 77), 987654321u);
    EXPECT_EQ(run::generatorBefore(r.state, 0), r.state);
}

}  // namespace
