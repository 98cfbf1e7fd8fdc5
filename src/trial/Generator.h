#pragma once
// The trial starts the generator draws for the test, from a state on,
// forever: what the sampled test can ever play, found from the draws alone.
//
// A trial's draws are the length, the NB, the C positions (discarded), the B
// positions and the coin; only the NB draw decides how many there are. So
// the state at the start of the next trial is a function f of the state at
// the start of this one, and the trial starts from a state on are eventually
// periodic: a tail of trials, then a cycle.
//
// The generator has a single cycle of all 2^32 states and a trial moves a
// few steps along it (at most 2 + 2 * kPlacements + 1), so the cycle of f is
// a walk once or more round the generator's cycle: hundreds of millions of
// trials for the usual fields, never fewer than 2^32 / 9803. Brent's walk on
// f is one long chain of dependent multiplications (and twice the cycle's
// length with the tortoise's powers of two). Instead many walks start at
// once at points spread round the generator's cycle, interleaved so that
// the processor overlaps them, on every job. A walk stops when it reaches a
// distinguished state (a rare one, by its high bits) another walk has been
// through, or its own cycle (Brent's check, for a cycle without any
// distinguished state). Following the walks from the first one, from the
// state each stops at to the walk that owns it, gives the whole sequence
// from the state on; its period and tail are then checked state by state
// against the walks' checkpoints. Then the starts of tail and cycle are
// drawn in a second pass, the checkpoints cut into pieces for the jobs, and
// marked in a bitmap of raw masks per ring length (rings of up to 26 cells;
// longer ones in sets), each distinct raw start made canonical once.
//
// With the test's own fields from the program's seed: 613 471 952 trials,
// no tail, 169 922 classes (3 137 152 raw starts); with AVX-512 about 4 s
// on one job, 3 s on two (AVX2 7 s, portable 12 s on one job).
#include <cstdint>
#include <functional>
#include <vector>

#include "trial/Kernel.h"
#include "trial/Starts.h"

namespace trial {

struct GeneratorStarts {
    std::uint64_t tail = 0;     // trials before the cycle
    std::uint64_t cycle = 0;    // trials in the cycle
    std::vector<Start> starts;  // the distinct canonical starts of all trials from the state on, ascending
};

// The trial starts the generator draws from `state` on (its state at the
// start of the first trial), forever, found by walking the draws alone (no
// run). `rotations`: one start per rotation class (see canonical). `jobs`
// threads; `progress` (may be empty) gets the done fraction, 0..1, a few
// times a second at most, from the calling thread.
GeneratorStarts walkGenerator(const Setup& setup, std::uint32_t state, bool rotations, int jobs,
                              const std::function<void(double fraction)>& progress = {});

namespace generator {

// n steps of the generator as one map: state * mul + add (mod 2^32).
struct Affine {
    std::uint32_t mul = 1, add = 0;
    std::uint32_t operator()(std::uint32_t s) const { return s * mul + add; }
    bool operator==(const Affine&) const = default;
};
Affine stepsOf(std::uint64_t n);

// How a trial moves the generator: its two first draws, then jumps[d] more
// steps to the next trial's state, d the second draw (32768 entries).
std::vector<std::uint64_t> jumpsOf(const Setup& setup);

// How the walks are laid out; any choice gives the same result.
struct Tuning {
    int walksPerJob = 32;        // interleaved on a job (their count made a power of two)
    int distinguishedBits = 12;  // a state whose top bits are 0 is distinguished
    std::uint64_t checkpointEvery = 4096;
};

struct Cycle {
    std::uint64_t tail = 0, cycle = 0;
};

// walkGenerator with the B draws made in the given way (a variant the
// processor runs; the vector ways share one).
GeneratorStarts walk(const Setup& setup, std::uint32_t state, bool rotations, int jobs, Variant variant,
                     const std::function<void(double fraction)>& progress = {});

// Tail and cycle of the trial states from `state` on, for any jump table.
Cycle findCycle(const std::vector<std::uint64_t>& jumps, std::uint32_t state, int jobs, const Tuning& tuning = {},
                Variant variant = chosenVariant());

}  // namespace generator

}  // namespace trial
