// Any bytes as a file of survey results, as "Correct- incorrect mask" loads
// it: every line taken is a cell of the table with sane numbers; an exact
// line claims no trials and no more starts than its support has.
#include <cstddef>
#include <cstdint>
#include <string>

#include "files/SurveyLines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const files::SurveyLines r = files::parseSurveyLines(data, size);
    for (const files::SurveyLine& l : r.lines) {
        const files::SurveyCell c = l.cell;
        if (c.left < 1 || c.left > 39 || c.right < 1 || c.left < c.right || c.left % 2 == 0 || c.right % 2 == 0)
            __builtin_trap();
        if (l.points < 1 || l.trials < 0 || (l.broken ? l.c != -1 : l.c < 0)) __builtin_trap();
        if (l.rule6 && (l.broken6 ? l.c6 != -1 : l.c6 < 0)) __builtin_trap();
        if (l.exact.exact) {
            // Exact: no trials, every reading within its support, a witness
            // exactly where a reading is broken, and it writes back as read.
            const files::SurveyExact& e = l.exact;
            if (l.trials != 0 || l.growing || l.settling || e.generatorStarts > e.supportStarts) __builtin_trap();
            if ((e.brokenGenerator ? e.cGenerator != -1 : e.cGenerator < 0) || e.full.witness.given != l.broken ||
                e.generator.witness.given != e.brokenGenerator || e.full.starts > e.supportStarts ||
                e.generator.starts > e.generatorStarts)
                __builtin_trap();
            if (l.rule6 && (e.full6.witness.given != l.broken6 || e.generator6.witness.given != e.broken6Generator))
                __builtin_trap();
            files::SurveyLineNotes notes;
            notes.verdict = l.broken ? "broken" : "exact";
            const std::string text = files::surveyLineJson(l, notes);
            files::SurveyLine back;
            if (!files::parseSurveyLine(text, back) || files::surveyLineJson(back, notes) != text) __builtin_trap();
            continue;
        }
        const bool stopRule = l.made.untilSettled || l.made.untilQuiet > 0;
        if (l.made.recorded && (l.made.askedTrials < 1 || stopRule != l.settling || l.made.minTrials < 0 ||
                                l.made.untilQuiet < 0 || l.made.untilQuiet > 1000 ||
                                (l.made.untilSettled && l.made.untilQuiet > 0)))
            __builtin_trap();
    }
    return 0;
}
