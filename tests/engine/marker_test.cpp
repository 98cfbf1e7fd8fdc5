#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Marker.h"

namespace {

using model::A;
using model::B;

struct MarkerTest : ::testing::Test {
    std::unique_ptr<model::Model> m = std::make_unique<model::Model>();

    // A configuration of A and B cells ("AABA"); the square size follows the ring.
    void configure(const std::string& cells) {
        m->ringLength = m->squareRows = m->squareCols = static_cast<int>(cells.size());
        for (std::size_t i = 0; i < cells.size(); ++i) m->primaryRow[i] = cells[i] == 'A' ? A : B;
        engine::resetMarkers(*m, *m, m->primaryRow);
    }
    std::string codes(int row) const {
        std::string s;
        for (int i = 0; i < m->ringLength; ++i) s += static_cast<char>('0' + m->theoryCode[row][i]);
        return s;
    }
    std::string marks(int row) const {
        std::string s;
        for (int i = 0; i < m->ringLength; ++i) s += m->theoryMark[row][i] ? 'x' : '.';
        return s;
    }
};

TEST_F(MarkerTest, ResetGivesBothMoversOnEveryNonACellAndMarksRowsOneToFive) {
    configure("AABAB");
    EXPECT_EQ(codes(1), "00303");
    for (int r = 1; r <= 5; ++r) EXPECT_EQ(marks(r), "xxxxx") << r;
    EXPECT_EQ(marks(6), ".....");
    EXPECT_EQ(codes(2), "00000");
}

TEST_F(MarkerTest, ASingleNonACellSendsOneMarkerLeftAndOneRightPerRow) {
    // Until the two markers meet on the far side of the ring they move one
    // cell a row, the left one with code 1, the right one with code 2.
    struct Case {
        int length, cell;
    } cases[] = {{11, 5}, {11, 0}, {16, 15}, {20, 3}};
    for (const auto& c : cases) {
        std::string cells(static_cast<std::size_t>(c.length), 'A');
        cells[static_cast<std::size_t>(c.cell)] = 'B';
        configure(cells);
        engine::markerPass(*m, *m);
        std::string marked(cells.size(), '.');
        marked[static_cast<std::size_t>(c.cell)] = 'x';
        EXPECT_EQ(marks(1), marked);
        for (int k = 1; 2 * k < c.length - 1; ++k) {
            std::string want(static_cast<std::size_t>(c.length), '0');
            want[static_cast<std::size_t>((c.cell - k + c.length) % c.length)] = '1';
            want[static_cast<std::size_t>((c.cell + k) % c.length)] = '2';
            EXPECT_EQ(codes(k + 1), want) << "length " << c.length << " cell " << c.cell << " row " << k + 1;
        }
    }
}

TEST_F(MarkerTest, HandWorkedRowsOfSmallRings) {
    // Worked by hand with the six steps; each row as the pass leaves it (a
    // row is changed in place while it is the current row). ABBB: in row 1 the
    // right mover of cell 1 meets the left mover of cell 2 and cell 2's right
    // mover meets cell 3's left one; the emptied cell 2 becomes a collision,
    // and cell 0, between a right mover (cell 3, across the wrap) and a left
    // mover, splits into a collision on row 2 that blocks both moves into it.
    struct Case {
        const char* cells;
        const char* row1;
        const char* row2;
        const char* row3;
    } cases[] = {
        {"AABA", "0030", "0102", "4000"},
        {"ABBB", "0142", "4030", "4404"},
        {"BABAA", "30300", "04044", "03012"},
    };
    for (const auto& c : cases) {
        configure(c.cells);
        engine::markerPass(*m, *m);
        EXPECT_EQ(codes(1), c.row1) << c.cells;
        EXPECT_EQ(codes(2), c.row2) << c.cells;
        EXPECT_EQ(codes(3), c.row3) << c.cells;
        EXPECT_EQ(m->theoryRow, engine::kMarkerPassRows - 1);
    }
}

TEST_F(MarkerTest, AnAllARingNeverMarksAndAgreesExactlyWithAnEmptyHistory) {
    configure("AAAAAAA");
    m->predictionDepth = 3;
    EXPECT_TRUE(engine::markerTheory(*m)) << "no C event, no marker";
    for (int r = 1; r < model::kMarkerRows; ++r) ASSERT_EQ(marks(r), ".......") << r;
    for (int r = 1; r <= engine::kMarkerPassRows + 1; ++r) ASSERT_EQ(codes(r), "0000000") << r;

    m->historyC[3][2] = 1;  // one C event within rows 0 .. K
    EXPECT_FALSE(engine::markerTheory(*m));
    m->predictionDepth = 2;  // the event lies below the depth compared
    EXPECT_TRUE(engine::markerTheory(*m));
}

TEST_F(MarkerTest, TheoryLeavesTheStepCounterAtTwentyAndCountsThePass) {
    configure("AABAA");
    for (int before : {-7, 0, 3, 500}) {
        m->stepCount = before;
        const int pass = m->passCounter;
        engine::markerTheory(*m);
        EXPECT_EQ(m->stepCount, 20) << before;
        EXPECT_EQ(m->passCounter, pass + 1);
    }
}

TEST_F(MarkerTest, ASecondPassContinuesFromTheRowsAlreadyComputed) {
    configure("ABBBAABA");
    engine::markerPass(*m, *m);
    EXPECT_EQ(codes(1).substr(0, 4), "0142") << "row 1 was changed in place";
    const auto codesAfter = m->theoryCode;
    const auto marksAfter = m->theoryMark;
    // The pass reads its tables, not the configuration: without "M A =0 5" a
    // new configuration changes nothing. Row 1 as the first pass left it is
    // where its own in-place changes end, so the second pass finds the same rows.
    for (int i = 0; i < 8; ++i) m->primaryRow[i] = A;
    engine::markerPass(*m, *m);
    EXPECT_EQ(m->theoryCode, codesAfter);
    EXPECT_EQ(m->theoryMark, marksAfter);
}

TEST_F(MarkerTest, ComparisonTakesHistoryRowRAgainstMarkerRowRPlusOne) {
    configure("AAAAA");
    for (int r = 1; r <= 5; ++r) m->theoryMark[r].fill(0);  // as a pass over an all-A ring leaves them
    m->theoryMark[1][2] = 1;
    m->theoryMark[4][0] = 1;
    m->historyC[0][2] = 1;
    m->historyC[3][0] = 1;
    EXPECT_TRUE(engine::markersMatchHistory(*m, *m, 5, 3));
    EXPECT_TRUE(engine::markersMatchHistory(*m, *m, 5, 2)) << "rows above the depth are not compared";
    m->historyC[3][1] = 1;
    EXPECT_FALSE(engine::markersMatchHistory(*m, *m, 5, 3));
    EXPECT_TRUE(engine::markersMatchHistory(*m, *m, 1, 3)) << "cells beyond the ring are not compared";
    // A depth past the matrices compares every row there is and no more.
    m->historyC[3][1] = 0;
    EXPECT_TRUE(engine::markersMatchHistory(*m, *m, 5, 1000000));
    m->historyC[model::kHistoryRows - 1][4] = 1;
    EXPECT_FALSE(engine::markersMatchHistory(*m, *m, 5, 1000000));
    m->theoryMark[model::kMarkerRows - 1][4] = 1;
    EXPECT_TRUE(engine::markersMatchHistory(*m, *m, 5, 1000000));
}

TEST_F(MarkerTest, SingleStepsOutsideTheTablesDoNothingAndResetClearsEveryRowWritten) {
    configure("AABAAAAAAB");
    const auto before = m->theoryCode;
    for (int n : {-1, model::kMarkerRows - 2, 100000}) {
        engine::markEdges(*m, *m, n);
        engine::meetMovers(*m, *m, n);
        engine::markCollisions(*m, *m, n);
        engine::splitMovers(*m, *m, n);
        engine::moveMovers(*m, *m, n);
        engine::collisionsToBoth(*m, *m, n);
    }
    EXPECT_EQ(m->theoryCode, before);

    // Steps far down the tables (pressed one by one at a large theoryRow),
    // then a new configuration: nothing of them remains.
    m->theoryCode[1500][3] = engine::kBothMovers;
    engine::moveMovers(*m, *m, 1499);
    EXPECT_EQ(m->theoryCode[1501][2], engine::kLeftMover);
    engine::markerPass(*m, *m);
    EXPECT_EQ(m->theoryMark[1501][2], 1);
    configure("AAAAAAAAAA");
    for (int r = 1; r < model::kMarkerRows; ++r)
        for (int i = 0; i < model::kCells; ++i) {
            ASSERT_EQ(m->theoryCode[r][i], 0) << r << " " << i;
            ASSERT_EQ(m->theoryMark[r][i], r <= 5 && i < 10 ? 1 : 0) << r << " " << i;
        }
}

// The markers move around the ring, whatever the square size ("SIZE X =").
// A square one cell larger than a ring of 12, with codes left past the ring
// by earlier passes, gives the very rows of a square of 12; "M A =0 5"
// clears the ring's cells and leaves those past it as they are.
TEST_F(MarkerTest, MarkersWrapAtTheRingWhateverTheSquareSize) {
    for (const char* cells : {"BAAAAAAAAAAA", "AAAAAAAAAAAB", "ABAAAAAAABBA"}) {
        SCOPED_TRACE(cells);
        configure(cells);
        engine::markerPass(*m, *m);
        const auto wantCodes = m->theoryCode;
        const auto wantMarks = m->theoryMark;
        // Single markers travel to the far side: both ends of the ring are visited.
        EXPECT_NE(codes(2), "000000000000");

        auto larger = std::make_unique<model::Model>();
        larger->ringLength = 12;
        larger->squareRows = larger->squareCols = 13;
        larger->primaryRow = m->primaryRow;
        for (int r = 1; r < model::kMarkerRows; ++r) {
            larger->theoryCode[r][12] = engine::kBothMovers;  // stale codes past the ring
            larger->theoryMark[r][12] = 1;
        }
        larger->markerRowsUsed = model::kMarkerRows - 1;
        engine::resetMarkers(*larger, *larger, larger->primaryRow);
        EXPECT_EQ(larger->theoryCode[7][12], engine::kBothMovers) << "past the ring: left as it is";
        EXPECT_EQ(larger->theoryCode[7][11], 0);
        engine::markerPass(*larger, *larger);
        for (int r = 1; r < model::kMarkerRows; ++r)
            for (int i = 0; i < 12; ++i) {
                ASSERT_EQ(larger->theoryCode[r][i], wantCodes[r][i]) << "row " << r << " cell " << i;
                ASSERT_EQ(larger->theoryMark[r][i], wantMarks[r][i]) << "row " << r << " cell " << i;
            }
    }
}

}  // namespace
