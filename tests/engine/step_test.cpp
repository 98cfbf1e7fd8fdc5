#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "../support/Oracles.h"
#include "engine/Step.h"
#include "engine/Theory.h"

using engine::Mask;
using model::A;
using model::B;
using model::C;

namespace {

constexpr std::uint16_t bit(int d) { return static_cast<std::uint16_t>(1u << (d - 1)); }

struct StepTest : ::testing::Test {
    std::unique_ptr<model::Model> m = std::make_unique<model::Model>();

    model::Row row(const std::string& cells) {
        // "ABC" letters, one per cell; the ring length follows the text.
        model::Row r{};
        m->ringLength = static_cast<int>(cells.size());
        for (std::size_t i = 0; i < cells.size(); ++i)
            r[i] = cells[i] == 'A' ? A : cells[i] == 'B' ? B : C;
        return r;
    }
    std::string text(const model::Row& r) const {
        std::string s;
        for (int i = 0; i < m->ringLength; ++i) s += r[i] == A ? 'A' : r[i] == B ? 'B' : r[i] == C ? 'C' : '?';
        return s;
    }
    // One step by both implementations; they must agree.
    std::string step(const std::string& cells, const Mask& mask) {
        model::Row r = row(cells), n{}, r2 = r, n2{};
        engine::stepLayer(*m, mask, r, n);
        testing_support::stepLayerReference(*m, mask, r2, n2);
        EXPECT_EQ(text(r), text(r2)) << cells;
        EXPECT_EQ(text(n), text(r)) << "next holds the new row";
        return text(r);
    }
};

TEST_F(StepTest, TransitionTableForEveryStateWithAndWithoutTrigger) {
    // Cell 0 is examined; its right neighbour (the only one the mask reads) is
    // C to trigger it and A not to.
    const Mask right1{0, bit(1), true};
    struct Case {
        const char* before;
        char after;
    } cases[] = {
        {"CCAAA", 'B'}, {"CAAAA", 'B'},  // C always becomes B
        {"BCAAA", 'A'}, {"BAAAA", 'C'},  // B: triggered A, else C
        {"ACAAA", 'C'}, {"AAAAA", 'A'},  // A: triggered C, else A
    };
    for (const auto& c : cases) EXPECT_EQ(step(c.before, right1)[0], c.after) << c.before;
}

TEST_F(StepTest, BordersOfTheRing) {
    const Mask rightCircle{0, bit(1), true}, rightFrozen{0, bit(1), false};
    const Mask leftCircle{bit(1), 0, true}, leftFrozen{bit(1), 0, false};
    // The last cell's right neighbour is cell 0 on the circle and absent when frozen.
    EXPECT_EQ(step("CAAAB", rightCircle), "BAAAA");
    EXPECT_EQ(step("CAAAB", rightFrozen), "BAAAC");
    EXPECT_EQ(step("CAAAA", rightFrozen), "BAAAA");
    // Cell 0's left neighbour is the last cell on the circle only.
    EXPECT_EQ(step("BAAAC", leftCircle), "AAAAB");
    EXPECT_EQ(step("BAAAC", leftFrozen), "CAAAB");
    EXPECT_EQ(step("AAAAC", leftCircle), "CAAAB");
    EXPECT_EQ(step("AAAAC", leftFrozen), "AAAAB");
}

TEST_F(StepTest, FrozenBorderIgnoresDistancesSevenToEleven) {
    for (int d = 7; d <= 11; ++d) {
        std::string cells(20, 'A');
        cells[0] = 'C';
        cells[d] = 'B';
        const Mask circle{bit(d), 0, true}, frozen{bit(d), 0, false};
        EXPECT_EQ(step(cells, circle)[d], 'A') << d;
        EXPECT_EQ(step(cells, frozen)[d], 'C') << d;
        cells[d] = 'A';
        EXPECT_EQ(step(cells, circle)[d], 'C') << d;
        EXPECT_EQ(step(cells, frozen)[d], 'A') << d;
    }
    // Distance 6 still counts on the frozen border.
    std::string cells(20, 'A');
    cells[0] = 'C';
    cells[6] = 'B';
    EXPECT_EQ(step(cells, Mask{bit(6), 0, false})[6], 'A');
}

TEST_F(StepTest, ShortRingReadsFarNeighboursInsideTheRow) {
    // Length 4: a distance past the ring is folded onto it (5 and 9 are 1, 6
    // and 10 are 2, 7 and 11 are 3). The three near distances give three
    // different rows here, so folding is told from clamping to the ends.
    for (const char* ring : {"BCAA", "ACBA"}) {
        SCOPED_TRACE(ring);
        for (bool left : {false, true}) {
            const auto at = [&](int d) {
                return step(ring, left ? Mask{bit(d), 0, true} : Mask{0, bit(d), true});
            };
            EXPECT_NE(at(1), at(2));
            EXPECT_NE(at(1), at(3));
            EXPECT_NE(at(2), at(3));
            for (int far = 4; far <= 11; ++far) EXPECT_EQ(at(far), at(far % 4 == 0 ? 4 : far % 4)) << far;
        }
    }
    EXPECT_EQ(step("B", Mask{bit(1), bit(1), true}), "C");  // a ring of one: no C, no trigger
    EXPECT_EQ(step("C", Mask{bit(1), bit(1), true}), "B");
}

TEST_F(StepTest, EmptyMaskAlternatesTheSingleB) {
    model::Row r = row("AAABAAAAAAA"), n{};
    const Mask empty{0, 0, true};
    for (int k = 1; k <= 10; ++k) {
        engine::stepLayer(*m, empty, r, n);
        EXPECT_EQ(text(r), k % 2 ? "AAACAAAAAAA" : "AAABAAAAAAA") << k;
    }
}

TEST_F(StepTest, ValuesThatAreNoStateAreLeftAsNextHeldThem) {
    for (bool reference : {false, true}) {
        model::Row r = row("BAAAA"), n{};
        r[1] = 3;  // not a state: neither C nor B nor A
        r[4] = 7;
        n.fill(B);
        n[1] = A;
        n[4] = C;
        const Mask both{bit(1), bit(1), true};
        if (reference) testing_support::stepLayerReference(*m, both, r, n);
        else engine::stepLayer(*m, both, r, n);
        EXPECT_EQ(r[1], A) << reference;
        EXPECT_EQ(n[1], A) << reference;
        EXPECT_EQ(r[4], C) << reference;
        EXPECT_EQ(r[0], C) << "the odd values are not C, so cell 0 is untriggered";
    }
}

// The bit-parallel step against the cell-by-cell one on many random rows.
TEST_F(StepTest, BitParallelStepMatchesTheReferenceOnRandomRows) {
    std::mt19937 rng(20240611);
    for (int trial = 0; trial < 4000; ++trial) {
        const int len = 1 + static_cast<int>(rng() % 64);
        m->ringLength = len;
        Mask mask;
        mask.left = static_cast<std::uint16_t>(rng() & 0x7FF);
        mask.right = static_cast<std::uint16_t>(rng() & 0x7FF);
        if (trial % 5 == 0) mask.right = 0;
        mask.circle = rng() % 2 == 0;
        model::Row r{}, n{};
        for (int i = 0; i < 64; ++i) {
            r[i] = static_cast<std::uint8_t>(rng() % 3);
            n[i] = static_cast<std::uint8_t>(rng() % 3);
        }
        if (trial % 7 == 0) r[rng() % len] = 5;  // now and then a value that is no state
        model::Row r2 = r, n2 = n;
        // A few steps in a row, so the rows drift away from pure noise.
        for (int s = 0; s < 3; ++s) {
            engine::stepLayer(*m, mask, r, n);
            testing_support::stepLayerReference(*m, mask, r2, n2);
            ASSERT_EQ(r, r2) << "trial " << trial << " step " << s << " len " << len << " left " << mask.left
                             << " right " << mask.right << " circle " << mask.circle;
            for (int i = 0; i < len; ++i) ASSERT_EQ(n[i], n2[i]) << trial;
        }
    }
}

// ---- one step of both layers -------------------------------------------------

struct BothTest : StepTest {
    void set(const std::string& primary, const std::string& dual) {
        m->primaryRow = row(primary);
        m->dualRow = row(dual);
    }
};

TEST_F(BothTest, AccumulatorsCountTheStateAfterTheStep) {
    set("ABC", "BAC");  // empty mask: A stays, B and C alternate
    const Mask empty{0, 0, true};
    engine::stepBoth(*m, empty, false);  // primary A C B, dual C A B
    EXPECT_EQ(m->stepCount, 1);
    EXPECT_EQ((std::array<int, 3>{m->cellBalance[0], m->cellBalance[1], m->cellBalance[2]}),
              (std::array<int, 3>{2, -1, -1}));
    EXPECT_EQ((std::array<int, 3>{m->cellTime[0], m->cellTime[1], m->cellTime[2]}), (std::array<int, 3>{2, 1, 1}));
    EXPECT_EQ((std::array<int, 3>{m->dualCellBalance[0], m->dualCellBalance[1], m->dualCellBalance[2]}),
              (std::array<int, 3>{-1, 2, -1}));
    EXPECT_EQ((std::array<int, 3>{m->dualCellTime[0], m->dualCellTime[1], m->dualCellTime[2]}),
              (std::array<int, 3>{1, 2, 1}));
    EXPECT_EQ(m->primaryStateCount, (std::array<int, 3>{1, 1, 1}));
    for (int k = 0; k < 9; ++k) engine::stepBoth(*m, empty, false);
    // Ten steps: an A cell +2 each, a B or C cell +1 (time) and -1 (balance).
    EXPECT_EQ((std::array<int, 3>{m->cellTime[0], m->cellTime[1], m->cellTime[2]}), (std::array<int, 3>{20, 10, 10}));
    EXPECT_EQ((std::array<int, 3>{m->cellBalance[0], m->cellBalance[1], m->cellBalance[2]}),
              (std::array<int, 3>{20, -10, -10}));
    EXPECT_EQ((std::array<int, 3>{m->dualCellTime[0], m->dualCellTime[1], m->dualCellTime[2]}),
              (std::array<int, 3>{10, 20, 10}));
    EXPECT_EQ((std::array<int, 3>{m->dualCellBalance[0], m->dualCellBalance[1], m->dualCellBalance[2]}),
              (std::array<int, 3>{-10, 20, -10}));
    EXPECT_EQ(m->primaryDone, 0) << "a C cell is present after every step";
}

TEST_F(BothTest, DoneIsNeverRaisedOnTheFirstStepAndFreezesTheAccumulators) {
    set("AAAA", "BCBC");  // empty mask: the primary never has a C, the dual always
    const Mask empty{0, 0, true};
    engine::stepBoth(*m, empty, false);
    EXPECT_EQ(m->primaryDone, 0);
    EXPECT_EQ(m->primarySnapshotTaken, 0);
    engine::stepBoth(*m, empty, false);
    EXPECT_EQ(m->primaryDone, 1);
    EXPECT_EQ(m->primaryDoneStep, 2);
    EXPECT_EQ(m->primarySnapshotTaken, 1);
    EXPECT_EQ(m->primarySnapshot[0], A);
    EXPECT_EQ(m->dualDone, 0);
    EXPECT_EQ(m->cellBalance[0], 4);
    engine::stepBoth(*m, empty, false);
    EXPECT_EQ(m->cellBalance[0], 4) << "a done layer no longer accumulates";
    EXPECT_EQ(m->cellTime[0], 4);
    EXPECT_EQ(m->dualDone, 0);
    m->dualRow = row("AAAA");
    engine::stepBoth(*m, empty, false);
    EXPECT_EQ(m->dualDone, 1);
    EXPECT_EQ(m->dualDoneStep, 4);
    EXPECT_EQ(m->primaryDoneStep, 2) << "the done step is kept";
}

TEST_F(BothTest, SnapshotIsTakenOnlyOnce) {
    set("AAAA", "AAAA");
    m->primarySnapshotTaken = 1;  // a load that resets the done flags keeps the snapshot flags
    m->primarySnapshot.fill(B);
    m->stepCount = 5;
    engine::stepBoth(*m, Mask{0, 0, true}, false);
    EXPECT_EQ(m->primaryDone, 1);
    EXPECT_EQ(m->primaryDoneStep, 6);
    EXPECT_EQ(m->primarySnapshot[0], B);
    EXPECT_EQ(m->dualSnapshot[0], A);
}

TEST_F(BothTest, ReverseCountingGoesDownAndNeverFiresTheDoneTests) {
    set("AAAA", "AAAA");
    m->reverseCounting = 1;
    for (int k = 1; k <= 5; ++k) {
        engine::stepBoth(*m, Mask{0, 0, true}, true);
        EXPECT_EQ(m->stepCount, -k);
    }
    EXPECT_EQ(m->primaryDone, 0);
    EXPECT_EQ(m->dualDone, 0);
    // Counting down from above: the test compares signed numbers.
    m->stepCount = 3;
    engine::stepBoth(*m, Mask{0, 0, true}, false);
    EXPECT_EQ(m->stepCount, 2);
    EXPECT_EQ(m->primaryDone, 1);
    EXPECT_EQ(m->primaryDoneStep, 2);
}

TEST_F(BothTest, DrRab37EndsBothLayersPastStepHundredWithoutSnapshot) {
    set("AAAB", "BBBA");  // empty mask: a C in each layer after every odd step
    const Mask empty{0, 0, true};
    m->stepCount = 99;
    engine::stepBoth(*m, empty, true);  // step 100: not yet
    EXPECT_EQ(m->primaryDone, 0);
    engine::stepBoth(*m, empty, true);  // step 101: the primary has no C, yet no snapshot is taken
    EXPECT_EQ(m->primaryDone, 1);
    EXPECT_EQ(m->dualDone, 1);
    EXPECT_EQ(m->primaryDoneStep, 0);
    EXPECT_EQ(m->primarySnapshotTaken, 0);
    EXPECT_EQ(m->dualSnapshotTaken, 0);

    set("AAAB", "BBBA");
    m->primaryDone = m->dualDone = 0;
    m->stepCount = 100;
    engine::stepBoth(*m, empty, false);  // the box unchecked: nothing happens
    EXPECT_EQ(m->primaryDone, 0);
}

// ---- the evaluations that close a run ---------------------------------------------

TEST_F(BothTest, EndOfRunSummaryComparesSnapshotsAndCounts) {
    m->ringLength = 3;
    m->initialRow = row("ABA");
    m->primarySnapshot = row("BAB");  // inverts the initial row
    m->dualSnapshot = row("ABA");     // disjoint from the primary snapshot
    m->cellBalance = {4, -3, 7, 9};
    m->dualCellBalance = {-4, 3, -7, -9};
    m->primaryDoneStep = 5;
    m->dualDoneStep = 7;
    const auto s = engine::endOfRunSummary(*m);
    EXPECT_EQ(s.halfBalance, (std::array<int, 4>{2, -1, 3, 4}));  // halvings truncate toward zero
    EXPECT_EQ(s.dualHalfBalance, (std::array<int, 4>{-2, 1, -3, -4}));
    EXPECT_EQ(s.t1, 5);
    EXPECT_EQ(s.t2, 7);
    EXPECT_TRUE(s.balanceMagnitudesEqual);
    EXPECT_TRUE(s.disjoint);
    EXPECT_TRUE(s.invertsInitial);
    EXPECT_TRUE(s.timeMatches);  // |5 - 7| == |4 / 2|
    EXPECT_TRUE(s.unbalanced);
    EXPECT_FALSE(s.balancedDisjoint);
    EXPECT_FALSE(s.balancedInverting);
    EXPECT_EQ(s.thirdOfTimes, 4);
    EXPECT_EQ(m->snapshotOverlapCount, 0);
    EXPECT_EQ(m->balanceAsymmetryCount, 0);
    EXPECT_EQ(m->timeMismatchCount, 0);
    EXPECT_EQ(m->doneAtThree, 0);

    // Balanced, overlapping, not inverted, done at three.
    m->primarySnapshot = row("ABB");
    m->dualSnapshot = row("BBA");
    m->cellBalance[0] = 0;
    m->dualCellBalance[0] = 2;
    m->primaryDoneStep = m->dualDoneStep = 3;
    const auto t = engine::endOfRunSummary(*m);
    EXPECT_FALSE(t.disjoint);
    EXPECT_FALSE(t.invertsInitial);
    EXPECT_FALSE(t.unbalanced);
    EXPECT_FALSE(t.balancedDisjoint);
    EXPECT_FALSE(t.balancedInverting);
    EXPECT_TRUE(t.timeMatches);
    EXPECT_FALSE(t.balanceMagnitudesEqual);
    EXPECT_EQ(m->snapshotOverlapCount, 1);
    EXPECT_EQ(m->balanceAsymmetryCount, 1);
    EXPECT_EQ(m->doneAtThree, 1);
    EXPECT_EQ(t.thirdOfTimes, 2);

    // PnP: balanced, disjoint, not inverted; PP: balanced and inverted.
    m->primarySnapshot = row("ABB");
    m->dualSnapshot = row("BAA");
    EXPECT_TRUE(engine::endOfRunSummary(*m).balancedDisjoint);
    m->primarySnapshot = row("BAB");
    m->dualSnapshot = row("ABA");
    const auto pp = engine::endOfRunSummary(*m);
    EXPECT_TRUE(pp.balancedInverting);
    EXPECT_FALSE(pp.balancedDisjoint);
}

TEST_F(BothTest, MatrixAgreementOverTheRowsInUse) {
    m->ringLength = 4;
    m->predictionDepth = 2;
    auto s = engine::endOfRunSummary(*m);
    EXPECT_EQ(s.agreement, (std::array<std::uint8_t, 4>{1, 1, 1, 1}));
    m->historyC[1][3] = 1;  // no dual A there: flag 0 and flag 2 drop
    s = engine::endOfRunSummary(*m);
    EXPECT_EQ(s.agreement, (std::array<std::uint8_t, 4>{0, 1, 0, 1}));
    m->dualHistoryA[1][3] = 1;
    m->dualHistoryC[2][0] = 1;  // row 2 lies outside rows 0 .. K-1
    m->historyA[0][5] = 1;      // cell 5 lies outside the ring
    s = engine::endOfRunSummary(*m);
    EXPECT_EQ(s.agreement, (std::array<std::uint8_t, 4>{1, 1, 0, 1}));
    EXPECT_EQ(s.depthPlusOne, 3);
}

TEST_F(BothTest, BatchClassification) {
    m->ringLength = 2;
    m->initialRow = row("AB");
    struct Case {
        int balance;
        const char* snapshot;
        int t1, t2;
        std::int32_t model::Model::*count;
        std::int32_t model::Model::*sum;
    } cases[] = {
        {0, "AB", 6, 6, &model::Model::batchNotInvertedCount, &model::Model::batchNotInvertedStepSum},
        {0, "BA", 3, 3, &model::Model::batchInvertedAtThreeCount, nullptr},
        {1, "BA", 8, 8, &model::Model::batchInvertedEvenCount, &model::Model::batchInvertedEvenStepSum},
        {-1, "BA", 9, 9, &model::Model::batchInvertedOddCount, &model::Model::batchInvertedOddStepSum},
        {2, "AB", 5, 5, &model::Model::batchBalance1Count, &model::Model::batchBalance1StepSum},
        {-9, "AB", 7, 7, &model::Model::batchBalance2to4Count, &model::Model::batchBalance2to4StepSum},
        {10, "AB", 11, 11, &model::Model::batchBalance5upCount, &model::Model::batchBalance5upStepSum},
    };
    for (const auto& c : cases) {
        auto fresh = std::make_unique<model::Model>();
        fresh->ringLength = 2;
        fresh->initialRow = m->initialRow;
        fresh->primarySnapshot = row(c.snapshot);
        fresh->dualSnapshot = row(c.snapshot[0] == 'A' ? "BA" : "AB");
        fresh->cellBalance[0] = c.balance;
        fresh->primaryDoneStep = c.t1;
        fresh->dualDoneStep = c.t2;
        const auto r = engine::batchRunStatistics(*fresh);
        EXPECT_EQ(r.outcome, engine::BatchOutcome::Classified) << c.balance;
        EXPECT_EQ((*fresh).*c.count, 1) << c.balance << " " << c.snapshot;
        if (c.sum) {
            EXPECT_EQ((*fresh).*c.sum, c.t1) << c.balance;
        }
        const bool balanced = c.balance / 2 == 0;  // v = |balance| / 2
        EXPECT_EQ(fresh->batchBalancedCount, balanced ? 1 : 0) << c.balance;
        EXPECT_EQ(fresh->batchUnbalancedCount, balanced ? 0 : 1) << c.balance;
        EXPECT_EQ(fresh->batchCount, 1);
    }
}

TEST_F(BothTest, BatchLimitsAndReseed) {
    m->batchCount = 1000;
    auto r = engine::batchRunStatistics(*m);
    EXPECT_EQ(r.outcome, engine::BatchOutcome::LimitReached);
    EXPECT_EQ(m->batchCount, 1001);
    EXPECT_EQ(m->batchBalancedCount + m->batchUnbalancedCount, 0);

    m->batchCount = 5;
    m->stepCount = m->batchStepLimit + 1;
    r = engine::batchRunStatistics(*m);
    EXPECT_EQ(r.outcome, engine::BatchOutcome::OverStepLimit);
    EXPECT_EQ(m->batchOverStepLimit, 1);

    m->stepCount = 4;
    m->batchCount = 127;
    EXPECT_TRUE(engine::batchRunStatistics(*m).reseed);
    EXPECT_FALSE(engine::batchRunStatistics(*m).reseed);
}

TEST(AverageText, TruncatesAndIsEmptyWithoutCount) {
    EXPECT_EQ(engine::averageText(10, 0), "");
    EXPECT_EQ(engine::averageText(10, 4), "2");
    EXPECT_EQ(engine::averageText(-7, 2), "-3");
}

}  // namespace

// K, K1 and the scan's row counter all show the depth kept inside the matrices.
TEST(EndOfRunSummary, DepthBeyondTheHistoryRowsIsShownClamped) {
    auto m = std::make_unique<model::Model>();
    m->ringLength = 4;
    m->predictionDepth = 5000;
    EXPECT_EQ(engine::endOfRunSummary(*m).depthPlusOne, model::kHistoryRows);
    EXPECT_EQ(engine::evaluateResolutionTable(*m).k1, model::kHistoryRows);
}
