#pragma once
// The scans of a trial's phase matrix (included by the kernel only): every
// row r from the first one the point count uses up to K - 1, every cell whose
// points in row r and target in row r + 1 all hold a phase.
#include <algorithm>

#include "trial/Check.h"
#include "trial/Kernel.h"

namespace trial {

namespace scan {

// Where the points of every cell lie: the column of the ring neighbour at
// each offset (folded onto the ring however large the offset).
template <int N>
struct Points {
    // Only the cells of the ring are filled (and read).
    Columns<N> column;
    Points(const Setup& s, int len) {
        for (int c = 0; c < N; ++c) {
            const int shift = ((s.offsets[static_cast<std::size_t>(c)] % len) + len) % len;
            for (int i = 0, at = shift; i < len; ++i, at = at + 1 == len ? 0 : at + 1)
                column[static_cast<std::size_t>(i)][static_cast<std::size_t>(c)] =
                    static_cast<std::size_t>(at) * kColumn;
        }
    }
};

// The pattern of cell i in row r (digits first point first), and whether
// every point holds a phase.
template <int N>
inline bool pattern(const std::int8_t* phases, const std::array<std::size_t, N>& at, int r, std::uint32_t& p) {
    int sign = 0;
    std::uint32_t v = 0;
    for (int c = 0; c < N; ++c) {
        const int d = phases[at[static_cast<std::size_t>(c)] + static_cast<std::size_t>(r)];
        sign |= d;
        v = v * 6u + static_cast<std::uint32_t>(d);
    }
    p = v;
    return sign >= 0;
}

}  // namespace scan

// The observations whose entry in `table` is not their target plus `bias`,
// in the scan's order (row, then cell), into missed_.
template <int N>
void Kernel::findMisses(const scan::Points<N>& points, const std::uint8_t* table, std::size_t size, std::uint8_t bias,
                        std::uint64_t made) {
    const int start = N == 4 ? 1 : 0;
    // What was learnt of the table holds while it is the same table, made
    // the same number of times, read the same way.
    if (pairsTable_ != table || pairsMade_ != made || pairsBias_ != bias) forgetTable();
    pairsTable_ = table;
    pairsMade_ = made;
    pairsBias_ = bias;
    const std::size_t n = checkCells<N>(variant_, phases_.data(), points.column, result_.length, start, depth_, table,
                                        size, bias, pairs_.data(), misses_.data());
    std::sort(misses_.begin(), misses_.begin() + static_cast<std::ptrdiff_t>(n));
    missed_ = std::span<const std::uint32_t>(misses_.data(), n);
}

template <int N>
engine::FillResult Kernel::enterRows(model::Model& m, const engine::AmbiguitySink& sink, std::int32_t* rowOut) {
    engine::FillResult res;
    auto& table = m.testTables[N];
    const scan::Points<N> points(setup_, result_.length);
    const std::int8_t* ph = phases_.data();
    // Entries are written once: an observation the table already holds can
    // never become new or ambiguous later in the scan. The others are found
    // cell by cell over all rows at once, then entered in the scan's order.
    findMisses<N>(points, table.data(), table.size(), 0, m.tableMade[N]);
    for (const std::uint32_t key : missed_) {
        const int r = static_cast<int>(key >> 6), i = static_cast<int>(key & 63);
        const auto& at = points.column[static_cast<std::size_t>(i)];
        const int t = ph[static_cast<std::size_t>(i) * kColumn + static_cast<std::size_t>(r) + 1];
        std::uint32_t p;
        scan::pattern<N>(ph, at, r, p);
        const std::uint8_t e = table[p];
        if (e == t) continue;
        if (e == 255) {
            std::size_t mirror = 0;
            for (int c = 0; c < N; ++c) {
                const unsigned d = static_cast<unsigned>(ph[at[static_cast<std::size_t>(c)] + static_cast<std::size_t>(r)]);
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
        for (int c = 0; c < N && c < model::kMaxPoints; ++c)
            a.digits[static_cast<std::size_t>(c)] = ph[at[static_cast<std::size_t>(c)] + static_cast<std::size_t>(r)];
        a.text = engine::ambiguityText(a);
        ++res.ambiguities;
        const bool goOn = sink ? sink(a) : true;
        if (N == 4 || !goOn) {
            res.stopped = true;
            if (rowOut) *rowOut = r;
            return res;
        }
    }
    return res;
}

// The observations the record does not pass over (its entry is not the
// target plus 1 + kKnownThrice), in scan order: each goes to `log` when
// keep(entry, target, pattern) says so, which may change the entry.
template <int N, typename Keep>
void Kernel::collectMisses(engine::TrialSights& log, Known& known, Keep&& keep) {
    const scan::Points<N> points(setup_, result_.length);
    const std::int8_t* ph = phases_.data();
    std::uint8_t* record = known.data();
    findMisses<N>(points, record, known.size(), kKnownThrice + 1, 0);
    for (const std::uint32_t key : missed_) {
        const int r = static_cast<int>(key >> 6), i = static_cast<int>(key & 63);
        const int t = ph[static_cast<std::size_t>(i) * kColumn + static_cast<std::size_t>(r) + 1];
        std::uint32_t p;
        scan::pattern<N>(ph, points.column[static_cast<std::size_t>(i)], r, p);
        if (keep(record[p], t, p))
            log.add({p, static_cast<std::uint16_t>(r), static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(t)});
    }
}

template <int N>
void Kernel::collectNewRows(engine::TrialSights& log, Known& known) {
    // What the record already holds three trials over is passed at once
    // (its entry is then the phase plus 1 + kKnownThrice).
    collectMisses<N>(log, known, [this](std::uint8_t& k, int t, std::uint32_t p) {
        if ((k & 7) == 0) k = static_cast<std::uint8_t>(t + 1);
        if ((k & 7) == t + 1) {
            if (k & kKnownThisTrial) return false;  // once a trial
            const int trials = (k >> 3) & 3;
            k = static_cast<std::uint8_t>((t + 1) | (std::min(trials + 1, 3) << 3) | kKnownThisTrial);
            touched_.push_back(p);
        }
        return true;
    });
    std::uint8_t* record = known.data();
    for (const std::uint32_t p : touched_) record[p] &= static_cast<std::uint8_t>(~kKnownThisTrial);
    touched_.clear();
}

template <int N>
void Kernel::collectPhasesRows(engine::TrialSights& log, Known& known) {
    // A pattern seen with one phase t holds t + 1 + kKnownThrice, which the
    // bulk check passes over at once for that phase; one seen with more
    // holds kPhaseSet and a bit per phase, which it never passes.
    collectMisses<N>(log, known, [](std::uint8_t& k, int t, std::uint32_t) {
        const std::uint8_t bit = static_cast<std::uint8_t>(1u << t);
        if (k == 0) {
            k = static_cast<std::uint8_t>(t + 1 + kKnownThrice);
        } else if (k & kPhaseSet) {
            if (k & bit) return false;
            k |= bit;
        } else {
            const int was = k - 1 - kKnownThrice;
            if (was == t) return false;
            k = static_cast<std::uint8_t>(kPhaseSet | (1u << was) | bit);
        }
        return true;
    });
}

template <int N>
void Kernel::collectRows(engine::TrialSights& log, std::vector<std::uint8_t>* tablePtr) {
    const int len = result_.length;
    const int start = N == 4 ? 1 : 0;
    const scan::Points<N> points(setup_, len);
    const std::int8_t* ph = phases_.data();
    // Without counting, the trial's first phase of a pattern stands in the
    // table until the trial ends; its repeats are skipped.
    const bool firstSights = !log.counting && tablePtr && !tablePtr->empty();
    for (int r = start; r < depth_; ++r) {
        for (int i = 0; i < len; ++i) {
            const int t = ph[static_cast<std::size_t>(i) * kColumn + static_cast<std::size_t>(r) + 1];
            if (t < 0) continue;
            std::uint32_t p;
            if (!scan::pattern<N>(ph, points.column[static_cast<std::size_t>(i)], r, p)) continue;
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
