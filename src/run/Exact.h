#pragma once
// The exact test: every start a trial can draw, played once by the trial
// kernel, entered into one resolution table.
//
// The sampled test enters the observations of random trials; the table it
// approaches is the union of the observations of every start its draws can
// produce. Here each start of the support (trial/Starts.h) is played once,
// read to the depth of its deepest rotation (the depth is the row of the
// highest-numbered C cell, which a rotation can change), and every pattern
// with the phases it was seen with is kept. That union does not depend on
// the order of the starts, and neither do the counts made from it:
//
// - a pattern seen with one phase is an entry of the table; Total, the six
//   counts and U are those of a window's table holding exactly those
//   entries (U counts a pattern and its mirror image resolved to k and k + 3
//   once, whichever came first);
// - a pattern seen with two phases is an ambiguity: the mask is broken, and
//   the witness is the first sight (lowest start, then scan order) of the
//   pattern with each of two phases.
//
// The depth carried over from the trial before enters no observation: it is
// the depth only of a start whose primary layer holds no B cell, and such a
// run records C cells in row 0 alone (the dual ring of B empties at step 1,
// is all B at step 2, and both layers are then done), so none of its rows
// is followed by a row with an event.
//
// A range of starts (a shard) is a run::TrialRange: its "trials" are the
// start indices plus one, its sights the first sight of each pattern and
// phase; parts of it merge as the parts of a sampled test do.
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "run/Parts.h"
#include "trial/Kernel.h"
#include "trial/Starts.h"

namespace run {

// The starts to play: the support of the draw formulas, or a list (the
// distinct starts of the generator's cycle).
struct StartSet {
    trial::Support support;
    std::optional<std::vector<trial::Start>> list;  // in place of the support, when given
    std::uint64_t count() const;
    // Start of index i (0 .. count - 1); false past the end.
    bool at(std::uint64_t i, trial::Start& s) const;
};

struct ExactOptions {
    int jobs = 1;
    // The starts first .. end - 1 of the set's order (end 0: to the last).
    std::uint64_t first = 0, end = 0;
    // Called from the threads now and then (under a lock): starts played so
    // far, of how many, and the "=  0" count of the table so far (patterns
    // seen with phase 0 and no other).
    std::function<void(std::uint64_t played, std::uint64_t total, long long zeros)> progress;
    // End at the first pattern seen with two phases: the verdict is known
    // (broken) and the witness is valid, but the counts are not those of
    // the whole support.
    bool stopAtAmbiguity = false;
    // Set from elsewhere to end the run early (then `stopped`, and nothing of
    // it is a result).
    const std::atomic<bool>* cancel = nullptr;
};

struct ExactRange {
    TrialRange range;         // the sights; its trials are the starts asked for
    std::uint64_t played = 0; // fewer than asked when it stopped at an ambiguity
    bool stopped = false;     // ended early: at an ambiguity, or cancelled
    bool cancelled = false;
};

// Plays the starts and keeps, per pattern and phase, its first sight.
// `depth` is the depth before the first trial (it enters nothing; see above).
ExactRange playStarts(const trial::Setup& setup, std::int32_t depth, const StartSet& starts, const ExactOptions& o = {});

// Of sights of starts first .. last (in any order, some of one pattern and
// phase), the first of each pattern and phase, in order of first sight: the
// range the exact test's players, or its parts, make together.
TrialRange firstSights(std::vector<PatternSeen> seen, long long first, long long last);

// One sight of a pattern with a phase, where a start shows it.
struct ExactSight {
    trial::Start start;
    std::uint64_t index = 0;  // the start's place in the set
    int row = 0, cell = 0;    // the pattern's row (the phase is in row + 1) and cell
    int phase = 0;
    std::uint32_t pattern = 0;
};

struct ExactResult {
    std::uint64_t starts = 0;  // starts played
    long long total = 0;       // patterns with one phase
    std::array<long long, 6> valueCounts{};
    std::array<long long, 3> u{};
    long long ambiguousPatterns = 0;  // patterns seen with two or more phases
    bool broken() const { return ambiguousPatterns != 0; }
    // The witness of a broken mask: the lowest ambiguous pattern, its first
    // sights with its two lowest phases.
    std::optional<std::pair<ExactSight, ExactSight>> witness;
};

// The table of the merged sights; `starts` finds the start of an index.
ExactResult finishExact(const TrialRange& merged, int points, const StartSet& starts);

// The rotation of a sight's start whose own run reads the sight's row (its
// depth reaches row + 1), with the cell moved along: what a window playing
// that start shows. The sight as it is when no rotation does (never for a
// sight the exact test made).
ExactSight asPlayed(const trial::Setup& setup, const ExactSight& s);

}  // namespace run
