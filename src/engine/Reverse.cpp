#include "engine/Reverse.h"

namespace engine {

using model::Model;

namespace {

inline std::uint8_t exchanged(std::uint8_t s) {
    if (s == model::C) return model::B;
    if (s == model::B) return model::C;
    return s;
}

// What one forward step added to a cell's clocks, given the state it ended in.
void rewindClocks(const model::Row& row, int len, std::array<std::int32_t, model::kCells>& balance,
                  std::array<std::int32_t, model::kCells>& time) {
    for (int i = 0; i < len; ++i) {
        const bool isA = row[i] == model::A;
        balance[i] -= isA ? 2 : -1;
        time[i] -= isA ? 2 : 1;
    }
}

}  // namespace

void exchangeCB(model::Row& row, int len) {
    for (int i = 0; i < len; ++i) row[i] = exchanged(row[i]);
}

void reverse(Model& m, bool square) {
    if (!square) {
        exchangeCB(m.primaryRow, model::usedLength(m));
    } else {
        for (int r = 0; r < m.squareRows; ++r)
            for (int c = 0; c < m.squareCols; ++c) {
                const int p = r + c;
                if (p >= 0 && p < model::kSquarePlane) m.squareCells[p] = exchanged(m.squareCells[p]);
            }
        // The lattice has a cell per position: each is exchanged once.
        for (int r = 0; r < model::latticeRows(m); ++r)
            for (int c = 0; c < model::latticeCols(m); ++c) {
                std::uint8_t* cell = model::squareCell(m, r, c);
                *cell = exchanged(*cell);
            }
    }
    m.reverseCounting = m.reverseCounting == 1 ? 0 : 1;
}

void backwardStep(Model& m, const Mask& mask) {
    const int len = model::usedLength(m);
    // The clocks grew by what the rows hold now, the end of the forward step.
    if (m.primaryDone == 0) rewindClocks(m.primaryRow, len, m.cellBalance, m.cellTime);
    if (m.dualDone == 0) rewindClocks(m.dualRow, len, m.dualCellBalance, m.dualCellTime);
    for (model::Row* row : {&m.primaryRow, &m.dualRow}) {
        model::Row& next = row == &m.primaryRow ? m.primaryNext : m.dualNext;
        exchangeCB(*row, len);
        stepLayer(m, mask, *row, next);
        exchangeCB(*row, len);
    }
    m.stepCount += m.reverseCounting == 1 ? 1 : -1;
}

}  // namespace engine
