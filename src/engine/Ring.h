/*
 * Declares ring-index wraps and inside tests that read the model's ring length, a square-index
 * wrap by the column count, max, min and sum over an n × n table, absolute values and the toggle
 * of one rule entry.
 */
#pragma once
// Ring indexing and small numeric helpers.
#include <cstdint>

#include "model/Model.h"

namespace engine {

std::int16_t wrapLeft(const model::Model& m, std::int16_t i);
std::int16_t wrapRight(const model::Model& m, std::int16_t i);
int insideLeft(const model::Model& m, std::int16_t i);
int insideRight(const model::Model& m, std::int16_t i);
std::int16_t wrapSquareIndex(const model::Sizes& m, std::int16_t i);
std::int32_t matrixMax(const std::int32_t* values, std::int16_t n);
std::int32_t matrixMin(const std::int32_t* values, std::int16_t n);
std::int32_t matrixSum(const std::int32_t* values, std::int16_t n);
inline std::int32_t absInt(std::int32_t v) { return v < 0 ? -v : v; }
inline double absReal(double v) { return v < 0 ? -v : v; }
std::int32_t toggleRcaRule(model::Model& m, std::int32_t a);

}  // namespace engine
