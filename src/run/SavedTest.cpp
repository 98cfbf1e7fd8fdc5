#include "run/SavedTest.h"

#include <charconv>
#include <vector>

namespace run {

namespace {

std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> w;
    std::size_t k = 0;
    while (k < line.size()) {
        while (k < line.size() && line[k] == ' ') ++k;
        const std::size_t start = k;
        while (k < line.size() && line[k] != ' ') ++k;
        if (k > start) w.push_back(line.substr(start, k - start));
    }
    return w;
}

bool number(std::string_view s, long long lo, long long hi, long long& v) {
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && end == s.data() + s.size() && v >= lo && v <= hi;
}

// The words of the line, in this order, each followed by its value(s).
struct Field {
    const char* name;
    long long lo, hi;
};
constexpr Field kFields[] = {
    {"left", 0, 63},          {"right", 0, 63},          {"points", 3, 9},
    {"length-base", 1, 64},   {"length-span", 0, 63},    {"b-span", 1, 2147483647},
    {"history-limit", 1, 2003}, {"c-wanted", 0, 2147483647}, {"rule-left", 0, 2047},
    {"rule-right", 0, 2047},  {"circle", 0, 1},          {"next-state", 0, 4294967295LL},
    {"next-depth", 0, 2003},
};
constexpr const char* kMark = "desktop";

}  // namespace

std::string desktopTestLine(const DesktopTest& t) {
    const trial::Setup& s = t.setup;
    const long long values[] = {t.left,          t.right,        s.points,      s.lengthBase,  s.lengthSpan,
                                s.bSpan,         s.limit,        s.cWanted,     s.mask.left,   s.mask.right,
                                s.mask.circle,   t.nextState,    t.nextDepth};
    std::string line;
    for (std::size_t k = 0; k < std::size(kFields); ++k) {
        if (k == 11) line += std::string(" ") + kMark;  // what follows is where the window stood
        line += (line.empty() ? "" : " ") + std::string(kFields[k].name) + " " + std::to_string(values[k]);
    }
    return line;
}

bool desktopTestOf(const Part& p, DesktopTest& t, std::string& error) {
    const std::vector<std::string_view> w = words(p.test);
    const std::size_t n = std::size(kFields);
    if (w.size() != 2 * n + 1 || w[2 * 11] != kMark) {
        error = "not a test saved by the desktop program (its test line does not say where the generator stands): "
                "merge it with zoo2d3-cli merge";
        return false;
    }
    long long v[std::size(kFields)];
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t at = 2 * k + (k >= 11 ? 1 : 0);
        if (w[at] != kFields[k].name || !number(w[at + 1], kFields[k].lo, kFields[k].hi, v[k])) {
            error = std::string("the test line's ") + kFields[k].name + " is missing or out of range";
            return false;
        }
    }
    if (v[3] + v[4] > 64) {
        error = "the test line's rings are longer than 64 cells";
        return false;
    }
    if (v[2] != p.points || p.offsets.size() != static_cast<std::size_t>(p.points)) {
        error = "the test line's points are not the part's";
        return false;
    }
    if (p.range.first != 1) {
        error = "the part does not start at trial 1: merge it with the others first";
        return false;
    }
    t = {};
    t.left = static_cast<int>(v[0]);
    t.right = static_cast<int>(v[1]);
    trial::Setup& s = t.setup;
    s.points = static_cast<int>(v[2]);
    s.lengthBase = static_cast<std::int32_t>(v[3]);
    s.lengthSpan = static_cast<std::int32_t>(v[4]);
    s.bSpan = static_cast<std::int32_t>(v[5]);
    s.limit = static_cast<int>(v[6]);
    s.cWanted = static_cast<std::int32_t>(v[7]);
    s.mask.left = static_cast<std::uint16_t>(v[8]);
    s.mask.right = static_cast<std::uint16_t>(v[9]);
    s.mask.circle = v[10] != 0;
    for (int k = 0; k < s.points; ++k) s.offsets[static_cast<std::size_t>(k)] = p.offsets[static_cast<std::size_t>(k)];
    t.nextState = static_cast<std::uint32_t>(v[11]);
    t.nextDepth = static_cast<std::int32_t>(v[12]);
    return true;
}

long long fillTableFromPart(model::Model& m, const Part& p, bool stopAtFirst) {
    const int n = p.points;
    auto& table = m.table(n);
    long long lastTrial = p.range.last;
    for (const PatternSeen& s : p.range.seen) {
        std::uint8_t& entry = table[s.pattern];
        if (entry == 255) {
            engine::storePattern(m, n, s.pattern, engine::mirrorPattern(n, s.pattern), s.target);
        } else if (entry != s.target && stopAtFirst) {
            // The test ended at its first ambiguity: nothing after it counts.
            lastTrial = s.trial;
            break;
        }
    }
    long long hits = 0;
    for (const auto& [trial, h] : p.range.hits)
        if (trial <= lastTrial) hits += h;
    return hits;
}

}  // namespace run
