#pragma once
// The points file "8r50\8r.dat": decimal integers separated by white space,
// in groups of 17 — a result value, then eight (column, row) pairs of B cells.
// Read as formatted input reads it: the first thing that is not a number ends
// every read after it, and a read that fails leaves its target as it was.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace files {

constexpr int kPointsGroup = 17;
constexpr int kPointsPairs = 8;
// A points file: 65536 groups (the batch reads 50, "Read points" the group
// its field names), each of 17 numbers of up to 15 characters with the white
// space between them. A larger file is refused unread.
constexpr std::size_t kMaxPointsFile = std::size_t{65536} * kPointsGroup * 16;

struct PointsRead {
    bool opened = false;
    int pairsRead = 0;   // values of the group read (0 .. 16), in the order col 0, row 0, col 1, ...
    std::string refusal;  // why a file that is there was not read; "" when read or missing
};

// Skips `group` groups of the text and reads the pairs of the next one into
// columns and rows (each value as a signed 16-bit number). Values not read
// keep what the arrays held.
PointsRead parsePoints(const unsigned char* data, std::size_t size, long long group,
                       std::array<std::int16_t, kPointsPairs>& columns, std::array<std::int16_t, kPointsPairs>& rows);

// The same from a file; opened is false when it is missing or refused.
PointsRead readPoints(const std::string& path, long long group, std::array<std::int16_t, kPointsPairs>& columns,
                      std::array<std::int16_t, kPointsPairs>& rows);

}  // namespace files
