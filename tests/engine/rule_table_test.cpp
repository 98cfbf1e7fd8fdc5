/*
 * Checks the rule table helpers: filling unmasked entries, drawing a random rule, turning a press
 * on the 45 × 25 grid of 14-pixel cells into an entry, dragging the weight strips beside and below
 * the grid, and reading count charts. An entry's index is row × 45 + column, where the row is S1 ×
 * 5 + S2 and the column is S3 × 9 + S4. Every weight starts at 0.21, so each drag is measured
 * against a known value.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/RuleTable.h"

namespace {

struct RuleTableTest : ::testing::Test {
    std::unique_ptr<model::Model> mp = std::make_unique<model::Model>();
    model::Model& m = *mp;
    void SetUp() override {
        m.columnWeight.fill(0.21);
        m.rowWeight.fill(0.21);
    }
};

TEST_F(RuleTableTest, ClearThenInvertKeepsMaskedEntriesAndSetsTheOthers) {
    // Alternating rule values, with every third entry masked, give masked entries holding both 0
    // and 1, so keeping either value is checked.
    for (std::size_t k = 0; k < 1125; ++k) {
        m.rcaRule[k] = static_cast<std::uint8_t>(k % 2);
        m.rcaMask[k] = static_cast<std::uint8_t>(k % 3 == 0);
    }
    const auto before = m.rcaRule;
    engine::fillUnmasked(m, 0);
    engine::fillUnmasked(m, 1);
    EXPECT_EQ(m.rcaRule[0], 0) << "[0][0][0][0] ends 0, masked or not";
    for (std::size_t k = 1; k < 1125; ++k)
        EXPECT_EQ(m.rcaRule[k], m.rcaMask[k] ? before[k] : 1) << k;
}

TEST_F(RuleTableTest, RandomKeepsTheFirstEntryZeroAndDrawsOncePerEntry) {
    m.random.state = 1;
    engine::randomRule(m);
    EXPECT_EQ(m.rcaRule[0], 0);
    model::Random r;
    int ones = 0;
    for (std::size_t k = 0; k < 1125; ++k) {
        // The default-constructed generator must reproduce the draws of a model seeded with state
        // 1, which holds only if each of the 1125 entries takes exactly one draw, entry 0 included
        // even though it is forced to 0.
        const int expected = r.next() > 16384 ? 1 : 0;
        if (k > 0) {
            EXPECT_EQ(m.rcaRule[k], expected) << k;
        }
        ones += m.rcaRule[k];
    }
    EXPECT_EQ(m.random.state, r.state);
    // The bounds accept a count of ones anywhere well around half of 1125.
    EXPECT_GT(ones, 400);
    EXPECT_LT(ones, 700);
}

TEST_F(RuleTableTest, PressesOnTheTableNameTheirEntry) {
    EXPECT_EQ(engine::pressedEntry(engine::pressAt(0, 0)), 0);
    // Row 6 = S1 1, S2 1; column 20 = S3 2, S4 2.
    EXPECT_EQ(engine::pressedEntry(engine::pressAt(20 * 14 + 3, 6 * 14 + 3)), 225 + 45 + 18 + 2);
    // (629, 349) is the last cell, column 44 of row 24, giving 24 × 45 + 44 = 1124; an x of 630 or
    // a y of 350 falls off the grid and yields -1.
    EXPECT_EQ(engine::pressedEntry(engine::pressAt(629, 349)), 1124);
    EXPECT_EQ(engine::pressedEntry(engine::pressAt(630, 10)), -1);
    EXPECT_EQ(engine::pressedEntry(engine::pressAt(10, 350)), -1);
}

TEST_F(RuleTableTest, DraggingTheColumnStripRaisesOneWeightAndClamps) {
    // A press in the strip under column 1, released 140 pixels lower.
    const engine::Press p = engine::pressAt(20, 380);
    // Weights move by 0.1 per 7 pixels, so 140 pixels would add 2.0, and the result is clamped at
    // 1.0.
    engine::dragWeights(m, p, 0, 140);
    EXPECT_EQ(m.columnWeight[1], 1.0);
    EXPECT_DOUBLE_EQ(m.columnWeight[0], 0.21);
    EXPECT_DOUBLE_EQ(m.rowWeight[1], 0.21);
}

TEST_F(RuleTableTest, DraggingTheBlockStripLowersNineColumnsNotBelowZero) {
    m.columnWeight[20] = 0.05;
    const engine::Press p = engine::pressAt(20 * 14 + 5, 440);  // strip 434..448, column 20
    // Column 20 is S3 2, so columns 18 to 26 share its block; each loses 0.1, and column 20 stops
    // at 0 instead of reaching -0.05.
    engine::dragWeights(m, p, 0, -7);
    for (int c = 0; c < 45; ++c) {
        const double want = c == 20 ? 0.0 : (c >= 18 && c <= 26 ? 0.11 : 0.21);
        EXPECT_NEAR(m.columnWeight[static_cast<std::size_t>(c)], want, 1e-12) << c;
    }
}

TEST_F(RuleTableTest, TheRowStripsMoveRowWeights) {
    struct Case { int x; int y; int dx; std::vector<int> rows; };
    // Row 7 is S1 1, S2 2, so the second strip moves every row with S2 2 and the third strip moves
    // rows 5 to 9 of S1 1; a dx of 7 adds 0.1 to each.
    const Case cases[] = {
        {650, 3 * 14 + 2, 7, {3}},                 // the profile strip: row 3
        {705, 7 * 14 + 2, 7, {2, 7, 12, 17, 22}},  // same S2
        {720, 7 * 14 + 2, 7, {5, 6, 7, 8, 9}},     // same S1 block
    };
    for (const Case& c : cases) {
        m.rowWeight.fill(0.21);
        engine::dragWeights(m, engine::pressAt(c.x, c.y), c.dx, 0);
        for (int r = 0; r < 25; ++r) {
            const bool moved = std::find(c.rows.begin(), c.rows.end(), r) != c.rows.end();
            EXPECT_NEAR(m.rowWeight[static_cast<std::size_t>(r)], moved ? 0.31 : 0.21, 1e-12) << c.x << " row " << r;
        }
    }
}

TEST_F(RuleTableTest, PressesBeyondTheStripsChangeNoWeight) {
    // A y of 448 lies just past the block strip; the other presses lie to the right of or below
    // every strip.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{728, 100}, {900, 5}, {100, 448}, {100, 700}, {800, 600}}) {
        engine::dragWeights(m, engine::pressAt(x, y), 70, 70);
        for (double w : m.columnWeight) EXPECT_DOUBLE_EQ(w, 0.21) << x << "," << y;
        for (double w : m.rowWeight) EXPECT_DOUBLE_EQ(w, 0.21) << x << "," << y;
    }
}

TEST_F(RuleTableTest, ChartsReadRowsAndColumnsWithTheFirstEntryCountingZero) {
    // Each count equals its own index, so a chart value shows which entry was read: row 6, column
    // 4 gives 274.
    for (std::size_t k = 0; k < 1125; ++k) m.rcaCount[k] = static_cast<std::int32_t>(k);
    const auto row0 = engine::countsOfRow(m, 0);
    ASSERT_EQ(row0.size(), 45u);
    EXPECT_EQ(row0[0], 0);
    EXPECT_EQ(row0[10], 10);  // column 10: S3 1, S4 1
    const auto col4 = engine::countsOfColumn(m, 4);
    ASSERT_EQ(col4.size(), 25u);
    EXPECT_EQ(col4[6], 225 + 45 + 4);
    // Rows past 24 and negative columns give empty charts instead of reading outside the table.
    EXPECT_TRUE(engine::countsOfRow(m, 25).empty());
    EXPECT_TRUE(engine::countsOfColumn(m, -1).empty());
    EXPECT_EQ(engine::maxRuleCount(m), 1124);
}

}  // namespace
