// The trial kernel against the window playing the test step by step: trial
// for trial the same ring length, K, hits, end step, phase matrix, generator
// state, table and Warnings, and the same observations collected, for every
// instruction variant the processor runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/DWork.h"
#include "run/Parts.h"
#include "engine/Theory.h"
#include "trial/Kernel.h"
#include "windows/Headless.h"

namespace {

struct Case {
    const char* name;
    int left, right, points;  // points 0: "Do from mask"
    int trials;
    std::optional<long> base, span, bSpan, limit;
    bool rule6 = false;
    bool frozen = false;      // the "Frozen A" border
    int maxPoints = model::kMaxPoints;
};

const Case kCases[] = {
    {"startup", 3, 1, 0, 300, {}, {}, {}, {}},
    {"five_points", 7, 1, 0, 150, {}, {}, {}, {}},
    {"seven_points", 15, 3, 0, 100, {}, {}, {}, {}},
    {"nine_points", 31, 7, 0, 100, {}, {}, {}, {}},
    {"ten_points", 31, 15, 0, 40, {}, {}, {}, {}, false, false, 11},
    {"eleven_points", 31, 31, 0, 20, {}, {}, {}, {}, false, false, 11},
    {"three_points_ambiguous", 3, 1, 3, 200, {}, {}, {}, {}},
    {"four_points_broken", 9, 1, 0, 300, 3, 4, {}, {}},
    {"six_points_panel", 7, 3, 6, 100, {}, {}, {}, {}},
    {"limit7", 3, 1, 0, 200, {}, {}, {}, 7},
    {"limit30", 7, 1, 0, 200, {}, {}, {}, 30},
    {"limit150", 3, 1, 0, 150, {}, {}, {}, 150},
    {"limit1", 3, 1, 0, 100, {}, {}, {}, 1},
    // Enough trials that a finished dual layer is woken by the limit and
    // draws its C cells once more at its frozen clocks.
    {"limit12_many", 3, 1, 3, 1500, {}, {}, {}, 12},
    {"limit60_many", 7, 1, 0, 1000, {}, {}, {}, 60},
    {"lengths6to64", 3, 1, 0, 150, 6, 58, {}, {}},
    {"short_rings", 7, 3, 0, 200, 1, 6, 3, {}},
    {"many_b", 3, 1, 0, 150, 30, 20, 25, {}},
    {"frozen_border", 3, 1, 0, 150, {}, {}, {}, {}, false, true},
    {"frozen_border_wide", 15, 7, 0, 100, 8, 30, {}, 60, false, true},
    {"rule_distance6", 35, 3, 0, 150, {}, {}, {}, {}, true},
    // (Among its trials is one whose finished dual layer is woken by the
    // limit of the primary and draws its C cells at its frozen clocks.)
    {"rule_distance6_right", 1, 33, 0, 150, {}, {}, {}, {}, true},
};

// Start-up, mask, fields, "Do from mask" or "Npoint", "Start test": as the
// command line prepares its window.
void prepare(windows::HeadlessApp& app, const Case& c) {
    cli::DWorkOptions o;
    o.left = c.left;
    o.right = c.right;
    o.points = c.points;
    o.lengthBase = c.base;
    o.lengthSpan = c.span;
    o.bSpan = c.bSpan;
    o.historyLimit = c.limit;
    o.ruleDistance6 = c.rule6;
    o.maxPoints = c.maxPoints;
    cli::prepareTestWindow(app, o);
    // The border is read at every step; no trial has been drawn yet.
    if (c.frozen) app.form->RadioGroup2.setItemIndex(0);
}

struct Seen {
    int length = 0, bCells = 0;
    std::int32_t depth = 0, endStep = 0;
    long long hits = 0;
    std::uint32_t randomAfter = 0;
    std::vector<std::int16_t> phases;  // rows 0..K, cells 0..length-1
    engine::Evaluation table;          // total, counts, U after the trial
    int warnings = 0;
    std::string firstWarning;
    bool stopped = false;
    std::vector<engine::TrialSights::Entry> sights;
};

engine::Evaluation statsOf(const model::Model& m, int points) {
    engine::Evaluation e;
    const auto& st = m.tableStats[static_cast<std::size_t>(points)];
    e.total = st.total;
    e.counts = st.counts;
    e.u = st.u;
    return e;
}

// The trials as the window plays them: entered into its table, or with a
// log, collected.
struct Plain {
    trial::Setup setup;
    std::int32_t depth0 = 0;
    model::Random random0;
    std::vector<Seen> trials;
};

Plain playPlain(const Case& c, std::optional<bool> counting) {
    windows::HeadlessApp app;
    windows::TForm1& f = *app.form;
    prepare(app, c);
    Plain out;
    model::Model& m = *app.model;
    out.setup = trial::setupOf(m, f.readMask());
    out.depth0 = m.predictionDepth;
    out.random0 = m.random;
    engine::TrialSights log;
    if (counting) {
        log.counting = *counting;
        f.observationLog = &log;
    }
    long long hitsBefore = 0;
    f.onTrialFinished = [&] {
        Seen s;
        s.length = m.ringLength;
        s.bCells = m.bCellsWanted;
        s.depth = m.predictionDepth;
        // Each press of the run and the theory pass count one, from -17.
        s.endStep = m.passCounter + 17 - 1;
        s.hits = m.testHitCount - hitsBefore;
        hitsBefore = m.testHitCount;
        s.randomAfter = m.random.state;
        const int k = engine::theoryDepth(m);
        for (int r = 0; r <= k; ++r)
            for (int i = 0; i < m.ringLength; ++i) s.phases.push_back(m.phaseMatrix[r][i]);
        s.table = statsOf(m, m.testPointCount);
        s.warnings = static_cast<int>(f.ambiguityCount);
        s.firstWarning = f.firstWarning;
        s.stopped = f.ambiguityStopped;
        s.sights = log.entries();
        log.clear();
        out.trials.push_back(std::move(s));
    };
    app.runUntil([&] { return f.finishedTrials >= c.trials || f.ambiguityStopped; });
    return out;
}

void expectSameTrial(const Seen& want, const trial::Kernel& k, const trial::TrialResult& got,
                     const model::Random& random, std::size_t t) {
    SCOPED_TRACE("trial " + std::to_string(t + 1));
    ASSERT_EQ(got.length, want.length);
    EXPECT_EQ(got.bCells, want.bCells);
    EXPECT_EQ(got.depth, want.depth);
    EXPECT_EQ(got.endStep, want.endStep);
    EXPECT_EQ(got.hits, want.hits);
    EXPECT_EQ(random.state, want.randomAfter);
    std::vector<std::int16_t> phases;
    for (int r = 0; r < k.rows(); ++r)
        for (int i = 0; i < got.length; ++i) phases.push_back(k.phase(r, i));
    EXPECT_EQ(phases, want.phases);
}

bool sameSights(const std::vector<engine::TrialSights::Entry>& a, const std::vector<engine::TrialSights::Entry>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k) {
        const auto &x = a[k], &y = b[k];
        if (x.first.pattern != y.first.pattern || x.first.row != y.first.row || x.first.cell != y.first.cell ||
            x.first.target != y.first.target || x.seq != y.seq || x.count != y.count)
            return false;
    }
    return true;
}

std::vector<trial::Variant> variants() {
    std::vector<trial::Variant> v;
    for (trial::Variant x : {trial::Variant::Portable, trial::Variant::Avx2, trial::Variant::Avx512})
        if (trial::variantRuns(x)) v.push_back(x);
    return v;
}

class KernelIdentity : public ::testing::TestWithParam<Case> {};

TEST_P(KernelIdentity, EnteredTrialForTrial) {
    const Case& c = GetParam();
    const Plain plain = playPlain(c, std::nullopt);
    ASSERT_FALSE(plain.trials.empty());
    for (trial::Variant v : variants()) {
        SCOPED_TRACE(trial::variantName(v));
        trial::Kernel k(plain.setup, plain.depth0, v);
        ASSERT_EQ(k.variant(), v);
        auto m = std::make_unique<model::Model>();
        const int n = plain.setup.points;
        m->testPointCount = n;
        m->table(n);
        engine::resetTable(*m, n);
        model::Random random = plain.random0;
        int warnings = 0;
        std::string first;
        bool stopped = false;
        for (std::size_t t = 0; t < plain.trials.size(); ++t) {
            const trial::TrialResult& r = k.play(random);
            const Seen& want = plain.trials[t];
            expectSameTrial(want, k, r, random, t);
            const engine::FillResult fill = k.enter(*m, [&](const engine::Ambiguity& a) {
                ++warnings;
                if (first.empty()) first = a.text;
                return true;
            });
            stopped = stopped || (fill.stopped && n == 4);
            const engine::Evaluation got = statsOf(*m, n);
            EXPECT_EQ(got.total, want.table.total) << "trial " << t + 1;
            EXPECT_EQ(got.counts, want.table.counts) << "trial " << t + 1;
            EXPECT_EQ(got.u, want.table.u) << "trial " << t + 1;
            EXPECT_EQ(warnings, want.warnings) << "trial " << t + 1;
            EXPECT_EQ(first, want.firstWarning) << "trial " << t + 1;
            EXPECT_EQ(stopped, want.stopped) << "trial " << t + 1;
            if (::testing::Test::HasFailure()) return;
        }
    }
}

TEST_P(KernelIdentity, CollectedTrialForTrial) {
    const Case& c = GetParam();
    for (bool counting : {true, false}) {
        SCOPED_TRACE(counting ? "every sight" : "first sights");
        const Plain plain = playPlain(c, counting);
        ASSERT_FALSE(plain.trials.empty());
        for (trial::Variant v : variants()) {
            SCOPED_TRACE(trial::variantName(v));
            trial::Kernel k(plain.setup, plain.depth0, v);
            model::Random random = plain.random0;
            // The window's table, unused while trials are collected.
            std::vector<std::uint8_t> scratch;
            if (plain.setup.points <= model::kMaxPoints) scratch.assign(engine::tableSize(plain.setup.points), 255);
            engine::TrialSights log;
            log.counting = counting;
            for (std::size_t t = 0; t < plain.trials.size(); ++t) {
                k.play(random);
                k.collect(log, &scratch);
                EXPECT_TRUE(sameSights(log.entries(), plain.trials[t].sights)) << "trial " << t + 1;
                EXPECT_EQ(log.sights(), [&] {
                    std::uint32_t n = 0;
                    for (const auto& e : plain.trials[t].sights) n += e.count;
                    return n;
                }()) << "trial " << t + 1;
                log.clear();
                if (::testing::Test::HasFailure()) return;
            }
            for (std::uint8_t e : scratch) ASSERT_EQ(e, 255) << "the scratch table is left as it was";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, KernelIdentity, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

TEST(KernelVariant, ForcedVariantIsUsedOnlyWhereItRuns) {
    for (trial::Variant v : {trial::Variant::Portable, trial::Variant::Avx2, trial::Variant::Avx512}) {
        trial::Kernel k({}, 0, v);
        EXPECT_EQ(k.variant(), trial::variantRuns(v) ? v : trial::Variant::Portable) << trial::variantName(v);
    }
    EXPECT_TRUE(trial::variantRuns(trial::chosenVariant()));
}

}  // namespace

namespace {

// A test that ends at its first ambiguity, played apart by two players that
// take turns at ranges of trials: each player's record lets it collect only
// what is new to it. Merged, the ranges must tell what the ranges of every
// first sight tell: the table, the first Warning, where the test stops, the
// estimate of unseen patterns and the verdict.
struct Apart {
    const char* name;
    Case c;
    long long trials;
    long long chunk;
    bool breaks = false;  // the test stops at an ambiguity within these trials
};

const Apart kApart[] = {
    {"startup", {"startup", 3, 1, 0, 0, {}, {}, {}, {}}, 3000, 37},
    {"five_points", {"five", 7, 1, 0, 0, {}, {}, {}, {}}, 1500, 50},
    {"nine_points", {"nine", 31, 7, 0, 0, {}, {}, {}, {}}, 1500, 100},
    {"ten_points", {"ten", 31, 15, 0, 0, {}, {}, {}, {}, false, false, model::kMaxTablePoints}, 1500, 100},
    {"broken_four_points", {"broken", 9, 1, 0, 0, 3, 4, {}, {}}, 2000, 29, true},
    {"three_points", {"three", 3, 1, 3, 0, {}, {}, {}, {}}, 500, 41, true},
    {"limit30", {"limit30", 7, 1, 0, 0, {}, {}, {}, 30}, 1500, 64},
};

class KernelApart : public ::testing::TestWithParam<Apart> {};

// `logged`: the sights the ranges hold, in all.
run::Outcome playApart(const Apart& a, const Plain& setup, bool onlyNew, double& estimate, std::size_t& logged) {
    const int n = setup.setup.points;
    std::vector<trial::Kernel> players;
    std::vector<trial::Kernel::Known> known;
    known.emplace_back(n);
    known.emplace_back(n);
    players.emplace_back(setup.setup, setup.depth0);
    players.emplace_back(setup.setup, setup.depth0);
    std::vector<std::uint8_t> scratch(engine::tableSize(n), 255);
    model::Random random = setup.random0;
    run::Merger merger;
    std::string error;
    engine::TrialSights log;
    log.counting = false;
    for (long long first = 1, turn = 0; first <= a.trials; first += a.chunk, ++turn) {
        trial::Kernel& k = players[static_cast<std::size_t>(turn % 2)];
        run::RangeBuilder builder(first);
        for (long long t = first; t < first + a.chunk && t <= a.trials; ++t) {
            const trial::TrialResult& r = k.play(random);
            if (onlyNew) k.collectNew(log, known[static_cast<std::size_t>(turn % 2)]);
            else k.collect(log, &scratch);
            logged += log.entries().size();
            builder.addTrial(log, r.hits);
            log.clear();
        }
        EXPECT_TRUE(merger.add(builder.take(), error)) << error;
    }
    estimate = merger.unseenEstimate();
    return run::finish(merger, n, true, {100, 1000});
}

TEST_P(KernelApart, OnlyWhatIsNewMergesToTheSameTest) {
    const Apart& a = GetParam();
    const Plain setup = [&] {
        windows::HeadlessApp app;
        prepare(app, a.c);
        Plain p;
        p.setup = trial::setupOf(*app.model, app.form->readMask());
        p.depth0 = app.model->predictionDepth;
        p.random0 = app.model->random;
        return p;
    }();
    double wantEstimate = 0, gotEstimate = 0;
    std::size_t wantLogged = 0, gotLogged = 0;
    const run::Outcome want = playApart(a, setup, false, wantEstimate, wantLogged);
    const run::Outcome got = playApart(a, setup, true, gotEstimate, gotLogged);
    // The record passes over what it knows (the point of it; without it the
    // results would be the same, only slower).
    EXPECT_LT(gotLogged, wantLogged / 2);
    EXPECT_EQ(got.end.trials, want.end.trials);
    EXPECT_EQ(got.end.hits, want.end.hits);
    EXPECT_EQ(got.end.table.total, want.end.table.total);
    EXPECT_EQ(got.end.table.counts, want.end.table.counts);
    EXPECT_EQ(got.end.table.u, want.end.table.u);
    EXPECT_EQ(want.stopped, a.breaks);
    EXPECT_EQ(got.stopped, want.stopped);
    EXPECT_EQ(got.firstWarning, want.firstWarning);
    EXPECT_EQ(got.firstTrial, want.firstTrial);
    EXPECT_EQ(got.firstRow, want.firstRow);
    EXPECT_EQ(got.firstCell, want.firstCell);
    EXPECT_EQ(got.settled, want.settled);
    EXPECT_DOUBLE_EQ(gotEstimate, wantEstimate);
    ASSERT_EQ(got.at.size(), want.at.size());
    for (std::size_t k = 0; k < got.at.size(); ++k) {
        EXPECT_EQ(got.at[k].table.total, want.at[k].table.total) << got.at[k].trials;
        EXPECT_EQ(got.at[k].table.counts, want.at[k].table.counts) << got.at[k].trials;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, KernelApart, ::testing::ValuesIn(kApart),
                         [](const ::testing::TestParamInfo<Apart>& i) { return std::string(i.param.name); });

}  // namespace

TEST(KernelVariant, EveryTransposeOfBitsIsTheTranspose) {
    std::uint64_t seed = 12345;
    const auto next = [&] {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return seed;
    };
    for (int round = 0; round < 100; ++round) {
        // Every other round only the low 32 bits are set, as from a ring of
        // at most 32 cells, and both ways of transposing them are asked for.
        const bool narrow = round % 2 == 1;
        std::uint64_t a[64];
        for (auto& w : a) {
            w = round % 5 == 0 ? (next() & next() & next()) : next();
            if (narrow) w &= 0xFFFFFFFFull;
        }
        for (trial::Variant v : variants())
            for (bool shorter : {false, narrow}) {
                std::uint64_t t[64];
                std::fill(std::begin(t), std::end(t), ~0ull);
                trial::transposeBits(v, a, t, shorter);
                for (int i = 0; i < 64; ++i)
                    for (int j = 0; j < 64; ++j)
                        ASSERT_EQ((t[i] >> j) & 1, (a[j] >> i) & 1)
                            << trial::variantName(v) << (shorter ? " narrow" : "") << " bit " << i << "," << j;
            }
    }
}

namespace {

// A kernel remembers which observations its table holds. When the table is
// cleared between trials ("Clear 93", a change of "Npoint"), what follows must
// be entered as into a new table.
TEST(KernelTable, AClearedTableIsFilledAgainAsANewOne) {
    for (const Case& c : {Case{"five", 7, 1, 0, 0, {}, {}, {}, {}}, Case{"nine", 31, 7, 0, 0, {}, {}, {}, {}}}) {
        SCOPED_TRACE(c.name);
        windows::HeadlessApp app;
        prepare(app, c);
        const trial::Setup setup = trial::setupOf(*app.model, app.form->readMask());
        const int n = setup.points;
        for (trial::Variant v : variants()) {
            SCOPED_TRACE(trial::variantName(v));
            auto kept = std::make_unique<model::Model>(), fresh = std::make_unique<model::Model>();
            for (model::Model* m : {kept.get(), fresh.get()}) {
                m->testPointCount = n;
                engine::resetTable(*m, n);
            }
            trial::Kernel k(setup, app.model->predictionDepth, v), other(setup, app.model->predictionDepth, v);
            model::Random a = app.model->random, b = app.model->random;
            for (int t = 0; t < 400; ++t) {
                k.play(a);
                k.enter(*kept, {});
                other.play(b);
            }
            engine::resetTable(*kept, n);
            for (int t = 0; t < 400; ++t) {
                k.play(a);
                k.enter(*kept, {});
                other.play(b);
                other.enter(*fresh, {});
            }
            EXPECT_GT(fresh->tableStats[static_cast<std::size_t>(n)].total, 0);
            EXPECT_EQ(kept->tableStats[static_cast<std::size_t>(n)].total, fresh->tableStats[static_cast<std::size_t>(n)].total);
            EXPECT_TRUE(kept->testTables[static_cast<std::size_t>(n)] == fresh->testTables[static_cast<std::size_t>(n)]);
        }
    }
}

}  // namespace
