// The survey's line: what the writer writes, the reader reads back as the
// same line, for every field a line may hold.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "files/SurveyLines.h"

namespace {

using files::SurveyLine;

// A plain line of 7/1 played 20 000 trials, changed by `edit`.
SurveyLine lineOf(const std::function<void(SurveyLine&)>& edit) {
    SurveyLine l;
    l.cell = {7, 1};
    l.points = 5;
    l.trials = 20000;
    l.c = 81;
    edit(l);
    return l;
}

files::SurveyOptions plain(long long trials, bool ruleDistance6 = false) {
    files::SurveyOptions o;
    o.recorded = true;
    o.askedTrials = trials;
    o.ruleDistance6 = ruleDistance6;
    return o;
}

// Each line with the text written by hand, key by key in the order the
// committed surveys have them; the notes are written where they belong.
TEST(SurveyLines, EveryFieldIsWrittenInItsPlaceAndReadBack) {
    const std::string head = "{\"left\": 7, \"right\": 1, \"points\": 5, \"trials\": 20000, ";
    const std::string notes = "\"reference\": \"R\", \"compare\": \"C\"";
    struct Case {
        const char* what;
        SurveyLine line;
        std::string verdict;  // the only note the reader checks
        std::string text;
    };
    const Case cases[] = {
        {"a line of before: no options, no last new pattern", lineOf([](SurveyLine&) {}), "steady",
         head + "\"Cr\": 81, \"broken\": false, \"growing\": false, " + notes +
             ", \"verdict\": \"steady\", \"detectionFloor\": 0.00023}"},
        {"growing, the last new pattern, options of a plain run",
         lineOf([](SurveyLine& l) {
             l.growing = true;
             l.lastNewPattern = 19000;
             l.made = plain(20000);
         }),
         "growing",
         head + "\"Cr\": 81, \"broken\": false, \"growing\": true, " + notes +
             ", \"verdict\": \"growing\", \"lastNewPattern\": 19000, \"detectionFloor\": 0.00023, "
             "\"askedTrials\": 20000, \"untilSettled\": false, \"ruleDistance6\": false}"},
        {"broken, its count null, no ambiguity told", lineOf([](SurveyLine& l) {
             l.trials = 3;
             l.broken = true;
             l.c = -1;
         }),
         "broken",
         "{\"left\": 7, \"right\": 1, \"points\": 5, \"trials\": 3, \"Cr\": null, \"broken\": true, "
         "\"growing\": false, " + notes + ", \"verdict\": \"broken\", \"detectionFloor\": 0.00023}"},
        {"broken with its first ambiguity", lineOf([](SurveyLine& l) {
             l.trials = 3;
             l.broken = true;
             l.c = -1;
             l.ambiguityTrial = 2;
             l.ambiguityRow = 14;
             l.ambiguityCell = 0;
             l.made = plain(300);
         }),
         "broken",
         "{\"left\": 7, \"right\": 1, \"points\": 5, \"trials\": 3, \"Cr\": null, \"broken\": true, "
         "\"growing\": false, " + notes + ", \"verdict\": \"broken\", \"detectionFloor\": 0.00023, "
         "\"ambiguityTrial\": 2, \"ambiguityRow\": 14, \"ambiguityCell\": 0, \"askedTrials\": 300, "
         "\"untilSettled\": false, \"ruleDistance6\": false}"},
        {"until settled, settled", lineOf([](SurveyLine& l) {
             l.settling = l.settled = true;
             l.unseenEstimate = 0.125;
             l.lastNewPattern = 400;
             l.made = plain(1000000);
             l.made.untilSettled = true;
             l.made.minTrials = 20000;
         }),
         "settled",
         head + "\"Cr\": 81, \"broken\": false, \"growing\": false, " + notes +
             ", \"verdict\": \"settled\", \"lastNewPattern\": 400, \"detectionFloor\": 0.00023, "
             "\"settled\": true, \"unseenEstimate\": 0.125, \"askedTrials\": 1000000, \"untilSettled\": true, "
             "\"minTrials\": 20000, \"ruleDistance6\": false}"},
        {"until quiet, not settled, still growing, with both readings of distance 6", lineOf([](SurveyLine& l) {
             l.growing = l.settling = true;
             l.unseenEstimate = 54.5;
             l.lastNewPattern = 19999;
             l.rule6 = true;
             l.c6 = 69;
             l.made = plain(20000, true);
             l.made.untilQuiet = 10;
             l.made.minTrials = 0;
         }),
         "growing",
         head + "\"Cr\": 81, \"broken\": false, \"growing\": true, " + notes +
             ", \"verdict\": \"growing\", \"lastNewPattern\": 19999, \"detectionFloor\": 0.00023, "
             "\"settled\": false, \"unseenEstimate\": 54.500, \"Cr6\": 69, \"broken6\": false, "
             "\"compare6\": \"C6\", \"agrees\": \"A\", \"askedTrials\": 20000, \"untilSettled\": false, "
             "\"untilQuiet\": 10, \"minTrials\": 0, \"ruleDistance6\": true}"},
        {"the second reading broken, the first not", lineOf([](SurveyLine& l) {
             l.rule6 = true;
             l.broken6 = true;
             l.c6 = -1;
         }),
         "steady",
         head + "\"Cr\": 81, \"broken\": false, \"growing\": false, " + notes +
             ", \"verdict\": \"steady\", \"detectionFloor\": 0.00023, \"Cr6\": null, \"broken6\": true, "
             "\"compare6\": \"C6\", \"agrees\": \"A\"}"},
        {"the largest numbers a line holds", lineOf([](SurveyLine& l) {
             l.cell = {39, 1};
             l.points = 11;
             l.trials = 1'000'000'000'000LL;
             l.c = 2147483647;
             l.lastNewPattern = 1'000'000'000'000LL;
             l.made = plain(1'000'000'000'000LL);
         }),
         "steady",
         "{\"left\": 39, \"right\": 1, \"points\": 11, \"trials\": 1000000000000, \"Cr\": 2147483647, "
         "\"broken\": false, \"growing\": false, " + notes +
             ", \"verdict\": \"steady\", \"lastNewPattern\": 1000000000000, \"detectionFloor\": 0.00023, "
             "\"askedTrials\": 1000000000000, \"untilSettled\": false, \"ruleDistance6\": false}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const files::SurveyLineNotes n{.reference = "R",
                                       .compare = "C",
                                       .verdict = c.verdict,
                                       .detectionFloor = "0.00023",
                                       .compare6 = "C6",
                                       .agrees = "A"};
        EXPECT_EQ(files::surveyLineJson(c.line, n), c.text);
        SurveyLine back;
        std::string why;
        ASSERT_TRUE(files::parseSurveyLine(c.text, back, &why)) << why;
        EXPECT_TRUE(back == c.line) << "read back as " << files::surveyLineJson(back, n);
    }
}

}  // namespace
