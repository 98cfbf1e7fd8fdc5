#pragma once
// The survey's result lines (`zoo2d3-cli survey --jsonl`): one flat JSON object
// per cell of the table of masks. Read from bytes, whatever they hold.
#include <cstddef>
#include <string>
#include <vector>

namespace files {

struct SurveyLine {
    int left = 0, right = 0;  // odd codes 1 .. 39, left >= right
    int points = 0;           // 1 .. 11
    long long trials = 0;
    long long c = -1;         // "=  0" count; -1 when broken
    bool broken = false;
    bool growing = false;
};

// The raw value text of a key in a flat JSON object (a string with its
// quotes), or "" when the key is absent.
std::string jsonField(const std::string& line, const std::string& key);

// One line; false (and `out` untouched) when it is not a result of a cell of
// the table: a missing or malformed field, a number out of its range.
bool parseSurveyLine(const std::string& line, SurveyLine& out);

struct SurveyLines {
    std::vector<SurveyLine> lines;  // blank lines skipped
    int badLine = 0;                // the number (from 1) of the first line refused; 0: none
};

// Every line of a file held in memory (any size, any bytes).
SurveyLines parseSurveyLines(const unsigned char* data, std::size_t size);

}  // namespace files
