/*
 * Checks the model's parts on their own: the random generator, the length clamp, the start values
 * of a fresh Model, and the seeding of the ring row and the square planes. The generator is
 * compared with the reference generator and the stateBefore helper from the test support. Each
 * Model is made with make_unique. The seeding tests set counts and positions by hand, because the
 * seed functions read them from the model.
 */
#include <gtest/gtest.h>

#include <memory>

#include "../support/WorkDir.h"
#include "model/Model.h"

using model::Model;

TEST(Random, FreshGeneratorGivesTheClassicSequence) {
    model::Random r;
    EXPECT_EQ(r.next(), 346);
    EXPECT_EQ(r.next(), 130);
    EXPECT_EQ(r.next(), 10982);
}

TEST(Random, ReseedSetsTheStateFromTheClockAndMakesOneDraw) {
    model::Random r;
    // After reseed, the state must equal the clock value run through one draw of the reference
    // generator. The draws that follow must match the reference draw for draw.
    r.reseed(1000);
    testing_support::Lcg ref{1000};
    ref.next();
    EXPECT_EQ(r.state, ref.s);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(r.next(), ref.next());
}

TEST(Random, StateBeforeHelperHitsTheWantedDraw) {
    for (int draw : {0, 1, 32759, 32760, 32767}) {
        testing_support::Lcg g{testing_support::stateBefore(draw)};
        EXPECT_EQ(g.next(), draw);
    }
}

TEST(ClampLength, KeepsLengthsInsideTheRows) {
    EXPECT_EQ(model::clampLength(-5), 1);
    EXPECT_EQ(model::clampLength(0), 1);
    EXPECT_EQ(model::clampLength(1), 1);
    EXPECT_EQ(model::clampLength(64), 64);
    EXPECT_EQ(model::clampLength(65), 64);
    // The argument 2^40 must still clamp to 64; cutting it to int first would give 0, and so 1.
    EXPECT_EQ(model::clampLength(1LL << 40), 64);
}

TEST(ModelDefaults, StartValuesOfTheSharedState) {
    auto m = std::make_unique<Model>();
    EXPECT_EQ(m->ringLength, 10);
    EXPECT_EQ(m->stepsPerRun, 6);
    EXPECT_EQ(m->passCounter, -25);
    EXPECT_EQ(m->historyLimit, 2000);
    EXPECT_EQ(m->drawOffsetX, 300);
    EXPECT_EQ(m->testPointCount, 4);
    EXPECT_EQ((std::array<int, 4>{m->testOffsets[0], m->testOffsets[1], m->testOffsets[2], m->testOffsets[3]}),
              (std::array<int, 4>{-2, -1, 0, 1}));
    EXPECT_EQ(m->historyCStep[0][0], -1);
    EXPECT_EQ(m->historyCStep[model::kHistoryRows - 1][model::kCells - 1], -1);
    EXPECT_EQ(m->dualHistoryCStep[1000][7], -1);
    for (int n = model::kMinPoints; n <= model::kMaxPoints; ++n) {
        std::size_t size = 1;
        for (int k = 0; k < n; ++k) size *= 6;
        ASSERT_EQ(m->testTables[n].size(), size) << n;
        EXPECT_EQ(m->testTables[n][0], 255);
        EXPECT_EQ(m->testTables[n][size - 1], 255);
    }
    // The constructor leaves table 10 empty. table(10) builds it on first use with 6^10 = 60466176
    // entries, filled with 255 like the others.
    EXPECT_TRUE(m->testTables[10].empty());
    EXPECT_EQ(m->table(10).size(), 60466176u);
    EXPECT_EQ(m->table(10)[12345], 255);
}

TEST(SeedRow, BAfterCLeavesNoCCellAndRepeatedPositionsHitOneCell) {
    auto m = std::make_unique<Model>();
    m->ringLength = 8;
    m->cCellCount = 2;
    m->cCellPositions[0] = 1;
    m->cCellPositions[1] = 6;
    model::seedRowWithC(*m);
    EXPECT_EQ(m->primaryRow[1], model::C);
    EXPECT_EQ(m->primaryRow[6], model::C);
    EXPECT_EQ(m->primaryNext[1], model::A);

    m->bCellCount = 3;
    m->bCellPositions[0] = 4;
    // Two B positions at 4 write the same cell, so the row ends up with B cells only at 4 and 7.
    m->bCellPositions[1] = 4;
    m->bCellPositions[2] = 7;
    model::seedRowWithB(*m);
    const model::Row expected{2, 2, 2, 2, 1, 2, 2, 1};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(m->primaryRow[i], expected[i]) << i;
}

TEST(SquareSeeds, WritesStayInsideThePlanes) {
    auto m = std::make_unique<Model>();
    m->squareRows = m->squareCols = 64;
    m->bCellCount = 2;
    m->bCellRows[0] = 63;
    m->bCellPositions[0] = 63;  // row + col = 126, the last pair 126/127
    m->bCellRows[1] = 100;      // beyond the plane: skipped
    m->bCellPositions[1] = 100;
    model::seedSquareWithB(*m);
    EXPECT_EQ(m->squareCells[126], 1);
    EXPECT_EQ(m->squareCells[127], 1);
}
