#include "engine/Theory.h"

#include <bit>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/BitRow.h"
#include "engine/Ring.h"

namespace engine {

using model::Model;

int theoryDepth(const Model& m) {
    int k = m.predictionDepth;
    if (k < 0) k = 0;
    if (k > model::kHistoryRows - 1) k = model::kHistoryRows - 1;
    return k;
}

namespace {
using model::usedLength;
}  // namespace

namespace {

// step - 1, its signed remainder mod 3, written back (one row).
inline void shiftPhases(std::int32_t* __restrict step, int len) {
    for (int i = 0; i < len; ++i) step[i] = (step[i] - 1) % 3;
}

inline void phasesOfRow(const std::int32_t* __restrict step, const std::int32_t* __restrict dualStep,
                        const std::uint8_t* __restrict c, const std::uint8_t* __restrict dualC,
                        std::int16_t* __restrict phase, int len) {
    for (int i = 0; i < len; ++i) {
        const std::int16_t own = c[i] ? static_cast<std::int16_t>(step[i]) : std::int16_t{-99};
        phase[i] = dualC[i] ? static_cast<std::int16_t>(dualStep[i] + 3) : own;
    }
}

}  // namespace

// Each entry on its own: step - 1, its signed remainder mod 3 written back
// into the step matrices, then the phase (the dual event wins). Vectorised
// where the processor allows (the variant is chosen when the program loads).
__attribute__((target_clones("avx2", "default"))) void buildPhaseMatrix(Model& m) {
    const int rows = theoryDepth(m) + 1;
    const int len = usedLength(m);
    m.noteHistory(rows - 1, len);  // the step matrices change below
    for (int r = 0; r < rows; ++r) {
        shiftPhases(m.historyCStep[r].data(), len);
        shiftPhases(m.dualHistoryCStep[r].data(), len);
        phasesOfRow(m.historyCStep[r].data(), m.dualHistoryCStep[r].data(), m.historyC[r].data(),
                    m.dualHistoryC[r].data(), m.phaseMatrix[r].data(), len);
    }
}

std::vector<std::string> phaseListing(const Model& m) { return phaseListing(m, usedLength(m), theoryDepth(m)); }

std::vector<std::string> phaseListing(const Model& m, int len, int depth) {
    if (len < 0) len = 0;
    if (len > model::kCells) len = model::kCells;
    if (depth < 0) depth = 0;
    if (depth > model::kHistoryRows - 1) depth = model::kHistoryRows - 1;
    const int rows = depth + 1;
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(rows));
    for (int r = 0; r < rows; ++r) {
        std::string s = r < 10 ? "  " : "";
        s += std::to_string(r);
        s += '|';
        for (int i = 0; i < len; ++i) {
            s += std::to_string(m.phaseMatrix[r][i]);
            s += ' ';
        }
        lines.push_back(std::move(s));
    }
    return lines;
}

std::size_t tableSize(int points) {
    std::size_t size = 1;
    for (int n = 0; n < points; ++n) size *= 6;
    return size;
}

void resetTable(Model& m, int points) {
    auto& t = m.table(points);
    std::fill(t.begin(), t.end(), 255);
    m.tableStats[points] = {};
    ++m.tableMade[points];
    // "Delta" and "d" are the growth since the last evaluation of the table
    // in use; once it is emptied, they count from the empty table, not from
    // the results it held before.
    if (points == m.testPointCount) {
        m.previousTotal = 0;
        m.previousU = {};
    }
}

void storePattern(Model& m, int points, std::size_t p, std::size_t mirror, std::uint8_t t) {
    auto& table = m.testTables[points];
    auto& st = m.tableStats[points];
    table[p] = t;
    ++st.total;
    ++st.counts[t];
    // Uk counts the patterns resolved to k directly or through their mirror
    // image resolved to k + 3; a pattern is never its own mirror.
    if (t < 3) {
        if (table[mirror] != t + 3) ++st.u[t];
    } else {
        if (table[mirror] != t - 3) ++st.u[t - 3];
    }
}

std::string ambiguityText(const Ambiguity& a) {
    const auto num = [](int v) { return std::to_string(v); };
    const auto& d = a.digits;
    const std::string head = "Y" + num(a.row + 1) + " X" + num(a.cell) + " (" + num(a.target) + ") ";
    const std::string amb = "    AMBIGUITY!!!  ";
    const std::string stored = "    T" + num(a.stored);
    std::string seven;
    if (a.points >= 7) {
        seven = "   ";
        for (int k = 0; k < 6; ++k) seven += num(d[k]) + " ";
        seven += num(d[6]);
    }
    switch (a.points) {
        case 3:
            return "Y" + num(a.row) + " X" + num(a.cell) + "   " + num(d[0]) + " " + num(d[1]) + "|" +
                   num(d[2]) + stored + " E" + num(a.target);
        case 4: {
            std::string s = head;
            for (int k = 0; k < 4; ++k) s += "  " + num(d[k]);
            return s + stored + amb;
        }
        case 5:
        case 6:
            return head + "   " + num(d[0]) + " " + num(d[1]) + "|" + num(d[2]) + "|" + num(d[3]) + stored + amb;
        case 7:
            return head + seven + amb + stored;
        default:
            return head + seven + stored + amb;
    }
}

namespace {

#if defined(__SSE2__)
constexpr bool kSse2 = true;
#else
constexpr bool kSse2 = false;
#endif

// Bit i set when cell i of the row holds an event (a phase 0..5).
inline std::uint64_t eventBits(const std::array<std::int16_t, model::kCells>& row, int len) {
    std::uint64_t bits = 0;
#if defined(__SSE2__)
    // Eight cells at a time: compare with -1, pack to bytes, take the sign bits.
    const __m128i minusOne = _mm_set1_epi16(-1);
    for (int i = 0; i < model::kCells; i += 16) {
        const __m128i lo = _mm_cmpgt_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&row[i])), minusOne);
        const __m128i hi = _mm_cmpgt_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&row[i + 8])), minusOne);
        bits |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(lo, hi)))) << i;
    }
    if (len < 64) bits &= (1ull << len) - 1;
#else
    for (int i = 0; i < len; ++i) bits |= static_cast<std::uint64_t>(row[i] >= 0) << i;
#endif
    return bits;
}


}  // namespace

namespace {

// The scan for a fixed number of points, so that the pattern index of a cell
// is computed without loops.
// Inlined into each compiled variant of fillResolutionTable.
template <int N, bool Collect>
[[gnu::always_inline]] inline bool scanRows(Model& m, int k, int len, const std::array<int, model::kMaxTablePoints>& shift,
              const AmbiguitySink& sink, FillResult& res, TrialSights* log) {
    auto& table = m.testTables[N];
    const bool firstSights = Collect && !log->counting && !table.empty();
    const std::uint64_t full = fullMask(len);
    std::uint64_t below = m.stepCount < k ? eventBits(m.phaseMatrix[m.stepCount], len) : 0;
    // The row twice over, so that every point of every cell is a plain read
    // (with room for reads of whole groups of eight past the end).
    std::array<std::int16_t, 2 * model::kCells + 16> ring{};
    std::array<std::uint32_t, model::kCells> index{};
    std::array<std::uint16_t, model::kCells + 8> index16{};
    for (; m.stepCount < k; ++m.stepCount) {
        const int r = m.stepCount;
        const auto& row = m.phaseMatrix[r];
        const auto& next = m.phaseMatrix[r + 1];
        const std::uint64_t here = below;
        below = eventBits(next, len);
        // Cells whose target and every point hold an event.
        std::uint64_t cells = below;
        for (int c = 0; c < N; ++c) cells &= fromRight(here, shift[c], len, full);
        if (!cells) continue;
        for (int i = 0; i < len; ++i) ring[i] = ring[len + i] = row[i];
        // Pattern index of every cell at once (cells without events give
        // values that are never used). Up to five points an index fits 16
        // bits: eight cells per instruction.
        if constexpr (N <= 5 && kSse2) {
#if defined(__SSE2__)
            const __m128i six = _mm_set1_epi16(6);
            for (int i = 0; i < len; i += 8) {
                __m128i p = _mm_setzero_si128();
                for (int c = 0; c < N; ++c) {
                    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&ring[i + shift[c]]));
                    p = _mm_add_epi16(_mm_mullo_epi16(p, six), d);
                }
                _mm_storeu_si128(reinterpret_cast<__m128i*>(&index16[i]), p);
            }
#endif
        } else {
            for (int i = 0; i < len; ++i) {
                std::uint32_t p = 0;
                for (int c = 0; c < N; ++c) p = p * 6u + static_cast<std::uint32_t>(ring[i + shift[c]]);
                index[i] = p;
            }
        }
        for (; cells; cells &= cells - 1) {
            const int i = std::countr_zero(cells);
            const std::size_t p = (N <= 5 && kSse2) ? index16[i] : index[i];
            const int t = next[i];
            if constexpr (Collect) {
                if (firstSights) {
                    // The run's first phase of a pattern stands in the table
                    // until the run ends; its repeats are skipped here.
                    const std::uint8_t e = table[p];
                    if (e == t) continue;
                    if (e == 255) table[p] = static_cast<std::uint8_t>(t);
                }
                log->add({static_cast<std::uint32_t>(p), static_cast<std::uint16_t>(r),
                          static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(t)});
                continue;
            }
            const std::uint8_t e = table[p];
            if (e == t) continue;
            if (e == 255) {
                std::size_t mirror = 0;
                for (int c = 0; c < N; ++c) {
                    const unsigned d = static_cast<unsigned>(ring[i + shift[c]]);
                    mirror = mirror * 6 + (d < 3 ? d + 3 : d - 3);
                }
                storePattern(m, N, p, mirror, static_cast<std::uint8_t>(t));
                continue;
            }
            Ambiguity a;
            a.points = N;
            a.row = r;
            a.cell = i;
            a.target = t;
            a.stored = e;
            for (int c = 0; c < N && c < model::kMaxPoints; ++c) a.digits[c] = ring[i + shift[c]];
            a.text = ambiguityText(a);
            ++res.ambiguities;
            const bool goOn = sink ? sink(a) : true;
            if (N == 4 || !goOn) {
                res.stopped = true;
                return false;
            }
        }
    }
    return true;
}

template <int N>
[[gnu::always_inline]] inline void scan(Model& m, int k, int len, const std::array<int, model::kMaxTablePoints>& shift,
                                        const AmbiguitySink& sink, FillResult& res, TrialSights* log) {
    if (!log) {
        scanRows<N, false>(m, k, len, shift, sink, res, log);
        return;
    }
    scanRows<N, true>(m, k, len, shift, sink, res, log);
    // The table is the test's again (it holds nothing of its own while runs
    // are collected).
    auto& table = m.testTables[N];
    if (!log->counting && !table.empty())
        for (const TrialSights::Entry& e : log->entries()) table[e.first.pattern] = 255;
}

}  // namespace

void TrialSights::clear() {
    // Every slot is found while the probe chains still stand, then freed.
    for (Entry& e : entries_)
        e.seq = static_cast<std::uint32_t>(slotOf(static_cast<std::uint64_t>(e.first.pattern) * 8 + e.first.target + 1));
    for (const Entry& e : entries_) keys_[e.seq] = 0;
    entries_.clear();
    sights_ = 0;
}

void TrialSights::grow() {
    std::vector<std::uint64_t> keys(keys_.size() * 2);
    std::vector<std::uint32_t> slots(keys.size());
    keys.swap(keys_);
    slots.swap(slots_);
    for (std::size_t k = 0; k < keys.size(); ++k)
        if (keys[k] != 0) {
            const std::size_t at = slotOf(keys[k]);
            keys_[at] = keys[k];
            slots_[at] = slots[k];
        }
}

std::size_t mirrorPattern(int points, std::size_t pattern) {
    std::size_t mirror = 0, scale = 1;
    for (int c = 0; c < points; ++c, pattern /= 6, scale *= 6) {
        const unsigned d = static_cast<unsigned>(pattern % 6);
        mirror += scale * (d < 3 ? d + 3 : d - 3);
    }
    return mirror;
}

Ambiguity ambiguityOf(int points, const Observation& o, int stored) {
    Ambiguity a;
    a.points = points;
    a.row = o.row;
    a.cell = o.cell;
    a.target = o.target;
    a.stored = stored;
    std::size_t p = o.pattern;
    for (int c = points - 1; c >= 0; --c, p /= 6)
        if (c < model::kMaxPoints) a.digits[c] = static_cast<int>(p % 6);
    a.text = ambiguityText(a);
    return a;
}

__attribute__((target_clones("avx2", "default"))) FillResult fillResolutionTable(Model& m,
                                                                                 const AmbiguitySink& sink,
                                                                                 TrialSights* log) {
    FillResult res;
    const int n = m.testPointCount;
    const int k = theoryDepth(m);
    const int start = n == 4 ? 1 : 0;
    const int len = usedLength(m);
    m.stepCount = start;
    if (n < model::kMinPoints || n > model::kMaxTablePoints || len == 0) {
        if (m.stepCount < k) m.stepCount = k;
        return res;
    }
    if (!log) m.table(n);  // made on first use for the larger point counts
    // Where each point lies: the ring neighbour at the offset (the square
    // size equals the ring length), folded onto the ring however large it is.
    std::array<int, model::kMaxTablePoints> shift{};
    for (int c = 0; c < n; ++c) shift[c] = ((m.testOffsets[c] % len) + len) % len;
    switch (n) {
        case 3: scan<3>(m, k, len, shift, sink, res, log); break;
        case 4: scan<4>(m, k, len, shift, sink, res, log); break;
        case 5: scan<5>(m, k, len, shift, sink, res, log); break;
        case 6: scan<6>(m, k, len, shift, sink, res, log); break;
        case 7: scan<7>(m, k, len, shift, sink, res, log); break;
        case 8: scan<8>(m, k, len, shift, sink, res, log); break;
        case 9: scan<9>(m, k, len, shift, sink, res, log); break;
        case 10: scan<10>(m, k, len, shift, sink, res, log); break;
        default: scan<11>(m, k, len, shift, sink, res, log); break;
    }
    return res;
}

Evaluation evaluateResolutionTable(Model& m) {
    Evaluation e;
    const int n = m.testPointCount;
    if (n >= model::kMinPoints && n <= model::kMaxTablePoints && !m.testTables[n].empty()) {
        const auto& st = m.tableStats[n];
        e.total = st.total;
        e.counts = st.counts;
        e.u = st.u;
    }
    m.testValueCounts = e.counts;
    e.delta = e.total - m.previousTotal;
    m.previousTotal = e.total;
    for (int k = 0; k < 3; ++k) {
        e.d[k] = e.u[k] - m.previousU[k];
        m.previousU[k] = e.u[k];
    }
    e.k1 = theoryDepth(m) + 1;
    e.k2 = m.previousDepth;
    m.previousDepth = e.k1;
    return e;
}

std::vector<std::string> resolutionListing(const Model& m, int points, int v) {
    std::vector<std::string> lines;
    if (points < model::kMinPoints || points > model::kMaxTablePoints) return lines;
    const auto& table = m.testTables[points];
    for (std::size_t p = 0; p < table.size(); ++p) {
        if (table[p] != v) continue;
        std::string s;
        std::size_t scale = tableSize(points) / 6;
        for (int c = 0; c < points; ++c, scale /= 6) {
            const int d = static_cast<int>((p / scale) % 6);
            s += d > 2 ? " -" + std::to_string(d - 3) : "  " + std::to_string(d);
        }
        lines.push_back(std::move(s));
    }
    return lines;
}

}  // namespace engine
