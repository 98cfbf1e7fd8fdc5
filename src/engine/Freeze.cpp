#include "engine/Freeze.h"

namespace engine {

using model::Model;

namespace {

// Every index row + col of the current square that lies inside the planes
// (the largest index a routine writes is row + col + 3).
template <typename F>
void forSquare(const Model& m, F&& f) {
    for (int r = 0; r < m.squareRows; ++r)
        for (int c = 0; c < m.squareCols; ++c) {
            const int p = r + c;
            if (p >= 0 && p + 3 < model::kSquarePlane) f(p);
        }
}

}  // namespace

void clearFreezeMask(Model& m) {
    forSquare(m, [&](int p) { m.freezeMask[p] = 0; });
}

void armFreeze(Model& m) {
    m.freezeArmed = 1;
    forSquare(m, [&](int p) { m.freezeMask[p] = m.freezeWork[p] = 0; });
}

void freezePass(Model& m) {
    m.freezeArmed = 0;
    m.stepCount = 0;
    forSquare(m, [&](int p) { m.freezeWork[p] = m.freezeMask[p]; });
}

void resetSquare(Model& m) {
    // The next-state slot of index p is index p + 1, which is also a cell of
    // the square: a frozen cell there keeps its state.
    const int last = m.squareRows + m.squareCols - 2;
    forSquare(m, [&](int p) {
        if (m.freezeMask[p] != 0) return;
        m.squareShadow[p] = model::A;
        m.squareCells[p] = model::A;
        if (p + 1 > last || m.freezeMask[p + 1] == 0) m.squareCells[p + 1] = model::A;
    });
    // The lattice: a position is frozen when the mask entry of its index
    // row + col is; the others become A.
    for (int r = 0; r < model::latticeRows(m); ++r)
        for (int c = 0; c < model::latticeCols(m); ++c)
            if (m.freezeMask[r + c] == 0) *model::squareCell(m, r, c) = model::A;
    const int count = m.cCellCount < 0 ? 0 : (m.cCellCount > model::kPlacements ? model::kPlacements : m.cCellCount);
    for (int k = 0; k < count; ++k) {
        if (std::uint8_t* cell = model::squareCell(m, m.cCellRows[k], m.cCellPositions[k])) *cell = model::C;
        const int p = m.cCellPositions[k] + m.cCellRows[k];
        if (p >= 0 && p < model::kSquarePlane) m.squareCells[p] = model::C;
    }
    forSquare(m, [&](int p) {
        for (int d = 0; d < 4; ++d) m.squareCounts[p + d] = 0;
    });
}

int frozenMaxLevel(const Model& m) {
    int best = 1;
    forSquare(m, [&](int p) {
        if (m.freezeMask[p] > best) best = m.freezeMask[p];
    });
    return best;
}

}  // namespace engine
