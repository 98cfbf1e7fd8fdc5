#include "trial/Kernel.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <new>
#include <tuple>
#include <type_traits>
#include <utility>

#include "engine/BitRow.h"
#include "trial/Check.h"
#include "trial/Scan.h"

#if defined(__x86_64__) || defined(__i386__)
// GCC 12's intrinsics headers trip its own uninitialised-value warning in
// the zero vectors they make.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif
#include <immintrin.h>
#define ZOO_KERNEL_X86 1
#define ZOO_AVX512_TARGET \
    __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi,avx512vbmi2,avx512vpopcntdq,avx512cd,gfni,bmi,bmi2,popcnt,lzcnt")))
#define ZOO_AVX2_TARGET __attribute__((target("avx2,bmi,bmi2,popcnt,lzcnt")))
#define ZOO_BMI2_TARGET __attribute__((target("bmi,bmi2,popcnt,lzcnt")))
#else
#define ZOO_AVX512_TARGET
#define ZOO_AVX2_TARGET
#define ZOO_BMI2_TARGET
#endif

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
                   __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi") &&
                   __builtin_cpu_supports("avx512vbmi2") && __builtin_cpu_supports("avx512vpopcntdq") &&
                   __builtin_cpu_supports("avx512cd") &&
                   __builtin_cpu_supports("gfni") && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2");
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

namespace {

// (base + j) mod 3 for base mod 3 + j.
constexpr auto kPhaseOf = [] {
    std::array<std::int8_t, 3 + 64> t{};
    for (std::size_t k = 0; k < t.size(); ++k) t[k] = static_cast<std::int8_t>(k % 3);
    return t;
}();

// Bit j of word i of the result is bit i of word j of `a` (64 x 64 bits):
// blocks of half the size exchanged, six times over. The wider exchanges
// take four words at once (the compiler's vectors, whatever the processor).
// When only the low 32 bits of the words can be set (`Narrow`: a ring of at
// most 32 cells), the first exchange moves the high words' bits up and
// leaves those words 0, so the other five run on the low 32 words alone.
template <bool Narrow>
[[gnu::always_inline]] inline void transpose(const std::uint64_t (&a)[64], std::uint64_t (&t)[64]) {
    using Four = std::uint64_t __attribute__((vector_size(32)));
    constexpr int kWords = Narrow ? 32 : 64;
    std::uint64_t m = 0x00000000FFFFFFFFull;
    if constexpr (Narrow) {
        for (int k = 0; k < 32; ++k) {
            t[k] = a[k] | a[k + 32] << 32;
            t[k + 32] = 0;
        }
        m ^= m << 16;
    } else {
        for (int k = 0; k < 64; ++k) t[k] = a[k];
    }
    for (int w = kWords / 2; w >= 4; w >>= 1, m ^= m << w) {
        const Four mask = {m, m, m, m};
        for (int k = 0; k < kWords; k += 2 * w)
            for (int q = k; q < k + w; q += 4) {
                Four x, y;
                std::memcpy(&x, &t[q], sizeof x);
                std::memcpy(&y, &t[q + w], sizeof y);
                const Four d = ((x >> w) ^ y) & mask;
                x ^= d << w;
                y ^= d;
                std::memcpy(&t[q], &x, sizeof x);
                std::memcpy(&t[q + w], &y, sizeof y);
            }
    }
    for (int w = 2; w != 0; w >>= 1, m ^= m << w) {
        for (int k = 0; k < kWords; k = (k + w + 1) & ~w) {
            const std::uint64_t x = ((t[k] >> w) ^ t[k + w]) & m;
            t[k] ^= x << w;
            t[k + w] ^= x;
        }
    }
}

#ifdef ZOO_KERNEL_X86
// The same with the bytes of eight words at a time: each 8 x 8 tile of bits
// gathered into one word (a byte permute), transposed as a bit matrix over
// GF(2) (gf2p8affine with the identity), the tiles put in their new places (a
// transpose of words across eight registers) and their bytes spread again.
ZOO_AVX512_TARGET void transposeGfni(const std::uint64_t (&a)[64], std::uint64_t (&t)[64]) {
    // Word b of a register collects byte b of its eight words, last word first.
    alignas(64) static constexpr unsigned char kTiles[64] = {
#define ZOO_TILE(b) 56 + b, 48 + b, 40 + b, 32 + b, 24 + b, 16 + b, 8 + b, b
        ZOO_TILE(0), ZOO_TILE(1), ZOO_TILE(2), ZOO_TILE(3), ZOO_TILE(4), ZOO_TILE(5), ZOO_TILE(6), ZOO_TILE(7)
#undef ZOO_TILE
    };
    // Byte k of word a goes to byte a of word k.
    alignas(64) static constexpr unsigned char kSpread[64] = {
#define ZOO_SPREAD(k) k, 8 + k, 16 + k, 24 + k, 32 + k, 40 + k, 48 + k, 56 + k
        ZOO_SPREAD(0), ZOO_SPREAD(1), ZOO_SPREAD(2), ZOO_SPREAD(3), ZOO_SPREAD(4), ZOO_SPREAD(5), ZOO_SPREAD(6),
        ZOO_SPREAD(7)
#undef ZOO_SPREAD
    };
    const __m512i tiles = _mm512_load_si512(kTiles), spread = _mm512_load_si512(kSpread);
    const __m512i identity = _mm512_set1_epi64(0x8040201008040201ll);
    __m512i z[8], s[8], q[8];
    for (int r = 0; r < 8; ++r)
        z[r] = _mm512_gf2p8affine_epi64_epi8(identity, _mm512_permutexvar_epi8(tiles, _mm512_loadu_si512(a + 8 * r)), 0);
    const __m512i lo2 = _mm512_setr_epi64(0, 8, 2, 10, 4, 12, 6, 14), hi2 = _mm512_setr_epi64(1, 9, 3, 11, 5, 13, 7, 15);
    for (int r = 0; r < 8; r += 2) {
        s[r] = _mm512_permutex2var_epi64(z[r], lo2, z[r + 1]);
        s[r + 1] = _mm512_permutex2var_epi64(z[r], hi2, z[r + 1]);
    }
    const __m512i lo4 = _mm512_setr_epi64(0, 1, 8, 9, 4, 5, 12, 13), hi4 = _mm512_setr_epi64(2, 3, 10, 11, 6, 7, 14, 15);
    for (int r = 0; r < 8; r += 4)
        for (int o = 0; o < 2; ++o) {
            q[r + o] = _mm512_permutex2var_epi64(s[r + o], lo4, s[r + o + 2]);
            q[r + o + 2] = _mm512_permutex2var_epi64(s[r + o], hi4, s[r + o + 2]);
        }
    const __m512i lo8 = _mm512_setr_epi64(0, 1, 2, 3, 8, 9, 10, 11), hi8 = _mm512_setr_epi64(4, 5, 6, 7, 12, 13, 14, 15);
    for (int o = 0; o < 4; ++o) {
        _mm512_storeu_si512(t + 8 * o, _mm512_permutexvar_epi8(spread, _mm512_permutex2var_epi64(q[o], lo8, q[o + 4])));
        _mm512_storeu_si512(t + 8 * (o + 4),
                            _mm512_permutexvar_epi8(spread, _mm512_permutex2var_epi64(q[o], hi8, q[o + 4])));
    }
}
#endif

}  // namespace

#ifdef ZOO_KERNEL_X86
// The plain exchanges with the compiler's vectors as AVX2 registers.
static ZOO_AVX2_TARGET void transposeAvx2(const std::uint64_t (&a)[64], std::uint64_t (&t)[64], bool narrow) {
    if (narrow)
        transpose<true>(a, t);
    else
        transpose<false>(a, t);
}
#endif

void transposeBits(Variant v, const std::uint64_t (&a)[64], std::uint64_t (&t)[64], bool narrow) {
#ifdef ZOO_KERNEL_X86
    if (v == Variant::Avx512) return transposeGfni(a, t);
    if (v == Variant::Avx2) return transposeAvx2(a, t, narrow);
#endif
    (void)v;
    if (narrow)
        transpose<true>(a, t);
    else
        transpose<false>(a, t);
}

// The trigger of every cell from the C row. A ring of at most 32 cells is
// written twice into one word, so that every neighbour at a distance is one
// shift; longer rings and the Frozen A border take engine::Trigger's way.
struct Rule {
    engine::Trigger general;
    bool doubled;
    int len, count = 0;
    std::uint64_t full;
    int shift[2 * engine::kMaxDistance]{};

    Rule(const engine::Mask& mask, int length)
        : general(mask, length), doubled(mask.circle && length <= 32), len(length), full(engine::fullMask(length)) {
        if (!doubled) return;
        for (int j = 0; j < general.nLeft; ++j) shift[count++] = len - general.left[j];
        for (int j = 0; j < general.nRight; ++j) shift[count++] = general.right[j];
    }
    std::uint64_t of(std::uint64_t c) const {
        if (!doubled) return general.of(c);
        const std::uint64_t twice = c | (c << len);
        std::uint64_t f = 0;
        for (int j = 0; j < count; ++j) f |= twice >> shift[j];
        return f & full;
    }
    // The same for a doubled ring of exactly S shifts (S = 0: any rule).
    template <int S>
    [[gnu::always_inline]] std::uint64_t ofFixed(std::uint64_t c) const {
        if constexpr (S == 0) {
            return of(c);
        } else {
            const std::uint64_t twice = c | (c << len);
            std::uint64_t f = 0;
            for (int j = 0; j < S; ++j) f |= twice >> shift[j];
            return f & full;
        }
    }
    // Steps both layers from step j + 1 on while both have C cells after the
    // step, storing their C rows, up to `end`; gives the step (j) after which
    // one has none, with that step made, or `end`.
    template <int S>
    [[gnu::always_inline]] int bothRunning(engine::BitLayer& p, engine::BitLayer& d, std::uint64_t* wp,
                                           std::uint64_t* wd, int j, int end) const {
        if constexpr (S == 0) {
            for (; j < end; ++j) {
                advance<0>(p);
                advance<0>(d);
                wp[j] = p.c;
                wd[j] = d.c;
                if (p.c == 0 || d.c == 0) return j;
            }
            return end;
        } else {
            // The shifts in registers; the bits past the ring that the
            // trigger word holds meet none of A and B, so it is not cut.
            int sh[S];
            for (int q = 0; q < S; ++q) sh[q] = shift[q];
            const int l = len;
            std::uint64_t pa = p.a, pb = p.b, pc = p.c, da = d.a, db = d.b, dc = d.c;
            for (; j < end; ++j) {
                const std::uint64_t tp = pc | (pc << l), td = dc | (dc << l);
                std::uint64_t fp = tp >> sh[0], fd = td >> sh[0];
                for (int q = 1; q < S; ++q) {
                    fp |= tp >> sh[q];
                    fd |= td >> sh[q];
                }
                const std::uint64_t xp = (pa ^ pb) & fp, xd = (da ^ db) & fd;
                const std::uint64_t npc = pb ^ xp, ndc = db ^ xd;
                pa ^= xp;
                pb = pc;
                pc = npc;
                da ^= xd;
                db = dc;
                dc = ndc;
                wp[j] = pc;
                wd[j] = dc;
                if (pc == 0 || dc == 0) break;
            }
            p = {pc, pb, pa};
            d = {dc, db, da};
            return j;
        }
    }
    // Steps both layers from step j + 1 on while `on` has C cells after the
    // step, storing its C rows (the other layer, finished and shown, steps
    // on unrecorded), up to `end`; gives the step after which it has none, or `end`.
    template <int S>
    [[gnu::always_inline]] int oneRunning(engine::BitLayer& on, engine::BitLayer& off, std::uint64_t* w, int j,
                                          int end) const {
        for (; j < end; ++j) {
            advance<S>(on);
            advance<S>(off);
            w[j] = on.c;
            if (on.c == 0) return j;
        }
        return end;
    }
    template <int S = 0>
    [[gnu::always_inline]] void advance(engine::BitLayer& s) const {
        const std::uint64_t f = ofFixed<S>(s.c);
        const std::uint64_t nextA = (s.b & f) | (s.a & ~f);
        const std::uint64_t nextC = (s.b & ~f) | (s.a & f);
        s.b = s.c;
        s.a = nextA;
        s.c = nextC;
    }
};

// The loops of steps on their own, so that the compiler keeps their state in
// registers (inside the block it runs short of them); with BMI2 where the
// variant has it, for shifts by any count in any register.
template <int S>
[[gnu::noinline]] ZOO_BMI2_TARGET int bothRunningBmi2(const Rule& rule, engine::BitLayer& p, engine::BitLayer& d,
                                                     std::uint64_t* wp, std::uint64_t* wd, int j, int end) {
    return rule.bothRunning<S>(p, d, wp, wd, j, end);
}
template <int S>
[[gnu::noinline]] ZOO_BMI2_TARGET int oneRunningBmi2(const Rule& rule, engine::BitLayer& on, engine::BitLayer& off,
                                                    std::uint64_t* w, int j, int end) {
    return rule.oneRunning<S>(on, off, w, j, end);
}
#ifdef ZOO_KERNEL_X86
// The same with the two layers in the lanes of one vector: a step is a few
// shifts, an or and two selects (the rows after a step are C' = f ? A : B
// and A' = f ? B : A), which shortens the chain from one step to the next.
template <int S>
[[gnu::noinline]] ZOO_AVX512_TARGET int bothRunningAvx512(const Rule& rule, engine::BitLayer& p, engine::BitLayer& d,
                                                          std::uint64_t* wp, std::uint64_t* wd, int j, int end) {
    if constexpr (S == 0) {
        return rule.bothRunning<0>(p, d, wp, wd, j, end);
    } else {
        __m128i a = _mm_set_epi64x(static_cast<long long>(d.a), static_cast<long long>(p.a));
        __m128i b = _mm_set_epi64x(static_cast<long long>(d.b), static_cast<long long>(p.b));
        __m128i c = _mm_set_epi64x(static_cast<long long>(d.c), static_cast<long long>(p.c));
        const __m128i twiceBy = _mm_set1_epi64x(rule.len);
        __m128i by[S];
        for (int q = 0; q < S; ++q) by[q] = _mm_set1_epi64x(rule.shift[q]);
        for (; j < end; ++j) {
            const __m128i twice = _mm_or_si128(c, _mm_sllv_epi64(c, twiceBy));
            __m128i f = _mm_srlv_epi64(twice, by[0]);
            for (int q = 1; q < S; ++q) f = _mm_or_si128(f, _mm_srlv_epi64(twice, by[q]));
            const __m128i nc = _mm_ternarylogic_epi64(f, a, b, 0xCA);
            a = _mm_ternarylogic_epi64(f, b, a, 0xCA);
            b = c;
            c = nc;
            _mm_storel_epi64(reinterpret_cast<__m128i*>(wp + j), c);
            _mm_storeh_pd(reinterpret_cast<double*>(wd + j), _mm_castsi128_pd(c));
            if (_mm_testn_epi64_mask(c, c)) break;
        }
        alignas(16) std::uint64_t la[2], lb[2], lc[2];
        _mm_store_si128(reinterpret_cast<__m128i*>(la), a);
        _mm_store_si128(reinterpret_cast<__m128i*>(lb), b);
        _mm_store_si128(reinterpret_cast<__m128i*>(lc), c);
        p = {lc[0], lb[0], la[0]};
        d = {lc[1], lb[1], la[1]};
        return j;
    }
}
#endif
template <int S>
[[gnu::noinline]] int bothRunningPlain(const Rule& rule, engine::BitLayer& p, engine::BitLayer& d, std::uint64_t* wp,
                                       std::uint64_t* wd, int j, int end) {
    return rule.bothRunning<S>(p, d, wp, wd, j, end);
}
template <int S>
[[gnu::noinline]] int oneRunningPlain(const Rule& rule, engine::BitLayer& on, engine::BitLayer& off, std::uint64_t* w,
                                      int j, int end) {
    return rule.oneRunning<S>(on, off, w, j, end);
}

// A layer while it runs: its bit rows, its done counter, and in place of the
// clocks the count of C steps per cell (and the clocks frozen when it stops).
struct Kernel::Layer {
    engine::BitLayer s;
    std::uint8_t done = 0;
    bool counts = true;  // the clock ran at this step
    std::array<std::int32_t, model::kCells> n{};
    std::array<std::int32_t, model::kCells> frozen{};

    // The clocks stop after step `step`, at which the cells `c` were C: cell
    // i's clock is 2s - n(s) - n(s-1).
    void freeze(std::int32_t step, std::uint64_t c, int len) {
        for (int i = 0; i < len; ++i)
            frozen[static_cast<std::size_t>(i)] =
                2 * step - 2 * n[static_cast<std::size_t>(i)] + static_cast<std::int32_t>((c >> i) & 1);
    }
};

struct Kernel::Run {
    const Rule* rule = nullptr;  // the trial's rule, made once
    Layer p, d;
    std::int32_t step = 0, depth = 0;
    // The primary's C cells at the step that set `depth`, with their rows:
    // each is the last cell of some rotation of the start, whose depth is its
    // row. `own`: the primary set the depth (else it is the carried one).
    std::uint64_t lastCells = 0;
    std::array<std::int32_t, model::kCells> lastRows{};
    bool own = false;
    std::int8_t ph = 2;  // (step - 1) mod 3
    int hits = 0;
    bool ended = false;
};

Kernel::Kernel(const Setup& setup, std::int32_t depth, Variant variant)
    : setup_(setup),
      variant_(variantRuns(variant) ? variant : Variant::Portable),
      carriedDepth_(depth),
      phases_(static_cast<std::size_t>(model::kCells) * kColumn, kNone),
      misses_(static_cast<std::size_t>(model::kCells) * kColumn),
      pairs_(kPairSlots, 0) {
    setup_.limit = std::clamp(setup_.limit, 0, model::kHistoryRows);
}

void Kernel::forgetTable() {
    pairs_.assign(kPairSlots, 0);
    pairsTable_ = nullptr;
}

std::int16_t Kernel::phase(int r, int i) const {
    if (r < 0 || r > depth_ || i < 0 || i >= result_.length) return kNone;
    return phases_[static_cast<std::size_t>(i) * kColumn + static_cast<std::size_t>(r)];
}

void Kernel::clearMatrices() {
    // Whole blocks of 64 rows (the columns have room past the last row), a
    // column at a time: the library's fill takes the widest stores the
    // processor has.
    const std::size_t bytes = (static_cast<std::size_t>(written_) + 63) / 64 * 64;
    if (bytes != 0)
        for (int i = 0; i < result_.length; ++i)
            std::memset(&phases_[static_cast<std::size_t>(i) * kColumn], kNone, bytes);
    written_ = 0;
}

const TrialResult& Kernel::play(model::Random& random) {
    const int len = lengthOfDraw(random.next(), setup_.lengthBase, setup_.lengthSpan);
    const int nb = bCellsOfDraw(random.next(), setup_.bSpan);
    // Random: the C positions are drawn but the B cells are seeded over a
    // row of A (the C cells do not survive), then the coin for the complement.
    for (int k = placements(setup_.cWanted); k > 0; --k) random.next();
    std::uint64_t drawn = 0;
    for (int k = placements(nb); k > 0; --k) drawn |= 1ull << (random.next() % len);
    const std::uint64_t full = engine::fullMask(len);
    const std::uint64_t b = random.next() % 2 == 1 ? (~drawn & full) : drawn;
    play(len, b);
    result_.bCells = nb;
    return result_;
}

const TrialResult& Kernel::play(int length, std::uint64_t startB) {
    clearMatrices();
    result_ = {};
    result_.length = std::clamp(length, 1, model::kCells);
    run(startB & engine::fullMask(result_.length));
    return result_;
}

void Kernel::scanTo(std::int32_t depth) { depth_ = std::clamp<std::int32_t>(depth, 0, model::kHistoryRows - 1); }

void Kernel::run(std::uint64_t startB) {
    const std::uint64_t full = engine::fullMask(result_.length);
    // (Making the rule reads the mask bit by bit: once a trial, not once a block.)
    const Rule rule(setup_.mask, result_.length);
    Run st;
    st.rule = &rule;
    st.p.s = {0, startB, full & ~startB};
    st.d.s = {0, full & ~startB, startB};
    // The start (step 0) holds no C cell, so its recording writes nothing.
    st.depth = carriedDepth_;
    while (!st.ended) {
        const int beyond = block(st, 64);
        if (beyond >= 0) {
            // The steps before the one whose C cell lies past the limit reach
            // nothing; that step and the end of the run, step by step.
            if (beyond > 0) block(st, beyond);
            walk(st);
            break;
        }
    }
    result_.endStep = st.step;
    result_.hits = st.hits;
    result_.depth = st.depth;
    result_.ownDepth = st.own;
    result_.lastCells = st.own ? st.lastCells : 0;
    result_.lastRows = st.lastRows;
    result_.depthAll = st.depth;
    for (std::uint64_t c = result_.lastCells; c; c &= c - 1)
        result_.depthAll = std::max(result_.depthAll, st.lastRows[static_cast<std::size_t>(std::countr_zero(c))]);
    carriedDepth_ = st.depth;
    depth_ = std::clamp<std::int32_t>(st.depth, 0, model::kHistoryRows - 1);
}

// The parts of a trial that run per step or per row, compiled once for each
// instruction set; the variant picks one.
struct Isa {
    template <Variant V>
    [[gnu::always_inline]] static inline int block(Kernel& k, Kernel::Run& st, int stop);
    template <Variant V, bool Dual>
    static inline void expand(std::int8_t* columns, std::int32_t base, const std::int32_t* n,
                              const std::uint64_t* events, std::uint64_t counted, int len);

    ZOO_AVX512_TARGET static int blockAvx512(Kernel& k, Kernel::Run& st, int stop) {
        return block<Variant::Avx512>(k, st, stop);
    }
    ZOO_AVX2_TARGET static int blockAvx2(Kernel& k, Kernel::Run& st, int stop) {
        return block<Variant::Avx2>(k, st, stop);
    }
    static int blockPortable(Kernel& k, Kernel::Run& st, int stop) { return block<Variant::Portable>(k, st, stop); }
};

int Kernel::block(Run& st, int stop) {
#ifdef ZOO_KERNEL_X86
    if (variant_ == Variant::Avx512) return Isa::blockAvx512(*this, st, stop);
    if (variant_ == Variant::Avx2) return Isa::blockAvx2(*this, st, stop);
#endif
    return Isa::blockPortable(*this, st, stop);
}

// The C events of one cell of a layer in a block of steps base + 1 ..
// base + 64 into its column of the phase matrix: `events` has bit j set
// when the cell became C at step base + 1 + j while its clock ran, `counted`
// the steps at which the clock ran; `n` counts its C steps before the block. An event's row is the
// number of steps before it at which the cell was not C (s - n(s)), its phase
// (s - 1) mod 3 (3 more for the dual layer, whose event wins over the
// primary's in either order).
namespace {

template <bool Dual>
void expandPortable(std::int8_t* columns, std::int32_t base, const std::int32_t* n, const std::uint64_t* events,
                    int len) {
    for (int i = 0; i < len; ++i) {
        if (!events[i]) continue;
        std::int8_t* col = columns + static_cast<std::size_t>(i) * kColumn;
        std::int32_t k = n[i], r = 0;
        for (std::uint64_t e = events[i]; e; e &= e - 1) {
            const int at = std::countr_zero(e);
            ++k;
            r = base + 1 + at - k;
            const std::int8_t ph = kPhaseOf[static_cast<std::size_t>(base % 3 + at)];
            const std::int8_t was = col[r];
            col[r] = Dual ? static_cast<std::int8_t>(ph + 3) : was < 3 ? ph : was;
        }
    }
}

#ifdef ZOO_KERNEL_X86
// The same as slots of rows from base - n on: bit m of `events` is set when
// row base - n + m holds an event; `lo` and `hi` the bits of its phase. A C
// step always follows a step that is not C (a C becomes B), so slot m >= 1
// holds an event exactly when the m-th step that is not C is followed by
// one, and slot 0 when the first step is C.
struct Slots {
    std::uint64_t events, lo, hi;
};
ZOO_BMI2_TARGET inline Slots slotsOf(std::int32_t base, std::uint64_t events, std::uint64_t counted) {
    // (The extract gives as many bits as there are such steps: the slots
    // stay within the rows of the block.)
    const std::uint64_t other = ~events & counted;
    // The phase of an event after the step j that is not C: (base + j + 1) mod 3.
    static constexpr std::uint64_t kThird[3] = {0x9249249249249249ull, 0x2492492492492492ull, 0x4924924924924924ull};
    const int b = static_cast<int>(base % 3);
    Slots s;
    s.events = (_pext_u64(events >> 1, other) << 1) | (events & 1);
    s.lo = (_pext_u64(kThird[(3 - b) % 3], other) << 1) | (b == 1 ? 1u : 0u);
    s.hi = (_pext_u64(kThird[(4 - b) % 3], other) << 1) | (b == 2 ? 1u : 0u);
    return s;
}

template <bool Dual>
ZOO_AVX512_TARGET void expandAvx512(std::int8_t* columns, std::int32_t base, const std::int32_t* n,
                                    const std::uint64_t* events, std::uint64_t counted, int len) {
    // Byte k: the phase of an event after the step base + k that is not C,
    // (base + k) mod 3 (k = 0: an event at the block's first step). Slot m
    // takes the byte of the m-th such step: a compress of the bytes of
    // those steps after byte 0.
    alignas(64) static constexpr auto kSteps = [] {
        std::array<std::array<std::int8_t, 64>, 3> w{};
        for (int b = 0; b < 3; ++b)
            for (int k = 0; k < 64; ++k) w[static_cast<std::size_t>(b)][static_cast<std::size_t>(k)] = static_cast<std::int8_t>((b + k) % 3);
        return w;
    }();
    const __m512i steps = _mm512_add_epi8(_mm512_load_si512(kSteps[static_cast<std::size_t>(base % 3)].data()),
                                          _mm512_set1_epi8(Dual ? 3 : 0));
    const __m512i three = _mm512_set1_epi8(3);
    for (int i = 0; i < len; ++i) {
        if (!events[i]) continue;
        const std::uint64_t other = ~events[i] & counted;
        const std::uint64_t slots = (_pext_u64(events[i] >> 1, other) << 1) | (events[i] & 1);
        const __m512i ph = _mm512_maskz_compress_epi8((other << 1) | 1, steps);
        const std::int32_t r0 = base - n[i];
        std::int8_t* at = columns + static_cast<std::size_t>(i) * kColumn + r0;
        // The dual layer's event wins; the primary's fills only rows the
        // dual has not drawn (its phases read 3..5).
        const std::uint64_t put = Dual ? slots : slots & _mm512_cmplt_epi8_mask(_mm512_loadu_si512(at), three);
        _mm512_mask_storeu_epi8(at, put, ph);
    }
}

template <bool Dual>
ZOO_AVX2_TARGET void expandAvx2(std::int8_t* columns, std::int32_t base, const std::int32_t* n,
                                const std::uint64_t* events, std::uint64_t counted, int len) {
    // Thirty-two slots at a time: each byte k of a register takes bit k of the
    // slots' words (a byte shuffle copies byte k / 8 of the word into it, a
    // mask keeps bit k mod 8), so the events and their phases become bytes.
    const __m256i spread = _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 3,
                                            3, 3, 3, 3, 3, 3, 3);
    const __m256i bit = _mm256_set1_epi64x(static_cast<long long>(0x8040201008040201ull));
    const __m256i one = _mm256_set1_epi8(1), two = _mm256_set1_epi8(2), layer = _mm256_set1_epi8(Dual ? 3 : 0);
    const __m256i below3 = _mm256_set1_epi8(3), above5 = _mm256_set1_epi8(5);
    // (A lambda would not take the function's instruction set.)
#define ZOO_BYTES(word)                                                                                     \
    _mm256_cmpeq_epi8(                                                                                    \
        _mm256_and_si256(_mm256_shuffle_epi8(_mm256_set1_epi32(static_cast<int>(word)), spread), bit), bit)
    for (int i = 0; i < len; ++i) {
        if (!events[i]) continue;
        const Slots s = slotsOf(base, events[i], counted);
        const std::int32_t r0 = base - n[i];
        std::int8_t* at = columns + static_cast<std::size_t>(i) * kColumn + r0;
        for (int g = 0; g < 64; g += 32) {
            const std::uint64_t here = (s.events >> g) & 0xFFFFFFFFull;
            if (!here) continue;
            __m256i keep = ZOO_BYTES(here);
            const __m256i v = _mm256_add_epi8(
                _mm256_add_epi8(_mm256_and_si256(ZOO_BYTES(s.lo >> g), one), _mm256_and_si256(ZOO_BYTES(s.hi >> g), two)),
                layer);
            const __m256i old = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + g));
            if (!Dual) {
                // Bytes of the dual layer (3..5) are kept.
                const __m256i dual = _mm256_and_si256(_mm256_cmpgt_epi8(old, _mm256_sub_epi8(below3, one)),
                                                      _mm256_cmpgt_epi8(_mm256_add_epi8(above5, one), old));
                keep = _mm256_andnot_si256(dual, keep);
            }
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(at + g), _mm256_blendv_epi8(old, v, keep));
        }
    }
#undef ZOO_BYTES
}
#endif

}  // namespace

template <Variant V, bool Dual>
inline void Isa::expand(std::int8_t* columns, std::int32_t base, const std::int32_t* n, const std::uint64_t* events,
                        std::uint64_t counted, int len) {
#ifdef ZOO_KERNEL_X86
    if constexpr (V == Variant::Avx512) return expandAvx512<Dual>(columns, base, n, events, counted, len);
    if constexpr (V == Variant::Avx2) return expandAvx2<Dual>(columns, base, n, events, counted, len);
#endif
    (void)counted;
    expandPortable<Dual>(columns, base, n, events, len);
}

// Set bits of a word: the instruction where the variant has it.
template <Variant V>
[[gnu::always_inline]] inline int bitCount(std::uint64_t x) {
    if constexpr (V != Variant::Portable) {
        return std::popcount(x);
    } else {
        x = x - ((x >> 1) & 0x5555555555555555ull);
        x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
        x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
        return static_cast<int>((x * 0x0101010101010101ull) >> 56);
    }
}

// The row of a cell's last event in a block of steps base + 1 .. base + 64:
// `events` its steps there (not 0), `before` its C steps before the block,
// `count` those in it.
[[gnu::always_inline]] inline int lastRow(std::int32_t base, std::uint64_t events, std::int32_t before, int count) {
    return base + 64 - std::countl_zero(events) - (before + count);
}

// Up to 64 steps in which no C cell reaches the limit: the rows of the steps
// only record their C cells, which the block's end turns into one word of
// steps per cell; from those, the rows (s - n(s)) and phases of its events.
// A block in which a cell reaches the limit is given back untouched, with
// the step at which the first did.
template <Variant V>
inline int Isa::block(Kernel& k, Kernel::Run& st, int stop) {
    const int len = k.result_.length;
    const Rule& rule = *st.rule;
    // What the steps change before the block is known to be whole.
    const engine::BitLayer p0 = st.p.s, d0 = st.d.s;
    const std::uint8_t pDone0 = st.p.done, dDone0 = st.d.done;
    const std::int32_t base = st.step;
    std::uint64_t wp[64], wd[64];
    int lastP = -1, doneP = -1, doneD = -1;
    const bool countsP = st.p.done == 0, countsD = st.d.done == 0;
    // The loop's state in locals: the stores of the C rows cannot touch them.
    engine::BitLayer p = p0, d = d0;
    std::uint8_t pDone = pDone0, dDone = dDone0;
    std::int32_t step = base;
    bool ended = false;
    int j = 0;
    // The steps, with the rule's shifts unrolled for the common counts.
    const auto steps = [&]<int S>() __attribute__((always_inline)) {
        for (; j < stop; ++j) {
            if ((pDone | dDone) == 0 || (pDone >= 2 && dDone == 0) || (dDone >= 2 && pDone == 0)) {
                // Both running, or one running after the other was shown
                // finished: until a running one has no C cell, the running
                // ones record theirs, and nothing else happens.
                const int from = j;
                if (pDone == 0 && dDone == 0) {
#ifdef ZOO_KERNEL_X86
                    if constexpr (V == Variant::Avx512)
                        j = bothRunningAvx512<S>(rule, p, d, wp, wd, j, stop);
                    else
#endif
                        j = V == Variant::Portable ? bothRunningPlain<S>(rule, p, d, wp, wd, j, stop)
                                                   : bothRunningBmi2<S>(rule, p, d, wp, wd, j, stop);
                } else if (pDone == 0) {
                    j = V == Variant::Portable ? oneRunningPlain<S>(rule, p, d, wp, j, stop)
                                               : oneRunningBmi2<S>(rule, p, d, wp, j, stop);
                    for (int m = from; m < j && m < 64; ++m) wd[m] = 0;
                } else {
                    j = V == Variant::Portable ? oneRunningPlain<S>(rule, d, p, wd, j, stop)
                                               : oneRunningBmi2<S>(rule, d, p, wd, j, stop);
                    for (int m = from; m < j && m < 64; ++m) wp[m] = 0;
                }
                if (j > from && pDone == 0) lastP = j - 1;
                step = base + j + 1;
                if (j == stop) {
                    --step;
                    break;
                }
            } else {
                ++step;
                rule.advance<S>(p);
                rule.advance<S>(d);
            }
            wp[j] = pDone == 0 ? p.c : 0;
            wd[j] = dDone == 0 ? d.c : 0;
            if (p.c == 0 && step > 1 && pDone == 0) {
                pDone = 1;
                doneP = j;
            }
            if (d.c == 0 && step > 1 && dDone == 0) {
                dDone = 1;
                doneD = j;
            }
            if (pDone != 0 && dDone != 0 && step > 2) {
                ended = true;  // the last step is not recorded
                wp[j] = wd[j] = 0;
                ++j;
                break;
            }
            // Shown layers: a running one records its C cells (a finished one
            // has none at the step it finished), and a finished one is shown once.
            if (pDone < 2) {
                if (wp[j]) lastP = j;
                if (pDone != 0) ++pDone;
            }
            if (dDone < 2 && dDone != 0) ++dDone;
        }
    };
    switch (rule.doubled ? rule.count : 0) {
        case 1: steps.template operator()<1>(); break;
        case 2: steps.template operator()<2>(); break;
        case 3: steps.template operator()<3>(); break;
        case 4: steps.template operator()<4>(); break;
        case 5: steps.template operator()<5>(); break;
        case 6: steps.template operator()<6>(); break;
        default: steps.template operator()<0>(); break;
    }
    for (int m = j; m < 64; ++m) wp[m] = wd[m] = 0;
    std::uint64_t tp[64], td[64];
    transposeBits(V, wp, tp, len <= 32);
    transposeBits(V, wd, td, len <= 32);
    // A cell's last event in the block has its highest row there: whether
    // one reaches the limit, and the highest row the block writes.
    const int lim = k.setup_.limit;
    int cp[64], cd[64];
    int reached = 0, top = 0;
    // The cells the vector loops cover: a multiple of 32 (a ring of at most
    // 32 cells leaves the high half alone).
    const int wide = len <= 32 ? 32 : 64;
    if constexpr (V == Variant::Avx512) {
        // Halves of 32 cells without a branch, which the compiler turns into
        // vector code: past the ring the words and counts are 0.
        for (int i = 0; i < wide; ++i) {
            const auto at = static_cast<std::size_t>(i);
            cp[i] = std::popcount(tp[i]);
            cd[i] = std::popcount(td[i]);
            const int lastP = lastRow(base, tp[i], st.p.n[at], cp[i]);
            const int lastD = lastRow(base, td[i], st.d.n[at], cd[i]);
            reached |= (tp[i] != 0) & (lastP >= lim);
            reached |= (td[i] != 0) & (lastD >= lim);
            top = std::max(top, tp[i] != 0 ? lastP + 1 : 0);
            top = std::max(top, td[i] != 0 ? lastD + 1 : 0);
        }
    } else {
        for (int i = 0; i < len; ++i) {
            const auto at = static_cast<std::size_t>(i);
            cp[i] = bitCount<V>(tp[i]);
            cd[i] = bitCount<V>(td[i]);
            if (tp[i]) {
                const int last = lastRow(base, tp[i], st.p.n[at], cp[i]);
                reached |= last >= lim;
                top = std::max(top, last + 1);
            }
            if (td[i]) {
                const int last = lastRow(base, td[i], st.d.n[at], cd[i]);
                reached |= last >= lim;
                top = std::max(top, last + 1);
            }
        }
    }
    if (reached) {
        // The run stands as before the block; the first step at which a
        // recorded C cell lies in a row past the limit.
        int first = 64;
        for (const auto& [t, n, counts] :
             {std::tuple{&tp[0], st.p.n.data(), &cp[0]}, std::tuple{&td[0], st.d.n.data(), &cd[0]}})
            for (int i = 0; i < len; ++i) {
                std::int32_t c = n[i];
                // (Only a cell whose last event there lies past the limit.)
                if (!t[i] || lastRow(base, t[i], c, counts[i]) < lim) continue;
                for (std::uint64_t e = t[i]; e; e &= e - 1) {
                    const int at = std::countr_zero(e);
                    if (base + 1 + at - ++c >= lim) {
                        first = std::min(first, at);
                        break;
                    }
                }
            }
        return first;
    }
    st.p.s = p;
    st.d.s = d;
    st.p.done = pDone;
    st.d.done = dDone;
    st.step = step;
    st.ended = ended;
    if (lastP >= 0) {
        const int i = 63 - std::countl_zero(wp[lastP]);
        const std::uint64_t upTo = lastP == 63 ? ~0ull : ((2ull << lastP) - 1);
        st.depth = base + 1 + lastP - (st.p.n[static_cast<std::size_t>(i)] + bitCount<V>(tp[i] & upTo));
        // Every C cell of that step: the one that is last under some rotation.
        for (std::uint64_t c = wp[lastP]; c; c &= c - 1) {
            const int at = std::countr_zero(c);
            st.lastRows[static_cast<std::size_t>(at)] =
                base + 1 + lastP - (st.p.n[static_cast<std::size_t>(at)] + bitCount<V>(tp[at] & upTo));
        }
        st.lastCells = wp[lastP];
        st.own = true;
    }
    // The steps at which each clock ran: up to the step at which it finished.
    const auto runningUpTo = [&](bool counts, int done) {
        if (!counts) return 0ull;
        const int last = done >= 0 ? done : j - 1;
        return last >= 63 ? ~0ull : ((2ull << last) - 1);
    };
    const std::uint64_t ranP = runningUpTo(countsP, doneP), ranD = runningUpTo(countsD, doneD);
    expand<V, false>(k.phases_.data(), base, st.p.n.data(), tp, ranP, len);
    expand<V, true>(k.phases_.data(), base, st.d.n.data(), td, ranD, len);
    for (int i = 0; i < (V == Variant::Avx512 ? wide : len); ++i) {
        st.p.n[static_cast<std::size_t>(i)] += cp[i];
        st.d.n[static_cast<std::size_t>(i)] += cd[i];
    }
    k.written_ = std::max(k.written_, top);
    if (doneP >= 0) st.p.freeze(base + 1 + doneP, 0, len);
    if (doneD >= 0) st.d.freeze(base + 1 + doneD, 0, len);
    st.ph = kPhaseOf[static_cast<std::size_t>((st.step + 2) % 3)];
    return -1;
}

// The run step by step, as the window records it, to its end.
void Kernel::walk(Run& st) {
    const int len = result_.length;
    const engine::Trigger trig(setup_.mask, len);
    const int lim = setup_.limit;
    Layer& p = st.p;
    Layer& d = st.d;
    int top = written_;
    bool hitCounted = false;

    const auto beyondLimit = [&] {
        for (Layer* l : {&p, &d})
            if (l->done == 0) l->freeze(st.step, l->s.c, len);
        p.done = d.done = 1;
        if (!hitCounted) {
            ++st.hits;
            hitCounted = true;
        }
    };
    // The C cells of a shown layer into its columns; the row of the last one.
    const auto record = [&](Layer& l, bool dual) {
        bool beyond = false;
        int r = 0;
        for (std::uint64_t c = l.s.c; c; c &= c - 1) {
            const int i = std::countr_zero(c);
            r = l.counts ? st.step - l.n[static_cast<std::size_t>(i)] : l.frozen[static_cast<std::size_t>(i)] / 2;
            if (r < lim) {
                std::int8_t& at = phases_[static_cast<std::size_t>(i) * kColumn + static_cast<std::size_t>(r)];
                if (dual)
                    at = static_cast<std::int8_t>(st.ph + 3);
                else if (at < 3)
                    at = st.ph;
                top = std::max(top, r + 1);
            } else {
                beyond = true;
            }
            if (!dual) st.lastRows[static_cast<std::size_t>(i)] = r;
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
        if (l.s.c != 0 || st.step <= 1 || l.done != 0) return;
        l.freeze(st.step, 0, len);
        l.done = 1;
    };

    for (;;) {
        ++st.step;
        st.ph = st.ph == 2 ? 0 : static_cast<std::int8_t>(st.ph + 1);
        engine::advance(p.s, trig);
        count(p);
        engine::advance(d.s, trig);
        count(d);
        detect(p);
        detect(d);
        if (p.done != 0 && d.done != 0 && st.step > 2) break;
        hitCounted = false;
        if (p.done < 2) {
            if (p.s.c) {
                st.depth = record(p, false);
                st.lastCells = p.s.c;
                st.own = true;
            }
            if (p.done != 0) ++p.done;
        }
        if (d.done < 2) {
            if (d.s.c) record(d, true);
            if (d.done != 0) ++d.done;
        }
    }
    st.ended = true;
    written_ = top;
}

namespace {

// Calls f with the point count as a compile-time constant (3 .. 11).
template <typename F>
decltype(auto) withPoints(int n, F&& f) {
    switch (n) {
        case 3: return f(std::integral_constant<int, 3>{});
        case 4: return f(std::integral_constant<int, 4>{});
        case 5: return f(std::integral_constant<int, 5>{});
        case 6: return f(std::integral_constant<int, 6>{});
        case 7: return f(std::integral_constant<int, 7>{});
        case 8: return f(std::integral_constant<int, 8>{});
        case 9: return f(std::integral_constant<int, 9>{});
        case 10: return f(std::integral_constant<int, 10>{});
        default: return f(std::integral_constant<int, 11>{});
    }
}

}  // namespace

engine::FillResult Kernel::enter(model::Model& m, const engine::AmbiguitySink& sink, std::int32_t* row) {
    const int n = setup_.points;
    const int start = n == 4 ? 1 : 0;
    if (row) *row = std::max(start, depth_);
    if (n < model::kMinPoints || n > model::kMaxTablePoints || result_.length == 0) return {};
    m.table(n);  // made on first use for the larger point counts
    return withPoints(n, [&](auto N) { return enterRows<N>(m, sink, row); });
}

void Kernel::collect(engine::TrialSights& log, std::vector<std::uint8_t>* table) {
    const int n = setup_.points;
    if (n < model::kMinPoints || n > model::kMaxTablePoints || result_.length == 0) return;
    withPoints(n, [&](auto N) { collectRows<N>(log, table); });
}

Kernel::Known::Known(int points) : size_(engine::tableSize(points)) {
    // Zeroed by the system where the allocation is large enough to be
    // mapped on its own: untouched pages take no memory.
    bytes_.reset(static_cast<std::uint8_t*>(std::calloc(size_, 1)));
    if (!bytes_) throw std::bad_alloc();
}

void Kernel::Known::Free::operator()(std::uint8_t* p) const { std::free(p); }

void Kernel::collectNew(engine::TrialSights& log, Known& known) {
    const int n = setup_.points;
    if (n < model::kMinPoints || n > model::kMaxTablePoints || result_.length == 0) return;
    if (known.size() != engine::tableSize(n)) return;
    withPoints(n, [&](auto N) { collectNewRows<N>(log, known); });
}

void Kernel::collectPhases(engine::TrialSights& log, Known& known) {
    const int n = setup_.points;
    if (n < model::kMinPoints || n > model::kMaxTablePoints || result_.length == 0) return;
    if (known.size() != engine::tableSize(n)) return;
    withPoints(n, [&](auto N) { collectPhasesRows<N>(log, known); });
}

}  // namespace trial
