#pragma once
// The table of correct and incorrect masks: for every pair of mask sides,
// written as odd codes 1 … 39 (bit i = position i + 1 of the side), either
// "IPF broken" or "IPF acts" with the number of cells N and the count C.
// The reference values live here as data; the same drawing serves the
// window "Correct- incorrect mask" and any table computed by a survey.
#include <array>
#include <string>
#include <vector>

#include "ui/Canvas.h"

namespace view {

// The side codes of the table, in the order of its rows and columns.
constexpr int kMaskCodeCount = 20;
constexpr int kMinMaskCode = 1, kMaxMaskCode = 39;
constexpr int maskCodeAt(int index) { return 2 * index + 1; }
// Index of an odd code 1 … 39, or -1.
constexpr int maskCodeIndex(int code) {
    return (code >= kMinMaskCode && code <= kMaxMaskCode && code % 2 == 1) ? code / 2 : -1;
}

struct MaskCell {
    enum class Kind { None, Broken, Acts };
    static constexpr int kUnknown = -1;
    Kind kind = Kind::None;  // None: no cell (below the diagonal, or not filled in)
    int n = 0;               // Acts: positions of both sides together, plus one
    int c = kUnknown;        // Acts: the count, or kUnknown ("?")

    static MaskCell broken() { return {Kind::Broken, 0, kUnknown}; }
    static MaskCell acts(int n, int c = kUnknown) { return {Kind::Acts, n, c}; }
    bool known() const { return kind == Kind::Acts && c != kUnknown; }
    bool operator==(const MaskCell&) const = default;
};

// A value per cell of the table, addressed by (left code, right code). Only
// cells on or above the diagonal (left >= right) exist; anything else reads
// as the default value and ignores writes.
template <class T>
class MaskGrid {
public:
    static bool valid(int left, int right) {
        const int l = maskCodeIndex(left), r = maskCodeIndex(right);
        return l >= 0 && r >= 0 && l >= r;
    }
    T get(int left, int right) const {
        return valid(left, right) ? values_[index(left, right)] : T{};
    }
    bool set(int left, int right, const T& value) {
        if (!valid(left, right)) return false;
        values_[index(left, right)] = value;
        return true;
    }
    bool operator==(const MaskGrid&) const = default;

private:
    static int index(int left, int right) {
        return maskCodeIndex(right) * kMaskCodeCount + maskCodeIndex(left);
    }
    std::array<T, kMaskCodeCount * kMaskCodeCount> values_{};
};

using MaskTable = MaskGrid<MaskCell>;
using MaskMarks = MaskGrid<bool>;  // cells to draw as new values

// The reference table of masks.
const MaskTable& referenceTable();
MaskCell referenceCell(int left, int right);

// What a cell of the table shows: "4/27", "7/?", "#", or "" for no cell.
std::string cellText(const MaskCell& cell);

// Cells where `computed` knows a count the reference leaves open ("?").
MaskMarks newValues(const MaskTable& computed, const MaskTable& reference = referenceTable());

// ---- the picture ------------------------------------------------------------

constexpr int kTablePictureWidth = 1000, kTablePictureHeight = 920;
constexpr int kTableGridLeft = 130, kTableGridTop = 70, kTableCell = 42;

constexpr ui::Color kTableBrokenColor = ui::rgb(96, 96, 96);
constexpr ui::Color kTableActsColor = ui::rgb(192, 192, 192);
// What a computed or measured value means, the same in every table the
// program draws (the survey's picture, the window's table with survey
// results): blue is new (the reference has "?"), red differs from the
// reference, green agrees with it.
constexpr ui::Color kTableNewColor = ui::rgb(0, 0, 204);
constexpr ui::Color kTableUnsettledColor = ui::rgb(255, 140, 0);
constexpr ui::Color kTableDiffersColor = ui::rgb(204, 0, 0);
constexpr ui::Color kTableSameColor = ui::rgb(0, 128, 0);

struct PixelRect {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // x2, y2 exclusive
    bool contains(const PixelRect& r) const { return r.x1 >= x1 && r.y1 >= y1 && r.x2 <= x2 && r.y2 <= y2; }
};

// The grid cell of a pair of codes, lines included (the pixels of the
// following cell's lines excluded); for any codes of the table, also below
// the diagonal.
PixelRect tableCellRect(int left, int right);

// Draws a table in the layout of the reference picture, 1000 × 920 pixels
// from (0, 0): titles, headers with their position strips, the grid, the
// cells and the legend. Cells marked in `marks` have their count drawn in
// kTableNewColor inside a frame of that colour.
void drawMaskTable(ui::Canvas& canvas, const MaskTable& cells, const MaskMarks* marks = nullptr);

// The mark of an exact value.
constexpr const char* kExactMark = "\xe2\x89\xa1";

// Measured values shown beside the reference values of the table: what a
// survey line records of its cell.
struct MeasuredCell {
    int left = 0, right = 0;
    int points = 0;
    long long c = -1;  // -1: broken
    bool broken = false;
    bool growing = false;
    long long trials = 0;
    // Played until settled: whether it settled within the trial limit, and
    // the estimate of the patterns still unseen.
    bool settling = false, settled = false;
    double unseenEstimate = 0;
    // Played until quiet: the factor F (0: not played so). Such a cell stops
    // by that rule or at the trial limit, settled or not.
    int untilQuiet = 0;
    bool capped = false;  // played until quiet, and the trial limit came first
    // The second reading, with the rule reading distance 6 too.
    bool rule6 = false;
    long long c6 = -1;  // -1: broken
    bool broken6 = false;
    // An exact line (no trials): c, c6 over every start the draws can
    // produce, the counts over the generator's cycle, the starts of each
    // support, and for a broken reading its witness in words.
    bool exact = false;
    long long cGenerator = -1, c6Generator = -1;  // -1: broken
    bool brokenGenerator = false, broken6Generator = false;
    long long supportStarts = 0, generatorStarts = 0;
    std::string witness, witness6;

    bool unsettled() const { return settling && !settled; }
    // The generator's cycle gives another value than the full support.
    bool cycleDiffers() const;
    // The cell as the second reading measured it.
    MeasuredCell distance6() const;
};
// How a measured cell stands against the reference: the same, differs, or a
// count where the reference has "?".
enum class Measured { Same, Differs, New };
Measured compareMeasured(const MeasuredCell& m);
// Over a drawn reference table, in white strips at the bottom of each
// measured cell: the measured value in the colour of what it means (green
// agrees, blue new, red differs; "#" for broken; the count alone where the
// cell shows the same N), the second reading of distance 6 in a strip above
// it; a red frame on a difference, "+" on a count still growing, the orange
// stripe on a cell not settled, "≡" on an exact value (orange where the
// generator's cycle gives another); and a legend box with the rows of the
// survey's picture and the second reading's (of exact values only: "≡" in
// place of growth and settling).
void drawMeasured(ui::Canvas& canvas, const std::vector<MeasuredCell>& cells);

// A computed table with its marks: new values (blue frame, blue count), cells
// that differ from the reference (red frame, the reference's value below),
// counts still growing ("+" at the top left); the legend explains each.
// Counts of four digits and more are set smaller so that they fit.
// Played until quiet, the legend names that stop rule beside --until-settled
// and explains the dagger of a cell that --max-trials stopped before it was
// quiet; a survey played otherwise is drawn as it always was. An exact value
// is marked "≡" at the top left, in orange where the generator's cycle alone
// gives another value; a survey of exact values only has a legend of its
// own (no growth, no settling). A cell with the second reading of distance
// 6 is drawn as the window with survey results draws it (`drawMeasured`):
// the reference's value at the top, the rule's reading in an upper strip and
// the panel's below, each in the colour of what it means, with the legend's
// row for the two strips. The lines of the grid are drawn around the cells
// of the table only, unless it is whole. The legend's box keeps inside the
// picture and off the table's cells.
struct SurveyMarks {
    MaskMarks fresh, differs, growing;
    MaskMarks unsettled;  // played to a stop rule, and not settled at its end
    MaskMarks capped;     // played until quiet, and stopped by the limit first
    bool untilQuiet = false;  // some cell was played until quiet
    MaskMarks exact;         // the exact test's value
    MaskMarks cycleDiffers;  // exact, and the generator's cycle gives another value
    bool anyExact = false;   // some cell is exact
    std::vector<MeasuredCell> twoReadings;  // the cells with both readings of distance 6 (rule6)
};
void drawSurveyTable(ui::Canvas& canvas, const MaskTable& cells, const SurveyMarks& marks);
// What a cell of the table holds, for its tooltip: the mask, the reference's
// value and, with `measured`, the survey's: the value and what it means, the
// trials, whether it grew or settled, and the distance-6 reading; of an
// exact value, the starts it is exact over, the count over the generator's
// cycle, and a broken mask's witness.
std::string cellTip(int left, int right, const MeasuredCell* measured = nullptr);
// A frame around one cell (the mask in use), when the codes name a cell.
constexpr ui::Color kTableHighlightColor = ui::rgb(0, 160, 0);
void drawHighlight(ui::Canvas& canvas, int left, int right);
// The cell under a point of the picture: false outside the grid's cells.
bool cellAt(int x, int y, int& left, int& right);

// The reference table as the window shows it.
inline void drawReferenceTable(ui::Canvas& canvas) { drawMaskTable(canvas, referenceTable()); }

}  // namespace view
