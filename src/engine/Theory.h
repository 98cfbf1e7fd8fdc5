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

// The observations of one run, each pattern and target once: its first
// sight, the place of that sight among all of the run's, and how often it was
// seen. A long run sees the same patterns over and over; keeping them apart
// here costs a probe of a small table per sight.
class TrialSights {
public:
    struct Entry {
        Observation first;
        std::uint32_t seq = 0;    // the first sight's place among the run's sights
        std::uint32_t count = 0;
    };
    void add(const Observation& o) {
        const std::uint64_t key = static_cast<std::uint64_t>(o.pattern) * 8 + o.target + 1;
        std::size_t k = slotOf(key);
        if (keys_[k] != key) {
            if ((entries_.size() + 1) * 2 > keys_.size()) {
                grow();
                k = slotOf(key);
            }
            keys_[k] = key;
            slots_[k] = static_cast<std::uint32_t>(entries_.size());
            entries_.push_back({o, sights_, 0});
        }
        ++entries_[slots_[k]].count;
        ++sights_;
    }
    const std::vector<Entry>& entries() const { return entries_; }
    // Whether every sight is counted. A test that ends at its first ambiguity
    // needs only the first sight of each pattern and target in a run; then the
    // scan skips the repeats through the run's own table, as the entering
    // scan does, and the counts say only that the entry was seen.
    bool counting = true;
    std::uint32_t sights() const { return sights_; }
    void clear();

private:
    std::size_t slotOf(std::uint64_t key) const {
        const std::size_t mask = keys_.size() - 1;
        std::size_t k = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 24) & mask;
        while (keys_[k] != 0 && keys_[k] != key) k = (k + 1) & mask;
        return k;
    }
    void grow();
    std::vector<std::uint64_t> keys_ = std::vector<std::uint64_t>(1024);  // 0 = free
    std::vector<std::uint32_t> slots_ = std::vector<std::uint32_t>(1024);
    std::vector<Entry> entries_;
    std::uint32_t sights_ = 0;
};

struct FillResult {
    int ambiguities = 0;
    bool stopped = false;  // the scan ended at an ambiguity
};

// Enters rows 0..K-1 (1..K-1 for 4 points) of the phase matrix into the table
// of `points` points. With 4 points the scan ends at the first ambiguity. The
// global step counter serves as the row counter, as the status bar shows it.
// With a `log`, every such cell is entered there in scan order and the table
// is left alone (nothing is ambiguous, nothing ends the scan).
FillResult fillResolutionTable(model::Model& m, const AmbiguitySink& sink, TrialSights* log = nullptr);

// The Warning of an observation that meets a table entry `stored`.
Ambiguity ambiguityOf(int points, const Observation& o, int stored);
// The mirror image of a pattern (each phase k <-> k + 3).
std::size_t mirrorPattern(int points, std::size_t pattern);

std::string ambiguityText(const Ambiguity& a);

// Number of entries of the table of n points (6^n).
std::size_t tableSize(int points);

// Clear the table of n points: every entry unseen, its running counts zero;
// for the table in use also the previous evaluation ("Delta" and "d" count
// from the empty table).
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
