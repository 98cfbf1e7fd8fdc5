#pragma once
// The D Work test run headless: its options, its result as the panel shows
// it, and the JSON the command line prints.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "model/Model.h"
#include "run/Parts.h"
#include "run/Verdict.h"
#include "windows/Headless.h"
#include "windows/TForm1.h"

namespace cli {

// The generator's state when the program starts.
constexpr std::uint32_t kProgramSeed = 1;

// How far a test is, for its progress report.
struct TrialProgress {
    long long done = 0, total = 0;  // trials played (merged), and the most asked
    long long lastNewPattern = 0;   // the trial that saw the last new pattern (0: none)
    // The "=  0" count so far: asked only when a report is shown (a test
    // played apart makes it from the merged trials).
    std::function<long long()> zeros;
};

struct DWorkOptions {
    int left = 3, right = 1;       // mask codes 0..63 (bit d-1 = distance d)
    long long trials = 1000;
    int points = 0;                // 0 = "Do from mask", else 3..9
    std::optional<long> lengthBase, lengthSpan, bSpan, historyLimit;
    // The generator's state when the program starts (--seed): the program's
    // own is kProgramSeed; another gives an independent replicate.
    std::uint32_t seed = kProgramSeed;
    bool oneStepPerTick = false;   // step as a shown picture does: one step per tick
    // The rule reads distance 6 too: the hidden rule boxes of distance 6
    // follow the panel's distance-6 boxes (otherwise those enter only the
    // codes and "Do from mask").
    bool ruleDistance6 = false;
    // Survey use: stop at the first ambiguity (the Warning box's way out) and
    // allow "Do from mask" up to this many points (tables made on demand).
    bool stopAtAmbiguity = false;
    int maxPoints = model::kMaxPoints;
    long long checkpoint = 0;      // remember "=  0" after this many trials
    std::function<void(const TrialProgress&)> progress;  // every 1000 trials

    // Playing the trials apart: on `jobs` threads, each trial from the
    // generator state it would start with, merged in trial order. The result
    // is the one of a single window. Trials firstTrial .. trials are played
    // (firstTrial > 1 only for a part that is saved for a merge).
    int jobs = 1;
    bool apart = false;            // play apart even on one thread
    long long firstTrial = 1;
    bool untilSettled = false;     // stop at the first thousand trials that settle (at most `trials`)
    // Or (never both) stop at the first thousand trials that are at least
    // this many times the trial of the last new pattern (0: not this rule).
    int untilQuiet = 0;
    // Either rule not before this many trials: a rare pattern can stay unseen
    // for a long time while the estimate of unseen patterns is already small.
    long long minTrials = 0;
    bool keepPart = false;         // return the trials as a part to save
    std::vector<long long> traceAt;  // trial counts whose state is wanted, ascending
};

// The least trials --until-settled plays unless told otherwise: with fewer,
// masks were seen to stop one or two patterns short of what more trials find.
constexpr long long kDefaultMinTrials = 200000;

// Whether these options play the trials apart (else one window plays them all).
bool playsApart(const DWorkOptions& o);

struct DWorkResult {
    int left = -1, right = -1;  // the mask codes (-1: not known, a merge of parts without them)
    long long trials = 0;  // Ntot
    long long hits = 0;    // NX
    long long total = 0;
    std::array<long long, 6> valueCounts{};
    std::array<long long, 3> u{};
    long long delta = 0;
    std::array<long long, 3> d{};
    long long k1 = 0, k2 = 0;
    int ambiguities = 0;
    bool stopped = false;
    int points = 0;
    std::vector<int> offsets;
    std::string firstWarning;
    long long checkpointCount = -1;  // "=  0" after `checkpoint` trials (-1: not reached)
    // The last trial that added a pattern (of any phase) and the last that
    // added to "=  0" (0: none).
    long long lastNewPattern = 0, lastCChange = 0;
    // The first ambiguity: the trial it came in, its row and cell (-1: none).
    long long ambiguityTrial = -1;
    int ambiguityRow = -1, ambiguityCell = -1;
    // Played apart only:
    double unseenEstimate = 0;
    bool settled = false;
    int untilQuiet = 0;  // the factor of --until-quiet it was played with (0: none)
    // The test's fields (N0, dN0, NB, C=) and the generator's seed.
    long long lengthBase = 0, lengthSpan = 0, bSpan = 0, historyLimit = 0;
    std::uint32_t seed = kProgramSeed;
    // A part of a test (--trial-range): the trials firstTrial .. firstTrial +
    // trials - 1 and no verdict on the whole test, which only merge gives.
    bool isPart = false;
    long long firstTrial = 1;
    std::vector<run::TableState> trace;  // the states asked for in `traceAt`
    run::Part part;                      // with `keepPart`
    std::string failure;                 // a worker could not play its trials
};

// The test line of a part: the arguments that make the test what it is.
std::string testLine(const DWorkOptions& o, const model::Model& m);

// The options a test line gives back (the fields as the window had them);
// false with the reason when it is not one this program writes.
bool optionsOfTestLine(const std::string& line, DWorkOptions& o, std::string& error);

// The result of a part's trials (`firstTrial` on) as a part: its own trials,
// no verdict on the whole test.
void markPart(DWorkResult& r, long long firstTrial, long long lastTrial);

// The result of merged trials (a run played apart, or parts merged).
DWorkResult resultOf(const run::Merger& merger, int points, const std::vector<int>& offsets, bool stopAtFirst,
                     const std::vector<long long>& at);

// Trial counts 1, 2, 5, 10, 20, 50, ... up to `last`, and `last`.
std::vector<long long> logSpaced(long long last);

std::string traceLine(const run::TableState& s);

// The points "Do from mask" derives for a mask (codes as the panel shows them).
int pointsOfMask(int left, int right);

// The options that set the test's fields and mask, as dwork and exact take
// them. takeTestOption: false when `option` is none of --left, --right,
// --points, --length-base, --length-span, --b-span, --history-limit, --seed (its
// value `text` then untouched); else `error` empty or the refusal of the value.
bool takeTestOption(const std::string& option, const std::string& text, DWorkOptions& o, std::string& error);
// Once every option is read: the spread against the base (the rings stay
// within 64 cells) and the points "Do from mask" gives (raising maxPoints
// where the larger tables are needed); the refusal, or "".
std::string testOptionsRefusal(DWorkOptions& o);


// Set the panel's mask boxes from the two codes.
void setMaskCodes(windows::TForm1& form, int left, int right);

// Start-up, mask and fields, "Do from mask" or "Npoint", "Start test": the
// window as the command line plays the test of `o` in it (no trial drawn yet).
void prepareTestWindow(windows::HeadlessApp& app, const DWorkOptions& o);

// Start-up, mask and fields, "Do from mask" or "Npoint", "Start test", then
// run on the virtual clock until `trials` trials are evaluated or the test stops.
DWorkResult runDWork(const DWorkOptions& options);

// Read the panel as a user reads it.
DWorkResult readPanel(windows::TForm1& form);

// The verdict: "settled" only when played until settled (`settling`) and
// the settling rule held.
run::Verdict verdictOf(const DWorkResult& r, bool settling);

// Whether the trials played are quiet at the factor the test was played
// with: at least that many times the trial of the last new pattern.
bool quiet(const DWorkResult& r);

// Whether the offsets are those "Do from mask" gives for the mask (an
// "Npoint" item keeps its default offsets, which may be another mask's).
bool offsetsAreTheMasks(const DWorkResult& r);
// The offsets "Do from mask" gives for the mask codes.
std::vector<int> maskOffsets(int left, int right);
// The share of the test's trials that are rings of one state (every cell
// drawn B, or none), where nothing happens: NB as large as the rings makes
// most trials so, and the count then stays put without settling. 0 when
// the fields are not known.
double oneStateShareOf(const DWorkResult& r);
// From this share on, the result says it.
constexpr double kSaidOneStateShare = 0.01;

// `settling` adds the estimate of unseen patterns and whether C has settled;
// a test played until quiet adds its factor and whether it was reached.
nlohmann::ordered_json toJsonObject(const DWorkResult& r, bool settling = false);
// The fields the test was played with (N0, dN0, NB, C=, when known) and the seed.
void addFields(nlohmann::ordered_json& o, const DWorkResult& r);
std::string toJson(const DWorkResult& r, bool settling = false);

}  // namespace cli
