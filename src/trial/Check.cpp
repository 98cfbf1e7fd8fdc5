#include "trial/Check.h"

#include <array>
#include <bit>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
// GCC 12's intrinsics headers trip its own uninitialised-value warning in
// the zero vectors they make.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>
#define ZOO_X86 1
#endif

namespace trial {

namespace {

// Sixteen rows at a time: their patterns and signs in plain arrays (which
// the compiler turns into vector code where it can), then the table.
template <int N>
[[gnu::always_inline]] inline std::uint32_t* checkRows(const std::int8_t* ph, const std::array<std::size_t, N>& at,
                                                       std::size_t target, int start, int k,
                                                       const std::uint8_t* table, int cell, int bias,
                                                       std::uint32_t* misses) {
    for (int r = start; r < k; r += 16) {
        std::uint32_t p[16];
        std::int32_t sign[16], t[16];
        const std::int8_t* tr = ph + target + static_cast<std::size_t>(r) + 1;
        for (int q = 0; q < 16; ++q) {
            t[q] = tr[q];
            sign[q] = tr[q];
            p[q] = 0;
        }
        for (int c = 0; c < N; ++c) {
            const std::int8_t* d = ph + at[static_cast<std::size_t>(c)] + static_cast<std::size_t>(r);
            for (int q = 0; q < 16; ++q) {
                sign[q] |= d[q];
                p[q] = p[q] * 6u + static_cast<std::uint32_t>(d[q]);
            }
        }
        const int rows = k - r < 16 ? k - r : 16;
        for (int q = 0; q < rows; ++q)
            if (sign[q] >= 0 && table[p[q]] != t[q] + bias)
                *misses++ = static_cast<std::uint32_t>(r + q) << 6 | static_cast<std::uint32_t>(cell);
    }
    return misses;
}

// Eight rows at a time in the bytes of a word, for up to six points (the
// pattern fits 16 bits): pairs of digits as bytes (6 a + b < 36), then the
// patterns of the even and the odd rows in the 16-bit lanes of two words,
// and the entries read one by one into the bytes of a word compared with
// the targets at once. A row without a phase at every point reads entry 0
// and is left out of the comparison.
template <int N>
std::uint32_t* checkWords(const std::int8_t* ph, const std::array<std::size_t, N>& at, std::size_t target, int start,
                          int k, const std::uint8_t* table, int cell, int bias, std::uint32_t* misses) {
    static_assert(N <= 6 && std::endian::native == std::endian::little);
    constexpr std::uint64_t kOnes = 0x0101010101010101ull, kSigns = kOnes << 7, kDigit = 7 * kOnes;
    constexpr std::uint64_t kEven = 0x00FF00FF00FF00FFull;
    const auto load = [](const std::int8_t* p) {
        std::uint64_t w;
        std::memcpy(&w, p, sizeof w);
        return w;
    };
    const std::uint64_t plus = static_cast<std::uint64_t>(bias) * kOnes;
    for (int r = start; r < k; r += 8) {
        const std::uint64_t t = load(ph + target + static_cast<std::size_t>(r) + 1);
        std::uint64_t d[N];
        std::uint64_t sign = t;
        for (int c = 0; c < N; ++c) {
            d[c] = load(ph + at[static_cast<std::size_t>(c)] + static_cast<std::size_t>(r));
            sign |= d[c];
        }
        std::uint64_t valid = ~sign & kSigns;
        if (k - r < 8) valid &= (1ull << (8 * (k - r))) - 1;
        if (!valid) continue;
        const std::uint64_t keep = (valid >> 7) * 0xFF;
        std::uint64_t even = 0, odd = 0;
        int c = 0;
        if constexpr (N % 2 == 1) {
            const std::uint64_t q = d[0] & keep;
            even = q & kEven;
            odd = (q >> 8) & kEven;
            c = 1;
        }
        for (; c < N; c += 2) {
            const std::uint64_t q = (d[c] & keep) * 6 + (d[c + 1] & keep);
            even = even * 36 + (q & kEven);
            odd = odd * 36 + ((q >> 8) & kEven);
        }
        std::uint16_t p[8];
        std::memcpy(p, &even, sizeof even);
        std::memcpy(p + 4, &odd, sizeof odd);
        std::uint64_t e = 0;
        for (int q = 0; q < 4; ++q)
            e |= static_cast<std::uint64_t>(table[p[q]]) << (16 * q) |
                 static_cast<std::uint64_t>(table[p[4 + q]]) << (16 * q + 8);
        for (std::uint64_t miss = (e ^ ((t & kDigit) + plus)) & keep; miss;) {
            const int q = std::countr_zero(miss) >> 3;
            *misses++ = static_cast<std::uint32_t>(r + q) << 6 | static_cast<std::uint32_t>(cell);
            miss &= ~(0xFFull << (8 * q));
        }
    }
    return misses;
}

template <int N>
std::uint32_t* checkPortable(const std::int8_t* ph, const std::array<std::size_t, N>& at, std::size_t target,
                             int start, int k, const std::uint8_t* table, int cell, int bias,
                             std::uint32_t* misses) {
    if constexpr (N <= 6 && std::endian::native == std::endian::little)
        return checkWords<N>(ph, at, target, start, k, table, cell, bias, misses);
    else
        return checkRows<N>(ph, at, target, start, k, table, cell, bias, misses);
}

#ifdef ZOO_X86
// Rows r .. r + 15 in the lanes of 32 bits: their targets, their patterns,
// and which of them (below k) hold a phase at every point.
struct Rows16 {
    __m512i t, p;
    __mmask16 valid;
};
template <int N>
[[gnu::always_inline]] inline __attribute__((target("avx512f,avx512bw,avx512vl,bmi2"))) Rows16 rows16(
    const std::int8_t* ph, const std::array<std::size_t, N>& at, std::size_t target, int r, int k) {
    const __mmask16 inRows = static_cast<__mmask16>(k - r >= 16 ? 0xFFFF : ((1u << (k - r)) - 1));
    Rows16 rows;
    rows.t = _mm512_cvtepi8_epi32(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(ph + target + static_cast<std::size_t>(r) + 1)));
    __m512i sign = rows.t;
    rows.p = _mm512_setzero_si512();
    for (int c = 0; c < N; ++c) {
        const __m512i d = _mm512_cvtepi8_epi32(_mm_loadu_si128(
            reinterpret_cast<const __m128i*>(ph + at[static_cast<std::size_t>(c)] + static_cast<std::size_t>(r))));
        sign = _mm512_or_si512(sign, d);
        rows.p = _mm512_add_epi32(_mm512_add_epi32(_mm512_slli_epi32(rows.p, 2), _mm512_slli_epi32(rows.p, 1)), d);
    }
    rows.valid = _mm512_mask_cmpge_epi32_mask(inRows, sign, _mm512_setzero_si512());
    return rows;
}

// Sixteen rows at a time, their patterns in the lanes of a vector, the
// entries read one by one for the rows that hold a phase at every point:
// for a few rows of a large table (where gathers of whole words cost more
// than reads).
template <int N>
__attribute__((target("avx512f,avx512bw,avx512vl,bmi2"))) std::uint32_t* checkRowsAvx512(
    const std::int8_t* ph, const std::array<std::size_t, N>& at, std::size_t target, int start, int k,
    const std::uint8_t* table, int cell, int bias, std::uint32_t* misses) {
    for (int r = start; r < k; r += 16) {
        const Rows16 rows = rows16<N>(ph, at, target, r, k);
        unsigned valid = rows.valid;
        if (!valid) continue;
        alignas(64) std::uint32_t pattern[16];
        alignas(64) std::int32_t want[16];
        _mm512_store_si512(pattern, rows.p);
        _mm512_store_si512(want, _mm512_add_epi32(rows.t, _mm512_set1_epi32(bias)));
        for (; valid; valid &= valid - 1) {
            const int q = __builtin_ctz(valid);
            if (table[pattern[q]] != want[q])
                *misses++ = static_cast<std::uint32_t>(r + q) << 6 | static_cast<std::uint32_t>(cell);
        }
    }
    return misses;
}

// Sixteen rows at a time: the pattern of each as a 32-bit lane, the entry
// gathered as the aligned word that holds it (every such word lies inside
// the table) and shifted into place.
template <int N>
__attribute__((target("avx512f,avx512bw,avx512vl,bmi2"))) std::uint32_t* checkAvx512(
    const std::int8_t* ph, const std::array<std::size_t, N>& at, std::size_t target, int start, int k,
    const std::uint8_t* table, int cell, int bias, std::uint32_t* pairs, std::uint32_t* misses) {
    const __m512i golden = _mm512_set1_epi32(static_cast<int>(0x9E3779B1u));
    const __m512i low2 = _mm512_set1_epi32(3);
    const __m512i byte = _mm512_set1_epi32(0xFF);
    for (int r = start; r < k; r += 16) {
        const Rows16 rows = rows16<N>(ph, at, target, r, k);
        const __m512i t = rows.t, p = rows.p;
        const __m512i want = _mm512_add_epi32(t, _mm512_set1_epi32(bias));
        __mmask16 valid = rows.valid;
        if (!valid) continue;
        // The pairs already known to agree need no read of the table.
        __m512i key, slot;
        if (pairs) {
            key = _mm512_add_epi32(_mm512_add_epi32(_mm512_slli_epi32(p, 3), t), _mm512_set1_epi32(1));
            slot = _mm512_srli_epi32(_mm512_mullo_epi32(key, golden), 32 - kPairBits);
            const __m512i remembered = _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), valid, slot, pairs, 4);
            valid = _mm512_mask_cmpneq_epi32_mask(valid, remembered, key);
            if (!valid) continue;
        }
        const __m512i word = _mm512_andnot_si512(low2, p);
        const __m512i got = _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), valid, word, table, 1);
        const __m512i shift = _mm512_slli_epi32(_mm512_and_si512(p, low2), 3);
        const __m512i e = _mm512_and_si512(_mm512_srlv_epi32(got, shift), byte);
        const __mmask16 differ = _mm512_mask_cmpneq_epi32_mask(valid, e, want);
        if (pairs) {
            if (const unsigned agree = valid & ~differ) {
                alignas(64) std::uint32_t keys[16], slots[16];
                _mm512_store_si512(keys, key);
                _mm512_store_si512(slots, slot);
                for (unsigned a = agree; a; a &= a - 1) pairs[slots[__builtin_ctz(a)]] = keys[__builtin_ctz(a)];
            }
        }
        for (unsigned miss = differ; miss; miss &= miss - 1)
            *misses++ = static_cast<std::uint32_t>(r + __builtin_ctz(miss)) << 6 | static_cast<std::uint32_t>(cell);
    }
    return misses;
}

// Sixty-four rows at a time for 3 and 4 points, with byte permutes over
// the table held in registers (no gathers). The pattern of digits d0 .. dN-1
// is 36 h + l, where l = 6 d(N-2) + d(N-1) and h the digits before (0..35).
// Entry 216 q + b (b < 108) is the low nibble of byte b of piece q, entry
// 216 q + 108 + b its high nibble: entry 36 h + l lies in piece h / 6, byte
// 36 (h mod 3) + l, high nibble when h / 3 is odd. With x the digit before
// the last two (h = 6 d0 + x for 4 points, x for 3): h / 6 = d0, h mod 3 =
// x mod 3, and h / 3 is odd when x >= 3. A nibble holds the phase its entry
// agrees with (the entry is that phase plus the bias), or 15.
template <int N>
__attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi,bmi2"))) std::uint32_t* checkAvx512Small(
    const std::int8_t* ph, const Columns<N>& columns, int len, int start, int k, const std::uint8_t* table,
    std::size_t size, int bias, std::uint32_t* misses) {
    static_assert(N == 3 || N == 4);
    constexpr int kPieces = N == 4 ? 6 : 1;
    const __m512i fifteen = _mm512_set1_epi8(15), six = _mm512_set1_epi8(6), plus = _mm512_set1_epi8(static_cast<char>(bias));
    // (A lambda would not take the function's instruction set.)
    __m512i part[4 * kPieces];
    for (int w = 0; w < 4 * kPieces; ++w) {
        const std::size_t from = 216 * static_cast<std::size_t>(w / 4) + (w % 2 ? 108 : 0) + (w % 4 >= 2 ? 64 : 0);
        const std::uint64_t in = from >= size ? 0 : size - from >= 64 ? ~0ull : (1ull << (size - from)) - 1;
        const __m512i x = _mm512_sub_epi8(_mm512_maskz_loadu_epi8(in, table + from), plus);
        part[w] = _mm512_mask_mov_epi8(fifteen, _mm512_cmplt_epu8_mask(x, six), x);
    }
    __m512i lo[kPieces], hi[kPieces];
    for (int q = 0; q < kPieces; ++q) {
        lo[q] = _mm512_or_si512(part[4 * q], _mm512_slli_epi16(part[4 * q + 1], 4));
        hi[q] = _mm512_or_si512(part[4 * q + 2], _mm512_slli_epi16(part[4 * q + 3], 4));
    }
    // Per digit x (the permutes read its low six bits): 6 x and 36 (x mod 3).
    alignas(64) static constexpr auto kBytes = [] {
        std::array<std::array<std::uint8_t, 64>, 2> w{};
        for (int x = 0; x < 64; ++x) {
            const auto at = static_cast<std::size_t>(x);
            w[0][at] = static_cast<std::uint8_t>(6 * x);
            w[1][at] = static_cast<std::uint8_t>(36 * (x % 3));
        }
        return w;
    }();
    const __m512i times6 = _mm512_load_si512(kBytes[0].data()), third = _mm512_load_si512(kBytes[1].data());
    const __m512i three = _mm512_set1_epi8(3);
    const __m512i bit0 = _mm512_set1_epi8(1), bit1 = _mm512_set1_epi8(2), bit2 = _mm512_set1_epi8(4);
    for (int cell = 0; cell < len; ++cell) {
        const auto& at = columns[static_cast<std::size_t>(cell)];
        const std::size_t target = static_cast<std::size_t>(cell) * kColumn;
        for (int r = start; r < k; r += 64) {
            const std::uint64_t inRows = k - r >= 64 ? ~0ull : ((1ull << (k - r)) - 1);
            const __m512i t = _mm512_loadu_si512(ph + target + static_cast<std::size_t>(r) + 1);
            __m512i d[N];
            for (int c = 0; c < N; ++c)
                d[c] = _mm512_loadu_si512(ph + at[static_cast<std::size_t>(c)] + static_cast<std::size_t>(r));
            __m512i sign = _mm512_ternarylogic_epi32(t, d[0], d[1], 0xFE);
            sign = _mm512_ternarylogic_epi32(sign, d[2], N == 4 ? d[3] : d[2], 0xFE);
            const std::uint64_t valid = ~_mm512_movepi8_mask(sign) & inRows;
            if (!valid) continue;
            const __m512i x = d[N - 3];
            const __m512i index = _mm512_add_epi8(
                _mm512_add_epi8(_mm512_permutexvar_epi8(x, third), _mm512_permutexvar_epi8(d[N - 2], times6)), d[N - 1]);
            __m512i e = _mm512_permutex2var_epi8(lo[0], index, hi[0]);
            if constexpr (kPieces == 6) {
                // The piece by the bits of d0 (0..5), in a tree of blends.
                const __mmask64 b0 = _mm512_test_epi8_mask(d[0], bit0);
                const __m512i e01 = _mm512_mask_mov_epi8(e, b0, _mm512_permutex2var_epi8(lo[1], index, hi[1]));
                const __m512i e23 = _mm512_mask_mov_epi8(_mm512_permutex2var_epi8(lo[2], index, hi[2]), b0,
                                                         _mm512_permutex2var_epi8(lo[3], index, hi[3]));
                const __m512i e45 = _mm512_mask_mov_epi8(_mm512_permutex2var_epi8(lo[4], index, hi[4]), b0,
                                                         _mm512_permutex2var_epi8(lo[5], index, hi[5]));
                e = _mm512_mask_mov_epi8(_mm512_mask_mov_epi8(e01, _mm512_test_epi8_mask(d[0], bit1), e23),
                                         _mm512_test_epi8_mask(d[0], bit2), e45);
            }
            e = _mm512_mask_mov_epi8(e, _mm512_cmpge_epi8_mask(x, three), _mm512_srli_epi16(e, 4));
            for (std::uint64_t miss = _mm512_mask_cmpneq_epi8_mask(valid, _mm512_and_si512(e, fifteen), t); miss;
                 miss &= miss - 1)
                *misses++ = static_cast<std::uint32_t>(r + __builtin_ctzll(miss)) << 6 |
                            static_cast<std::uint32_t>(cell);
        }
    }
    return misses;
}

// Eight rows at a time, the same way.
template <int N>
__attribute__((target("avx2,bmi2"))) std::uint32_t* checkAvx2(const std::int8_t* ph,
                                                              const std::array<std::size_t, N>& at,
                                                              std::size_t target, int start, int k,
                                                              const std::uint8_t* table, int cell, int bias,
                                                              std::uint32_t* misses) {
    const __m256i low2 = _mm256_set1_epi32(3);
    const __m256i byte = _mm256_set1_epi32(0xFF);
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    for (int r = start; r < k; r += 8) {
        const __m256i inRows = _mm256_cmpgt_epi32(_mm256_set1_epi32(k - r), lane);
        const __m256i t = _mm256_cvtepi8_epi32(
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(ph + target + static_cast<std::size_t>(r) + 1)));
        const __m256i want = _mm256_add_epi32(t, _mm256_set1_epi32(bias));
        __m256i sign = t;
        __m256i p = _mm256_setzero_si256();
        for (int c = 0; c < N; ++c) {
            const __m256i d = _mm256_cvtepi8_epi32(_mm_loadl_epi64(
                reinterpret_cast<const __m128i*>(ph + at[static_cast<std::size_t>(c)] + static_cast<std::size_t>(r))));
            sign = _mm256_or_si256(sign, d);
            p = _mm256_add_epi32(_mm256_add_epi32(_mm256_slli_epi32(p, 2), _mm256_slli_epi32(p, 1)), d);
        }
        const __m256i valid = _mm256_andnot_si256(_mm256_srai_epi32(sign, 31), inRows);
        if (_mm256_testz_si256(valid, valid)) continue;
        const __m256i word = _mm256_andnot_si256(low2, p);
        const __m256i got = _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), reinterpret_cast<const int*>(table),
                                                        word, valid, 1);
        const __m256i shift = _mm256_slli_epi32(_mm256_and_si256(p, low2), 3);
        const __m256i e = _mm256_and_si256(_mm256_srlv_epi32(got, shift), byte);
        const __m256i differs = _mm256_andnot_si256(_mm256_cmpeq_epi32(e, want), valid);
        for (unsigned miss = static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(differs))); miss;
             miss &= miss - 1)
            *misses++ = static_cast<std::uint32_t>(r + __builtin_ctz(miss)) << 6 | static_cast<std::uint32_t>(cell);
    }
    return misses;
}
#endif

}  // namespace

template <int N>
std::size_t checkCells(Variant v, const std::int8_t* phases, const Columns<N>& columns, int len, int start, int k,
                       const std::uint8_t* table, std::size_t size, std::uint8_t bias, std::uint32_t* pairs,
                       std::uint32_t* misses) {
    std::uint32_t* const first = misses;
#ifdef ZOO_X86
    if constexpr (N <= 4)
        if (v == Variant::Avx512 && k > start)
            return static_cast<std::size_t>(
                checkAvx512Small<N>(phases, columns, len, start, k, table, size, bias, misses) - first);
    // The gathers read whole aligned words of the table; for a few rows of a
    // large table, plain reads of the rows that hold a pattern cost less.
    const bool fewRows = k - start < 16 && size > 11 * 128;
    const bool gathers = size % 4 == 0 && !fewRows && (v == Variant::Avx512 || v == Variant::Avx2);
#else
    (void)v;
    (void)size;
    (void)pairs;
    const bool gathers = false;
#endif
    for (int cell = 0; cell < len; ++cell) {
        const auto& at = columns[static_cast<std::size_t>(cell)];
        const std::size_t target = static_cast<std::size_t>(cell) * kColumn;
#ifdef ZOO_X86
        if (gathers && v == Variant::Avx512) {
            misses = checkAvx512<N>(phases, at, target, start, k, table, cell, bias, pairs, misses);
            continue;
        }
        if (gathers) {
            misses = checkAvx2<N>(phases, at, target, start, k, table, cell, bias, misses);
            continue;
        }
        if (v == Variant::Avx512) {
            misses = checkRowsAvx512<N>(phases, at, target, start, k, table, cell, bias, misses);
            continue;
        }
#endif
        (void)gathers;
        misses = checkPortable<N>(phases, at, target, start, k, table, cell, bias, misses);
    }
    return static_cast<std::size_t>(misses - first);
}

#define ZOO_CHECK(N)                                                                                          \
    template std::size_t checkCells<N>(Variant, const std::int8_t*, const Columns<N>&, int, int, int,            \
                                       const std::uint8_t*, std::size_t, std::uint8_t, std::uint32_t*, std::uint32_t*);
ZOO_CHECK(3)
ZOO_CHECK(4)
ZOO_CHECK(5)
ZOO_CHECK(6)
ZOO_CHECK(7)
ZOO_CHECK(8)
ZOO_CHECK(9)
ZOO_CHECK(10)
ZOO_CHECK(11)
#undef ZOO_CHECK

}  // namespace trial
