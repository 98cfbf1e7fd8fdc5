#pragma once
// The survey: the D Work test with "Do from mask" for every cell of the table
// of masks (left code = column, right code = row), compared with the
// reference table.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "cli/Exact.h"
#include "files/SurveyLines.h"
#include "run/Verdict.h"
#include "view/MaskTable.h"

namespace cli {

using SurveyCell = files::SurveyCell;

enum class Compare { Same, Differs, New };

// A survey's line (files::SurveyLine holds every field it reads and writes)
// with how it stands against the reference table, which the command line
// alone knows: made afresh from the line whenever one is computed or read.
struct SurveyResult : files::SurveyLine {
    std::string reference;  // the reference cell's text: "4/27", "#", "7/?"
    Compare compare = Compare::Same;
    Compare compare6 = Compare::Same;  // the second reading's, with rule6
    // An exact line's counts over the generator's cycle (each reading).
    Compare compareGenerator = Compare::Same, compare6Generator = Compare::Same;
    bool operator==(const SurveyResult&) const = default;
};

// broken, settled (played to a stop rule, and the settling rule held at the
// end), growing or steady.
run::Verdict verdictOf(const files::SurveyLine& r);

// Played until quiet and stopped by --max-trials before it was quiet: all the
// trials asked were played, and they are fewer than the factor times the
// trial of the last new pattern. Such a count may still be short.
bool cappedBeforeQuiet(const files::SurveyLine& r);

struct SurveyMode {
    bool untilSettled = false;  // each cell plays until settled, up to the trials given
    int untilQuiet = 0;         // or (not both) until quiet at this factor (DWorkOptions::untilQuiet)
    long long minTrials = 0;    // either ... and at least this many (see DWorkOptions::minTrials)
    bool ruleDistance6 = false; // masks with distance 6 also with the rule reading it
    // Or each cell's exact test, over the full support and over the
    // generator's cycle (no trials, no stop rule).
    bool exact = false;
    // The test's fields (N0, dN0, NB, C=) and the generator's seed every
    // cell is played with, as dwork takes them (takeTestOption); the mask,
    // points and trials are each cell's own.
    DWorkOptions test;
};

// The program's version, as a survey line records it.
const char* programVersion();

// The fields a cell of the survey is played with: what the window makes of
// the options given (the window's own where none is given).
files::SurveyFields fieldsOf(const DWorkOptions& test);

// Whether a result is what `surveyCell(cell, trials, mode)` gives: played
// by this version of the program from the same seed and fields, with the
// same options. A line that does not record them (written by an earlier
// version) is of an unknown version and never counts. With `mode.exact`, an
// exact line of the same readings and of the fields `exactCell` plays.
bool madeWith(const files::SurveyLine& r, long long trials, const SurveyMode& mode);

// Which reading of distance 6 agrees with the reference: "both", "panel"
// (the rule without distance 6), "rule" (the rule with it) or "neither".
const char* agreement(const SurveyResult& r);

// The 210 cells, row by row (right code), left code ascending from the diagonal.
std::vector<SurveyCell> allCells();
// Shard K of N (1-based): every N-th cell starting with the K-th.
std::vector<SurveyCell> shard(const std::vector<SurveyCell>& cells, int k, int n);

// One cell: the headless test of that mask for `trials` trials, telling
// `progress` how far it is.
using CellProgress = std::function<void(const TrialProgress&)>;
SurveyResult surveyCell(const SurveyCell& cell, long long trials, const SurveyMode& mode = {},
                        const CellProgress& progress = {});

// The generator's walks an exact survey needs: each made once, when first
// asked, on `jobs` threads, and shared by every cell with the same fields
// (for the survey's fields, one for all cells). Safe to use from the
// survey's workers.
class GeneratorWalks {
public:
    explicit GeneratorWalks(int jobs, std::function<void(double fraction)> progress = {})
        : jobs_(jobs), progress_(std::move(progress)) {}
    // The walk for the fields and generator state of a plan.
    const trial::GeneratorStarts& of(const ExactPlan& p);
    int walks() const;  // how many were made

private:
    using Key = std::tuple<std::uint32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, bool>;
    int jobs_;
    std::function<void(double)> progress_;
    mutable std::mutex lock_;
    std::map<Key, std::unique_ptr<trial::GeneratorStarts>> made_;
};

// One cell's exact test on one thread: every start of the full support and
// every start of the generator's cycle, each played once; with
// mode.ruleDistance6 and a distance-6 box, both again with the rule reading
// distance 6. A broken reading ends at its first ambiguity, its witness kept.
SurveyResult exactCell(const SurveyCell& cell, const SurveyMode& mode, GeneratorWalks& walks);

// How far a survey is: the cells finished of all, and the trials played and
// asked in the cells under way (one at a time; the trials only of sampled
// cells, a stop rule's asked trials being its most).
struct SurveyStatus {
    int done = 0, total = 0;
    long long trialsDone = 0, trialsAsked = 0;
    const TrialProgress* cell = nullptr;  // the cell that reports (none when a cell ends)
    SurveyCell at;                        // which cell that is
};
using SurveyProgress = std::function<void(const SurveyStatus&)>;
// Told each result as its cell finishes (one at a time, in finishing order);
// false stops the survey: no cell is begun after it.
using SurveyFinished = std::function<bool(const SurveyResult&)>;
// All cells on `jobs` threads; the results of the cells played, in the
// order of `cells` (all of them unless `finished` stopped the survey). With
// mode.exact, `trials` is not used, and the generator is walked first, on
// all `jobs` threads (`walkProgress` told how far).
std::vector<SurveyResult> runSurvey(const std::vector<SurveyCell>& cells, long long trials, int jobs,
                                    const SurveyProgress& progress = {}, const SurveyMode& mode = {},
                                    const SurveyFinished& finished = {},
                                    const std::function<void(double fraction)>& walkProgress = {});

// How a cell's reading stands against the reference table.
Compare compareWithReference(const files::SurveyLine& r);
const char* compareName(Compare c);

// The line `files::surveyLineJson` writes, with the survey's words for the
// comparison, the verdict and the detection floor.
std::string toJsonLine(const SurveyResult& r);
// A line with how it stands against the reference, each reading on its own.
SurveyResult withReference(const files::SurveyLine& l);
// One line of such a file (files::parseSurveyLine), compared with the
// reference; false, with the reason in `why`, when it is not a survey result
// line.
bool parseJsonLine(const std::string& line, SurveyResult& r, std::string* why = nullptr);

view::MaskTable computedTable(const std::vector<SurveyResult>& results);
// The rows and columns that hold a result (all of them for the whole table).
std::string markdownTable(const std::vector<SurveyResult>& results);
std::string summaryLine(const std::vector<SurveyResult>& results);

}  // namespace cli
