#include "engine/FastRun.h"

#include "engine/BitRow.h"

#include <bit>

namespace engine {

using model::Model;

namespace {

// Bit k of a byte as the count 0 or 1 in lane k.
constexpr auto kByteSpread = [] {
    std::array<std::array<std::int32_t, 8>, 256> t{};
    for (int v = 0; v < 256; ++v)
        for (int k = 0; k < 8; ++k) t[v][k] = (v >> k) & 1;
    return t;
}();

// A layer's clocks while stepping: `now` holds cellTime plus the steps the
// cell spent in A; the steps counted are added when read. Balance follows
// from the same two counts (+2 per A step, -1 otherwise).
struct Clocks {
    std::int32_t counted = 0;
    std::array<std::int32_t, model::kCells> now{};
    explicit Clocks(const std::array<std::int32_t, model::kCells>& time) : now(time) {}
    std::int32_t time(int i) const { return now[i] + counted; }
    void count(std::uint64_t a, int len) {
        ++counted;
        // Eight cells at a time: one byte of the A row spread over eight counts.
        for (int b = 0; b * 8 < len; ++b) {
            const auto& add = kByteSpread[(a >> (8 * b)) & 0xFF];
            std::int32_t* to = &now[static_cast<std::size_t>(8 * b)];
            for (int k = 0; k < 8; ++k) to[k] += add[k];
        }
    }
    void writeBack(std::array<std::int32_t, model::kCells>& time, std::array<std::int32_t, model::kCells>& balance,
                   int len) const {
        for (int i = 0; i < len; ++i) {
            const std::int32_t aSteps = now[i] - time[i];
            balance[i] += 3 * aSteps - counted;
            time[i] = now[i] + counted;
        }
    }
};

// The scalars a step touches, kept out of the model while stepping so that
// the history writes cannot force them back to memory.
struct Hot {
    std::int32_t stepCount, passCounter, predictionDepth, testHitCount;
    std::uint8_t primaryDone, dualDone;
    bool testRunning;
    int limit;
    bool hitCounted = false;
    int maxRow = -1;

    void beyondLimit() {
        if (!testRunning) return;
        primaryDone = 1;
        dualDone = 1;
        if (!hitCounted) {
            ++testHitCount;
            hitCounted = true;
        }
    }

    // The picture's recording of one layer after a step. A and C marks write
    // different matrices, so taking all C cells before the A cells changes
    // nothing; the depth follows the last C cell of the primary layer.
    void record(const BitLayer& s, const Clocks& clocks, bool recA, bool recC, model::ByteMatrix& histA,
                model::ByteMatrix& histC, model::IntMatrix& histCStep, bool primary) {
        if (recC) {
            // Locals: the byte stores below may alias anything, so members
            // would be reloaded after each of them.
            const int lim = limit;
            const std::int32_t step = stepCount;
            const std::int32_t counted = clocks.counted;
            const std::int32_t* now = clocks.now.data();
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
                const int ra = clocks.time(i) / 2 - 1;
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
};

void detectDone(const BitLayer& s, int len, std::int32_t stepCount, const model::Row& row, model::Row& snapshot,
                std::uint8_t& taken, std::uint8_t& done, std::int32_t& doneStep) {
    if (s.c != 0 || stepCount <= 1 || done != 0) return;
    if (taken == 0) {
        snapshot = row;  // cells beyond the ring as they stand
        storeBits(s, len, snapshot);
        taken = 1;
    }
    done = 1;
    doneStep = stepCount;
}

}  // namespace

// Vectorised where the processor allows (the variant is chosen when the program loads).
__attribute__((target_clones("avx2", "default"))) FastResult runFast(Model& m, const Mask& mask, bool drRab37,
                                                                    const RecordOptions& ro, long long maxSteps) {
    FastResult res;
    const int len = model::usedLength(m);
    BitLayer p, d;
    if (len == 0 || !loadBits(m.primaryRow, len, p) || !loadBits(m.dualRow, len, d)) {
        res.usable = false;
        return res;
    }
    const Trigger trig(mask, len);
    Clocks pc(m.cellTime), dc(m.dualCellTime);
    Hot h{m.stepCount, m.passCounter, m.predictionDepth, m.testHitCount, m.primaryDone, m.dualDone,
          m.testRunning == 1, m.historyLimit < model::kHistoryRows ? m.historyLimit : model::kHistoryRows};
    const int dir = m.reverseCounting == 1 ? -1 : 1;
    const bool feeding = ro.paint && ro.feeding;

    while (res.steps < maxSteps) {
        ++res.steps;
        ++h.passCounter;
        advance(p, trig);
        if (h.primaryDone == 0) pc.count(p.a, len);
        advance(d, trig);
        if (h.dualDone == 0) dc.count(d.a, len);
        h.stepCount += dir;
        if (drRab37 && h.stepCount > 100) h.primaryDone = h.dualDone = 1;
        detectDone(p, len, h.stepCount, m.primaryRow, m.primarySnapshot, m.primarySnapshotTaken, h.primaryDone,
                   m.primaryDoneStep);
        detectDone(d, len, h.stepCount, m.dualRow, m.dualSnapshot, m.dualSnapshotTaken, h.dualDone, m.dualDoneStep);
        if (h.primaryDone != 0 && h.dualDone != 0 && h.stepCount > 2) {
            res.ended = true;
            break;
        }
        if (!ro.paint) continue;
        h.hitCounted = false;
        if (h.primaryDone < 2) {
            if (feeding) h.record(p, pc, ro.a, ro.c, m.historyA, m.historyC, m.historyCStep, true);
            if (h.primaryDone != 0) ++h.primaryDone;
        }
        if (h.dualDone < 2) {
            if (feeding) h.record(d, dc, ro.da, ro.dc, m.dualHistoryA, m.dualHistoryC, m.dualHistoryCStep, false);
            if (h.dualDone != 0) ++h.dualDone;
        }
    }

    m.stepCount = h.stepCount;
    m.passCounter = h.passCounter;
    m.predictionDepth = h.predictionDepth;
    m.testHitCount = h.testHitCount;
    m.primaryDone = h.primaryDone;
    m.dualDone = h.dualDone;
    pc.writeBack(m.cellTime, m.cellBalance, len);
    dc.writeBack(m.dualCellTime, m.dualCellBalance, len);
    storeBits(p, len, m.primaryRow);
    storeBits(d, len, m.dualRow);
    for (int i = 0; i < len; ++i) {
        m.primaryNext[i] = m.primaryRow[i];
        m.dualNext[i] = m.dualRow[i];
    }
    m.primaryStateCount = {std::popcount(p.c), std::popcount(p.b), std::popcount(p.a)};
    m.dualStateCount = {std::popcount(d.c), std::popcount(d.b), std::popcount(d.a)};
    if (h.maxRow >= 0) m.noteHistory(h.maxRow, len);
    return res;
}

}  // namespace engine
