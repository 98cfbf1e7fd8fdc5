#include "view/MaskTable.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace view {

namespace {

// One line per right-side code 1, 3, …, 39; each line runs from the column
// of the same code up to column 39. "#" = IPF broken, "N/C" = IPF acts.
constexpr const char* kReferenceRows[kMaskCodeCount] = {
    /*  1 */ "3/9 4/27 # 5/81 # # # 6/243 # # # # # # # 7/? # # # #",
    /*  3 */ "5/41 5/117 6/99 # 6/123 # 7/239 # # # 7/297 # 7/345 # 8/? # # # #",
    /*  5 */ "5/45 6/135 # # 6/171 7/309 # # # 7/405 # 7/? 7/471 8/? # # 6/243 7/405",
    /*  7 */ "7/161 6/355 7/279 7/279 8/355 # 7/413 # 8/395 # 8/? 8/? 9/? # # 7/405 8/?",
    /*  9 */ "5/81 6/213 6/165 7/351 # # # # 6/171 7/465 7/357 8/? # # # #",
    /* 11 */ "7/215 7/437 8/? # 7/489 # 8/? 7/427 8/493 8/? 9/? # 7/615 # 8/?",
    /* 13 */ "7/199 8/? # 7/891 7/611 8/? 7/351 8/? 8/? 9/? # # 7/513 8/?",
    /* 15 */ "9/? 7/? 8/? 8/? 9/? 8/? 9/? 9/? 10/? # 8/? 8/? 9/?",
    /* 17 */ "5/81 6/213 # 7/555 6/? 7/435 7/471 8/? # # # #",
    /* 19 */ "7/369 7/547 8/? 7/441 8/? 8/? 9/? # # # #",
    /* 21 */ "7/729 8/? 7/611 8/? 8/? 9/? # # # 8/?",
    /* 23 */ "9/? 8/? 9/? 9/? 10/? # 8/? 8/? 9/?",
    /* 25 */ "7/199 8/? 8/? 9/? # # # 8/?",
    /* 27 */ "9/? 9/? 10/? # 8/? 8/? 9/?",
    /* 29 */ "9/? 10/? # 8/? 8/? 9/?",
    /* 31 */ "11/? 8/? 9/? 9/? 10/?",
    /* 33 */ "5/324 6/? # 7/?",
    /* 35 */ "7/231 7/? 8/?",
    /* 37 */ "7/729 8/?",
    /* 39 */ "9/?",
};

// Reads one token ("#", "N/C", "N/?") starting at p; advances p past it.
MaskCell readCell(const char*& p) {
    while (*p == ' ') ++p;
    if (*p == '#') {
        ++p;
        return MaskCell::broken();
    }
    char* end = nullptr;
    const int n = static_cast<int>(std::strtol(p, &end, 10));
    p = end + 1;  // the '/'
    if (*p == '?') {
        ++p;
        return MaskCell::acts(n);
    }
    const int c = static_cast<int>(std::strtol(p, &end, 10));
    p = end;
    return MaskCell::acts(n, c);
}

MaskTable buildReference() {
    MaskTable t;
    for (int r = 0; r < kMaskCodeCount; ++r) {
        const char* p = kReferenceRows[r];
        const int right = maskCodeAt(r);
        for (int l = r; l < kMaskCodeCount; ++l) t.set(maskCodeAt(l), right, readCell(p));
    }
    return t;
}

// ---- drawing helpers ----------------------------------------------------------

// The canvas has no text metrics; an average glyph width is close enough to
// centre short numbers and titles.
int textWidth(const std::string& s, int pixels, bool bold) {
    int glyphs = 0;
    for (unsigned char ch : s)
        if ((ch & 0xC0) != 0x80) ++glyphs;  // count UTF-8 code points, not bytes
    return glyphs * pixels * (bold ? 62 : 55) / 100;
}

void text(ui::Canvas& cv, int x, int y, const std::string& s, ui::Color color, int pixels, bool bold = false,
          int angle = 0) {
    cv.penColor = color;
    cv.textOut(x, y, s, pixels, bold, angle);
}

void fill(ui::Canvas& cv, int x1, int y1, int x2, int y2, ui::Color color) {
    cv.brushStyle = ui::BrushStyle::Solid;
    cv.brushColor = color;
    cv.fillRect(x1, y1, x2, y2);
}

void line(ui::Canvas& cv, int x1, int y1, int x2, int y2) {
    cv.moveTo(x1, y1);
    cv.lineTo(x2, y2);
}

constexpr int kBox = 6;          // a box of a position strip, border included
constexpr int kStrip = 6 * kBox;  // the six boxes side by side

// Six boxes from (x, y); box i is filled when bit i - 1 of the code is set.
void positionStrip(ui::Canvas& cv, int x, int y, int code) {
    cv.penColor = ui::kBlack;
    cv.penStyle = ui::PenStyle::Solid;
    cv.penWidth = 1;
    cv.brushStyle = ui::BrushStyle::Solid;
    for (int i = 0; i < 6; ++i) {
        cv.brushColor = (code >> i) & 1 ? ui::kBlack : ui::kWhite;
        cv.rectangle(x + i * kBox, y, x + (i + 1) * kBox, y + kBox);
    }
}

constexpr int kHeaderText = 13;
constexpr int kCountText = 15;
constexpr int kSuperText = 12;
// N over the light grey: dark, so that it reads at the window's size.
constexpr ui::Color kSuperColor = ui::rgb(40, 40, 40);

void headers(ui::Canvas& cv) {
    const int gridSize = kMaskCodeCount * kTableCell;
    const std::string leftTitle = "\u201Cleft\u201D side of mask";
    const std::string rightTitle = "\u201Cright\u201D side of mask";
    text(cv, kTableGridLeft + (gridSize - textWidth(leftTitle, 18, true)) / 2, 6, leftTitle, ui::kBlack, 18,
         true);
    // Written upwards: (x, y) is where the text starts, at its bottom end.
    text(cv, 10, kTableGridTop + (gridSize + textWidth(rightTitle, 18, true)) / 2, rightTitle, ui::kBlack, 18,
         true, 90);

    for (int i = 0; i < kMaskCodeCount; ++i) {
        const int code = maskCodeAt(i);
        const std::string s = std::to_string(code);
        // Column header: the code above its strip.
        const int cx = kTableGridLeft + i * kTableCell;
        text(cv, cx + (kTableCell - textWidth(s, kHeaderText, true)) / 2, kTableGridTop - 36, s, ui::kBlack,
             kHeaderText, true);
        positionStrip(cv, cx + (kTableCell - kStrip) / 2, kTableGridTop - 16, code);
        // Row header: the code left of its strip.
        const int ry = kTableGridTop + i * kTableCell;
        text(cv, kTableGridLeft - kStrip - 38, ry + (kTableCell - kHeaderText) / 2, s, ui::kBlack, kHeaderText,
             true);
        positionStrip(cv, kTableGridLeft - kStrip - 8, ry + (kTableCell - kBox) / 2, code);
    }
}

// N at the top right of a light cell.
void superscriptN(ui::Canvas& cv, int x, int y, int size, int n, int pixels) {
    const std::string ns = std::to_string(n);
    text(cv, x + size - 3 - textWidth(ns, pixels, false), y + 1, ns, kSuperColor, pixels);
}

// A light cell's numbers: C (or "?") in the middle, N as a dark superscript
// at the top right.
void actsContent(ui::Canvas& cv, int x, int y, int size, int n, const std::string& count, ui::Color countColor,
                 int countPixels) {
    superscriptN(cv, x, y, size, n, countPixels * kSuperText / kCountText);
    text(cv, x + (size - textWidth(count, countPixels, true)) / 2, y + (size - countPixels) / 2 + 2, count,
         countColor, countPixels, true);
}

// The count's size: 15 pixels, smaller where four or more digits would not
// fit between the cell's borders (bold digits are at most 0.7 em wide).
int countPixels(const std::string& count, int size) {
    const int room = size - 6;
    const int fits = room * 10 / (7 * static_cast<int>(count.size()));
    return std::min(kCountText, fits);
}

struct CellMarks {
    bool fresh = false, differs = false, growing = false;
    bool capped = false;  // stopped at --max-trials before it was quiet
    bool exact = false, cycleDiffers = false;
};

// "≡" at the top left of an exact value's cell (where "+" goes, which an
// exact value never has): orange where the generator's cycle alone gives
// another value, else black (white on a broken cell's dark grey).
void exactMark(ui::Canvas& cv, int x, int y, bool cycleDiffers, bool dark, int pixels = 13) {
    text(cv, x, y, kExactMark, cycleDiffers ? kTableUnsettledColor : dark ? ui::kWhite : ui::kBlack, pixels, true);
}

// The dagger of a cell stopped at --max-trials before it was quiet: in the
// bottom right corner of a cell, below the count and beside the reference's
// value.
constexpr const char* kDagger = "\xe2\x80\xa0";
void cappedDagger(ui::Canvas& cv, int x, int y) { text(cv, x, y, kDagger, ui::kBlack, 12, true); }

void frame(ui::Canvas& cv, int x1, int y1, int x2, int y2, ui::Color color) {
    cv.penColor = color;
    cv.penWidth = 2;
    cv.brushStyle = ui::BrushStyle::Clear;
    cv.rectangle(x1 + 1, y1 + 1, x2 - 1, y2 - 1);
    cv.penWidth = 1;
    cv.brushStyle = ui::BrushStyle::Solid;
}

void cell(ui::Canvas& cv, int left, int right, const MaskCell& c, CellMarks marks) {
    const bool marked = marks.fresh;
    const PixelRect r = tableCellRect(left, right);
    // Inside the grid lines.
    const int x1 = r.x1 + 1, y1 = r.y1 + 1, x2 = r.x2, y2 = r.y2;
    switch (c.kind) {
        case MaskCell::Kind::None:
            return;  // stays white
        case MaskCell::Kind::Broken:
            fill(cv, x1, y1, x2, y2, kTableBrokenColor);
            break;
        case MaskCell::Kind::Acts: {
            fill(cv, x1, y1, x2, y2, kTableActsColor);
            const std::string count = c.c == MaskCell::kUnknown ? "?" : std::to_string(c.c);
            actsContent(cv, r.x1, r.y1, kTableCell, c.n, count,
                        marked ? kTableNewColor : marks.differs ? kTableDiffersColor : ui::kBlack,
                        countPixels(count, kTableCell));
            break;
        }
    }
    if (marked) frame(cv, x1, y1, x2, y2, kTableNewColor);
    if (marks.differs) {
        frame(cv, x1, y1, x2, y2, kTableDiffersColor);
        // The reference's value, small, along the bottom; at the left when
        // the dagger takes the right corner.
        const std::string ref = cellText(referenceCell(left, right));
        const std::string shown = ref.empty() ? "-" : ref;
        text(cv, marks.capped ? r.x1 + 4 : r.x1 + (kTableCell - textWidth(shown, 9, false)) / 2, r.y2 - 12, shown,
             c.kind == MaskCell::Kind::Broken ? ui::kWhite : kTableDiffersColor, 9);
    }
    if (marks.growing) text(cv, r.x1 + 4, r.y1 + 1, "+", c.kind == MaskCell::Kind::Broken ? ui::kWhite : ui::kBlack, 13, true);
    if (marks.exact) exactMark(cv, r.x1 + 4, r.y1 + 1, marks.cycleDiffers, c.kind == MaskCell::Kind::Broken);
    if (marks.capped) cappedDagger(cv, r.x2 - 9, r.y2 - 14);
}

void grid(ui::Canvas& cv) {
    const int size = kMaskCodeCount * kTableCell;
    cv.penColor = ui::kBlack;
    cv.penWidth = 1;
    cv.penStyle = ui::PenStyle::Solid;
    for (int i = 0; i <= kMaskCodeCount; ++i) {
        const int x = kTableGridLeft + i * kTableCell, y = kTableGridTop + i * kTableCell;
        line(cv, x, kTableGridTop, x, kTableGridTop + size + 1);  // lineTo leaves out its end point
        line(cv, kTableGridLeft, y, kTableGridLeft + size + 1, y);
    }
}

// A legend's white box with a thin black frame.
void legendBox(ui::Canvas& cv, int x1, int y1, int x2, int y2) {
    cv.penColor = ui::kBlack;
    cv.penWidth = 1;
    cv.penStyle = ui::PenStyle::Solid;
    cv.brushStyle = ui::BrushStyle::Solid;
    cv.brushColor = ui::kWhite;
    cv.rectangle(x1, y1, x2, y2);
}

// The orange stripe of a cell not settled: the middle of its top edge,
// between the "+" at the left and N at the right.
void unsettledStripe(ui::Canvas& cv, const PixelRect& c) {
    fill(cv, c.x1 + 15, c.y1 + 3, c.x2 - 16, c.y1 + 8, kTableUnsettledColor);
}

// The rows that explain the marks of computed and measured values, one
// meaning for each colour wherever a table is drawn.
struct Rows {
    bool same = false;        // an agreeing value
    bool sampled = true;      // "+" of a count still growing
    bool unsettled = false;   // with `sampled`: a cell played to its limit without settling
    bool untilQuiet = false;  // names that stop rule there, and the row of the dagger
    int exact = 0;  // "≡": 2 rows (exact values only), or 1 (beside sampled ones)
    int count() const { return 2 + same + (sampled ? 1 + unsettled + untilQuiet : 0) + exact; }
};
// The mark at `mx`, its text at `tx`, from `y` down, `step` apart. Returns
// where a next row would start.
constexpr int kMark = 22;
int markRows(ui::Canvas& cv, int mx, int tx, int y, const Rows& rows, int step = kMark + 4) {
    // Rows closer than the marks are high get smaller marks.
    const int size = step >= kMark ? kMark : step - 2;
    if (rows.same) {
        text(cv, mx - 4, y + 3, "4/27", kTableSameColor, 11, true);
        text(cv, tx, y + 3, "agrees with the reference", ui::kBlack, 14);
        y += step;
    }
    fill(cv, mx, y, mx + size, y + size, kTableActsColor);
    frame(cv, mx, y, mx + size, y + size, kTableNewColor);
    text(cv, tx, y + 3, "new value (the reference has \"?\")", ui::kBlack, 14);
    y += step;
    fill(cv, mx, y, mx + size, y + size, kTableActsColor);
    frame(cv, mx, y, mx + size, y + size, kTableDiffersColor);
    text(cv, tx, y + 3, "differs from the reference", ui::kBlack, 14);
    y += step;
    if (rows.exact == 2) {
        exactMark(cv, mx + 4, y, false, false, 16);
        text(cv, tx, y + 3, "exact: every start played once", ui::kBlack, 14);
        y += step;
        exactMark(cv, mx + 4, y, true, false, 16);
        text(cv, tx, y + 3, "exact; the generator's cycle gives another", ui::kBlack, 14);
        y += step;
    } else if (rows.exact == 1) {
        exactMark(cv, mx + 4, y, false, false, 16);
        text(cv, tx, y + 3, "exact (orange: generator's cycle differs)", ui::kBlack, 14);
        y += step;
    }
    if (!rows.sampled) return y;
    text(cv, mx + 5, y, "+", ui::kBlack, 16, true);
    text(cv, tx, y + 3, "C still grew during the last tenth of the trials", ui::kBlack, 14);
    y += step;
    if (!rows.unsettled) return y;
    const bool untilQuiet = rows.untilQuiet;
    fill(cv, mx + size / 2 - 5, y + 3, mx + size / 2 + 5, y + 7, kTableUnsettledColor);
    frame(cv, mx, y, mx + size, y + size, ui::kBlack);
    text(cv, tx, y + 3,
         untilQuiet ? "not settled (--until-settled or --until-quiet)"
                    : "not settled within --max-trials (--until-settled)",
         ui::kBlack, 14);
    y += step;
    if (!untilQuiet) return y;
    cappedDagger(cv, mx + 8, y + 3);
    text(cv, tx, y + 3, "not quiet at --max-trials (--until-quiet)", ui::kBlack, 14);
    return y + step;
}

// The row of a cell with two readings: a light cell with two white strips,
// the upper one for the rule's reading of distance 6.
void twoStripsRow(ui::Canvas& cv, int mx, int tx, int y, int step) {
    const int size = step >= kMark ? kMark : step - 2;
    fill(cv, mx, y, mx + size, y + size, kTableActsColor);
    fill(cv, mx + 2, y + 5 * size / kMark, mx + size - 2, y + 12 * size / kMark, ui::kWhite);
    fill(cv, mx + 2, y + 14 * size / kMark, mx + size - 2, y + size - 2, ui::kWhite);
    text(cv, tx, y + 3, "upper strip: distance 6 read by the rule too", ui::kBlack, 14);
}

// The key of the two cell kinds: a square and its words each.
void kindsKey(ui::Canvas& cv, int sx, int dy) {
    constexpr int sq = 48;
    fill(cv, sx, dy, sx + sq, dy + sq, kTableBrokenColor);
    text(cv, sx + sq + 20, dy + (sq - 16) / 2, "IPF broken", ui::kBlack, 16);

    const int ly = dy + sq + 20;
    fill(cv, sx, ly, sx + sq, ly + sq, kTableActsColor);
    const int cx = sx + (sq - textWidth("C", 20, true)) / 2 - 4, cy = ly + (sq - 20) / 2;
    text(cv, cx, cy, "C", ui::kBlack, 20, true);
    text(cv, cx + textWidth("C", 20, true) + 1, cy + 12, "R", ui::kBlack, 11, true);
    text(cv, cx + textWidth("C", 20, true) + 1, cy - 6, "N", kSuperColor, 11);
    text(cv, sx + sq + 20, ly + (sq - 16) / 2, "IPF acts(?)", ui::kBlack, 16);
}

// Over the blank part below the diagonal: the box spans columns 1 … 15 and
// rows 29 … 35, all of them left of the diagonal.
void legend(ui::Canvas& cv) {
    const int x1 = kTableGridLeft + 16, y1 = kTableGridTop + 14 * kTableCell + 14;
    legendBox(cv, x1, y1, x1 + 300, y1 + 150);
    kindsKey(cv, x1 + 20, y1 + 16);
}

// What a computed table's legend explains.
struct SurveyKey {
    bool untilQuiet = false;   // the row of the until-quiet dagger
    int exact = 0;             // see Rows::exact
    bool twoReadings = false;  // cells with the second reading of distance 6 (and green for agreeing)
};

// The legend of a computed table, below the diagonal: the box ends a little
// above the picture's bottom edge and grows upwards with its rows, never
// above the bottom of row 23, the lowest row whose cells reach its columns
// (1 … 23); where the rows would climb higher, they are set closer.
void surveyLegend(ui::Canvas& cv, const SurveyKey& key) {
    Rows rows;
    rows.same = key.twoReadings;
    rows.sampled = key.exact != 2;
    rows.unsettled = true;
    rows.untilQuiet = key.untilQuiet;
    rows.exact = key.exact;
    const int count = rows.count() + (key.twoReadings ? 1 : 0);
    constexpr int head = 144, tail = 4;  // the key of the two kinds above the rows; the margin below them
    const int bottom = kTablePictureHeight - 6;
    const int highest = kTableGridTop + 12 * kTableCell + 2;
    const int step = std::min(kMark + 4, (bottom - highest - head - tail) / count);
    const int x1 = kTableGridLeft + 16, x2 = x1 + 484;  // left of column 25
    const int y2 = bottom, y1 = y2 - head - count * step - tail;
    legendBox(cv, x1, y1, x2, y2);
    constexpr int sq = 48;
    const int sx = x1 + 20;
    kindsKey(cv, sx, y1 + 16);
    const int mx = sx + (sq - kMark) / 2, tx = sx + sq + 20;
    const int y = markRows(cv, mx, tx, y1 + head, rows, step);
    if (key.twoReadings) twoStripsRow(cv, mx, tx, y, step);
}

// A measured cell as the window with survey results draws it (below).
void measuredCell(ui::Canvas& cv, const MeasuredCell& m);

// The lines of the grid around one cell.
void cellBox(ui::Canvas& cv, const PixelRect& r) {
    cv.penColor = ui::kBlack;
    cv.penWidth = 1;
    cv.penStyle = ui::PenStyle::Solid;
    line(cv, r.x1, r.y1, r.x2 + 1, r.y1);  // lineTo leaves out its end point
    line(cv, r.x1, r.y2, r.x2 + 1, r.y2);
    line(cv, r.x1, r.y1, r.x1, r.y2 + 1);
    line(cv, r.x2, r.y1, r.x2, r.y2 + 1);
}

}  // namespace

const MaskTable& referenceTable() {
    static const MaskTable table = buildReference();
    return table;
}

MaskCell referenceCell(int left, int right) { return referenceTable().get(left, right); }

std::string cellText(const MaskCell& c) {
    switch (c.kind) {
        case MaskCell::Kind::Broken:
            return "#";
        case MaskCell::Kind::Acts:
            return std::to_string(c.n) + "/" + (c.c == MaskCell::kUnknown ? "?" : std::to_string(c.c));
        case MaskCell::Kind::None:
            break;
    }
    return {};
}

MaskMarks newValues(const MaskTable& computed, const MaskTable& reference) {
    MaskMarks marks;
    for (int r = 0; r < kMaskCodeCount; ++r)
        for (int l = r; l < kMaskCodeCount; ++l) {
            const int left = maskCodeAt(l), right = maskCodeAt(r);
            const MaskCell ref = reference.get(left, right);
            if (ref.kind == MaskCell::Kind::Acts && !ref.known() && computed.get(left, right).known())
                marks.set(left, right, true);
        }
    return marks;
}

PixelRect tableCellRect(int left, int right) {
    const int x = kTableGridLeft + maskCodeIndex(left) * kTableCell;
    const int y = kTableGridTop + maskCodeIndex(right) * kTableCell;
    return {x, y, x + kTableCell, y + kTableCell};
}

void drawMaskTable(ui::Canvas& cv, const MaskTable& cells, const MaskMarks* marks) {
    cv.penMode = ui::PenMode::Copy;
    fill(cv, 0, 0, kTablePictureWidth, kTablePictureHeight, ui::kWhite);
    for (int r = 0; r < kMaskCodeCount; ++r)
        for (int l = r; l < kMaskCodeCount; ++l) {
            const int left = maskCodeAt(l), right = maskCodeAt(r);
            cell(cv, left, right, cells.get(left, right), {marks && marks->get(left, right), false, false});
        }
    grid(cv);
    headers(cv);
    legend(cv);
}

void drawSurveyTable(ui::Canvas& cv, const MaskTable& cells, const SurveyMarks& marks) {
    cv.penMode = ui::PenMode::Copy;
    bool allExact = marks.anyExact;
    int filled = 0;
    // Cells with both readings of distance 6 are drawn as the window draws them.
    MaskMarks twoReadings;
    bool anyTwoReadings = false;
    for (const MeasuredCell& m : marks.twoReadings)
        if (m.rule6 && twoReadings.set(m.left, m.right, true)) anyTwoReadings = true;
    fill(cv, 0, 0, kTablePictureWidth, kTablePictureHeight, ui::kWhite);
    for (int r = 0; r < kMaskCodeCount; ++r)
        for (int l = r; l < kMaskCodeCount; ++l) {
            const int left = maskCodeAt(l), right = maskCodeAt(r);
            if (cells.get(left, right).kind != MaskCell::Kind::None) {
                ++filled;
                if (!marks.exact.get(left, right)) allExact = false;
            }
            if (twoReadings.get(left, right)) continue;
            cell(cv, left, right, cells.get(left, right),
                 {marks.fresh.get(left, right), marks.differs.get(left, right), marks.growing.get(left, right),
                  marks.capped.get(left, right), marks.exact.get(left, right), marks.cycleDiffers.get(left, right)});
            // A cell that has not settled gets an orange stripe.
            if (marks.unsettled.get(left, right)) unsettledStripe(cv, tableCellRect(left, right));
        }
    for (const MeasuredCell& m : marks.twoReadings)
        if (m.rule6 && MaskTable::valid(m.left, m.right)) measuredCell(cv, m);
    // The whole grid for the whole table; of some cells, only their part.
    if (filled == kMaskCodeCount * (kMaskCodeCount + 1) / 2) {
        grid(cv);
    } else {
        for (int r = 0; r < kMaskCodeCount; ++r)
            for (int l = r; l < kMaskCodeCount; ++l)
                if (cells.get(maskCodeAt(l), maskCodeAt(r)).kind != MaskCell::Kind::None)
                    cellBox(cv, tableCellRect(maskCodeAt(l), maskCodeAt(r)));
    }
    headers(cv);
    surveyLegend(cv, {marks.untilQuiet, allExact ? 2 : marks.anyExact ? 1 : 0, anyTwoReadings});
}

MeasuredCell MeasuredCell::distance6() const {
    MeasuredCell d = *this;
    d.c = c6;
    d.broken = broken6;
    d.growing = false;
    d.rule6 = false;
    d.cGenerator = c6Generator;
    d.brokenGenerator = broken6Generator;
    d.witness = witness6;
    return d;
}

bool MeasuredCell::cycleDiffers() const {
    return exact && (brokenGenerator != broken || (!broken && cGenerator != c));
}

Measured compareMeasured(const MeasuredCell& m) {
    const MaskCell ref = referenceCell(m.left, m.right);
    if (ref.kind == MaskCell::Kind::Broken) return m.broken ? Measured::Same : Measured::Differs;
    if (ref.kind != MaskCell::Kind::Acts || m.broken) return Measured::Differs;
    if (!ref.known()) return m.points == ref.n ? Measured::New : Measured::Differs;
    return (m.points == ref.n && m.c == ref.c) ? Measured::Same : Measured::Differs;
}

namespace {

ui::Color meaningColor(Measured how) {
    return how == Measured::Differs ? kTableDiffersColor : how == Measured::New ? kTableNewColor : kTableSameColor;
}

// A measured value as its strip shows it: "#", the count alone where the
// cell already shows the same N, else "N/C".
std::string measuredText(const MeasuredCell& m) {
    if (m.broken) return "#";
    const MaskCell ref = referenceCell(m.left, m.right);
    if (ref.kind == MaskCell::Kind::Acts && ref.n == m.points) return std::to_string(m.c);
    return std::to_string(m.points) + "/" + std::to_string(m.c);
}

// A white strip from y1 to y2 across the cell, holding a measured value at
// most `most` pixels high in the colour of what it means.
void readingStrip(ui::Canvas& cv, const PixelRect& r, int y1, int y2, const MeasuredCell& m, int most,
                  bool dagger = false) {
    fill(cv, r.x1 + 2, y1, r.x2 - 1, y2, ui::kWhite);
    const std::string value = measuredText(m);
    // Bold digits are at most 0.7 em wide: the value stays inside the cell
    // (beside the dagger of a cell the trial limit stopped before quiet).
    const int room = kTableCell - (dagger ? 14 : 6);
    const int pixels = std::min(most, room * 10 / (7 * static_cast<int>(value.size())));
    const int x = dagger ? r.x1 + 3 : r.x1 + (kTableCell - textWidth(value, pixels, true)) / 2;
    text(cv, x, y1 + (y2 - y1 - pixels) / 2, value, meaningColor(compareMeasured(m)), pixels, true);
    if (dagger) cappedDagger(cv, r.x2 - 9, y2 - 13);
}

void measuredCell(ui::Canvas& cv, const MeasuredCell& m) {
    const PixelRect r = tableCellRect(m.left, m.right);
    const MaskCell ref = referenceCell(m.left, m.right);
    const bool dark = ref.kind == MaskCell::Kind::Broken;
    if (m.rule6) {
        // Two readings: the reference's count moves up, smaller, to make
        // room for a strip each.
        if (ref.kind == MaskCell::Kind::Acts) {
            fill(cv, r.x1 + 1, r.y1 + 1, r.x2, r.y2, kTableActsColor);
            const std::string count = ref.known() ? std::to_string(ref.c) : "?";
            superscriptN(cv, r.x1, r.y1, kTableCell, ref.n, kSuperText);
            text(cv, r.x1 + (kTableCell - textWidth(count, 12, true)) / 2, r.y1 + 6, count, ui::kBlack, 12, true);
        } else if (dark) {
            fill(cv, r.x1 + 1, r.y1 + 1, r.x2, r.y2, kTableBrokenColor);
        }
        readingStrip(cv, r, r.y2 - 24, r.y2 - 13, m.distance6(), 11);
        readingStrip(cv, r, r.y2 - 12, r.y2 - 1, m, 11, m.capped);
    } else {
        readingStrip(cv, r, r.y2 - 14, r.y2 - 1, m, 12, m.capped);
    }
    const Measured how = compareMeasured(m);
    const Measured how6 = m.rule6 ? compareMeasured(m.distance6()) : Measured::Same;
    // A frame in the colour of the first reading that does not agree.
    if (how != Measured::Same) frame(cv, r.x1 + 1, r.y1 + 1, r.x2, r.y2, meaningColor(how));
    else if (how6 != Measured::Same) frame(cv, r.x1 + 1, r.y1 + 1, r.x2, r.y2, meaningColor(how6));
    if (m.growing) text(cv, r.x1 + 4, r.y1 + 1, "+", dark ? ui::kWhite : ui::kBlack, 13, true);
    if (m.exact) exactMark(cv, r.x1 + 4, r.y1 + 1, m.cycleDiffers() || (m.rule6 && m.distance6().cycleDiffers()), dark);
    if (m.unsettled()) unsettledStripe(cv, r);
}

}  // namespace

void drawMeasured(ui::Canvas& cv, const std::vector<MeasuredCell>& cells) {
    cv.penMode = ui::PenMode::Copy;
    for (const MeasuredCell& m : cells)
        if (MaskTable::valid(m.left, m.right)) measuredCell(cv, m);
    // The legend, in the blank part below the diagonal above the table's own:
    // rows 21 … 27 (indices 10 … 13), left of the diagonal's column 21.
    // Cells played until quiet add the row of the dagger, in the same
    // height: the rows closer, and closer to the title.
    // Exact values alone take the rows of growth and settling; beside
    // sampled ones they add a row, as the dagger does.
    const bool untilQuiet =
        std::any_of(cells.begin(), cells.end(), [](const MeasuredCell& m) { return m.untilQuiet > 0; });
    const bool anyExact = std::any_of(cells.begin(), cells.end(), [](const MeasuredCell& m) { return m.exact; });
    const bool allExact =
        anyExact && std::all_of(cells.begin(), cells.end(), [](const MeasuredCell& m) { return m.exact; });
    Rows rows;
    rows.same = true;
    rows.sampled = !allExact;
    rows.unsettled = true;
    rows.untilQuiet = untilQuiet;
    rows.exact = allExact ? 2 : anyExact ? 1 : 0;
    const int count = rows.count() + 1;  // and the row of the two strips
    // The height the box has (rows 21 … 27): the rows closer, and closer to
    // the title, where there are more.
    const int head = count <= 6 ? 30 : 22;
    const int step = count <= 6 ? kMark + 2 : std::min(kMark, (176 - head) / count);
    const int x1 = kTableGridLeft + 16, y1 = kTableGridTop + 10 * kTableCell + 4;
    const int x2 = x1 + 396, y2 = y1 + head + count * step + 2;
    legendBox(cv, x1, y1, x2, y2);
    text(cv, x1 + 12, y1 + 7, allExact ? "Survey results (exact)" : "Survey results (measured)", ui::kBlack, 14,
         true);
    const int mx = x1 + 16, tx = x1 + 56;
    const int y = markRows(cv, mx, tx, y1 + head, rows, step);
    // Two strips: the reading of distance 6 above the panel's.
    twoStripsRow(cv, mx, tx, y, step);
}

namespace {

const char* meaningText(Measured how) {
    switch (how) {
        case Measured::Same:
            return "agrees with the reference";
        case Measured::New:
            return "new (the reference has \"?\")";
        case Measured::Differs:
            break;
    }
    return "differs from the reference";
}

std::string valueText(const MeasuredCell& m) {
    return m.broken ? "IPF broken (#)" : std::to_string(m.points) + "/" + std::to_string(m.c);
}

// One reading of an exact line: its value, what it is exact over, and the
// generator's cycle's value.
std::string exactReading(const MeasuredCell& m) {
    std::string s = valueText(m) + ", " + meaningText(compareMeasured(m));
    const std::string all = std::to_string(m.supportStarts);
    if (m.broken)
        s += "\n  two of the " + all + " starts the draws can produce show one pattern followed by two phases: " +
             m.witness;
    else
        s += "\n  exact over all " + all + " starts the draws can produce, each played once";
    MeasuredCell cycle = m;
    cycle.c = m.cGenerator;
    cycle.broken = m.brokenGenerator;
    s += "\n  over the generator's cycle alone (" + std::to_string(m.generatorStarts) +
         " starts): " + (m.cycleDiffers() ? valueText(cycle) : std::string("the same"));
    return s;
}

std::string exactTip(const MeasuredCell& m) {
    std::string s = "\nExact: " + exactReading(m);
    if (m.rule6) s += "\nDistance 6 read by the rule too: " + exactReading(m.distance6());
    return s;
}

}  // namespace

std::string cellTip(int left, int right, const MeasuredCell* m) {
    if (!MaskTable::valid(left, right)) return {};
    const MaskCell ref = referenceCell(left, right);
    std::string s = "Mask " + std::to_string(left) + "/" + std::to_string(right) + " (left " +
                    std::to_string(left) + ", right " + std::to_string(right) + ")\nReference: ";
    s += ref.kind == MaskCell::Kind::Broken ? "IPF broken (#)"
         : ref.known()                      ? "N = " + std::to_string(ref.n) + ", C = " + std::to_string(ref.c)
                                            : "N = " + std::to_string(ref.n) + ", C unknown (?)";
    if (!m) return s;
    if (m->exact) return s + exactTip(*m);
    s += "\nSurvey: " + valueText(*m) + ", " + meaningText(compareMeasured(*m));
    s += '\n';
    s += std::to_string(m->trials) + (m->trials == 1 ? " trial" : " trials");
    if (m->broken) s += " (an ambiguity is final)";
    if (m->growing) s += "; C still grew during the last tenth of them";
    if (m->settling) {
        char estimate[32];
        std::snprintf(estimate, sizeof estimate, "%.1f", m->unseenEstimate);
        s += m->settled          ? "\nSettled"
             : m->untilQuiet > 0 ? "\nNot settled where it stopped (played until quiet, F = " +
                                       std::to_string(m->untilQuiet) + ")"
                                 : "\nNot settled within the trial limit";
        if (!m->broken) s += std::string(" (unseen patterns estimated at ") + estimate + ")";
    }
    if (m->capped) s += "\nStopped by the trial limit before it was quiet (\xe2\x80\xa0)";
    if (m->rule6) {
        const MeasuredCell d = m->distance6();
        s += "\nDistance 6 read by the rule too: " + valueText(d) + ", " + meaningText(compareMeasured(d));
    }
    return s;
}

void drawHighlight(ui::Canvas& cv, int left, int right) {
    if (!MaskTable::valid(left, right)) return;
    const PixelRect r = tableCellRect(left, right);
    cv.penMode = ui::PenMode::Copy;
    cv.penColor = kTableHighlightColor;
    cv.penWidth = 4;
    cv.penStyle = ui::PenStyle::Solid;
    cv.brushStyle = ui::BrushStyle::Clear;
    cv.rectangle(r.x1 + 2, r.y1 + 2, r.x2 - 1, r.y2 - 1);
    cv.penWidth = 1;
    cv.brushStyle = ui::BrushStyle::Solid;
}

bool cellAt(int x, int y, int& left, int& right) {
    if (x < kTableGridLeft || y < kTableGridTop) return false;
    const int col = (x - kTableGridLeft) / kTableCell, row = (y - kTableGridTop) / kTableCell;
    if (col >= kMaskCodeCount || row >= kMaskCodeCount) return false;
    if (!MaskTable::valid(maskCodeAt(col), maskCodeAt(row))) return false;
    left = maskCodeAt(col);
    right = maskCodeAt(row);
    return true;
}

}  // namespace view
