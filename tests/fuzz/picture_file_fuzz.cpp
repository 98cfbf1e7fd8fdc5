// Any bytes as the picture read into cells: only a whole 24-bit picture of the
// frame size is read; anything else is refused and sets nothing, whatever
// offset or size its header gives.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "files/ResultFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (int side : {1, 7, 64}) {
        const files::PictureMask p = files::parsePictureMask(data, size, side, side);
        if (p.set.size() != std::size_t(side) * side) __builtin_trap();
        if (p.readable != p.problem.empty()) __builtin_trap();
        if (!p.readable && std::any_of(p.set.begin(), p.set.end(), [](std::uint8_t v) { return v != 0; }))
            __builtin_trap();
    }
    return 0;
}
