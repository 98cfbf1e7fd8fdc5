#pragma once
// The automaton: the transition rule, one step of both layers with their
// clocks and done detection, and the two evaluations that close a run.
#include <array>
#include <cstdint>
#include <string>

#include "model/Model.h"

namespace engine {

constexpr int kMaxDistance = 11;

// The rule's neighbourhood: bit d-1 of left/right is distance d (1..11).
struct Mask {
    std::uint16_t left = 0;
    std::uint16_t right = 0;
    bool circle = true;  // false = "Frozen A": the ring is cut open, A beyond both ends
    bool operator==(const Mask&) const = default;
};

// One synchronous update of one layer; writes next and copies it back to row.
void stepLayer(const model::Model& m, const Mask& mask, model::Row& row, model::Row& next);

// One step of both layers with accumulators, counter, done detection.
// doneAfter100 (the "DrRab 37" box): past step 100 both layers count as done.
void stepBoth(model::Model& m, const Mask& mask, bool doneAfter100);

// What the normal-mode end-of-run summary shows.
struct RunSummary {
    std::array<std::int32_t, 4> halfBalance{};      // cellBalance[0..3] / 2
    std::array<std::int32_t, 4> dualHalfBalance{};  // dualCellBalance[0..3] / 2
    std::int32_t t1 = 0, t2 = 0;
    bool balanceMagnitudesEqual = false;  // |cellBalance[0]| == |dualCellBalance[0]|
    bool disjoint = false, invertsInitial = false;
    bool timeMatches = false;             // |T1 - T2| == |cellBalance[0] / 2|
    bool unbalanced = false;         // cellBalance[0] != 0
    bool balancedDisjoint = false;   // balanced, snapshots disjoint, not inverting the start
    bool balancedInverting = false;  // balanced and inverting the start (when not the above)
    std::int32_t depthPlusOne = 0;   // K: the theory depth + 1
    std::int32_t thirdOfTimes = 0;        // (T1 + T2) / 3
    std::array<std::uint8_t, 4> agreement{};
};

// Steps 3..8 of the normal-mode summary (the caller stops the timers and runs
// the theory pass first).
RunSummary endOfRunSummary(model::Model& m);

// The batch-mode classification at the end of a batch run.
enum class BatchOutcome { LimitReached, OverStepLimit, Classified };
struct BatchResult {
    BatchOutcome outcome = BatchOutcome::Classified;
    bool reseed = false;  // batchCount reached a multiple of 128
};
BatchResult batchRunStatistics(model::Model& m);

// Average of a step sum, truncated; "" when the count is 0.
std::string averageText(std::int32_t sum, std::int32_t count);

}  // namespace engine
