#pragma once
// The lambda batch ("zap lambdX", Timer10): per trial a ring length between
// two settings and a number of B cells of at least 2.
#include <string>

#include "model/Model.h"

namespace run {

// Why the lengths `minLength` .. `maxLength` - 1 cannot drive the batch, or ""
// when they can: the range must not be empty (the length is drawn modulo its
// width), every length must fit the rows, and every length must allow an NB
// of at least 2 (NB is drawn below half the length), so the shortest is 6.
std::string lambdaRefusal(long minLength, long maxLength);

struct LambdaTrial {
    int length = 0;    // L
    int nb = 0;        // NB, at least 2
    int cellSize = 0;  // width and height of a cell in the picture: 500 / L
    int draws = 0;     // random draws taken (1 for L, the rest for NB)
};

// One trial's draws from the shared generator, for settings that
// `lambdaRefusal` accepts: L = min + draw mod (max - min), then
// NB = floor(draw / 32768 * floor(L / 2)) drawn again until NB >= 2.
LambdaTrial drawLambdaTrial(model::Random& random, int minLength, int maxLength);

}  // namespace run
