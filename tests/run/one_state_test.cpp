// How many of a test's trials are rings of one state (NB as large as the
// rings): none for the start-up fields, nearly all for NB = 99999, and for a
// small case exactly what counting every sequence of positions gives; the run
// state says so once it is worth saying.
#include <gtest/gtest.h>

#include <cmath>

#include "run/RunState.h"
#include "trial/Kernel.h"

namespace {

// The chance that k positions, each one of n cells, cover all n: every
// sequence of positions counted.
double coverByCounting(int n, int k) {
    long long all = 1, covering = 0;
    for (int j = 0; j < k; ++j) all *= n;
    for (long long seq = 0; seq < all; ++seq) {
        unsigned seen = 0;
        long long s = seq;
        for (int j = 0; j < k; ++j, s /= n) seen |= 1u << (s % n);
        if (seen == (1u << n) - 1) ++covering;
    }
    return static_cast<double>(covering) / static_cast<double>(all);
}

TEST(OneState, TheShareOfTrialsWhereNothingHappens) {
    EXPECT_EQ(run::oneStateShare(20, 5, 7, 0), 0) << "at most 8 positions on rings of 20 cells and more";
    EXPECT_GT(run::oneStateShare(20, 5, 99999, 0), 0.99);
    EXPECT_LT(run::oneStateShare(20, 5, 99999, 0), 1.0 + 1e-9);

    // Rings of 4 cells, NB 1 .. 7: the NB draws weighted as the trials draw them.
    double cover[8] = {};
    for (int nb = 1; nb <= 7; ++nb) cover[nb] = coverByCounting(4, nb);
    double want = 0;
    for (int d = 0; d < 32768; ++d) want += cover[trial::bCellsOfDraw(d, 6)] / 32768;
    EXPECT_NEAR(run::oneStateShare(4, 0, 6, 0), want, 1e-9);
    EXPECT_GT(want, 0.1);
}

TEST(OneState, TheRunStateSaysSoFromOnePercentOn) {
    run::RunStateInput in;
    in.running = true;
    in.trial = 300;
    in.unchangedFor = 286;
    in.oneStateShare = 0.97;
    EXPECT_NE(run::runStateText(in).find("about 97 % of the trials are rings of one state"), std::string::npos)
        << run::runStateText(in);
    in.oneStateShare = 0.009;
    EXPECT_EQ(run::runStateText(in).find("rings of one state"), std::string::npos);
    in.oneStateShare = 0.97;
    in.running = false;
    EXPECT_EQ(run::runStateText(in), "Idle") << "said only of a test";
}

}  // namespace
