/*
 * Advances the primary and dual rows together, keeps per-cell clocks, state counts and done
 * detection, and closes a run either as a summary or as batch counters. stepBoth calls stepLayer
 * and then accumulate for each row, moves stepCount, and runs detectDone. detectDone records the
 * step where a row first holds no C cell and takes its snapshot. endOfRunSummary and
 * batchRunStatistics both reach compareSnapshots, and every call of it adds to three run counters,
 * so evaluating the same run twice counts it twice.
 */
#include "engine/Step.h"

#include <bit>
#include <cstdlib>
#include <cstring>

#include "engine/BitRow.h"
#include "engine/Ring.h"
#include "engine/Theory.h"

namespace engine {

using model::Model;
using model::Row;

using model::usedLength;

void stepLayer(const Model& m, const Mask& mask, Row& row, Row& next) {
    const int len = usedLength(m);
    if (len == 0) return;
    BitLayer s;
    loadBits(row, len, s);
    // Cells holding none of the three states are noted before advance changes the bit planes, so
    // those cells keep next's old value below.
    const std::uint64_t valid = s.c | s.b | s.a;
    advance(s, Trigger(mask, len));
    for (int i = 0; i < len; ++i) {
        const std::uint64_t bit = 1ull << i;
        // A cell holding no state is left as it stands in next.
        if (valid & bit) next[i] = (s.a & bit) ? model::A : ((s.b & bit) ? model::B : model::C);
        // row ends equal to next at every used cell, including the skipped ones.
        row[i] = next[i];
    }
}

namespace {

void accumulate(const Row& row, int len, std::array<std::int32_t, model::kCells>& balance,
                std::array<std::int32_t, model::kCells>& time) {
    for (int i = 0; i < len; ++i) {
        // An A step adds 2 to balance and 2 to time; any other state adds -1 and 1. A cell that is
        // A, B, C over three steps ends with balance 0 and time 4.
        const int isA = row[i] == model::A;
        balance[i] += isA ? 2 : -1;
        time[i] += isA ? 2 : 1;
    }
}

void detectDone(Model& m, const Row& row, std::array<std::int32_t, 3>& count, Row& snapshot,
                std::uint8_t& taken, std::uint8_t& done, std::int32_t& doneStep) {
    const int len = usedLength(m);
    count = {0, 0, 0};
    for (int i = 0; i < len; ++i)
        if (row[i] <= model::A) ++count[row[i]];
    // Done latches once: while stepCount is above 1, the first step with no C cell sets done and
    // doneStep, and the snapshot is taken only if taken is still 0.
    if (count[model::C] == 0 && m.stepCount > 1 && done == 0) {
        if (taken == 0) {
            snapshot = row;
            taken = 1;
        }
        done = 1;
        doneStep = m.stepCount;
    }
}

}  // namespace

void stepBoth(Model& m, const Mask& mask, bool doneAfter100) {
    const int len = usedLength(m);
    stepLayer(m, mask, m.primaryRow, m.primaryNext);
    // A row's clocks stop once it is done.
    if (m.primaryDone == 0) accumulate(m.primaryRow, len, m.cellBalance, m.cellTime);
    stepLayer(m, mask, m.dualRow, m.dualNext);
    if (m.dualDone == 0) accumulate(m.dualRow, len, m.dualCellBalance, m.dualCellTime);
    m.stepCount += m.reverseCounting == 1 ? -1 : 1;
    // Forcing done here, before detectDone, means no snapshot or doneStep is recorded past step
    // 100 for a row not already done.
    if (doneAfter100 && m.stepCount > 100) {
        m.primaryDone = 1;
        m.dualDone = 1;
    }
    detectDone(m, m.primaryRow, m.primaryStateCount, m.primarySnapshot, m.primarySnapshotTaken,
               m.primaryDone, m.primaryDoneStep);
    detectDone(m, m.dualRow, m.dualStateCount, m.dualSnapshot, m.dualSnapshotTaken, m.dualDone,
               m.dualDoneStep);
}

namespace {

// Steps shared by the summary and the batch classification: the snapshot
// comparisons, the three counters and the done-at-three flag.
void compareSnapshots(Model& m) {
    const int len = usedLength(m);
    m.snapshotInvertsInitial = 1;
    for (int i = 0; i < len; ++i) {
        const auto a = m.initialRow[i], b = m.primarySnapshot[i];
        // Inverting means no position is B in both the initial row and the primary snapshot, or A
        // in both.
        if ((a == model::B && b == model::B) || (a == model::A && b == model::A)) {
            m.snapshotInvertsInitial = 0;
            break;
        }
    }
    m.snapshotsDisjoint = 1;
    for (int i = 0; i < len; ++i)
        if (m.dualSnapshot[i] == m.primarySnapshot[i]) {
            m.snapshotsDisjoint = 0;
            break;
        }
    if (m.snapshotsDisjoint == 0) ++m.snapshotOverlapCount;
    if (-m.dualCellBalance[0] != m.cellBalance[0]) ++m.balanceAsymmetryCount;
    // Integer division truncates toward zero, so a balance of -7 is compared as 3.
    if (std::abs(m.cellBalance[0] / 2) != std::abs(m.primaryDoneStep - m.dualDoneStep)) ++m.timeMismatchCount;
    m.doneAtThree = (m.primaryDoneStep == 3 && m.dualDoneStep == 3) ? 1 : 0;
}

}  // namespace

RunSummary endOfRunSummary(Model& m) {
    compareSnapshots(m);
    RunSummary s;
    for (int k = 0; k < 4; ++k) {
        // Halves truncate toward zero, so -3 becomes -1.
        s.halfBalance[k] = m.cellBalance[k] / 2;
        s.dualHalfBalance[k] = m.dualCellBalance[k] / 2;
    }
    s.t1 = m.primaryDoneStep;
    s.t2 = m.dualDoneStep;
    s.balanceMagnitudesEqual = std::abs(m.cellBalance[0]) == std::abs(m.dualCellBalance[0]);
    s.disjoint = m.snapshotsDisjoint != 0;
    s.invertsInitial = m.snapshotInvertsInitial != 0;
    s.timeMatches = std::abs(s.t1 - s.t2) == std::abs(m.cellBalance[0] / 2);
    s.unbalanced = m.cellBalance[0] != 0;
    s.balancedDisjoint = m.cellBalance[0] == 0 && m.snapshotsDisjoint == 1 && m.snapshotInvertsInitial == 0;
    s.balancedInverting = !s.balancedDisjoint && m.cellBalance[0] == 0 && m.snapshotInvertsInitial == 1;
    // The depth the theory pass used, kept inside the matrices as K1 shows it.
    s.depthPlusOne = theoryDepth(m) + 1;
    s.thirdOfTimes = (s.t1 + s.t2) / 3;

    // Agreement of the history matrices over the rows in use.
    const int len = usedLength(m);
    // A negative predictionDepth runs no row and leaves all four flags set.
    int rows = m.predictionDepth;
    if (rows > model::kHistoryRows) rows = model::kHistoryRows;
    std::array<std::uint8_t, 4> f{1, 1, 1, 1};
    const auto bytes = static_cast<std::size_t>(len);
    const auto empty = [bytes](const std::uint8_t* row) {
        for (std::size_t i = 0; i < bytes; ++i)
            if (row[i]) return false;
        return true;
    };
    // A flag never comes back once cleared: stop when all four are.
    for (int r = 0; r < rows && (f[0] | f[1] | f[2] | f[3]); ++r) {
        // Flags 0 and 1 hold while the dual A history equals the C history and the dual C history
        // equals the A history; flags 2 and 3 hold while the C histories stay all zero.
        if (f[0] && std::memcmp(m.dualHistoryA[r].data(), m.historyC[r].data(), bytes) != 0) f[0] = 0;
        if (f[1] && std::memcmp(m.dualHistoryC[r].data(), m.historyA[r].data(), bytes) != 0) f[1] = 0;
        if (f[2] && !empty(m.historyC[r].data())) f[2] = 0;
        if (f[3] && !empty(m.dualHistoryC[r].data())) f[3] = 0;
    }
    s.agreement = f;
    return s;
}

BatchResult batchRunStatistics(Model& m) {
    BatchResult res;
    ++m.batchCount;
    // batchCount rises and reseed is decided before the limit checks, so a call past the limit
    // still counts toward the 128.
    res.reseed = m.batchCount % 128 == 0;
    if (m.batchCount > m.batchRunLimit) {
        res.outcome = BatchOutcome::LimitReached;
        return res;
    }
    if (m.stepCount > m.batchStepLimit) {
        ++m.batchOverStepLimit;
        res.outcome = BatchOutcome::OverStepLimit;
        return res;
    }
    res.outcome = BatchOutcome::Classified;
    // v is half the magnitude, truncated: a balance of -7 gives v = 3, which falls in the 2 .. 4
    // bucket.
    const int v = std::abs(m.cellBalance[0]) / 2;
    const std::int32_t t1 = m.primaryDoneStep;
    if (v == 0) {
        ++m.batchBalancedCount;
        compareSnapshots(m);
        // The checks run in this order: not inverting first, then done at step 3, then the parity
        // of T1.
        if (m.snapshotInvertsInitial == 0) {
            ++m.batchNotInvertedCount;
            m.batchNotInvertedStepSum += t1;
        } else if (m.doneAtThree) {
            ++m.batchInvertedAtThreeCount;
        } else if (t1 % 2 == 0) {
            ++m.batchInvertedEvenCount;
            m.batchInvertedEvenStepSum += t1;
        } else {
            ++m.batchInvertedOddCount;
            m.batchInvertedOddStepSum += t1;
        }
    } else {
        ++m.batchUnbalancedCount;
        if (v == 1) {
            ++m.batchBalance1Count;
            m.batchBalance1StepSum += t1;
        } else if (v <= 4) {
            ++m.batchBalance2to4Count;
            m.batchBalance2to4StepSum += t1;
        } else {
            ++m.batchBalance5upCount;
            m.batchBalance5upStepSum += t1;
        }
    }
    return res;
}

std::string averageText(std::int32_t sum, std::int32_t count) {
    // A zero count gives an empty string instead of dividing by zero; a sum of 7 over a count of 2
    // gives "3".
    return count == 0 ? std::string() : std::to_string(sum / count);
}

}  // namespace engine
