#pragma once
// A test played in the main window, kept as a part (run/Parts.h) that
// `zoo2d3-cli merge` reads like the parts of `dwork --save-state`, and read
// back to go on with it. The part's test line says what the trials were
// played with and where the generator stands for the next trial; the line
// starts "left L right R", as the merge reads the mask.
#include <cstdint>
#include <string>

#include "run/Parts.h"
#include "trial/Kernel.h"

namespace run {

struct DesktopTest {
    int left = 0, right = 0;     // the panel's mask codes (bit d-1: distance d)
    trial::Setup setup;          // the rule (its 11 distances, the border), the fields, points and offsets
    std::uint32_t nextState = 1; // the generator's state where the next trial starts
    std::int32_t nextDepth = 0;  // the depth that trial carries over
};

// The words after "test " of the part, for the test above (its points and
// offsets go into the part's own lines).
std::string desktopTestLine(const DesktopTest& t);

// The test of a part the window saved: its line read back, the points and
// offsets from the part. False with a message for a part of anything else
// (such as `dwork --save-state`, whose generator the line does not give) or
// a test the window cannot play.
bool desktopTestOf(const Part& p, DesktopTest& t, std::string& error);

// The table the window holds after the part's trials: the first sight of each
// pattern stored in the order of first sight, a later sight of another phase
// not; with `stopAtFirst` (4 points) nothing after the first ambiguity. The
// table of `points` must be empty. Returns the hits (NX) of the trials.
long long fillTableFromPart(model::Model& m, const Part& p, bool stopAtFirst);

}  // namespace run
