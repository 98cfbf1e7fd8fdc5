// Any bytes as a rule file, a freeze-mask file and a weight file: each reader
// takes what its tables hold or refuses, and never touches memory outside them.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "files/RuleFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    files::RuleTable rule{}, mask{};
    files::parseRule(data, size, rule, mask);

    std::array<std::uint8_t, model::kSquarePlane> plane{};
    // The sizes come from the first byte, as any the program may hold (and a few it refuses).
    const int n = size > 0 ? data[0] % 70 : 11;
    // What is read is bytes 0 .. rows + cols - 2, and only those.
    if (files::parseMask(data, size, n, n, plane) == files::ReadStatus::Ok) {
        if (size < static_cast<std::size_t>(2 * n - 1)) __builtin_trap();
        for (int k = 0; k < 2 * n - 1; ++k)
            if (plane[static_cast<std::size_t>(k)] != data[k]) __builtin_trap();
    }
    files::parseMask(data, size, n, 64, plane);

    std::array<double, 45> cols{};
    std::array<double, 25> rows{};
    if (files::parseWeights(data, size, cols, rows) == files::ReadStatus::Ok)
        for (double w : cols)
            if (!std::isfinite(w)) __builtin_trap();
    return 0;
}
