/*
 * Applies the rule window's edits to the model's rule, mask and counter tables. pressAt sorts a
 * press into zones and a row and column, pressedEntry turns a press on the table into a flat
 * index, and dragWeights applies that press's drag to the profiles.
 */
#include "engine/RuleTable.h"

#include <algorithm>

namespace engine {

void fillUnmasked(model::Model& m, std::uint8_t value) {
    for (std::size_t k = 0; k < m.rcaRule.size(); ++k)
        if (m.rcaMask[k] == 0) m.rcaRule[k] = value;
    m.rcaRule[0] = 0;
}

void clearRuleMask(model::Model& m) {
    m.rcaMask.fill(0);
    m.rcaRule[0] = 0;
}

void maskFromCounts(model::Model& m) {
    // Only the low byte is kept, so an entry counted 256 times ends unmasked and one counted 257
    // times ends masked.
    for (std::size_t k = 0; k < m.rcaMask.size(); ++k) m.rcaMask[k] = static_cast<std::uint8_t>(m.rcaCount[k] & 0xFF);
}

void randomRule(model::Model& m) {
    for (auto& e : m.rcaRule) e = m.random.next() > 16384 ? 1 : 0;
    m.rcaRule[0] = 0;
}

std::int32_t maxRuleCount(const model::Model& m) {
    std::int32_t best = 0;
    for (std::size_t k = 1; k < m.rcaCount.size(); ++k) best = std::max(best, m.rcaCount[k]);
    return best;
}

std::vector<std::int32_t> countsOfRow(const model::Model& m, int row) {
    std::vector<std::int32_t> v;
    if (row < 0 || row >= kRuleRows) return v;
    for (int c = 0; c < kRuleColumns; ++c) {
        const int k = ruleIndexAt(row, c);
        v.push_back(k == 0 ? 0 : m.rcaCount[static_cast<std::size_t>(k)]);
    }
    return v;
}

std::vector<std::int32_t> countsOfColumn(const model::Model& m, int column) {
    std::vector<std::int32_t> v;
    if (column < 0 || column >= kRuleColumns) return v;
    for (int r = 0; r < kRuleRows; ++r) {
        const int k = ruleIndexAt(r, column);
        v.push_back(k == 0 ? 0 : m.rcaCount[static_cast<std::size_t>(k)]);
    }
    return v;
}

namespace {
// The widths along the axis are the table, a 70-pixel strip, then two strips of one square each.
// With table 630, x = 650 is zone 1, 705 zone 2, 720 zone 3 and 730 zone 4.
std::int16_t zone(int v, int table, int strip) {
    if (v < table) return 0;
    if (v < table + strip) return 1;
    if (v < table + strip + kRuleSquare) return 2;
    if (v < table + strip + 2 * kRuleSquare) return 3;
    return 4;
}
}  // namespace

Press pressAt(int x, int y) {
    Press p;
    p.x = x;
    p.y = y;
    p.columnZone = zone(x, kTableWidth, 70);
    p.rowZone = zone(y, kTableHeight, 70);
    // Division as the program's integers do it; presses left of or above the
    // window lie on no column or row.
    p.column = static_cast<std::int16_t>(x / kRuleSquare);
    p.row = static_cast<std::int16_t>(y / kRuleSquare);
    return p;
}

int pressedEntry(const Press& p) {
    if (p.columnZone != 0 || p.rowZone != 0 || p.x < 0 || p.y < 0) return -1;
    // Each S1 band is 5 rows × 14 = 70 pixels high and each S3 band 9 columns × 14 = 126 wide. So
    // x = 300, y = 100 gives S1 1, S2 2, S3 2, S4 3, which is index 336.
    return ruleIndex(p.y / 70, (p.y % 70) / kRuleSquare, p.x / 126, (p.x % 126) / kRuleSquare);
}

void dragWeights(model::Model& m, const Press& p, int dx, int dy) {
    const int c = p.column;
    // Zone 2 moves the five columns that share c % 9, and zone 3 the nine columns of block c / 9.
    // For c = 20 these are 2, 11, 20, 29, 38 and 18 .. 26.
    if (c >= 0 && c <= 44) {
        const double d = dy / 70.0;
        if (p.rowZone == 1) m.columnWeight[static_cast<std::size_t>(c)] += d;
        if (p.rowZone == 2)
            for (int k = 0; k < 5; ++k) m.columnWeight[static_cast<std::size_t>(9 * k + c % 9)] += d;
        if (p.rowZone == 3)
            for (int k = 0; k < 9; ++k) m.columnWeight[static_cast<std::size_t>(9 * (c / 9) + k)] += d;
        for (double& w : m.columnWeight) w = std::clamp(w, 0.0, 1.0);
    }
    const int r = p.row;
    // Rows follow the horizontal drag. For r = 7, zone 2 moves rows 2, 7, 12, 17, 22 and zone 3
    // moves rows 5 .. 9.
    if (r >= 0 && r <= 24) {
        const double d = dx / 70.0;
        if (p.columnZone == 1) m.rowWeight[static_cast<std::size_t>(r)] += d;
        if (p.columnZone == 2)
            for (int k = 0; k < 5; ++k) m.rowWeight[static_cast<std::size_t>(5 * k + r % 5)] += d;
        if (p.columnZone == 3)
            for (int k = 0; k < 5; ++k) m.rowWeight[static_cast<std::size_t>(5 * (r / 5) + k)] += d;
        for (double& w : m.rowWeight) w = std::clamp(w, 0.0, 1.0);
    }
}

}  // namespace engine
