// Trials played apart and merged: the merge against a table filled in order,
// the part file and its refusals, and the generator's start of every trial.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "../support/FileText.h"
#include "engine/Theory.h"
#include "run/DWork.h"
#include "run/Parts.h"
#include "setup/Setup.h"

namespace {

using engine::Observation;
using engine::ObservationLog;

// The patterns drawn below lie in 0..215 and index the resolution table kept for three points. The
// same count goes to resetTable, to finish and into every written part, whose reader refuses
// another count ("points 12").
constexpr int kPoints = 3;  // 216 patterns: small enough to collide often

// The table filled observation by observation, as one window's passes do.
struct Sequential {
    std::unique_ptr<model::Model> m = std::make_unique<model::Model>();
    // These are the counters the merged outcome must equal. trials and hits grow at the start of
    // each played trial, so a trial cut short by an ambiguity still counts. ambiguities counts
    // conflicting observations, not trials.
    long long ambiguities = 0, trials = 0, hits = 0;
    std::string firstWarning;
    bool stopped = false;
    // testPointCount is set before resetTable so that the emptied table is the one for kPoints. An
    // entry of 255 then marks a pattern not yet stored, which trial() relies on.
    Sequential() {
        m->testPointCount = kPoints;
        engine::resetTable(*m, kPoints);
    }
    // Reads one trial's observations in order. An entry equal to the target passes, an empty entry
    // (255) stores the target, and anything else is an ambiguity. Example: pattern 13 stored with
    // target 1 and later seen with target 2 counts one ambiguity and, if it is the first, sets
    // firstWarning. With stopAtFirst the rest of the log is dropped, and stopped makes the caller
    // play no further trial.
    void trial(const ObservationLog& log, long long h, bool stopAtFirst) {
        ++trials;
        hits += h;
        auto& table = m->testTables[kPoints];
        for (const Observation& o : log) {
            // The entry is read afresh for each observation, so whatever an earlier observation of
            // the same log stored is already compared here.
            const std::uint8_t e = table[o.pattern];
            if (e == o.target) continue;
            if (e == 255) {
                engine::storePattern(*m, kPoints, o.pattern, engine::mirrorPattern(kPoints, o.pattern), o.target);
                continue;
            }
            ++ambiguities;
            if (firstWarning.empty()) firstWarning = engine::ambiguityOf(kPoints, o, e).text;
            if (stopAtFirst) {
                stopped = true;
                return;
            }
        }
    }
};

// Builds n trial logs of 0 to 40 observations each, so empty trials occur. The target is normally
// pattern mod 6, so with otherPhase 0 no pattern ever meets two targets. With probability
// otherPhase it becomes (pattern + 1) mod 6: pattern 13 gives 1 or, flipped, 2. Row and cell only
// fill the observation; Sequential never reads them.
std::vector<ObservationLog> randomTrials(std::mt19937& rng, int n, int patterns, double otherPhase) {
    std::vector<ObservationLog> logs(n);
    std::uniform_int_distribution<int> pattern(0, patterns - 1), length(0, 40), row(0, 30), cell(0, 20);
    std::bernoulli_distribution flip(otherPhase);
    for (auto& log : logs) {
        const int len = length(rng);
        for (int k = 0; k < len; ++k) {
            const auto p = static_cast<std::uint32_t>(pattern(rng));
            // Mostly one phase per pattern (a working mask), sometimes another.
            const int t = flip(rng) ? static_cast<int>((p + 1) % 6) : static_cast<int>(p % 6);
            log.push_back({p, static_cast<std::uint16_t>(row(rng)), static_cast<std::uint8_t>(cell(rng)),
                           static_cast<std::uint8_t>(t)});
        }
    }
    return logs;
}

TEST(Parts, MergedRangesGiveTheTableFilledInOrder) {
    // One generator seeded with 7 serves all cases in turn, so each case's logs depend on the
    // draws of the cases before it, and the whole test repeats exactly.
    std::mt19937 rng(7);
    struct Case {
        int patterns;
        double otherPhase;
        bool stopAtFirst;
    } cases[] = {{216, 0.0, false}, {216, 0.002, true}, {216, 0.01, false}, {60, 0.05, true}, {216, 0.3, false}};
    for (const Case& c : cases) {
        const std::vector<ObservationLog> logs = randomTrials(rng, 300, c.patterns, c.otherPhase);
        std::vector<long long> hits(logs.size());
        // Each trial gets a hit count of 1 when the draw is divisible by 3, else 0.
        for (auto& h : hits) h = rng() % 3 == 0;
        Sequential seq;
        // These are the trial counts at which the table is snapshotted. Counts past a stop are
        // never reached, so wanted is then shorter, and finish must leave out the same ones, as
        // the size assertion further down checks.
        std::vector<long long> at{1, 7, 50, 299};
        std::vector<engine::Evaluation> wanted;
        for (std::size_t t = 0; t < logs.size() && !seq.stopped; ++t) {
            seq.trial(logs[t], hits[t], c.stopAtFirst);
            // seq.trials has already been incremented, so the snapshot at 7 is the table after the
            // seventh trial, logs[6].
            if (std::find(at.begin(), at.end(), seq.trials) != at.end())
                wanted.push_back(engine::evaluateResolutionTable(*seq.m));
        }
        const engine::Evaluation end = engine::evaluateResolutionTable(*seq.m);
        // Split at uneven places; every split merges to the same end.
        for (const std::vector<int>& cuts : {std::vector<int>{300}, {1, 300}, {13, 14, 150, 300}, {100, 200, 300}}) {
            run::Merger merger;
            std::string error;
            int from = 0;
            for (int cut : cuts) {
                // Trials are numbered from 1 while logs is indexed from 0, so the range starting
                // at trial from + 1 takes logs[from] first.
                run::RangeBuilder b(from + 1);
                // Every log is added, even after seq stopped, so the merger holds trials that the
                // sequential play never reached.
                for (int t = from; t < cut; ++t) b.addTrial(logs[t], hits[t]);
                ASSERT_TRUE(merger.add(b.take(), error)) << error;
                from = cut;
            }
            // finish must therefore apply the stop itself. With stopAtFirst, the end counts must
            // match seq.trials and seq.hits, not all 300 trials.
            const run::Outcome out = run::finish(merger, kPoints, c.stopAtFirst, at);
            SCOPED_TRACE(::testing::Message() << c.patterns << " " << c.otherPhase << " cuts " << cuts.size());
            EXPECT_EQ(out.end.trials, seq.trials);
            EXPECT_EQ(out.end.hits, seq.hits);
            EXPECT_EQ(out.end.table.total, end.total);
            EXPECT_EQ(out.end.table.counts, end.counts);
            EXPECT_EQ(out.end.table.u, end.u);
            EXPECT_EQ(out.ambiguities, seq.ambiguities);
            EXPECT_EQ(out.stopped, seq.stopped);
            EXPECT_EQ(out.firstWarning, seq.firstWarning);
            ASSERT_EQ(out.at.size(), wanted.size());
            for (std::size_t k = 0; k < wanted.size(); ++k) {
                EXPECT_EQ(out.at[k].table.counts, wanted[k].counts) << at[k];
                EXPECT_EQ(out.at[k].table.u, wanted[k].u) << at[k];
            }
        }
    }
}

TEST(Parts, SettlingEstimateFromPatternsSeenInOneAndTwoTrials) {
    EXPECT_DOUBLE_EQ(run::chao2Unseen(0, 5, 100), 0.0);
    // This uses the formula given in the next test, (T - 1) / T * Q1 (Q1 - 1) / (2 (Q2 + 1)). Q1 =
    // 4, Q2 = 2, T = 10 gives 0.9 * 12 / 6 = 1.8, and Q1 = 0 gives 0 whatever Q2 is.
    EXPECT_DOUBLE_EQ(run::chao2Unseen(4, 0, 10), 0.9 * 4 * 3 / 2.0);
    EXPECT_DOUBLE_EQ(run::chao2Unseen(4, 2, 10), 0.9 * 4 * 3 / 6.0);
    // Every pattern in every trial: nothing left unseen, and C stood still.
    run::Merger m;
    run::RangeBuilder b(1);
    // Patterns 0 and 6 carry phase 0 and pattern 1 carries phase 1. Each is seen in all ten
    // trials, so none is seen in exactly one or two, and Q1 = Q2 = 0.
    const ObservationLog all{{0, 0, 0, 0}, {1, 0, 0, 1}, {6, 0, 0, 0}};
    for (int t = 0; t < 10; ++t) b.addTrial(all, 0);
    std::string error;
    ASSERT_TRUE(m.add(b.take(), error));
    EXPECT_DOUBLE_EQ(m.unseenEstimate(), 0.0);
    EXPECT_TRUE(m.settled());
    // A phase-0 pattern seen only in the last trial: unseen ones are likely,
    // and C changed in the second half.
    run::RangeBuilder c(11);
    c.addTrial({{7, 0, 0, 0}}, 0);
    ASSERT_TRUE(m.add(c.take(), error));
    EXPECT_EQ(m.lastCChange(), 11);
    EXPECT_FALSE(m.settled());
}

// The settling rule has two halves, both needed: the estimate of unseen
// patterns below one half, and no new "=  0" pattern in the second half of
// the trials. Each case lays out in which trials each pattern is seen.
TEST(Parts, SettlingNeedsBothFewUnseenPatternsAndAStillCCount) {
    struct Sighting {
        std::uint32_t pattern;
        std::uint8_t phase;
        std::vector<int> trials;
    };
    struct Case {
        const char* what;
        int trials;
        std::vector<Sighting> sightings;
        double unseen;  // (T - 1) / T * Q1 (Q1 - 1) / (2 (Q2 + 1)), worked out here
        bool settled;
    };
    // Pattern 1 with phase 0 appears in every trial of every case, so it never counts as seen once
    // or twice, and it puts a C change at trial 1 in each case.
    const std::vector<int> everyTrial{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // One pattern seen twice turns 0.9 * 2 * 1 / 2 = 0.9 into 0.9 * 2 * 1 / 4 = 0.45, which is
    // under the one-half bound. A C change at trial 5 of 10 still falls in the first half; one at
    // trial 6 does not.
    const Case cases[] = {
        {"four patterns seen once: 0.9 * 4 * 3 / 2", 10,
         {{1, 0, everyTrial}, {10, 1, {2}}, {11, 1, {3}}, {12, 1, {4}}, {13, 1, {5}}}, 5.4, false},
        {"two once, none twice: 0.9 * 2 / 2", 10, {{1, 0, everyTrial}, {10, 1, {2}}, {11, 1, {3}}}, 0.9, false},
        {"two once, one twice: 0.9 * 2 / 4", 10,
         {{1, 0, everyTrial}, {10, 1, {2}}, {11, 1, {3}}, {12, 1, {4, 5}}}, 0.45, true},
        {"one once", 10, {{1, 0, everyTrial}, {10, 1, {2}}}, 0.0, true},
        {"C changed at trial 6 of 10", 10, {{1, 0, everyTrial}, {20, 0, {6, 7, 8, 9, 10}}}, 0.0, false},
        {"C changed at trial 5 of 10: the half exactly", 10, {{1, 0, everyTrial}, {20, 0, {5, 6, 7, 8, 9, 10}}},
         0.0, true},
        {"a late phase-1 pattern is no C change", 10, {{1, 0, everyTrial}, {20, 1, {8, 9, 10}}}, 0.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        run::RangeBuilder b(1);
        // Every trial from 1 to c.trials goes into one range, and pattern 1 makes every log
        // non-empty, so T is 10 in the formula.
        for (int t = 1; t <= c.trials; ++t) {
            ObservationLog log;
            for (const Sighting& s : c.sightings)
                if (std::find(s.trials.begin(), s.trials.end(), t) != s.trials.end())
                    log.push_back({s.pattern, 3, 4, s.phase});
            b.addTrial(log, 0);
        }
        run::Merger m;
        std::string error;
        ASSERT_TRUE(m.add(b.take(), error)) << error;
        // EXPECT_NEAR is used because the estimate is a floating quotient, such as 0.9 * 2 / 4.
        EXPECT_NEAR(m.unseenEstimate(), c.unseen, 1e-12);
        EXPECT_EQ(m.settled(), c.settled);
    }
}

// Makes a part for trials first..last with one observation per trial: pattern t mod 216, target t
// mod 6, a fixed row 3 and cell 4, and a hit of 1 on odd trials. The test text and the three
// offsets go with kPoints; the refusal tests edit lines of its written form.
run::Part part(long long first, long long last) {
    run::Part p;
    p.test = "left 3 right 1";
    p.points = kPoints;
    p.offsets = {-1, 0, 1};
    run::RangeBuilder b(first);
    for (long long t = first; t <= last; ++t)
        b.addTrial({{static_cast<std::uint32_t>(t % 216), 3, 4, static_cast<std::uint8_t>(t % 6)}}, t % 2);
    p.range = b.take();
    return p;
}

// The part read back must write exactly the same text. Each refusal swaps one piece of that
// output, and replace looks the piece up first. Every from text must therefore occur in it, or
// std::string::replace throws std::out_of_range on npos.
TEST(Parts, FileRoundTripAndRefusals) {
    const run::Part p = part(5, 40);
    run::Part q;
    std::string error;
    ASSERT_TRUE(run::parsePart(run::writePart(p), q, error)) << error;
    EXPECT_EQ(run::writePart(q), run::writePart(p));
    const std::string good = run::writePart(p);
    const auto replace = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    struct Case {
        std::string bytes, message;
    } cases[] = {
        {"", "not a D Work part"},
        {good.substr(0, good.find("end\n")), "ends early"},
        {good + "seen 1 1 5 9 0 0 1 1\n", "text after"},
        {replace("points 3", "points 12"), "point count"},
        {replace("offsets -1 0 1", "offsets -1 0"), "offsets"},
        {replace("trials 5 40", "trials 40 5"), "trials A B"},
        {replace("seen 5 5 5 0", "seen 216 5 5 0"), "out of range"},
        {replace("seen 5 5 5 0", "seen 5 6 5 0"), "out of range"},
        {replace("seen 5 5 5 0", "seen 5 5 41 0"), "out of range"},
        {replace("seen 6 0 6 0", "seen 5 5 6 0"), "given twice"},
        {replace("seen 6 0 6 0", "seen 6 0 4 0"), "out of range"},
        {replace("seen 7 1 7 0", "seen 7 1 6 0"), "out of order"},
        {replace("hit 5 1", "hit 99 1"), "hit outside"},
    };
    for (const Case& c : cases) {
        run::Part r;
        // Parsing must fail, and the error must contain the case's message. The empty input is
        // refused outright, a cut before "end\n" as ending early, and anything after it as text
        // after.
        EXPECT_FALSE(run::parsePart(c.bytes, r, error)) << c.message;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(Parts, APartChangedAfterItWasWrittenIsRefused) {
    const std::string good = run::writePart(part(5, 40));
    run::Part q;
    std::string error;
    ASSERT_TRUE(run::parsePart(good, q, error)) << error;
    const auto replace = [&](const std::string& from, const std::string& to) {
        return testing_support::replaced(good, from, to);
    };
    // Each change leaves a part that reads well but for its checksum.
    const std::string changed[] = {
        replace("seen 5 5 5 0 3 4 1 1\n", "seen 5 5 5 0 3 4 1000 1\n"),  // a count x 1000
        replace("seen 5 5 5 0 3 4 1 1\n", "seen 5 0 5 0 3 4 1 1\n"),     // another phase
        replace("seen 5 5 5 0 3 4 1 1\n", ""),                            // a pattern deleted
        replace("hit 5 1\n", ""),                                         // a hit removed
        replace("trials 5 40", "trials 5 80"),
        replace("test left 3", "test left 5"),
        replace("program zoo2d3", "program zoo2d2"),
    };
    for (const std::string& bytes : changed) {
        run::Part r;
        EXPECT_FALSE(run::parsePart(bytes, r, error)) << bytes;
        EXPECT_NE(error.find("checksum does not match"), std::string::npos) << error;
    }
    // The older format had no checksum: nothing shows it is unchanged.
    std::string old = replace("zoo2d3 dwork part 2", "zoo2d3 dwork part 1");
    old.erase(old.find("checksum "));
    EXPECT_FALSE(run::parsePart(old, q, error));
    EXPECT_NE(error.find("older format"), std::string::npos) << error;
}

// mergeParts orders parts by their first trial, so 21..30, 1..10 and 11..20 merge to 30 trials.
// The error text is compared whole and stays empty on success. A first range that does not start
// at trial 1 is a gap too. An exact repeat is reported as a duplicate, a partial one as an
// overlap.
TEST(Parts, MergeOrdersPartsAndRefusesGapsAndOverlaps) {
    struct Case {
        std::vector<std::pair<long long, long long>> ranges;
        std::string error;  // empty: merges
    } cases[] = {
        {{{21, 30}, {1, 10}, {11, 20}}, ""},
        {{{1, 10}, {12, 20}}, "gap: trials 11..11 are missing"},
        {{{5, 10}}, "gap: trials 1..4 are missing"},
        {{{1, 10}, {1, 10}}, "duplicate range 1..10"},
        {{{1, 10}, {8, 20}}, "overlap: 1..10 and 8..20"},
    };
    for (const Case& c : cases) {
        std::vector<run::Part> parts;
        for (const auto& [a, b] : c.ranges) parts.push_back(part(a, b));
        run::Merger merger;
        std::string error;
        EXPECT_EQ(run::mergeParts(parts, merger, error), c.error.empty()) << error;
        EXPECT_EQ(error, c.error);
        if (c.error.empty()) {
            EXPECT_EQ(merger.trials(), 30);
        }
    }
    std::vector<run::Part> other{part(1, 10), part(11, 20)};
    // The ranges fit together here, so only the differing test text can cause the refusal.
    other[1].test = "left 5 right 1";
    run::Merger merger;
    std::string error;
    EXPECT_FALSE(run::mergeParts(other, merger, error));
    EXPECT_NE(error.find("different tests"), std::string::npos);
}

TEST(Parts, SkippingATrialLeavesTheGeneratorWhereTheTrialDoes) {
    auto m = std::make_unique<model::Model>();
    std::mt19937 rng(3);
    // For 300 random settings, including negative length bases, B spans and C counts, skipTrial on
    // a copy of the generator must land on the state the model's generator reaches after nextTrial
    // and randomConfiguration start that trial.
    for (int k = 0; k < 300; ++k) {
        m->testLengthBase = static_cast<std::int32_t>(rng() % 70) - 3;
        m->testLengthSpan = static_cast<std::int32_t>(rng() % 40);
        m->testBSpan = static_cast<std::int32_t>(rng() % 80) - 10;
        m->cCellsWanted = static_cast<std::int32_t>(rng() % 12) - 2;
        m->random.state = static_cast<std::uint32_t>(rng());
        model::Random skipped = m->random;
        run::skipTrial(skipped, *m);
        run::nextTrial(*m);
        setup::randomConfiguration(*m);
        ASSERT_EQ(skipped.state, m->random.state) << k;
    }
}

}  // namespace

namespace {
// A run's sights kept apart, cleared and reused many times over: each
// pattern and target once, with its first sight and its count.
TEST(TrialSights, DistinctSightsSurviveClearingAndGrowth) {
    engine::TrialSights sights;
    std::mt19937 rng(11);
    for (int run = 0; run < 200; ++run) {
        // The same TrialSights object is reused for 200 runs. Odd runs draw from up to 3000
        // patterns, so its storage grows; even runs draw from up to 40, so pairs repeat often. n
        // may be 0, giving an empty run.
        const int patterns = 1 + static_cast<int>(rng() % (run % 2 ? 3000 : 40));
        std::map<std::pair<std::uint32_t, int>, std::pair<std::uint32_t, std::uint32_t>> want;  // first seq, count
        const int n = static_cast<int>(rng() % 5000);
        for (int k = 0; k < n; ++k) {
            const auto p = static_cast<std::uint32_t>(rng() % patterns);
            const int t = static_cast<int>(rng() % 2);
            // try_emplace leaves an existing entry unchanged, so w.first stays the index of the
            // first sight within this run. Matching e.seq to it requires clear to restart the
            // sequence at 0.
            auto [it, fresh] = want.try_emplace({p, t}, static_cast<std::uint32_t>(k), 0);
            ++it->second.second;
            sights.add({p, 0, 0, static_cast<std::uint8_t>(t)});
        }
        ASSERT_EQ(sights.entries().size(), want.size()) << run;
        ASSERT_EQ(sights.sights(), static_cast<std::uint32_t>(n));
        for (const auto& e : sights.entries()) {
            const auto& w = want.at({e.first.pattern, e.first.target});
            ASSERT_EQ(e.seq, w.first);
            ASSERT_EQ(e.count, w.second);
        }
        sights.clear();
    }
}
}  // namespace

namespace {

// A merge that keeps of the hits only the counts it will be asked for gives
// the same NX at each of them and at the end, and holds no more than the
// last range's hits.
TEST(Parts, FoldedHitsGiveTheSameCountsAtTheAskedTrials) {
    std::mt19937 rng(7);
    const std::vector<long long> at = {1, 2, 5, 10, 20, 50, 100, 200, 500, 999};
    run::Merger kept, folded;
    // foldHitsAt is set before any range is added. The same ranges go into both mergers: kept
    // holds every hit, and folded keeps only what the asked counts need.
    folded.foldHitsAt(at);
    std::string error;
    long long first = 1;
    std::size_t lastRangeHits = 0;
    while (first <= 1000) {
        run::TrialRange r;
        r.first = first;
        // Ranges of 1 to 90 trials follow each other without gaps, and the last one is cut at
        // 1000. About one trial in four gets a hit of 1 or 2.
        r.last = std::min<long long>(1000, first + static_cast<long long>(rng() % 90));
        for (long long t = r.first; t <= r.last; ++t)
            if (rng() % 4 == 0) r.hits.emplace_back(t, 1 + static_cast<long long>(rng() % 2));
        lastRangeHits = r.hits.size();
        ASSERT_TRUE(kept.add(r, error)) << error;
        ASSERT_TRUE(folded.add(r, error)) << error;
        first = r.last + 1;
    }
    const run::Outcome want = run::finish(kept, 4, false, at), got = run::finish(folded, 4, false, at);
    ASSERT_EQ(got.at.size(), want.at.size());
    for (std::size_t k = 0; k < want.at.size(); ++k) EXPECT_EQ(got.at[k].hits, want.at[k].hits) << want.at[k].trials;
    EXPECT_EQ(got.end.hits, want.end.hits);
    EXPECT_GT(want.end.hits, 0);
    // Folding leaves only the hits of the last range added. Yet hitsUpTo agrees at every asked
    // trial, and at every trial from the first kept hit up to 1000; with no kept hit, only trial
    // 1000 is checked.
    EXPECT_EQ(folded.merged().hits.size(), lastRangeHits);
    for (long long t : at) EXPECT_EQ(folded.hitsUpTo(t), kept.hitsUpTo(t)) << t;
    for (long long t = folded.merged().hits.empty() ? 1000 : folded.merged().hits.front().first; t <= 1000; ++t)
        EXPECT_EQ(folded.hitsUpTo(t), kept.hitsUpTo(t)) << t;
}

}  // namespace
