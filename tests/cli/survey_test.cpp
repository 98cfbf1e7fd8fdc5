#include <gtest/gtest.h>

#include <tuple>

#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "cli/DWork.h"
#include "../support/DetectionFloor.h"
#include "cli/Survey.h"

using cli::Compare;
using cli::SurveyCell;
using cli::SurveyResult;

TEST(Survey, CellsCoverTheUpperTriangleOnceAndShardsPartitionThem) {
    const auto cells = cli::allCells();
    ASSERT_EQ(cells.size(), 210u);
    std::set<std::pair<int, int>> seen;
    for (const auto& c : cells) {
        EXPECT_GE(c.left, c.right);
        EXPECT_TRUE(seen.insert({c.left, c.right}).second);
    }
    std::set<std::pair<int, int>> fromShards;
    std::size_t total = 0;
    for (int k = 1; k <= 4; ++k)
        for (const auto& c : cli::shard(cells, k, 4)) {
            fromShards.insert({c.left, c.right});
            ++total;
        }
    EXPECT_EQ(total, cells.size());
    EXPECT_EQ(fromShards, seen);
}

TEST(Survey, ComparisonWithTheReference) {
    struct Case {
        SurveyCell cell;
        int points;
        long long c;
        bool broken;
        Compare expected;
    };
    const Case cases[] = {
        {{3, 1}, 4, 27, false, Compare::Same},      // 4/27
        {{3, 1}, 4, 26, false, Compare::Differs},   // a count short of the reference
        {{5, 1}, 4, -1, true, Compare::Same},       // "#"
        {{5, 1}, 4, 30, false, Compare::Differs},   // acting where the reference is broken
        {{3, 1}, 4, -1, true, Compare::Differs},    // broken where the reference acts
        {{39, 39}, 9, 1500, false, Compare::New},   // "9/?"
        {{39, 39}, 9, -1, true, Compare::Differs},
    };
    for (const auto& k : cases) {
        SurveyResult r;
        r.cell = k.cell;
        r.points = k.points;
        r.c = k.c;
        r.broken = k.broken;
        EXPECT_EQ(cli::compareWithReference(r), k.expected) << k.cell.left << "/" << k.cell.right;
    }
}

TEST(Survey, JsonLinesRoundTrip) {
    SurveyResult r;
    r.cell = {7, 1};
    r.points = 5;
    r.trials = 20000;
    r.c = 81;
    r.growing = true;
    r.reference = "5/81";
    r.compare = Compare::Same;
    const std::string line = cli::toJsonLine(r);
    EXPECT_EQ(line,
              "{\"left\": 7, \"right\": 1, \"points\": 5, \"trials\": 20000, \"Cr\": 81, \"broken\": false, "
              "\"growing\": true, \"reference\": \"5/81\", \"compare\": \"same\", \"verdict\": \"growing\", "
              "\"detectionFloor\": " +
                  testing_support::floorOf(20000) + "}");
    SurveyResult back;
    ASSERT_TRUE(cli::parseJsonLine(line, back));
    EXPECT_EQ(cli::toJsonLine(back), line);

    SurveyResult broken;
    broken.cell = {5, 1};
    broken.points = 4;
    broken.trials = 1;
    broken.broken = true;
    broken.reference = "#";
    ASSERT_TRUE(cli::parseJsonLine(cli::toJsonLine(broken), back));
    EXPECT_TRUE(back.broken);
    EXPECT_EQ(back.c, -1);
    EXPECT_NE(cli::toJsonLine(broken).find("\"Cr\": null"), std::string::npos);
    // The first ambiguity and the last new pattern go through a line.
    broken.ambiguityTrial = 1;
    broken.ambiguityRow = 4;
    broken.ambiguityCell = 9;
    ASSERT_TRUE(cli::parseJsonLine(cli::toJsonLine(broken), back));
    EXPECT_EQ(std::make_tuple(back.ambiguityTrial, back.ambiguityRow, back.ambiguityCell), std::make_tuple(1LL, 4, 9));
    r.lastNewPattern = 17000;
    ASSERT_TRUE(cli::parseJsonLine(cli::toJsonLine(r), back));
    EXPECT_EQ(back.lastNewPattern, 17000);
    EXPECT_EQ(cli::toJsonLine(back), cli::toJsonLine(r));

    // Lines of before name the count "C": read the same; both names, or a
    // verdict the rest of the line contradicts, are refused.
    const std::string head = "{\"left\": 7, \"right\": 1, \"points\": 5, \"trials\": 20000, ";
    const std::string tail = "\"broken\": false, \"growing\": true, \"reference\": \"5/81\", \"compare\": \"same\"";
    struct Case {
        std::string line;
        bool read;
        long long c = 81;
    };
    const std::string brokenTail = "\"Cr\": null, \"broken\": true, \"growing\": false, \"reference\": \"#\", \"compare\": \"differs\"";
    const Case cases[] = {
        {head + "\"C\": 81, " + tail + "}", true},
        // The cell's points are the mask's: 7/1 has five.
        {"{\"left\": 7, \"right\": 1, \"points\": 9, \"trials\": 20000, \"Cr\": 81, " + tail + "}", false},
        {"{\"left\": 7, \"right\": 1, \"points\": 4, \"trials\": 20000, \"Cr\": 81, " + tail + "}", false},
        // A cell of the table has left >= right.
        {"{\"left\": 1, \"right\": 3, \"points\": 4, \"trials\": 20000, \"Cr\": 81, " + tail + "}", false},
        {"{\"left\": 3, \"right\": 3, \"points\": 5, \"trials\": 20000, \"Cr\": 81, " + tail + "}", true},
        // The first ambiguity lies within the trials played.
        {head + brokenTail + ", \"ambiguityTrial\": 20001, \"ambiguityRow\": 1, \"ambiguityCell\": 2}", false},
        {head + brokenTail + ", \"ambiguityTrial\": 20000, \"ambiguityRow\": 1, \"ambiguityCell\": 2}", true, -1},
        {head + brokenTail + ", \"ambiguityTrial\": 0, \"ambiguityRow\": 1, \"ambiguityCell\": 2}", false},
        {head + "\"Cr\": 81, " + tail + "}", true},
        {head + "\"Cr\": 81, \"C\": 81, " + tail + "}", false},
        {head + "\"Cr\": 81, " + tail + ", \"verdict\": \"growing\"}", true},
        {head + "\"Cr\": 81, " + tail + ", \"verdict\": \"steady\"}", false},
        {head + "\"Cr\": 81, " + tail + ", \"verdict\": \"settled\"}", false},
        {head + "\"Cr\": 81, " + tail + ", \"verdict\": \"fine\"}", false},
        {head + "\"Cr\": 81, " + tail + ", \"lastNewPattern\": 20001}", false},
        {head + "\"Cr\": 81, " + tail + ", \"ambiguityTrial\": 3, \"ambiguityRow\": 1, \"ambiguityCell\": 2}", false},
    };
    for (const Case& c : cases) {
        SurveyResult read;
        EXPECT_EQ(cli::parseJsonLine(c.line, read), c.read) << c.line;
        if (c.read) {
            EXPECT_EQ(read.c, c.c) << c.line;
        }
    }

    EXPECT_FALSE(cli::parseJsonLine("{\"left\": 2, \"right\": 1}", back));  // not a cell of the table
    EXPECT_FALSE(cli::parseJsonLine("not json", back));
}

// A line read takes its comparisons from the reference table, not from the
// words it was written with, and keeps all else it holds.
TEST(Survey, ReadLinesAreComparedWithTheReferenceAfresh) {
    struct Case {
        std::string line;
        const char* reference;
        Compare compare, compare6;
    };
    const std::string tail = ", \"broken\": false, \"growing\": false, \"reference\": \"x\", \"compare\": \"new\"";
    const Case cases[] = {
        // 7/405 in the reference: the panel's reading agrees, distance 6's differs.
        {"{\"left\": 37, \"right\": 7, \"points\": 7, \"trials\": 200000, \"Cr\": 405" + tail +
             ", \"Cr6\": 369, \"broken6\": false, \"compare6\": \"same\", \"agrees\": \"rule\"}",
         "7/405", Compare::Same, Compare::Differs},
        // Broken in the reference: only the reading of distance 6 sees it.
        {"{\"left\": 33, \"right\": 1, \"points\": 4, \"trials\": 3000, \"Cr\": 80" + tail +
             ", \"Cr6\": null, \"broken6\": true}",
         "#", Compare::Differs, Compare::Same},
        // "9/?": a count where the reference has none.
        {"{\"left\": 39, \"right\": 39, \"points\": 9, \"trials\": 20000, \"Cr\": 1500" + tail + "}", "9/?",
         Compare::New, Compare::Same},
    };
    for (const Case& c : cases) {
        SurveyResult r;
        std::string why;
        ASSERT_TRUE(cli::parseJsonLine(c.line, r, &why)) << c.line << ": " << why;
        EXPECT_EQ(r.reference, c.reference) << c.line;
        EXPECT_EQ(r.compare, c.compare) << c.line;
        EXPECT_EQ(r.compare6, c.compare6) << c.line;
        files::SurveyLine l;
        ASSERT_TRUE(files::parseSurveyLine(c.line, l)) << c.line;
        EXPECT_TRUE(static_cast<const files::SurveyLine&>(r) == l) << c.line;
    }
}

// Until settled and with the second reading of distance 6: the extra fields
// survive --from, and the reading that agrees with the reference is named.
TEST(Survey, SettlingAndDistanceSixReadings) {
    cli::SurveyMode mode;
    mode.untilSettled = true;
    mode.ruleDistance6 = true;
    const SurveyResult startup = cli::surveyCell({3, 1}, 5000, mode);
    EXPECT_TRUE(startup.settled);
    EXPECT_EQ(startup.trials, 1000);  // settled at the first check
    // A floor on the trials moves the stop to the first check past it.
    cli::SurveyMode floor = mode;
    floor.minTrials = 2500;
    const SurveyResult later = cli::surveyCell({3, 1}, 5000, floor);
    EXPECT_TRUE(later.settled);
    EXPECT_EQ(later.trials, 3000);
    EXPECT_EQ(later.c, startup.c);
    EXPECT_FALSE(startup.rule6);      // no distance 6: one reading
    EXPECT_STREQ(cli::agreement(startup), "both");
    // 33/1 is broken in the reference: only the rule that reads distance 6 sees it.
    const SurveyResult six = cli::surveyCell({33, 1}, 3000, mode);
    ASSERT_TRUE(six.rule6);
    EXPECT_FALSE(six.broken);
    EXPECT_TRUE(six.broken6);
    EXPECT_STREQ(cli::agreement(six), "rule");
    for (const SurveyResult& r : {startup, six}) {
        SurveyResult back;
        ASSERT_TRUE(cli::parseJsonLine(cli::toJsonLine(r), back));
        EXPECT_EQ(cli::toJsonLine(back), cli::toJsonLine(r));
    }
    const std::string md = cli::markdownTable({six});
    EXPECT_NE(md.find("[r6 #, rule]"), std::string::npos) << md;
}

TEST(Survey, ABrokenCellEndsInItsFirstTrial) {
    const SurveyResult broken = cli::surveyCell({5, 1}, 300);
    EXPECT_TRUE(broken.broken);
    EXPECT_EQ(broken.trials, 1);
    EXPECT_EQ(broken.compare, Compare::Same);
}

TEST(Survey, ElevenPointMasksUseTheLargerTables) {
    const SurveyResult r = cli::surveyCell({31, 31}, 20);
    EXPECT_EQ(r.points, 11);
    EXPECT_FALSE(r.broken);
    EXPECT_GT(r.c, 0);
}

// The workers share nothing but constant tables: any number of jobs gives the
// results of one, in the order of the cells, and the progress counts up by
// one per cell. The TSan build runs this test (scripts/test).
TEST(Survey, JobsChangeNothingButTheTime) {
    const std::vector<SurveyCell> cells = {{1, 1}, {3, 1}, {5, 1}, {7, 3}, {9, 9}, {37, 5}, {23, 7}};
    const long long trials = 40;
    std::vector<std::string> alone;
    for (const auto& c : cells) alone.push_back(cli::toJsonLine(cli::surveyCell(c, trials)));
    std::vector<int> counting(cells.size() + 1);
    std::iota(counting.begin(), counting.end(), 0);
    for (int jobs : {2, 3}) {
        std::vector<int> progress;
        const auto results = cli::runSurvey(cells, trials, jobs, [&](const cli::SurveyStatus& s) {
            EXPECT_EQ(s.total, static_cast<int>(cells.size()));
            if (!s.cell) progress.push_back(s.done);
        });
        ASSERT_EQ(results.size(), cells.size());
        for (std::size_t i = 0; i < cells.size(); ++i) {
            EXPECT_EQ(cli::toJsonLine(results[i]), alone[i]) << jobs << " jobs, cell " << i;
        }
        EXPECT_EQ(progress, counting) << jobs << " jobs";
    }
    // Inside a cell, every thousand trials: how far it is, and the cell's
    // count, which at the last report is the result's.
    std::vector<long long> inCell;
    long long zeros = -1;
    const auto one = cli::runSurvey({{7, 1}}, 3000, 1, [&](const cli::SurveyStatus& s) {
        if (!s.cell) return;
        inCell.push_back(s.trialsDone);
        EXPECT_EQ(s.trialsAsked, 3000);
        EXPECT_EQ(s.cell->done, s.trialsDone);
        zeros = s.cell->zeros();
    });
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(inCell, (std::vector<long long>{1000, 2000, 3000}));
    EXPECT_EQ(zeros, one[0].c);
}

// The trials of one test on two threads give the single window's JSON; the
// TSan build runs this test too, for the workers and the merge.
TEST(DWorkApart, TwoThreadsGiveTheSingleWindowsResult) {
    struct Case {
        int left, right;
        long base, span;
        long long trials;
    } cases[] = {{3, 1, 20, 5, 400}, {9, 1, 4, 4, 300}, {7, 3, 20, 5, 250}};
    for (const Case& c : cases) {
        cli::DWorkOptions o;
        o.left = c.left;
        o.right = c.right;
        o.lengthBase = c.base;
        o.lengthSpan = c.span;
        o.trials = c.trials;
        const std::string one = cli::toJson(cli::runDWork(o));
        o.jobs = 2;
        const cli::DWorkResult two = cli::runDWork(o);
        EXPECT_TRUE(two.failure.empty()) << two.failure;
        EXPECT_EQ(cli::toJson(two), one);
    }
}
