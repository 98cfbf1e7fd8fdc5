/*
 * Runs 1000 D Work trials on default options; all six counts and three U values must be 27.
 */
#include <gtest/gtest.h>

#include "cli/DWork.h"
#include "windows/Headless.h"

TEST(Smoke, StartUpMaskSettlesAtTwentySeven) {
    cli::DWorkOptions o;
    o.trials = 1000;
    const auto r = cli::runDWork(o);
    EXPECT_EQ(r.valueCounts, (std::array<long long, 6>{27, 27, 27, 27, 27, 27}));
    EXPECT_EQ(r.u, (std::array<long long, 3>{27, 27, 27}));
}
