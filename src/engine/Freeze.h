#pragma once
// The freeze mask over the square lattice: a level per cell (0 = not frozen)
// whose frozen cells keep their state when the lattice is rebuilt. The plane
// is addressed row + col, as the placement routines and the mask file are.
#include <cstdint>

#include "model/Model.h"

namespace engine {

// The mask entries of the current square cleared ("Mask = 0").
void clearFreezeMask(model::Model& m);
// "BEGIN": mask and working copy cleared, a timed pass armed.
void armFreeze(model::Model& m);
// The model's part of one pass ("Go 40"): disarmed, stepCount 0, the working
// copy taken from the mask. The caller starts the run.
void freezePass(model::Model& m);
// Rebuild the lattice around the frozen cells: the cells whose level is 0
// become A (shadow, cell and the next index, unless that is a frozen cell),
// the C cells of the placement lists are put back, the square counters are
// cleared.
void resetSquare(model::Model& m);

// The grey map of "Draw frozen": M is the largest level of the current square,
// at least 1; a level v is drawn in grey trunc(v * 255 / (M + 1)).
int frozenMaxLevel(const model::Model& m);
inline int frozenGrey(int level, int maxLevel) { return level * 255 / (maxLevel + 1); }

}  // namespace engine
