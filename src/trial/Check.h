#pragma once
// The bulk check of the scan: which observations of one cell, over all rows
// of a trial, the resolution table does not hold yet (an unseen pattern or
// another phase). Portable, AVX2 and AVX-512 forms give the same answer.
#include <array>
#include <cstddef>
#include <cstdint>

#include "trial/Kernel.h"

namespace trial {

// Where the points of every cell lie: per cell, the start of the column of
// each point (cell c's column starts at c * kColumn).
template <int N>
using Columns = std::array<std::array<std::size_t, N>, model::kCells>;

// `pairs` (kPairSlots words, or null) remembers observations found to agree
// with this table, as pattern * 8 + target + 1 in the slot pairSlot() gives;
// since an entry is written once, they agree for good and a large table need
// not be read for them again. The caller forgets them when the table changes.
constexpr int kPairBits = 13;
constexpr std::size_t kPairSlots = std::size_t{1} << kPairBits;
inline std::uint32_t pairSlot(std::uint32_t key) { return (key * 0x9E3779B1u) >> (32 - kPairBits); }

// Rows r = start .. k - 1 of cells 0 .. len - 1: the points of cell i in row
// r are phases[columns[i][c] + r], its target phases[i * kColumn + r + 1].
// Writes r * 64 + i to `misses` for every observation whose points and target
// hold a phase and whose pattern's entry in `table` differs from the target
// plus `bias`, cell by cell, and gives their number: `misses` has room for
// len * (k - start) of them (the loops make no call, so that the vectors
// they hold stay in registers). The table has `size` entries (6^N, a
// multiple of four).
template <int N>
std::size_t checkCells(Variant v, const std::int8_t* phases, const Columns<N>& columns, int len, int start, int k,
                       const std::uint8_t* table, std::size_t size, std::uint8_t bias, std::uint32_t* pairs,
                       std::uint32_t* misses);

}  // namespace trial
