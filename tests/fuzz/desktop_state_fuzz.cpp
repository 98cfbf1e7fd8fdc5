// Any bytes as a test state the main window loads: the part reader and the
// reading of its test line accept what the window can play or refuse, and the
// table filled from an accepted part stays inside the table.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Theory.h"
#include "run/Parts.h"
#include "run/SavedTest.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string sealed;
    // With the checksum the bytes need, so that the fuzzer reaches past it.
    if (bytes.size() >= 4 && bytes.substr(bytes.size() - 4) == "end\n") {
        sealed = std::string(bytes) + "checksum " + run::partChecksum(bytes) + "\n";
        bytes = sealed;
    }
    run::Part p;
    std::string error;
    if (!run::parsePart(bytes, p, error)) return 0;
    run::DesktopTest t;
    if (!run::desktopTestOf(p, t, error)) return 0;
    if (t.left < 0 || t.left > 63 || t.lengthBase + t.lengthSpan > 64 || p.points > 9) __builtin_trap();
    if (p.points <= 6) {
        static const auto m = std::make_unique<model::Model>();
        m->testPointCount = p.points;
        engine::resetTable(*m, p.points);
        run::fillTableFromPart(*m, p, p.points == 4);
    }
    return 0;
}
