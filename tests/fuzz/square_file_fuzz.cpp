// Any bytes as a square configuration file: the reader takes a whole file
// whose length fits the rows or refuses it, changing nothing, and never
// touches memory outside the rows.
#include <cstddef>
#include <cstdint>

#include "files/SquareFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::int32_t length = 11;
    model::Row row{};
    row.fill(7);
    const files::SquareLoad r = files::parseSquare(data, size, length, row);
    if (r.accepted && (length < 1 || length > model::kCells || size < files::kSquareFileBytes)) __builtin_trap();
    if (!r.accepted && (length != 11 || row[0] != 7 || r.problem.empty())) __builtin_trap();
    return 0;
}
