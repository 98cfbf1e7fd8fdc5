/*
 * Checks the ring and square index helpers, the whole-matrix reductions, the absolute values and
 * the rule toggle, using an 11-cell ring on an 11 × 11 square. Each wrap helper corrects an index
 * by at most one step, so values far out of range stay out of range. The reductions read n × n
 * elements in row-major order, starting from fixed values.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "engine/Ring.h"

namespace {

struct RingTest : ::testing::Test {
    std::unique_ptr<model::Model> m = std::make_unique<model::Model>();
    void SetUp() override {
        m->ringLength = 11;
        m->squareRows = m->squareCols = 11;
    }
};

// Only negatives get the length added, and only once, so -12 ends at -1 and 30 is returned
// unchanged.
TEST_F(RingTest, WrapLeftAddsTheLengthOnceAndNeverReduces) {
    EXPECT_EQ(engine::wrapLeft(*m, -1), 10);
    EXPECT_EQ(engine::wrapLeft(*m, -11), 0);
    EXPECT_EQ(engine::wrapLeft(*m, -12), -1);
    EXPECT_EQ(engine::wrapLeft(*m, 0), 0);
    EXPECT_EQ(engine::wrapLeft(*m, 30), 30);
}

// Values of at least 11 are reduced modulo the length, so 22 gives 0, while negatives pass through
// unchanged.
TEST_F(RingTest, WrapRightReducesOnlyAboveTheTop) {
    EXPECT_EQ(engine::wrapRight(*m, 11), 0);
    EXPECT_EQ(engine::wrapRight(*m, 10), 10);
    EXPECT_EQ(engine::wrapRight(*m, 21), 10);
    EXPECT_EQ(engine::wrapRight(*m, 22), 0);
    EXPECT_EQ(engine::wrapRight(*m, -3), -3);
}

TEST_F(RingTest, InsideTestsOfTheFrozenBorder) {
    EXPECT_EQ(engine::insideLeft(*m, 0), 1);
    EXPECT_EQ(engine::insideLeft(*m, -1), 0);
    EXPECT_EQ(engine::insideRight(*m, 10), 1);
    EXPECT_EQ(engine::insideRight(*m, 11), 0);
}

// The square size is added once and the result is then reduced, so -1 and 21 both become 10, while
// -12 only reaches -1.
TEST_F(RingTest, WrapSquareIndexAddsThenReduces) {
    EXPECT_EQ(engine::wrapSquareIndex(*m, -11), 0);
    EXPECT_EQ(engine::wrapSquareIndex(*m, 21), 10);
    EXPECT_EQ(engine::wrapSquareIndex(*m, -1), 10);
    EXPECT_EQ(engine::wrapSquareIndex(*m, 11), 0);
    EXPECT_EQ(engine::wrapSquareIndex(*m, 5), 5);
    EXPECT_EQ(engine::wrapSquareIndex(*m, -12), -1);  // one addition only
    m->squareCols = 7;  // the square size, not the ring length, is the modulus
    EXPECT_EQ(engine::wrapSquareIndex(*m, 8), 1);
}

TEST(MatrixReductions, EmptyMatrixGivesTheStartValues) {
    // With n = 0 no element is read, so the 42 never shows and each reduction returns its start
    // value.
    const std::int32_t none[1] = {42};
    EXPECT_EQ(engine::matrixMax(none, 0), -1000000);
    EXPECT_EQ(engine::matrixMin(none, 0), 1000000);
    EXPECT_EQ(engine::matrixSum(none, 0), 0);
}

TEST(MatrixReductions, WholeMatrixRowMajorAndWrappingSum) {
    // Read as a 3 × 3 matrix, the nine values sum to 26, with 12 as the largest and -7 as the
    // smallest.
    const std::int32_t v[9] = {3, -7, 12, 0, 5, 5, -2, 9, 1};
    EXPECT_EQ(engine::matrixMax(v, 3), 12);
    EXPECT_EQ(engine::matrixMin(v, 3), -7);
    EXPECT_EQ(engine::matrixSum(v, 3), 26);
    EXPECT_EQ(engine::matrixSum(v, 2), 3 - 7 + 12 + 0);  // n*n elements, not a sub-matrix
    const std::int32_t big[4] = {INT_MAX, 1, 0, 0};
    // INT_MAX + 1 is expected to wrap around to INT_MIN rather than stop at the largest value.
    EXPECT_EQ(engine::matrixSum(big, 2), INT_MIN);
    const std::int32_t low[1] = {-2000000};
    EXPECT_EQ(engine::matrixMax(low, 1), -1000000);  // the start value wins over smaller elements
}

TEST(AbsFunctions, Values) {
    EXPECT_EQ(engine::absInt(-5), 5);
    EXPECT_EQ(engine::absInt(5), 5);
    EXPECT_DOUBLE_EQ(engine::absReal(-2.5), 2.5);
}

TEST(ToggleRcaRule, TwiceRestoresAndTheIndexIsReduced) {
    auto m = std::make_unique<model::Model>();
    m->rcaRule[7] = 5;
    EXPECT_EQ(engine::toggleRcaRule(*m, 7), 7);
    EXPECT_EQ(m->rcaRule[7], 0);  // any non-zero value becomes 0
    EXPECT_EQ(engine::toggleRcaRule(*m, 7), 7);
    EXPECT_EQ(m->rcaRule[7], 1);
    EXPECT_EQ(engine::toggleRcaRule(*m, 7), 7);
    // The index is reduced modulo the 1125 entries, so 1125 names entry 0 and 2249 names entry
    // 1124, and the reduced index is returned.
    EXPECT_EQ(engine::toggleRcaRule(*m, 1125), 0);
    EXPECT_EQ(m->rcaRule[0], 1);
    EXPECT_EQ(engine::toggleRcaRule(*m, 1125 + 1124), 1124);
    EXPECT_EQ(m->rcaRule[1124], 1);
    // A negative argument leaves a negative remainder that names no entry.
    const auto before = m->rcaRule;
    EXPECT_EQ(engine::toggleRcaRule(*m, -1), -1);
    EXPECT_EQ(m->rcaRule, before);
}

}  // namespace
