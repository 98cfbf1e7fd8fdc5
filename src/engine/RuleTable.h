#pragma once
// The rule table of the rule tools as its window edits it: entry
// [S1][S2][S3][S4] (S1, S2, S3 in 0..4, S4 in 0..8) at flat index
// S1·225 + S2·45 + S3·9 + S4, shown as row S1·5 + S2 and column S3·9 + S4 of
// a 25 × 45 table of 14-pixel squares; the weight profiles under and beside
// it, dragged with the mouse.
#include <array>
#include <cstdint>
#include <vector>

#include "model/Model.h"

namespace engine {

constexpr int kRuleColumns = 45, kRuleRows = 25, kRuleSquare = 14;
constexpr int kTableWidth = kRuleColumns * kRuleSquare;   // 630
constexpr int kTableHeight = kRuleRows * kRuleSquare;     // 350

inline int ruleIndex(int s1, int s2, int s3, int s4) { return s1 * 225 + s2 * 45 + s3 * 9 + s4; }
inline int ruleIndexAt(int row, int column) { return ruleIndex(row / 5, row % 5, column / 9, column % 9); }

// "Make clear (T=2)" (value 0) and "Make Invert (T=3)" (value 1): every entry
// outside the mask gets the value; the entry [0][0][0][0] ends 0.
void fillUnmasked(model::Model& m, std::uint8_t value);
// "mask=0": the mask emptied, the entry [0][0][0][0] 0.
void clearRuleMask(model::Model& m);
// "Manual": the mask from the counters' low bytes.
void maskFromCounts(model::Model& m);
// "RANDOM": one draw per entry in index order, 1 above 16384; [0][0][0][0] 0.
void randomRule(model::Model& m);
// The largest counter except that of [0][0][0][0], at least 0.
std::int32_t maxRuleCount(const model::Model& m);
// The counters of one table row (45 values) or column (25 values), the entry
// [0][0][0][0] counting 0. Indices outside the table give an empty list.
std::vector<std::int32_t> countsOfRow(const model::Model& m, int row);
std::vector<std::int32_t> countsOfColumn(const model::Model& m, int column);

// A press on the window: its zones (0 = over the table, 1 = the profile strip,
// 2 and 3 the two narrow strips, 4 beyond) and row and column.
struct Press {
    int x = 0, y = 0;
    std::int16_t columnZone = 0, rowZone = 0, column = 0, row = 0;
};
Press pressAt(int x, int y);
// The flat index of a press on the table, -1 elsewhere.
int pressedEntry(const Press& p);
// The release of a press dragged by (dx, dy) pixels moves the profiles by
// 1/70 per pixel, as the strip the press lay in says, then keeps every weight
// in [0, 1].
void dragWeights(model::Model& m, const Press& p, int dx, int dy);

}  // namespace engine
