/*
 * Builds starting states in the model: a reset that clears only what the last run wrote, Random's
 * generation of a ring from its wanted C and B counts, and the fixed or picture-made patterns of
 * the square lattice, each written both to the plane indexed by row + column and to the lattice
 * itself. `randomConfiguration` runs the reset before the generation, and every square pattern
 * begins from `fillSquareWithA`. Mask codes and the frame drawing round it off.
 */
#include "setup/Setup.h"

#include <algorithm>
#include <cstring>

namespace setup {

using model::Model;

void resetRunState(Model& m) {
    // Outside the rows and columns written since the last reset the matrices
    // are still clear.
    const int rows = m.historyRowsUsed < model::kHistoryRows ? m.historyRowsUsed : model::kHistoryRows;
    // The ring length is included so a longer ring than the last run's is still cleared across its
    // width.
    int cols = m.historyColsUsed > m.ringLength ? m.historyColsUsed : m.ringLength;
    if (cols > model::kCells) cols = model::kCells;
    const auto bytes = static_cast<std::size_t>(cols);
    for (int r = 0; r < rows; ++r) {
        std::memset(m.historyA[r].data(), 0, bytes);
        std::memset(m.historyC[r].data(), 0, bytes);
        std::memset(m.dualHistoryA[r].data(), 0, bytes);
        std::memset(m.dualHistoryC[r].data(), 0, bytes);
        std::fill_n(m.historyCStep[r].data(), cols, -1);
        std::fill_n(m.dualHistoryCStep[r].data(), cols, -1);
    }
    m.historyRowsUsed = 0;
    m.historyColsUsed = 0;
    for (int i = 0; i < model::usedLength(m); ++i) {
        m.cellBalance[i] = m.dualCellBalance[i] = 0;
        m.cellTime[i] = m.dualCellTime[i] = 0;
    }
    m.primaryDoneStep = m.dualDoneStep = 0;
    m.primarySnapshotTaken = m.dualSnapshotTaken = 0;
    m.primaryDone = m.dualDone = 0;
    m.drawOffsetX = 0;
    m.stepCount = 0;
    m.cycleCount = 0;
    m.passCounter = -17;
}

void generateConfiguration(Model& m) {
    m.ringLength = model::clampLength(m.ringLength);  // positions are taken modulo the length
    const int len = m.ringLength;
    for (int i = 0; i < len; ++i) m.primaryRow[i] = model::A;
    // Wanted counts are held within 0 .. kPlacements, so a negative count places nothing.
    const auto wanted = [](std::int32_t n) {
        return n < 0 ? 0 : (n > model::kPlacements ? model::kPlacements : n);
    };
    m.cCellCount = wanted(m.cCellsWanted);
    for (int k = 0; k < m.cCellCount; ++k)
        m.cCellPositions[k] = static_cast<std::int16_t>(m.random.next() % len);
    m.bCellCount = wanted(m.bCellsWanted);
    for (int k = 0; k < m.bCellCount; ++k)
        m.bCellPositions[k] = static_cast<std::int16_t>(m.random.next() % len);
    // On an odd draw the B set is replaced by its complement: on a ring of 5 with B drawn at 1 and
    // 3, B goes to 0, 2 and 4; repeated draws collapse in the bit mask first.
    if (m.random.next() % 2 == 1) {
        std::uint64_t drawn = 0;
        for (int k = 0; k < m.bCellCount; ++k) drawn |= 1ull << m.bCellPositions[k];
        int count = 0;
        for (int p = 0; p < len; ++p)
            if (!(drawn & (1ull << p))) m.bCellPositions[count++] = static_cast<std::int16_t>(p);
        m.bCellCount = count;
    }
    model::seedRowWithC(m);
    model::seedRowWithB(m);
    for (int i = 0; i < len; ++i) m.initialRow[i] = m.primaryRow[i];
    for (int i = 0; i < len; ++i) {
        // Only A and B cells are swapped into the dual row; other cells of the dual row are not
        // written here.
        if (m.primaryRow[i] == model::A) m.dualRow[i] = model::B;
        else if (m.primaryRow[i] == model::B) m.dualRow[i] = model::A;
    }
    // The wanted count is stored, not the count after a complement.
    m.t6TraceA[0] = m.bCellsWanted;  // NB, for "T6 Graf"
}

void randomConfiguration(Model& m) {
    // Clamping first lets the reset's column count use the length actually generated.
    m.ringLength = model::clampLength(m.ringLength);
    resetRunState(m);
    generateConfiguration(m);
}

void fillSquareWithA(Model& m) {
    for (int i = 0; i < m.squareRows; ++i)
        for (int j = 0; j < m.squareCols; ++j)
            if (i + j < model::kSquarePlane) m.squareCells[i + j] = model::A;
    for (int r = 0; r < model::latticeRows(m); ++r)
        for (int c = 0; c < model::latticeCols(m); ++c) *model::squareCell(m, r, c) = model::A;
}

namespace {
// Plane index p on the middle row `row`: the plane at p, and the lattice at
// (row, p - row) when that position is inside the lattice.
void putOnRow(Model& m, int row, int p, std::uint8_t s) {
    if (p >= 0 && p < model::kSquarePlane) m.squareCells[p] = s;
    const int col = p - row;
    if (row < model::latticeRows(m) && col >= 0 && col < model::latticeCols(m))
        if (std::uint8_t* cell = model::squareCell(m, row, col)) *cell = s;
}
}  // namespace

void placeLine(Model& m, bool full) {
    // `w` only matters for the partial line.
    const int h = m.squareRows / 2, w = m.squareCols / 2;
    fillSquareWithA(m);
    const int count = full ? m.squareRows : h;
    // Each step's C overwrites the previous step's B, so only the last B remains: with 10 rows and
    // full false, C ends at plane 5..9 and B at 10, i.e. lattice (5, 0..4) C and (5, 5) B.
    for (int k = 0; k < count; ++k) {
        putOnRow(m, h, h + k, model::C);
        putOnRow(m, h, (full ? h : w) + 1 + k, model::B);
    }
}

void placePicture(Model& m, const std::vector<std::uint8_t>& set, int width, int height, int pitch) {
    // Bad sizes or a picture shorter than width × height leave the square unchanged.
    if (pitch <= 0 || width <= 0 || height <= 0 || set.size() < static_cast<std::size_t>(width) * height) return;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (!set[static_cast<std::size_t>(y) * width + x]) continue;
            // With pitch 4, pixel (9, 5) lands on row 1, column 2, plane index 3.
            const int row = y / pitch, col = x / pitch;
            // Positions past the plane are not in the lattice either.
            if (row + col < model::kSquarePlane) m.squareCells[row + col] = model::C;
            if (row < model::latticeRows(m) && col < model::latticeCols(m))
                if (std::uint8_t* cell = model::squareCell(m, row, col)) *cell = model::C;
        }
}

void placeCentre(Model& m) {
    fillSquareWithA(m);
    m.bCellCount = 1;
    m.bCellRows[0] = static_cast<std::int16_t>(m.squareRows / 2);
    m.bCellPositions[0] = static_cast<std::int16_t>(m.squareCols / 2);
    model::seedSquareWithB(m);
}

void drawSquareFrame(const Model& m, ui::Canvas& cv) {
    cv.penStyle = ui::PenStyle::Solid;
    cv.penColor = ui::kBlack;
    // Each cell is 5 pixels with a 5-pixel margin: 20 columns and 10 rows give x = 105, y = 55;
    // only the bottom and right edges are drawn.
    const int x = 5 * m.squareCols + 5, y = 5 * m.squareRows + 5;
    cv.moveTo(0, y);
    cv.lineTo(x, y);
    cv.moveTo(x, 0);
    cv.lineTo(x, y);
}

MaskCodes maskCodes(const std::array<bool, 6>& left, const std::array<bool, 6>& right) {
    MaskCodes c;
    for (int d = 0; d < 6; ++d) {
        // Ticks at distances 1 and 2 give the code 3.
        c.left += left[d] ? (1 << d) : 0;
        c.right += right[d] ? (1 << d) : 0;
    }
    return c;
}

}  // namespace setup
