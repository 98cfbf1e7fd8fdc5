/*
 * Drives view::show through a local show helper that first builds engine::RecordOptions from the
 * ShowOptions check boxes and records the step, then draws the result onto a RecordingCanvas that
 * logs every primitive. The DrawTest fixture starts with a zero draw offset and every mark box
 * checked, and setRows fills both rows from letter strings. Besides corner points, pens and
 * brushes, the tests check what showing does to the model: the done counters, the history matrices
 * indexed by clock row, the prediction depth and the hit count at the history limit. Later tests
 * cover stroke numbers, the colour helpers, the erase, the picture legend and the caption.
 */
#include <gtest/gtest.h>

#include <memory>

#include "../support/RecordingCanvas.h"
#include "engine/Step.h"
#include "setup/Setup.h"
#include "view/Draw.h"

namespace {

using model::A;
using model::B;
using model::C;
using testing_support::Primitive;
using testing_support::RecordingCanvas;

constexpr ui::Color kRed = ui::rgb(255, 0, 0), kBlue = ui::rgb(0, 0, 255), kGrey = ui::rgb(128, 128, 128);

// "Show" as the main window runs it: the recording of the step, then the
// picture of the layers it shows.
void show(model::Model& m, const view::ShowOptions& o, ui::Canvas& canvas, bool notPaint = false) {
    engine::RecordOptions ro;
    ro.paint = !notPaint;
    // Only the feeding view records; the Ordinary view sets feeding off, and its band test finds
    // historyRowsUsed still 0 afterwards.
    ro.feeding = !o.ordinary;
    ro.a = o.mA;
    ro.c = o.mC;
    ro.da = o.mdA;
    ro.dc = o.mdC;
    // Returning here skips recordStep as well as drawing, which is why the notPaint test finds no
    // history written and both done counters left at 1.
    if (notPaint) return;
    view::show(m, o, engine::recordStep(m, ro), canvas);
}

struct DrawTest : ::testing::Test {
    std::unique_ptr<model::Model> m = std::make_unique<model::Model>();
    RecordingCanvas canvas;
    view::ShowOptions o;
    // A zero drawOffsetX makes cell i start at x 30i, which every expected corner below assumes;
    // all six mark boxes are checked so each layer's A, B and C marks draw.
    void SetUp() override {
        m->drawOffsetX = 0;
        o.mA = o.mB = o.mC = o.mdA = o.mdB = o.mdC = true;
    }
    // Any letter other than A or B becomes C. ringLength comes from primary, so dual must be at
    // least as long or it is read past its end.
    void setRows(const std::string& primary, const std::string& dual) {
        m->ringLength = static_cast<int>(primary.size());
        for (std::size_t i = 0; i < primary.size(); ++i) {
            m->primaryRow[i] = primary[i] == 'A' ? A : primary[i] == 'B' ? B : C;
            m->dualRow[i] = dual[i] == 'A' ? A : dual[i] == 'B' ? B : C;
        }
    }
    // Marks of cell i: the primary mark is narrowed horizontally (x1 = 30i + 8 or 9).
    std::vector<Primitive> primaryMarks(int i) const {
        // Filtering on x1 separates the layers because dual marks of cell i start at 30i + 2 (see
        // the corner test), never at 30i + 8 or 9.
        std::vector<Primitive> out;
        for (const auto& p : canvas.of("ellipse"))
            if (p.x1 == 30 * i + 8 || p.x1 == 30 * i + 9) out.push_back(p);
        return out;
    }
};

// With every clock at 4 both layers' marks sit at y 90. Primary marks are narrowed by 7 + 2 pixels
// on each side and span y 92..118. Dual marks are narrowed by the same amount vertically. C marks
// are solid black discs with no pen and are inset one pixel less, e.g. primary C from 68 to 82.
TEST_F(DrawTest, CornerPointsAndPensOfTheSixFeedingMarks) {
    setRows("ABC", "ABC");
    for (int i = 0; i < 3; ++i) m->cellTime[i] = m->dualCellTime[i] = 4;  // markY = 90 * 0.25 * 4 = 90
    show(*m, o, canvas);
    const auto e = canvas.of("ellipse");
    // The six ellipses come in the order of the want table: the three primary marks first, then
    // the three dual ones.
    ASSERT_EQ(e.size(), 6u);
    struct Want {
        int x1, y1, x2, y2;
        ui::PenStyle pen;
        ui::Color penColor;
        int penWidth;
        ui::BrushStyle brush;
        ui::Color brushColor;
    };
    const Want want[6] = {
        {0 + 7 + 2, 92, 30 - 7 - 2, 118, ui::PenStyle::Solid, kRed, 4, ui::BrushStyle::Clear, 0},           // primary A
        {30 + 7 + 2, 92, 60 - 7 - 2, 118, ui::PenStyle::Solid, ui::kBlack, 4, ui::BrushStyle::Clear, 0},     // primary B
        {60 + 7 + 1, 92, 90 - 7 - 1, 118, ui::PenStyle::Clear, 0, 0, ui::BrushStyle::Solid, ui::kBlack},     // primary C
        {0 + 2, 90 + 7 + 2, 30 - 2, 120 - 7 - 2, ui::PenStyle::Solid, kBlue, 4, ui::BrushStyle::Clear, 0},   // dual A
        {30 + 2, 90 + 7 + 2, 60 - 2, 120 - 7 - 2, ui::PenStyle::Solid, ui::kBlack, 4, ui::BrushStyle::Clear, 0},
        {60 + 2, 90 + 7 + 2, 90 - 2, 120 - 7 - 2, ui::PenStyle::Clear, 0, 0, ui::BrushStyle::Solid, ui::kBlack},
    };
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(e[k].x1, want[k].x1);
        EXPECT_EQ(e[k].y1, want[k].y1);
        EXPECT_EQ(e[k].x2, want[k].x2);
        EXPECT_EQ(e[k].y2, want[k].y2);
        EXPECT_EQ(e[k].penStyle, want[k].pen);
        EXPECT_EQ(e[k].brushStyle, want[k].brush);
        // Pen colour and width are compared only where a pen is drawn, and brush colour only where
        // the brush is solid; the other values are left unchecked.
        if (want[k].pen == ui::PenStyle::Solid) {
            EXPECT_EQ(e[k].penColor, want[k].penColor);
            EXPECT_EQ(e[k].penWidth, want[k].penWidth);
        }
        if (want[k].brush == ui::BrushStyle::Solid) {
            EXPECT_EQ(e[k].brushColor, want[k].brushColor);
        }
    }
    EXPECT_EQ(canvas.penStyle, ui::PenStyle::Solid) << "the pen is left solid";
}

// With grey, panel 1 and a shift of two rows, the primary C disc turns grey and its box starts at
// x 358 and y 62 instead of 8 and 2. The dual C disc also moves right by 350 but keeps its black.
TEST_F(DrawTest, GreyPrimaryCPanelAndShiftMoveTheMarks) {
    setRows("C", "C");
    o.grey = true;
    o.panel = 1;
    o.shiftDown = true;
    m->shiftRows = 2;
    m->cellTime[0] = m->dualCellTime[0] = 0;
    show(*m, o, canvas);
    const auto e = canvas.of("ellipse");
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].brushColor, kGrey);
    EXPECT_EQ(e[0].x1, 350 + 8);
    EXPECT_EQ(e[0].y1, 60 + 2);
    EXPECT_EQ(e[1].brushColor, ui::kBlack) << "dual C marks stay black";
    EXPECT_EQ(e[1].x1, 350 + 2);
}

TEST_F(DrawTest, FeedingMarksClimbWithEachCellsClock) {
    // Empty mask: cell 0 stays A, cells 1 and 2 alternate B and C out of step,
    // so the ring never runs out of C and the clocks keep going.
    setRows("ABC", "ABC");
    const engine::Mask empty{0, 0, true};
    // Cell 0's mark rises 45 pixels per step and cell 1's 22.5, truncated. For example, at t = 3
    // y1 - 2 is 135 and 67.
    for (int t = 1; t <= 12; ++t) {
        engine::stepBoth(*m, empty, false);
        canvas.clear();
        show(*m, o, canvas);
        // Each step is shown on a cleared canvas, so primaryMarks finds exactly one mark per cell.
        const auto a = primaryMarks(0), other = primaryMarks(1);
        ASSERT_EQ(a.size(), 1u);
        ASSERT_EQ(other.size(), 1u);
        EXPECT_EQ(a[0].y1 - 2, 2 * 45 * t / 2) << "2 x 0.75 x 30 per step";
        EXPECT_EQ(other[0].y1 - 2, static_cast<int>(22.5 * t)) << "0.75 x 30 per step";
    }
}

// A done counter of 1 lets its layer draw one more time and moves it to 2. At 2 the layer is
// skipped and the counter stays put, so the second call draws only the two dual marks, the first
// at x 2.
TEST_F(DrawTest, ADoneLayerIsDrawnExactlyOnceMore) {
    setRows("AB", "AB");
    m->primaryDone = 1;
    show(*m, o, canvas);
    EXPECT_EQ(canvas.of("ellipse").size(), 4u);
    EXPECT_EQ(m->primaryDone, 2);
    EXPECT_EQ(m->dualDone, 0);
    canvas.clear();
    show(*m, o, canvas);
    const auto e = canvas.of("ellipse");
    ASSERT_EQ(e.size(), 2u) << "only the dual layer";
    EXPECT_EQ(e[0].x1, 2);
    EXPECT_EQ(m->primaryDone, 2) << "the counter stops at 2";
}

// notPaint stops show before recordStep, so a clock of 6 writes no history and both counters stay
// at 1. A painting call afterwards draws all four marks and takes both counters to 2.
TEST_F(DrawTest, NotPaintDrawsNothingAndLeavesTheDoneCountersAtOne) {
    setRows("AB", "AB");
    m->primaryDone = m->dualDone = 1;
    m->cellTime[0] = 6;
    show(*m, o, canvas, true);
    EXPECT_TRUE(canvas.log.empty());
    EXPECT_EQ(m->primaryDone, 1);
    EXPECT_EQ(m->dualDone, 1);
    EXPECT_EQ(m->historyA[2][0], 0) << "nothing recorded either";
    show(*m, o, canvas);
    EXPECT_EQ(canvas.of("ellipse").size(), 4u);
    EXPECT_EQ(m->primaryDone, 2);
    EXPECT_EQ(m->dualDone, 2);
}

// Clock rows follow the comments: a C is recorded at cellTime / 2 (9 gives 4, dual 5 gives 2) and
// an A one row earlier (9 gives 3, dual 1 gives -1, which is skipped). B is never recorded.
// notDraw keeps recording while drawing no ellipse, and each C hit also stores stepCount in the
// matching Step matrix.
TEST_F(DrawTest, RecordsCAndAEventsAtTheirClockRow) {
    setRows("CAB", "ACA");
    m->stepCount = 17;
    m->cellTime = {};
    m->cellTime[0] = 9;   // C at row 4
    m->cellTime[1] = 9;   // A at row 4 - 1 = 3
    m->cellTime[2] = 8;   // B: never recorded
    m->dualCellTime[1] = 5;  // dual C at row 2
    m->dualCellTime[0] = 1;  // dual A before any time: row -1, nothing
    o.notDraw = true;        // recording goes on without marks
    show(*m, o, canvas);
    EXPECT_TRUE(canvas.of("ellipse").empty());
    EXPECT_EQ(m->historyC[4][0], 1);
    EXPECT_EQ(m->historyCStep[4][0], 17);
    EXPECT_EQ(m->historyA[3][1], 1);
    EXPECT_EQ(m->historyA[3][2] + m->historyC[4][2] + m->historyA[3][0], 0);
    EXPECT_EQ(m->dualHistoryC[2][1], 1);
    EXPECT_EQ(m->dualHistoryCStep[2][1], 17);
    EXPECT_EQ(m->dualHistoryA[0][0], 0);
    // The prediction depth takes the row of the primary C, 4, not the dual C's row 2.
    EXPECT_EQ(m->predictionDepth, 4) << "the primary C row";
    EXPECT_GE(m->historyRowsUsed, 5);
}

// With every box unchecked nothing is drawn or recorded. predictionDepth keeps its earlier 77, so
// an unchecked C box leaves it alone.
TEST_F(DrawTest, UncheckedBoxesNeitherDrawNorRecord) {
    setRows("CA", "CA");
    m->cellTime[0] = m->cellTime[1] = 4;
    m->dualCellTime[0] = m->dualCellTime[1] = 4;
    o.mA = o.mB = o.mC = o.mdA = o.mdB = o.mdC = false;
    m->predictionDepth = 77;
    show(*m, o, canvas);
    EXPECT_TRUE(canvas.of("ellipse").empty());
    EXPECT_EQ(m->historyC[2][0] + m->historyA[1][1] + m->dualHistoryC[2][0] + m->dualHistoryA[1][1], 0);
    EXPECT_EQ(m->predictionDepth, 77);
}

// With a limit of 5, rows 5 and beyond are not recorded while row 4 is. Outside a test run that is
// the whole effect: no hit is counted and the done counters stay at 0.
TEST_F(DrawTest, HistoryLimitEndsATestRunOnceAndRecordsNothingBeyond) {
    setRows("CCA", "CCA");
    m->historyLimit = 5;
    m->cellTime = {10, 11, 12};      // C rows 5, 5 and A row 5: all at the limit
    m->dualCellTime = {9, 10, 0};   // dual C rows 4 (recorded) and 5
    show(*m, o, canvas);
    EXPECT_EQ(m->primaryDone, 0) << "outside a test the limit only stops recording";
    EXPECT_EQ(m->testHitCount, 0);
    EXPECT_EQ(m->historyC[5][0], 0);
    EXPECT_EQ(m->dualHistoryC[4][0], 1);

    // During a test run, reaching the limit adds one to testHitCount per call, and sets the done
    // counters back as the comment below traces.
    m->testRunning = 1;
    show(*m, o, canvas);
    EXPECT_EQ(m->testHitCount, 1) << "once per call, however many marks lie beyond";
    // The primary counter went 1 -> 2, then the dual mark beyond the limit set
    // both flags to 1 again; the dual counter went on to 2.
    EXPECT_EQ(m->primaryDone, 1);
    EXPECT_EQ(m->dualDone, 2);
    show(*m, o, canvas);
    EXPECT_EQ(m->testHitCount, 2) << "a later call counts again, once";
    // With both counters at 2 neither layer is drawn, so no mark reaches the limit and
    // testHitCount stays at 2.
    m->primaryDone = m->dualDone = 2;
    show(*m, o, canvas);
    EXPECT_EQ(m->testHitCount, 2) << "layers no longer drawn record nothing";

    // Just below the limit nothing happens.
    auto fresh = std::make_unique<model::Model>();
    // A one-cell ring whose C sits at row 4 and whose dual A at row 4 lies one row below the
    // limit. Both are recorded, no hit is counted and primaryDone is untouched.
    fresh->ringLength = 1;
    fresh->primaryRow[0] = C;
    fresh->dualRow[0] = A;
    fresh->testRunning = 1;
    fresh->historyLimit = 5;
    fresh->cellTime[0] = 9;
    fresh->dualCellTime[0] = 11;  // A row 4
    show(*fresh, o, canvas);
    EXPECT_EQ(fresh->testHitCount, 0);
    EXPECT_EQ(fresh->primaryDone, 0);
    EXPECT_EQ(fresh->dualHistoryA[4][0], 1);
}

// Row 2002 is the last row of the matrices (per the comment on the clocks), so rows 2003 and on
// count as the limit even though historyLimit is far larger. Those marks are neither recorded nor
// written past the matrices. historyCStep's first entry keeps its starting value of -1.
TEST_F(DrawTest, HistoryLimitAboveTheMatricesStopsAtTheLastRow) {
    setRows("CA", "AC");
    m->historyLimit = 100000;
    m->cellTime = {2 * 2002, 2 * 2003};           // C row 2002 (the last), A row 2002
    m->dualCellTime = {2 * 2004 + 1, 2 * 2003};   // A row 2003, C row 2003: beyond
    m->testRunning = 1;
    show(*m, o, canvas);
    EXPECT_EQ(m->historyC[2002][0], 1);
    EXPECT_EQ(m->historyA[2002][1], 1);
    EXPECT_EQ(m->testHitCount, 1) << "the rows beyond the matrices count as the limit";
    EXPECT_EQ(m->dualDone, 2);
    EXPECT_LE(m->historyRowsUsed, model::kHistoryRows);
    // The matrices that follow in memory are untouched.
    EXPECT_EQ(m->dualHistoryA[0][0] + m->dualHistoryA[0][1] + m->dualHistoryC[0][0], 0);
    EXPECT_EQ(m->historyCStep[0][0], -1);
}

// randomConfiguration resets drawOffsetX to 0 and fills the eleven cells. In the Ordinary view
// each step is a band 30 pixels high at y 30t. The band holds one borderless rectangle per primary
// cell, coloured by its state. On top come ellipses inset one pixel, one per dual cell that is not
// A: a 2-pixel black ring for B and a solid black disc for C.
TEST_F(DrawTest, OrdinaryViewBandsAfterRandom) {
    m->ringLength = 11;
    m->bCellsWanted = 3;
    m->drawOffsetX = 300;
    setup::randomConfiguration(*m);
    EXPECT_EQ(m->drawOffsetX, 0);
    o.ordinary = true;
    const engine::Mask mask{3, 1, true};
    for (int t = 0; t < 6; ++t) {
        if (t > 0) engine::stepBoth(*m, mask, false);
        canvas.clear();
        show(*m, o, canvas);
        const auto rects = canvas.of("rectangle");
        ASSERT_EQ(rects.size(), 11u) << t;
        // lastRect and firstEllipse read the drawing order off the log; every rectangle must come
        // before the first ellipse.
        std::size_t lastRect = 0, firstEllipse = canvas.log.size();
        for (std::size_t k = 0; k < canvas.log.size(); ++k) {
            if (canvas.log[k].kind == "rectangle") lastRect = k;
            if (canvas.log[k].kind == "ellipse" && k < firstEllipse) firstEllipse = k;
        }
        EXPECT_LT(lastRect, firstEllipse) << "dual marks lie on top";
        for (int i = 0; i < 11; ++i) {
            const auto& r = rects[i];
            EXPECT_EQ(r.x1, 30 * i);
            EXPECT_EQ(r.x2, 30 * i + 30);
            EXPECT_EQ(r.y1, 30 * t);
            EXPECT_EQ(r.y2, 30 * t + 30);
            EXPECT_EQ(r.penStyle, ui::PenStyle::Clear);
            const auto s = m->primaryRow[i];
            EXPECT_EQ(r.brushColor, s == B ? kBlue : s == C ? kRed : ui::kButtonFace) << t << " " << i;
        }
        int expectedDual = 0;
        for (int i = 0; i < 11; ++i) expectedDual += m->dualRow[i] != A;
        const auto e = canvas.of("ellipse");
        ASSERT_EQ(static_cast<int>(e.size()), expectedDual);
        for (const auto& p : e) {
            // The cell index is recovered from x1 = 30i + 1, e.g. x1 91 gives cell 3.
            const int i = (p.x1 - 1) / 30;
            EXPECT_EQ(p.x1, 30 * i + 1);
            EXPECT_EQ(p.x2, 30 * i + 29);
            EXPECT_EQ(p.y1, 30 * t + 1);
            EXPECT_EQ(p.y2, 30 * t + 29);
            if (m->dualRow[i] == B) {
                EXPECT_EQ(p.penStyle, ui::PenStyle::Solid);
                EXPECT_EQ(p.penWidth, 2);
                EXPECT_EQ(p.penColor, ui::kBlack);
                EXPECT_EQ(p.brushStyle, ui::BrushStyle::Clear);
            } else {
                EXPECT_EQ(p.penStyle, ui::PenStyle::Clear);
                EXPECT_EQ(p.brushStyle, ui::BrushStyle::Solid);
                EXPECT_EQ(p.brushColor, ui::kBlack);
            }
        }
    }
    // The Ordinary view records nothing.
    EXPECT_EQ(m->historyRowsUsed, 0);
}

// Panel 1 moves the primary band's boxes right to x 200, and turning ordinaryDual off draws no
// ellipses. With only the dual layer on, no rectangles are drawn and the dual ellipses keep x 1.
TEST_F(DrawTest, OrdinaryViewLayerBoxesAndPanelShift) {
    setRows("BC", "BC");
    o.ordinary = true;
    o.ordinaryDual = false;
    o.panel = 1;
    show(*m, o, canvas);
    EXPECT_TRUE(canvas.of("ellipse").empty());
    const auto r = canvas.of("rectangle");
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].x1, 200);
    canvas.clear();
    o.ordinaryPrimary = false;
    o.ordinaryDual = true;
    show(*m, o, canvas);
    EXPECT_TRUE(canvas.of("rectangle").empty());
    ASSERT_EQ(canvas.of("ellipse").size(), 2u);
    EXPECT_EQ(canvas.of("ellipse")[0].x1, 1) << "no panel shift for the dual layer";
}

// stepsPerRun draws a green number and stepCount a black one, each glyph as a moveTo followed by
// lineTo segments in pen width 5. setStrokeScale sets the mapping given by the formulas below; the
// black number is shifted 170 and each later digit a further 35. For example, the green stroke
// starts at (0.8 × 30) × 3 = 72 and (0.8 × 20 + 202) × 3 = 654.
TEST_F(DrawTest, StrokeNumbersOfStepsPerRunAndStepCount) {
    m->stepsPerRun = 1;
    m->stepCount = 12;
    view::setStrokeScale(*m);
    view::strokeNumbers(*m, canvas);
    // scaleX(x) = (0.8 x + shiftX) * 3, scaleY(y) = (0.8 y + 202) * 3.
    const auto sx = [](double x, double shift) { return static_cast<int>((0.8 * x + shift) * 3.0); };
    const auto sy = [](double y) { return static_cast<int>((0.8 * y + 202) * 3.0); };
    std::vector<Primitive> strokes = canvas.log;
    ASSERT_GE(strokes.size(), 2u);
    const ui::Color green = ui::rgb(0, 128, 0);
    // Green "1": one stroke (30,20)-(30,60).
    EXPECT_EQ(strokes[0].kind, "moveTo");
    EXPECT_EQ(strokes[0].x1, sx(30, 0));
    EXPECT_EQ(strokes[0].y1, sy(20));
    EXPECT_EQ(strokes[1].kind, "lineTo");
    EXPECT_EQ(strokes[1].x1, sx(30, 0));
    EXPECT_EQ(strokes[1].y1, sy(60));
    EXPECT_EQ(strokes[1].penColor, green);
    EXPECT_EQ(strokes[1].penWidth, 5);
    int greenLines = 0, blackLines = 0;
    for (const auto& p : strokes)
        if (p.kind == "lineTo") (p.penColor == green ? greenLines : blackLines)++;
    EXPECT_EQ(greenLines, 1);
    EXPECT_EQ(blackLines, 1 + 4) << "black 1 (one segment) and 2 (four segments)";
    // Black "1" at shift 170, then "2" one digit further (x + 35).
    EXPECT_EQ(strokes[2].kind, "moveTo");
    EXPECT_EQ(strokes[2].x1, sx(30, 170));
    EXPECT_EQ(strokes[4].kind, "moveTo");
    EXPECT_EQ(strokes[4].x1, sx(20 + 35, 170));
    EXPECT_EQ(strokes[4].y1, sy(20));
    EXPECT_EQ(strokes.back().x1, sx(40 + 35, 170));
    EXPECT_EQ(strokes.back().y1, sy(60));
    // The model's plot pen keeps the last colour set, green, after drawing.
    EXPECT_EQ(m->plotPenColor, green);
}

TEST_F(DrawTest, StrokeNumbersDrawAMinusWithTheZeroGlyph) {
    m->stepsPerRun = 0;
    m->stepCount = -3;
    view::setStrokeScale(*m);
    view::strokeNumbers(*m, canvas);
    // "0" (4 segments), "-" as 0 (4), "3" (4).
    EXPECT_EQ(canvas.of("lineTo").size(), 12u);
}

// packRgb puts red in the low byte: 1 + 2 × 256 + 3 × 65536. lerpChannel truncates the blend, so
// 10 to 20 at 0.55 gives 15. greyLevel(0.5) gives 127 in each channel. scaleX of 10 on a default
// model gives 8. scaleY with shift 1, zoom 2 and origin 5 gives 23.
TEST(ColourHelpers, PackingInterpolationAndScale) {
    EXPECT_EQ(view::packRgb(1, 2, 3), 1u + 256u * 2 + 65536u * 3);
    EXPECT_EQ(view::lerpChannel(10, 20, 0.55), 15);
    EXPECT_EQ(view::lerpChannel(20, 10, 0.55), 14);  // 20 - 5.5 truncates toward zero
    EXPECT_EQ(view::lerpRgb(0, 0, 0, 255, 255, 255, 0.0), ui::kBlack);
    EXPECT_EQ(view::greyLevel(1.0), ui::kWhite);
    EXPECT_EQ(view::greyLevel(0.5), ui::rgb(127, 127, 127));
    auto m = std::make_unique<model::Model>();
    EXPECT_EQ(view::scaleX(*m, 10), 8);
    m->plotShiftY = 1;
    m->plotZoom = 2;
    m->plotOriginY = 5;
    EXPECT_EQ(view::scaleY(*m, 10), 23);
}

// The erase is a single fillRect of 1000 by 800 in the button-face colour.
TEST(ErasePicture, FillsTheWholeAreaInTheWindowColour) {
    RecordingCanvas canvas;
    view::erasePicture(canvas);
    ASSERT_EQ(canvas.log.size(), 1u);
    EXPECT_EQ(canvas.log[0].kind, "fillRect");
    EXPECT_EQ(canvas.log[0].x2, 1000);
    EXPECT_EQ(canvas.log[0].y2, 800);
    EXPECT_EQ(canvas.log[0].brushColor, ui::kButtonFace);
}

}  // namespace

namespace {

// The picture's legend names the marks of the view in use and the boxes that
// draw them; the caption of a saved picture names the mask, trial and length.
TEST(PictureLegend, NamesTheMarksOfTheViewAndTheBoxesThatDrawThem) {
    // The feeding legend names the rings and discs of that view and lists the checked boxes, and
    // it never mentions the Ordinary view.
    view::ShowOptions feeding;  // start-up: mC and mdC
    const std::string f = view::pictureLegend(feeding);
    EXPECT_NE(f.find("Feeding view"), std::string::npos);
    EXPECT_NE(f.find("red ring = A"), std::string::npos);
    EXPECT_NE(f.find("blue ring = A"), std::string::npos);
    EXPECT_NE(f.find("black disc = C (empty), red"), std::string::npos);
    EXPECT_NE(f.find("Marks drawn (VIEW): mC, mdC."), std::string::npos) << f;
    EXPECT_EQ(f.find("Ordinary"), std::string::npos);

    // The grey option changes the C disc's name to grey, and the box list follows whatever is
    // checked.
    view::ShowOptions grey = feeding;
    grey.grey = true;
    grey.mC = grey.mdC = false;
    grey.mA = true;
    const std::string g = view::pictureLegend(grey);
    EXPECT_NE(g.find("grey disc = C"), std::string::npos);
    EXPECT_NE(g.find("Marks drawn (VIEW): mA."), std::string::npos) << g;

    // The Ordinary legend names boxes instead of rings. It lists the layers drawn, or "none" when
    // both are off, and mentions Not Draw only when notDraw is set.
    view::ShowOptions ordinary;
    ordinary.ordinary = true;
    ordinary.ordinaryDual = false;
    const std::string o = view::pictureLegend(ordinary);
    EXPECT_NE(o.find("Ordinary view"), std::string::npos);
    EXPECT_NE(o.find("blue box = B, red box = C"), std::string::npos);
    EXPECT_NE(o.find("Layers drawn: primary."), std::string::npos) << o;
    EXPECT_EQ(o.find("Feeding"), std::string::npos);
    ordinary.ordinaryPrimary = false;
    EXPECT_NE(view::pictureLegend(ordinary).find("Layers drawn: none."), std::string::npos);
    ordinary.notDraw = true;
    EXPECT_NE(view::pictureLegend(ordinary).find("\"Not Draw\""), std::string::npos);
    EXPECT_EQ(o.find("Not Draw"), std::string::npos);
}

TEST(PictureLegend, ACaptionNamesTheMaskTheTrialAndTheRingLength) {
    // The separator is the UTF-8 sequence in the literal. A trial of 0 leaves out the trial
    // segment and one separator.
    EXPECT_EQ(view::pictureCaption(3, 1, 1234, 22), "Mask 3/1 \xe2\x80\x94 trial 1234 \xe2\x80\x94 ring length 22");
    EXPECT_EQ(view::pictureCaption(31, 7, 0, 11), "Mask 31/7 \xe2\x80\x94 ring length 11") << "no trial since Clear";
}

}  // namespace
