#include <gtest/gtest.h>

#include <array>

#include "view/MaskTable.h"
#include "cli/DWork.h"

namespace {

// Cells of the reference table whose count C it states, run as the main
// window runs the D Work test ("Do from mask", then "Start test") for enough
// trials to settle: every value count and U0 … U2 end at the table's C, with
// the table's N points and no ambiguity. Trials are about twice what each
// mask needs to settle.
TEST(ReferenceCells, MasksSettleAtTheCountOfTheTable) {
    struct Case {
        int left, right;
        long long trials;
        const char* cell;  // as the table shows it
    };
    const Case cases[] = {
        {3, 1, 100, "4/27"},  // the start-up mask
        {1, 1, 100, "3/9"},
        {7, 1, 300, "5/81"},
        {7, 3, 100, "6/99"},
        {37, 5, 4000, "6/243"},
        {33, 33, 1500, "5/324"},
        {39, 5, 1500, "7/405"},
        {23, 7, 2000, "8/395"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "mask " << k.left << "/" << k.right);
        const view::MaskCell ref = view::referenceCell(k.left, k.right);
        ASSERT_EQ(view::cellText(ref), k.cell);
        cli::DWorkOptions o;
        o.left = k.left;
        o.right = k.right;
        o.trials = k.trials;
        const cli::DWorkResult r = cli::runDWork(o);
        EXPECT_EQ(r.points, ref.n);
        EXPECT_EQ(r.trials, k.trials);
        EXPECT_FALSE(r.stopped);
        EXPECT_EQ(r.ambiguities, 0);
        const long long c = ref.c;
        EXPECT_EQ(r.valueCounts, (std::array<long long, 6>{c, c, c, c, c, c}));
        EXPECT_EQ(r.u, (std::array<long long, 3>{c, c, c}));
    }
}

}  // namespace
