// The exact test: the starts of the support counted and enumerated against
// plain loops over every set, the rotation reduction against every rotation,
// and the table's counts against a window's table holding the same entries.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

#include "engine/BitRow.h"
#include "engine/Theory.h"
#include "model/Model.h"
#include "run/Exact.h"
#include "run/Rates.h"
#include "trial/Starts.h"

namespace {

trial::Setup setupWith(int left, int right, std::vector<int> offsets, int base, int span, int bSpan) {
    trial::Setup s;
    s.mask.left = static_cast<std::uint16_t>(left);
    s.mask.right = static_cast<std::uint16_t>(right);
    s.points = static_cast<int>(offsets.size());
    for (std::size_t k = 0; k < offsets.size(); ++k) s.offsets[k] = offsets[k];
    s.lengthBase = base;
    s.lengthSpan = span;
    s.bSpan = bSpan;
    s.limit = model::kHistoryRows;
    return s;
}

// Every set of cells of a ring, up to rotation where asked: the classes as
// the sets of their members.
std::set<std::pair<int, std::uint64_t>> classesByBruteForce(const trial::Support& s) {
    std::set<std::pair<int, std::uint64_t>> out;
    for (const auto& l : s.lengths) {
        const int n = l.length;
        const std::uint64_t full = engine::fullMask(n);
        for (std::uint64_t m = 0; m <= full; ++m) {
            const int k = std::popcount(m);
            if (std::find(l.sizes.begin(), l.sizes.end(), k) == l.sizes.end()) continue;
            std::uint64_t least = m;
            if (s.rotations)
                for (int r = 1; r < n; ++r) least = std::min(least, ((m >> r) | (m << (n - r))) & full);
            out.insert({n, least});
        }
    }
    return out;
}

std::uint64_t leastRotation(const trial::Start& st) {
    const int n = st.length;
    const std::uint64_t full = engine::fullMask(n);
    std::uint64_t least = st.b;
    for (int r = 1; r < n; ++r) least = std::min(least, ((st.b >> r) | (st.b << (n - r))) & full);
    return least;
}

TEST(ExactStarts, CountAndEnumerationMatchEveryClassOfEverySet) {
    struct Case {
        int base, span, bSpan;
        bool frozen;
    } cases[] = {{6, 5, 2, false}, {1, 9, 3, false}, {12, 2, 5, false}, {8, 3, 30, false}, {5, 4, 2, true}, {4, 8, -3, false}};
    for (const Case& c : cases) {
        const trial::Setup setup = setupWith(3, 1, {-2, -1, 0, 1}, c.base, c.span, c.bSpan);
        const trial::Support s = trial::fullSupport(setup, c.frozen);
        const auto want = classesByBruteForce(s);
        EXPECT_EQ(trial::startCount(s), want.size()) << c.base << "+" << c.span << " nb " << c.bSpan;
        std::set<std::pair<int, std::uint64_t>> got;
        std::uint64_t visits = 0, nextIndex = 0;
        trial::forEachStart(s, [&](std::uint64_t i, const trial::Start& st) {
            EXPECT_EQ(i, nextIndex++);
            ++visits;
            got.insert({st.length, c.frozen ? st.b : leastRotation(st)});
            EXPECT_EQ(trial::canonical(st, !c.frozen), st) << "a visited start is its class's representative";
            return true;
        });
        EXPECT_EQ(visits, want.size());
        EXPECT_EQ(got, want);
    }
}

TEST(ExactStarts, TheDefaultFieldsGiveTheStatedCount) {
    const trial::Setup setup = setupWith(3, 1, {-2, -1, 0, 1}, 20, 5, 7);
    const trial::Support s = trial::fullSupport(setup, false);
    ASSERT_EQ(s.lengths.size(), 6u);  // 20 .. 25
    EXPECT_EQ(s.lengths.front().length, 20);
    EXPECT_EQ(s.lengths.back().length, 25);
    EXPECT_EQ(trial::startCount(s), 446630u);
}

TEST(ExactStarts, ShardsTakeEveryStartOnce) {
    const trial::Support s = trial::fullSupport(setupWith(3, 1, {-2, -1, 0, 1}, 9, 4, 4), false);
    std::multiset<std::uint64_t> seen;
    for (std::uint64_t part = 0; part < 3; ++part)
        trial::forEachStart(s, [&](std::uint64_t i, const trial::Start&) {
            EXPECT_EQ(i % 3, part);
            seen.insert(i);
            return true;
        }, part, 3);
    EXPECT_EQ(seen.size(), trial::startCount(s));
    EXPECT_EQ(std::set<std::uint64_t>(seen.begin(), seen.end()).size(), seen.size());
}

// Every (pattern, phase) that any start of the support shows when played
// as a window plays it: every rotation on its own, read to its own depth.
std::set<std::uint64_t> sightsOfEveryStart(const trial::Setup& setup) {
    trial::Support every = trial::fullSupport(setup, false);
    every.rotations = false;  // every start, the border still wrapping
    trial::Kernel k(setup, 0);
    engine::TrialSights log;
    std::set<std::uint64_t> out;
    trial::forEachStart(every, [&](std::uint64_t, const trial::Start& s) {
        k.play(s.length, s.b);
        k.collect(log, nullptr);
        for (const auto& e : log.entries()) out.insert(std::uint64_t{e.first.pattern} * 8 + e.first.target);
        log.clear();
        return true;
    });
    return out;
}

std::set<std::uint64_t> keysOf(const run::TrialRange& r) {
    std::set<std::uint64_t> out;
    for (const auto& s : r.seen) out.insert(std::uint64_t{s.pattern} * 8 + s.target);
    return out;
}

struct Mask {
    const char* name;
    int left, right;
    std::vector<int> offsets;
    int limit;
};

const Mask kMasks[] = {
    {"startup", 3, 1, {0, 1, -1, -2}, model::kHistoryRows},
    {"three_points", 3, 1, {-1, 0, 1}, model::kHistoryRows},
    {"five_points", 7, 1, {0, 1, -1, -2, -3}, model::kHistoryRows},
    {"seven_points", 15, 3, {0, 2, 1, -1, -2, -3, -4}, model::kHistoryRows},
    {"broken_four", 9, 1, {0, 1, -1, -4}, model::kHistoryRows},
    {"limit7", 3, 1, {0, 1, -1, -2}, 7},
    {"limit40", 7, 3, {0, 2, 1, -1, -2, -3}, 40},
};

// One start per rotation class, read to the depth of its deepest rotation,
// sees exactly what every start sees; read to its own depth it can miss some.
TEST(ExactRotations, OneStartPerClassSeesWhatEveryStartSees) {
    for (const Mask& mk : kMasks) {
        trial::Setup setup = setupWith(mk.left, mk.right, mk.offsets, 7, 4, 3);
        setup.limit = mk.limit;
        const auto want = sightsOfEveryStart(setup);
        run::StartSet set;
        set.support = trial::fullSupport(setup, false);
        for (int jobs : {1, 2}) {
            run::ExactOptions o;
            o.jobs = jobs;
            const run::ExactRange got = run::playStarts(setup, 0, set, o);
            EXPECT_EQ(keysOf(got.range), want) << mk.name << " jobs " << jobs;
            EXPECT_EQ(got.played, set.count());
        }
    }
}

// The depth is the row of the primary's highest-numbered C cell, so a
// rotation can change it (on the default rings some five thousand classes
// have a deeper rotation): the depth a class is read to is the deepest of
// its rotations' own.
TEST(ExactRotations, TheWidenedDepthIsTheDeepestRotationsOwn) {
    const trial::Setup setup = setupWith(3, 1, {0, 1, -1, -2}, 20, 5, 7);
    trial::Kernel rep(setup, 0), rot(setup, 0);
    model::Random random;
    int deeper = 0;
    for (int t = 0; t < 3000; ++t) {
        const int n = 20 + static_cast<int>(random.next() % 6);
        std::uint64_t b = 0;
        for (int k = 1 + static_cast<int>(random.next() % 8); k > 0; --k) b |= 1ull << (random.next() % n);
        const trial::TrialResult r = rep.play(n, b);
        std::int32_t most = -1;
        for (int q = 0; q < n; ++q) {
            const std::uint64_t moved = q == 0 ? b : (((b << q) | (b >> (n - q))) & engine::fullMask(n));
            const std::int32_t depth = rot.play(n, moved).depth;
            most = std::max(most, depth);
            // The rotation's depth is the row of the cell it makes last.
            int last = -1;
            for (std::uint64_t c = r.lastCells; c; c &= c - 1) {
                const int cell = std::countr_zero(c);
                if (last < 0 || (cell + q) % n > (last + q) % n) last = cell;
            }
            ASSERT_GE(last, 0);
            EXPECT_EQ(r.lastRows[static_cast<std::size_t>(last)], depth) << "ring " << n << " B " << b << " rotation " << q;
        }
        EXPECT_EQ(r.depthAll, most) << "ring " << n << " B " << b;
        deeper += most != r.depth;
    }
    EXPECT_GT(deeper, 0);  // the case the widening is for occurs
}

// A start whose primary holds no B cell takes its depth from the trial
// before, and shows nothing whatever that depth is.
TEST(ExactRotations, AStartWithoutBShowsNothingAtAnyCarriedDepth) {
    for (const Mask& mk : kMasks) {
        trial::Setup setup = setupWith(mk.left, mk.right, mk.offsets, 7, 4, 3);
        setup.limit = mk.limit;
        for (std::int32_t depth : {0, 1, 5, 300, 2002}) {
            for (int n : {1, 7, 20, 64}) {
                trial::Kernel k(setup, depth);
                const trial::TrialResult& r = k.play(n, 0);
                EXPECT_FALSE(r.ownDepth);
                EXPECT_EQ(r.depth, depth);
                engine::TrialSights log;
                k.collect(log, nullptr);
                EXPECT_TRUE(log.entries().empty()) << mk.name << " depth " << depth << " n " << n;
            }
        }
    }
}

// The counts of the exact table are those of a window's table that stores
// the same entries (in any order): U counts a pattern and its mirror once.
TEST(ExactTable, CountsAreAWindowTablesHoldingTheSameEntries) {
    for (const Mask& mk : kMasks) {
        trial::Setup setup = setupWith(mk.left, mk.right, mk.offsets, 7, 4, 3);
        setup.limit = mk.limit;
        run::StartSet set;
        set.support = trial::fullSupport(setup, false);
        const run::ExactRange got = run::playStarts(setup, 0, set);
        const run::ExactResult r = run::finishExact(got.range, setup.points, set);
        // Phases per pattern, then the single-phase ones stored into a model's
        // table backwards from the order of first sight.
        std::map<std::uint32_t, std::set<int>> phases;
        for (const auto& s : got.range.seen) phases[s.pattern].insert(s.target);
        auto m = std::make_unique<model::Model>();
        m->table(setup.points);
        long long ambiguous = 0;
        for (auto it = got.range.seen.rbegin(); it != got.range.seen.rend(); ++it) {
            if (phases[it->pattern].size() != 1) continue;
            engine::storePattern(*m, setup.points, it->pattern, engine::mirrorPattern(setup.points, it->pattern), it->target);
        }
        for (const auto& [p, t] : phases) ambiguous += t.size() > 1;
        const auto& st = m->tableStats[static_cast<std::size_t>(setup.points)];
        EXPECT_EQ(r.total, st.total) << mk.name;
        for (int t = 0; t < 6; ++t) EXPECT_EQ(r.valueCounts[t], st.counts[t]) << mk.name << " phase " << t;
        for (int t = 0; t < 3; ++t) EXPECT_EQ(r.u[t], st.u[t]) << mk.name << " U" << t;
        EXPECT_EQ(r.ambiguousPatterns, ambiguous) << mk.name;
        EXPECT_EQ(r.broken(), ambiguous != 0) << mk.name;
        if (r.witness) {
            // Two sights of one pattern with two phases, each shown by its start.
            const auto& [a, b] = *r.witness;
            EXPECT_EQ(a.pattern, b.pattern);
            EXPECT_NE(a.phase, b.phase);
            for (const run::ExactSight& s : {a, b}) {
                const run::ExactSight x = run::asPlayed(setup, s);
                trial::Kernel k(setup, 0);
                k.play(x.start.length, x.start.b);
                engine::TrialSights log;
                k.collect(log, nullptr);
                bool shown = false;
                for (const auto& e : log.entries())
                    shown |= e.first.pattern == s.pattern && e.first.target == s.phase && e.first.row == x.row &&
                             e.first.cell == x.cell;
                EXPECT_TRUE(shown) << mk.name << ": the played rotation shows the sight at its row and cell";
            }
        }
    }
}

// The probability of a start against the draws counted one by one: the
// weight of each residue of a position draw, every sequence of NB positions,
// the coin's two sides.
TEST(ExactRates, StartProbabilitiesAgainstTheDrawsCountedOneByOne) {
    struct Case {
        int base, span, bSpan;
    } cases[] = {{5, 0, 1}, {6, 2, 2}, {7, 1, 3}};
    for (const Case& c : cases) {
        const trial::Setup setup = setupWith(3, 1, {-2, -1, 0, 1}, c.base, c.span, c.bSpan);
        std::map<std::pair<int, std::uint64_t>, double> want;
        std::map<int, double> lengths, nbs;
        for (int d = 0; d < 32768; ++d) {
            lengths[trial::lengthOfDraw(d, c.base, c.span)] += 1.0 / 32768;
            nbs[trial::placements(trial::bCellsOfDraw(d, c.bSpan))] += 1.0 / 32768;
        }
        for (const auto& [len, pl] : lengths) {
            std::vector<double> w(static_cast<std::size_t>(len), 0.0);
            for (int d = 0; d < 32768; ++d) w[static_cast<std::size_t>(d % len)] += 1.0 / 32768;
            for (const auto& [nb, pn] : nbs) {
                // Every sequence of nb residues.
                std::vector<int> seq(static_cast<std::size_t>(nb), 0);
                for (;;) {
                    double p = pl * pn;
                    std::uint64_t set = 0;
                    for (int x : seq) {
                        p *= w[static_cast<std::size_t>(x)];
                        set |= 1ull << x;
                    }
                    want[{len, set}] += p / 2;
                    want[{len, ~set & engine::fullMask(len)}] += p / 2;
                    int k = 0;
                    while (k < nb && ++seq[static_cast<std::size_t>(k)] == len) seq[static_cast<std::size_t>(k++)] = 0;
                    if (k == nb) break;
                }
            }
        }
        double sum = 0;
        for (const auto& [start, p] : want) {
            EXPECT_NEAR(run::startProbability(setup, start.first, start.second), p, 1e-12)
                << "ring " << start.first << " B " << start.second;
            sum += p;
        }
        EXPECT_NEAR(sum, 1.0, 1e-12);
        // A start the draws cannot make.
        EXPECT_EQ(run::startProbability(setup, c.base + c.span + 1, 1), 0.0);
    }
}

TEST(ExactRates, TheExpectedCountGoesFromNoneToTheExactTable) {
    trial::Setup setup = setupWith(3, 1, {0, 1, -1, -2}, 7, 4, 3);
    const trial::Support support = trial::fullSupport(setup, false);
    const run::Rates rates = run::entryRates(setup, support, 2);
    run::StartSet set;
    set.support = support;
    const run::ExactResult exact = run::finishExact(run::playStarts(setup, 0, set).range, setup.points, set);
    ASSERT_FALSE(rates.broken);
    EXPECT_NEAR(rates.covered, 1.0, 1e-9);  // every start of the support, every rotation
    EXPECT_EQ(static_cast<long long>(rates.entries.size()), exact.total);
    for (const auto& e : rates.entries) {
        EXPECT_GT(e.perTrial, 0.0);
        EXPECT_LE(e.perTrial, 1.0);
    }
    EXPECT_NEAR(run::expectedSeen(rates, 0, 0), 0.0, 1e-12);
    EXPECT_NEAR(run::expectedSeen(rates, 0, 1e15), static_cast<double>(exact.valueCounts[0]), 1e-6);
    EXPECT_NEAR(run::expectedSeen(rates, -1, 1e4) + run::expectedUnseen(rates, -1, 1e4),
                static_cast<double>(exact.total), 1e-6);
    // More trials, more seen.
    EXPECT_LT(run::expectedSeen(rates, 0, 10), run::expectedSeen(rates, 0, 1000));
}

// The exact test's record (a phase set per pattern, passed over by the bulk
// check) in every instruction variant the processor runs: over all starts,
// the sights it logs are every pattern and phase the plain scan finds.
TEST(ExactRecord, EveryVariantLogsEveryPatternAndPhaseOnce) {
    const Mask masks[] = {kMasks[0], kMasks[2], kMasks[4], {"nine_points", 31, 7, {0, 3, 2, 1, -1, -2, -3, -4, -5}, 2000}};
    for (const Mask& mk : masks) {
        trial::Setup setup = setupWith(mk.left, mk.right, mk.offsets, 7, 4, 3);
        setup.limit = mk.limit;
        const trial::Support support = trial::fullSupport(setup, false);
        for (trial::Variant v : {trial::Variant::Portable, trial::Variant::Avx2, trial::Variant::Avx512}) {
            if (!trial::variantRuns(v)) continue;
            trial::Kernel k(setup, 0, v);
            trial::Kernel::Known known(setup.points);
            engine::TrialSights log;
            log.counting = false;
            std::set<std::uint64_t> plain, logged;
            std::size_t entries = 0;
            trial::forEachStart(support, [&](std::uint64_t, const trial::Start& s) {
                k.scanTo(k.play(s.length, s.b).depthAll);
                engine::TrialSights all;
                k.collect(all, nullptr);
                for (const auto& e : all.entries()) plain.insert(std::uint64_t{e.first.pattern} * 8 + e.first.target);
                k.collectPhases(log, known);
                for (const auto& e : log.entries()) logged.insert(std::uint64_t{e.first.pattern} * 8 + e.first.target);
                entries += log.entries().size();
                log.clear();
                return true;
            });
            EXPECT_EQ(logged, plain) << mk.name << " " << trial::variantName(v);
            EXPECT_EQ(entries, logged.size()) << mk.name << " " << trial::variantName(v) << ": each once";
        }
    }
}

}  // namespace
