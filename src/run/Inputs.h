#pragma once
// The values a run can start from. A field's text is stored as the fields
// have always stored it (its leading number); these checks decide whether a
// command may start from what the fields hold, and say which field is wrong
// and what it may hold. The desktop program and the command line use the same
// ranges and words.
#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "model/Model.h"

namespace run {

struct FieldRange {
    std::string field;  // as the window labels it: "N0", "dN0", "NB", "C=", "Length ="
    long long min = 0, max = LLONG_MAX;
    bool contains(long long v) const { return v >= min && v <= max; }
    // "from 1 to 64" or "of at least 1"
    std::string text() const;
};

// The whole text, blanks around it allowed, is one decimal number (optional
// sign, then digits) within min..max.
std::optional<long long> wholeNumberIn(const std::string& text, long long min, long long max);

// "N0 must be a whole number from 1 to 64"
std::string refusalText(const FieldRange& r);

// The ranges that make sense.
FieldRange ringLengthRange();                     // "Length =": 1 .. 64
FieldRange testLengthBaseRange();                 // "N0": 1 .. 64
FieldRange testLengthSpanRange(long long base);   // "dN0": 0 .. 64 - N0
FieldRange testBSpanRange();                      // "NB" of the test: at least 1
// "NB=" of Random: at least 0 (0 makes a ring of A cells only or of B cells
// only, which the experiments use).
FieldRange bCellsRange();
FieldRange historyLimitRange();                   // "C=": 1 .. 2003 (the rows kept)
FieldRange offsetRange(int k);                    // offset k (0-based) of the points: -63 .. 63

// One field to check: its text and range; `index` is the caller's own tag.
struct FieldText {
    int index = 0;
    std::string text;
    FieldRange range;
};
struct Refusal {
    int index = 0;
    std::string message;
};
// The first field whose text is not a whole number in its range.
std::optional<Refusal> firstRefusal(const std::vector<FieldText>& fields);

}  // namespace run
