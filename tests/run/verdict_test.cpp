// When a test played until quiet counts as stopped by the trial limit rather
// than by the quiet rule: both halves of the rule, and the lines that cannot
// tell.
#include <gtest/gtest.h>

#include "run/Verdict.h"

namespace {

TEST(Verdict, ACellIsCappedOnlyWhenTheLimitCameBeforeItWasQuiet) {
    struct Case {
        const char* what;
        bool broken;
        long long trials, asked, lastNew;
        int factor;
        bool capped;
    };
    const Case cases[] = {
        {"at the limit, last new pattern after the first tenth", false, 100000000, 100000000, 10000001, 10, true},
        {"at the limit, quiet on the very trial", false, 100000000, 100000000, 10000000, 10, false},
        {"quiet before the limit", false, 10000000, 100000000, 103753, 10, false},
        {"stopped short of the limit (not by it)", false, 99999000, 100000000, 50000000, 10, false},
        {"broken: the ambiguity ended it", true, 100000000, 100000000, 90000000, 10, false},
        {"no last new pattern recorded", false, 100000000, 100000000, -1, 10, false},
        {"not played until quiet", false, 100000000, 100000000, 90000000, 0, false},
        {"a smaller factor is quiet sooner", false, 100000000, 100000000, 40000000, 2, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(run::cappedBeforeQuiet(c.broken, c.trials, c.asked, c.lastNew, c.factor), c.capped) << c.what;
}

}  // namespace
