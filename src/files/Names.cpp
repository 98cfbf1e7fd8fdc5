/*
 * Checks a typed name by its characters alone. A character 0, a leading slash or backslash, or any
 * ".." component gives the refusal sentence; an accepted name gives "".
 */
#include "files/Names.h"

namespace files {

std::string nameRefusal(std::string_view name) {
    const auto refused = [&](const char* why) {
        std::string shown;
        // Each character 0 is shown as the two characters \0, so the sentence is not cut short at
        // it.
        for (char c : name) shown += c == '\0' ? std::string("\\0") : std::string(1, c);
        return "Refused name \"" + shown + "\": " + why;
    };
    if (name.find('\0') != std::string_view::npos) return refused("it holds a character 0");
    if (!name.empty() && (name.front() == '/' || name.front() == '\\'))
        return refused("a name stays in the working directory (no absolute path)");
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = name.find_first_of("/\\", start);
        // A component is the text between separators: "a/../b" is refused, while "a..b" and "...x"
        // pass.
        const std::string_view part = name.substr(start, end == std::string_view::npos ? end : end - start);
        if (part == "..") return refused("a name stays in the working directory and below it (no \"..\")");
        if (end == std::string_view::npos) return {};
        start = end + 1;
    }
}

}  // namespace files
