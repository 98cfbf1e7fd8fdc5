/*
 * Checks the engine's freeze helpers on a 3 by 3 square whose cells are addressed by row plus
 * column, so only indices 0 to 4 lie inside it. The first test calls the clear, arm and pass steps
 * in that order on one model, so each step sees what the one before left. Later tests rebuild the
 * square from the freeze mask and the C cell positions, and map mask levels to grey values.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/Freeze.h"

namespace {

using model::A;
using model::B;
using model::C;

// Each test gets a fresh, heap-held model that only SetUp sizes.
struct FreezeTest : ::testing::Test {
    std::unique_ptr<model::Model> m = std::make_unique<model::Model>();
    void SetUp() override { m->ringLength = m->squareRows = m->squareCols = 3; }  // indices 0..4
};

TEST_F(FreezeTest, ClearArmAndPassTouchTheIndicesOfTheCurrentSquare) {
    // Both planes start at 9, so any index a call writes shows up as a change, and any index it
    // skips keeps the 9.
    m->freezeMask.fill(9);
    m->freezeWork.fill(9);
    engine::clearFreezeMask(*m);
    for (int p = 0; p < 5; ++p) EXPECT_EQ(m->freezeMask[p], 0) << p;
    EXPECT_EQ(m->freezeMask[5], 9) << "beyond the square";
    EXPECT_EQ(m->freezeWork[0], 9) << "\"Mask = 0\" leaves the working copy";

    engine::armFreeze(*m);
    EXPECT_EQ(m->freezeArmed, 1);
    EXPECT_EQ(m->freezeWork[4], 0);
    EXPECT_EQ(m->freezeWork[5], 9);

    // Index 7 is past the square, so its level must not reach the working copy; the nonzero step
    // count shows that the pass resets it.
    m->freezeMask[2] = 3;
    m->freezeMask[7] = 3;
    m->stepCount = 40;
    engine::freezePass(*m);
    EXPECT_EQ(m->freezeArmed, 0);
    EXPECT_EQ(m->stepCount, 0);
    EXPECT_EQ(m->freezeWork[2], 3);
    EXPECT_EQ(m->freezeWork[7], 9) << "only the square is copied";
}

TEST_F(FreezeTest, RebuildMakesUnfrozenCellsAKeepsFrozenOnesAndPlacesTheCCells) {
    m->squareCells.fill(B);
    m->squareShadow.fill(B);
    m->squareCounts.fill(5);
    m->freezeMask[1] = 2;  // frozen
    m->freezeMask[3] = 1;  // frozen
    // The single C cell sits at position 2 in row 2, and 2 + 2 gives index 4.
    m->cCellCount = 1;
    m->cCellPositions[0] = 2;
    m->cCellRows[0] = 2;  // C at index 4
    engine::resetSquare(*m);
    EXPECT_EQ(m->squareCells[0], A);
    EXPECT_EQ(m->squareCells[1], B) << "frozen, also against the next-index write of index 0";
    EXPECT_EQ(m->squareCells[2], A);
    EXPECT_EQ(m->squareCells[3], B) << "frozen";
    EXPECT_EQ(m->squareCells[4], C) << "the placed C cell";
    EXPECT_EQ(m->squareCells[5], A) << "the next index of the last cell";
    EXPECT_EQ(m->squareShadow[1], B);
    EXPECT_EQ(m->squareShadow[2], A);
    // Counts up to index 7 are cleared and index 8 keeps its 5, the bound this test expects of the
    // rebuild.
    for (int p = 0; p < 8; ++p) EXPECT_EQ(m->squareCounts[p], 0) << p;
    EXPECT_EQ(m->squareCounts[8], 5);
}

TEST_F(FreezeTest, GreyMapScale) {
    EXPECT_EQ(engine::frozenMaxLevel(*m), 1) << "an empty mask counts as level 1";
    m->freezeMask[2] = 1;
    EXPECT_EQ(engine::frozenMaxLevel(*m), 1);
    // frozenGrey takes a level and the maximum level; these pairs pin the scale at both ends and
    // at a low level.
    EXPECT_EQ(engine::frozenGrey(1, 1), 127);
    EXPECT_EQ(engine::frozenGrey(0, 1), 0);
    m->freezeMask[4] = 200;
    m->freezeMask[5] = 250;  // beyond the square: not counted
    EXPECT_EQ(engine::frozenMaxLevel(*m), 200);
    EXPECT_EQ(engine::frozenGrey(200, 200), 253);
    EXPECT_EQ(engine::frozenGrey(1, 200), 1);
}

TEST_F(FreezeTest, LargeSquaresStayInsideThePlanes) {
    m->squareRows = m->squareCols = 64;
    m->freezeMask.fill(0);
    m->cCellCount = 3;
    // Positions 200 and -5 fall outside a 64-wide square and must be skipped, not written;
    // position 63 in row 63 lands on index 126.
    m->cCellPositions[0] = 200;  // far outside: ignored
    m->cCellPositions[1] = -5;
    m->cCellPositions[2] = 63;
    m->cCellRows[2] = 63;
    engine::resetSquare(*m);
    engine::armFreeze(*m);
    engine::freezePass(*m);
    EXPECT_EQ(m->squareCells[126], C);
    EXPECT_EQ(m->squareCells[127], A);
}

}  // namespace
