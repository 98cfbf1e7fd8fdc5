/*
 * Sizes, validates and fills the Make table sweep over ring lengths (rows) and NB values
 * (columns), with several trials per cell. `startSweep` must run first: it fixes the grid size and
 * clears the cells. `sweepCursor` then maps a run index to its row, column and trial, and
 * `addSweepRun` folds each run's time and B count into the cell at the sweep's current column and
 * row.
 */
#include "run/Sweep.h"

#include <algorithm>
#include <cmath>

namespace run {

int sweepRowsFor(const model::Sweep& s) {
    // Lengths run from `sweepLmin` up to, but not including, `sweepLmax`, capped so that `kCells`
    // is the last row. For example, 20 .. 30 gives 10 rows.
    const long long top = std::min<long long>(s.sweepLmax, model::kCells + 1);
    return static_cast<int>(std::max<long long>(top - s.sweepLmin, 0));
}

std::string sweepRefusal(const model::Sweep& s) {
    const auto n = [](long long v) { return std::to_string(v); };
    // An empty result means the settings are accepted. The checks run in order and return the
    // first refusal.
    if (s.sweepLmin < 1 || s.sweepLmin > model::kCells || s.sweepLmax <= s.sweepLmin)
        return "Make table: lengths " + n(s.sweepLmin) + " .. " + n(s.sweepLmax) + ": no length of 1 .. 64 cells";
    if (s.sweepNBmin < 0 || s.sweepNBmax <= s.sweepNBmin)
        return "Make table: NB " + n(s.sweepNBmin) + " .. " + n(s.sweepNBmax) + ": no NB to try";
    if (s.sweepTrials < 1) return "Make table: " + n(s.sweepTrials) + " trials";
    if (sweepRowsFor(s) > model::kSweepSize || static_cast<long long>(s.sweepNBmax) - s.sweepNBmin > model::kSweepSize)
        return "Make table: the tables hold 100 lengths and 100 NB";
    if (static_cast<long long>(s.sweepNBmax) - 1 > model::kPlacements)
        return "Make table: NB above 4900";
    return {};
}

std::int32_t heldSweepSetting(long typed) {
    // Clamped before the narrowing cast, so a large typed value cannot wrap.
    return static_cast<std::int32_t>(std::clamp(typed, -kSweepSettingLimit, kSweepSettingLimit));
}

void startSweep(model::Sweep& s) {
    s.sweepCols = s.sweepNBmax - s.sweepNBmin;
    s.sweepRows = sweepRowsFor(s);
    s.sweepRun = 0;
    s.sweepRow = s.sweepCol = s.sweepTrial = 0;
    // Only the cells the new grid uses are cleared.
    for (int c = 0; c < s.sweepCols; ++c)
        for (int r = 0; r < s.sweepRows; ++r) clearSweepCell(s, c, r);
}

bool sweepCursor(const model::Sweep& s, int run, SweepCursor& at) {
    if (s.sweepTrials < 1 || s.sweepCols < 1 || run < 0) return false;
    // Runs go row by row, and within a row column by column, all trials of a cell in turn. With 5
    // trials and 3 columns, run 22 is row 1, rest 7: column 1, trial 2.
    const long long perRow = static_cast<long long>(s.sweepTrials) * s.sweepCols;
    const long long r = run / perRow, rest = run % perRow;
    if (r >= s.sweepRows) return false;
    at.row = static_cast<int>(r);
    at.col = static_cast<int>(rest / s.sweepTrials);
    at.trial = static_cast<int>(rest % s.sweepTrials);
    return true;
}

void clearSweepCell(model::Sweep& s, int col, int row) {
    // Out-of-grid cells are ignored.
    if (col < 0 || row < 0 || col >= model::kSweepSize || row >= model::kSweepSize) return;
    s.sweepCount[col][row] = s.sweepTimeSum[col][row] = s.sweepBSum[col][row] = 0;
    s.sweepTimeDev[col][row] = s.sweepBDev[col][row] = 0;
    s.sweepTimeSquares[col][row] = s.sweepBSquares[col][row] = 0;
}

namespace {
double deviation(double sum, double squares, int n) {
    // The population deviation from running sums. A slightly negative variance from rounding gives
    // 0.
    const double mean = sum / n;
    const double var = squares / n - mean * mean;
    return var > 0 ? std::sqrt(var) : 0.0;
}
}  // namespace

void addSweepRun(model::Sweep& s, long long time, long long bCount) {
    // Adds to the cell at the sweep's stored cursor and does not advance it. The sums are kept as
    // 32-bit integers and the squares as doubles.
    const int c = s.sweepCol, r = s.sweepRow;
    if (c < 0 || r < 0 || c >= model::kSweepSize || r >= model::kSweepSize) return;
    const int n = ++s.sweepCount[c][r];
    s.sweepTimeSum[c][r] = static_cast<std::int32_t>(s.sweepTimeSum[c][r] + time);
    s.sweepBSum[c][r] = static_cast<std::int32_t>(s.sweepBSum[c][r] + bCount);
    s.sweepTimeSquares[c][r] += static_cast<double>(time) * time;
    s.sweepBSquares[c][r] += static_cast<double>(bCount) * bCount;
    s.sweepTimeDev[c][r] = deviation(s.sweepTimeSum[c][r], s.sweepTimeSquares[c][r], n);
    s.sweepBDev[c][r] = deviation(s.sweepBSum[c][r], s.sweepBSquares[c][r], n);
}

}  // namespace run
