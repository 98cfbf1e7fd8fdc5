#include "files/SurveyLines.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "model/Model.h"

namespace files {

namespace {

constexpr int kMaxPoints = model::kMaxTablePoints;

// The whole text is one decimal integer in min..max.
bool integer(const std::string& text, long long min, long long max, long long& value) {
    if (text.empty()) return false;
    std::size_t at = text[0] == '-' ? 1 : 0;
    if (at == text.size()) return false;
    for (std::size_t k = at; k < text.size(); ++k)
        if (text[k] < '0' || text[k] > '9') return false;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno == ERANGE || end != text.c_str() + text.size() || v < min || v > max) return false;
    value = v;
    return true;
}

bool tableCell(long long left, long long right) {
    return left % 2 == 1 && right % 2 == 1 && left >= 1 && left <= 39 && right >= 1 && right <= 39 && left >= right;
}

}  // namespace

std::string jsonField(const std::string& line, const std::string& key) {
    const std::string pattern = "\"" + key + "\"";
    auto at = line.find(pattern);
    if (at == std::string::npos) return {};
    at = line.find(':', at + pattern.size());
    if (at == std::string::npos) return {};
    ++at;
    while (at < line.size() && line[at] == ' ') ++at;
    if (at < line.size() && line[at] == '"') {
        const auto end = line.find('"', at + 1);
        return end == std::string::npos ? std::string() : line.substr(at, end - at + 1);
    }
    auto end = at;
    while (end < line.size() && line[end] != ',' && line[end] != '}') ++end;
    std::string v = line.substr(at, end - at);
    while (!v.empty() && v.back() == ' ') v.pop_back();
    return v;
}

bool parseSurveyLine(const std::string& line, SurveyLine& out) {
    long long left = 0, right = 0, points = 0, trials = 0, c = -1;
    if (!integer(jsonField(line, "left"), 0, 63, left) || !integer(jsonField(line, "right"), 0, 63, right) ||
        !integer(jsonField(line, "points"), 1, kMaxPoints, points) ||
        !integer(jsonField(line, "trials"), 0, LLONG_MAX, trials))
        return false;
    if (!tableCell(left, right)) return false;
    const std::string broken = jsonField(line, "broken"), growing = jsonField(line, "growing");
    if ((broken != "true" && broken != "false") || (growing != "true" && growing != "false")) return false;
    if (broken == "false" && !integer(jsonField(line, "C"), 0, INT_MAX, c)) return false;
    out.left = static_cast<int>(left);
    out.right = static_cast<int>(right);
    out.points = static_cast<int>(points);
    out.trials = trials;
    out.broken = broken == "true";
    out.growing = growing == "true";
    out.c = out.broken ? -1 : c;
    return true;
}

SurveyLines parseSurveyLines(const unsigned char* data, std::size_t size) {
    SurveyLines out;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::size_t at = 0;
    int number = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        ++number;
        const std::string line = text.substr(at, end - at);
        if (line.find_first_not_of(" \t\r") != std::string::npos) {
            SurveyLine r;
            if (!parseSurveyLine(line, r)) {
                if (!out.badLine) out.badLine = number;
            } else {
                out.lines.push_back(r);
            }
        }
        at = end + 1;
    }
    return out;
}

}  // namespace files
