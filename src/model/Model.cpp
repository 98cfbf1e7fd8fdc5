/*
 * Sets up the model's starting state and fills the ring and the square lattice with seed cells.
 * The constructor makes the resolution tables 3 to 9, each with 6^n entries marked unseen. It also
 * fills the step and phase matrices with their empty markers. The seeding routines clamp the typed
 * counts and skip any coordinate outside the row or plane. The square routines keep two views in
 * step: the lattice cell at [row][col] and the plane entry at row + col.
 */
#include "model/Model.h"

namespace model {

Model::Model() {
    std::size_t size = 1;
    // The size is multiplied before the check, so it still grows through n = 1 and 2, which get no
    // table. So n = 3 gets 216 entries and n = 9 gets 10077696.
    for (int n = 1; n <= kMaxPoints; ++n) {
        size *= 6;
        if (n >= kMinPoints) testTables[n].assign(size, 255);
    }
    for (auto& r : historyCStep) r.fill(-1);
    for (auto& r : dualHistoryCStep) r.fill(-1);
    for (auto& r : phaseMatrix) r.fill(-99);
    // The fills above cover the whole matrices, so the written extent starts empty, and
    // noteHistory grows it from here.
    historyRowsUsed = 0;
    historyColsUsed = 0;
}

// Tables that already exist, including those the constructor made, are returned as they are. A new
// one also zeroes its running counts and bumps tableMade, which voids anything learnt about the
// old entries. For example, points = 10 gives 6^10 = 60466176 entries. points is used as an index
// with no check, so it must lie in 0 .. kMaxTablePoints.
std::vector<std::uint8_t>& TheoryTables::table(int points) {
    auto& t = testTables[points];
    if (t.empty()) {
        std::size_t size = 1;
        for (int n = 0; n < points; ++n) size *= 6;
        t.assign(size, 255);
        tableStats[points] = {};
        ++tableMade[points];
    }
    return t;
}

namespace {
// The counts may be typed ("Show initial"); the lists hold kPlacements entries.
inline int listed(std::int32_t count) { return count < 0 ? 0 : (count > kPlacements ? kPlacements : count); }
// Typed coordinates may point anywhere; a cell outside the row is skipped.
inline bool inRow(int i) { return i >= 0 && i < kCells; }
}  // namespace

void seedRowWithC(Model& m) {
    // Only cells below the clamped length are reset, in both the row and its next copy; cells
    // beyond it keep their old states.
    for (int i = 0; i < usedLength(m); ++i) m.primaryRow[i] = m.primaryNext[i] = A;
    // listed clamps the count: for example, -3 gives no cells and 6000 gives 4900.
    for (int k = 0; k < listed(m.cCellCount); ++k)
        if (inRow(m.cCellPositions[k])) m.primaryRow[m.cCellPositions[k]] = C;
}

void seedRowWithB(Model& m) {
    for (int i = 0; i < usedLength(m); ++i) m.primaryRow[i] = m.primaryNext[i] = A;
    for (int k = 0; k < listed(m.bCellCount); ++k)
        if (inRow(m.bCellPositions[k])) m.primaryRow[m.bCellPositions[k]] = B;
}

namespace {
// Square planes hold row + col + 3 at most; keep every write inside them.
inline bool inPlane(int p) { return p >= 0 && p + 3 < kSquarePlane; }
}

void seedSquareWithB(Model& m) {
    for (int k = 0; k < listed(m.bCellCount); ++k) {
        const int row = m.bCellRows[k], col = m.bCellPositions[k];
        // The lattice cell of the pair; the plane keeps its current and next index.
        if (std::uint8_t* cell = squareCell(m, row, col)) *cell = B;
        // For example, row 2 and col 5 give p = 7, which marks squareCells 7 and 8. inPlane admits
        // p only up to kSquarePlane - 4.
        int p = col + row;
        if (!inPlane(p)) continue;
        m.squareShadow[p] = 1;
        m.squareCells[p] = 1;
        m.squareCells[p + 1] = 1;
    }
}

std::uint8_t* squareCell(Model& m, int row, int col) {
    // A null result tells callers to skip the lattice write.
    if (row < 0 || col < 0 || row >= kSquareSide || col >= kSquareSide) return nullptr;
    return &m.latticeCells[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

void putSquare(Model& m, int row, int col, std::uint8_t state) {
    if (std::uint8_t* cell = squareCell(m, row, col)) *cell = state;
    const int p = row + col;
    if (p >= 0 && p < kSquarePlane) m.squareCells[p] = state;
}

void projectLattice(Model& m) {
    // r + c is at most 63 + 63 = 126, so it stays inside the plane. A cell visited later
    // overwrites an earlier one that has the same sum.
    for (int r = 0; r < latticeRows(m); ++r)
        for (int c = 0; c < latticeCols(m); ++c) m.squareCells[r + c] = m.latticeCells[r][c];
}

// The draws go in row-major order, so the same generator state always gives the same lattice. Each
// value 0..2 is one of C, B and A.
void randomSquare(Model& m) {
    for (int r = 0; r < latticeRows(m); ++r)
        for (int c = 0; c < latticeCols(m); ++c)
            putSquare(m, r, c, static_cast<std::uint8_t>(m.random.next() % 3));
}

}  // namespace model
