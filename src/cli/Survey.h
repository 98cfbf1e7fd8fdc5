#pragma once
// The survey: the D Work test with "Do from mask" for every cell of the table
// of masks (left code = column, right code = row), compared with the
// reference table.
#include <functional>
#include <string>
#include <vector>

#include "files/SurveyLines.h"
#include "run/Verdict.h"
#include "view/MaskTable.h"

namespace cli {

struct SurveyCell {
    int left = 0, right = 0;
    bool operator==(const SurveyCell&) const = default;
};

enum class Compare { Same, Differs, New };

struct SurveyResult {
    SurveyCell cell;
    int points = 0;
    long long trials = 0;  // trials played (fewer when an ambiguity ended the test)
    long long c = -1;      // "=  0" count; -1 when broken
    bool broken = false;   // an ambiguity was seen
    bool growing = false;  // C still grew during the last tenth of the trials
    std::string reference; // the reference cell's text: "4/27", "#", "7/?"
    Compare compare = Compare::Same;
    // Played until settled or until quiet (the settling rule kept):
    bool settling = false;
    bool settled = false;
    double unseenEstimate = 0;
    // A mask with a distance-6 box, played again with the rule reading
    // distance 6 too:
    bool rule6 = false;
    long long c6 = -1;
    bool broken6 = false;
    Compare compare6 = Compare::Same;
    files::SurveyOptions made;  // the options the cell was played with
    // The trial that saw the last new pattern (-1: not known, a line of before).
    long long lastNewPattern = -1;
    // The first ambiguity of a broken mask (trial -1: not known).
    long long ambiguityTrial = -1;
    int ambiguityRow = -1, ambiguityCell = -1;
};

// broken, settled (played to a stop rule, and the settling rule held at the
// end), growing or steady.
run::Verdict verdictOf(const SurveyResult& r);

// Played until quiet and stopped by --max-trials before it was quiet: all the
// trials asked were played, and they are fewer than the factor times the
// trial of the last new pattern. Such a count may still be short.
bool cappedBeforeQuiet(const SurveyResult& r);

struct SurveyMode {
    bool untilSettled = false;  // each cell plays until settled, up to the trials given
    int untilQuiet = 0;         // or (not both) until quiet at this factor (DWorkOptions::untilQuiet)
    long long minTrials = 0;    // either ... and at least this many (see DWorkOptions::minTrials)
    bool ruleDistance6 = false; // masks with distance 6 also with the rule reading it
};

// Whether a result is what `surveyCell(cell, trials, mode)` gives: played
// with the same options. A line that does not record them counts only when
// they follow from it for certain: a plain run that played as many trials,
// or one that an ambiguity stopped within them.
bool madeWith(const SurveyResult& r, long long trials, const SurveyMode& mode);

// Which reading of distance 6 agrees with the reference: "both", "panel"
// (the rule without distance 6), "rule" (the rule with it) or "neither".
const char* agreement(const SurveyResult& r);

// The 210 cells, row by row (right code), left code ascending from the diagonal.
std::vector<SurveyCell> allCells();
// Shard K of N (1-based): every N-th cell starting with the K-th.
std::vector<SurveyCell> shard(const std::vector<SurveyCell>& cells, int k, int n);

// One cell: the headless test of that mask for `trials` trials.
SurveyResult surveyCell(const SurveyCell& cell, long long trials, const SurveyMode& mode = {});

using SurveyProgress = std::function<void(int done, int total)>;
// Told each result as its cell finishes (one at a time, in finishing order).
using SurveyFinished = std::function<void(const SurveyResult&)>;
// All cells on `jobs` threads; results in the order of `cells`.
std::vector<SurveyResult> runSurvey(const std::vector<SurveyCell>& cells, long long trials, int jobs,
                                    const SurveyProgress& progress = {}, const SurveyMode& mode = {},
                                    const SurveyFinished& finished = {});

// How a computed cell stands against the reference table.
Compare compareWithReference(const SurveyResult& r);
const char* compareName(Compare c);

std::string toJsonLine(const SurveyResult& r);
// One line of such a file; false, with the reason in `why`, when it is not a
// survey result line.
bool parseJsonLine(const std::string& line, SurveyResult& r, std::string* why = nullptr);

view::MaskTable computedTable(const std::vector<SurveyResult>& results);
// The rows and columns that hold a result (all of them for the whole table).
std::string markdownTable(const std::vector<SurveyResult>& results);
std::string summaryLine(const std::vector<SurveyResult>& results);

}  // namespace cli
