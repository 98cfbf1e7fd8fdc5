#pragma once
// The survey's result lines (`zoo2d3-cli survey --jsonl`): one flat JSON object
// per cell of the table of masks. One type holds a line, and its writer and
// its reader sit side by side here, so that a field is added in one place.
// Read from bytes, whatever they hold, with a strict JSON parser: a line is
// one object and nothing else, no key twice, every value a number, a boolean,
// null or a string.
#include <cstddef>
#include <string>
#include <vector>

namespace files {

// A cell of the table of masks: left code = column, right code = row.
struct SurveyCell {
    int left = 0, right = 0;
    bool operator==(const SurveyCell&) const = default;
};

// How a line was made ("askedTrials", "untilSettled", "ruleDistance6",
// "untilQuiet" where given, and "minTrials" with untilSettled or untilQuiet).
// Lines written before the survey recorded them lack them: `recorded` is
// false then.
struct SurveyOptions {
    bool recorded = false;
    long long askedTrials = 0;  // --trials, or --max-trials with a stop rule
    bool untilSettled = false;
    long long minTrials = 0;    // with untilSettled or untilQuiet
    bool ruleDistance6 = false;
    int untilQuiet = 0;         // the factor of --until-quiet (0: not played so)
    bool operator==(const SurveyOptions&) const = default;
};

// What the test of a cell found, and how it was played. The command line
// adds how it stands against the reference table (cli::SurveyResult).
struct SurveyLine {
    SurveyCell cell;          // odd codes 1 .. 39, left >= right
    int points = 0;           // 1 .. 11
    long long trials = 0;     // trials played (fewer when an ambiguity ended the test)
    long long c = -1;         // "=  0" count; -1 when broken
    bool broken = false;      // an ambiguity was seen
    bool growing = false;     // C still grew during the last tenth of the trials
    // Played until settled or until quiet, the settling rule kept ("settled"
    // and "unseenEstimate" present):
    bool settling = false;
    bool settled = false;
    double unseenEstimate = 0;  // written with three decimals
    // A mask with a distance-6 box, played again with the rule reading
    // distance 6 too ("Cr6" and "broken6" present):
    bool rule6 = false;
    long long c6 = -1;
    bool broken6 = false;
    SurveyOptions made;  // the options the cell was played with
    // Lines of before lack these (-1 then): the trial that saw the last new
    // pattern (written for a mask that is not broken), and the first
    // ambiguity of a broken mask.
    long long lastNewPattern = -1;
    long long ambiguityTrial = -1;
    int ambiguityRow = -1, ambiguityCell = -1;
    bool operator==(const SurveyLine&) const = default;
};

// What the layers above say of a line (from the reference table, the
// verdict's words, the detection floor): written with it, not read back. The
// reader checks only that they are strings, and the verdict against the line.
struct SurveyLineNotes {
    std::string reference;       // the reference cell's text: "4/27", "#", "7/?"
    std::string compare;         // "same", "differs" or "new"
    std::string verdict;         // as the reader expects it of the line
    std::string detectionFloor;  // a JSON number
    std::string compare6, agrees;  // written with the second reading only
};

// The line as the survey writes it (no newline). Every line read back from it
// is equal to `l` when `l` holds only what it writes: the last new pattern
// of a mask that is not broken, the ambiguity of a broken one, the minimum
// of trials with a stop rule, an estimate of three decimals.
std::string surveyLineJson(const SurveyLine& l, const SurveyLineNotes& notes);

// The count is "Cr" ("C" in lines of before), its second reading "Cr6" ("C6").
// "verdict", "lastNewPattern", "detectionFloor" and, for a broken mask,
// "ambiguityTrial", "ambiguityRow" and "ambiguityCell" are read where given;
// a verdict must agree with the rest of the line.
// One line; false (and `out` untouched) when it is not a result of a cell of
// the table: not one JSON object, a key given twice, a missing or malformed
// field, a number out of its range. `why` says which.
bool parseSurveyLine(const std::string& line, SurveyLine& out, std::string* why = nullptr);

struct SurveyLines {
    std::vector<SurveyLine> lines;  // blank lines skipped
    int badLine = 0;                // the number (from 1) of the first line refused; 0: none
};

// Every line of a file held in memory (any size, any bytes).
SurveyLines parseSurveyLines(const unsigned char* data, std::size_t size);

}  // namespace files
