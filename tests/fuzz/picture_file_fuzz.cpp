// Any bytes as the picture read into cells: rows the file does not hold are
// not read, whatever offset its header gives.
#include <cstddef>
#include <cstdint>

#include "files/ResultFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (int side : {1, 7, 64}) {
        const files::PictureMask p = files::parsePictureMask(data, size, side, side);
        if (p.set.size() != std::size_t(side) * side) __builtin_trap();
    }
    return 0;
}
