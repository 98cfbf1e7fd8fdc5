// The trial starts the generator draws from a state on: the walks of
// trial/Generator.h held against a plain walk that plays the draws one trial
// after another and remembers every state it met.
//
// A cycle of trials goes at least once round the generator's 2^32 states,
// so the plain walks take setups whose trials skip thousands of draws (the
// C positions) and whose NB varies (trials of few sizes meet again only
// after many rounds: with a negative NB span, 0 or 1 position draws, the
// cycle is 27 million trials long), and jump tables made up for the
// purpose for the cycle finding alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/Model.h"
#include "trial/Generator.h"
#include "trial/Kernel.h"

namespace {

using trial::Start;

// n steps of the generator as one map, composed from the highest bit of n
// down (the code under test squares from the lowest).
struct Map {
    std::uint32_t mul = 1, add = 0;
    std::uint32_t operator()(std::uint32_t s) const { return mul * s + add; }
};
Map after(const Map& first, const Map& second) { return {second.mul * first.mul, second.mul * first.add + second.add}; }
Map power(std::uint64_t n) {
    const Map step{22695477u, 1u};
    Map r;
    for (int bit = 63; bit >= 0; --bit) {
        r = after(r, r);
        if (n >> bit & 1) r = after(r, step);
    }
    return r;
}

std::vector<trial::Variant> variants() {
    std::vector<trial::Variant> v;
    for (trial::Variant x : {trial::Variant::Portable, trial::Variant::Avx2, trial::Variant::Avx512})
        if (trial::variantRuns(x)) v.push_back(x);
    return v;
}

TEST(Generator, StepsOfIsTheGeneratorStepByStep) {
    for (const std::uint32_t state : {1u, 0u, 0xDEADBEEFu}) {
        model::Random r;
        r.state = state;
        std::uint64_t made = 0;
        for (const std::uint64_t n : {0ull, 1ull, 2ull, 3ull, 11ull, 4903ull, 9803ull, 100000ull}) {
            for (; made < n; ++made) r.next();
            EXPECT_EQ(trial::generator::stepsOf(n)(state), r.state) << n << " steps from " << state;
        }
    }
    // Past what a trial draws: against the composition, and the generator
    // comes back after 2^32 steps and no sooner.
    for (const std::uint64_t n : {0xFFFFFFFFull, 1ull << 31, 1ull << 32, (1ull << 32) + 5, 123456789012ull}) {
        const auto a = trial::generator::stepsOf(n);
        const Map b = power(n);
        EXPECT_EQ(a.mul, b.mul) << n;
        EXPECT_EQ(a.add, b.add) << n;
    }
    EXPECT_EQ(trial::generator::stepsOf(1ull << 32), trial::generator::Affine{});
    EXPECT_NE(trial::generator::stepsOf(1ull << 31), trial::generator::Affine{});
}

TEST(Generator, JumpsAreWhereTheKernelLeavesTheGenerator) {
    // The kernel playing a trial from the generator, with fields of every
    // kind (spans below 0, C and B counts past the placement lists).
    std::mt19937 rng(11);
    for (int k = 0; k < 60; ++k) {
        trial::Setup setup;
        setup.lengthBase = static_cast<std::int32_t>(rng() % 70) - 3;
        setup.lengthSpan = static_cast<std::int32_t>(rng() % 40) - 5;
        setup.bSpan = static_cast<std::int32_t>(rng() % 12000) - 100;
        setup.cWanted = static_cast<std::int32_t>(rng() % 6000) - 2;
        const auto jumps = trial::generator::jumpsOf(setup);
        ASSERT_EQ(jumps.size(), 32768u);
        trial::Kernel kernel(setup, 0);
        model::Random random;
        random.state = static_cast<std::uint32_t>(rng());
        for (int t = 0; t < 5; ++t) {
            model::Random draws = random;
            const int length = trial::lengthOfDraw(draws.next(), setup.lengthBase, setup.lengthSpan);
            const auto nbDraw = static_cast<std::size_t>(draws.next());
            const std::uint32_t start = random.state;
            const auto& played = kernel.play(random);
            ASSERT_EQ(trial::generator::stepsOf(jumps[nbDraw])(draws.state), random.state)
                << "setup " << k << ", trial " << t << " from " << start;
            ASSERT_EQ(played.length, length);
        }
    }
}

// ---- the cycle of a jump table ---------------------------------------------------------

trial::generator::Cycle plainCycle(const std::vector<std::uint64_t>& jumps, std::uint32_t x) {
    std::map<std::uint64_t, Map> maps;
    std::unordered_map<std::uint32_t, std::uint64_t> at;
    for (std::uint64_t t = 0;; ++t) {
        const auto [it, fresh] = at.try_emplace(x, t);
        if (!fresh) return {it->second, t - it->second};
        model::Random r;
        r.state = x;
        r.next();
        const std::uint64_t n = jumps[static_cast<std::size_t>(r.next())];
        auto m = maps.find(n);
        if (m == maps.end()) m = maps.emplace(n, power(n)).first;
        x = m->second(r.state);
    }
}

std::uint64_t mixed(std::uint64_t z) {
    z += 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Jumps far apart, so that a state comes back within thousands of trials.
// (Jumps near one size come back only after many rounds: two walks meet
// where they land on the same state, and they seldom do.)
std::vector<std::uint64_t> jumpTable(int kind) {
    std::vector<std::uint64_t> j(32768);
    for (std::size_t d = 0; d < j.size(); ++d) switch (kind) {
            case 0: j[d] = (1u << 24) - 2; break;            // every trial 2^24 steps: 256 trials round
            case 1: j[d] = mixed(d) >> 40; break;            // up to 2^24
            case 2: j[d] = (mixed(d) >> 40) & ~1ull; break;  // even: half the states, cycles of many sizes
            default: j[d] = mixed(d); break;                 // anywhere
        }
    return j;
}

struct CycleCase {
    const char* name;
    int table;
    std::uint32_t state;
    trial::generator::Tuning tuning;
    int jobs;
};

// Walks per job, distinguished bits (1: every other state, 31: none but 0
// and 1, so Brent's check ends the walks), checkpoint spacing.
const CycleCase kCycleCases[] = {
    {"OneJump", 0, 1, {}, 1},
    {"OneJumpNoneDistinguished", 0, 7, {3, 31, 5}, 2},
    {"UpTo2To24", 1, 1, {8, 12, 4096}, 2},
    {"UpTo2To24OneWalk", 1, 3, {1, 12, 4096}, 1},
    {"UpTo2To24HalfDistinguished", 1, 5, {5, 1, 1}, 1},
    {"UpTo2To24NoneDistinguished", 1, 2, {4, 31, 7}, 2},
    {"EvenShortCycleLongTail", 2, 7, {8, 8, 100}, 2},
    {"EvenShortTail", 2, 1, {3, 12, 4096}, 1},
    {"EvenManyWalks", 2, 0xCAFEu, {64, 10, 33}, 2},
    {"Anywhere", 3, 1, {8, 12, 4096}, 2},
    {"AnywhereFewDistinguished", 3, 99, {1, 20, 64}, 1},
};

class GeneratorCycle : public ::testing::TestWithParam<CycleCase> {};

TEST_P(GeneratorCycle, IsThePlainWalks) {
    const CycleCase& c = GetParam();
    const auto jumps = jumpTable(c.table);
    const auto want = plainCycle(jumps, c.state);
    for (const trial::Variant v : variants()) {
        const auto got = trial::generator::findCycle(jumps, c.state, c.jobs, c.tuning, v);
        EXPECT_EQ(got.tail, want.tail) << trial::variantName(v);
        EXPECT_EQ(got.cycle, want.cycle) << trial::variantName(v);
    }
    // (The cases: a tail wherever the jumps vary.)
    if (c.table == 0)
        EXPECT_EQ(want.cycle, 256u);
    else
        EXPECT_GT(want.tail, 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, GeneratorCycle, ::testing::ValuesIn(kCycleCases),
                         [](const ::testing::TestParamInfo<CycleCase>& i) { return std::string(i.param.name); });

// ---- the starts of a setup -------------------------------------------------------------

struct Plain {
    std::uint64_t tail = 0, cycle = 0;
    std::vector<Start> raw;  // ascending, each once
};

// Trial after trial as the kernel draws them (the C positions, thousands of
// draws, skipped at once), until a state comes back.
Plain plainWalk(const trial::Setup& s, std::uint32_t state) {
    const Map skip = power(static_cast<std::uint64_t>(trial::placements(s.cWanted)));
    std::unordered_map<std::uint32_t, std::uint64_t> at;
    at.reserve(1 << 21);
    Plain p;
    model::Random r;
    r.state = state;
    for (std::uint64_t t = 0;; ++t) {
        const auto [it, fresh] = at.try_emplace(r.state, t);
        if (!fresh) {
            p.tail = it->second;
            p.cycle = t - it->second;
            std::sort(p.raw.begin(), p.raw.end());
            p.raw.erase(std::unique(p.raw.begin(), p.raw.end()), p.raw.end());
            return p;
        }
        const int len = trial::lengthOfDraw(r.next(), s.lengthBase, s.lengthSpan);
        const int nb = trial::bCellsOfDraw(r.next(), s.bSpan);
        r.state = skip(r.state);
        std::uint64_t drawn = 0;
        for (int k = trial::placements(nb); k > 0; --k) drawn |= 1ull << (r.next() % len);
        const std::uint64_t full = len == 64 ? ~0ull : (1ull << len) - 1;
        p.raw.push_back({len, r.next() % 2 == 1 ? (~drawn & full) : drawn});
    }
}

struct StartsCase {
    const char* name;
    std::int32_t lengthBase, lengthSpan, bSpan, cWanted;
    std::uint32_t state;
    int jobs;
};

const StartsCase kStartsCases[] = {
    {"RingsOf20To25", 20, 5, 7, 4900, 1, 2},
    {"RingsOf22To64", 22, 42, 7, 4900, 10, 1},
    {"RingsOf1To7", 1, 6, 7, 4900, 8, 2},
    {"ThirteenBDraws", 20, 5, 12, 4890, 9, 2},
    {"FortyOneBDrawsOnThirty", 30, 0, 40, 4900, 5, 1},
    {"ATailLongerThanHalfTheCycle", 20, 5, 7, 4900, 7, 2},
};

class GeneratorStarts : public ::testing::TestWithParam<StartsCase> {};

TEST_P(GeneratorStarts, AreThePlainWalks) {
    const StartsCase& c = GetParam();
    trial::Setup setup;
    setup.lengthBase = c.lengthBase;
    setup.lengthSpan = c.lengthSpan;
    setup.bSpan = c.bSpan;
    setup.cWanted = c.cWanted;
    const Plain plain = plainWalk(setup, c.state);
    const std::vector<Start>& raw = plain.raw;
    std::set<Start> classSet;
    for (const Start& s : raw) classSet.insert(trial::canonical(s, true));
    const std::vector<Start> classes(classSet.begin(), classSet.end());
    // The frozen border keeps every raw start: more of them.
    EXPECT_GT(raw.size(), classes.size());
    for (const trial::Variant v : variants())
        for (const bool rotations : {false, true}) {
            SCOPED_TRACE(::testing::Message() << trial::variantName(v) << (rotations ? ", rotations" : ", frozen border"));
            const auto got = trial::generator::walk(setup, c.state, rotations, c.jobs, v);
            EXPECT_EQ(got.tail, plain.tail);
            EXPECT_EQ(got.cycle, plain.cycle);
            EXPECT_EQ(got.starts.size(), rotations ? classes.size() : raw.size());
            EXPECT_TRUE(got.starts == (rotations ? classes : raw));
        }
}

INSTANTIATE_TEST_SUITE_P(Cases, GeneratorStarts, ::testing::ValuesIn(kStartsCases),
                         [](const ::testing::TestParamInfo<StartsCase>& i) { return std::string(i.param.name); });

// The figures of the test's own fields from the program's seed: a cycle of
// 613 471 952 trials from the first one on, 169 922 classes of starts.
// (Seconds of work, the cycle walked twice; minutes under the sanitizers,
// which hold the same code on the short cycles above.)
TEST(Generator, DefaultFieldsFromTheSeed) {
#ifdef ZOO_SANITIZED
    GTEST_SKIP() << "walks the generator's cycle: played in the plain build";
#endif
    trial::Setup setup;
    setup.lengthBase = 20;
    setup.lengthSpan = 5;
    setup.bSpan = 7;
    setup.cWanted = 0;
    std::vector<double> seen;
    const auto got = trial::walkGenerator(setup, 1, true, 2, [&](double f) { seen.push_back(f); });
    EXPECT_EQ(got.tail, 0u);
    EXPECT_EQ(got.cycle, 613471952u);
    EXPECT_EQ(got.starts.size(), 169922u);
    EXPECT_EQ(std::adjacent_find(got.starts.begin(), got.starts.end(), std::greater_equal<>()), got.starts.end())
        << "ascending, each once";
    for (const Start& s : got.starts) ASSERT_EQ(trial::canonical(s, true), s);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), 1.0);
    for (std::size_t k = 0; k < seen.size(); ++k) {
        EXPECT_GE(seen[k], k ? seen[k - 1] : 0.0);
        EXPECT_LE(seen[k], 1.0);
    }
}

}  // namespace
