/*
 * Index helpers for the ring and the square, plus statistics over square int32 tables. The ring
 * wraps use ringLength, the square wrap uses squareCols, and the matrix helpers read n × n values
 * from one flat array.
 */
#include "engine/Ring.h"

namespace engine {

std::int16_t wrapLeft(const model::Model& m, std::int16_t i) {
    // Adds one ring length only: with ringLength 10, -1 gives 9, while -11 stays negative.
    return static_cast<std::int16_t>(i < 0 ? i + m.ringLength : i);
}

std::int16_t wrapRight(const model::Model& m, std::int16_t i) {
    if (m.ringLength > 0 && i > m.ringLength - 1) return static_cast<std::int16_t>(i % m.ringLength);
    return i;
}

int insideLeft(const model::Model&, std::int16_t i) { return i >= 0 ? 1 : 0; }

int insideRight(const model::Model& m, std::int16_t i) { return i <= m.ringLength - 1 ? 1 : 0; }

std::int16_t wrapSquareIndex(const model::Sizes& m, std::int16_t i) {
    int v = i;
    const int n = m.squareCols;
    if (n <= 0) return i;
    if (v < 0) v += n;
    if (v > n - 1) v %= n;
    return static_cast<std::int16_t>(v);
}

std::int32_t matrixMax(const std::int32_t* values, std::int16_t n) {
    std::int32_t best = -1000000;
    for (int k = 0; k < n * n; ++k)
        if (values[k] > best) best = values[k];
    return best;
}

std::int32_t matrixMin(const std::int32_t* values, std::int16_t n) {
    std::int32_t best = 1000000;
    for (int k = 0; k < n * n; ++k)
        if (values[k] < best) best = values[k];
    return best;
}

std::int32_t matrixSum(const std::int32_t* values, std::int16_t n) {
    std::uint32_t sum = 0;
    // Summed unsigned, so an overflowing total wraps modulo 2^32 instead of overflowing a signed
    // int.
    for (int k = 0; k < n * n; ++k) sum += static_cast<std::uint32_t>(values[k]);
    return static_cast<std::int32_t>(sum);
}

std::int32_t toggleRcaRule(model::Model& m, std::int32_t a) {
    // 1125 is the number of rule entries (5·5·5·9), so a = 1130 toggles entry 5.
    a %= 1125;
    if (a < 0) return a;  // a negative remainder names no entry; leave the table alone
    m.rcaRule[a] = m.rcaRule[a] == 0 ? 1 : 0;
    return a;
}

}  // namespace engine
