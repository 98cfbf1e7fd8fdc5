// Any bytes as a file of survey results, as "Correct- incorrect mask" loads
// it: every line taken is a cell of the table with sane numbers.
#include <cstddef>
#include <cstdint>

#include "files/SurveyLines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const files::SurveyLines r = files::parseSurveyLines(data, size);
    for (const files::SurveyLine& l : r.lines) {
        const files::SurveyCell c = l.cell;
        if (c.left < 1 || c.left > 39 || c.right < 1 || c.left < c.right || c.left % 2 == 0 || c.right % 2 == 0)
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
