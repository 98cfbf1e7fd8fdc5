// The bulk check of a trial's observations against a resolution table, in
// every instruction variant, against a plain reading of the table: random
// phase columns with holes, tables holding every kind of entry, both biases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "trial/Check.h"

namespace {

struct Lcg {
    std::uint64_t s;
    std::uint32_t next() {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<std::uint32_t>(s >> 33);
    }
};

std::vector<trial::Variant> variants() {
    std::vector<trial::Variant> v;
    for (trial::Variant x : {trial::Variant::Portable, trial::Variant::Avx2, trial::Variant::Avx512})
        if (trial::variantRuns(x)) v.push_back(x);
    return v;
}

template <int N>
void checkAgainstPlainReading(std::uint64_t seed) {
    Lcg g{seed};
    std::size_t size = 1;
    for (int c = 0; c < N; ++c) size *= 6;
    const int len = 5 + static_cast<int>(g.next() % 60);
    // Odd seeds: a few rows (a large table is then read row by row), even: many.
    const int k = 1 + static_cast<int>(g.next() % (seed % 2 ? 15 : 300));
    const int start = N == 4 ? 1 : 0;
    // Columns: phases 0..5, now and then a hole (no event).
    std::vector<std::int8_t> phases(static_cast<std::size_t>(model::kCells) * trial::kColumn, trial::kNone);
    for (int i = 0; i < len; ++i)
        for (int r = 0; r <= k; ++r)
            phases[static_cast<std::size_t>(i) * trial::kColumn + static_cast<std::size_t>(r)] =
                g.next() % 40 == 0 ? trial::kNone : static_cast<std::int8_t>(g.next() % 6);
    trial::Columns<N> columns{};
    int offsets[N];
    for (int c = 0; c < N; ++c) offsets[c] = static_cast<int>(g.next() % static_cast<unsigned>(len));
    for (int i = 0; i < len; ++i)
        for (int c = 0; c < N; ++c)
            columns[static_cast<std::size_t>(i)][static_cast<std::size_t>(c)] =
                static_cast<std::size_t>((i + offsets[c]) % len) * trial::kColumn;
    for (const std::uint8_t bias : {std::uint8_t{0}, std::uint8_t{24}}) {
        // Entries: unseen, every phase with and without the bias, and values
        // near them (a count without the bias, another flag).
        std::vector<std::uint8_t> table(size);
        const std::uint8_t kinds[] = {255, 0, 1, 2, 3, 4, 5, 6, 7, 8, 15, 23, 24, 25, 26, 27, 28, 29, 30, 31, 128};
        for (auto& e : table) e = kinds[g.next() % (sizeof kinds)];
        std::vector<std::uint32_t> want;
        for (int i = 0; i < len; ++i)
            for (int r = start; r < k; ++r) {
                const int t = phases[static_cast<std::size_t>(i) * trial::kColumn + static_cast<std::size_t>(r) + 1];
                bool hole = t < 0;
                std::size_t p = 0;
                for (int c = 0; c < N; ++c) {
                    const int d = phases[columns[static_cast<std::size_t>(i)][static_cast<std::size_t>(c)] +
                                         static_cast<std::size_t>(r)];
                    hole |= d < 0;
                    p = p * 6 + static_cast<std::size_t>(d < 0 ? 0 : d);
                }
                if (!hole && table[p] != t + bias)
                    want.push_back(static_cast<std::uint32_t>(r) << 6 | static_cast<std::uint32_t>(i));
            }
        for (trial::Variant v : variants()) {
            SCOPED_TRACE(std::string(trial::variantName(v)) + " bias " + std::to_string(bias));
            std::vector<std::uint32_t> pairs(trial::kPairSlots, 0), got;
            // Twice over the same table: the second time with what the first learnt.
            for (int round = 0; round < 2; ++round) {
                // Room for every observation, the most the check may write.
                got.assign(static_cast<std::size_t>(len) * static_cast<std::size_t>(std::max(k - start, 0)), 0);
                got.resize(trial::checkCells<N>(v, phases.data(), columns, len, start, k, table.data(), table.size(),
                                                bias, pairs.data(), got.data()));
                std::vector<std::uint32_t> byCell = want;
                // The check gives its misses cell by cell; compare as sets.
                std::sort(byCell.begin(), byCell.end());
                std::sort(got.begin(), got.end());
                ASSERT_EQ(got, byCell) << "round " << round << ", " << len << " cells, " << k << " rows";
            }
        }
    }
}

TEST(KernelCheck, EveryVariantFindsWhatThePlainReadingFinds) {
    for (std::uint64_t seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        checkAgainstPlainReading<3>(seed);
        checkAgainstPlainReading<4>(seed);
        checkAgainstPlainReading<5>(seed);
        checkAgainstPlainReading<7>(seed);
    }
}

}  // namespace
