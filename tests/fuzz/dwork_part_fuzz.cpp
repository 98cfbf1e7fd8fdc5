// Any bytes as a saved part of a D Work test: the reader accepts a part the
// merge can trust or refuses, and never touches memory outside what it holds.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "run/Parts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    run::Part p;
    std::string error;
    if (!run::parsePart(std::string_view(reinterpret_cast<const char*>(data), size), p, error)) return 0;
    if (p.points < 3 || p.points > 11 || p.offsets.size() != static_cast<std::size_t>(p.points)) __builtin_trap();
    // What was accepted merges and finishes.
    std::vector<run::Part> parts{p};
    run::Merger merger;
    if (p.range.first == 1 && run::mergeParts(parts, merger, error) && p.points <= 6)
        run::finish(merger, p.points, p.points == 4);
    return 0;
}
