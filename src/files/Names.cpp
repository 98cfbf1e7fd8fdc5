#include "files/Names.h"

namespace files {

std::string nameRefusal(std::string_view programPath) {
    const auto refused = [&](const char* why) {
        std::string shown;
        for (char c : programPath) shown += c == '\0' ? std::string("\\0") : std::string(1, c);
        return "Refused name \"" + shown + "\": " + why;
    };
    if (programPath.find('\0') != std::string_view::npos) return refused("it holds a character 0");
    if (!programPath.empty() && (programPath.front() == '/' || programPath.front() == '\\'))
        return refused("a name stays in the working directory (no absolute path)");
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = programPath.find_first_of("/\\", start);
        const std::string_view part = programPath.substr(start, end == std::string_view::npos ? end : end - start);
        if (part == "..") return refused("a name stays in the working directory and below it (no \"..\")");
        if (end == std::string_view::npos) return {};
        start = end + 1;
    }
}

}  // namespace files
