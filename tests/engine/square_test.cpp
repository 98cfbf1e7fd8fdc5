#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Freeze.h"
#include "engine/Reverse.h"
#include "engine/Square.h"

namespace {

using engine::SquareRule;
using model::A;
using model::B;
using model::C;

struct SquareTest : ::testing::Test {
    std::unique_ptr<model::Model> m = std::make_unique<model::Model>();
    void size(int n) {
        m->ringLength = m->squareRows = m->squareCols = n;
        fill(A);
    }
    void fill(std::uint8_t s) {
        for (auto& row : m->latticeCells) row.fill(s);
    }
    // The lattice of the current size as rows of letters.
    std::string picture() const {
        std::string out;
        for (int r = 0; r < m->squareRows; ++r) {
            for (int c = 0; c < m->squareCols; ++c) out += "CBA"[m->latticeCells[r][c]];
            out += '\n';
        }
        return out;
    }
    void draw(const char* rows) {
        int r = 0, c = 0;
        for (const char* p = rows; *p; ++p) {
            if (*p == '\n') { ++r; c = 0; continue; }
            m->latticeCells[r][c++] = *p == 'C' ? C : (*p == 'B' ? B : A);
        }
    }
};

TEST_F(SquareTest, AllAStopsInTheFirstPassOfTheFirstTick) {
    size(11);
    m->stepsPerRun = 5;
    const engine::CycleTick t = engine::cycleTick(*m, SquareRule::N1, false);
    EXPECT_TRUE(t.stopped);
    EXPECT_EQ(t.passes, 1);
    EXPECT_TRUE(t.markLabel) << "cycleCount 0 is a multiple of 100";
    EXPECT_EQ(m->cycleCount, 1);
}

TEST_F(SquareTest, ASingleBStopsAtOnce) {
    // The B becomes C (no C around it) and nothing else changes: one non-A
    // position is no activity.
    size(7);
    m->latticeCells[3][3] = B;
    m->stepsPerRun = 4;
    const engine::CycleTick t = engine::cycleTick(*m, SquareRule::N1, true);
    EXPECT_TRUE(t.stopped);
    EXPECT_EQ(t.passes, 1);
    EXPECT_EQ(m->latticeCells[3][3], C);
    // A single C is activity: its knight's moves become C.
    size(7);
    m->latticeCells[3][3] = C;
    EXPECT_FALSE(engine::cycleTick(*m, SquareRule::N1, true).stopped);
    // Two non-A cells go on.
    size(7);
    m->latticeCells[0][0] = B;
    m->latticeCells[6][6] = B;
    m->stepsPerRun = 2;
    EXPECT_FALSE(engine::cycleTick(*m, SquareRule::Random4, true).stopped);
}

TEST_F(SquareTest, ATickMakesAtMostAHundredPasses) {
    size(2);
    m->latticeCells[0][0] = B;
    m->latticeCells[1][1] = C;
    m->stepsPerRun = 10000;
    EXPECT_EQ(engine::cycleTick(*m, SquareRule::Random4, false).passes, engine::kMaxCyclePasses);
}

TEST_F(SquareTest, CountsRunBackwardsWhileReversed) {
    size(4);
    m->reverseCounting = 1;
    m->cycleCount = 5;
    engine::cycleTick(*m, SquareRule::N1, false);
    EXPECT_EQ(m->cycleCount, 4);
}

TEST_F(SquareTest, RandomFourWithAnEmptyRuleExchangesBAndCInEveryPass) {
    size(6);
    draw("BCAAAB\n"
         "AACBAA\n"
         "CAAAAC\n"
         "AABAAA\n"
         "BACAAA\n"
         "AAAABC\n");
    const std::string first = picture();
    std::string exchanged = first;
    for (char& ch : exchanged) ch = ch == 'B' ? 'C' : (ch == 'C' ? 'B' : ch);
    m->stepsPerRun = 3;
    engine::cycleTick(*m, SquareRule::Random4, false);
    EXPECT_EQ(picture(), exchanged) << "three passes: exchanged";
    engine::cyclePass(*m, SquareRule::Random4, true);
    EXPECT_EQ(picture(), first);
}

TEST_F(SquareTest, NeighbourClassesAtACornerAndWrapped) {
    size(8);
    fill(C);
    const engine::ClassCounts frozen = engine::countClasses(*m, 0, 0, false);
    EXPECT_EQ(frozen.s1, 2);
    EXPECT_EQ(frozen.s2, 1);
    EXPECT_EQ(frozen.s3, 2);
    EXPECT_EQ(frozen.s4, 2);
    const engine::ClassCounts circle = engine::countClasses(*m, 0, 0, true);
    EXPECT_EQ(circle.s1, 4);
    EXPECT_EQ(circle.s2, 4);
    EXPECT_EQ(circle.s3, 4);
    EXPECT_EQ(circle.s4, 8);
    // On a lattice of 1 every wrapped neighbour is the cell itself.
    size(1);
    m->latticeCells[0][0] = C;
    const engine::ClassCounts one = engine::countClasses(*m, 0, 0, true);
    EXPECT_EQ(one.s1 + one.s2 + one.s3 + one.s4, 20);
    EXPECT_EQ(engine::countClasses(*m, 0, 0, false).s1, 0);
}

TEST_F(SquareTest, RuleFormulasOfTheBuiltInItems) {
    model::RuleTables none{};
    struct Case {
        engine::ClassCounts s;
        bool n1, n1star, n2, n3;
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, false, false, false, false},
        {{0, 0, 0, 1}, true, true, true, true},
        {{0, 0, 1, 0}, false, false, true, true},
        {{0, 0, 1, 1}, true, false, true, true},
        {{3, 0, 0, 8}, false, false, false, false},   // S1 + S4 = 11
        {{2, 4, 0, 8}, true, true, false, true},      // S3 + S4 = 8 stops N2 only
        {{4, 4, 4, 2}, true, false, true, true},      // S1 + S3 + S4 = 10
        {{4, 0, 4, 3}, true, false, false, false},    // 11
    };
    for (const Case& k : cases) {
        EXPECT_EQ(engine::ruleBit(SquareRule::N1, k.s, none), k.n1) << k.s.s1 << k.s.s2 << k.s.s3 << k.s.s4;
        EXPECT_EQ(engine::ruleBit(SquareRule::N1Star, k.s, none), k.n1star) << k.s.s1 << k.s.s2 << k.s.s3 << k.s.s4;
        EXPECT_EQ(engine::ruleBit(SquareRule::N2, k.s, none), k.n2) << k.s.s1 << k.s.s2 << k.s.s3 << k.s.s4;
        EXPECT_EQ(engine::ruleBit(SquareRule::N3, k.s, none), k.n3) << k.s.s1 << k.s.s2 << k.s.s3 << k.s.s4;
        EXPECT_FALSE(engine::ruleBit(SquareRule::None, k.s, none));
    }
    // The table items read rcaRule[S1][S2][S3][S4]; "random-3" puts S3 for S4.
    model::RuleTables rules{};
    rules.rcaRule[((1 * 5 + 2) * 5 + 3) * 9 + 4] = 1;
    EXPECT_TRUE(engine::ruleBit(SquareRule::Random4, {1, 2, 3, 4}, rules));
    EXPECT_FALSE(engine::ruleBit(SquareRule::Random3, {1, 2, 3, 4}, rules));
    rules.rcaRule[((1 * 5 + 2) * 5 + 3) * 9 + 3] = 1;
    EXPECT_TRUE(engine::ruleBit(SquareRule::Random3, {1, 2, 3, 4}, rules));
    EXPECT_TRUE(engine::ruleBit(SquareRule::Random4, {4, 4, 4, 8}, rules) == (rules.rcaRule[1124] != 0));
}

// One C in the middle of a 5 × 5 "Frozen A" lattice, one pass by hand: the C
// becomes B; an A becomes C where the rule bit is 1 — the eight knight's
// moves (S4 = 1) for N1 and N1*, with the four cells two away on the row and
// column (S3 = 1) for N2 and N3; every other A stays.
TEST_F(SquareTest, OnePassOfEachBuiltInItemOnAHandWorkedLattice) {
    const char* start = "AAAAA\nAAAAA\nAACAA\nAAAAA\nAAAAA\n";
    const char* knights = "ACACA\nCAAAC\nAABAA\nCAAAC\nACACA\n";
    const char* both = "ACCCA\nCAAAC\nCABAC\nCAAAC\nACCCA\n";
    const struct {
        SquareRule rule;
        const char* after;
    } cases[] = {{SquareRule::N1, knights}, {SquareRule::N1Star, knights}, {SquareRule::N2, both}, {SquareRule::N3, both}};
    for (const auto& k : cases) {
        size(5);
        draw(start);
        const engine::PassCounts n = engine::cyclePass(*m, k.rule, false);
        EXPECT_EQ(picture(), k.after) << int(k.rule);
        EXPECT_EQ(n.b, 1);
        EXPECT_EQ(m->primaryStateCount[0], n.c);
        EXPECT_EQ(m->primaryStateCount[1], 1);
    }
    // The second N1 pass: the B becomes C (its knight cells are C: S4 = 8,
    // S1 = 0, x = 1 — but B with x = 1 becomes A); each C becomes B.
    size(5);
    draw(start);
    engine::cyclePass(*m, SquareRule::N1, false);
    engine::cyclePass(*m, SquareRule::N1, false);
    EXPECT_EQ(picture()[2 * 6 + 2], 'A');
    EXPECT_EQ(picture()[0 * 6 + 1], 'B');
}

TEST_F(SquareTest, ThePairEnumeration) {
    int a = -1, b = -1;
    ASSERT_TRUE(engine::pairCoordinates(0, a, b));
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    ASSERT_TRUE(engine::pairCoordinates(1, a, b));
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    ASSERT_TRUE(engine::pairCoordinates(2, a, b));
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    ASSERT_TRUE(engine::pairCoordinates(3, a, b));
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 2);
    ASSERT_TRUE(engine::pairCoordinates(119, a, b));
    EXPECT_EQ(a, 14);
    EXPECT_EQ(b, 14);
    ASSERT_TRUE(engine::pairCoordinates(120, a, b));
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 15);
    ASSERT_TRUE(engine::pairCoordinates(134, a, b));
    EXPECT_EQ(a, 14);
    EXPECT_EQ(b, 15);
    EXPECT_FALSE(engine::pairCoordinates(135, a, b));
    EXPECT_FALSE(engine::pairCoordinates(-1, a, b));
    // Every pair once, a <= b.
    int seen[16][16] = {};
    for (int k = 1; k < engine::kPairTrials; ++k) {
        ASSERT_TRUE(engine::pairCoordinates(k, a, b));
        ASSERT_LE(a, b);
        ++seen[a][b];
    }
    for (int bb = 1; bb <= 15; ++bb)
        for (int aa = 0; aa <= bb; ++aa) EXPECT_EQ(seen[aa][bb], (bb == 15 && aa == 15) ? 0 : 1) << aa << "," << bb;
}

// Where the lattice meets the row + col plane.
TEST_F(SquareTest, PlacementsWriteThePositionAndItsPlaneIndex) {
    size(5);
    m->squareCells.fill(A);
    m->bCellCount = 2;
    m->bCellRows[0] = 1;
    m->bCellPositions[0] = 3;
    m->bCellRows[1] = 3;
    m->bCellPositions[1] = 1;
    model::seedSquareWithB(*m);
    EXPECT_EQ(m->latticeCells[1][3], B);
    EXPECT_EQ(m->latticeCells[3][1], B);
    EXPECT_EQ(m->latticeCells[2][2], A) << "same index 4, another position";
    EXPECT_EQ(m->squareCells[4], B);
    EXPECT_EQ(m->squareCells[5], B) << "the plane keeps its next-state index";

    // The plane seen from the lattice: the last position of each sum wins.
    fill(A);
    m->latticeCells[0][4] = C;  // sum 4, written before (1, 3) .. (4, 0)
    m->latticeCells[4][0] = B;  // sum 4, the last
    m->latticeCells[0][0] = C;
    model::projectLattice(*m);
    EXPECT_EQ(m->squareCells[4], B);
    EXPECT_EQ(m->squareCells[0], C);
    EXPECT_EQ(m->squareCells[1], A);
}

TEST_F(SquareTest, PlacementsOutsideTheListsAndTheLatticeWriteNothing) {
    size(64);
    m->bCellCount = 100000;  // typed counts
    m->bCellRows.fill(32767);
    m->bCellPositions.fill(-5);
    model::seedSquareWithB(*m);
    model::seedRowWithB(*m);
    m->cCellCount = -3;
    engine::resetSquare(*m);
    for (int r = 0; r < 64; ++r)
        for (int c = 0; c < 64; ++c) ASSERT_EQ(m->latticeCells[r][c], A);
    EXPECT_EQ(model::squareCell(*m, 64, 0), nullptr);
    EXPECT_EQ(model::squareCell(*m, 0, -1), nullptr);
}

TEST_F(SquareTest, ReverseExchangesEveryLatticePositionOnce) {
    // 2 × 2: plane index 1 is reached twice and keeps its state; both of its
    // lattice positions are exchanged.
    size(2);
    draw("BC\nCB\n");
    m->squareCells[0] = B;
    m->squareCells[1] = C;
    m->squareCells[2] = B;
    engine::reverse(*m, true);
    EXPECT_EQ(picture(), "CB\nBC\n");
    EXPECT_EQ(m->squareCells[0], C);
    EXPECT_EQ(m->squareCells[1], C);
    EXPECT_EQ(m->squareCells[2], C);
    engine::reverse(*m, false);  // the ring mode leaves the lattice
    EXPECT_EQ(picture(), "CB\nBC\n");
}

TEST_F(SquareTest, ResetSquareKeepsThePositionsOfFrozenIndices) {
    size(3);
    fill(B);
    m->freezeMask.fill(0);
    m->freezeMask[2] = 1;  // (0, 2), (1, 1), (2, 0)
    m->cCellCount = 1;
    m->cCellRows[0] = 0;
    m->cCellPositions[0] = 1;
    engine::resetSquare(*m);
    EXPECT_EQ(picture(), "ACB\nABA\nBAA\n");
}

}  // namespace
