/*
 * Checks the engine's theory steps against hand-traced cases and a plain brute-force scan.
 * buildPhaseMatrix turns the step matrices of the plain and dual histories into a phase matrix and
 * rewrites those steps in place. fillResolutionTable then scans each row below the depth. For each
 * cell it reads the phases at the test offsets as a base-6 pattern and records the next row's
 * phase as that pattern's successor, passing each conflict to a callback as an Ambiguity.
 * storePattern, resetTable and evaluateResolutionTable keep running statistics per point count,
 * which the tests compare with a full walk of the table by testing_support::scanResolutionTable.
 * All state lives in one Model, and each step reads what the previous one left there.
 */
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "../support/Oracles.h"
#include "engine/Theory.h"

namespace {

using model::Model;

// Gives the ring and both square sides one length, so every cell index wraps at len; all other
// fields keep the model's defaults, which the tests below rely on.
std::unique_ptr<Model> makeModel(int len, int depth) {
    auto m = std::make_unique<Model>();
    m->ringLength = m->squareRows = m->squareCols = len;
    m->predictionDepth = depth;
    return m;
}

// Reads the digits as a base-6 number, first digit most significant: {0, 1, 2} gives (0·6 + 1)·6 +
// 2 = 8, the slot that pattern takes in a resolution table.
std::size_t index(const std::vector<int>& digits) {
    std::size_t p = 0;
    for (int d : digits) p = p * 6 + static_cast<std::size_t>(d);
    return p;
}

// Same number for the mirror image, each digit swapped between the halves 0..2 and 3..5: {0, 1, 2}
// becomes {3, 4, 5}, i.e. 3·36 + 4·6 + 5 = 137.
std::size_t mirrorIndex(const std::vector<int>& digits) {
    std::size_t p = 0;
    for (int d : digits) p = p * 6 + static_cast<std::size_t>(d < 3 ? d + 3 : d - 3);
    return p;
}

// With ring 3 and depth 2, rows 0..2 are converted and row 3 is left as it was. Steps in the ring
// come back as (step - 1) % 3 with C++'s truncating remainder, so 5 gives 1, 3 gives 2 and -1
// gives -2; a cell without an event reads -99.
TEST(PhaseMatrix, PhasesOfBothLayersAndTheStepMatricesRewrittenInPlace) {
    auto m = makeModel(3, 2);
    m->historyC[0][0] = 1;
    m->historyCStep[0][0] = 5;  // phase (5 - 1) mod 3 = 1
    m->dualHistoryC[1][1] = 1;
    m->dualHistoryCStep[1][1] = 3;  // dual phase 2 -> 5
    m->historyC[2][2] = 1;
    m->historyCStep[2][2] = 1;
    m->dualHistoryC[2][2] = 1;
    m->dualHistoryCStep[2][2] = 2;  // the dual event wins: 1 + 3
    m->historyC[3][0] = 1;          // row 3 lies beyond K
    m->historyCStep[3][0] = 7;
    engine::buildPhaseMatrix(*m);
    EXPECT_EQ(m->phaseMatrix[0][0], 1);
    EXPECT_EQ(m->phaseMatrix[0][1], -99);
    EXPECT_EQ(m->phaseMatrix[1][1], 5);
    EXPECT_EQ(m->phaseMatrix[2][2], 4);
    EXPECT_EQ(m->phaseMatrix[3][0], -99);
    EXPECT_EQ(m->historyCStep[3][0], 7);
    EXPECT_EQ(m->historyCStep[0][0], 1);
    EXPECT_EQ(m->historyCStep[0][1], -2) << "a never-set -1 becomes -2";
    EXPECT_EQ(m->dualHistoryCStep[1][1], 2);
    EXPECT_EQ(m->historyCStep[0][3], -1) << "cells beyond the ring are left alone";

    // A second pass on the same history shifts the phases again.
    engine::buildPhaseMatrix(*m);
    // The second pass reads the steps the first one rewrote: 1 becomes (1 - 1) % 3 = 0.
    EXPECT_EQ(m->historyCStep[0][0], 0);
    EXPECT_EQ(m->phaseMatrix[0][0], 0);
    EXPECT_EQ(m->historyCStep[0][1], 0);  // (-2 - 1) mod 3
    // The dual step, already rewritten to 2, gives (2 - 1) % 3 = 1, plus 3.
    EXPECT_EQ(m->phaseMatrix[1][1], 4);
}

// Ring 2 at depth 0 converts row 0 only. Both the backward step -3 and the step 0 come out as -1,
// and the scan treats a negative phase as no event.
TEST(PhaseMatrix, NegativeStepsGiveNegativePhases) {
    auto m = makeModel(2, 0);
    m->historyC[0][0] = 1;
    m->historyCStep[0][0] = -3;  // recorded while counting backwards
    m->historyC[0][1] = 1;
    m->historyCStep[0][1] = 0;
    engine::buildPhaseMatrix(*m);
    EXPECT_EQ(m->phaseMatrix[0][0], -1);
    EXPECT_EQ(m->phaseMatrix[0][1], -1);
}

// Depth 10 gives eleven lines, one per row 0..10; every value is followed by a space, and rows
// below 10 get two leading spaces while row 10 gets none. Step 3 on a ring of 3 gives phase 2, and
// dual step 4 gives 0 + 3.
TEST(PhaseMatrix, ListingFormat) {
    auto m = makeModel(3, 10);
    m->historyC[0][1] = 1;
    m->historyCStep[0][1] = 3;
    m->dualHistoryC[10][2] = 1;
    m->dualHistoryCStep[10][2] = 4;
    engine::buildPhaseMatrix(*m);
    const auto lines = engine::phaseListing(*m);
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[0], "  0|-99 2 -99 ");
    EXPECT_EQ(lines[9], "  9|-99 -99 -99 ");
    EXPECT_EQ(lines[10], "10|-99 -99 3 ");
}

// ---- the resolution table -------------------------------------------------------

struct Report {
    // One ambiguity as the scan reports it: where it turned up, the successor just seen, the one
    // already stored, and the rendered message.
    int row, cell, target, stored;
    std::string text;
    // Defaulted equality lets whole report lists be compared with ASSERT_EQ.
    bool operator==(const Report&) const = default;
};

// gtest picks this overload to print a Report when a comparison fails.
void PrintTo(const Report& r, std::ostream* os) {
    *os << "{row " << r.row << ", cell " << r.cell << ", t " << r.target << ", E " << r.stored << ", \"" << r.text << "\"}";
}

// The scan written the plain way: every row, every cell, every point.
std::vector<Report> referenceFill(Model& m, std::vector<std::uint8_t>& table, int answersBeforeStop) {
    std::vector<Report> reports;
    // Four points start at row 1, the others at row 0; row r + 1 always gives the successor, so
    // the last row read as a pattern is K - 1.
    const int n = m.testPointCount, len = m.ringLength, k = m.predictionDepth;
    for (int r = n == 4 ? 1 : 0; r < k; ++r)
        for (int i = 0; i < len; ++i) {
            // A negative successor means no event there, so the cell contributes nothing.
            const int t = m.phaseMatrix[r + 1][i];
            if (t < 0) continue;
            std::vector<int> digits;
            // The double remainder folds any offset onto the ring: -4 on a ring of 3 gives (-1 +
            // 3) % 3 = 2.
            for (int c = 0; c < n; ++c) digits.push_back(m.phaseMatrix[r][((i + m.testOffsets[c]) % len + len) % len]);
            bool skip = false;
            for (int d : digits) skip = skip || d < 0;
            if (skip) continue;
            // 255 marks an empty slot. The first successor seen is stored and later ones are only
            // compared with it, so a conflicting successor leaves the slot as it was.
            auto& e = table[index(digits)];
            if (e == 255) {
                e = static_cast<std::uint8_t>(t);
                continue;
            }
            if (e == t) continue;
            engine::Ambiguity a;
            a.points = n;
            a.row = r;
            a.cell = i;
            a.target = t;
            a.stored = e;
            // An Ambiguity carries at most nine digits.
            for (int c = 0; c < n && c < 9; ++c) a.digits[c] = digits[c];
            reports.push_back({r, i, t, e, engine::ambiguityText(a)});
            // Four points end at their first ambiguity whatever the host answers; other counts end
            // once answersBeforeStop reports are made, like a host that answers false to that
            // report.
            if (n == 4 || static_cast<int>(reports.size()) == answersBeforeStop) return reports;
        }
    return reports;
}

// Uses the model's default four points at offsets -2..1; depth 3 scans rows 1 and 2. Row 1 stores
// the four rotations of 0 1 2 3 with successors 0..3 taken from row 2. In row 2, cells 0 and 1
// agree with what is stored, then cell 2 brings 5 against the stored 2 and the scan stops there.
TEST(ResolutionTable, FourPointAmbiguityStopsTheScanAtItsRow) {
    auto m = makeModel(4, 3);
    // Row 0 would give patterns if it were scanned; with 4 points it is not.
    const std::int16_t rows[4][4] = {{1, 1, 1, 1}, {0, 1, 2, 3}, {0, 1, 2, 3}, {0, 1, 5, 4}};
    for (int r = 0; r < 4; ++r)
        for (int i = 0; i < 4; ++i) m->phaseMatrix[r][i] = rows[r][i];
    std::vector<std::string> texts;
    const auto res = engine::fillResolutionTable(*m, [&](const engine::Ambiguity& a) {
        texts.push_back(a.text);
        return true;  // an Ok answer does not matter: 4 points always stop
    });
    EXPECT_TRUE(res.stopped);
    EXPECT_EQ(res.ambiguities, 1);
    ASSERT_EQ(texts.size(), 1u);
    // Cell 2 of row 2: points at -2, -1, 0, 1 read 0 1 2 3; stored 2, now 5.
    EXPECT_EQ(texts[0], "Y3 X2 (5)   0  1  2  3    T2    AMBIGUITY!!!  ");
    EXPECT_EQ(m->stepCount, 2);
    const auto& t = m->testTables[4];
    EXPECT_EQ(t[index({0, 1, 2, 3})], 2);
    EXPECT_EQ(t[index({1, 1, 1, 1})], 255) << "row 0 never contributes";
    EXPECT_EQ(t[index({2, 3, 0, 1})], 0);
    EXPECT_EQ(t[index({1, 2, 3, 0})], 3);
    // The four stored patterns are the rotations stored from row 1.
    EXPECT_EQ(m->tableStats[4].total, 4) << "the cell after the ambiguity (a new pattern) was not examined";
}

// A scan that runs to the end is not stopped and leaves the depth in stepCount, raised to 1 for
// four points. A null callback is passed because no ambiguity arises.
TEST(ResolutionTable, CompleteScanLeavesTheDepthInTheStepCounter) {
    auto m = makeModel(4, 0);  // K = 0: nothing to scan
    m->testPointCount = 4;
    EXPECT_FALSE(engine::fillResolutionTable(*m, nullptr).stopped);
    EXPECT_EQ(m->stepCount, 1) << "at least 1 for 4 points";
    m->testPointCount = 3;
    engine::fillResolutionTable(*m, nullptr);
    EXPECT_EQ(m->stepCount, 0);
    m->predictionDepth = 6;
    engine::fillResolutionTable(*m, nullptr);
    EXPECT_EQ(m->stepCount, 6);
    EXPECT_EQ(m->tableStats[3].total, 0) << "a phase matrix of -99 only stores nothing";
}

// Three points print the row as it is, T with the stored value and E with the successor, the last
// digit behind a bar. Every other count prints the row one higher, the successor in parentheses
// and T with the stored value. Five and six points show only four digits, seven and more only
// seven, and only seven puts T after the warning.
TEST(ResolutionTable, AmbiguityTextsOfEveryPointCount) {
    engine::Ambiguity a;
    a.row = 4;
    a.cell = 7;
    a.target = 5;
    a.stored = 1;
    a.digits = {0, 1, 2, 3, 4, 5, 0, 1, 2};
    const std::pair<int, const char*> cases[] = {
        {3, "Y4 X7   0 1|2    T1 E5"},
        {4, "Y5 X7 (5)   0  1  2  3    T1    AMBIGUITY!!!  "},
        {5, "Y5 X7 (5)    0 1|2|3    T1    AMBIGUITY!!!  "},
        {6, "Y5 X7 (5)    0 1|2|3    T1    AMBIGUITY!!!  "},
        {7, "Y5 X7 (5)    0 1 2 3 4 5 0    AMBIGUITY!!!      T1"},
        {8, "Y5 X7 (5)    0 1 2 3 4 5 0    T1    AMBIGUITY!!!  "},
        {9, "Y5 X7 (5)    0 1 2 3 4 5 0    T1    AMBIGUITY!!!  "},
    };
    for (const auto& [points, text] : cases) {
        a.points = points;
        EXPECT_EQ(engine::ambiguityText(a), text) << points;
    }
}

// Depth 2 scans rows 0 and 1, but row 1's successors lie in the unset row 2, so only row 0 counts.
// Each cell of row 0 reads 0 0 0 (slot 0): cell 0 stores 1, cells 2 and 4 agree, and cells 1 and 3
// bring 2 and 4 and are reported.
TEST(ResolutionTable, OtherPointCountsReportEveryAmbiguousCellUntilTheHostStops) {
    auto m = makeModel(5, 2);
    m->testPointCount = 3;
    m->testOffsets = {-1, 0, 1};
    // All of row 0 reads 0 0 0; row 1 gives three different successors.
    for (int i = 0; i < 5; ++i) m->phaseMatrix[0][i] = 0;
    const std::int16_t targets[5] = {1, 2, 1, 4, 1};
    for (int i = 0; i < 5; ++i) m->phaseMatrix[1][i] = targets[i];
    for (int i = 0; i < 5; ++i) m->phaseMatrix[1][i] = targets[i];
    std::vector<std::string> texts;
    auto res = engine::fillResolutionTable(*m, [&](const engine::Ambiguity& a) {
        texts.push_back(a.text);
        return true;
    });
    EXPECT_FALSE(res.stopped);
    EXPECT_EQ(res.ambiguities, 2);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "Y0 X1   0 0|0    T1 E2");
    EXPECT_EQ(texts[1], "Y0 X3   0 0|0    T1 E4");
    EXPECT_EQ(m->testTables[3][0], 1) << "the first value seen stays";

    // The host's way out ends the scan at the first report.
    auto m2 = makeModel(5, 2);
    m2->testPointCount = 3;
    m2->testOffsets = {-1, 0, 1};
    for (int i = 0; i < 5; ++i) m2->phaseMatrix[0][i] = 0;
    for (int i = 0; i < 5; ++i) m2->phaseMatrix[1][i] = targets[i];
    int calls = 0;
    // The callback answers true to go on. This one answers false at its first call, which ends the
    // scan at row 0.
    res = engine::fillResolutionTable(*m2, [&](const engine::Ambiguity&) { return ++calls > 1; });
    EXPECT_TRUE(res.stopped);
    EXPECT_EQ(calls, 1);
    // stepCount holds the row where the scan stopped.
    EXPECT_EQ(m2->stepCount, 0);
}

// Depth 1 scans row 0 only. On a ring of 3, cell 0 reads cells 2, 0, 1, cell 1 reads 0, 1, 2 and
// cell 2 reads 1, 2, 0: three distinct patterns, each resolved to 3.
TEST(ResolutionTable, OffsetsBeyondTheRingAreFolded) {
    auto m = makeModel(3, 1);
    m->testPointCount = 3;
    m->testOffsets = {-4, 0, 7};  // -4 = -1 and 7 = +1 on a ring of 3
    const std::int16_t row0[3] = {0, 1, 2};
    for (int i = 0; i < 3; ++i) {
        m->phaseMatrix[0][i] = row0[i];
        m->phaseMatrix[1][i] = 3;
    }
    engine::fillResolutionTable(*m, nullptr);
    EXPECT_EQ(m->testTables[3][index({2, 0, 1})], 3);
    EXPECT_EQ(m->testTables[3][index({0, 1, 2})], 3);
    EXPECT_EQ(m->testTables[3][index({1, 2, 0})], 3);
    EXPECT_EQ(m->tableStats[3].total, 3);
}

// A random phase matrix of rows 0..depth. Each row leans to one phase in
// `lean` cells of 20, so that patterns of many points repeat, successors
// disagree and mirror images turn up; 2 in 20 are no event (-99, or a stray
// -1) and are skipped.
void randomPhases(std::mt19937& rng, Model& m, int depth, int lean) {
    for (int r = 0; r <= depth; ++r) {
        const int phaseOfRow = static_cast<int>(rng() % 6);
        // 64 cells are filled whatever the ring length, which the caller keeps at 64 or below.
        for (int i = 0; i < 64; ++i) {
            const int v = static_cast<int>(rng() % 20);
            // With lean 0, as used for four points, every event phase is drawn at random.
            const int phase = v < lean ? phaseOfRow : v < 18 ? static_cast<int>(rng() % 6) : v == 18 ? -1 : -99;
            m.phaseMatrix[r][i] = static_cast<std::int16_t>(phase);
        }
    }
}

// The optimised scan against the plain one on random phase matrices, over
// several passes into the same table, with ambiguities and both answers; the
// running counts against a walk over the whole table after every pass. Each
// point count has its own instantiation of the scan (and up to five points a
// 16-bit one), so every count is a case of its own.
TEST(ResolutionTable, ScanMatchesThePlainDefinitionOnRandomMatrices) {
    struct Case {
        int points, passes, lean;
        unsigned seed;
    };
    // Four points end the scan at the first ambiguity: their rows lean less.
    // Fewer passes for the large tables, whose full walk is slow.
    const Case cases[] = {
        {3, 12, 14, 777}, {4, 12, 0, 778}, {5, 12, 14, 779}, {6, 12, 14, 780},
        {7, 12, 14, 781}, {8, 8, 14, 782}, {9, 4, 14, 783},
    };
    for (const auto& [points, passes, lean, seed] : cases) {
        std::mt19937 rng(seed);
        auto m = makeModel(1, 0);
        m->testPointCount = points;
        // The reference starts as a copy of the fresh model's table and, like it, keeps everything
        // across passes. Later passes therefore meet patterns and conflicts stored by earlier
        // ones.
        auto reference = m->testTables[points];
        ASSERT_EQ(reference.size(), engine::tableSize(points));
        int reports = 0;
        for (int pass = 0; pass < passes; ++pass) {
            // Ring 1..64, depth 0..39 and offsets -7..7, so an offset often exceeds the ring and
            // must be folded.
            const int len = 1 + static_cast<int>(rng() % 64);
            const int depth = static_cast<int>(rng() % 40);
            m->ringLength = m->squareRows = m->squareCols = len;
            m->predictionDepth = depth;
            for (int c = 0; c < points; ++c) m->testOffsets[c] = static_cast<int>(rng() % 15) - 7;
            randomPhases(rng, *m, depth, lean);
            // Every third pass the host stops the scan at its second report; on the other passes
            // it never does.
            const int stopAfter = pass % 3 == 0 ? 2 : 1000000;
            std::vector<Report> got;
            auto res = engine::fillResolutionTable(*m, [&](const engine::Ambiguity& a) {
                got.push_back({a.row, a.cell, a.target, a.stored, a.text});
                return static_cast<int>(got.size()) < stopAfter;
            });
            const auto expected = referenceFill(*m, reference, stopAfter);
            ASSERT_EQ(got, expected) << points << " points, pass " << pass;
            ASSERT_EQ(res.ambiguities, static_cast<int>(expected.size()));
            reports += res.ambiguities;
            // The tables must match byte for byte, including slots left unchanged by a conflict.
            ASSERT_TRUE(m->testTables[points] == reference) << points << " points, pass " << pass;
            const auto full = testing_support::scanResolutionTable(*m, points);
            ASSERT_EQ(m->tableStats[points].total, full.total);
            ASSERT_EQ(m->tableStats[points].counts, full.counts);
            ASSERT_EQ(m->tableStats[points].u, full.u) << points << " points, pass " << pass;
        }
        // The matrices must have exercised what is compared.
        EXPECT_GT(reports, 3) << points << " points: the matrices should raise ambiguities";
        const auto& st = m->tableStats[points];
        EXPECT_GT(st.total, 20) << points;
        for (int v = 0; v < 6; ++v) EXPECT_GT(st.counts[v], 0) << points << " points, value " << v;
        for (int k = 0; k < 3; ++k) EXPECT_GT(st.u[k], st.counts[k]) << points << " points: mirrors count for U" << k;
    }
}

TEST(ResolutionTable, RunningCountsEqualAFullScanAfterRandomInsertions) {
    std::mt19937 rng(4242);
    for (int points : {3, 4, 5, 6}) {
        auto m = makeModel(8, 0);
        engine::resetTable(*m, points);
        const std::size_t size = engine::tableSize(points);
        for (int k = 0; k < 3000; ++k) {
            std::vector<int> digits;
            // Digits from a few values only, so mirrors of stored patterns come up often.
            for (int c = 0; c < points; ++c) digits.push_back(static_cast<int>(rng() % 2) * 3 + static_cast<int>(rng() % 2));
            // Each digit is 0, 1, 3 or 4, from (0 or 1)·3 + (0 or 1), so both a pattern and its
            // mirror come from the same small set.
            const std::size_t p = index(digits);
            ASSERT_LT(p, size);
            // Only empty slots are filled, as the scan does; a repeated pattern is skipped.
            if (m->testTables[points][p] != 255) continue;
            engine::storePattern(*m, points, p, mirrorIndex(digits), static_cast<std::uint8_t>(rng() % 6));
        }
        const auto full = testing_support::scanResolutionTable(*m, points);
        EXPECT_GT(full.total, 50) << points;
        EXPECT_EQ(m->tableStats[points].total, full.total) << points;
        EXPECT_EQ(m->tableStats[points].counts, full.counts) << points;
        EXPECT_EQ(m->tableStats[points].u, full.u) << points;
    }
}

// k1 is the depth plus one at this evaluation and k2 the k1 of the previous one (0 before any).
// delta and d are the growth of total and u since the previous evaluation.
TEST(Evaluation, MirrorRuleAndTheGrowthSinceTheLastEvaluation) {
    auto m = makeModel(8, 6);
    m->testPointCount = 3;
    // A pattern resolved to 0 counts for U0 although its mirror was never seen.
    engine::storePattern(*m, 3, index({0, 1, 2}), mirrorIndex({0, 1, 2}), 0);
    auto e = engine::evaluateResolutionTable(*m);
    EXPECT_EQ(e.total, 1);
    EXPECT_EQ(e.u, (std::array<int, 3>{1, 0, 0}));
    EXPECT_EQ(e.delta, 1);
    EXPECT_EQ(e.d, (std::array<int, 3>{1, 0, 0}));
    EXPECT_EQ(e.k1, 7);
    EXPECT_EQ(e.k2, 0);

    // Its mirror resolved to 3 (the dual image of 0) adds nothing to U0; a
    // pattern resolved to 4 makes its unseen mirror count for U1.
    engine::storePattern(*m, 3, index({3, 4, 5}), mirrorIndex({3, 4, 5}), 3);
    engine::storePattern(*m, 3, index({0, 0, 0}), mirrorIndex({0, 0, 0}), 4);
    engine::storePattern(*m, 3, index({1, 1, 1}), mirrorIndex({1, 1, 1}), 2);
    m->predictionDepth = 2;
    e = engine::evaluateResolutionTable(*m);
    EXPECT_EQ(e.total, 4);
    EXPECT_EQ(e.counts, (std::array<int, 6>{1, 0, 1, 1, 1, 0}));
    EXPECT_EQ(m->testValueCounts, e.counts);
    EXPECT_EQ(e.u, (std::array<int, 3>{1, 1, 1}));
    // Four stored patterns against one at the previous evaluation; d is {1, 1, 1} less {1, 0, 0}.
    EXPECT_EQ(e.delta, 3);
    EXPECT_EQ(e.d, (std::array<int, 3>{0, 1, 1}));
    EXPECT_EQ(e.k1, 3);
    EXPECT_EQ(e.k2, 7);
    const auto full = testing_support::scanResolutionTable(*m, 3);
    EXPECT_EQ(full.u, e.u);

    // Nothing is stored between the two evaluations, so neither count grows.
    e = engine::evaluateResolutionTable(*m);
    EXPECT_EQ(e.delta, 0);
    EXPECT_EQ(e.d, (std::array<int, 3>{0, 0, 0}));
}

// Memo 0 lists the two patterns resolved to 0 and memo 2 the one resolved to 2. Each digit takes
// width 3: 0..2 print as they are and 3..5 as minus (d - 3), so 3 shows as -0. The pattern
// resolved to 5 appears in none of the three listings.
TEST(Evaluation, ListingsOfTheThreeMemos) {
    auto m = makeModel(8, 0);
    engine::storePattern(*m, 3, index({0, 4, 2}), mirrorIndex({0, 4, 2}), 0);
    engine::storePattern(*m, 3, index({5, 0, 3}), mirrorIndex({5, 0, 3}), 0);
    engine::storePattern(*m, 3, index({1, 1, 1}), mirrorIndex({1, 1, 1}), 2);
    engine::storePattern(*m, 3, index({2, 2, 2}), mirrorIndex({2, 2, 2}), 5);
    EXPECT_EQ(engine::resolutionListing(*m, 3, 0), (std::vector<std::string>{"  0 -1  2", " -2  0 -0"}));
    EXPECT_TRUE(engine::resolutionListing(*m, 3, 1).empty());
    EXPECT_EQ(engine::resolutionListing(*m, 3, 2), (std::vector<std::string>{"  1  1  1"}));
}

// Slot 5 is pattern 0 0 5 in the 3-point table and 0 0 0 5 in the 4-point one. Resetting table 3
// returns its slots to 255 and zeroes its statistics, and table 4 keeps its entry.
TEST(Evaluation, ResetClearsOnlyThatTable) {
    auto m = makeModel(8, 0);
    engine::storePattern(*m, 3, 5, mirrorIndex({0, 0, 5}), 1);
    engine::storePattern(*m, 4, 5, mirrorIndex({0, 0, 0, 5}), 1);
    engine::resetTable(*m, 3);
    EXPECT_EQ(m->testTables[3][5], 255);
    EXPECT_EQ(m->tableStats[3].total, 0);
    EXPECT_EQ(m->testTables[4][5], 1);
    EXPECT_EQ(m->tableStats[4].total, 1);
}

}  // namespace
