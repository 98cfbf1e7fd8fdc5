#pragma once
// The cycle run of the square lattice: a totalistic rule over the C cells in
// four distance classes around each position. It works on the lattice of
// SquareRun (a cell per position); the plane addressed row + col follows it
// through model::projectLattice.
#include <cstdint>

#include "model/Model.h"

namespace engine {

// The items of "sd", in their order.
enum class SquareRule { None = -1, N1 = 0, N1Star = 1, N2 = 2, N3 = 3, Random3 = 4, Random4 = 5 };
// The item of "sd"; no item (or an unknown one) makes every rule bit 0.
inline SquareRule squareRule(int item) {
    return item >= 0 && item <= 5 ? static_cast<SquareRule>(item) : SquareRule::None;
}

// C neighbours of a position per class: S1 the four next to it, S2 the four
// diagonal ones, S3 the four at distance 2 on its row and column, S4 the
// eight a knight's move away.
struct ClassCounts {
    int s1 = 0, s2 = 0, s3 = 0, s4 = 0;
};

// The counts at (row, col) on the current lattice. circle: both coordinates
// wrap; otherwise ("Frozen A") a neighbour outside the lattice is not counted.
ClassCounts countClasses(const model::Model& m, int row, int col, bool circle);

// The rule bit of an "sd" item for the counts (rcaRule is [5][5][5][9]).
bool ruleBit(SquareRule rule, const ClassCounts& s, const model::RuleTables& rules);

// C becomes B whatever x is; with x = 0 A stays A and B becomes C; with
// x = 1 A becomes C and B becomes A.
inline std::uint8_t nextSquareState(std::uint8_t cell, bool x) {
    if (cell == model::C) return model::B;
    if (cell == model::A) return x ? model::C : model::A;
    if (cell == model::B) return x ? model::A : model::C;
    return cell;
}

// One pass over the lattice: every next state from the current lattice, then
// all at once. Returns the number of positions in C and in B after it (also
// kept in primaryStateCount[0], [1]).
struct PassCounts {
    int c = 0, b = 0;
};
PassCounts cyclePass(model::Model& m, SquareRule rule, bool circle);

// One tick of the cycle run: the shadow copy, up to stepsPerRun passes, the
// stop when the lattice holds at most one C or B position, cycleCount one on
// (or back while counting in reverse), the plane refreshed from the lattice.
struct CycleTick {
    int passes = 0;
    bool markLabel = false;  // cycleCount was a multiple of 100 at a pass
    bool stopped = false;    // the lattice is (almost) all A
};
// A tick makes at most kMaxCyclePasses passes (the step count's up-down ends
// at 100): a pass reads 20 neighbours of up to 64 x 64 positions, and a tick
// of the typed 10000 would hold the program for a second.
constexpr int kMaxCyclePasses = 100;
CycleTick cycleTick(model::Model& m, SquareRule rule, bool circle);

// The pair experiment: trial 0 is (0, 0); trials 1 .. 134 take (a, b) with
// b = 1 .. 15 and a = 0 .. b, the row b = 15 ending at a = 14. False past
// the table (trial 135 on).
constexpr int kPairTrials = 135;
bool pairCoordinates(int trial, int& a, int& b);

}  // namespace engine
