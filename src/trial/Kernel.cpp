#include "trial/Kernel.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "engine/BitRow.h"
#include "trial/Scan.h"

namespace trial {

Setup setupOf(const model::Model& m, const engine::Mask& mask) {
    Setup s;
    s.mask = mask;
    s.limit = std::clamp<int>(m.historyLimit, 0, model::kHistoryRows);
    s.points = m.testPointCount;
    s.offsets = m.testOffsets;
    s.lengthBase = m.testLengthBase;
    s.lengthSpan = m.testLengthSpan;
    s.bSpan = m.testBSpan;
    s.cWanted = m.cCellsWanted;
    return s;
}

int lengthOfDraw(int draw, std::int32_t base, std::int32_t span) {
    const double l = draw * static_cast<double>(span) / 32760.0 + base;
    return model::clampLength(static_cast<long long>(l));
}

int bCellsOfDraw(int draw, std::int32_t span) {
    const double nb = draw * static_cast<double>(span) / 32760.0 + 1;
    // A span near the ends of its range can reach past an int; the placement
    // lists keep the count inside them anyway.
    if (nb >= 2147483647.0) return 2147483647;
    if (nb <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(nb);
}

int placements(std::int32_t wanted) {
    return wanted < 0 ? 0 : (wanted > model::kPlacements ? model::kPlacements : wanted);
}

// ---- the variant -------------------------------------------------------------------

bool variantRuns(Variant v) {
    switch (v) {
        case Variant::Portable: return true;
#if defined(__x86_64__) || defined(__i386__)
        case Variant::Avx2: return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2");
        case Variant::Avx512:
            return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                   __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx2") &&
                   __builtin_cpu_supports("bmi2");
#endif
        default: return false;
    }
}

const char* variantName(Variant v) {
    switch (v) {
        case Variant::Avx512: return "avx512";
        case Variant::Avx2: return "avx2";
        default: return "portable";
    }
}

Variant chosenVariant() {
    static const Variant chosen = [] {
        if (const char* want = std::getenv("ZOO_KERNEL")) {
            for (Variant v : {Variant::Portable, Variant::Avx2, Variant::Avx512})
                if (std::strcmp(want, variantName(v)) == 0 && variantRuns(v)) return v;
        }
        for (Variant v : {Variant::Avx512, Variant::Avx2})
            if (variantRuns(v)) return v;
        return Variant::Portable;
    }();
    return chosen;
}

// ---- the run -----------------------------------------------------------------------

// A layer while it runs: its bit rows, its done counter, and in place of the
// clocks the count of C steps per cell (and the clocks frozen when it stops).
struct Kernel::Layer {
    engine::BitLayer s;
    std::uint8_t done = 0;
    bool counts = true;  // the clock ran at this step
    std::array<std::int32_t, model::kCells> n{};
    std::array<std::int32_t, model::kCells> frozen{};

    // The clocks stop after step `step`: cell i's clock is 2s - n(s) - n(s-1).
    void freeze(std::int32_t step, int len) {
        for (int i = 0; i < len; ++i)
            frozen[static_cast<std::size_t>(i)] =
                2 * step - 2 * n[static_cast<std::size_t>(i)] + static_cast<std::int32_t>((s.c >> i) & 1);
    }
};

Kernel::Kernel(const Setup& setup, std::int32_t depth, Variant variant)
    : setup_(setup),
      variant_(variantRuns(variant) ? variant : Variant::Portable),
      carriedDepth_(depth),
      primary_(static_cast<std::size_t>(model::kHistoryRows) * model::kCells, kNone),
      dual_(static_cast<std::size_t>(model::kHistoryRows) * model::kCells, kNone),
      phases_(static_cast<std::size_t>(model::kHistoryRows) * kStride, kNone) {
    setup_.limit = std::clamp(setup_.limit, 0, model::kHistoryRows);
}

std::int16_t Kernel::phase(int r, int i) const {
    if (r < 0 || r > depth_ || i < 0 || i >= result_.length) return kNone;
    return phases_[static_cast<std::size_t>(r) * kStride + static_cast<std::size_t>(i)];
}

void Kernel::clearMatrices() {
    const std::size_t bytes = static_cast<std::size_t>(written_) * model::kCells;
    std::memset(primary_.data(), kNone, bytes);
    std::memset(dual_.data(), kNone, bytes);
    written_ = 0;
}

const TrialResult& Kernel::play(model::Random& random) {
    result_ = {};
    const int len = lengthOfDraw(random.next(), setup_.lengthBase, setup_.lengthSpan);
    const int nb = bCellsOfDraw(random.next(), setup_.bSpan);
    result_.length = len;
    result_.bCells = nb;
    // Random: the C positions are drawn but the B cells are seeded over a
    // row of A (the C cells do not survive), then the coin for the complement.
    for (int k = placements(setup_.cWanted); k > 0; --k) random.next();
    std::uint64_t drawn = 0;
    for (int k = placements(nb); k > 0; --k) drawn |= 1ull << (random.next() % len);
    const std::uint64_t full = engine::fullMask(len);
    const std::uint64_t b = random.next() % 2 == 1 ? (~drawn & full) : drawn;
    clearMatrices();
    run(b);
    buildPhases();
    return result_;
}

void Kernel::run(std::uint64_t startB) {
    const int len = result_.length;
    const std::uint64_t full = engine::fullMask(len);
    const engine::Trigger trig(setup_.mask, len);
    const int lim = setup_.limit;
    Layer p, d;
    p.s = {0, startB, full & ~startB};
    d.s = {0, full & ~startB, startB};
    // The start (step 0) holds no C cell, so its recording writes nothing.
    std::int32_t step = 0, depth = carriedDepth_;
    std::int8_t ph = 2;  // (step - 1) mod 3
    int hits = 0, top = 0;
    bool hitCounted = false;

    const auto beyondLimit = [&] {
        for (Layer* l : {&p, &d})
            if (l->done == 0) l->freeze(step, len);
        p.done = d.done = 1;
        if (!hitCounted) {
            ++hits;
            hitCounted = true;
        }
    };
    // The C cells of a shown layer into its matrix; the row of the last one.
    const auto record = [&](Layer& l, std::int8_t* matrix) {
        bool beyond = false;
        int r = 0;
        for (std::uint64_t c = l.s.c; c; c &= c - 1) {
            const int i = std::countr_zero(c);
            r = l.counts ? step - l.n[static_cast<std::size_t>(i)] : l.frozen[static_cast<std::size_t>(i)] / 2;
            if (r < lim) {
                matrix[static_cast<std::size_t>(r) * model::kCells + static_cast<std::size_t>(i)] = ph;
                top = std::max(top, r + 1);
            } else {
                beyond = true;
            }
        }
        if (beyond) beyondLimit();
        return r;
    };
    const auto count = [&](Layer& l) {
        l.counts = l.done == 0;
        if (l.counts)
            for (std::uint64_t c = l.s.c; c; c &= c - 1) ++l.n[static_cast<std::size_t>(std::countr_zero(c))];
    };
    const auto detect = [&](Layer& l) {
        if (l.s.c != 0 || step <= 1 || l.done != 0) return;
        l.freeze(step, len);
        l.done = 1;
    };

    for (;;) {
        ++step;
        ph = ph == 2 ? 0 : static_cast<std::int8_t>(ph + 1);
        engine::advance(p.s, trig);
        count(p);
        engine::advance(d.s, trig);
        count(d);
        detect(p);
        detect(d);
        if (p.done != 0 && d.done != 0 && step > 2) break;
        hitCounted = false;
        if (p.done < 2) {
            if (p.s.c) depth = record(p, primary_.data());
            if (p.done != 0) ++p.done;
        }
        if (d.done < 2) {
            if (d.s.c) record(d, dual_.data());
            if (d.done != 0) ++d.done;
        }
    }
    written_ = top;
    result_.endStep = step;
    result_.hits = hits;
    result_.depth = depth;
    carriedDepth_ = depth;
    depth_ = std::clamp<std::int32_t>(depth, 0, model::kHistoryRows - 1);
}

void Kernel::buildPhases() {
    const int len = result_.length;
    for (int r = 0; r <= depth_; ++r) {
        const std::int8_t* pr = &primary_[static_cast<std::size_t>(r) * model::kCells];
        const std::int8_t* du = &dual_[static_cast<std::size_t>(r) * model::kCells];
        std::int8_t* out = &phases_[static_cast<std::size_t>(r) * kStride];
        for (int i = 0; i < len; ++i) {
            const std::int8_t v = du[i] != kNone ? static_cast<std::int8_t>(du[i] + 3) : pr[i];
            out[i] = v;
            out[i + len] = v;
        }
    }
}

engine::FillResult Kernel::enter(model::Model& m, const engine::AmbiguitySink& sink, std::int32_t* row) {
    const int n = setup_.points;
    const int start = n == 4 ? 1 : 0;
    if (row) *row = std::max(start, depth_);
    if (n < model::kMinPoints || n > model::kMaxTablePoints || result_.length == 0) return {};
    m.table(n);  // made on first use for the larger point counts
    switch (n) {
        case 3: return enterRows<3>(m, sink, row);
        case 4: return enterRows<4>(m, sink, row);
        case 5: return enterRows<5>(m, sink, row);
        case 6: return enterRows<6>(m, sink, row);
        case 7: return enterRows<7>(m, sink, row);
        case 8: return enterRows<8>(m, sink, row);
        case 9: return enterRows<9>(m, sink, row);
        case 10: return enterRows<10>(m, sink, row);
        default: return enterRows<11>(m, sink, row);
    }
}

void Kernel::collect(engine::TrialSights& log, std::vector<std::uint8_t>* table) {
    const int n = setup_.points;
    if (n < model::kMinPoints || n > model::kMaxTablePoints || result_.length == 0) return;
    switch (n) {
        case 3: collectRows<3>(log, table); break;
        case 4: collectRows<4>(log, table); break;
        case 5: collectRows<5>(log, table); break;
        case 6: collectRows<6>(log, table); break;
        case 7: collectRows<7>(log, table); break;
        case 8: collectRows<8>(log, table); break;
        case 9: collectRows<9>(log, table); break;
        case 10: collectRows<10>(log, table); break;
        default: collectRows<11>(log, table); break;
    }
}

}  // namespace trial
