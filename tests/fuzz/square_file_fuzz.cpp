// Any bytes as a square configuration file: the reader takes what fits the
// rows or refuses, and never touches memory outside them.
#include <cstddef>
#include <cstdint>

#include "files/SquareFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::int32_t length = 11;
    model::Row row{};
    const files::SquareLoad r = files::parseSquare(data, size, length, row);
    if (r.accepted && (length < 1 || length > model::kCells)) __builtin_trap();
    return 0;
}
