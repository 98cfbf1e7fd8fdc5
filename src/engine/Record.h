#pragma once
// The recording of a shown step: after every step that is shown, the feeding
// view's marks are entered into the history matrices (the C and A events by
// clock row and cell), a mark past the history limit ends a test run, and the
// done counters of the layers advance. Drawing is separate and reads what
// this leaves; the step-by-step path and the many-steps run both record here.
#include <bit>
#include <cstdint>

#include "model/Model.h"

namespace engine {

// What is recorded after a step (the options of "Show").
struct RecordOptions {
    bool paint = true;     // "not paint" unchecked: the done counters advance
    bool feeding = true;   // feeding view (records); Ordinary records nothing
    bool a = false, c = true;    // primary A and C marks recorded ("mA", "mC")
    bool da = false, dc = true;  // dual A and C marks ("mdA", "mdC")
};

// The layers a step shows: a layer is shown until the step after it is done.
struct LayersShown {
    bool primary = false;
    bool dual = false;
};

// One layer as recording sees it: its A and C cells as bits (bit i = cell i)
// and its clocks, cell i's clock being now[i] + counted.
struct LayerMarks {
    std::uint64_t a = 0, c = 0;
    const std::int32_t* now = nullptr;
    std::int32_t counted = 0;
};

// The scalars recording touches, held apart from the model while a run
// records many steps, so that the matrix writes cannot force them to memory.
struct Recorder {
    std::int32_t stepCount, predictionDepth, testHitCount;
    std::uint8_t primaryDone, dualDone;
    bool testRunning;
    int limit;          // rows below this are recorded
    bool hitCounted = false;
    int maxRow = -1;    // highest row written

    explicit Recorder(const model::Model& m);
    // The recording of one shown step, done counters included.
    LayersShown step(model::History& h, const RecordOptions& o, const LayerMarks& primary, const LayerMarks& dual);
    // Back into the model: the scalars and the extent of the written rows.
    void writeBack(model::Model& m) const;

private:
    void beyondLimit();
    void recordLayer(const LayerMarks& s, bool recA, bool recC, model::ByteMatrix& histA, model::ByteMatrix& histC,
                     model::IntMatrix& histCStep, bool primary);
};

// The recording runs once per step of every run: kept inline so that the
// many-steps run compiles it into its loop.

inline Recorder::Recorder(const model::Model& m)
    : stepCount(m.stepCount),
      predictionDepth(m.predictionDepth),
      testHitCount(m.testHitCount),
      primaryDone(m.primaryDone),
      dualDone(m.dualDone),
      testRunning(m.testRunning == 1),
      limit(m.historyLimit < model::kHistoryRows ? m.historyLimit : model::kHistoryRows) {}

inline void Recorder::beyondLimit() {
    // A mark at or beyond the limit ends a test run; counted once per step.
    if (!testRunning) return;
    primaryDone = 1;
    dualDone = 1;
    if (!hitCounted) {
        ++testHitCount;
        hitCounted = true;
    }
}

// A and C marks write different matrices, so taking all C cells before the A
// cells changes nothing; the depth follows the last C cell of the primary layer.
inline void Recorder::recordLayer(const LayerMarks& s, bool recA, bool recC, model::ByteMatrix& histA,
                           model::ByteMatrix& histC, model::IntMatrix& histCStep, bool primary) {
    if (recC) {
        // Locals: the byte stores below may alias anything, so members would
        // be reloaded after each of them.
        const int lim = limit;
        const std::int32_t step = stepCount;
        const std::int32_t counted = s.counted;
        const std::int32_t* now = s.now;
        int top = maxRow;
        int r = 0;
        bool beyond = false;
        for (std::uint64_t c = s.c; c; c &= c - 1) {
            const int i = std::countr_zero(c);
            r = (now[i] + counted) / 2;
            if (r >= 0 && r < lim) {
                histC[r][i] = 1;
                histCStep[r][i] = step;
                top = r > top ? r : top;
            } else if (r >= lim) {
                beyond = true;
            }
        }
        maxRow = top;
        if (beyond) beyondLimit();
        if (primary && s.c) predictionDepth = r;
    }
    if (recA) {
        for (std::uint64_t a = s.a; a; a &= a - 1) {
            const int i = std::countr_zero(a);
            const int ra = (s.now[i] + s.counted) / 2 - 1;  // a cell with no time yet records nothing
            if (ra < limit) {
                if (ra >= 0) {
                    histA[ra][i] = 1;
                    if (ra > maxRow) maxRow = ra;
                }
            } else {
                beyondLimit();
            }
        }
    }
}

inline LayersShown Recorder::step(model::History& h, const RecordOptions& o, const LayerMarks& primary,
                           const LayerMarks& dual) {
    LayersShown shown;
    if (!o.paint) return shown;
    hitCounted = false;
    // A layer that became done is shown once more (its counter goes 1 -> 2).
    if (primaryDone < 2) {
        shown.primary = true;
        if (o.feeding) recordLayer(primary, o.a, o.c, h.historyA, h.historyC, h.historyCStep, true);
        if (primaryDone != 0) ++primaryDone;
    }
    if (dualDone < 2) {
        shown.dual = true;
        if (o.feeding) recordLayer(dual, o.da, o.dc, h.dualHistoryA, h.dualHistoryC, h.dualHistoryCStep, false);
        if (dualDone != 0) ++dualDone;
    }
    return shown;
}

// The A and C cells of a row as bits.
LayerMarks marksOf(const model::Row& row, int len, const std::array<std::int32_t, model::kCells>& time);

// The recording after one shown step of the model as it stands (the part of
// "Show" that writes the model). Returns the layers the picture draws.
LayersShown recordStep(model::Model& m, const RecordOptions& o);

}  // namespace engine
