// Any bytes as the points file, for a few group indices: the reader writes
// at most the eight pairs and reports how many values it took.
#include <array>
#include <cstddef>
#include <cstdint>

#include "files/PointsFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (long long group : {0LL, 1LL, 49LL, -1LL, 1LL << 40}) {
        std::array<std::int16_t, files::kPointsPairs> cols{}, rows{};
        const files::PointsRead r = files::parsePoints(data, size, group, cols, rows);
        if (r.pairsRead < 0 || r.pairsRead > 2 * files::kPointsPairs) __builtin_trap();
    }
    return 0;
}
