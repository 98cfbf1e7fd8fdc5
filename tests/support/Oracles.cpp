/*
 * Each oracle derives its result the slow way: the step rule neighbour by neighbour, the table
 * statistics entry by entry, and a run's length by stepping a copy of the model.
 */
#include "Oracles.h"

#include <cstdint>
#include <memory>

#include "engine/Ring.h"

namespace testing_support {

using engine::Evaluation;
using engine::kMaxDistance;
using engine::Mask;
using model::Model;
using model::Row;

void stepLayerReference(const Model& m, const Mask& mask, Row& row, Row& next) {
    const int len = model::usedLength(m);
    for (int i = 0; i < len; ++i) {
        int f = 0;
        // Without circle, only distances 1..6 count and neighbours past the ends are skipped; with
        // it, distances up to kMaxDistance wrap.
        const int maxD = mask.circle ? kMaxDistance : 6;
        for (int d = 1; d <= maxD; ++d) {
            const std::uint16_t bit = static_cast<std::uint16_t>(1u << (d - 1));
            int l = i - d, r = i + d;
            bool haveL, haveR;
            if (mask.circle) {
                l = engine::wrapLeft(m, static_cast<std::int16_t>(l));
                // A negative wrapped index is folded into 0..len-1, e.g. -3 with len 10 gives 7.
                if (l < 0) l = ((l % len) + len) % len;
                r = engine::wrapRight(m, static_cast<std::int16_t>(r));
                haveL = haveR = true;
            } else {
                haveL = engine::insideLeft(m, static_cast<std::int16_t>(l));
                haveR = engine::insideRight(m, static_cast<std::int16_t>(r));
            }
            if ((mask.left & bit) && haveL && row[l] == model::C) f = 1;
            if ((mask.right & bit) && haveR && row[r] == model::C) f = 1;
        }
        // C always becomes B; B and A switch on f, and any other value leaves next[i] as it was.
        switch (row[i]) {
            case model::C: next[i] = model::B; break;
            case model::B: next[i] = f ? model::A : model::C; break;
            case model::A: next[i] = f ? model::C : model::A; break;
            default: break;
        }
    }
    // Copying only after the loop lets every cell read the old row.
    for (int i = 0; i < len; ++i) row[i] = next[i];
}

Evaluation scanResolutionTable(const Model& m, int points) {
    Evaluation e;
    const auto& table = m.testTables[points];
    const std::size_t size = table.size();
    for (std::size_t p = 0; p < size; ++p) {
        const std::uint8_t v = table[p];
        if (v != 255) {
            ++e.total;
            if (v < 6) ++e.counts[v];
        }
        // The mirror maps each base-6 digit d to d+3 or d-3: with 2 points, p 10 (digits 1,4)
        // gives 25 (digits 4,1).
        std::size_t mirror = 0, rest = p, scale = 1;
        for (int c = 0; c < points; ++c) {
            const std::size_t d = rest % 6;
            rest /= 6;
            mirror += (d < 3 ? d + 3 : d - 3) * scale;
            scale *= 6;
        }
        for (int k = 0; k < 3; ++k)
            if (v == k || table[mirror] == k + 3) ++e.u[k];
    }
    return e;
}

int runLength(const Model& start, const Mask& mask, bool doneAfter100, int limit) {
    // Steps a copy, so start is unchanged.
    auto m = std::make_unique<Model>(start);
    for (int k = 0; k < limit; ++k) {
        engine::stepBoth(*m, mask, doneAfter100);
        if (m->primaryDone != 0 && m->dualDone != 0 && m->stepCount > 2) return m->stepCount;
    }
    return -1;
}

}  // namespace testing_support
