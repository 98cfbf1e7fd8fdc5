/*
 * Tests the engine's reversal on small rings and squares. A flip exchanges C and B and toggles the
 * direction counter. The backward step must undo the forward step and be undone by it, restoring
 * the rows of both layers, their clocks and the step counter. The fixture builds rows from letter
 * strings and reads them back as letters.
 */
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/Reverse.h"

namespace {

using model::A;
using model::B;
using model::C;

struct ReverseTest : ::testing::Test {
    std::unique_ptr<model::Model> m = std::make_unique<model::Model>();

    // Also sets the ring and square sizes to the string's length, so the last row set decides
    // them. A letter other than A, B or C becomes 7, a value that is no state.
    void setRow(model::Row& row, const std::string& cells) {
        m->ringLength = m->squareRows = m->squareCols = static_cast<int>(cells.size());
        for (std::size_t i = 0; i < cells.size(); ++i)
            row[i] = cells[i] == 'A' ? A : cells[i] == 'B' ? B : cells[i] == 'C' ? C : 7;
    }
    // Reads only the ring's cells; a value that is no state prints as '?'.
    std::string text(const model::Row& row) const {
        std::string s;
        for (int i = 0; i < m->ringLength; ++i) s += row[i] == A ? 'A' : row[i] == B ? 'B' : row[i] == C ? 'C' : '?';
        return s;
    }
};

TEST_F(ReverseTest, ExchangesCAndBOfThePrimaryRowAndFlipsTheDirection) {
    struct Case {
        const char* before;
        const char* after;
    } cases[] = {
        {"ABCCBA", "ACBBCA"},
        {"AAAAA", "AAAAA"},  // only the direction changes
        {"B?C", "C?B"},      // a value that is no state stays
    };
    for (const auto& c : cases) {
        setRow(m->primaryRow, c.before);
        setRow(m->dualRow, c.before);
        // A C just past the ring exposes any write beyond ringLength.
        m->primaryRow[m->ringLength] = C;  // beyond the ring: untouched
        // Starting from 0 makes each toggle of the counter visible: 0, then 1, then 0.
        m->reverseCounting = 0;
        engine::reverse(*m, false);
        EXPECT_EQ(text(m->primaryRow), c.after);
        EXPECT_EQ(text(m->dualRow), c.before) << "the dual layer is not touched";
        EXPECT_EQ(m->primaryRow[m->ringLength], C);
        EXPECT_EQ(m->reverseCounting, 1);
        engine::reverse(*m, false);
        EXPECT_EQ(text(m->primaryRow), c.before) << "twice restores the configuration";
        EXPECT_EQ(m->reverseCounting, 0);
    }
}

TEST_F(ReverseTest, SquareModeExchangesEachIndexAsOftenAsRowPlusColumnReachesIt) {
    // A 2 x 2 square reaches index 1 twice (0 + 1 and 1 + 0), indices 0 and 2 once.
    m->ringLength = m->squareRows = m->squareCols = 2;
    // Index 0 is reached once (0 + 0), so C becomes B. Index 1 is reached twice, so B goes to C
    // and back. Index 2 is reached once, so B becomes C. Index 3 is past 1 + 1 and stays C.
    m->squareCells[0] = C;
    m->squareCells[1] = B;
    m->squareCells[2] = B;
    m->squareCells[3] = C;
    m->primaryRow[0] = B;
    engine::reverse(*m, true);
    EXPECT_EQ(m->squareCells[0], B);
    EXPECT_EQ(m->squareCells[1], B) << "exchanged twice";
    EXPECT_EQ(m->squareCells[2], C);
    EXPECT_EQ(m->squareCells[3], C) << "beyond the square";
    EXPECT_EQ(m->primaryRow[0], B) << "the ring is not touched";
    EXPECT_EQ(m->reverseCounting, 1);
}

// Forward steps of a random configuration under random masks and both
// borders; the backward step must undo each of them: rows, clocks, counter.
TEST_F(ReverseTest, BackwardStepUndoesTheForwardStep) {
    // The fixed seed makes every trial repeatable.
    std::mt19937 rng(7);
    for (int trial = 0; trial < 300; ++trial) {
        m = std::make_unique<model::Model>();
        const int len = 1 + static_cast<int>(rng() % 64);
        m->ringLength = m->squareRows = m->squareCols = len;
        for (int i = 0; i < len; ++i) {
            m->primaryRow[i] = static_cast<std::uint8_t>(rng() % 3);
            m->dualRow[i] = static_cast<std::uint8_t>(rng() % 3);
        }
        // Two masks of 11 bits each, and the flag drawn by a coin so both borders are tried.
        const engine::Mask mask{static_cast<std::uint16_t>(rng() & 0x7FF), static_cast<std::uint16_t>(rng() & 0x7FF),
                                rng() % 2 == 0};
        // Every seventh trial starts with the counter set, so the steps are checked in both
        // directions.
        m->reverseCounting = static_cast<std::uint8_t>(trial % 7 == 0);
        // The counter starts at 10, so the final check shows that equal numbers of forward and
        // backward steps cancel.
        m->stepCount = 10;
        const int steps = 1 + trial % 5;
        // Entry k holds the state after k forward steps; entry 0 is the start.
        std::vector<model::Row> primary{m->primaryRow}, dual{m->dualRow};
        // The clocks of both layers, each step.
        using Clocks = std::array<std::array<std::int32_t, model::kCells>, 4>;
        const auto clocks = [&] { return Clocks{m->cellTime, m->cellBalance, m->dualCellTime, m->dualCellBalance}; };
        std::vector<Clocks> seen{clocks()};
        for (int k = 0; k < steps; ++k) {
            engine::stepBoth(*m, mask, false);
            m->primaryDone = m->dualDone = 0;  // keep the clocks running
            primary.push_back(m->primaryRow);
            dual.push_back(m->dualRow);
            seen.push_back(clocks());
        }
        // Without this guard, the dual clock checks could pass only because the clocks never
        // moved.
        ASSERT_NE(seen.back()[2], seen.front()[2]) << "the dual clocks ran";
        for (int k = steps - 1; k >= 0; --k) {
            engine::backwardStep(*m, mask);
            ASSERT_EQ(text(m->primaryRow), text(primary[k])) << "trial " << trial << " back to step " << k;
            ASSERT_EQ(text(m->dualRow), text(dual[k])) << "trial " << trial;
            const Clocks now = clocks();
            ASSERT_EQ(now[0], seen[k][0]) << "trial " << trial << ": primary time";
            ASSERT_EQ(now[1], seen[k][1]) << "trial " << trial << ": primary balance";
            ASSERT_EQ(now[2], seen[k][2]) << "trial " << trial << ": dual time";
            ASSERT_EQ(now[3], seen[k][3]) << "trial " << trial << ": dual balance";
        }
        EXPECT_EQ(m->stepCount, 10) << "trial " << trial;
    }
}

TEST_F(ReverseTest, ForwardStepUndoesTheBackwardStep) {
    // The rule is a bijection of configurations: going back first also works,
    // here from the start of a run (one B among A).
    setRow(m->primaryRow, "AAAAABAAAAA");
    setRow(m->dualRow, "BBBBBABBBBB");
    const engine::Mask mask{0b11, 0b1, true};
    const auto p0 = m->primaryRow, d0 = m->dualRow;
    // Going back first drives the counter below zero, to -7 after seven steps.
    for (int k = 0; k < 7; ++k) engine::backwardStep(*m, mask);
    EXPECT_EQ(m->stepCount, -7);
    // Shows the backward steps really changed the row, so the return to p0 proves something.
    EXPECT_NE(text(m->primaryRow), text(p0));
    for (int k = 0; k < 7; ++k) engine::stepBoth(*m, mask, false);
    EXPECT_EQ(text(m->primaryRow), text(p0));
    EXPECT_EQ(text(m->dualRow), text(d0));
    EXPECT_EQ(m->stepCount, 0);
}

TEST_F(ReverseTest, BackwardStepKeepsTheClocksOfADoneLayer) {
    setRow(m->primaryRow, "ABA");
    setRow(m->dualRow, "BAB");
    // Only the primary layer is marked done; its clocks at 5 must stay, while the dual clocks must
    // move.
    m->primaryDone = 1;
    m->cellTime = {5, 5, 5};
    m->dualCellTime = {5, 5, 5};
    engine::backwardStep(*m, engine::Mask{1, 1, true});
    EXPECT_EQ(m->cellTime[0], 5) << "a done layer's clocks stand still, both ways";
    EXPECT_NE(m->dualCellTime[0], 5);
}

}  // namespace
