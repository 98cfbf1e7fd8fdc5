// Any bytes as a file of survey results, as "Correct- incorrect mask" loads
// it: every line taken is a cell of the table with sane numbers.
#include <cstddef>
#include <cstdint>

#include "files/SurveyLines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const files::SurveyLines r = files::parseSurveyLines(data, size);
    for (const files::SurveyLine& l : r.lines) {
        if (l.left < 1 || l.left > 39 || l.right < 1 || l.left < l.right || l.left % 2 == 0 || l.right % 2 == 0)
            __builtin_trap();
        if (l.points < 1 || l.trials < 0 || (l.broken ? l.c != -1 : l.c < 0)) __builtin_trap();
        if (l.rule6 && (l.broken6 ? l.c6 != -1 : l.c6 < 0)) __builtin_trap();
        const bool stopRule = l.made.untilSettled || l.made.untilQuiet > 0;
        if (l.made.recorded && (l.made.askedTrials < 1 || stopRule != l.settling || l.made.minTrials < 0 ||
                                l.made.untilQuiet < 0 || l.made.untilQuiet > 1000 ||
                                (l.made.untilSettled && l.made.untilQuiet > 0)))
            __builtin_trap();
    }
    return 0;
}
