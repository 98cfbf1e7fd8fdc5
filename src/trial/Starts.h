#pragma once
// The starts a trial of the test can draw, for the exact test.
//
// A trial's start is its ring length and the set of its B cells: the
// length draw gives the length, the NB draw how many positions are drawn,
// the position draws the distinct B cells, the coin whether the row holds
// them or their complement; every other cell is A, and the C positions
// drawn before (the C= of the initial-state window) are wiped by the B
// seeding. From there the run and what it enters into the table follow from
// the start and the rule alone (the depth carried over from the trial
// before only where the primary holds no B cell: see run/Exact.h). On a
// ring whose ends wrap the step, the rule's distances and the mask's
// offsets wrap at the ring's length, so a rotated start plays the rotated
// run: one start per rotation class is enough. The "Frozen A" border cuts
// the ring open, and there every start is its own class.
#include <cstdint>
#include <functional>
#include <vector>

#include "trial/Kernel.h"

namespace trial {

// One start: `b` holds the B cells of the primary layer (bit i = cell i).
struct Start {
    int length = 0;
    std::uint64_t b = 0;
    bool operator==(const Start&) const = default;
    auto operator<=>(const Start&) const = default;
};

// What the draw formulas can produce: per ring length, the sizes of the B
// sets (distinct cells, before or after the complement).
struct Support {
    struct Length {
        int length = 0;
        std::vector<int> sizes;  // ascending
    };
    std::vector<Length> lengths;  // ascending
    bool rotations = true;        // one start per rotation class (false: the "Frozen A" border)
};

// Every value the length and NB draws (0 .. 32767) can take through the
// trial's formulas. An NB below 1 draws no position (an all-A ring or, by
// the coin, an all-B one); an NB of n draws n positions, so any 1 .. min(n,
// length) distinct cells.
Support fullSupport(const Setup& setup, bool frozenBorder);

// How many starts: saturating at the largest count (a support that large is
// refused before it runs anyway).
constexpr std::uint64_t kCountSaturated = ~0ull;
// Subsets of size k of a ring of n cells up to rotation (the necklace count,
// by Burnside's lemma), or all of them where `rotations` is off.
std::uint64_t startsOfSize(int n, int k, bool rotations);
std::uint64_t startCount(const Support& s);
std::uint64_t startCount(const Support& s, int length);

// The representative of a start's class: of its rotations, the one whose
// gaps between consecutive B cells, read from cell 0, are greatest in
// lexicographic order (with the first B cell at 0). With more B than A
// cells, the complement of the representative of the complement. Itself
// without rotations.
Start canonical(const Start& s, bool rotations);

// Every start of the support once, in a fixed order: lengths ascending,
// sizes ascending, then the order of the gaps. `visit(index, start)` gets
// the running index from 0; it returns false to stop. Only the starts whose
// index is `part` modulo `parts` are visited (the others are counted past).
void forEachStart(const Support& s, const std::function<bool(std::uint64_t, const Start&)>& visit, std::uint64_t part = 0,
                  std::uint64_t parts = 1);

}  // namespace trial
