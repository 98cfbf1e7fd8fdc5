// Any bytes as a count table or a river plane file: exactly sized files are
// taken, anything else leaves the tables as they were.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "files/ResultFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto t = files::parseNak(data, size);
    if (t.has_value() != (size == files::kNakBytes)) __builtin_trap();
    // River files of a few blocks (the first byte chooses how many), so that
    // sizes near a whole file are reachable.
    const int blocks = size > 0 ? data[0] % 4 : 0;
    std::vector<std::uint8_t> planes(std::size_t(blocks + 3) * model::kRiverPlane, 7);
    const bool taken = files::parseRiver(data, size, planes, blocks);
    if (taken != (size == std::size_t(blocks) * 4 * model::kRiverPlane)) __builtin_trap();
    if (!taken)
        for (std::uint8_t b : planes)
            if (b != 7) __builtin_trap();
    return 0;
}
