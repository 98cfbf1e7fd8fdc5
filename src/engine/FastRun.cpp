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
__attribute__((target_clones("avx2", "default"))) FastResult runFast(Model& m, const Mask& mask, bool doneAfter100,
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
    Recorder h(m);
    std::int32_t passCounter = m.passCounter;
    const int dir = m.reverseCounting == 1 ? -1 : 1;

    while (res.steps < maxSteps) {
        ++res.steps;
        ++passCounter;
        advance(p, trig);
        if (h.primaryDone == 0) pc.count(p.a, len);
        advance(d, trig);
        if (h.dualDone == 0) dc.count(d.a, len);
        h.stepCount += dir;
        if (doneAfter100 && h.stepCount > 100) h.primaryDone = h.dualDone = 1;
        detectDone(p, len, h.stepCount, m.primaryRow, m.primarySnapshot, m.primarySnapshotTaken, h.primaryDone,
                   m.primaryDoneStep);
        detectDone(d, len, h.stepCount, m.dualRow, m.dualSnapshot, m.dualSnapshotTaken, h.dualDone, m.dualDoneStep);
        if (h.primaryDone != 0 && h.dualDone != 0 && h.stepCount > 2) {
            res.ended = true;
            break;
        }
        h.step(m, ro, LayerMarks{p.a, p.c, pc.now.data(), pc.counted}, LayerMarks{d.a, d.c, dc.now.data(), dc.counted});
    }

    h.writeBack(m);
    m.passCounter = passCounter;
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
    return res;
}

}  // namespace engine
