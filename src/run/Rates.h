#pragma once
// How fast the sampled test approaches the exact table: the probability that
// one trial shows each entry, under the draw formulas (the length draw, the
// NB draw and the `% length` position draws, with their small biases, and the
// coin), summed over the starts that show it; from it, the expected count of
// entries a test has seen after T trials.
//
// A trial is a start of the support drawn at random; the starts of a rotation
// class show the same entries except that each reads its rows to its own
// depth (the row of its highest-numbered C cell at the last step), so an
// entry whose first row in the class lies below a rotation's depth is shown
// by that rotation. Trials are taken as independent: the generator's own
// cycle (trial/Generator.h) bounds what a test from the program's seed ever
// sees, which this does not model.
#include <cstdint>
#include <functional>
#include <vector>

#include "trial/Kernel.h"
#include "trial/Starts.h"

namespace run {

// The probability that a trial draws exactly this start (ring length and B
// cells) under the setup's draw formulas.
double startProbability(const trial::Setup& setup, int length, std::uint64_t b);

struct EntryRate {
    std::uint32_t pattern = 0;
    std::uint8_t phase = 0;
    double perTrial = 0;  // the probability that one trial shows it
};

struct Rates {
    std::vector<EntryRate> entries;  // every pattern and phase any start shows
    bool broken = false;             // a pattern with two phases (the counts below mean little then)
    double covered = 0;              // the probability of all starts played (1 up to rounding)
};

// Every start of the support (rotation classes where the support has them)
// played once; `jobs` threads.
Rates entryRates(const trial::Setup& setup, const trial::Support& support, int jobs,
                 const std::function<void(std::uint64_t done, std::uint64_t total)>& progress = {});

// Expected entries of `phase` (-1: of every phase) seen after T independent
// trials, and those still unseen.
double expectedSeen(const Rates& r, int phase, double trials);
double expectedUnseen(const Rates& r, int phase, double trials);

}  // namespace run
