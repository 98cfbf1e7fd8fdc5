#pragma once
// The parameter sweep of "Make table": every ring length Lmin .. Lmax - 1,
// every NB NBmin .. NBmax - 1, a number of trials each; the time and B count
// of every run gathered per (NB, length).
#include <cstdint>
#include <string>

#include "model/Model.h"

namespace run {

// Why the settings cannot start a sweep, or "" when they can. Lengths above
// the 64 cells of a row are left out of the sweep (see `sweepRowsFor`); a
// sweep none of whose lengths fits, or with no NB, no trial, or more rows or
// columns than the tables hold, is refused.
std::string sweepRefusal(const model::Sweep& s);
// Rows of the sweep: the lengths Lmin .. min(Lmax, 65) - 1.
int sweepRowsFor(const model::Sweep& s);

// A sweep setting (Lmin, Lmax, NBmin, NBmax, trials) as its field is typed,
// held within ±1 000 000: far beyond any length, NB or trial count a sweep
// can take (the refusal above still names it), and far enough from the ends
// of int32 that the sweep's sums (a length is Lmin plus a row, an NB is
// NBmin plus a column) stay in range while a sweep runs and its fields change.
constexpr long kSweepSettingLimit = 1000000;
std::int32_t heldSweepSetting(long typed);

// "Make table": the table size, run 0, the tables cleared where the sweep writes.
void startSweep(model::Sweep& s);

// Run k of the sweep is trial t of column c (NB) of row r (length), with
// k = trials * c + t + trials * cols * r; false past the last run.
struct SweepCursor {
    int row = 0, col = 0, trial = 0;
};
bool sweepCursor(const model::Sweep& s, int run, SweepCursor& at);

// Clears the entries of a cell (its first trial begins).
void clearSweepCell(model::Sweep& s, int col, int row);

// A run of the cell under the cursor ended after `time` steps with `bCount`
// B cells: counted, summed, and the deviations brought up to date.
void addSweepRun(model::Sweep& s, long long time, long long bCount);

}  // namespace run
