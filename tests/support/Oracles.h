#pragma once
// Plain, slow definitions that the tests hold the engine's fast code against.
// They live with the tests: the program itself never needs them.
#include "engine/Step.h"
#include "engine/Theory.h"

namespace testing_support {

// The rule cell by cell, the way it reads on paper: the oracle of
// engine::stepLayer (same arguments, same effect on row and next).
void stepLayerReference(const model::Model& m, const engine::Mask& mask, model::Row& row, model::Row& next);

// Total, counts and U of the table of `points` points by walking every
// entry: the oracle of the running counts behind evaluateResolutionTable.
engine::Evaluation scanResolutionTable(const model::Model& m, int points);

// The length of a normal run from the state `start` holds, stepped one step
// at a time until both layers are done past step 2; -1 when it has not ended
// within `limit` steps. Independent of the window, which reads it from
// stepCount at the run's end.
int runLength(const model::Model& start, const engine::Mask& mask, bool doneAfter100, int limit = 100000);

}  // namespace testing_support
