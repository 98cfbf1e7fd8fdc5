// Any bytes as a series file ("UU", "OU") or as the points file of the Qhist
// batch: the readers take whole records only and stay within their limits.
#include <cstddef>
#include <cstdint>

#include "files/ResultFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const files::Series s = files::parseSeries(data, size);
    if (s.a.size() != s.b.size() || s.a.size() > std::size_t{model::kSeriesEntries}) __builtin_trap();
    if (files::parseQhistPoints(data, size).size() > 50) __builtin_trap();
    return 0;
}
