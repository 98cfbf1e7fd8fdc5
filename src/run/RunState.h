#pragma once
// What the run-state area of the status bar says: idle, the test running
// (its trial and how long "=  0" has not changed), a broken mask, and a hint
// when the offsets in use are not the ones the mask gives.
#include <optional>
#include <string>
#include <vector>

namespace run {

// How many trials "=  0" has kept its value.
struct ZeroWatch {
    long long value = -1;
    long long sinceTrial = 0;
    // At the end of a trial: its number and the "=  0" count after it.
    void note(long long trial, long long count) {
        if (count != value) {
            value = count;
            sinceTrial = trial;
        }
    }
    long long unchangedFor(long long trial) const { return trial > sinceTrial ? trial - sinceTrial : 0; }
    void reset() { *this = {}; }
};

struct RunStateInput {
    bool running = false;
    bool stopped = false;  // started, then stopped (and not started again)
    long long trial = 0;
    long long unchangedFor = 0;
    bool broken = false;
    int row = 0, cell = 0;
    long long moreAmbiguities = 0;  // after the first one, not shown in a box
    long long voidedTrial = 0;      // a trial changed by hand, not entered (0: none)
    bool suggestNotDraw = false;    // a drawn test has run for a while
    bool offsetsNotTheMasks = false;
    // The exact table of the mask, offsets and fields in use, when known:
    // its Cr, or that the mask is broken. `tableZeros` is the "=  0" of the
    // test's table, `tableOfThisMask` whether the test filled it with this
    // mask and these offsets (only then is the distance said).
    std::optional<long long> exactCr;
    bool exactBroken = false;
    long long tableZeros = 0;
    bool tableOfThisMask = false;
    // The share of the trials whose ring is of one state (all A or all B):
    // NB draws more B cells than the rings have, and nothing happens in them.
    double oneStateShare = 0;
};

// The share of the trials of these fields whose start is a ring of one state:
// every cell drawn as a B cell (or, by the coin, every cell left A). The
// lengths and NB as their draws give them, the positions taken as uniform.
double oneStateShare(int lengthBase, int lengthSpan, int bSpan, int cWanted);

inline constexpr const char* kNotDrawHint = "tick Not Draw: the test runs about a thousand times faster";

inline constexpr const char* kOffsetsHint = "offsets are not the mask's \xe2\x80\x94 press Do from mask";

// "Idle", "Test running — trial N — '=  0' unchanged for M trials",
// "Test stopped — trial N" or "Mask broken — ambiguity at row r, cell i"
// (with "— K more ambiguities"); then what the exact table says ("exact Cr
// 778: 27 patterns to go", "exact Cr 27 reached", "exact: the mask is
// broken"), a voided trial, the Not Draw and the offsets hints.
std::string runStateText(const RunStateInput& in);

// Whether the offsets in use are those "Do from mask" gives for the mask: the
// same points in any order (the order only renumbers the table's entries).
bool sameOffsets(const std::vector<int>& inUse, const std::vector<int>& fromMask);

}  // namespace run
