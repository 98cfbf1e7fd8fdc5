#pragma once
// The D Work test: the random parameters of a trial and the neighbourhood of
// the resolution tables.
#include <array>
#include <vector>

#include "model/Model.h"

namespace run {

// Ring length of the next trial: base .. base + span (base + span only for
// the eight largest draws), kept inside the rows.
int trialLength(model::Model& m);
// NB of the next trial: 1 .. 1 + span.
int trialBCells(model::Model& m);

// Default offsets of the "Npoint" items 0..6 (3..9 points).
std::vector<int> defaultOffsets(int item);

// Offsets derived from the mask: 0, the right distances from 6 down to 1,
// then the left distances (as negative offsets) from 1 up to 6.
std::vector<int> offsetsFromMask(const std::array<bool, 6>& left, const std::array<bool, 6>& right);

}  // namespace run
