#pragma once
// The survey's result lines (`zoo2d3-cli survey --jsonl`): one flat JSON object
// per cell of the table of masks. Read from bytes, whatever they hold, with a
// strict JSON parser: a line is one object and nothing else, no key twice,
// every value a number, a boolean, null or a string.
#include <cstddef>
#include <string>
#include <vector>

namespace files {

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
};

struct SurveyLine {
    int left = 0, right = 0;  // odd codes 1 .. 39, left >= right
    int points = 0;           // 1 .. 11
    long long trials = 0;
    long long c = -1;         // "=  0" count; -1 when broken
    bool broken = false;
    bool growing = false;
    // Played until settled or until quiet ("settled" and "unseenEstimate" present):
    bool settling = false;
    bool settled = false;
    double unseenEstimate = 0;
    // The second reading of distance 6 ("C6" and "broken6" present):
    bool rule6 = false;
    long long c6 = -1;
    bool broken6 = false;
    SurveyOptions made;
    // Lines of before lack these (-1 then): the trial that saw the last new
    // pattern, and the first ambiguity of a broken mask.
    long long lastNewPattern = -1;
    long long ambiguityTrial = -1;
    int ambiguityRow = -1, ambiguityCell = -1;
};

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
