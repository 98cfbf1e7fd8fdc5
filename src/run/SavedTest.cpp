/*
 * Reads and writes the one-line description of a desktop test kept in a saved part, and rebuilds
 * the window's state from such a part. `desktopTestLine` and `desktopTestOf` are inverses over the
 * fixed word order "name value" pairs followed by optional flags. `generatorBefore` steps the
 * generator's state backwards. `fillTableFromPart` replays the part's first sightings into the
 * model's table and totals the hits of the trials that still count.
 */
#include "run/SavedTest.h"

#include <optional>
#include <sstream>
#include <vector>

#include "run/Inputs.h"

namespace run {

namespace {

// Sets `v` whenever the text parses in range, but succeeds only if it also holds no space.
bool number(std::string_view s, long long lo, long long hi, long long& v) {
    const std::optional<long long> n = wholeNumberIn(std::string(s), lo, hi);
    if (n) v = *n;
    return n.has_value() && s.find(' ') == std::string_view::npos;
}

}  // namespace

std::string desktopTestLine(const DesktopTest& t) {
    std::string s = "left " + std::to_string(t.left) + " right " + std::to_string(t.right) + " points " +
                    std::to_string(t.points) + " length-base " + std::to_string(t.lengthBase) + " length-span " +
                    std::to_string(t.lengthSpan) + " b-span " + std::to_string(t.bSpan) + " history-limit " +
                    std::to_string(t.historyLimit) + " max-points " + std::to_string(t.maxPoints);
    if (t.oneStepPerTick) s += " one-step-per-tick";
    if (t.stopAtAmbiguity) s += " stop-at-ambiguity";
    if (t.ruleDistance6) s += " rule-distance-6";
    // Another seed plays other trials: its parts merge only with their own.
    if (t.seed != 1) s += " seed " + std::to_string(t.seed);
    return s;
}

bool desktopTestOf(const Part& p, DesktopTest& t, std::string& error) {
    std::istringstream in(p.test);
    std::vector<std::string> w;
    for (std::string word; in >> word;) w.push_back(word);
    DesktopTest r;
    // Each field is a name at word `k` and its value at `k + 1`. For example, "left 3 right 1"
    // puts left at words 0–1 and right at words 2–3.
    const auto field = [&](std::size_t k, const char* name, const FieldRange& range, long long& v) {
        if (k + 1 < w.size() && w[k] == name && number(w[k + 1], range.min, range.max, v)) return true;
        error = std::string("the test line has no ") + name + " in its range where it belongs";
        return false;
    };
    long long v[8];
    const FieldRange mask{"mask", 0, 63};
    // The short-circuit order matters: length-base (`v[3]`) is read before length-span, whose
    // range depends on it.
    if (!field(0, "left", mask, v[0]) || !field(2, "right", mask, v[1]) ||
        !field(4, "points", {"points", 0, model::kMaxPoints}, v[2]) ||
        !field(6, "length-base", testLengthBaseRange(), v[3]) ||
        !field(8, "length-span", testLengthSpanRange(v[3]), v[4]) || !field(10, "b-span", testBSpanRange(), v[5]) ||
        !field(12, "history-limit", historyLimitRange(), v[6]) ||
        !field(14, "max-points", {"max-points", model::kMinPoints, model::kMaxPoints}, v[7]))
        return false;
    if (v[2] != 0 && v[2] < model::kMinPoints) {
        error = "the test line's points are not 0 or 3..9";
        return false;
    }
    // Only rule-distance-6 and "seed S" may follow the sixteen fixed words. Any other word is
    // refused, including dwork's one-step-per-tick and stop-at-ambiguity flags.
    for (std::size_t k = 16; k < w.size(); ++k) {
        long long seed = 0;
        if (w[k] == "rule-distance-6") r.ruleDistance6 = true;
        else if (w[k] == "seed" && k + 1 < w.size() && number(w[k + 1], 0, 4294967295LL, seed)) {
            r.seed = static_cast<std::uint32_t>(seed);
            ++k;
        } else {
            error = "the window cannot play the test line's '" + std::string(w[k]) + "'";
            return false;
        }
    }
    if (p.range.first != 1) {
        error = "the part does not start at trial 1: merge it with the others first";
        return false;
    }
    if (p.points > model::kMaxPoints) {
        error = "the part has more points than the window's tables hold";
        return false;
    }
    r.left = static_cast<int>(v[0]);
    r.right = static_cast<int>(v[1]);
    r.points = static_cast<int>(v[2]);
    r.lengthBase = static_cast<long>(v[3]);
    r.lengthSpan = static_cast<long>(v[4]);
    r.bSpan = static_cast<long>(v[5]);
    r.historyLimit = static_cast<long>(v[6]);
    r.maxPoints = static_cast<int>(v[7]);
    // `t` is written only here, so on any failure it keeps its old value.
    t = r;
    return true;
}

std::uint32_t generatorBefore(std::uint32_t state, std::uint64_t draws) {
    // s' = a s + 1 (mod 2^32), a odd: s = a^-1 (s' - 1). The inverse by
    // Newton's iteration, each step doubling the correct low bits.
    constexpr std::uint32_t a = 22695477u;
    // For odd `a`, `a * a ≡ 1 (mod 8)`, so `a` starts correct to 3 bits. The steps give 6, 12, 24,
    // then 48 bits, and five steps cover all 32.
    std::uint32_t inverse = a;
    for (int k = 0; k < 5; ++k) inverse *= 2u - a * inverse;
    // Each step undoes one draw `s' = a s + 1`. With `draws` 0 the state comes back unchanged.
    for (std::uint64_t k = 0; k < draws; ++k) state = inverse * (state - 1u);
    return state;
}

long long fillTableFromPart(model::Model& m, const Part& p, bool stopAtFirst) {
    const int n = p.points;
    auto& table = m.table(n);
    long long lastTrial = p.range.last;
    for (const PatternSeen& s : p.range.seen) {
        std::uint8_t& entry = table[s.pattern];
        // 255 marks a pattern not yet in the table. Its first sight is stored together with its
        // mirror.
        if (entry == 255) {
            engine::storePattern(m, n, s.pattern, engine::mirrorPattern(n, s.pattern), s.target);
        } else if (entry != s.target && stopAtFirst) {
            // The test ended at its first ambiguity: nothing after it counts.
            lastTrial = s.trial;
            break;
        }
    }
    long long hits = 0;
    // With `stopAtFirst`, the hits of the ambiguous trial itself are still counted, since the test
    // is `<=`.
    for (const auto& [trial, h] : p.range.hits)
        if (trial <= lastTrial) hits += h;
    return hits;
}

}  // namespace run
