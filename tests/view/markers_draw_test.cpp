/*
 * Checks the marker rows, marker grid and frozen map drawn onto a RecordingCanvas for a model
 * whose ring holds four cells. Each marker row lies in a band whose top B grows by 1.5 cell
 * heights per row (row 1 at 45, row 2 at 90 for 30-pixel cells), so row 0's discs begin above the
 * window. theoryMark adds a grey disc, theoryCode picks discs or rings, and edge marks add magenta
 * meeting marks. The drawing rows outside the tables produce nothing.
 */
#include <gtest/gtest.h>

#include <memory>

#include "../support/RecordingCanvas.h"
#include "view/Markers.h"

namespace {

using testing_support::Primitive;
using testing_support::RecordingCanvas;

constexpr ui::Color kGrey = ui::rgb(128, 128, 128), kRed = ui::rgb(255, 0, 0), kMagenta = ui::rgb(255, 0, 255);

struct MarkersDrawTest : ::testing::Test {
    std::unique_ptr<model::Model> m = std::make_unique<model::Model>();
    RecordingCanvas canvas;
    // expectBox compares all four corners and tags each failure with what it names.
    void SetUp() override { m->ringLength = 4; }
    static void expectBox(const Primitive& p, int x1, int y1, int x2, int y2, const char* what) {
        EXPECT_EQ(p.x1, x1) << what;
        EXPECT_EQ(p.y1, y1) << what;
        EXPECT_EQ(p.x2, x2) << what;
        EXPECT_EQ(p.y2, y2) << what;
    }
};

TEST_F(MarkersDrawTest, RowZeroOfThirtyPixelCellsStartsAboveTheWindow) {
    // q = 8, r = -23: the grey disc of cell 0 spans (8, -21) - (22, 5).
    m->theoryMark[0][0] = 1;
    m->theoryMark[0][2] = 1;
    view::drawMarkerRow(*m, 0, false, canvas);
    const auto discs = canvas.of("ellipse");
    ASSERT_EQ(discs.size(), 2u);
    expectBox(discs[0], 8, -21, 22, 5, "cell 0");
    expectBox(discs[1], 68, -21, 82, 5, "cell 2");
    EXPECT_EQ(discs[0].penColor, kGrey);
    EXPECT_EQ(discs[0].brushColor, kGrey);
    EXPECT_EQ(discs[0].penStyle, ui::PenStyle::Clear);
    EXPECT_EQ(discs[0].brushStyle, ui::BrushStyle::Solid);
}

// Codes 1 and 2 shift one black disc 5 pixels left or right of the centred position, and code 3
// draws two discs 10 apart. Code 4 draws a black ring 2 pixels wide and code 5 a red ring, both
// larger than the discs (20 by 20 against 14).
TEST_F(MarkersDrawTest, EachCodeItsMarkerInTheBandOfItsRow) {
    // Row 2: B = 90; the code discs span B + r + 8 .. B + ch + r - 8 = 75 .. 89.
    const int t = 2;
    for (int i = 0; i < 4; ++i) m->theoryCode[t][i] = static_cast<std::int16_t>(i + 1);  // codes 1..4
    // Raising ringLength to 5 lets cell 4, code 5, be drawn.
    m->ringLength = 5;
    m->theoryCode[t][4] = 5;
    view::drawMarkerRow(*m, t, false, canvas);
    const auto e = canvas.of("ellipse");
    ASSERT_EQ(e.size(), 6u) << "codes 1, 2: one disc; 3: two; 4, 5: a ring each";
    expectBox(e[0], 3, 75, 17, 89, "code 1: 5 pixels left");
    expectBox(e[1], 43, 75, 57, 89, "code 2: 5 pixels right");
    expectBox(e[2], 63, 75, 77, 89, "code 3: left disc");
    expectBox(e[3], 73, 75, 87, 89, "code 3: right disc, 10 pixels on");
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(e[k].brushColor, ui::kBlack);
        EXPECT_EQ(e[k].penStyle, ui::PenStyle::Clear);
    }
    expectBox(e[4], 95, 72, 115, 92, "code 4 ring");
    EXPECT_EQ(e[4].penColor, ui::kBlack);
    EXPECT_EQ(e[4].penWidth, 2);
    EXPECT_EQ(e[4].brushStyle, ui::BrushStyle::Clear);
    expectBox(e[5], 125, 72, 145, 92, "code 5 ring");
    EXPECT_EQ(e[5].penColor, kRed);
    EXPECT_EQ(e[5].brushStyle, ui::BrushStyle::Clear);
}

TEST_F(MarkersDrawTest, BandIsTruncatedAfterItsTermsAreAdded) {
    // ch = 25, t = 1: B = 37.5, q = 7, r = -19; the grey disc spans
    // trunc(37.5 - 17) = 20 .. trunc(37.5 + 4) = 41.
    m->cellWidth = m->cellHeight = 25;
    m->theoryMark[1][1] = 1;
    view::drawMarkerRow(*m, 1, false, canvas);
    const auto e = canvas.of("ellipse");
    ASSERT_EQ(e.size(), 1u);
    expectBox(e[0], 32, 20, 43, 41, "cell 1");
}

// The DrRab flag drops the grey disc, while code 3 still draws its two discs. Each edge mark adds
// a 10-pixel white disc with a 1-pixel magenta pen, the left one ending and the right one starting
// at x 30. Both run from 13 above the band top to 3 below it.
TEST_F(MarkersDrawTest, MeetingMarksAndDrRab) {
    const int t = 1;  // B = 45
    m->theoryMark[t][1] = 1;
    m->theoryCode[t][1] = 3;
    m->edgeMarkLeft[t][1] = m->edgeMarkRight[t][1] = 1;
    view::drawMarkerRow(*m, t, true, canvas);
    const auto e = canvas.of("ellipse");
    ASSERT_EQ(e.size(), 4u) << "\"DrRab 37\": no grey disc, the rest as always";
    EXPECT_EQ(e[0].brushColor, ui::kBlack);
    expectBox(e[2], 20, 32, 30, 42, "left meeting mark");
    expectBox(e[3], 30, 32, 40, 42, "right meeting mark");
    for (int k = 2; k < 4; ++k) {
        EXPECT_EQ(e[k].penColor, kMagenta);
        EXPECT_EQ(e[k].penWidth, 1);
        EXPECT_EQ(e[k].brushColor, ui::kWhite);
        EXPECT_EQ(e[k].brushStyle, ui::BrushStyle::Solid);
    }
    canvas.clear();
    // Row -1 and row kMarkerRows lie outside the tables and draw nothing.
    view::drawMarkerRow(*m, -1, false, canvas);
    view::drawMarkerRow(*m, model::kMarkerRows, false, canvas);
    EXPECT_TRUE(canvas.log.empty()) << "rows outside the tables";
}

TEST_F(MarkersDrawTest, GridLines) {
    for (int ch : {30, 25}) {
        canvas.clear();
        m->cellWidth = 20;
        m->cellHeight = ch;
        view::drawMarkerGrid(*m, canvas);
        const auto moves = canvas.of("moveTo"), lines = canvas.of("lineTo");
        ASSERT_EQ(moves.size(), 55u);
        ASSERT_EQ(lines.size(), 55u);
        EXPECT_EQ(moves[24].x1, 480);
        EXPECT_EQ(lines[24].y1, 800);
        // Horizontal k: trunc(1.5 ch k + (ch - ch / 2)), from x 0 to 700.
        const int y29 = ch == 30 ? 45 * 29 + 15 : static_cast<int>(37.5 * 29 + 13);
        EXPECT_EQ(moves[25].y1, ch == 30 ? 15 : 13);
        EXPECT_EQ(moves[54].y1, y29);
        EXPECT_EQ(lines[54].x1, 700);
        EXPECT_EQ(lines[54].penColor, ui::kBlack);
        EXPECT_EQ(lines[54].penWidth, 1);
    }
}

// After the 670-pixel erase in button face, each square is a 5-pixel fill at (5q, 5p). The squares
// at row 0, column 1 and row 1, column 0 share one index. A level of 0 draws black and a
// freezeMask of 1 draws grey 127.
TEST_F(MarkersDrawTest, FrozenGreyMap) {
    m->squareRows = m->squareCols = 2;  // indices 0, 1, 2
    m->freezeMask[1] = 1;
    view::drawFrozen(*m, canvas);
    const auto f = canvas.of("fillRect");
    ASSERT_EQ(f.size(), 5u);
    expectBox(f[0], 0, 0, 670, 670, "erase");
    EXPECT_EQ(f[0].brushColor, ui::kButtonFace);
    // Row p, column q at (5q, 5p); level 1 with M = 1 is grey 127.
    expectBox(f[2], 5, 0, 10, 5, "p 0, q 1");
    EXPECT_EQ(f[1].brushColor, ui::rgb(0, 0, 0));
    EXPECT_EQ(f[2].brushColor, ui::rgb(127, 127, 127));
    EXPECT_EQ(f[3].brushColor, ui::rgb(127, 127, 127)) << "p 1, q 0: the same index";
    EXPECT_EQ(f[4].brushColor, ui::rgb(0, 0, 0));
}

}  // namespace
