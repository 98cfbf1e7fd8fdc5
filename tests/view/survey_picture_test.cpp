// The survey's picture (survey --png): both readings of distance 6 where a
// line has them, the grid of the cells drawn only, and a legend whose box
// stays whole inside the picture and off the table's cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "../support/RecordingCanvas.h"
#include "view/MaskTable.h"

namespace {

using testing_support::Primitive;
using testing_support::RecordingCanvas;
using view::MaskCell;

std::vector<Primitive> textsIn(const RecordingCanvas& cv, const view::PixelRect& r) {
    std::vector<Primitive> out;
    for (const auto& t : cv.of("textOut"))
        if (t.x1 >= r.x1 && t.x1 < r.x2 && t.y1 >= r.y1 && t.y1 < r.y2) out.push_back(t);
    return out;
}

const Primitive* textNamed(const std::vector<Primitive>& texts, const std::string& s) {
    const auto t = std::find_if(texts.begin(), texts.end(), [&](const Primitive& p) { return p.text == s; });
    return t == texts.end() ? nullptr : &*t;
}

// A survey line's cell with both readings: the panel's (c, or broken below
// 0) and the rule's reading distance 6 (c6, or broken below 0).
view::MeasuredCell twoReadings(int left, int right, int points, long long c, long long c6) {
    view::MeasuredCell m;
    m.left = left;
    m.right = right;
    m.points = points;
    m.c = c;
    m.broken = c < 0;
    m.trials = 10000000;
    m.rule6 = true;
    m.c6 = c6;
    m.broken6 = c6 < 0;
    return m;
}

// 33/1: the reference says broken; the panel's reading counts 4/54 and
// differs, the rule reading distance 6 is broken and agrees. 37/5: the
// reference is 6/243, the panel agrees, the rule's reading (6/240) differs.
TEST(SurveyPicture, BothReadingsOfDistanceSixAreDrawnInTheirStrips) {
    view::MaskTable computed;
    computed.set(33, 1, MaskCell::acts(4, 54));
    computed.set(37, 5, MaskCell::acts(6, 243));
    computed.set(7, 1, MaskCell::acts(5, 81));  // one reading only
    view::SurveyMarks marks;
    marks.differs.set(33, 1, true);
    marks.twoReadings = {twoReadings(33, 1, 4, 54, -1), twoReadings(37, 5, 6, 243, 240)};
    RecordingCanvas cv;
    view::drawSurveyTable(cv, computed, marks);

    struct Case {
        int left, right;
        std::string upper, lower;  // the rule's reading, the panel's
        ui::Color upperColor, lowerColor;
    };
    for (const Case& c : {Case{33, 1, "#", "4/54", view::kTableSameColor, view::kTableDiffersColor},
                          Case{37, 5, "240", "243", view::kTableDiffersColor, view::kTableSameColor}}) {
        const view::PixelRect r = view::tableCellRect(c.left, c.right);
        const auto texts = textsIn(cv, r);
        const std::string cell = std::to_string(c.left) + "/" + std::to_string(c.right);
        // The readings are coloured; the reference's own count is black.
        std::vector<Primitive> readings;
        for (const auto& t : texts)
            if (t.penColor != ui::kBlack && t.penColor != ui::kWhite) readings.push_back(t);
        const Primitive* upper = textNamed(readings, c.upper);
        const Primitive* lower = textNamed(readings, c.lower);
        ASSERT_NE(upper, nullptr) << cell;
        ASSERT_NE(lower, nullptr) << cell;
        EXPECT_EQ(upper->penColor, c.upperColor) << cell;
        EXPECT_EQ(lower->penColor, c.lowerColor) << cell;
        // The rule's reading in the upper strip, the panel's in the lower
        // one, and the reference's value above both (where it has a count).
        EXPECT_LT(upper->y1, lower->y1) << cell;
        const Primitive* reference = textNamed(texts, "243");
        if (c.left == 37) {
            ASSERT_NE(reference, nullptr);
            EXPECT_EQ(reference->penColor, ui::kBlack);
            EXPECT_LT(reference->y1, upper->y1) << cell;
        }
    }
    // The panel's count is not drawn big in place of the reference as in a
    // cell of one reading.
    const auto in33 = textsIn(cv, view::tableCellRect(33, 1));
    EXPECT_EQ(textNamed(in33, "54"), nullptr);
    EXPECT_NE(textNamed(textsIn(cv, view::tableCellRect(7, 1)), "81"), nullptr);
    // The legend explains the strips and the green of an agreeing reading.
    const auto all = cv.of("textOut");
    EXPECT_NE(textNamed(all, "upper strip: distance 6 read by the rule too"), nullptr);
    EXPECT_NE(textNamed(all, "agrees with the reference"), nullptr);

    // Without a second reading, no strips and no such legend row.
    marks.twoReadings.clear();
    RecordingCanvas plain;
    view::drawSurveyTable(plain, computed, marks);
    EXPECT_EQ(textNamed(plain.of("textOut"), "upper strip: distance 6 read by the rule too"), nullptr);
    EXPECT_NE(textNamed(textsIn(plain, view::tableCellRect(33, 1)), "54"), nullptr);
}

// Whether a line drawn from (x1, y1) to (x2, y2) touches r, its borders included.
bool touches(const view::PixelRect& r, int x1, int y1, int x2, int y2) {
    return std::min(x1, x2) <= r.x2 && std::max(x1, x2) >= r.x1 && std::min(y1, y2) <= r.y2 &&
           std::max(y1, y2) >= r.y1;
}

// The black lines of the picture, each from its moveTo to its lineTo.
std::vector<std::array<int, 4>> blackLines(const RecordingCanvas& cv) {
    std::vector<std::array<int, 4>> out;
    int x = 0, y = 0;
    for (const auto& p : cv.log) {
        if (p.kind == "moveTo") x = p.x1, y = p.y1;
        if (p.kind == "lineTo") {
            if (p.penColor == ui::kBlack) out.push_back({x, y, p.x1, p.y1});
            x = p.x1, y = p.y1;
        }
    }
    return out;
}

TEST(SurveyPicture, TheGridIsDrawnAroundTheCellsOfThePartialTableOnly) {
    view::MaskTable some;
    some.set(3, 1, MaskCell::acts(4, 27));
    some.set(7, 3, MaskCell::acts(6, 99));
    RecordingCanvas cv;
    view::drawSurveyTable(cv, some, {});
    const auto lines = blackLines(cv);
    // Lines along all four sides of each cell.
    for (const auto& [l, r] : {std::pair{3, 1}, std::pair{7, 3}}) {
        const view::PixelRect c = view::tableCellRect(l, r);
        const auto along = [&](int x1, int y1, int x2, int y2) {
            return std::any_of(lines.begin(), lines.end(), [&](const auto& s) {
                return std::min(s[0], s[2]) <= x1 && std::max(s[0], s[2]) >= x2 && std::min(s[1], s[3]) <= y1 &&
                       std::max(s[1], s[3]) >= y2 && (s[0] == s[2] ? x1 == x2 : y1 == y2);
            });
        };
        EXPECT_TRUE(along(c.x1, c.y1, c.x2, c.y1) && along(c.x1, c.y2, c.x2, c.y2) && along(c.x1, c.y1, c.x1, c.y2) &&
                    along(c.x2, c.y1, c.x2, c.y2))
            << l << "/" << r;
    }
    // Cells not asked for, away from those two, stay without lines.
    for (const auto& [l, r] : {std::pair{15, 1}, std::pair{9, 9}, std::pair{39, 39}, std::pair{21, 13}}) {
        const view::PixelRect c = view::tableCellRect(l, r);
        EXPECT_FALSE(std::any_of(lines.begin(), lines.end(),
                                 [&](const auto& s) { return touches(c, s[0], s[1], s[2], s[3]); }))
            << l << "/" << r;
    }

    // The whole table has the whole grid, down to its last row and column.
    view::MaskTable whole;
    for (int r = 0; r < view::kMaskCodeCount; ++r)
        for (int l = r; l < view::kMaskCodeCount; ++l) whole.set(view::maskCodeAt(l), view::maskCodeAt(r), MaskCell::broken());
    RecordingCanvas full;
    view::drawSurveyTable(full, whole, {});
    const int end = view::kTableGridLeft + view::kMaskCodeCount * view::kTableCell;
    const auto fullLines = blackLines(full);
    EXPECT_TRUE(std::any_of(fullLines.begin(), fullLines.end(), [&](const auto& s) {
        return s[1] == s[3] && std::min(s[0], s[2]) <= view::kTableGridLeft && std::max(s[0], s[2]) >= end;
    }));
}

// The legend's box, whatever rows it holds, lies whole inside the picture
// (its border a few pixels off the bottom edge), holds its texts and covers
// no cell of the table.
TEST(SurveyPicture, TheLegendStaysWholeAndOffTheCells) {
    struct Case {
        bool untilQuiet, someExact, allExact, twoReadings;
    };
    for (const Case& c : {Case{false, false, false, false}, Case{true, false, false, false},
                          Case{true, true, false, true}, Case{false, false, true, true}, Case{true, false, false, true}}) {
        view::MaskTable computed;
        view::SurveyMarks marks;
        computed.set(3, 1, MaskCell::acts(4, 27));
        computed.set(33, 1, MaskCell::acts(4, 54));
        marks.untilQuiet = c.untilQuiet;
        marks.capped.set(3, 1, c.untilQuiet);
        if (c.someExact || c.allExact) {
            marks.anyExact = true;
            marks.exact.set(3, 1, true);
            marks.exact.set(33, 1, c.allExact);
        }
        if (c.twoReadings) marks.twoReadings = {twoReadings(33, 1, 4, 54, -1)};
        RecordingCanvas cv;
        view::drawSurveyTable(cv, computed, marks);
        const std::string name = std::string(c.untilQuiet ? "quiet " : "") + (c.someExact ? "some-exact " : "") +
                                 (c.allExact ? "all-exact " : "") + (c.twoReadings ? "two-readings" : "");
        const auto texts = cv.of("textOut");
        const Primitive* key = textNamed(texts, "IPF broken");
        ASSERT_NE(key, nullptr) << name;
        const auto rects = cv.of("rectangle");
        const auto box = std::find_if(rects.begin(), rects.end(), [&](const Primitive& p) {
            return p.x1 < key->x1 && key->x1 < p.x2 && p.y1 < key->y1 && key->y1 < p.y2;
        });
        ASSERT_NE(box, rects.end()) << name;
        // rectangle() leaves out its right and bottom edge: the border is at y2 - 1.
        EXPECT_GE(box->y1, 0) << name;
        EXPECT_LE(box->y2, view::kTablePictureHeight - 3) << name;
        EXPECT_LE(box->x2, view::kTablePictureWidth - 3) << name;
        int rows = 0;
        for (const auto& t : texts)
            if (box->x1 < t.x1 && t.x1 < box->x2 && box->y1 < t.y1 && t.y1 < box->y2) {
                ++rows;
                EXPECT_LE(t.y1 + 14, box->y2) << name << ": " << t.text;
                EXPECT_LE(t.x1 + static_cast<int>(t.text.size()) * 14 * 55 / 100, box->x2) << name << ": " << t.text;
            }
        EXPECT_GE(rows, 6) << name;
        for (int r = 0; r < view::kMaskCodeCount; ++r)
            for (int l = r; l < view::kMaskCodeCount; ++l) {
                const auto cell = view::tableCellRect(view::maskCodeAt(l), view::maskCodeAt(r));
                const bool overlaps = cell.x1 < box->x2 && box->x1 < cell.x2 && cell.y1 < box->y2 && box->y1 < cell.y2;
                EXPECT_FALSE(overlaps) << name << ": covers " << view::maskCodeAt(l) << "/" << view::maskCodeAt(r);
            }
    }
}

}  // namespace
