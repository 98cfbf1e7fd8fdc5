#pragma once
// What a test's counts say about its mask, in the words every front end uses:
// the verdict and the detection floor of the trials played.
#include <string>

namespace run {

// broken: an ambiguity was seen. settled: the settling rule was kept (a test
// played until settled or until quiet) and held at the end (no pattern
// likely unseen, "=  0" held over the last half of the trials). growing: "=  0" grew during the last tenth of the
// trials. steady: it did not, but nothing more is known.
enum class Verdict { Settled, Steady, Growing, Broken };

Verdict verdictOf(bool broken, bool settledByRule, bool grewInLastTenth);
const char* verdictName(Verdict v);
// false (and `v` untouched) for any other name.
bool verdictFromName(const std::string& name, Verdict& v);

// Whether the "=  0" count grew during the last tenth of `trials` trials,
// given the last trial that added to it (0: none).
bool grewInLastTenth(long long lastGrowth, long long trials);

// The largest factor --until-quiet takes.
constexpr int kMaxQuietFactor = 1000;

// Quiet at `factor`: the trials played are at least `factor` times the trial
// that saw the last new pattern (0: none), i.e. nothing new came after the
// first 1/factor of them.
bool quietAt(long long trials, long long lastNewPattern, int factor);
// A test played until quiet at `factor` that the trial limit `asked` ended
// before it was quiet. A broken mask ended at its ambiguity, not at the
// limit; without the last new pattern (-1) it cannot be told.
bool cappedBeforeQuiet(bool broken, long long trials, long long asked, long long lastNewPattern, int factor);

// The detection floor of `trials` trials: a pattern that shows in a fraction
// p >= 4.6 / T of the trials is seen in T trials with probability at least
// 99 %, as (1 - p)^T <= e^(-pT) <= e^-4.6 < 0.01. 0 for no trials.
double detectionFloor(long long trials);
// The floor as the outputs write it: three significant digits ("0.0046").
std::string floorText(long long trials);

}  // namespace run
