/*
 * Tests the mask table in two parts: its data and the pictures drawn from it. The data is the
 * reference cell for each pair of left and right mask codes, cell text, the MaskTable grid and the
 * marks of new values. A cell exists only on or above the diagonal, where the left code's index is
 * at least the right one's, and only for codes that maskCodeAt yields. An acting cell carries N,
 * the set bits of both codes plus one, and a count C that may be unknown. The picture tests draw
 * onto a TextCanvas, which keeps each text's position, colour and size, locate fills and texts by
 * tableCellRect, and check the legends and cell tips.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "../support/RecordingCanvas.h"
#include "view/MaskTable.h"

namespace {

using view::MaskCell;
using Kind = view::MaskCell::Kind;

// N of an acting cell: the set positions of both sides together, plus one.
int positionsPlusOne(int left, int right) {
    // Counts set bits of each code, e.g. 39 and 1 give 4 + 1 + 1 = 6.
    return std::popcount(static_cast<unsigned>(left)) + std::popcount(static_cast<unsigned>(right)) + 1;
}

// ---- the data -------------------------------------------------------------------

TEST(MaskTable, ReferenceCells) {
    struct Case {
        int left, right;
        const char* text;
    };
    // Each case gives left and right codes and the expected text: N/C, N/? when the count is
    // unknown, # for broken, and empty where there is no cell. A zero or negative code, an even
    // code and 41 all have no cell.
    const Case cases[] = {
        {1, 1, "3/9"},    {3, 1, "4/27"},   {5, 1, "#"},      {7, 1, "5/81"},   {31, 1, "7/?"},
        {39, 1, "#"},     {9, 7, "6/355"},  {19, 13, "7/891"}, {37, 5, "6/243"}, {39, 5, "7/405"},
        {33, 33, "5/324"}, {37, 37, "7/729"}, {39, 39, "9/?"},
        // Below the diagonal, and codes that are not in the table.
        {1, 3, ""},       {37, 39, ""},     {2, 1, ""},       {41, 1, ""},      {1, 41, ""},
        {0, 0, ""},       {-1, -1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(view::cellText(view::referenceCell(c.left, c.right)), c.text)
            << "left " << c.left << " right " << c.right;

    // acts with one argument builds an acting cell whose count is unknown, so (39, 39) reads
    // "9/?".
    EXPECT_EQ(view::referenceCell(3, 1), MaskCell::acts(4, 27));
    EXPECT_EQ(view::referenceCell(39, 39), MaskCell::acts(9));
    EXPECT_EQ(view::referenceCell(5, 1).kind, Kind::Broken);
    EXPECT_EQ(view::referenceCell(1, 3).kind, Kind::None);
}

// Walks every pair of codes. Below the diagonal (l < r) each cell is None; on or above it each is
// Broken or Acts. The totals of 74 broken, 136 acting and 77 unknown among the acting pin the
// reference table down.
TEST(MaskTable, EveryCellOnOrAboveTheDiagonalIsFilledAndTheCountsAddUp) {
    int broken = 0, acts = 0, unknown = 0;
    for (int r = 0; r < view::kMaskCodeCount; ++r)
        for (int l = 0; l < view::kMaskCodeCount; ++l) {
            const int left = view::maskCodeAt(l), right = view::maskCodeAt(r);
            const MaskCell c = view::referenceCell(left, right);
            if (l < r) {
                EXPECT_EQ(c.kind, Kind::None) << left << "/" << right;
                continue;
            }
            ASSERT_NE(c.kind, Kind::None) << left << "/" << right;
            broken += c.kind == Kind::Broken;
            acts += c.kind == Kind::Acts;
            unknown += c.kind == Kind::Acts && !c.known();
        }
    EXPECT_EQ(broken, 74);
    EXPECT_EQ(acts, 136);
    EXPECT_EQ(unknown, 77);
}

// Every acting cell on or above the diagonal must have an N equal to positionsPlusOne, so N
// follows from the two codes alone.
TEST(MaskTable, NIsThePositionsOfBothSidesPlusOne) {
    EXPECT_EQ(positionsPlusOne(1, 1), 3);
    EXPECT_EQ(positionsPlusOne(39, 1), 6);
    EXPECT_EQ(positionsPlusOne(31, 31), 11);
    for (int r = 0; r < view::kMaskCodeCount; ++r)
        for (int l = r; l < view::kMaskCodeCount; ++l) {
            const int left = view::maskCodeAt(l), right = view::maskCodeAt(r);
            const MaskCell c = view::referenceCell(left, right);
            if (c.kind == Kind::Acts) {
                EXPECT_EQ(c.n, positionsPlusOne(left, right)) << "left " << left << " right " << right;
            }
        }
}

// set returns false and stores nothing for cells below the diagonal and for codes without a
// column, and get then returns an empty cell. Reading (3, 1) after setting (39, 1) and (1, 1)
// checks that left and right index the grid the right way round.
TEST(MaskTable, CellTextAndGridAddressing) {
    EXPECT_EQ(view::cellText(MaskCell::acts(4, 27)), "4/27");
    EXPECT_EQ(view::cellText(MaskCell::acts(10)), "10/?");
    EXPECT_EQ(view::cellText(MaskCell::acts(5, 0)), "5/0");  // a count of 0 is a count
    EXPECT_EQ(view::cellText(MaskCell::broken()), "#");
    EXPECT_EQ(view::cellText(MaskCell{}), "");

    view::MaskTable t;
    EXPECT_TRUE(t.set(39, 1, MaskCell::acts(6, 1)));
    EXPECT_TRUE(t.set(1, 1, MaskCell::broken()));
    EXPECT_FALSE(t.set(1, 39, MaskCell::broken()));  // below the diagonal
    EXPECT_FALSE(t.set(4, 1, MaskCell::broken()));   // even code
    EXPECT_FALSE(t.set(41, 1, MaskCell::broken()));
    EXPECT_EQ(t.get(39, 1), MaskCell::acts(6, 1));
    EXPECT_EQ(t.get(1, 1), MaskCell::broken());
    EXPECT_EQ(t.get(1, 39), MaskCell{});
    EXPECT_EQ(t.get(3, 1), MaskCell{});  // rows and columns are not mixed up
}

// newValues marks a cell only where the reference count is "?" and the computed count is known. A
// different count where the reference has one, a broken reference cell and a count still unknown
// are not marked. The unchanged reference therefore marks nothing.
TEST(MaskTable, NewValuesAreCountsWhereTheReferenceHasAQuestionMark) {
    view::MaskTable computed = view::referenceTable();
    computed.set(39, 39, MaskCell::acts(9, 500));  // reference "9/?": new
    computed.set(31, 1, MaskCell::acts(7, 12));    // reference "7/?": new
    computed.set(3, 1, MaskCell::acts(4, 28));     // reference "4/27": a difference, not a new value
    computed.set(5, 1, MaskCell::acts(5, 81));     // reference "#"
    computed.set(37, 37, MaskCell::acts(8));       // still unknown
    const view::MaskMarks marks = view::newValues(computed);
    for (int r = 0; r < view::kMaskCodeCount; ++r)
        for (int l = r; l < view::kMaskCodeCount; ++l) {
            const int left = view::maskCodeAt(l), right = view::maskCodeAt(r);
            const bool expected = (left == 39 && right == 39) || (left == 31 && right == 1);
            EXPECT_EQ(marks.get(left, right), expected) << left << "/" << right;
        }
    EXPECT_EQ(view::newValues(view::referenceTable()), view::MaskMarks{});
}

// ---- the picture ------------------------------------------------------------------

// Also keeps what the shared recording canvas leaves out of text.
class TextCanvas : public testing_support::RecordingCanvas {
public:
    struct Text {
        int x, y;
        std::string text;
        ui::Color color;
        int pixels, angle;
        bool bold;
    };
    std::vector<Text> texts;
    // Calls the base first so the log keeps the text primitive as well, then stores the canvas's
    // current pen colour as the text's colour.
    void textOut(int x, int y, const std::string& t, int pixels, bool bold, int angle) override {
        RecordingCanvas::textOut(x, y, t, pixels, bold, angle);
        texts.push_back({x, y, t, penColor, pixels, angle, bold});
    }
    // Texts are matched by their anchor point only, half-open on the right and bottom, so a text
    // that starts in the rectangle counts even if it runs past it.
    std::vector<Text> textsIn(const view::PixelRect& r) const {
        std::vector<Text> out;
        for (const auto& t : texts)
            if (t.x >= r.x1 && t.x < r.x2 && t.y >= r.y1 && t.y < r.y2) out.push_back(t);
        return out;
    }
};

class TablePicture : public ::testing::Test {
protected:
    // Every test in this fixture inspects the reference table as drawn once in SetUp.
    void SetUp() override { view::drawReferenceTable(cv); }
    // A fill belongs to a cell only when its whole rectangle lies in the cell and its brush has
    // the given colour.
    std::vector<testing_support::Primitive> fillsIn(const view::PixelRect& r, ui::Color color) const {
        std::vector<testing_support::Primitive> out;
        for (const auto& p : cv.of("fillRect"))
            if (p.brushColor == color && r.contains({p.x1, p.y1, p.x2, p.y2})) out.push_back(p);
        return out;
    }
    TextCanvas cv;
};

// Each cell has exactly one fill in the colour of its kind and none in the other colour; None
// cells have neither. The broken fill of (5, 1) starts right of and below the cell's corner,
// inside its grid lines.
TEST_F(TablePicture, EachCellIsShadedAsItsKind) {
    for (int r = 0; r < view::kMaskCodeCount; ++r)
        for (int l = 0; l < view::kMaskCodeCount; ++l) {
            const int left = view::maskCodeAt(l), right = view::maskCodeAt(r);
            const Kind kind = view::referenceCell(left, right).kind;
            const auto cell = view::tableCellRect(left, right);
            EXPECT_EQ(fillsIn(cell, view::kTableBrokenColor).size(), kind == Kind::Broken ? 1u : 0u)
                << left << "/" << right;
            EXPECT_EQ(fillsIn(cell, view::kTableActsColor).size(), kind == Kind::Acts ? 1u : 0u)
                << left << "/" << right;
        }
    // The fill stays inside the grid lines.
    const auto broken = fillsIn(view::tableCellRect(5, 1), view::kTableBrokenColor);
    ASSERT_EQ(broken.size(), 1u);
    const auto cell = view::tableCellRect(5, 1);
    EXPECT_GT(broken[0].x1, cell.x1);
    EXPECT_GT(broken[0].y1, cell.y1);
}

TEST_F(TablePicture, ActingCellsShowADarkNAndABlackCount) {
    struct Case {
        int left, right;
        const char *n, *c;
    };
    // N and C are told apart by their text, since the order they are drawn in is not checked. N
    // must be a grey of at most 64 per channel and at least 12 pixels high. It must also be
    // smaller than the bold black count, above it and to its right.
    for (const Case& k : {Case{3, 1, "4", "27"}, Case{39, 39, "9", "?"}, Case{31, 31, "11", "?"}}) {
        const auto cell = view::tableCellRect(k.left, k.right);
        const auto texts = cv.textsIn(cell);
        ASSERT_EQ(texts.size(), 2u) << k.left << "/" << k.right;
        const auto& n = texts[0].text == k.n ? texts[0] : texts[1];
        const auto& c = texts[0].text == k.n ? texts[1] : texts[0];
        EXPECT_EQ(n.text, k.n);
        // Dark on the light grey, so that it reads at the window's size.
        const ui::Color grey = n.color & 0xFF;
        EXPECT_TRUE(n.color == ui::rgb(grey, grey, grey) && grey <= 64) << std::hex << n.color;
        EXPECT_GE(n.pixels, 12);
        EXPECT_EQ(c.text, k.c);
        EXPECT_EQ(c.color, ui::kBlack);
        EXPECT_TRUE(c.bold);
        // N is a superscript: smaller, higher and further right than the count.
        EXPECT_LT(n.pixels, c.pixels);
        EXPECT_LT(n.y, c.y);
        EXPECT_GT(n.x, c.x);
    }
    // Broken cells and cells below the diagonal carry no text.
    EXPECT_TRUE(cv.textsIn(view::tableCellRect(5, 1)).empty());
    EXPECT_TRUE(cv.textsIn(view::tableCellRect(1, 3)).empty());
}

TEST_F(TablePicture, HeaderStripsShowTheCodesPositions) {
    using view::kTableCell;
    using view::kTableGridLeft;
    using view::kTableGridTop;
    // For each code, six header boxes above its column and six left of its row show its bits, with
    // box i black where bit i is set. For example, code 5 gives black, white, black, white, white,
    // white.
    for (int code : {1, 5, 39}) {
        const auto cell = view::tableCellRect(code, code);
        std::vector<testing_support::Primitive> column, row;
        for (const auto& p : cv.of("rectangle")) {
            if (p.x1 >= cell.x1 && p.x2 <= cell.x2 && p.y2 <= kTableGridTop) column.push_back(p);
            if (p.y1 >= cell.y1 && p.y2 <= cell.y2 && p.x2 <= kTableGridLeft) row.push_back(p);
        }
        for (auto* strip : {&column, &row}) {
            ASSERT_EQ(strip->size(), 6u) << code;
            std::sort(strip->begin(), strip->end(), [](const auto& a, const auto& b) { return a.x1 < b.x1; });
            for (int i = 0; i < 6; ++i)
                EXPECT_EQ((*strip)[i].brushColor, (code >> i) & 1 ? ui::kBlack : ui::kWhite)
                    << "code " << code << " box " << i + 1;
        }
        // And the code itself, above its column and left of its row.
        const auto labelled = [&](int x1, int y1, int x2, int y2) {
            for (const auto& t : cv.textsIn({x1, y1, x2, y2}))
                if (t.text == std::to_string(code)) return true;
            return false;
        };
        // The code's label is looked for above the grid in its column and, for the row, between x
        // 30 and the grid's left edge.
        EXPECT_TRUE(labelled(cell.x1, 0, cell.x2, kTableGridTop)) << code;
        EXPECT_TRUE(labelled(30, cell.y1, kTableGridLeft, cell.y2)) << code;
    }
    EXPECT_EQ(kTableCell, 42);
}

// The left-side title reads level above the grid and the right-side title is turned 90 degrees
// left of it.
TEST_F(TablePicture, TitlesLegendAndBounds) {
    const auto find = [&](const std::string& part) -> const TextCanvas::Text* {
        for (const auto& t : cv.texts)
            if (t.text.find(part) != std::string::npos) return &t;
        return nullptr;
    };
    const auto* left = find("left\u201D side of mask");
    const auto* right = find("right\u201D side of mask");
    ASSERT_TRUE(left && right);
    EXPECT_EQ(left->angle, 0);
    EXPECT_LT(left->y, view::kTableGridTop);
    EXPECT_EQ(right->angle, 90);
    EXPECT_LT(right->x, view::kTableGridLeft);

    // The legend's box stays on the blank side of the diagonal.
    const auto* broken = find("IPF broken");
    const auto* acts = find("IPF acts(?)");
    ASSERT_TRUE(broken && acts);
    const auto rects = cv.of("rectangle");
    const auto box = std::find_if(rects.begin(), rects.end(), [&](const auto& p) {
        return p.x1 < broken->x && broken->x < p.x2 && p.y1 < broken->y && broken->y < p.y2;
    });
    ASSERT_NE(box, rects.end());
    for (int r = 0; r < view::kMaskCodeCount; ++r)
        for (int l = r; l < view::kMaskCodeCount; ++l) {
            const auto c = view::tableCellRect(view::maskCodeAt(l), view::maskCodeAt(r));
            const bool overlaps = c.x1 < box->x2 && box->x1 < c.x2 && c.y1 < box->y2 && box->y1 < c.y2;
            EXPECT_FALSE(overlaps) << "legend covers " << view::maskCodeAt(l) << "/" << view::maskCodeAt(r);
        }
    std::vector<std::string> inLegend;
    for (const auto& t : cv.texts)
        if (box->x1 < t.x && t.x < box->x2 && box->y1 < t.y && t.y < box->y2) inLegend.push_back(t.text);
    std::sort(inLegend.begin(), inLegend.end());
    EXPECT_EQ(inLegend, (std::vector<std::string>{"C", "IPF acts(?)", "IPF broken", "N", "R"}));

    // Every primitive, texts included, lies within the picture's width and height.
    for (const auto& p : cv.log) {
        EXPECT_GE(std::min(p.x1, p.x2), 0) << p.kind;
        EXPECT_GE(std::min(p.y1, p.y2), 0) << p.kind;
        EXPECT_LE(std::max(p.x1, p.x2), view::kTablePictureWidth) << p.kind;
        EXPECT_LE(std::max(p.y1, p.y2), view::kTablePictureHeight) << p.kind;
    }
}

// A count marked new is drawn in kTableNewColor, and its cell gets exactly one clear-brushed frame
// in that colour. No other count or frame in the picture uses the colour.
TEST(MaskTablePicture, MarkedCellsStandOut) {
    view::MaskTable computed = view::referenceTable();
    computed.set(39, 39, MaskCell::acts(9, 512));
    const auto marks = view::newValues(computed);
    TextCanvas cv;
    view::drawMaskTable(cv, computed, &marks);

    const auto marked = view::tableCellRect(39, 39);
    const auto texts = cv.textsIn(marked);
    const auto count = std::find_if(texts.begin(), texts.end(), [](const auto& t) { return t.text == "512"; });
    ASSERT_NE(count, texts.end());
    EXPECT_EQ(count->color, view::kTableNewColor);
    const auto frames = cv.of("rectangle");
    EXPECT_EQ(std::count_if(frames.begin(), frames.end(),
                            [&](const auto& p) {
                                return p.penColor == view::kTableNewColor && p.brushStyle == ui::BrushStyle::Clear &&
                                       marked.contains({p.x1, p.y1, p.x2, p.y2});
                            }),
              1);

    // Unmarked counts stay black, and nothing else is framed.
    for (const auto& t : cv.textsIn(view::tableCellRect(3, 1))) EXPECT_NE(t.color, view::kTableNewColor);
    EXPECT_EQ(std::count_if(frames.begin(), frames.end(),
                            [](const auto& p) { return p.penColor == view::kTableNewColor; }),
              1);
}

// drawMaskTable draws the computed table rather than the reference. (5, 1), broken in the
// reference, shows 5 and 77, and (3, 1), set broken, shows no text. (1, 1), never set, is left
// blank.
TEST(MaskTablePicture, ComputedCellsAreDrawnInPlaceOfTheReference) {
    view::MaskTable computed;  // a survey that has filled in two cells only
    computed.set(5, 1, MaskCell::acts(5, 77));
    computed.set(3, 1, MaskCell::broken());
    TextCanvas cv;
    view::drawMaskTable(cv, computed);
    std::vector<std::string> counts;
    for (const auto& t : cv.textsIn(view::tableCellRect(5, 1))) counts.push_back(t.text);
    std::sort(counts.begin(), counts.end());
    EXPECT_EQ(counts, (std::vector<std::string>{"5", "77"}));
    EXPECT_TRUE(cv.textsIn(view::tableCellRect(3, 1)).empty());
    EXPECT_TRUE(cv.textsIn(view::tableCellRect(1, 1)).empty());  // not filled in: left blank
}

}  // namespace

namespace {

// Long counts must fit their cell. A bold digit is taken as at most 0.7 em, so four digits at p
// pixels span 4 × p × 7 / 10, e.g. 39 at 14 pixels. That span must start at least 2 pixels inside
// the cell's left border and end 2 inside its right.
TEST(MaskTablePicture, SurveyMarksAndLongCountsFitAndAreExplained) {
    view::MaskTable computed;
    computed.set(3, 1, MaskCell::acts(4, 1234));     // differs, four digits
    computed.set(39, 39, MaskCell::acts(9, 10500));  // new, five digits
    computed.set(7, 1, MaskCell::acts(5, 81));       // still growing
    view::SurveyMarks marks;
    marks.fresh = view::newValues(computed);
    marks.differs.set(3, 1, true);
    marks.growing.set(7, 1, true);
    TextCanvas cv;
    view::drawSurveyTable(cv, computed, marks);

    for (const auto& [cell, count] : {std::pair{view::tableCellRect(3, 1), "1234"},
                                      std::pair{view::tableCellRect(39, 39), "10500"}}) {
        const auto texts = cv.textsIn(cell);
        const auto t = std::find_if(texts.begin(), texts.end(), [&](const auto& x) { return x.text == count; });
        ASSERT_NE(t, texts.end()) << count;
        // Bold digits are at most 0.7 em wide: the count stays inside the cell's borders.
        const int width = static_cast<int>(std::string(count).size()) * t->pixels * 7 / 10;
        EXPECT_GE(t->x, cell.x1 + 2) << count;
        EXPECT_LE(t->x + width, cell.x2 - 2) << count;
    }
    // The reference value below a differing count; "+" on a growing one.
    const auto differs = cv.textsIn(view::tableCellRect(3, 1));
    EXPECT_TRUE(std::any_of(differs.begin(), differs.end(), [](const auto& t) { return t.text == "4/27"; }));
    const auto growing = cv.textsIn(view::tableCellRect(7, 1));
    EXPECT_TRUE(std::any_of(growing.begin(), growing.end(), [](const auto& t) { return t.text == "+"; }));
    // The legend explains every mark.
    for (const char* words : {"IPF broken", "IPF acts(?)", "new value", "differs from the reference", "still grew"})
        EXPECT_TRUE(std::any_of(cv.texts.begin(), cv.texts.end(),
                                [&](const auto& t) { return t.text.find(words) != std::string::npos; }))
            << words;
}

// Played until quiet: a dagger in each cell the cap stopped first, clear of
// the reference's value below a differing count, and a legend row for it in a
// box that still keeps off the table's cells and inside the picture.
TEST(MaskTablePicture, TheUntilQuietDaggerAndItsLegendRow) {
    // The literal holds the mark's UTF-8 bytes; it is compared as a whole text.
    const std::string dagger = "\xe2\x80\xa0";
    view::MaskTable computed;
    computed.set(7, 1, MaskCell::acts(5, 81));
    computed.set(3, 1, MaskCell::acts(4, 1234));  // differs: "4/27" goes below
    computed.set(39, 39, MaskCell::acts(9, 77));
    view::SurveyMarks marks;
    marks.fresh = view::newValues(computed);
    marks.differs.set(3, 1, true);
    marks.capped.set(7, 1, true);
    marks.capped.set(3, 1, true);
    marks.untilQuiet = true;
    TextCanvas cv;
    view::drawSurveyTable(cv, computed, marks);

    const auto isDagger = [&](const auto& t) { return t.text == dagger; };
    // (7, 1) and (3, 1) are capped and get one dagger each. (39, 39) is new but not capped, so it
    // gets none.
    for (const auto& [left, right, expected] : {std::tuple{7, 1, 1}, std::tuple{3, 1, 1}, std::tuple{39, 39, 0}}) {
        const auto in = cv.textsIn(view::tableCellRect(left, right));
        EXPECT_EQ(std::count_if(in.begin(), in.end(), isDagger), expected) << left << "/" << right;
    }
    // The reference's value ends left of the dagger (glyphs at most 0.7 em wide).
    const auto differs = cv.textsIn(view::tableCellRect(3, 1));
    const auto ref = std::find_if(differs.begin(), differs.end(), [](const auto& t) { return t.text == "4/27"; });
    const auto mark = std::find_if(differs.begin(), differs.end(), isDagger);
    ASSERT_NE(ref, differs.end());
    ASSERT_NE(mark, differs.end());
    // "4/27" has four characters, so its right end is estimated as x + 4 × 0.7 × size and must not
    // pass the dagger's x.
    EXPECT_LE(ref->x + 4 * ref->pixels * 7 / 10, mark->x);

    // While untilQuiet is set, the legend has a row for capped cells and a row for unsettled ones.
    // The box is found as the rectangle round the first of these.
    const auto stopped = std::find_if(cv.texts.begin(), cv.texts.end(), [](const auto& t) {
        return t.text == "not quiet at --max-trials (--until-quiet)";
    });
    const auto unsettled = std::find_if(cv.texts.begin(), cv.texts.end(), [](const auto& t) {
        return t.text == "not settled (--until-settled or --until-quiet)";
    });
    ASSERT_NE(stopped, cv.texts.end());
    ASSERT_NE(unsettled, cv.texts.end());
    const auto rects = cv.of("rectangle");
    const auto box = std::find_if(rects.begin(), rects.end(), [&](const auto& p) {
        return p.x1 < stopped->x && stopped->x < p.x2 && p.y1 < stopped->y && stopped->y < p.y2;
    });
    ASSERT_NE(box, rects.end());
    // The legend's own dagger, on the row of its text.
    const auto legendDaggers = std::count_if(cv.texts.begin(), cv.texts.end(), [&](const auto& t) {
        return isDagger(t) && std::abs(t.y - stopped->y) < view::kTableCell / 2 && t.x < stopped->x;
    });
    EXPECT_EQ(legendDaggers, 1);
    // Every text of the box lies wholly in it, and the box in the picture.
    EXPECT_LE(box->y2, view::kTablePictureHeight);
    for (const auto& t : cv.texts)
        if (box->x1 < t.x && t.x < box->x2 && box->y1 < t.y && t.y < box->y2) {
            EXPECT_LE(t.y + t.pixels, box->y2) << t.text;
            // Legend letters are allowed 0.55 em each, less than the 0.7 em taken for digits in
            // cells.
            EXPECT_LE(t.x + static_cast<int>(t.text.size()) * t.pixels * 55 / 100, box->x2) << t.text;
        }
    for (int r = 0; r < view::kMaskCodeCount; ++r)
        for (int l = r; l < view::kMaskCodeCount; ++l) {
            const auto c = view::tableCellRect(view::maskCodeAt(l), view::maskCodeAt(r));
            const bool overlaps = c.x1 < box->x2 && box->x1 < c.x2 && c.y1 < box->y2 && box->y1 < c.y2;
            EXPECT_FALSE(overlaps) << "legend covers " << view::maskCodeAt(l) << "/" << view::maskCodeAt(r);
        }

    // Without cells played until quiet, none of it: the legend as it was.
    marks.capped = {};
    marks.untilQuiet = false;
    TextCanvas plain;
    view::drawSurveyTable(plain, computed, marks);
    for (const auto& t : plain.texts) {
        EXPECT_EQ(t.text.find("until-quiet"), std::string::npos) << t.text;
        EXPECT_NE(t.text, dagger);
    }
    EXPECT_TRUE(std::any_of(plain.texts.begin(), plain.texts.end(), [](const auto& t) {
        return t.text == "not settled within --max-trials (--until-settled)";
    }));
}

}  // namespace

namespace {

// A survey's line for a cell: the panel's reading and, with `rule6`, the
// reading with distance 6.
view::MeasuredCell measured(int left, int right, int points, long long c, long long trials) {
    // A negative c sets broken. Settling, rule6 and the other flags keep their defaults for each
    // test to set.
    view::MeasuredCell m;
    m.left = left;
    m.right = right;
    m.points = points;
    m.c = c;
    m.broken = c < 0;
    m.trials = trials;
    return m;
}

bool inside(const view::PixelRect& cell, const testing_support::Primitive& p) {
    return cell.contains({p.x1, p.y1, p.x2, p.y2});
}

// drawMeasured draws the reference itself, since the black 405 is found after the log and texts
// were cleared. So only drawMeasured's output is inspected here.
TEST(MeasuredPicture, UnsettledAndDistanceSixReadingsAreDrawnWhereTheFileSaysSo) {
    auto unsettled = measured(31, 15, 10, 1276, 5000000);  // the reference has "10/?"
    unsettled.settling = true;
    auto settled = measured(7, 1, 5, 81, 337000);
    settled.settling = settled.settled = true;
    auto twoReadings = measured(37, 7, 7, 405, 200000);  // the reference: 7/405
    twoReadings.rule6 = true;
    twoReadings.c6 = 369;
    TextCanvas cv;
    view::drawReferenceTable(cv);
    cv.clear();
    cv.texts.clear();
    view::drawMeasured(cv, {unsettled, settled, twoReadings});

    // A cell that was settling but never settled gets one stripe in kTableUnsettledColor. A
    // settled cell, or one not played until settled, gets none.
    const auto stripes = [&](int left, int right) {
        int n = 0;
        for (const auto& p : cv.of("fillRect"))
            if (p.brushColor == view::kTableUnsettledColor && inside(view::tableCellRect(left, right), p)) ++n;
        return n;
    };
    EXPECT_EQ(stripes(31, 15), 1) << "not settled within the limit";
    EXPECT_EQ(stripes(7, 1), 0) << "settled";
    EXPECT_EQ(stripes(37, 7), 0) << "not played until settled";

    // The value alone where the cell shows the same N, in the colour of its
    // meaning (the reference's own count is black).
    const auto textIn = [&](int left, int right, const std::string& t) {
        for (const auto& x : cv.textsIn(view::tableCellRect(left, right)))
            if (x.text == t && x.color != ui::kBlack) return x;
        ADD_FAILURE() << t << " not in " << left << "/" << right;
        return TextCanvas::Text{};
    };
    // 1276 is new because the reference has "?"; 81 matches the reference and takes
    // kTableSameColor.
    EXPECT_EQ(textIn(31, 15, "1276").color, view::kTableNewColor);
    EXPECT_EQ(textIn(7, 1, "81").color, view::kTableSameColor);
    // Two readings: the panel's agrees at the bottom, distance 6's differs above it.
    const auto panel = textIn(37, 7, "405"), rule6 = textIn(37, 7, "369");
    EXPECT_EQ(panel.color, view::kTableSameColor);
    EXPECT_EQ(rule6.color, view::kTableDiffersColor);
    EXPECT_LT(rule6.y, panel.y);
    EXPECT_TRUE(panel.bold && panel.pixels >= 11 && rule6.pixels >= 11) << "readable";
    // The reference's own count stays in the cell, above both.
    const auto reference = std::find_if(cv.texts.begin(), cv.texts.end(), [&](const auto& t) {
        return t.text == "405" && t.color == ui::kBlack && t.y < rule6.y;
    });
    EXPECT_NE(reference, cv.texts.end());
    const auto frames = cv.of("rectangle");
    EXPECT_TRUE(std::any_of(frames.begin(), frames.end(), [&](const auto& p) {
        return p.penColor == view::kTableDiffersColor && inside(view::tableCellRect(37, 7), p);
    })) << "a reading that differs frames its cell";

    // The legend explains both marks.
    for (const char* words : {"not settled", "distance 6"})
        EXPECT_TRUE(std::any_of(cv.texts.begin(), cv.texts.end(),
                                [&](const auto& t) { return t.text.find(words) != std::string::npos; }))
            << words;
}

TEST(MeasuredPicture, TheLegendStaysInTheBlankPartAboveTheTablesOwn) {
    // A cell played until quiet and stopped by the trial limit first adds
    // the dagger's row to the legend, and the dagger to the cell.
    auto capped = measured(31, 23, 10, 1320, 100000000);
    capped.settling = true;
    capped.untilQuiet = 10;
    capped.capped = true;
    for (const bool quiet : {false, true}) {
        SCOPED_TRACE(quiet ? "played until quiet" : "plain");
        TextCanvas cv;
        view::drawMeasured(cv, quiet ? std::vector<view::MeasuredCell>{capped} : std::vector<view::MeasuredCell>{});
        const auto boxes = cv.of("rectangle");
        ASSERT_FALSE(boxes.empty());
        // The legend box is the rectangle starting 16 pixels right of the grid's left edge, and it
        // is looked for with and without the capped cell.
        const auto box = std::find_if(boxes.begin(), boxes.end(), [](const auto& p) {
            return p.x1 == view::kTableGridLeft + 16;
        });
        ASSERT_NE(box, boxes.end());
        // Left of the diagonal in every row it spans, above the legend of the table.
        const int lastRow = (box->y2 - view::kTableGridTop) / view::kTableCell;
        // For example, a box starting 100 pixels below the grid top lies in row 2 (100 / 42). Its
        // right edge may then reach kTableGridLeft + 84, and its bottom must stay within 14 cells
        // plus 14 pixels of the grid top.
        EXPECT_LE(box->x2, view::kTableGridLeft + (box->y1 - view::kTableGridTop) / view::kTableCell * view::kTableCell);
        EXPECT_LT(lastRow, 15);
        EXPECT_LE(box->y2, view::kTableGridTop + 14 * view::kTableCell + 14);
        // Every text of the box lies wholly in it (the font's letters average
        // under 0.45 em).
        for (const auto& t : cv.texts)
            if (box->x1 < t.x && t.x < box->x2 && box->y1 < t.y && t.y < box->y2) {
                EXPECT_LE(t.y + t.pixels, box->y2) << t.text;
                EXPECT_LE(t.x + static_cast<int>(t.text.size()) * t.pixels * 45 / 100, box->x2) << t.text;
            }
        const auto daggers = [&](const view::PixelRect& r) {
            return std::count_if(cv.texts.begin(), cv.texts.end(), [&](const auto& t) {
                return t.text == "\xe2\x80\xa0" && r.x1 <= t.x && t.x < r.x2 && r.y1 <= t.y && t.y < r.y2;
            });
        };
        // A capped cell played until quiet gets one dagger in its cell and one in the legend. The
        // plain drawing, with no cells at all, gets none.
        EXPECT_EQ(daggers(view::tableCellRect(31, 23)), quiet ? 1 : 0);
        EXPECT_EQ(daggers({box->x1, box->y1, box->x2, box->y2}), quiet ? 1 : 0);
        // The value stays left of the dagger.
        if (quiet) {
            const auto in = cv.textsIn(view::tableCellRect(31, 23));
            const auto value = std::find_if(in.begin(), in.end(), [](const auto& t) { return t.text == "1320"; });
            const auto mark = std::find_if(in.begin(), in.end(), [](const auto& t) { return t.text == "\xe2\x80\xa0"; });
            ASSERT_NE(value, in.end());
            ASSERT_NE(mark, in.end());
            EXPECT_LE(value->x + 4 * value->pixels * 7 / 10, mark->x);
        }
    }
}

// cellTip gives the mask line and the reference, and nothing for cells below the diagonal. Given a
// measured cell, it adds the survey reading, the trial count, growth and settling, the last
// quoting the unseen estimate.
TEST(CellTip, SaysTheReferenceAndWhatTheSurveyRecorded) {
    EXPECT_EQ(view::cellTip(3, 1), "Mask 3/1 (left 3, right 1)\nReference: N = 4, C = 27");
    EXPECT_EQ(view::cellTip(5, 1), "Mask 5/1 (left 5, right 1)\nReference: IPF broken (#)");
    EXPECT_EQ(view::cellTip(39, 39), "Mask 39/39 (left 39, right 39)\nReference: N = 9, C unknown (?)");
    EXPECT_EQ(view::cellTip(1, 3), "") << "below the diagonal: no cell";

    auto m = measured(31, 15, 10, 1276, 5000000);
    m.settling = true;
    m.unseenEstimate = 19.8;
    m.growing = true;
    EXPECT_EQ(view::cellTip(31, 15, &m),
              "Mask 31/15 (left 31, right 15)\nReference: N = 10, C unknown (?)\n"
              "Survey: 10/1276, new (the reference has \"?\")\n"
              "5000000 trials; C still grew during the last tenth of them\n"
              "Not settled within the trial limit (unseen patterns estimated at 19.8)");
    // Played until quiet, a cell may stop unsettled before the limit: the tip
    // does not blame the limit then.
    m.untilQuiet = 10;
    const std::string quiet = view::cellTip(31, 15, &m);
    EXPECT_NE(quiet.find("\nNot settled where it stopped (played until quiet, F = 10) (unseen patterns estimated at 19.8)"),
              std::string::npos)
        << quiet;
    EXPECT_EQ(quiet.find("trial limit"), std::string::npos) << quiet;

    // A settled cell with a broken distance-6 reading gets a further line comparing that reading
    // with the reference.
    auto two = measured(37, 7, 7, 405, 200000);
    two.settling = two.settled = true;
    two.rule6 = true;
    two.broken6 = true;
    const std::string tip = view::cellTip(37, 7, &two);
    EXPECT_NE(tip.find("Survey: 7/405, agrees with the reference\n200000 trials\nSettled"), std::string::npos) << tip;
    EXPECT_NE(tip.find("\nDistance 6 read by the rule too: IPF broken (#), differs from the reference"),
              std::string::npos)
        << tip;

    // A broken reading after one trial is described with the singular "trial" and the note that an
    // ambiguity is final.
    const auto broken = measured(5, 1, 4, -1, 1);
    EXPECT_NE(view::cellTip(5, 1, &broken).find("Survey: IPF broken (#), agrees with the reference\n1 trial (an ambiguity is final)"),
              std::string::npos);
}

}  // namespace

namespace {

const std::string kExact = "\xe2\x89\xa1";

// The legend box of a drawing: the rectangle at the legend's left that holds
// the text `words`.
testing_support::Primitive boxHolding(const TextCanvas& cv, const std::string& words) {
    const auto t = std::find_if(cv.texts.begin(), cv.texts.end(), [&](const auto& x) { return x.text == words; });
    EXPECT_NE(t, cv.texts.end()) << words;
    if (t == cv.texts.end()) return {};
    const auto rects = cv.of("rectangle");
    const auto box = std::find_if(rects.begin(), rects.end(), [&](const auto& p) {
        return p.x1 == view::kTableGridLeft + 16 && p.x1 < t->x && t->x < p.x2 && p.y1 < t->y && t->y < p.y2;
    });
    EXPECT_NE(box, rects.end()) << words;
    return box == rects.end() ? testing_support::Primitive{} : *box;
}

// A legend box keeps off the table's cells, inside the picture, its texts
// inside it (the font's letters average under `em` hundredths of their
// size) and one above the other.
void expectLegendFits(const TextCanvas& cv, const testing_support::Primitive& box, int em) {
    EXPECT_LE(box.y2, view::kTablePictureHeight);
    std::vector<int> rows;
    for (const auto& t : cv.texts)
        if (box.x1 < t.x && t.x < box.x2 && box.y1 < t.y && t.y < box.y2) {
            EXPECT_LE(t.y + t.pixels, box.y2) << t.text;
            EXPECT_LE(t.x + static_cast<int>(t.text.size()) * t.pixels * em / 100, box.x2) << t.text;
            // Only plain 14-pixel texts count as legend rows; sorted by y, neighbours must lie at
            // least 14 pixels apart.
            if (t.pixels == 14 && !t.bold) rows.push_back(t.y);
        }
    std::sort(rows.begin(), rows.end());
    for (std::size_t k = 1; k < rows.size(); ++k) EXPECT_GE(rows[k] - rows[k - 1], 14) << "rows overlap";
    for (int r = 0; r < view::kMaskCodeCount; ++r)
        for (int l = r; l < view::kMaskCodeCount; ++l) {
            const auto c = view::tableCellRect(view::maskCodeAt(l), view::maskCodeAt(r));
            const bool overlaps = c.x1 < box.x2 && box.x1 < c.x2 && c.y1 < box.y2 && box.y1 < c.y2;
            EXPECT_FALSE(overlaps) << "legend covers " << view::maskCodeAt(l) << "/" << view::maskCodeAt(r);
        }
}

// The survey's picture of exact values: "≡" in every exact cell, orange
// where the generator's cycle alone gives another value; the legend says so
// in place of growth and settling, which exact values do not have.
TEST(MaskTablePicture, ExactValuesAreMarkedAsSuch) {
    // Exact marks are black on acting cells, white on broken ones and kTableUnsettledColor where
    // cycleDiffers is set. Cells not computed get no mark.
    view::MaskTable computed;
    computed.set(3, 1, MaskCell::acts(4, 27));
    computed.set(31, 7, MaskCell::acts(9, 778));  // "9/?": new, and the cycle gives 768
    computed.set(5, 1, MaskCell::broken());
    view::SurveyMarks marks;
    marks.fresh = view::newValues(computed);
    for (const auto& [l, r] : {std::pair{3, 1}, {31, 7}, {5, 1}}) marks.exact.set(l, r, true);
    marks.cycleDiffers.set(31, 7, true);
    marks.anyExact = true;
    TextCanvas cv;
    view::drawSurveyTable(cv, computed, marks);
    const auto markIn = [&](int left, int right) {
        const auto in = cv.textsIn(view::tableCellRect(left, right));
        EXPECT_EQ(std::count_if(in.begin(), in.end(), [](const auto& t) { return t.text == kExact; }), 1)
            << left << "/" << right;
        const auto t = std::find_if(in.begin(), in.end(), [](const auto& t) { return t.text == kExact; });
        return t == in.end() ? ui::Color{0xffffffff} : t->color;
    };
    EXPECT_EQ(markIn(3, 1), ui::kBlack);
    EXPECT_EQ(markIn(31, 7), view::kTableUnsettledColor);
    EXPECT_EQ(markIn(5, 1), ui::kWhite) << "on the dark grey of a broken cell";
    EXPECT_TRUE(cv.textsIn(view::tableCellRect(1, 1)).empty());
    // With only exact values, the exact legend rows replace the growth and settling rows, which
    // appear nowhere in the picture.
    for (const char* words : {"exact: every start played once", "exact; the generator's cycle gives another"})
        expectLegendFits(cv, boxHolding(cv, words), 55);
    for (const auto& t : cv.texts) {
        EXPECT_EQ(t.text.find("still grew"), std::string::npos) << t.text;
        EXPECT_EQ(t.text.find("not settled"), std::string::npos) << t.text;
    }

    // Beside sampled values (and cells played until quiet) exact values add
    // a row of their own, and the box still fits.
    computed.set(7, 1, MaskCell::acts(5, 81));
    marks.growing.set(7, 1, true);
    marks.capped.set(7, 1, true);
    marks.untilQuiet = true;
    TextCanvas mixed;
    view::drawSurveyTable(mixed, computed, marks);
    const auto box = boxHolding(mixed, "exact (orange: generator's cycle differs)");
    expectLegendFits(mixed, box, 55);
    for (const char* words : {"C still grew during the last tenth of the trials", "not quiet at --max-trials (--until-quiet)"})
        EXPECT_EQ(boxHolding(mixed, words).y2, box.y2) << words;
}

// An exact cell records no trials. cycle is the generator's value, and a negative one marks it
// broken; the fixed start counts are what the tips quote.
view::MeasuredCell exactCell(int left, int right, int points, long long c, long long cycle) {
    view::MeasuredCell m = measured(left, right, points, c, 0);
    m.exact = true;
    m.cGenerator = cycle;
    m.brokenGenerator = cycle < 0;
    m.supportStarts = 446630;
    m.generatorStarts = 169922;
    return m;
}

// Over the reference table: "≡" on each exact value, orange where a
// reading's cycle gives another value; the legend titled for exact values,
// and, beside sampled cells played until quiet, all its rows in its place.
TEST(MeasuredPicture, ExactValuesAreMarkedAsSuchAndTheLegendFits) {
    // (3, 1) agrees with its cycle, so its mark stays black. (31, 7) differs in its panel reading
    // and (37, 7) only in its distance-6 reading, and both take kTableUnsettledColor.
    const auto startup = exactCell(3, 1, 4, 27, 27);
    const auto nine = exactCell(31, 7, 9, 778, 768);
    auto six = exactCell(37, 7, 7, 405, 405);  // only its second reading's cycle differs
    six.rule6 = true;
    six.c6 = 369;
    six.c6Generator = 360;
    auto quiet = measured(31, 23, 10, 1320, 100000000);
    quiet.settling = true;
    quiet.untilQuiet = 10;
    quiet.capped = true;
    struct Case {
        const char* what;
        std::vector<view::MeasuredCell> cells;
        const char* title;
    } cases[] = {
        {"exact values only", {startup, nine, six}, "Survey results (exact)"},
        {"beside sampled values", {startup, nine, measured(7, 1, 5, 81, 20000)}, "Survey results (measured)"},
        {"beside cells played until quiet", {startup, nine, six, quiet}, "Survey results (measured)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextCanvas cv;
        view::drawMeasured(cv, c.cells);
        for (const auto& m : c.cells) {
            const auto in = cv.textsIn(view::tableCellRect(m.left, m.right));
            const auto t = std::find_if(in.begin(), in.end(), [](const auto& x) { return x.text == kExact; });
            ASSERT_EQ(t != in.end(), m.exact) << m.left << "/" << m.right;
            if (m.exact) {
                EXPECT_EQ(t->color, m.left == 3 ? ui::kBlack : view::kTableUnsettledColor) << m.left << "/" << m.right;
            }
        }
        // The box is found by its title, and its texts are allowed 0.45 em per letter. A growth
        // row appears only where a sampled or capped cell is drawn, never with exact values alone.
        const auto box = boxHolding(cv, c.title);
        expectLegendFits(cv, box, 45);
        // Left of the diagonal in every row it spans, above the legend of the table.
        EXPECT_LE(box.x2, view::kTableGridLeft + (box.y1 - view::kTableGridTop) / view::kTableCell * view::kTableCell);
        EXPECT_LE(box.y2, view::kTableGridTop + 14 * view::kTableCell + 14);
        const bool exactRow = std::any_of(cv.texts.begin(), cv.texts.end(),
                                          [](const auto& t) { return t.text.rfind("exact", 0) == 0; });
        EXPECT_TRUE(exactRow);
        const bool growthRow = std::any_of(cv.texts.begin(), cv.texts.end(),
                                           [](const auto& t) { return t.text.find("still grew") != std::string::npos; });
        EXPECT_EQ(growthRow, std::string(c.title) != "Survey results (exact)");
    }
}

// The exact tip gives C over all starts and over the generator's cycle alone. A broken one quotes
// the witness and says "the same" when the cycle agrees. With rule6, the distance-6 reading gets
// both lines too, and no trial count is mentioned.
TEST(CellTip, AnExactValueSaysWhatItIsExactOver) {
    const auto nine = exactCell(31, 7, 9, 778, 768);
    EXPECT_EQ(view::cellTip(31, 7, &nine),
              "Mask 31/7 (left 31, right 7)\nReference: N = 9, C unknown (?)\n"
              "Exact: 9/778, new (the reference has \"?\")\n"
              "  exact over all 446630 starts the draws can produce, each played once\n"
              "  over the generator's cycle alone (169922 starts): 9/768");
    auto broken = exactCell(5, 1, 4, -1, -1);
    broken.witness = "pattern 131: 20 cells, B 0, row 3, cell 9, phase 4; 20 cells, B 0, row 19, cell 8, phase 2";
    EXPECT_EQ(view::cellTip(5, 1, &broken),
              "Mask 5/1 (left 5, right 1)\nReference: IPF broken (#)\n"
              "Exact: IPF broken (#), agrees with the reference\n"
              "  two of the 446630 starts the draws can produce show one pattern followed by two phases: "
              "pattern 131: 20 cells, B 0, row 3, cell 9, phase 4; 20 cells, B 0, row 19, cell 8, phase 2\n"
              "  over the generator's cycle alone (169922 starts): the same");
    auto six = exactCell(37, 7, 7, 405, 405);
    six.rule6 = true;
    six.c6 = 369;
    six.c6Generator = 360;
    const std::string tip = view::cellTip(37, 7, &six);
    EXPECT_NE(tip.find("Exact: 7/405, agrees with the reference\n"), std::string::npos) << tip;
    EXPECT_NE(tip.find("\nDistance 6 read by the rule too: 7/369, differs from the reference\n"
                       "  exact over all 446630 starts the draws can produce, each played once\n"
                       "  over the generator's cycle alone (169922 starts): 7/360"),
              std::string::npos)
        << tip;
    EXPECT_EQ(tip.find("trial"), std::string::npos) << "no trials are claimed: " << tip;
}

}  // namespace
