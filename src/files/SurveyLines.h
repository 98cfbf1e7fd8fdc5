#pragma once
// The survey's result lines (`zoo2d3-cli survey --jsonl`): one flat JSON object
// per cell of the table of masks. One type holds a line, and its writer and
// its reader sit side by side here, so that a field is added in one place.
// Read from bytes, whatever they hold, with a strict JSON parser: a line is
// one object and nothing else, no key twice, every value a number, a boolean,
// null or a string.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace files {

// A cell of the table of masks: left code = column, right code = row.
struct SurveyCell {
    int left = 0, right = 0;
    bool operator==(const SurveyCell&) const = default;
};

// The test's fields a cell was played with (N0, dN0, NB, C=).
struct SurveyFields {
    int lengthBase = 0, lengthSpan = 0, bSpan = 0, historyLimit = 0;
    bool operator==(const SurveyFields&) const = default;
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
    // The program that played the line and from what ("version", "seed" and,
    // on a sampled line, "lengthBase", "lengthSpan", "bSpan",
    // "historyLimit"; an exact line keeps its fields in SurveyExact). Lines
    // written before lack them (`version` empty): of an unknown version.
    std::string version;
    std::uint32_t seed = 0;
    SurveyFields fields;
    bool operator==(const SurveyOptions&) const = default;
};

// One start of a broken mask's witness: the ring and its B cells (the rest
// A), and where it shows the pattern: its row and cell, and the phase the
// cell becomes empty with in the next row.
struct WitnessStart {
    int length = 0;       // 1 .. 64
    std::uint64_t b = 0;  // bit i: cell i is B
    int row = 0, cell = 0, phase = 0;
    bool operator==(const WitnessStart&) const = default;
};

// Two starts that show one pattern followed by two phases (`given` false:
// none).
struct Witness {
    bool given = false;
    long long pattern = 0;
    WitnessStart first, second;
    bool operator==(const Witness&) const = default;
};

// How one reading of an exact line was played: the starts played (a broken
// mask's up to its first ambiguity) and how long it took; a broken mask's
// witness.
struct ExactPlay {
    long long starts = 0;
    double seconds = 0;  // written with two decimals
    Witness witness;
    bool operator==(const ExactPlay&) const = default;
};

// What an exact line ("exact": true) adds. Its "Cr" and "broken" ("Cr6",
// "broken6") are exact over every start the draws can produce, each start
// played once; "CrGenerator" ("Cr6Generator") over the starts of the
// generator's cycle alone, what the sampled test converges to. Nothing else
// is claimed: such a line has no trials, no growth and no settling.
struct SurveyExact {
    bool exact = false;
    ExactPlay full, full6;             // the line's c, broken and c6, broken6
    long long cGenerator = -1;         // -1 when broken
    bool brokenGenerator = false;
    ExactPlay generator;
    long long c6Generator = -1;        // with rule6
    bool broken6Generator = false;
    ExactPlay generator6;
    // The starts of each support, and the generator's tail and cycle in trials.
    long long supportStarts = 0, generatorStarts = 0;
    long long generatorTail = 0, generatorCycle = 0;
    // The fields the starts come from (N0, dN0, NB, C=).
    int lengthBase = 0, lengthSpan = 0, bSpan = 0, historyLimit = 0;
    bool operator==(const SurveyExact&) const = default;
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
    // An exact line: `trials` 0, `growing` and `settling` false, `made`
    // recording only ruleDistance6.
    SurveyExact exact;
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
    // An exact line's comparisons of the generator's cycle's counts.
    std::string compareGenerator, compare6Generator;
};

// A witness as a line holds it: "pattern P: 20 cells, B 0 15, row 4, cell 9,
// phase 0; 20 cells, B 0 3, row 4, cell 9, phase 1" ("B none" for no B cell).
std::string witnessText(const Witness& w);
// False (and `w` untouched) when the text is not one.
bool parseWitness(const std::string& text, Witness& w);

// The line as the survey writes it (no newline). Every line read back from it
// is equal to `l` when `l` holds only what it writes: the last new pattern
// of a mask that is not broken, the ambiguity of a broken one, the minimum
// of trials with a stop rule, an estimate of three decimals; of an exact
// line, its own fields (no trials, no settling), seconds of two decimals, a
// witness where its reading is broken.
std::string surveyLineJson(const SurveyLine& l, const SurveyLineNotes& notes);

// The count is "Cr" ("C" in lines of before), its second reading "Cr6" ("C6").
// "verdict", "lastNewPattern", "detectionFloor" and, for a broken mask,
// "ambiguityTrial", "ambiguityRow" and "ambiguityCell" are read where given;
// a verdict must agree with the rest of the line. An exact line holds every
// field of SurveyExact ("starts", "seconds", "CrGenerator", ... and
// "Cr6Generator" with "Cr6") and none of the sampled test's; its starts lie
// within their support (all of it where the reading is not broken), and a
// broken reading gives its witness; its verdict is "exact" or "broken".
// One line; false (and `out` untouched) when it is not a result of a cell of
// the table: not one JSON object, a key given twice, a missing or malformed
// field, a number out of its range. `why` says which.
bool parseSurveyLine(const std::string& line, SurveyLine& out, std::string* why = nullptr);

// The points "Do from mask" gives a cell: the centre and one a box.
int maskPoints(const SurveyCell& cell);

struct SurveyLines {
    std::vector<SurveyLine> lines;  // blank lines skipped
    // Beside each line taken: its number in the file (from 1), where it
    // starts and its text (without the newline).
    std::vector<int> numbers;
    std::vector<std::size_t> starts;
    std::vector<std::string> texts;
    int badLine = 0;                // the number (from 1) of the first line refused; 0: none
    std::size_t badStart = 0;       // where it starts
    std::string why;                // why it was refused
    // The file's last line that is not blank has no newline after it (a
    // file joined with newlines, or one a writer was stopped in).
    bool lastOpen = false;
};

// Every line of a file held in memory (any size, any bytes). A NUL byte in
// a line refuses it (the JSON reader would stop there and take what stood
// before as the whole line).
SurveyLines parseSurveyLines(const unsigned char* data, std::size_t size);

}  // namespace files
