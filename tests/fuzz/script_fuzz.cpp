// Any bytes as a script: the check takes or refuses every line, reports what
// it refuses, and never runs anything.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "cli/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream script(std::string(reinterpret_cast<const char*>(data), size));
    std::ostringstream err;
    const int status = cli::checkScript(script, err);
    if (status != 0 && status != 2) __builtin_trap();
    if (status == 2 && err.str().empty()) __builtin_trap();  // a refusal always says why
    return 0;
}
