#pragma once
// A run of many one-step presses of "n steps" in one go, for when nothing is
// drawn: the layers are kept as bit rows between steps, the clocks as counts,
// and every step is recorded by the same Recorder as a shown step. The model
// ends exactly as after the same number of presses one by one.
#include <cstdint>

#include "engine/Record.h"
#include "engine/Step.h"
#include "model/Model.h"

namespace engine {

struct FastResult {
    long long steps = 0;   // presses performed
    bool ended = false;    // the last press ended the run (both done, stepCount > 2)
    bool usable = true;    // false: a row holds a value that is not a state; nothing was done
};

// Performs up to maxSteps presses, each: passCounter + 1, one step of both
// layers, the end check of a normal run, and (unless the run ended) the
// recording of the step. Stops early when the run ends. doneAfter100 is the
// "DrRab 37" box (see stepBoth).
FastResult runFast(model::Model& m, const Mask& mask, bool doneAfter100, const RecordOptions& record,
                   long long maxSteps);

}  // namespace engine
