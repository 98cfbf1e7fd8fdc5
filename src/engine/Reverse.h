#pragma once
// Running the rule backwards. Exchanging C and B in a configuration and
// applying the same rule gives the exchanged configuration of one step
// earlier: a cell's trigger comes from its C neighbours, and the C cells of
// the exchanged later row are the C cells of the earlier row.
#include "engine/Step.h"
#include "model/Model.h"

namespace engine {

// C becomes B and B becomes C in cells 0 .. len - 1; A and any other value stay.
void exchangeCB(model::Row& row, int len);

// "Reverse": the exchange on the primary row (ring) or on the square plane at
// every index row + col (square; an index reached an even number of times
// ends unchanged), and the direction of stepCount flips.
void reverse(model::Model& m, bool square);

// The backward step: both layers go back one step (exchange, one step of the
// rule, exchange back), stepCount goes one step against its direction, and the
// clocks of a layer that is not done lose what the forward step gave them. A
// forward step followed by a backward step restores the rows, the clocks and
// stepCount.
void backwardStep(model::Model& m, const Mask& mask);

}  // namespace engine
