/*
 * Checks the setup routines against draws replayed on a separate Lcg. randomConfiguration takes
 * the C positions first, then the B positions, each drawn mod the ring length, then one coin whose
 * odd value complements the row; the dual row is the exchange of A and B. findState searches for
 * seeds whose first draws give a wanted case. RandomTest keeps one model, and each generate call
 * sets length, counts and state again before the configuration is built. The rest covers the
 * clamping of counts and lengths, resetRunState against a fresh model, mask weights, line
 * placement on the plane and the lattice, and the square frame.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../support/RecordingCanvas.h"
#include "../support/WorkDir.h"
#include "setup/Setup.h"

namespace {

using testing_support::Lcg;
using model::A;
using model::B;
using model::C;

// Spells out the first len cells as letters. Any value other than A, B or C shows as '?', so a
// stray value fails the string comparison visibly.
std::string text(const model::Row& r, int len) {
    std::string s;
    for (int i = 0; i < len; ++i) s += r[i] == A ? 'A' : r[i] == B ? 'B' : r[i] == C ? 'C' : '?';
    return s;
}

// The first state (counting up from `from`) whose draws satisfy `want`.
std::uint32_t findState(const std::function<bool(Lcg&)>& want, std::uint32_t from = 1) {
    // Tries states 1, 2, 3 and so on, each on a fresh Lcg, so want sees that state's first draws.
    // If no state matches, the loop does not end.
    for (std::uint32_t s = from;; ++s) {
        Lcg g{s};
        if (want(g)) return s;
    }
}

struct RandomTest : ::testing::Test {
    std::unique_ptr<model::Model> m = std::make_unique<model::Model>();
    // The model is kept across calls, so a second generate in one test works on what the first
    // left, with only these four fields set again.
    void generate(int len, int nb, std::uint32_t state, int nc = 0) {
        m->ringLength = len;
        m->bCellsWanted = nb;
        m->cCellsWanted = nc;
        m->random.state = state;
        setup::randomConfiguration(*m);
    }
};

TEST_F(RandomTest, FirstConfigurationOfAFreshGenerator) {
    // Draws 346 (position 346 mod 11 = 5) and 130 (even: no complement).
    generate(11, 1, 1);
    EXPECT_EQ(text(m->primaryRow, 11), "AAAAABAAAAA");
    EXPECT_EQ(text(m->dualRow, 11), "BBBBBABBBBB");
    EXPECT_EQ(m->bCellCount, 1);
    EXPECT_EQ(m->bCellPositions[0], 5);
    EXPECT_EQ(m->random.next(), 10982) << "exactly two draws were used";
}

TEST_F(RandomTest, RepeatedPositionsAndTheComplement) {
    // Accepts a state whose draws mod 11 give 4, 4, 7 and then a coin of the given parity. The
    // repeated 4 leaves only two B cells visible.
    const auto draws447 = [](bool odd) {
        return [odd](Lcg& g) {
            return g.next() % 11 == 4 && g.next() % 11 == 4 && g.next() % 11 == 7 && g.next() % 2 == (odd ? 1 : 0);
        };
    };
    generate(11, 3, findState(draws447(false)));
    EXPECT_EQ(text(m->primaryRow, 11), "AAAABAABAAA");
    EXPECT_EQ(m->bCellCount, 3) << "the drawn list keeps its repeat";

    // The odd coin complements the row: every cell except 4 and 7 becomes B, and the B list
    // becomes the nine positions not drawn, 11 - 2.
    generate(11, 3, findState(draws447(true)));
    EXPECT_EQ(text(m->primaryRow, 11), "BBBBABBABBB");
    ASSERT_EQ(m->bCellCount, 9);
    const std::vector<int> kept(m->bCellPositions.begin(), m->bCellPositions.begin() + 9);
    EXPECT_EQ(kept, (std::vector<int>{0, 1, 2, 3, 5, 6, 8, 9, 10})) << "ascending";
    EXPECT_EQ(text(m->dualRow, 11), "AAAABAABAAA");
    EXPECT_EQ(text(m->initialRow, 11), text(m->primaryRow, 11));
}

TEST_F(RandomTest, NoBCellsGivesAllAOrAllB) {
    // With NB 0 only the coin is drawn. Even gives all A; odd gives all B, with all 7 positions
    // counted as B cells.
    generate(7, 0, findState([](Lcg& g) { return g.next() % 2 == 0; }));
    EXPECT_EQ(text(m->primaryRow, 7), "AAAAAAA");
    generate(7, 0, findState([](Lcg& g) { return g.next() % 2 == 1; }));
    EXPECT_EQ(text(m->primaryRow, 7), "BBBBBBB");
    EXPECT_EQ(m->bCellCount, 7);
    generate(7, -3, findState([](Lcg& g) { return g.next() % 2 == 0; }));
    EXPECT_EQ(text(m->primaryRow, 7), "AAAAAAA") << "a negative count places nothing";
}

TEST_F(RandomTest, MoreBCellsThanCellsCanComplementToAllA) {
    // Ring of 3, NB 6: all three positions drawn, then the odd coin.
    const std::uint32_t s = findState([](Lcg& g) {
        bool hit[3] = {};
        for (int k = 0; k < 6; ++k) hit[g.next() % 3] = true;
        return hit[0] && hit[1] && hit[2] && g.next() % 2 == 1;
    });
    // The three distinct positions make every cell B, and the complement turns them all back to A
    // with no B cell left.
    generate(3, 6, s);
    EXPECT_EQ(text(m->primaryRow, 3), "AAA");
    EXPECT_EQ(m->bCellCount, 0);
    EXPECT_EQ(text(m->dualRow, 3), "BBB");
}

TEST_F(RandomTest, CPositionsAreDrawnFirstButNoCellIsC) {
    const std::uint32_t s = 98765;
    generate(13, 2, s, 3);
    // Replays the draws in order: three C positions, two B positions and the coin, six draws in
    // all. After them, the model's generator must stand where g does.
    Lcg g{s};
    std::vector<int> c, b;
    for (int k = 0; k < 3; ++k) c.push_back(g.next() % 13);
    for (int k = 0; k < 2; ++k) b.push_back(g.next() % 13);
    const bool complement = g.next() % 2 == 1;
    EXPECT_EQ(m->cCellCount, 3);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(m->cCellPositions[k], c[k]);
    std::string expected(13, complement ? 'B' : 'A');
    for (int p : b) expected[p] = complement ? 'A' : 'B';
    EXPECT_EQ(text(m->primaryRow, 13), expected);
    EXPECT_EQ(text(m->primaryRow, 13).find('C'), std::string::npos);
    EXPECT_EQ(m->random.state, g.s);
}

TEST_F(RandomTest, DualIsTheExactExchangeAndTheTraceHoldsNB) {
    for (std::uint32_t s : {3u, 77u, 1234u, 99999u}) {
        generate(24, 5, s);
        for (int i = 0; i < 24; ++i) {
            ASSERT_NE(m->primaryRow[i], C);
            EXPECT_EQ(m->dualRow[i], m->primaryRow[i] == A ? B : A) << s << " " << i;
            EXPECT_EQ(m->initialRow[i], m->primaryRow[i]);
            EXPECT_EQ(m->primaryNext[i], A);
        }
    }
}

TEST_F(RandomTest, CountsAbovePlacementCapacityAreClamped) {
    generate(20, 100000, 5);
    Lcg g{5};
    // NB 100000 is clamped to kPlacements, so exactly kPlacements position draws and one coin are
    // consumed.
    for (int k = 0; k < model::kPlacements + 1; ++k) g.next();
    EXPECT_EQ(m->random.state, g.s) << "4900 positions and the coin";
    EXPECT_LE(m->bCellCount, model::kPlacements);
}

TEST_F(RandomTest, LengthZeroIsTreatedAsOne) {
    generate(0, 1, 1);
    EXPECT_EQ(m->ringLength, 1);
    EXPECT_NE(m->primaryRow[0], C);
    // A length of 0 becomes 1, and 500 is cut down to 64.
    generate(500, 1, 1);
    EXPECT_EQ(m->ringLength, 64);
}

TEST_F(RandomTest, ResetLeavesAFreshRunState) {
    m->ringLength = 30;
    // Leave traces of a run everywhere the reset is responsible for.
    for (int r : {0, 17, 1500, 2002})
        for (int i : {0, 29, 45, 63}) {
            // Traces go into rows up to 2002 and cells up to 63, beyond the ring of 30, so the
            // reset must clear whole arrays, not only the used length.
            m->historyA[r][i] = m->historyC[r][i] = 1;
            m->dualHistoryA[r][i] = m->dualHistoryC[r][i] = 1;
            m->historyCStep[r][i] = m->dualHistoryCStep[r][i] = 9;
            m->noteHistory(r, i + 1);
        }
    for (int i = 0; i < 30; ++i) m->cellBalance[i] = m->cellTime[i] = m->dualCellBalance[i] = m->dualCellTime[i] = 5;
    m->primaryDone = 2;
    m->dualDone = 1;
    m->primaryDoneStep = m->dualDoneStep = 9;
    m->primarySnapshotTaken = m->dualSnapshotTaken = 1;
    m->stepCount = 44;
    m->passCounter = 12;
    m->drawOffsetX = 300;
    m->ringLength = 20;  // the next ring is shorter than the one that wrote
    setup::resetRunState(*m);
    auto fresh = std::make_unique<model::Model>();
    // memcmp compares every byte with a newly made Model, so the reset must restore exactly the
    // bytes a new Model starts with.
    EXPECT_EQ(std::memcmp(&m->historyA, &fresh->historyA, sizeof m->historyA), 0);
    EXPECT_EQ(std::memcmp(&m->historyC, &fresh->historyC, sizeof m->historyC), 0);
    EXPECT_EQ(std::memcmp(&m->dualHistoryA, &fresh->dualHistoryA, sizeof m->dualHistoryA), 0);
    EXPECT_EQ(std::memcmp(&m->dualHistoryC, &fresh->dualHistoryC, sizeof m->dualHistoryC), 0);
    EXPECT_EQ(std::memcmp(&m->historyCStep, &fresh->historyCStep, sizeof m->historyCStep), 0);
    EXPECT_EQ(std::memcmp(&m->dualHistoryCStep, &fresh->dualHistoryCStep, sizeof m->dualHistoryCStep), 0);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(m->cellBalance[i] + m->cellTime[i] + m->dualCellBalance[i] + m->dualCellTime[i], 0);
    }
    EXPECT_EQ(m->primaryDone + m->dualDone + m->primarySnapshotTaken + m->dualSnapshotTaken, 0);
    EXPECT_EQ(m->primaryDoneStep + m->dualDoneStep + m->stepCount + m->drawOffsetX, 0);
    // Unlike the other counters, passCounter is reset to -17, not to 0.
    EXPECT_EQ(m->passCounter, -17);
}

TEST(MaskCodes, WeightsOfBothSides) {
    // Each side has six flags weighted 1, 2, 4, 8, 16 and 32 by position. Flags 0 and 1 give 1 + 2
    // = 3, flags 0 and 5 give 1 + 32 = 33, flag 4 alone gives 16, all six give 63, and empty lists
    // give 0.
    EXPECT_EQ(setup::maskCodes({}, {}).left, 0);
    const auto c = setup::maskCodes({true, true, false, false, false, false}, {true, false, false, false, false, true});
    EXPECT_EQ(c.left, 3);
    EXPECT_EQ(c.right, 33);
    EXPECT_EQ(setup::maskCodes({false, false, false, false, true, false}, {}).left, 16);
    EXPECT_EQ(setup::maskCodes({true, true, true, true, true, true}, {true, true, true, true, true, true}).right, 63);
}

TEST(SquarePatterns, LineCentreLineAndCentre) {
    auto m = std::make_unique<model::Model>();
    m->squareRows = m->squareCols = 11;
    setup::placeLine(*m, false);
    std::string s;
    for (int p = 0; p < 21; ++p) s += static_cast<char>('0' + m->squareCells[p]);
    // As the lattice test below shows, 2 is A, 1 is B and 0 is C. On 11 by 11, the false line puts
    // C on cells 5..9 and B on cell 10; the true line stretches the C over 5..15, with B on cell
    // 16.
    EXPECT_EQ(s, "222220000012222222222");
    setup::placeLine(*m, true);
    s.clear();
    for (int p = 0; p < 21; ++p) s += static_cast<char>('0' + m->squareCells[p]);
    EXPECT_EQ(s, "222220000000000012222");

    m->squareRows = m->squareCols = 1;
    // On a 1 by 1 square, placeCentre sets both cells 0 and 1 to 1.
    setup::placeCentre(*m);
    EXPECT_EQ(m->squareCells[0], 1);
    EXPECT_EQ(m->squareCells[1], 1);

    // The largest lattice stays inside the plane.
    m->squareRows = m->squareCols = 64;
    setup::placeLine(*m, true);
    EXPECT_EQ(m->squareCells[32 + 63], 0);
}

// The lines are placed on the lattice too, along the middle row, where the
// cycle run works.
TEST(SquarePatterns, LinesLieOnTheMiddleRowOfTheLattice) {
    auto m = std::make_unique<model::Model>();
    const auto lattice = [&] {
        std::string s;
        // Rows are joined with '/' so that one string shows the whole lattice.
        for (int r = 0; r < model::latticeRows(*m); ++r) {
            for (int c = 0; c < model::latticeCols(*m); ++c) s += static_cast<char>('0' + m->latticeCells[r][c]);
            s += '/';
        }
        return s;
    };
    const std::string allA = "22222/";
    m->squareRows = m->squareCols = 5;
    setup::placeLine(*m, false);
    EXPECT_EQ(lattice(), allA + allA + "00122/" + allA + allA) << "C C, then B at the centre (2, 2)";
    setup::placeLine(*m, true);
    EXPECT_EQ(lattice(), allA + allA + "00000/" + allA + allA) << "the B past the row is only in the plane";

    // Rows and columns apart: 5 x 7, h = 2, w = 3: each B is written two past
    // its C, so the two last stay.
    m->squareRows = 5;
    m->squareCols = 7;
    setup::placeLine(*m, false);
    EXPECT_EQ(lattice(), "2222222/2222222/0011222/2222222/2222222/");
}

TEST(SquareFrame, TwoBlackLines) {
    auto m = std::make_unique<model::Model>();
    m->squareRows = 11;
    m->squareCols = 9;
    testing_support::RecordingCanvas canvas;
    // Four calls are recorded for an 11 by 9 square. The test fixes the coordinates of the first
    // three and requires the last to draw in black.
    setup::drawSquareFrame(*m, canvas);
    ASSERT_EQ(canvas.log.size(), 4u);
    EXPECT_EQ(canvas.log[0].y1, 60);
    EXPECT_EQ(canvas.log[1].x1, 50);
    EXPECT_EQ(canvas.log[1].y1, 60);
    EXPECT_EQ(canvas.log[2].x1, 50);
    EXPECT_EQ(canvas.log[2].y1, 0);
    EXPECT_EQ(canvas.log[3].penColor, ui::kBlack);
}

}  // namespace
