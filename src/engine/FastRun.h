#pragma once
// A run of many one-step presses of "n steps" in one go, for when nothing is
// drawn: the layers are kept as bit rows between steps, the clocks as counts,
// and the feeding view's recording is done as the picture would do it. The
// model ends exactly as after the same number of presses one by one.
#include <cstdint>

#include "engine/Step.h"
#include "model/Model.h"

namespace engine {

// What the picture records after a step ("Show" with its options).
struct RecordOptions {
    bool paint = true;     // "not paint" unchecked: the done counters advance
    bool feeding = true;   // feeding view (records); Ordinary records nothing
    bool a = false, c = true;    // primary A and C marks recorded ("mA", "mC")
    bool da = false, dc = true;  // dual A and C marks ("mdA", "mdC")
};

struct FastResult {
    long long steps = 0;   // presses performed
    bool ended = false;    // the last press ended the run (both done, stepCount > 2)
    bool usable = true;    // false: a row holds a value that is not a state; nothing was done
};

// Performs up to maxSteps presses, each: passCounter + 1, one step of both
// layers, the end check of a normal run, and (unless the run ended) the
// recording of the picture. Stops early when the run ends.
FastResult runFast(model::Model& m, const Mask& mask, bool drRab37, const RecordOptions& record,
                   long long maxSteps);

}  // namespace engine
