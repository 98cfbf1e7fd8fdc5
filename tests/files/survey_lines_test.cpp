// The survey's line: what the writer writes, the reader reads back as the
// same line, for every field a line may hold.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>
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
    // c is written under the key Cr.
    l.c = 81;
    edit(l);
    return l;
}

// Options of a recorded plain run: the asked trials and whether distance 6 is read, with every
// other option left as constructed.
files::SurveyOptions plain(long long trials, bool ruleDistance6 = false) {
    files::SurveyOptions o;
    o.recorded = true;
    o.askedTrials = trials;
    o.ruleDistance6 = ruleDistance6;
    return o;
}

// The notes of a steady line of 20 000 trials.
files::SurveyLineNotes steady() {
    // 20000 × 0.00023 = 4.6, the floor the reader demands for 20 000 trials.
    files::SurveyLineNotes n;
    n.verdict = "steady";
    n.detectionFloor = "0.00023";
    return n;
}

// `line` with one edit: the first `from` replaced by `to` (a key's value,
// or text put in place of a piece of it).
std::string editedLine(std::string line, const std::string& from, const std::string& to) {
    // Only the first match is replaced. A missing piece fails the test here and returns the line
    // unchanged, which then parses and fails its refusal check as well.
    const std::size_t at = line.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? line : line.replace(at, from.size(), to);
}

// A line expected to be refused, and a piece of the reason parseSurveyLine must give for it.
struct Refusal {
    std::string line;
    const char* why;
};

// `good` is read; each edited line is refused, for the reason given.
template <std::size_t N>
void expectRefused(const std::string& good, const Refusal (&cases)[N]) {
    SurveyLine back;
    std::string why;
    // The unedited line must read first, so that each refusal below is due to its edit alone.
    ASSERT_TRUE(files::parseSurveyLine(good, back, &why)) << why;
    for (const Refusal& c : cases) {
        // Cleared each time, so a reason left by an earlier case cannot satisfy the check.
        why.clear();
        EXPECT_FALSE(files::parseSurveyLine(c.line, back, &why)) << c.line;
        // The reason is matched as a substring, so each case names only its distinctive part.
        EXPECT_NE(why.find(c.why), std::string::npos) << "said: " << why << "\nfor: " << c.line;
    }
}

// Each line with the text written by hand, key by key in the order the
// committed surveys have them; the notes are written where they belong.
TEST(SurveyLines, EveryFieldIsWrittenInItsPlaceAndReadBack) {
    // Every case starts with these four keys in this order; the broken cases spell the start out
    // in full.
    const std::string head = "{\"left\": 7, \"right\": 1, \"points\": 5, \"trials\": 20000, ";
    const std::string notes = "\"reference\": \"R\", \"compare\": \"C\"";
    struct Case {
        const char* what;
        SurveyLine line;
        std::string verdict;  // the only note the reader checks
        std::string text;
    };
    // A line whose options are left as constructed and which sets no last new pattern writes
    // neither kind of key. Options add askedTrials, untilSettled and ruleDistance6 at the end.
    const Case cases[] = {
        {"a line of before: no options, no last new pattern", lineOf([](SurveyLine&) {}), "steady",
         head + "\"Cr\": 81, \"broken\": false, \"growing\": false, " + notes +
             ", \"verdict\": \"steady\", \"detectionFloor\": 0.00023}"},
        {"growing, the last new pattern, options of a plain run",
         lineOf([](SurveyLine& l) {
             // growing with a last new pattern writes lastNewPattern between the verdict and the
             // floor.
             l.growing = true;
             l.lastNewPattern = 19000;
             l.made = plain(20000);
         }),
         "growing",
         head + "\"Cr\": 81, \"broken\": false, \"growing\": true, " + notes +
             ", \"verdict\": \"growing\", \"lastNewPattern\": 19000, \"detectionFloor\": 0.00023, "
             "\"askedTrials\": 20000, \"untilSettled\": false, \"ruleDistance6\": false}"},
        {"broken, its count null, no ambiguity told", lineOf([](SurveyLine& l) {
             l.broken = true;
             // A c of -1 is written as a null Cr.
             l.c = -1;
         }),
         "broken",
         "{\"left\": 7, \"right\": 1, \"points\": 5, \"trials\": 20000, \"Cr\": null, \"broken\": true, "
         "\"growing\": false, " + notes + ", \"verdict\": \"broken\", \"detectionFloor\": 0.00023}"},
        {"broken with its first ambiguity", lineOf([](SurveyLine& l) {
             l.broken = true;
             l.c = -1;
             l.ambiguityTrial = 2;
             // The first ambiguity's trial, row and cell follow the detection floor and come
             // before the options.
             l.ambiguityRow = 14;
             l.ambiguityCell = 0;
             l.made = plain(20000);
         }),
         "broken",
         "{\"left\": 7, \"right\": 1, \"points\": 5, \"trials\": 20000, \"Cr\": null, \"broken\": true, "
         "\"growing\": false, " + notes + ", \"verdict\": \"broken\", \"detectionFloor\": 0.00023, "
         "\"ambiguityTrial\": 2, \"ambiguityRow\": 14, \"ambiguityCell\": 0, \"askedTrials\": 20000, "
         "\"untilSettled\": false, \"ruleDistance6\": false}"},
        {"until settled, settled", lineOf([](SurveyLine& l) {
             l.settling = l.settled = true;
             // settling adds settled and unseenEstimate after the floor. 0.125 is written as 0.125
             // and 54.5 below as 54.500: three decimals.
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
             // rule6 adds Cr6, broken6 and the compare6 and agrees notes; untilQuiet 10 is written
             // after untilSettled.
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
             // broken6 with c6 of -1 writes Cr6 as null while the first reading stays 81.
             l.c6 = -1;
         }),
         "steady",
         head + "\"Cr\": 81, \"broken\": false, \"growing\": false, " + notes +
             ", \"verdict\": \"steady\", \"detectionFloor\": 0.00023, \"Cr6\": null, \"broken6\": true, "
             "\"compare6\": \"C6\", \"agrees\": \"A\"}"},
        {"the largest numbers a line holds", lineOf([](SurveyLine& l) {
             l.cell = {31, 31};
             l.points = 11;
             // trials and lastNewPattern of 10^12 need more than 32 bits; c is 2147483647, the
             // largest 32-bit signed value.
             l.trials = 1'000'000'000'000LL;
             l.c = 2147483647;
             l.lastNewPattern = 1'000'000'000'000LL;
             l.made = plain(1'000'000'000'000LL);
         }),
         "steady",
         "{\"left\": 31, \"right\": 31, \"points\": 11, \"trials\": 1000000000000, \"Cr\": 2147483647, "
         "\"broken\": false, \"growing\": false, " + notes +
             ", \"verdict\": \"steady\", \"lastNewPattern\": 1000000000000, \"detectionFloor\": 4.6e-12, "
             "\"askedTrials\": 1000000000000, \"untilSettled\": false, \"ruleDistance6\": false}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The floor is 4.6 / trials, as the reader checks.
        const files::SurveyLineNotes n{.reference = "R",
                                       .compare = "C",
                                       .verdict = c.verdict,
                                       .detectionFloor = c.line.trials == 20000 ? "0.00023" : "4.6e-12",
                                       .compare6 = "C6",
                                       .agrees = "A",
                                       .compareGenerator = "",
                                       .compare6Generator = ""};
        // The writer must give the hand-written text exactly, and the reader must rebuild an equal
        // line. Together these check key order, number formats and the round trip.
        EXPECT_EQ(files::surveyLineJson(c.line, n), c.text);
        SurveyLine back;
        std::string why;
        ASSERT_TRUE(files::parseSurveyLine(c.text, back, &why)) << why;
        // On a mismatch, the line read back is shown rewritten as text, which is easier to compare
        // than the struct.
        EXPECT_TRUE(back == c.line) << "read back as " << files::surveyLineJson(back, n);
    }
}

// An exact line of 33/1 (a distance-6 box) with both readings: the panel's
// counts over both supports, and the rule reading distance 6 broken over
// both, each with its witness; changed by `edit`.
SurveyLine exactOf(const std::function<void(SurveyLine&)>& edit) {
    SurveyLine l;
    l.cell = {33, 1};
    l.points = 4;
    l.c = 60;
    l.made.recorded = true;
    l.made.ruleDistance6 = true;
    files::SurveyExact& e = l.exact;
    e.exact = true;
    // Each support's entry is starts, seconds and a witness; {} means no witness.
    e.full = {446630, 2.5, {}};
    e.cGenerator = 54;
    e.generator = {169922, 1.25, {}};
    l.rule6 = true;
    l.broken6 = true;
    l.c6 = -1;
    // The broken distance-6 reading's witness: given, pattern 131, then two starts of cells, B
    // bits, row, cell and phase. 0x8001 has bits 0 and 15 set and is written as B 0 15.
    e.full6 = {12, 0.01, {true, 131, {20, 0x8001, 3, 9, 4}, {21, 0, 19, 8, 2}}};
    e.broken6Generator = true;
    e.c6Generator = -1;
    e.generator6 = {3, 0, {true, 7, {20, 1, 0, 0, 0}, {20, 1, 2, 19, 1}}};
    // supportStarts equals full.starts and generatorStarts equals generator.starts. The refusal
    // test below holds starts to the first and keeps startsGenerator within the second.
    e.supportStarts = 446630;
    e.generatorStarts = 169922;
    e.generatorTail = 9;
    e.generatorCycle = 613471952;
    e.lengthBase = 20;
    e.lengthSpan = 5;
    e.bSpan = 7;
    e.historyLimit = 2000;
    edit(l);
    return l;
}

// The notes of an exact line have no detection floor and add compare notes for the generator
// readings.
const files::SurveyLineNotes exactNotes{.reference = "R",
                                        .compare = "C",
                                        .verdict = "exact",
                                        .detectionFloor = "",
                                        .compare6 = "C6",
                                        .agrees = "A",
                                        .compareGenerator = "CG",
                                        .compare6Generator = "C6G"};

// Every exact line ends with these keys, carrying the values set in exactOf.
const std::string exactTail =
    "\"supportStarts\": 446630, \"generatorStarts\": 169922, \"generatorTail\": 9, \"generatorCycle\": 613471952, "
    "\"lengthBase\": 20, \"lengthSpan\": 5, \"bSpan\": 7, \"historyLimit\": 2000, \"ruleDistance6\": true}";

// The exact line's text written by hand: what it is exact over, both
// supports, a broken reading's witness, and none of the sampled test's keys.
TEST(SurveyLines, AnExactLineIsWrittenInItsPlaceAndReadBack) {
    struct Case {
        const char* what;
        SurveyLine line;
        const char* verdict;
        std::string text;
    };
    // Seconds are written with two decimals: 0.01 stays 0.01 and 0 becomes 0.00. A B mask of 1 is
    // written as B 0, and a mask of 0 as B none.
    const std::string six =
        "\"Cr6\": null, \"broken6\": true, \"compare6\": \"C6\", \"agrees\": \"A\", \"starts6\": 12, \"seconds6\": 0.01, "
        "\"witness6\": \"pattern 131: 20 cells, B 0 15, row 3, cell 9, phase 4; 21 cells, B none, row 19, cell 8, "
        "phase 2\", \"Cr6Generator\": null, \"broken6Generator\": true, \"compare6Generator\": \"C6G\", "
        "\"starts6Generator\": 3, \"seconds6Generator\": 0.00, \"witness6Generator\": \"pattern 7: 20 cells, B 0, "
        "row 0, cell 0, phase 0; 20 cells, B 0, row 2, cell 19, phase 1\", ";
    const Case cases[] = {
        {"both readings, the rule's broken", exactOf([](SurveyLine&) {}), "exact",
         "{\"left\": 33, \"right\": 1, \"points\": 4, \"exact\": true, \"Cr\": 60, \"broken\": false, "
         "\"reference\": \"R\", \"compare\": \"C\", \"verdict\": \"exact\", \"starts\": 446630, \"seconds\": 2.50, "
         "\"CrGenerator\": 54, \"brokenGenerator\": false, \"compareGenerator\": \"CG\", \"startsGenerator\": 169922, "
         "\"secondsGenerator\": 1.25, " + six + exactTail},
        {"the panel's reading broken over the full support only", exactOf([](SurveyLine& l) {
             l.broken = true;
             l.c = -1;
             // 0xff is written as B 0 1 2 3 4 5 6 7 and 0x3 as B 0 1; the broken reading now
             // carries a witness key.
             l.exact.full = {40000, 0.5, {true, 9, {24, 0xff, 5, 23, 3}, {24, 0x3, 5, 0, 0}}};
         }),
         "broken",
         "{\"left\": 33, \"right\": 1, \"points\": 4, \"exact\": true, \"Cr\": null, \"broken\": true, "
         "\"reference\": \"R\", \"compare\": \"C\", \"verdict\": \"broken\", \"starts\": 40000, \"seconds\": 0.50, "
         "\"witness\": \"pattern 9: 24 cells, B 0 1 2 3 4 5 6 7, row 5, cell 23, phase 3; 24 cells, B 0 1, row 5, "
         "cell 0, phase 0\", \"CrGenerator\": 54, \"brokenGenerator\": false, \"compareGenerator\": \"CG\", "
         "\"startsGenerator\": 169922, \"secondsGenerator\": 1.25, " + six + exactTail},
        {"a cell without a distance-6 box: one reading", exactOf([](SurveyLine& l) {
             l.cell = {3, 1};
             l.c = 27;
             l.exact.cGenerator = 27;
             l.rule6 = false;
             l.broken6 = false;
             l.c6 = -1;
             // With every distance-6 field back at its empty value, the line writes no six keys at
             // all.
             l.exact.full6 = l.exact.generator6 = {};
             l.exact.broken6Generator = false;
             l.exact.c6Generator = -1;
         }),
         "exact",
         "{\"left\": 3, \"right\": 1, \"points\": 4, \"exact\": true, \"Cr\": 27, \"broken\": false, "
         "\"reference\": \"R\", \"compare\": \"C\", \"verdict\": \"exact\", \"starts\": 446630, \"seconds\": 2.50, "
         "\"CrGenerator\": 27, \"brokenGenerator\": false, \"compareGenerator\": \"CG\", \"startsGenerator\": 169922, "
         "\"secondsGenerator\": 1.25, " + exactTail},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the verdict differs between the cases' notes.
        files::SurveyLineNotes n = exactNotes;
        n.verdict = c.verdict;
        EXPECT_EQ(files::surveyLineJson(c.line, n), c.text);
        SurveyLine back;
        std::string why;
        ASSERT_TRUE(files::parseSurveyLine(c.text, back, &why)) << why;
        EXPECT_TRUE(back == c.line) << "read back as " << files::surveyLineJson(back, n);
    }
}

// What an exact line may not say: anything of the sampled test, a count over
// more starts than its support has, a broken reading without its witness.
TEST(SurveyLines, AnExactLineClaimsNoMoreThanItsStarts) {
    // The good line comes from the writer, so each edit is a single-place change against text the
    // reader accepts.
    const std::string good = files::surveyLineJson(exactOf([](SurveyLine&) {}), exactNotes);
    const auto edited = [&](const std::string& from, const std::string& to) { return editedLine(good, from, to); };
    // Keys of a sampled line (trials, growing, detectionFloor) are refused in an exact line.
    // starts must equal supportStarts exactly, so 446629 fails. startsGenerator may not exceed
    // generatorStarts (169922), generatorStarts may not exceed supportStarts (446630), and starts6
    // may not either. historyLimit 2004 fails where the value set in exactOf reads.
    const Refusal cases[] = {
        {edited("\"exact\": true, ", "\"exact\": true, \"trials\": 446630, "), "\"trials\" in an exact line"},
        {edited("\"exact\": true, ", "\"exact\": true, \"growing\": false, "), "\"growing\" in an exact line"},
        {edited("\"verdict\": \"exact\"", "\"verdict\": \"exact\", \"detectionFloor\": 1e-05"),
         "\"detectionFloor\" in an exact line"},
        {edited("\"exact\": true", "\"exact\": false"), "\"exact\" is not true"},
        {edited("\"verdict\": \"exact\"", "\"verdict\": \"steady\""), "\"verdict\" is not \"exact\""},
        {edited("\"starts\": 446630", "\"starts\": 446629"), "\"starts\" is not every start of its support"},
        {edited("\"startsGenerator\": 169922", "\"startsGenerator\": 169923"), "\"startsGenerator\" is out of range"},
        {edited("\"generatorStarts\": 169922", "\"generatorStarts\": 446631"), "\"generatorStarts\" is out of range"},
        {edited("\"seconds\": 2.50", "\"seconds\": -1"), "\"seconds\" is out of range"},
        {edited("\"seconds\": 2.50", "\"seconds\": \"2.50\""), "\"seconds\" is not a number"},
        {edited("\"Cr\": 60, \"broken\": false", "\"Cr\": null, \"broken\": true"),
         "no \"witness\" for a broken mask"},
        {edited("\"starts6\": 12, ", "\"starts6\": 446631, "), "\"starts6\" is out of range"},
        {edited("\"ruleDistance6\": true", "\"ruleDistance6\": false"), "without \"ruleDistance6\""},
        {edited("\"Cr6Generator\": null", "\"Cr6Generator\": 3"), "\"Cr6Generator\" is not null for a broken mask"},
        {edited("\"broken6Generator\": true, ", ""), "no \"broken6Generator\""},
        {edited("\"lengthBase\": 20, \"lengthSpan\": 5", "\"lengthBase\": 60, \"lengthSpan\": 5"),
         "\"lengthSpan\" is out of range"},
        {edited("\"historyLimit\": 2000", "\"historyLimit\": 2004"), "\"historyLimit\" is out of range"},
        // Witnesses: one phase twice, a cell off the ring, B cells out of order
        // or off the ring, words left over.
        {edited("row 19, cell 8, phase 2", "row 19, cell 8, phase 4"), "\"witness6\" is not two starts"},
        {edited("row 19, cell 8,", "row 19, cell 21,"), "\"witness6\" is not two starts"},
        {edited("B 0 15,", "B 15 0,"), "\"witness6\" is not two starts"},
        {edited("B 0 15,", "B 0 20,"), "\"witness6\" is not two starts"},
        {edited("B 0 15,", "B 0 015,"), "\"witness6\" is not two starts"},
        {edited("phase 2\"", "phase 2 \""), "\"witness6\" is not two starts"},
        {edited("\"witness6Generator\": \"pattern 7:", "\"witness6Generator\": \"pattern 4294967296:"),
         "\"witness6Generator\" is not two starts"},
    };
    // In the witness cases, the first start has 20 cells and phase 4, so phase 4 again repeats it.
    // Cell 21 lies past a 21-cell ring, and B 0 20 names a bit past a 20-cell ring. 015 has a
    // leading zero, and 4294967296 is one more than the largest pattern the round-trip test below
    // accepts.
    expectRefused(good, cases);
}

TEST(SurveyLines, WitnessTextRoundTrip) {
    // The extremes a witness holds: pattern 4294967295, 64 cells with every B bit set, and a
    // 1-cell start with B none.
    const files::Witness w{true, 4294967295LL, {64, ~std::uint64_t{0}, 2002, 63, 5}, {1, 0, 0, 0, 0}};
    const std::string text = files::witnessText(w);
    // The last 41 characters are the second start, from its semicolon on.
    EXPECT_EQ(text.substr(text.size() - 41), "; 1 cells, B none, row 0, cell 0, phase 0");
    files::Witness back;
    ASSERT_TRUE(files::parseWitness(text, back)) << text;
    EXPECT_EQ(back, w);
    // These are refused: empty text, a single start, 65 cells, an empty B list, phase 6 and a
    // negative pattern.
    for (const char* bad : {"", "pattern 1: 20 cells, B 0, row 0, cell 0, phase 0",
                            "pattern 1: 65 cells, B 0, row 0, cell 0, phase 0; 20 cells, B 0, row 0, cell 0, phase 1",
                            "pattern 1: 20 cells, B, row 0, cell 0, phase 0; 20 cells, B 0, row 0, cell 0, phase 1",
                            "pattern 1: 20 cells, B 0, row 0, cell 0, phase 6; 20 cells, B 0, row 0, cell 0, phase 1",
                            "pattern -1: 20 cells, B 0, row 0, cell 0, phase 0; 20 cells, B 0, row 0, cell 0, phase 1"}) {
        files::Witness r;
        EXPECT_FALSE(files::parseWitness(bad, r)) << bad;
        // A refused parse leaves given false, so a half-read witness never counts as one.
        EXPECT_FALSE(r.given);
    }
}


// What a line records of the program and fields that played it is read back
// as written, whatever bytes the version holds: every string goes through
// the JSON library both ways.
TEST(SurveyLines, TheProvenanceAndHostileStringsGoThroughALine) {
    const std::string hostile[] = {"1.0.0",
                                   "a \"quoted\" \\ back\\slash",
                                   std::string("nul \0 inside", 13),
                                   "tab\t newline\n return\r bell\x07 escape\x1b",
                                   "unicode \xc3\xa9\xe2\x89\xa5\xf0\x9f\x90\x8d",
                                   "} {\"left\": 1, \"right\": 1",
                                   "\\u0000"};
    for (const std::string& version : hostile) {
        SCOPED_TRACE(version);
        SurveyLine l = lineOf([&](SurveyLine& x) {
            x.made = plain(20000);
            x.made.version = version;
            // 4294967295 is the largest seed read back; the next test refuses 4294967296 and -1.
            x.made.seed = 4294967295u;
            // fields are written as lengthBase, lengthSpan, bSpan and historyLimit, in that order,
            // as the expected tail shows.
            x.made.fields = {28, 4, 9, 2003};
            x.lastNewPattern = 3;
        });
        // The notes are not read back, but a line with them still reads.
        files::SurveyLineNotes n = steady();
        n.reference = version;
        // A lone quote in a note must still leave the line readable.
        n.compare = "\"";
        const std::string text = files::surveyLineJson(l, n);
        SurveyLine back;
        std::string why;
        ASSERT_TRUE(files::parseSurveyLine(text, back, &why)) << text << ": " << why;
        EXPECT_TRUE(back == l) << text;
        // Control characters are escaped, so a line never holds a newline and stays one line of
        // its file.
        EXPECT_EQ(text.find('\n'), std::string::npos);
        EXPECT_NE(text.find(", \"seed\": 4294967295, \"lengthBase\": 28, \"lengthSpan\": 4, \"bSpan\": 9, "
                            "\"historyLimit\": 2003}"),
                  std::string::npos)
            << text;
    }
    // Bytes that are no UTF-8 are written as U+FFFD: the line still reads.
    SurveyLine l = lineOf([](SurveyLine& x) {
        x.made = plain(20000);
        x.made.version = "bad \xff\xfe";
        x.made.fields = {20, 5, 7, 2000};
    });
    SurveyLine back;
    ASSERT_TRUE(files::parseSurveyLine(files::surveyLineJson(l, steady()),
                                       back));
    // Each of the two invalid bytes becomes EF BF BD, the UTF-8 form of U+FFFD.
    EXPECT_EQ(back.made.version, "bad \xef\xbf\xbd\xef\xbf\xbd");
    // What the writer cannot make a JSON number of is refused, not written.
    l.settling = true;
    // Infinity has no JSON number, so the writer throws invalid_argument rather than writing the
    // line.
    l.unseenEstimate = 1.0 / 0.0;
    EXPECT_THROW(files::surveyLineJson(l, steady()), std::invalid_argument);
    l.settling = false;
    files::SurveyLineNotes spliced = steady();
    // A floor text that is not a single number, here one that would splice in another key, is
    // thrown out the same way.
    spliced.detectionFloor = "0.00023, \"x\": 1";
    EXPECT_THROW(files::surveyLineJson(l, spliced), std::invalid_argument);
}

// The provenance a line claims must be whole and sane: a version with its
// seed and fields, each in its range; none of them without the version.
TEST(SurveyLines, AProvenanceIsWholeOrAbsent) {
    SurveyLine l = lineOf([](SurveyLine& x) {
        x.made = plain(20000);
        x.made.version = "1.0.0";
        x.made.seed = 1;
        x.made.fields = {20, 5, 7, 2000};
    });
    const std::string good = files::surveyLineJson(l, steady());
    const auto edited = [&](const std::string& from, const std::string& to) { return editedLine(good, from, to); };
    // Removing version leaves seed without it, and dropping historyLimit leaves the fields
    // incomplete. askedTrials one either side of 20000 shows trials must match exactly. 0.00024 is
    // not 4.6 / 20000, and 9 points conflicts with mask 7/1.
    const Refusal cases[] = {
        {edited("\"version\": \"1.0.0\", ", ""), "\"seed\" without \"version\""},
        {edited("\"version\": \"1.0.0\"", "\"version\": \"\""), "\"version\" is empty"},
        {edited("\"version\": \"1.0.0\"", "\"version\": 1"), "\"version\" is not a string"},
        {edited("\"seed\": 1", "\"seed\": 4294967296"), "\"seed\" is out of range"},
        {edited("\"seed\": 1", "\"seed\": -1"), "\"seed\" is out of range"},
        {edited(", \"historyLimit\": 2000", ""), "no \"historyLimit\""},
        {edited("\"lengthBase\": 20", "\"lengthBase\": 0"), "\"lengthBase\" is out of range"},
        {edited("\"lengthSpan\": 5", "\"lengthSpan\": 45"), "\"lengthSpan\" is out of range"},
        {edited("\"bSpan\": 7", "\"bSpan\": 0"), "\"bSpan\" is out of range"},
        {edited("\"historyLimit\": 2000", "\"historyLimit\": 2004"), "\"historyLimit\" is out of range"},
        // The claims of the rest of the line against each other.
        {edited("\"askedTrials\": 20000", "\"askedTrials\": 19999"), "\"trials\" is not what \"askedTrials\" gives"},
        {edited("\"askedTrials\": 20000", "\"askedTrials\": 20001"), "\"trials\" is not what \"askedTrials\" gives"},
        {edited("\"detectionFloor\": 0.00023", "\"detectionFloor\": 0.00024"), "\"detectionFloor\" is not 4.6"},
        {edited("\"points\": 5", "\"points\": 9"), "\"points\" is not the 5 of mask 7/1"},
        // A number no double holds is no number the writer could write back.
        {edited("\"detectionFloor\": 0.00023", "\"detectionFloor\": 1e400"), "not one JSON object"},
    };
    expectRefused(good, cases);
}

// A file's lines: a NUL byte refuses its line (the JSON reader would stop
// there and take the start for the whole line), each line taken keeps its
// number and text, and a last line without its newline is told.
TEST(SurveyLines, AFileIsReadLineByLineANulRefusesItsLine) {
    // The two lines differ only in cell.
    SurveyLine l = lineOf([](SurveyLine& x) { x.lastNewPattern = 5; });
    const std::string a = files::surveyLineJson(l, steady());
    l.cell = {9, 3};
    l.points = 5;
    const std::string b = files::surveyLineJson(l, steady());
    const auto read = [](const std::string& text) {
        // parseSurveyLines takes raw bytes with their count, so text holding NUL bytes is passed
        // whole.
        return files::parseSurveyLines(reinterpret_cast<const unsigned char*>(text.data()), text.size());
    };
    const files::SurveyLines whole = read(a + "\n\n" + b);
    EXPECT_EQ(whole.badLine, 0);
    ASSERT_EQ(whole.lines.size(), 2u);
    EXPECT_EQ(whole.numbers, (std::vector<int>{1, 3}));
    EXPECT_EQ(whole.texts, (std::vector<std::string>{a, b}));
    EXPECT_EQ(whole.starts, (std::vector<std::size_t>{0, a.size() + 2}));
    // Without a newline after b the last line is open; with one it is not.
    EXPECT_TRUE(whole.lastOpen);
    EXPECT_FALSE(read(a + "\n" + b + "\n").lastOpen);
    const std::string nul(1, '\0');
    const struct {
        std::string text;
        int bad;
        std::size_t taken;
    } cases[] = {
        {a + nul + b + "\n", 1, 0},  // two lines joined by a NUL: not the first alone
        {a + nul + "\n" + b + "\n", 1, 1},
        {a + "\n" + b + nul + "\n", 2, 1},
        {a + "\n" + nul + b + "\n", 2, 1},
    };
    for (const auto& c : cases) {
        const files::SurveyLines r = read(c.text);
        EXPECT_EQ(r.badLine, c.bad);
        // The reason gives the column of the NUL.
        EXPECT_NE(r.why.find("a NUL byte at column"), std::string::npos) << r.why;
        EXPECT_EQ(r.lines.size(), c.taken);
    }
}

}  // namespace
