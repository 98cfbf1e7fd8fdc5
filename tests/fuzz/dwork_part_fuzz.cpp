// Any bytes as a saved part of a D Work test: the reader accepts a part the
// merge can trust or refuses, and never touches memory outside what it holds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "run/Parts.h"

namespace {

// The bytes as they are, and (when they end with the "end" line) with the
// checksum they need appended, so that the fuzzer reaches past it.
bool parseEither(std::string_view bytes, run::Part& p, std::string& error) {
    if (run::parsePart(bytes, p, error)) return true;
    if (bytes.size() < 4 || bytes.substr(bytes.size() - 4) != "end\n") return false;
    const std::string sealed = std::string(bytes) + "checksum " + run::partChecksum(bytes) + "\n";
    return run::parsePart(sealed, p, error);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    run::Part p;
    std::string error;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The bound the head gives, from any head.
    run::partFileBound(bytes.substr(0, 4096), error);
    if (!parseEither(bytes, p, error)) return 0;
    if (p.points < 3 || p.points > 11 || p.offsets.size() != static_cast<std::size_t>(p.points)) __builtin_trap();
    // What this program writes of a part fits the bound its head gives.
    const std::string written = run::writePart(p);
    if (written.size() > run::partFileBound(std::string_view(written).substr(0, 4096), error)) __builtin_trap();
    // What was accepted merges and finishes.
    std::vector<run::Part> parts{p};
    run::Merger merger;
    if (p.range.first == 1 && run::mergeParts(parts, merger, error) && p.points <= 6)
        run::finish(merger, p.points, p.points == 4);
    return 0;
}
