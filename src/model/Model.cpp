#include "model/Model.h"

namespace model {

Model::Model() {
    std::size_t size = 1;
    for (int n = 1; n <= kMaxPoints; ++n) {
        size *= 6;
        if (n >= kMinPoints) testTables[n].assign(size, 255);
    }
    for (auto& r : historyCStep) r.fill(-1);
    for (auto& r : dualHistoryCStep) r.fill(-1);
    for (auto& r : phaseMatrix) r.fill(-99);
    historyRowsUsed = 0;
    historyColsUsed = 0;
}

std::vector<std::uint8_t>& TheoryTables::table(int points) {
    auto& t = testTables[points];
    if (t.empty()) {
        std::size_t size = 1;
        for (int n = 0; n < points; ++n) size *= 6;
        t.assign(size, 255);
        tableStats[points] = {};
    }
    return t;
}

void seedRowWithC(Model& m) {
    for (int i = 0; i < usedLength(m); ++i) m.primaryRow[i] = m.primaryNext[i] = A;
    for (int k = 0; k < m.cCellCount; ++k) m.primaryRow[m.cCellPositions[k]] = C;
}

void seedRowWithB(Model& m) {
    for (int i = 0; i < usedLength(m); ++i) m.primaryRow[i] = m.primaryNext[i] = A;
    for (int k = 0; k < m.bCellCount; ++k) m.primaryRow[m.bCellPositions[k]] = B;
}

namespace {
// Square planes hold row + col + 3 at most; keep every write inside them.
inline bool inPlane(int p) { return p >= 0 && p + 3 < kSquarePlane; }
}

void seedSquareWithB(Model& m) {
    for (int k = 0; k < m.bCellCount; ++k) {
        int p = m.bCellPositions[k] + m.bCellRows[k];
        if (!inPlane(p)) continue;
        m.squareShadow[p] = 1;
        m.squareCells[p] = 1;
        m.squareCells[p + 1] = 1;
    }
}

}  // namespace model
