// Any bytes as a plane file: the reader takes the first byte or nothing.
#include <cstddef>
#include <cstdint>

#include "files/PlaneFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto v = files::parsePlane(data, size);
    if (v.has_value() != (size > 0)) __builtin_trap();
    return 0;
}
