#pragma once
// The prediction theory: the phase matrix of a finished run, the resolution
// tables that collect neighbourhood patterns over many runs, and their
// evaluation.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/Model.h"

namespace engine {

// The rows 0..K the passes may touch: predictionDepth kept inside the matrices.
int theoryDepth(const model::Model& m);

// Rewrites the step matrices in place (phase = (step - 1) mod 3) and fills
// phaseMatrix for rows 0..K.
void buildPhaseMatrix(model::Model& m);

// The phase listing of rows 0..K, one line per row.
std::vector<std::string> phaseListing(const model::Model& m);
// The same for a run of `len` cells and depth `depth`, kept from its end.
std::vector<std::string> phaseListing(const model::Model& m, int len, int depth);

struct Ambiguity {
    int points = 0;
    int row = 0;   // r (the pattern's row; the target is row r + 1)
    int cell = 0;
    int target = 0;
    int stored = 0;
    std::array<int, model::kMaxPoints> digits{};
    std::string text;  // the Warning box text
};

// Called for every ambiguous pattern; return false to end the scan.
using AmbiguitySink = std::function<bool(const Ambiguity&)>;

// One cell of a scan whose points and target all hold an event: its pattern
// index (the point phases as base-6 digits, first point first), where it lies
// and the phase of its target. A pass that collects these instead of entering
// them lets runs be played apart and entered later, in their order.
struct Observation {
    std::uint32_t pattern = 0;
    std::uint16_t row = 0;
    std::uint8_t cell = 0;
    std::uint8_t target = 0;
};
using ObservationLog = std::vector<Observation>;

struct FillResult {
    int ambiguities = 0;
    bool stopped = false;  // the scan ended at an ambiguity
};

// Enters rows 0..K-1 (1..K-1 for 4 points) of the phase matrix into the table
// of `points` points. With 4 points the scan ends at the first ambiguity. The
// global step counter serves as the row counter, as the status bar shows it.
// With a `log`, every such cell is appended to it in scan order and the table
// is left alone (nothing is ambiguous, nothing ends the scan).
FillResult fillResolutionTable(model::Model& m, const AmbiguitySink& sink, ObservationLog* log = nullptr);

// The Warning of an observation that meets a table entry `stored`.
Ambiguity ambiguityOf(int points, const Observation& o, int stored);
// The mirror image of a pattern (each phase k <-> k + 3).
std::size_t mirrorPattern(int points, std::size_t pattern);

std::string ambiguityText(const Ambiguity& a);

// Number of entries of the table of n points (6^n).
std::size_t tableSize(int points);

// Clear the table of n points: every entry unseen, its running counts zero.
void resetTable(model::Model& m, int points);

// Store value t at pattern index p (must be unseen), keeping the counts.
void storePattern(model::Model& m, int points, std::size_t p, std::size_t mirror, std::uint8_t t);

struct Evaluation {
    std::int32_t total = 0;
    std::array<std::int32_t, 6> counts{};
    std::array<std::int32_t, 3> u{};
    std::int32_t delta = 0;
    std::array<std::int32_t, 3> d{};
    std::int32_t k1 = 0, k2 = 0;
};

// Totals of the table of the current point count, then the growth since the
// last evaluation (updates the previous-evaluation values).
Evaluation evaluateResolutionTable(model::Model& m);

// Patterns resolved to value v (0, 1, 2) in listing form.
std::vector<std::string> resolutionListing(const model::Model& m, int points, int v);

}  // namespace engine
