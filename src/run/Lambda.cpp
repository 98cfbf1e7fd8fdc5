/*
 * Checks the two length settings of the lambda batch and draws each trial's ring length and B-cell
 * count from the shared generator. drawLambdaTrial counts on lambdaRefusal having accepted the
 * settings first, since equal lengths would make the modulo divide by zero.
 */
#include "run/Lambda.h"

namespace run {

constexpr int kShortestLambdaRing = 6;

std::string lambdaRefusal(long minLength, long maxLength) {
    const std::string range = std::to_string(minLength) + " .. " + std::to_string(maxLength);
    if (maxLength <= minLength)
        return "zap lambdX: lengths " + range + ": the largest must be above the smallest";
    if (minLength < kShortestLambdaRing)
        return "zap lambdX: lengths " + range + ": a ring below 6 cells has no NB of 2 or more";
    if (maxLength - 1 > model::kCells)
        return "zap lambdX: lengths " + range + ": a ring holds at most 64 cells";
    return {};
}

LambdaTrial drawLambdaTrial(model::Random& random, int minLength, int maxLength) {
    LambdaTrial t;
    // With lengths 6 .. 10 the draw modulo 4 gives L from 6 to 9, so maxLength itself is never
    // drawn.
    t.length = minLength + random.next() % (maxLength - minLength);
    t.draws = 1;
    t.cellSize = 500 / t.length;
    const int half = t.length / 2;
    // Accepted settings give half >= 3: at least a third of the draws end the loop.
    do {
        t.nb = static_cast<int>(random.next() / 32768.0 * half);
        ++t.draws;
    } while (t.nb < 2);
    return t;
}

}  // namespace run
