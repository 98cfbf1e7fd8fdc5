/*
 * Checks the lambda batch and the sweep against hand-worked numbers. It covers which length ranges
 * are refused and how drawLambdaTrial spends draws on the length and NB. It also checks how the
 * sweep cursor splits a flat index into row, column and trial, which sweep settings are refused,
 * and how runs fold into a cell's sums and deviations.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "../support/WorkDir.h"
#include "run/Lambda.h"
#include "run/Sweep.h"

namespace {

using testing_support::stateBefore;

TEST(LambdaBatch, SettingsThatCannotDrawATrialAreRefused) {
    struct Case {
        long lo, hi;
        // Accepted ranges here keep lo at 6 or more and hi above lo, up to 65; an empty range, a
        // lo under 6 or a hi from 66 is refused.
        bool refused;
    } cases[] = {
        {20, 40, false}, {6, 7, false},  {6, 65, false}, {40, 40, true}, {41, 40, true},
        {5, 40, true},   {0, 10, true},  {-3, 10, true}, {6, 66, true},  {20, 1000, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(!run::lambdaRefusal(c.lo, c.hi).empty(), c.refused) << c.lo << " .. " << c.hi;
}

TEST(LambdaBatch, DrawsTheLengthThenNBUntilAtLeastTwo) {
    // L = 20 + draw mod 20, then NB = trunc(draw / 32768 * (L div 2)) drawn again
    // until it is at least 2; the cell is 500 div L. Worked out by hand from
    // the generator s = s * 22695477 + 1, draw = (s >> 16) & 0x7FFF: from state
    // 1 the draws are 346 (L 26), 130 (NB 0, drawn again) and 10982 (NB 4).
    struct Case {
        std::uint32_t seed;
        int length, nb, draws, cellSize;
        std::uint32_t stateAfter;
    };
    // The cell size is 500 div the length (500 / 26 = 19, 500 / 39 = 12). draws counts the length
    // draw plus every NB draw, so 2 means the first NB drawn was already at least 2.
    const Case cases[] = {
        {1u, 26, 4, 3, 19, 2867233980u},
        {77u, 25, 6, 2, 20, 1081898779u},
        {123456u, 39, 9, 2, 12, 3207650934u},
        {0xdeadbeefu, 23, 7, 2, 21, 1557483181u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        model::Random r;
        r.state = c.seed;
        const run::LambdaTrial t = run::drawLambdaTrial(r, 20, 40);
        EXPECT_EQ(t.length, c.length);
        EXPECT_EQ(t.nb, c.nb);
        EXPECT_EQ(t.draws, c.draws);
        EXPECT_EQ(t.cellSize, c.cellSize);
        EXPECT_EQ(r.state, c.stateAfter) << "no draw more than the trial takes";
    }
}

TEST(LambdaBatch, ShortestAcceptedRingStillEnds) {
    // Length 6: NB is drawn in 0 .. 2 and only a draw of 21846 or more gives 2.
    model::Random r;
    r.state = stateBefore(0);
    // With the range 6 .. 7, draw mod 1 is 0, so every length is 6. NB is redrawn until it is at
    // least 2 and cannot pass 2, so each trial must end with 2.
    for (int k = 0; k < 200; ++k) {
        const run::LambdaTrial t = run::drawLambdaTrial(r, 6, 7);
        EXPECT_EQ(t.length, 6);
        EXPECT_EQ(t.nb, 2);
    }
}

TEST(Sweep, CursorWalksTrialsThenColumnsThenRows) {
    model::Sweep s;
    s.sweepLmin = 8;
    s.sweepLmax = 10;
    s.sweepNBmin = 2;
    s.sweepNBmax = 5;
    s.sweepTrials = 2;
    run::startSweep(s);
    EXPECT_EQ(s.sweepRows, 2);
    EXPECT_EQ(s.sweepCols, 3);
    run::SweepCursor at;
    // Lengths 8 .. 10 give 2 rows and NB 2 .. 5 gives 3 columns. The trial moves fastest, so index
    // = (row * 3 + col) * 2 + trial: 5 is row 0, column 2, trial 1; 7 is row 1, column 0, trial 1;
    // 12 = 2 * 3 * 2 is past the end.
    ASSERT_TRUE(run::sweepCursor(s, 0, at));
    EXPECT_EQ(at.row + at.col + at.trial, 0);
    ASSERT_TRUE(run::sweepCursor(s, 5, at));
    EXPECT_EQ(at.row, 0);
    EXPECT_EQ(at.col, 2);
    EXPECT_EQ(at.trial, 1);
    ASSERT_TRUE(run::sweepCursor(s, 7, at));
    EXPECT_EQ(at.row, 1);
    EXPECT_EQ(at.col, 0);
    EXPECT_EQ(at.trial, 1);
    EXPECT_FALSE(run::sweepCursor(s, 12, at));
}

TEST(Sweep, LengthsBeyondTheRowsAreLeftOutAndEmptySweepsRefused) {
    model::Sweep s;  // the start-up settings: lengths 50 .. 149
    EXPECT_TRUE(run::sweepRefusal(s).empty());
    // Only lengths up to 64 fit the rows, so 50 .. 149 keeps 15. A first length of 65 or 0, an
    // empty NB range, too many columns or no trials is refused.
    EXPECT_EQ(run::sweepRowsFor(s), 15) << "lengths 50 .. 64";
    s.sweepLmin = 65;
    EXPECT_FALSE(run::sweepRefusal(s).empty());
    s.sweepLmin = 0;
    EXPECT_FALSE(run::sweepRefusal(s).empty());
    s.sweepLmin = 10;
    s.sweepNBmax = s.sweepNBmin;
    EXPECT_FALSE(run::sweepRefusal(s).empty());
    s.sweepNBmax = s.sweepNBmin + 101;
    EXPECT_FALSE(run::sweepRefusal(s).empty()) << "more columns than the tables hold";
    s.sweepNBmax = s.sweepNBmin + 1;
    s.sweepTrials = 0;
    EXPECT_FALSE(run::sweepRefusal(s).empty());
}

TEST(Sweep, RunsAddUpWithTheirDeviation) {
    model::Sweep s;
    s.sweepCol = 3;
    s.sweepRow = 4;
    run::addSweepRun(s, 10, 2);
    run::addSweepRun(s, 14, 2);
    run::addSweepRun(s, 12, 5);
    // Times 10, 14, 12 have mean 12 and squared gaps 4 + 4 + 0 = 8, so the deviation is sqrt(8 /
    // 3). B counts 2, 2, 5 have mean 3 and gaps 1 + 1 + 4 = 6, giving sqrt(2). Cells are indexed
    // column first.
    EXPECT_EQ(s.sweepCount[3][4], 3);
    EXPECT_EQ(s.sweepTimeSum[3][4], 36);
    EXPECT_EQ(s.sweepBSum[3][4], 9);
    EXPECT_NEAR(s.sweepTimeDev[3][4], std::sqrt(8.0 / 3), 1e-12);
    EXPECT_NEAR(s.sweepBDev[3][4], std::sqrt(2.0), 1e-12);
    run::clearSweepCell(s, 3, 4);
    EXPECT_EQ(s.sweepCount[3][4], 0);
    EXPECT_EQ(s.sweepTimeDev[3][4], 0);
}

}  // namespace
