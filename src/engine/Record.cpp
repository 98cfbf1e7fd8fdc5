#include "engine/Record.h"

#include <bit>

namespace engine {

using model::Model;

Recorder::Recorder(const Model& m)
    : stepCount(m.stepCount),
      predictionDepth(m.predictionDepth),
      testHitCount(m.testHitCount),
      primaryDone(m.primaryDone),
      dualDone(m.dualDone),
      testRunning(m.testRunning == 1),
      limit(m.historyLimit < model::kHistoryRows ? m.historyLimit : model::kHistoryRows) {}

void Recorder::beyondLimit() {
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
void Recorder::recordLayer(const LayerMarks& s, bool recA, bool recC, model::ByteMatrix& histA,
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

LayersShown Recorder::step(model::History& h, const RecordOptions& o, const LayerMarks& primary,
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

void Recorder::writeBack(Model& m) const {
    m.stepCount = stepCount;
    m.predictionDepth = predictionDepth;
    m.testHitCount = testHitCount;
    m.primaryDone = primaryDone;
    m.dualDone = dualDone;
    if (maxRow >= 0) m.noteHistory(maxRow, model::usedLength(m));
}

LayerMarks marksOf(const model::Row& row, int len, const std::array<std::int32_t, model::kCells>& time) {
    LayerMarks s;
    for (int i = 0; i < len; ++i) {
        if (row[i] == model::A) s.a |= std::uint64_t{1} << i;
        else if (row[i] == model::C) s.c |= std::uint64_t{1} << i;
    }
    s.now = time.data();
    return s;
}

LayersShown recordStep(Model& m, const RecordOptions& o) {
    const int len = model::usedLength(m);
    Recorder rec(m);
    const LayersShown shown =
        rec.step(m, o, marksOf(m.primaryRow, len, m.cellTime), marksOf(m.dualRow, len, m.dualCellTime));
    rec.writeBack(m);
    return shown;
}

}  // namespace engine
