/*
 * Runs a totalistic rule on the square lattice. countClasses counts C cells in four offset classes
 * around a position, ruleBit turns those counts into one bit for the chosen "sd" item, and
 * nextSquareState applies that bit to the cell. cyclePass updates every position synchronously,
 * and cycleTick repeats passes up to a cap before moving cycleCount and refreshing the plane.
 * pairCoordinates stands apart and maps a trial number to its (a, b) pair.
 */
#include "engine/Square.h"

namespace engine {

using model::Model;

namespace {

// Offsets of the four classes.
struct Offset {
    int dr, dc;
};
constexpr Offset kS1[] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
constexpr Offset kS2[] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
constexpr Offset kS3[] = {{0, -2}, {0, 2}, {-2, 0}, {2, 0}};
constexpr Offset kS4[] = {{-1, -2}, {-1, 2}, {-2, -1}, {-2, 1}, {1, -2}, {1, 2}, {2, -1}, {2, 1}};

// Brings v into 0 .. n-1 even when v is negative, because % keeps the sign of v: wrap(-1, 64)
// gives -1, then 63.
inline int wrap(int v, int n) {
    v %= n;
    return v < 0 ? v + n : v;
}

template <std::size_t N>
int countC(const Model& m, int row, int col, bool circle, const Offset (&offsets)[N], int rows, int cols) {
    int n = 0;
    for (const Offset& o : offsets) {
        int r = row + o.dr, c = col + o.dc;
        // With circle, an offset past an edge reads the opposite edge: from column 0, the S3
        // offset -2 on a 64-wide lattice lands on column 62.
        if (circle) {
            r = wrap(r, rows);
            c = wrap(c, cols);
        } else if (r < 0 || r >= rows || c < 0 || c >= cols) {
            continue;  // "Frozen A": no cell there
        }
        if (m.latticeCells[r][c] == model::C) ++n;
    }
    return n;
}

}  // namespace

ClassCounts countClasses(const Model& m, int row, int col, bool circle) {
    const int rows = model::latticeRows(m), cols = model::latticeCols(m);
    ClassCounts s;
    // An empty lattice returns all zeros, which also keeps wrap from taking a remainder by zero.
    if (rows == 0 || cols == 0) return s;
    s.s1 = countC(m, row, col, circle, kS1, rows, cols);
    s.s2 = countC(m, row, col, circle, kS2, rows, cols);
    s.s3 = countC(m, row, col, circle, kS3, rows, cols);
    s.s4 = countC(m, row, col, circle, kS4, rows, cols);
    return s;
}

bool ruleBit(SquareRule rule, const ClassCounts& s, const model::RuleTables& rules) {
    // Flat index into the [5][5][5][9] table, with counts 0..4 for S1..S3 and 0..8 for S4: (1, 0,
    // 2, 3) gives ((5 + 0) * 5 + 2) * 9 + 3 = 246.
    const auto entry = [&](int a, int b, int c, int d) { return rules.rcaRule[static_cast<std::size_t>(((a * 5 + b) * 5 + c) * 9 + d)] != 0; };
    switch (rule) {
    case SquareRule::N1: return s.s4 > 0 && s.s1 + s.s4 < 11;
    case SquareRule::N1Star: return s.s4 > 0 && s.s1 + s.s4 < 11 && s.s3 == 0;
    case SquareRule::N2: return s.s3 + s.s4 > 0 && s.s1 + s.s3 + s.s4 < 11 && s.s3 + s.s4 != 8;
    case SquareRule::N3: return s.s3 + s.s4 != 0 && s.s1 + s.s3 + s.s4 < 11;
    case SquareRule::Random3: return entry(s.s1, s.s2, s.s3, s.s3);  // S3 stands in for S4
    case SquareRule::Random4: return entry(s.s1, s.s2, s.s3, s.s4);
    case SquareRule::None: break;
    }
    return false;
}

PassCounts cyclePass(Model& m, SquareRule rule, bool circle) {
    const int rows = model::latticeRows(m), cols = model::latticeCols(m);
    // All next states come from the unchanged latticeCells before any is written back, so no
    // update sees a neighbour's new state.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            m.latticeNext[r][c] = nextSquareState(m.latticeCells[r][c], ruleBit(rule, countClasses(m, r, c, circle), m));
        }
    PassCounts n;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const std::uint8_t s = m.latticeCells[r][c] = m.latticeNext[r][c];
            if (s == model::C) ++n.c;
            else if (s == model::B) ++n.b;
        }
    m.primaryStateCount[0] = n.c;
    m.primaryStateCount[1] = n.b;
    return n;
}

CycleTick cycleTick(Model& m, SquareRule rule, bool circle) {
    CycleTick t;
    for (int r = 0; r < m.squareRows && r < model::kSquarePlane; ++r)
        for (int c = 0; c < m.squareCols && r + c < model::kSquarePlane; ++c) m.squareShadow[r + c] = m.squareCells[r + c];
    // A stepsPerRun of 250 gives 100 passes; 0 or less gives none.
    const int passes = m.stepsPerRun < kMaxCyclePasses ? m.stepsPerRun : kMaxCyclePasses;
    for (int pass = 1; pass <= passes; ++pass) {
        if (m.cycleCount % 100 == 0) t.markLabel = true;
        ++t.passes;
        const PassCounts n = cyclePass(m, rule, circle);
        // The tick ends early once at most one position is C or B, yet cycleCount and the plane
        // are still updated below.
        if (n.c + n.b <= 1) {
            t.stopped = true;
            break;
        }
    }
    m.cycleCount += m.reverseCounting == 1 ? -1 : 1;
    model::projectLattice(m);
    return t;
}

bool pairCoordinates(int trial, int& a, int& b) {
    if (trial < 0 || trial >= kPairTrials) return false;
    if (trial == 0) {
        a = b = 0;
        return true;
    }
    // Trials from 1 walk rows b = 1 .. 14 of b + 1 pairs each, then a last row of 15: trial 3
    // leaves k = 2, row 1 takes 2, so the result is (0, 2).
    int k = trial - 1;
    for (int row = 1; row <= 15; ++row) {
        const int len = row == 15 ? 15 : row + 1;
        if (k < len) {
            a = k;
            b = row;
            return true;
        }
        k -= len;
    }
    return false;
}

}  // namespace engine
