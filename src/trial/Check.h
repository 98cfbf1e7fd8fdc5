#pragma once
// The bulk check of the scan: which observations of one cell, over all rows
// of a trial, the resolution table does not hold yet (an unseen pattern or
// another phase). Portable, AVX2 and AVX-512 forms give the same answer.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "trial/Kernel.h"

namespace trial {

// Rows r = start .. k - 1 of the cell whose target column starts at
// `target`: the points of row r are phases[at[c] + r], the target
// phases[target + r + 1]. Appends r * 64 + cell for every observation whose
// points and target hold a phase and whose pattern's entry differs from the
// target plus `bias`. The table has `size` entries (6^N, a multiple of four).
template <int N>
void checkColumn(Variant v, const std::int8_t* phases, const std::array<std::size_t, N>& at, std::size_t target,
                 int start, int k, const std::uint8_t* table, std::size_t size, int cell, std::uint8_t bias,
                 std::vector<std::uint32_t>& misses);

}  // namespace trial
