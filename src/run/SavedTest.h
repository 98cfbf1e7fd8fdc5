#pragma once
// A test played in the main window, kept as a part (run/Parts.h) in the
// words of `dwork --save-state`: `zoo2d3-cli merge` reads it, and, where the
// window's trials are the ones `dwork --seed S` plays, the part is exactly
// such a part. Read back, the window goes on with the trial after its last.
#include <cstdint>
#include <string>

#include "run/Parts.h"

namespace run {

// What the test line says: the mask, the points (0: the mask's offsets, as
// "Do from mask" gives them; else the default offsets of that many points),
// the fields, whether the rule reads distance 6, and the generator's state
// when the program starts.
struct DesktopTest {
    int left = 0, right = 0;
    int points = 0;
    long lengthBase = 20, lengthSpan = 5, bSpan = 7, historyLimit = 2000;
    int maxPoints = model::kMaxPoints;
    // How dwork plays it (a window's test is neither).
    bool oneStepPerTick = false, stopAtAmbiguity = false;
    bool ruleDistance6 = false;
    std::uint32_t seed = 1;
};

// "left 3 right 1 points 0 length-base 20 ... max-points 9 [one-step-per-tick]
// [stop-at-ambiguity] [rule-distance-6] [seed S]": the one writer of a part's
// test line, for dwork's parts and the window's.
std::string desktopTestLine(const DesktopTest& t);
// The same words read back; false with a message for anything else.
bool desktopTestOf(const Part& p, DesktopTest& t, std::string& error);

// The generator's state `draws` draws before `state` (the draw inverted).
std::uint32_t generatorBefore(std::uint32_t state, std::uint64_t draws);

// The table the window holds after the part's trials: the first sight of each
// pattern stored in the order of first sight, a later sight of another phase
// not; with `stopAtFirst` (4 points) nothing after the first ambiguity. The
// table of the part's points must be empty. Returns the hits (NX) of the trials.
long long fillTableFromPart(model::Model& m, const Part& p, bool stopAtFirst);

}  // namespace run
