#pragma once
// The scans of a trial's phase matrix (included by the kernel only): every
// row r from the first one the point count uses up to K - 1, every cell whose
// points in row r and target in row r + 1 all hold a phase.
#include <algorithm>

#include "trial/Kernel.h"

namespace trial {

namespace scan {

template <int N>
struct Shifts {
    int at[N];
    Shifts(const Setup& s, int len) {
        for (int c = 0; c < N; ++c) at[c] = ((s.offsets[static_cast<std::size_t>(c)] % len) + len) % len;
    }
};

// The pattern of cell i (digits first point first) and whether every point
// holds a phase; `row` is the row twice over.
template <int N>
inline bool pattern(const std::int8_t* row, int i, const Shifts<N>& sh, std::uint32_t& p) {
    int sign = 0;
    std::uint32_t v = 0;
    for (int c = 0; c < N; ++c) {
        const int d = row[i + sh.at[c]];
        sign |= d;
        v = v * 6u + static_cast<std::uint32_t>(d);
    }
    p = v;
    return sign >= 0;
}

// The mask of cells of a row whose target holds a phase.
inline std::uint64_t present(const std::int8_t* row, int len) {
    std::uint64_t bits = 0;
    for (int i = 0; i < len; ++i) bits |= static_cast<std::uint64_t>(row[i] >= 0) << i;
    return bits;
}

}  // namespace scan

template <int N>
engine::FillResult Kernel::enterRows(model::Model& m, const engine::AmbiguitySink& sink, std::int32_t* rowOut) {
    engine::FillResult res;
    auto& table = m.testTables[N];
    const int len = result_.length;
    const int start = N == 4 ? 1 : 0;
    const scan::Shifts<N> sh(setup_, len);
    for (int r = start; r < depth_; ++r) {
        const std::int8_t* row = &phases_[static_cast<std::size_t>(r) * kStride];
        const std::int8_t* next = row + kStride;
        for (int i = 0; i < len; ++i) {
            const int t = next[i];
            if (t < 0) continue;
            std::uint32_t p;
            if (!scan::pattern<N>(row, i, sh, p)) continue;
            const std::uint8_t e = table[p];
            if (e == t) continue;
            if (e == 255) {
                std::size_t mirror = 0;
                for (int c = 0; c < N; ++c) {
                    const unsigned d = static_cast<unsigned>(row[i + sh.at[c]]);
                    mirror = mirror * 6 + (d < 3 ? d + 3 : d - 3);
                }
                engine::storePattern(m, N, p, mirror, static_cast<std::uint8_t>(t));
                continue;
            }
            engine::Ambiguity a;
            a.points = N;
            a.row = r;
            a.cell = i;
            a.target = t;
            a.stored = e;
            for (int c = 0; c < N && c < model::kMaxPoints; ++c) a.digits[static_cast<std::size_t>(c)] = row[i + sh.at[c]];
            a.text = engine::ambiguityText(a);
            ++res.ambiguities;
            const bool goOn = sink ? sink(a) : true;
            if (N == 4 || !goOn) {
                res.stopped = true;
                if (rowOut) *rowOut = r;
                return res;
            }
        }
    }
    return res;
}

template <int N>
void Kernel::collectRows(engine::TrialSights& log, std::vector<std::uint8_t>* tablePtr) {
    const int len = result_.length;
    const int start = N == 4 ? 1 : 0;
    const scan::Shifts<N> sh(setup_, len);
    // Without counting, the trial's first phase of a pattern stands in the
    // table until the trial ends; its repeats are skipped.
    const bool firstSights = !log.counting && tablePtr && !tablePtr->empty();
    for (int r = start; r < depth_; ++r) {
        const std::int8_t* row = &phases_[static_cast<std::size_t>(r) * kStride];
        const std::int8_t* next = row + kStride;
        for (int i = 0; i < len; ++i) {
            const int t = next[i];
            if (t < 0) continue;
            std::uint32_t p;
            if (!scan::pattern<N>(row, i, sh, p)) continue;
            if (firstSights) {
                std::uint8_t& e = (*tablePtr)[p];
                if (e == t) continue;
                if (e == 255) e = static_cast<std::uint8_t>(t);
            }
            log.add({p, static_cast<std::uint16_t>(r), static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(t)});
        }
    }
    if (firstSights)
        for (const engine::TrialSights::Entry& e : log.entries()) (*tablePtr)[e.first.pattern] = 255;
}

}  // namespace trial
