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
//
// `pairs` (kPairSlots words, or null) remembers observations found to agree
// with this table, as pattern * 8 + target + 1 in the slot pairSlot() gives;
// since an entry is written once, they agree for good and a large table need
// not be read for them again. The caller forgets them when the table changes.
constexpr int kPairBits = 13;
constexpr std::size_t kPairSlots = std::size_t{1} << kPairBits;
inline std::uint32_t pairSlot(std::uint32_t key) { return (key * 0x9E3779B1u) >> (32 - kPairBits); }

template <int N>
void checkColumn(Variant v, const std::int8_t* phases, const std::array<std::size_t, N>& at, std::size_t target,
                 int start, int k, const std::uint8_t* table, std::size_t size, int cell, std::uint8_t bias,
                 std::uint32_t* pairs, std::vector<std::uint32_t>& misses);

}  // namespace trial
