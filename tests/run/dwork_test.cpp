/*
 * Checks the draws behind a trial and the offset lists. trialLength and trialBCells are each fed a
 * chosen draw through stateBefore and compared with a table, then run over many draws to check
 * their ranges. defaultOffsets and offsetsFromMask are compared with worked lists.
 */
#include <gtest/gtest.h>

#include <memory>

#include "../support/WorkDir.h"
#include "run/DWork.h"

namespace {

using testing_support::stateBefore;

TEST(TrialParameters, LengthAndNBFromOneDrawEach) {
    auto m = std::make_unique<model::Model>();  // base 20, span 5, NB span 7
    struct Case {
        int draw, length, nb;
    } cases[] = {{0, 20, 1}, {6551, 20, 2}, {6552, 21, 2}, {32759, 24, 7}, {32760, 25, 8}, {32767, 25, 8}};
    // The state is reset before each call so both functions read the same draw; the pairs
    // 6551/6552 and 32759/32760 straddle the length's first and last steps.
    for (const auto& c : cases) {
        m->random.state = stateBefore(c.draw);
        EXPECT_EQ(run::trialLength(*m), c.length) << c.draw;
        m->random.state = stateBefore(c.draw);
        EXPECT_EQ(run::trialBCells(*m), c.nb) << c.draw;
    }
    // Over many draws the lengths stay in 20..25 and 25 is rare.
    m->random.state = 1;
    int top = 0;
    for (int k = 0; k < 20000; ++k) {
        const int l = run::trialLength(*m);
        ASSERT_GE(l, 20);
        ASSERT_LE(l, 25);
        top += l == 25;
        const int nb = run::trialBCells(*m);
        ASSERT_GE(nb, 1);
        ASSERT_LE(nb, 8);
    }
    // The cases give 25 from draw 32760 up; if only those eight of the 32768 draws do, 20000
    // trials expect about 5.
    EXPECT_LT(top, 30);
}

TEST(TrialParameters, LengthIsKeptInsideTheRows) {
    auto m = std::make_unique<model::Model>();
    m->testLengthBase = 60;
    m->testLengthSpan = 30;
    // With base 60 and span 30 the top draw would reach past row 64, so the length is held to 64;
    // base -5 with no span is raised to 1.
    m->random.state = stateBefore(32767);
    EXPECT_EQ(run::trialLength(*m), 64);
    m->testLengthBase = -5;
    m->testLengthSpan = 0;
    EXPECT_EQ(run::trialLength(*m), 1);
}

// Item k gives k + 3 offsets, reaching (k + 1) / 2 + 1 to the left and k / 2 + 1 to the right:
// item 3 gives -3 .. 2.
TEST(Offsets, DefaultsOfEveryItem) {
    EXPECT_EQ(run::defaultOffsets(0), (std::vector<int>{-1, 0, 1}));
    EXPECT_EQ(run::defaultOffsets(1), (std::vector<int>{-2, -1, 0, 1}));
    EXPECT_EQ(run::defaultOffsets(2), (std::vector<int>{-2, -1, 0, 1, 2}));
    EXPECT_EQ(run::defaultOffsets(3), (std::vector<int>{-3, -2, -1, 0, 1, 2}));
    EXPECT_EQ(run::defaultOffsets(4), (std::vector<int>{-3, -2, -1, 0, 1, 2, 3}));
    EXPECT_EQ(run::defaultOffsets(5), (std::vector<int>{-4, -3, -2, -1, 0, 1, 2, 3}));
    EXPECT_EQ(run::defaultOffsets(6), (std::vector<int>{-4, -3, -2, -1, 0, 1, 2, 3, 4}));
    EXPECT_TRUE(run::defaultOffsets(-1).empty());
    EXPECT_TRUE(run::defaultOffsets(7).empty());
}

TEST(Offsets, FromTheMaskRightDescendingThenLeftAscending) {
    // After 0, index i of the second list gives +(i + 1), highest index first, and index i of the
    // first list gives -(i + 1), lowest index first: {f,t,f,f,t,t} gives 6, 5, 2 and {f,f,t,f,f,t}
    // gives -3, -6.
    EXPECT_EQ(run::offsetsFromMask({true, true, false, false, false, false}, {true, false, false, false, false, false}),
              (std::vector<int>{0, 1, -1, -2}));
    EXPECT_EQ(run::offsetsFromMask({false, false, true, false, false, true}, {false, true, false, false, true, true}),
              (std::vector<int>{0, 6, 5, 2, -3, -6}));
    EXPECT_EQ(run::offsetsFromMask({}, {}), (std::vector<int>{0}));
    EXPECT_EQ(run::offsetsFromMask({true, true, true, true, true, true}, {true, true, true, true, true, true}).size(), 13u);
}

}  // namespace
