/*
 * Turns a test's flags and counts into its verdict, maps verdicts to their names and back, and
 * derives the quiet test and the detection floor from trial counts, all as pure functions.
 */
#include "run/Verdict.h"

#include <cstdio>

namespace run {

// Broken outranks settled, and settled outranks the growth check.
Verdict verdictOf(bool broken, bool settledByRule, bool grew) {
    if (broken) return Verdict::Broken;
    if (settledByRule) return Verdict::Settled;
    return grew ? Verdict::Growing : Verdict::Steady;
}

const char* verdictName(Verdict v) {
    switch (v) {
        case Verdict::Settled: return "settled";
        case Verdict::Growing: return "growing";
        case Verdict::Broken: return "broken";
        default: return "steady";
    }
}

bool verdictFromName(const std::string& name, Verdict& v) {
    for (Verdict k : {Verdict::Settled, Verdict::Steady, Verdict::Growing, Verdict::Broken})
        if (name == verdictName(k)) {
            v = k;
            return true;
        }
    return false;
}

// With 1000 trials a growth after trial 900 counts; with fewer than 10 trials the tenth is empty
// and this is false.
bool grewInLastTenth(long long lastGrowth, long long trials) { return lastGrowth > trials - trials / 10; }

bool quietAt(long long trials, long long lastNewPattern, int factor) {
    // Factor 10 with the last new pattern at trial 50: quiet from trial 500 on.
    return trials >= static_cast<long long>(factor) * lastNewPattern;
}

bool cappedBeforeQuiet(bool broken, long long trials, long long asked, long long lastNewPattern, int factor) {
    // A non-positive factor, a broken mask or an unknown last pattern (-1) never counts as capped.
    if (factor <= 0 || broken || lastNewPattern < 0) return false;
    return trials >= asked && !quietAt(trials, lastNewPattern, factor);
}

double detectionFloor(long long trials) { return trials > 0 ? 4.6 / static_cast<double>(trials) : 0; }

std::string floorText(long long trials) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3g", detectionFloor(trials));
    return buf;
}

}  // namespace run
