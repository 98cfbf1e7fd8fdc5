/*
 * Turns a layer's row into bit masks of its A and C cells and runs the Recorder over both layers.
 * recordStep copies the model's scalars into a Recorder, records one step from the primary and
 * dual marks, then writes the scalars back, so these three calls must come in that order.
 */
#include "engine/Record.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace engine {

using model::Model;

void Recorder::writeBack(Model& m) const {
    m.stepCount = stepCount;
    m.predictionDepth = predictionDepth;
    m.testHitCount = testHitCount;
    m.primaryDone = primaryDone;
    m.dualDone = dualDone;
    // maxRow stays -1 when the step wrote no history row, and then the history extent is left
    // alone.
    if (maxRow >= 0) m.noteHistory(maxRow, model::usedLength(m));
}

LayerMarks marksOf(const model::Row& row, int len, const std::array<std::int32_t, model::kCells>& time) {
    LayerMarks s;
    // Bits 0 .. len - 1 are set, e.g. len 5 gives 0b11111. A length of 64 or more takes every bit,
    // because a shift by 64 is undefined.
    const std::uint64_t used = len >= 64 ? ~std::uint64_t{0} : ((std::uint64_t{1} << len) - 1);
#ifdef __SSE2__
    // Sixteen cells per comparison: a byte mask of the cells in A and in C.
    const __m128i stateA = _mm_set1_epi8(model::A), stateC = _mm_set1_epi8(model::C);
    for (int k = 0; k < model::kCells / 16; ++k) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row.data() + 16 * k));
        const auto a = static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, stateA)));
        const auto c = static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, stateC)));
        s.a |= std::uint64_t{a} << (16 * k);
        s.c |= std::uint64_t{c} << (16 * k);
    }
    s.a &= used;
    s.c &= used;
#else
    for (int i = 0; i < len; ++i) {
        s.a |= std::uint64_t{row[i] == model::A} << i;
        s.c |= std::uint64_t{row[i] == model::C} << i;
    }
    (void)used;
#endif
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
