#pragma once
// The trial kernel: one trial of the D Work test played unseen, from the
// generator's state to the observations it enters into a resolution table.
//
// What a trial contributes to the test is its hit (NX) and its observations:
// for each row r of its phase matrix and each cell, the phases at the
// offsets in row r and the phase that follows in row r + 1. Nothing else of
// the run is read, so the kernel keeps only what these need:
//
// - The layers as bit rows (engine/BitRow.h). The C row of a step says
//   everything: a cell that becomes C at step s, while its layer's clock
//   still runs, lies in history row r = s - n(s), where n(s) counts its C
//   steps 1..s (its clock is 2s - n(s) - n(s-1) - [C at the start], since a
//   C is always followed by a B and every other step adds 1 or 2). Its phase
//   is (s - 1) mod 3. So a per-cell count of C steps replaces the clocks;
//   the clock of a finished layer is frozen from that count.
// - A finished layer that the limit wakes once more (the done counter set
//   back to 1) draws its C cells at the rows of its frozen clocks: kept.
// - Rows at or past the history limit are not recorded; a mark there ends
//   the run and counts one hit per step. K is the row of the primary layer's
//   highest-numbered C cell at its last recorded step (carried over from the
//   trial before when the primary never had a C cell), kept in 0..2002.
// - Table entries are written once: an observation that agrees with the
//   table can never become a new entry or an ambiguity later, so the scan
//   only has to find the observations that disagree, in scan order.
//
// The step-by-step run of the window (engine::runFast with the recording of
// engine/Record.h, then engine::buildPhaseMatrix and
// engine::fillResolutionTable) is the definition; tests/trial holds the
// kernel against it trial by trial.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/Step.h"
#include "engine/Theory.h"
#include "model/Model.h"

namespace trial {

namespace scan {
template <int N>
struct Points;
}

// What a trial of the test is made of: the fields as "Start test" reads them.
struct Setup {
    engine::Mask mask;
    int limit = model::kHistoryRows;  // rows below this are recorded
    int points = 4;
    std::array<int, model::kOffsets> offsets{};
    std::int32_t lengthBase = 0, lengthSpan = 0, bSpan = 0, cWanted = 0;
    bool operator==(const Setup&) const = default;
};

// The setup of the model's test with the rule's mask.
Setup setupOf(const model::Model& m, const engine::Mask& mask);

// Ring length of a trial from its draw: base .. base + span, kept in the rows.
int lengthOfDraw(int draw, std::int32_t base, std::int32_t span);
// NB of a trial from its draw: 1 .. 1 + span.
int bCellsOfDraw(int draw, std::int32_t span);
// Entries of a placement list for a wanted count.
int placements(std::int32_t wanted);

struct TrialResult {
    int length = 0, bCells = 0;
    std::int32_t depth = 0;    // predictionDepth after the run (K before it is kept in the rows)
    std::int32_t endStep = 0;  // stepCount when the run ended
    int hits = 0;              // NX added by the run
    // The depth is the row of the primary's highest-numbered C cell at its
    // last recorded step, so a rotated start can have another: `depthAll` is
    // the highest over every rotation (the highest row of that step's C
    // cells). `ownDepth` false: the primary recorded no C cell (a start with
    // no B cell) and the depth is the one carried over from the trial before.
    std::int32_t depthAll = 0;
    bool ownDepth = false;
    // The C cells of that step and their rows (the depth of the rotation that
    // makes each the highest-numbered); none when the depth was carried.
    std::uint64_t lastCells = 0;
    std::array<std::int32_t, model::kCells> lastRows{};
};

// Which instructions the kernel uses. Every variant gives the same results.
enum class Variant { Portable, Avx2, Avx512 };
// The best the processor runs, unless ZOO_KERNEL (portable, avx2, avx512)
// asks for another; a variant the processor cannot run is never chosen.
Variant chosenVariant();
bool variantRuns(Variant v);
const char* variantName(Variant v);
// Bit j of word i of `t` is bit i of word j of `a`, in the variant's way
// (a variant the processor runs). `narrow`: only the low 32 bits of the
// words of `a` may be set (a shorter way where the variant has one).
void transposeBits(Variant v, const std::uint64_t (&a)[64], std::uint64_t (&t)[64], bool narrow = false);

class Kernel {
public:
    // `depth`: predictionDepth before the first trial.
    Kernel(const Setup& setup, std::int32_t depth, Variant variant = chosenVariant());

    // Plays the next trial from the generator as it stands, leaving the
    // generator after the trial's draws.
    const TrialResult& play(model::Random& random);
    // Plays a given start: a ring of `length` cells (kept in 1..64), B at the
    // set bits of `startB` and A elsewhere, as the draws above would make it.
    // Its bCells is 0 (no NB was drawn).
    const TrialResult& play(int length, std::uint64_t startB);
    // The rows the next enter or collect reads: 0..depth (kept in the rows),
    // in place of the trial's own K. The exact test reads a start to the
    // depth of its deepest rotation (TrialResult::depthAll).
    void scanTo(std::int32_t depth);
    const TrialResult& last() const { return result_; }
    // The depth the next trial starts from (the model's predictionDepth).
    void carry(std::int32_t depth) { carriedDepth_ = depth; }
    // Forgets what it learnt of the table it entered into or checked against
    // (a table that was changed by other means than this kernel).
    void forgetTable();

    // The phase matrix of the last trial as the theory pass leaves it: rows
    // 0..rows()-1, -99 where no cell became C.
    int rows() const { return depth_ + 1; }
    std::int16_t phase(int r, int i) const;
    int length() const { return result_.length; }

    // Enters the last trial's observations into the model's table of the
    // test's point count, exactly as the theory pass does: unseen patterns
    // are stored (with the running counts), an ambiguity goes to `sink`;
    // with 4 points, or when the sink says so, the scan ends there.
    // `row` (if given) receives the row at which the scan stopped.
    engine::FillResult enter(model::Model& m, const engine::AmbiguitySink& sink, std::int32_t* row = nullptr);

    // The same observations collected instead of entered (the test played
    // apart): every one in scan order, or with `log.counting` off, only the
    // first sight of each pattern and phase in the trial. `table` is the
    // test's table used as scratch for that (left as it was; may be null).
    void collect(engine::TrialSights& log, std::vector<std::uint8_t>* table);

    // A player's record from trial to trial (see collectNew): a byte per
    // pattern, 0 at first. Its memory is asked for zeroed and written only
    // where a pattern was seen, so that the large point counts (6^11 bytes)
    // take memory only for the pages of the patterns their trials show.
    class Known {
    public:
        Known() = default;
        explicit Known(int points);
        std::uint8_t* data() { return bytes_.get(); }
        const std::uint8_t* data() const { return bytes_.get(); }
        std::size_t size() const { return size_; }

    private:
        struct Free {
            void operator()(std::uint8_t* p) const;
        };
        std::unique_ptr<std::uint8_t[], Free> bytes_;
        std::size_t size_ = 0;
    };

    // The observations collected for a test that ends at its first
    // ambiguity, where only the first sight of each pattern and phase
    // matters, and in how many trials a pattern was seen only while that is
    // below three. `known` (made for the test's point count) holds per
    // pattern the phase it first saw plus one (bits 0-2, 0: not seen), in how
    // many trials (bits 3-4, at most 3). A pattern seen with that phase in
    // three trials is passed over (the trials that showed it hold it); the
    // rest go to `log` in scan order, a pattern with its first phase once a
    // trial, with another phase at every sight.
    void collectNew(engine::TrialSights& log, Known& known);

    // The exact test's record: every pattern and phase once per player.
    // `known` (made for the test's point count, a player's own from its
    // first start on) holds the phases each pattern was seen with; a sight
    // goes to `log` (in scan order) only when its phase is new to it.
    void collectPhases(engine::TrialSights& log, Known& known);

    const Setup& setup() const { return setup_; }
    Variant variant() const { return variant_; }

private:
    friend struct Isa;
    struct Layer;
    struct Run;
    void clearMatrices();
    void run(std::uint64_t startB);
    // Up to `stop` (at most 64) steps at once; -1 when they were made, else
    // the run stands as before them and this gives the first of them at
    // which a recorded C cell lies past the history limit.
    int block(Run& st, int stop);
    void walk(Run& st);   // step by step to the end of the run
    template <int N>
    engine::FillResult enterRows(model::Model& m, const engine::AmbiguitySink& sink, std::int32_t* row);
    template <int N>
    void collectRows(engine::TrialSights& log, std::vector<std::uint8_t>* table);
    template <int N, typename Keep>
    void collectMisses(engine::TrialSights& log, Known& known, Keep&& keep);
    template <int N>
    void collectNewRows(engine::TrialSights& log, Known& known);
    template <int N>
    void collectPhasesRows(engine::TrialSights& log, Known& known);
    template <int N>
    void findMisses(const scan::Points<N>& points, const std::uint8_t* table, std::size_t size, std::uint8_t bias,
                    std::uint64_t made);
    static constexpr std::uint8_t kKnownThrice = 3 << 3, kKnownThisTrial = 1 << 5, kPhaseSet = 1 << 6;

    Setup setup_;
    Variant variant_;
    TrialResult result_;
    std::int32_t depth_ = 0;  // K of the last trial, kept in 0..2002
    std::int32_t carriedDepth_ = 0;
    int written_ = 0;         // rows of the layer columns written by the last trial
    // The phase matrix, cell i's rows from i * kColumn: the phase (s - 1)
    // mod 3 of the C event of the primary layer, 3 more for the dual's (which
    // wins where both have one), kNone where none. Rows past the trial's
    // K hold what its layers drew there.
    std::vector<std::int8_t> phases_;
    std::vector<std::uint32_t> misses_;     // room for every observation of a trial
    std::span<const std::uint32_t> missed_;  // the misses found last, in scan order
    std::vector<std::uint32_t> touched_;  // patterns seen in this trial
    // Observations found to agree with the table last checked (see trial/Check.h).
    std::vector<std::uint32_t> pairs_;
    const std::uint8_t* pairsTable_ = nullptr;
    std::uint64_t pairsMade_ = 0;
    std::uint8_t pairsBias_ = 0;  // row * 64 + cell of the observations the table does not hold
};

// Rows of a column: the history rows and room for reads of whole vectors past the last.
constexpr int kColumn = 2112;
constexpr std::int8_t kNone = -99;

}  // namespace trial
