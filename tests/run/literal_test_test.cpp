// The D Work test of the command line against the test played literally
// (tests/support/LiteralTest): the same trials, hits, table, ambiguities and
// stop, and the window that plays it ends in the same state as the literal play.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "../support/LiteralTest.h"
#include "cli/DWork.h"

namespace {

struct Case {
    const char* name;
    int left, right, points;  // points 0: "Do from mask"
    long long trials;
    std::optional<long> lengthBase, lengthSpan, historyLimit;
    // What the case is there to exercise; checked so that it keeps doing so.
    bool reachesHits, reachesAmbiguities, reachesStop;
};

std::ostream& operator<<(std::ostream& os, const Case& c) { return os << c.name; }

cli::DWorkOptions optionsOf(const Case& c) {
    cli::DWorkOptions o;
    o.left = c.left;
    o.right = c.right;
    o.points = c.points;
    o.trials = c.trials;
    o.lengthBase = c.lengthBase;
    o.lengthSpan = c.lengthSpan;
    o.historyLimit = c.historyLimit;
    o.jobs = 1;
    o.apart = false;
    return o;
}

class LiteralTest : public testing::TestWithParam<Case> {};

TEST_P(LiteralTest, CommandLineAndWindowPlayWhatTheLiteralTestPlays) {
    const Case& c = GetParam();
    const cli::DWorkOptions o = optionsOf(c);

    auto app = testing_support::prepareTest(o);
    windows::TForm1& f = *app->form;
    // The copy is taken before the first trial: nothing runs yet, nothing is counted.
    ASSERT_FALSE(f.Timer1.enabled());
    ASSERT_TRUE(f.Timer11.enabled());
    ASSERT_EQ(app->model->testTrialCount, 0);
    auto literalModel = std::make_unique<model::Model>(*app->model);
    const testing_support::LiteralResult lit = testing_support::playLiteral(*literalModel, f.readMask(), c.trials);

    const cli::DWorkResult cl = cli::runDWork(o);
    EXPECT_EQ(cl.trials, lit.trials);
    EXPECT_EQ(cl.hits, lit.hits);
    EXPECT_EQ(cl.total, lit.table.total);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(cl.valueCounts[k], lit.table.counts[k]) << "count " << k;
    for (int k = 0; k < 3; ++k) EXPECT_EQ(cl.u[k], lit.table.u[k]) << "U" << k;
    EXPECT_EQ(cl.ambiguities, lit.ambiguities);
    EXPECT_EQ(cl.stopped, lit.stopped);

    // The window prepared here plays the same trials: the table entry by
    // entry, the generator, and the last run's rows, clocks and marks.
    app->runUntil([&] { return f.finishedTrials >= c.trials || f.ambiguityStopped; });
    const model::Model& w = *app->model;
    const model::Model& l = *literalModel;
    const int n = l.testPointCount;
    EXPECT_TRUE(w.testTables[n] == l.testTables[n]) << "the resolution tables differ";
    EXPECT_EQ(w.random.state, l.random.state);
    EXPECT_EQ(w.testTrialCount, l.testTrialCount);
    EXPECT_EQ(w.ringLength, l.ringLength);
    EXPECT_EQ(w.predictionDepth, l.predictionDepth);
    const int len = model::usedLength(l);
    for (int i = 0; i < len; ++i) {
        EXPECT_EQ(w.primaryRow[i], l.primaryRow[i]) << "cell " << i;
        EXPECT_EQ(w.dualRow[i], l.dualRow[i]) << "cell " << i;
        EXPECT_EQ(w.cellTime[i], l.cellTime[i]) << "cell " << i;
        EXPECT_EQ(w.dualCellTime[i], l.dualCellTime[i]) << "cell " << i;
        EXPECT_EQ(w.cellBalance[i], l.cellBalance[i]) << "cell " << i;
        EXPECT_EQ(w.dualCellBalance[i], l.dualCellBalance[i]) << "cell " << i;
    }
    EXPECT_TRUE(w.historyC == l.historyC) << "the primary C marks differ";
    EXPECT_TRUE(w.dualHistoryC == l.dualHistoryC) << "the dual C marks differ";

    if (c.reachesHits) {
        EXPECT_GT(lit.hits, 0);
    }
    if (c.reachesAmbiguities) {
        EXPECT_GT(lit.ambiguities, 0);
    }
    EXPECT_EQ(lit.stopped, c.reachesStop);
    if (!c.reachesStop) {
        EXPECT_EQ(lit.trials, c.trials);
    }
}

// name, left, right, points, trials, length base, length span, history limit,
// reaches hits, ambiguities, the stop.
INSTANTIATE_TEST_SUITE_P(
    Cases, LiteralTest,
    testing::Values(Case{"StartupMask", 3, 1, 0, 300, {}, {}, {}, true, false, false},
                    Case{"FivePointMask", 7, 1, 0, 200, {}, {}, {}, false, false, false},
                    Case{"ThreePoints", 3, 1, 3, 200, {}, {}, {}, false, true, false},
                    Case{"NinePoints", 15, 15, 9, 100, {}, {}, {}, false, false, false},
                    Case{"HistoryLimit30", 3, 1, 0, 300, {}, {}, 30, true, false, false},
                    Case{"ShortRings", 3, 1, 0, 300, 6, 4, {}, false, false, false},
                    Case{"FourPointsStopMidTest", 0, 1, 4, 300, {}, {}, {}, true, true, true}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
