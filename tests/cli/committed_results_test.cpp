// The survey results kept with the sources come out again from this build:
// cells of each committed survey, played again with the options that made
// them, give the same trials, counts and breaks. A change of the engine or
// the trial kernel that alters what the test finds fails here, against
// numbers that were measured, not written by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "../support/FileText.h"
#include "../support/RunCli.h"
#include "../support/WorkDir.h"
#include "files/SurveyLines.h"

namespace {

using testing_support::readAll;
using testing_support::runCli;

files::SurveyLines load(const std::string& path) {
    const std::string text = readAll(path);
    return files::parseSurveyLines(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

// The options a line records (lines of before record none: `fallback`).
std::string optionsOf(const files::SurveyOptions& o, const std::string& fallback) {
    if (!o.recorded) return fallback;
    std::string s;
    if (o.untilQuiet > 0)
        s = "--until-quiet " + std::to_string(o.untilQuiet);
    else if (o.untilSettled)
        s = "--until-settled";
    if (s.empty())
        s = "--trials " + std::to_string(o.askedTrials);
    else
        s += " --max-trials " + std::to_string(o.askedTrials) + " --min-trials " + std::to_string(o.minTrials);
    if (o.ruleDistance6) s += " --rule-distance-6";
    return s;
}

// Plays the chosen lines again, one survey per set of options, and compares.
void replay(const std::string& file, const std::vector<files::SurveyLine>& chosen, const std::string& fallback) {
    std::map<std::string, std::vector<const files::SurveyLine*>> byOptions;
    for (const auto& l : chosen) byOptions[optionsOf(l.made, fallback)].push_back(&l);
    for (const auto& [options, lines] : byOptions) {
        std::string cells;
        for (const auto* l : lines)
            cells += (cells.empty() ? "" : ",") + std::to_string(l->cell.left) + "/" + std::to_string(l->cell.right);
        std::filesystem::remove("again.jsonl");
        const auto r = runCli("survey --cells " + cells + " " + options + " --jsonl again.jsonl");
        ASSERT_EQ(r.status, 0) << file << ": " << options << "\n" << r.output;
        const auto again = load("again.jsonl");
        ASSERT_EQ(again.badLine, 0) << file;
        ASSERT_EQ(again.lines.size(), lines.size()) << file << ": " << cells;
        for (const auto* want : lines) {
            const std::string cell =
                file + " " + std::to_string(want->cell.left) + "/" + std::to_string(want->cell.right);
            const files::SurveyLine* got = nullptr;
            for (const auto& l : again.lines)
                if (l.cell.left == want->cell.left && l.cell.right == want->cell.right) got = &l;
            ASSERT_NE(got, nullptr) << cell;
            EXPECT_EQ(got->points, want->points) << cell;
            EXPECT_EQ(got->trials, want->trials) << cell;
            EXPECT_EQ(got->broken, want->broken) << cell;
            EXPECT_EQ(got->c, want->c) << cell;
            EXPECT_EQ(got->growing, want->growing) << cell;
            EXPECT_EQ(got->rule6, want->rule6) << cell;
            if (want->rule6) {
                EXPECT_EQ(got->c6, want->c6) << cell;
                EXPECT_EQ(got->broken6, want->broken6) << cell;
            }
            if (want->settling) {
                EXPECT_EQ(got->settled, want->settled) << cell;
            }
            if (want->lastNewPattern >= 0) {
                EXPECT_EQ(got->lastNewPattern, want->lastNewPattern) << cell;
            }
            if (want->ambiguityTrial >= 0) {
                EXPECT_EQ(got->ambiguityTrial, want->ambiguityTrial) << cell;
                EXPECT_EQ(got->ambiguityRow, want->ambiguityRow) << cell;
                EXPECT_EQ(got->ambiguityCell, want->ambiguityCell) << cell;
            }
        }
    }
}

std::string resultsFile(const char* name) { return std::string(ZOO_SOURCE_DIR) + "/results/" + name; }

// The 20 000- and 200 000-trial surveys: for each size of mask up to nine
// points the first cell that plays them all, and every broken cell that
// breaks within a few hundred trials.
TEST(CommittedResults, CellsOfTheFixedLengthSurveysComeOutAgain) {
    testing_support::WorkDir dir;
    struct Case {
        const char* file;
        const char* options;
        int maxPoints;
    } cases[] = {{"survey-20k.jsonl", "--trials 20000", 9}, {"survey-200k.jsonl", "--trials 200000", 5}};
    for (const auto& c : cases) {
        const auto all = load(resultsFile(c.file));
        ASSERT_EQ(all.badLine, 0) << c.file;
        std::vector<files::SurveyLine> chosen;
        std::map<int, int> whole;
        int broken = 0;
        for (const auto& l : all.lines) {
            if (l.broken && l.trials <= 300 && broken < 4) {
                chosen.push_back(l);
                ++broken;
            } else if (!l.broken && l.points <= c.maxPoints && whole[l.points]++ == 0) {
                chosen.push_back(l);
            }
        }
        EXPECT_EQ(broken, 4) << c.file;
        EXPECT_GE(chosen.size(), static_cast<std::size_t>(c.maxPoints - 3 + 4)) << c.file;
        replay(c.file, chosen, c.options);
    }
}

// The surveys played until a stop rule, with both readings of distance 6:
// their cells that break at once in every reading they have (the others
// play millions of trials).
TEST(CommittedResults, BrokenCellsOfTheLongSurveysComeOutAgain) {
    testing_support::WorkDir dir;
    struct Case {
        const char* file;
        const char* options;  // for lines that do not record theirs
        int atLeast;
    } cases[] = {{"survey-5m.jsonl", "--until-settled --max-trials 5000000 --rule-distance-6", 8},
                 {"survey.jsonl", "", 8}};
    for (const auto& c : cases) {
        const auto all = load(resultsFile(c.file));
        ASSERT_EQ(all.badLine, 0) << c.file;
        std::vector<files::SurveyLine> chosen;
        for (const auto& l : all.lines)
            if (l.broken && l.trials <= 1000 && (!l.rule6 || l.broken6) && chosen.size() < 12) chosen.push_back(l);
        EXPECT_GE(chosen.size(), static_cast<std::size_t>(c.atLeast)) << c.file;
        if (!chosen.empty()) replay(c.file, chosen, c.options);
    }
}

// The survey played past the last new pattern: every cell that is not
// broken played at least 10^7 trials, and on to ten times the trial of its
// last new pattern unless the cap of 10^8 stopped it; each line says that
// trial and its detection floor 4.6 / T.
TEST(CommittedResults, TheSurveyPastTheLastNewPatternPlayedEveryCellFarEnough) {
    const std::string path = resultsFile("survey.jsonl");
    const auto all = load(path);
    ASSERT_EQ(all.badLine, 0);
    ASSERT_EQ(all.lines.size(), 210u);
    std::istringstream text(readAll(path));
    std::string raw;
    for (const auto& l : all.lines) {
        std::getline(text, raw);
        const std::string cell = std::to_string(l.cell.left) + "/" + std::to_string(l.cell.right);
        EXPECT_TRUE(l.made.recorded) << cell;
        EXPECT_EQ(l.made.untilQuiet, 10) << cell;
        EXPECT_EQ(l.made.minTrials, 10000000) << cell;
        EXPECT_EQ(l.made.askedTrials, 100000000) << cell;
        EXPECT_TRUE(l.made.ruleDistance6) << cell;
        char floor[64];
        std::snprintf(floor, sizeof floor, "\"detectionFloor\": %.3g,", 4.6 / static_cast<double>(l.trials));
        EXPECT_NE(raw.find(floor), std::string::npos) << cell << ": " << floor;
        if (l.broken) {
            EXPECT_GE(l.ambiguityTrial, 1) << cell;
            continue;
        }
        EXPECT_GE(l.trials, 10000000) << cell;
        EXPECT_LE(l.trials, 100000000) << cell;
        ASSERT_GE(l.lastNewPattern, 1) << cell;
        EXPECT_TRUE(l.trials >= 10 * l.lastNewPattern || l.trials == 100000000) << cell;
    }
}

// The exact survey: every cell's exact test over every start the draws can
// produce and over the starts of the generator's cycle, both readings of
// distance 6. The cycle's starts are some of the full support's, and the
// sampled test draws its trials from the cycle (and the few trials before
// it): so a reading broken when sampled is broken exactly over both, and
// otherwise the full support's count is at least the cycle's, which is at
// least any sampled count.
TEST(CommittedResults, TheExactSurveyBoundsTheSampledOnes) {
    const auto exact = load(resultsFile("exact.jsonl"));
    ASSERT_EQ(exact.badLine, 0);
    ASSERT_EQ(exact.lines.size(), 210u);
    std::map<std::pair<int, int>, const files::SurveyLine*> byCell;
    for (const auto& l : exact.lines) {
        const std::string cell = std::to_string(l.cell.left) + "/" + std::to_string(l.cell.right);
        EXPECT_TRUE(l.exact.exact) << cell;
        EXPECT_TRUE(l.made.ruleDistance6) << cell;
        EXPECT_EQ(l.rule6, ((l.cell.left | l.cell.right) & 32) != 0) << cell;
        EXPECT_TRUE(byCell.emplace(std::pair{l.cell.left, l.cell.right}, &l).second) << cell << " twice";
    }
    struct Reading {
        bool broken;
        long long c;
    };
    // Whether `high` bounds `low`: broken wherever `low` is, else at least its count.
    const auto bounds = [](Reading high, Reading low) {
        if (low.broken) return high.broken;
        return high.broken || high.c >= low.c;
    };
    for (const auto& l : exact.lines) {
        const std::string cell = std::to_string(l.cell.left) + "/" + std::to_string(l.cell.right);
        const files::SurveyExact& e = l.exact;
        // The full support over the cycle: a broken cycle breaks the whole.
        EXPECT_TRUE(!e.brokenGenerator || l.broken) << cell;
        if (!l.broken && !e.brokenGenerator) {
            EXPECT_GE(l.c, e.cGenerator) << cell;
        }
        if (l.rule6) {
            EXPECT_TRUE(!e.broken6Generator || l.broken6) << cell;
            if (!l.broken6 && !e.broken6Generator) {
                EXPECT_GE(l.c6, e.c6Generator) << cell;
            }
        }
    }
    int compared = 0;
    for (const char* name : {"survey.jsonl", "survey-5m.jsonl"}) {
        const auto sampled = load(resultsFile(name));
        ASSERT_EQ(sampled.badLine, 0) << name;
        for (const auto& s : sampled.lines) {
            const std::string cell =
                std::string(name) + " " + std::to_string(s.cell.left) + "/" + std::to_string(s.cell.right);
            const auto found = byCell.find({s.cell.left, s.cell.right});
            ASSERT_NE(found, byCell.end()) << cell;
            const files::SurveyLine& x = *found->second;
            EXPECT_EQ(x.points, s.points) << cell;
            EXPECT_TRUE(bounds({x.exact.brokenGenerator, x.exact.cGenerator}, {s.broken, s.c}))
                << cell << ": the cycle " << x.exact.cGenerator << ", sampled " << s.c;
            EXPECT_TRUE(bounds({x.broken, x.c}, {s.broken, s.c})) << cell << ": exact " << x.c << ", sampled " << s.c;
            if (s.rule6) {
                ASSERT_TRUE(x.rule6) << cell;
                EXPECT_TRUE(bounds({x.exact.broken6Generator, x.exact.c6Generator}, {s.broken6, s.c6})) << cell;
                EXPECT_TRUE(bounds({x.broken6, x.c6}, {s.broken6, s.c6})) << cell;
            }
            ++compared;
        }
    }
    EXPECT_EQ(compared, 420);
}

// Cells of the exact survey come out again from this build: the start-up
// mask and the cells broken within the first thousand starts of every
// reading, their witnesses included.
TEST(CommittedResults, CellsOfTheExactSurveyComeOutAgain) {
#ifdef ZOO_SANITIZED
    GTEST_SKIP() << "walks the generator's cycle: played in the plain build";
#endif
    testing_support::WorkDir dir;
    const auto exact = load(resultsFile("exact.jsonl"));
    ASSERT_EQ(exact.badLine, 0);
    std::vector<const files::SurveyLine*> chosen;
    std::string cells;
    for (const auto& l : exact.lines) {
        const files::SurveyExact& e = l.exact;
        const bool quick = l.cell == files::SurveyCell{3, 1} ||
                           (l.broken && e.full.starts <= 1000 && e.generator.starts <= 1000 &&
                            (!l.rule6 || (l.broken6 && e.full6.starts <= 1000 && e.generator6.starts <= 1000)));
        if (!quick || chosen.size() >= 12) continue;
        chosen.push_back(&l);
        cells += (cells.empty() ? "" : ",") + std::to_string(l.cell.left) + "/" + std::to_string(l.cell.right);
    }
    ASSERT_GE(chosen.size(), 8u);
    const auto r = runCli("survey --exact --rule-distance-6 --jobs 2 --cells " + cells + " --jsonl again.jsonl");
    ASSERT_EQ(r.status, 0) << r.output;
    const auto again = load("again.jsonl");
    ASSERT_EQ(again.badLine, 0);
    ASSERT_EQ(again.lines.size(), chosen.size());
    for (const files::SurveyLine* want : chosen) {
        const std::string cell = std::to_string(want->cell.left) + "/" + std::to_string(want->cell.right);
        const auto got = std::find_if(again.lines.begin(), again.lines.end(),
                                      [&](const files::SurveyLine& l) { return l.cell == want->cell; });
        ASSERT_NE(got, again.lines.end()) << cell;
        // All but the seconds and what the committed lines do not record
        // (the version and seed that made them).
        files::SurveyLine a = *got, b = *want;
        for (files::SurveyLine* l : {&a, &b}) {
            for (files::ExactPlay* p : {&l->exact.full, &l->exact.full6, &l->exact.generator, &l->exact.generator6})
                p->seconds = 0;
            l->made.version.clear();
            l->made.seed = 0;
        }
        EXPECT_TRUE(a == b) << cell << "\nnow:  " << files::surveyLineJson(a, {}) << "\nthen: "
                            << files::surveyLineJson(b, {});
    }
}

}  // namespace
