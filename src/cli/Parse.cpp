#include "cli/Parse.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace cli {

bool parseIntIn(const std::string& text, long long min, long long max, long long& value) {
    if (text.empty()) return false;
    std::size_t at = (text[0] == '-' || text[0] == '+') ? 1 : 0;
    if (at == text.size()) return false;
    for (std::size_t k = at; k < text.size(); ++k)
        if (text[k] < '0' || text[k] > '9') return false;  // also a NUL inside the text
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno == ERANGE || end != text.c_str() + text.size()) return false;
    if (v < min || v > max) return false;
    value = v;
    return true;
}

bool parseInt(const std::string& text, long& value) {
    long long v = 0;
    if (!parseIntIn(text, LONG_MIN, LONG_MAX, v)) return false;
    value = static_cast<long>(v);
    return true;
}

}  // namespace cli
