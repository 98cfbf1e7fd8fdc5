// The charts of --plot: axes at round numbers that end near the data, labels
// inside the picture, and the marks of a test (its last new pattern, the trial
// a stop rule ended it, a broken mask's ambiguity).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "../support/RecordingCanvas.h"
#include "cli/Plot.h"

namespace {

using testing_support::Primitive;
using testing_support::RecordingCanvas;

TEST(ChartAxis, LinearTicksAreRoundAndTheAxisEndsAtTheFirstTickPastTheData) {
    struct Case {
        double lo, hi;
        int most;
        double least;
        std::vector<double> ticks;
    };
    const Case cases[] = {
        {0, 760, 6, 1, {0, 200, 400, 600, 800}},
        {0, 1824, 6, 1, {0, 500, 1000, 1500, 2000}},  // not 152, 304, 456, ...
        {0, 27, 6, 1, {0, 5, 10, 15, 20, 25, 30}},
        {0, 100, 6, 1, {0, 20, 40, 60, 80, 100}},  // data on a tick: the axis ends there
        {0, 101, 6, 1, {0, 20, 40, 60, 80, 100, 120}},
        {0, 2202, 6, 1, {0, 500, 1000, 1500, 2000, 2500}},
        {20, 24, 10, 1, {20, 21, 22, 23, 24}},  // ring lengths
        {17, 24, 6, 1, {16, 18, 20, 22, 24}},
        {0, 0, 6, 1, {0, 1}},                    // nothing to span
        {0, 3, 6, 1, {0, 1, 2, 3}},              // whole steps at least
        {0, 0.7, 6, 0, {0, 0.2, 0.4, 0.6, 0.8}},
        {-3, 3, 6, 0, {-3, -2, -1, 0, 1, 2, 3}},
        {0, 4.6e7, 6, 1, {0, 1e7, 2e7, 3e7, 4e7, 5e7}},
    };
    for (const Case& c : cases) {
        const cli::Axis a = cli::linearAxis(c.lo, c.hi, c.most, c.least);
        const std::string name = std::to_string(c.lo) + " .. " + std::to_string(c.hi);
        ASSERT_EQ(a.ticks.size(), c.ticks.size()) << name;
        for (std::size_t i = 0; i < c.ticks.size(); ++i) EXPECT_NEAR(a.ticks[i], c.ticks[i], 1e-9) << name;
        EXPECT_DOUBLE_EQ(a.lo, a.ticks.front()) << name;
        EXPECT_DOUBLE_EQ(a.hi, a.ticks.back()) << name;
        EXPECT_NEAR(a.fraction(a.lo), 0, 1e-12) << name;
        EXPECT_NEAR(a.fraction(a.hi), 1, 1e-12) << name;
    }
}

TEST(ChartAxis, LogAxisEndsAtTheRoundNumberAfterTheLastTrial) {
    struct Case {
        double hi;
        double end;
        std::vector<double> ticks;
    };
    const Case cases[] = {
        {40, 50, {1, 2, 5, 10, 20, 50}},  // two decades: 2 and 5 times each too
        {1, 10, {1, 2, 5, 10}},
        {10, 10, {1, 2, 5, 10}},
        {11, 20, {1, 2, 5, 10, 20}},
        {99, 100, {1, 10, 100}},
        {100, 100, {1, 10, 100}},
        {101, 200, {1, 10, 100, 200}},
        {4000, 5000, {1, 10, 100, 1000, 5000}},
        {1000000, 1000000, {1, 10, 100, 1000, 10000, 100000, 1000000}},
        {1500000, 2000000, {1, 10, 100, 1000, 10000, 100000, 1000000, 2000000}},
    };
    for (const Case& c : cases) {
        const cli::Axis a = cli::logAxis(c.hi);
        EXPECT_DOUBLE_EQ(a.hi, c.end) << c.hi;
        EXPECT_EQ(a.ticks, c.ticks) << c.hi;
        EXPECT_NEAR(a.fraction(1), 0, 1e-12) << c.hi;
        EXPECT_NEAR(a.fraction(c.end), 1, 1e-12) << c.hi;
        EXPECT_NEAR(a.fraction(10), 1 / std::log10(c.end), 1e-12) << c.hi;
    }
}

TEST(ChartAxis, TickWords) {
    const std::pair<double, const char*> cases[] = {
        {0, "0"},        {5, "5"},         {2500, "2500"},    {9999, "9999"},       {10000, "10k"},
        {12500, "12.5k"}, {12345, "12345"}, {200000, "200k"}, {1000000, "1M"},      {2500000, "2.5M"},
        {100000000, "100M"}, {0.5, "0.5"}, {-20000, "-20k"}, {1234567, "1234567"},
    };
    for (const auto& [v, words] : cases) EXPECT_EQ(cli::tickText(v), words) << v;
}

// The ticks under the x axis: each label with the x of its tick (the black
// line drawn just before it).
struct Tick {
    std::string text;
    int x, labelX;
};
std::vector<Tick> xTicks(const RecordingCanvas& cv, int bottom) {
    std::vector<Tick> out;
    int lastTickX = -1;
    for (const Primitive& p : cv.log) {
        if (p.kind == "lineTo" && p.penColor == ui::kBlack && p.y1 == bottom + 5) lastTickX = p.x1;
        if (p.kind == "textOut" && lastTickX >= 0 && p.y1 > bottom) {
            out.push_back({p.text, lastTickX, p.x1});
            lastTickX = -1;
        }
    }
    return out;
}

int axisBottom(const RecordingCanvas& cv) {
    // The x axis: the first black line along the picture's width.
    for (const Primitive& p : cv.log)
        if (p.kind == "lineTo" && p.penColor == ui::kBlack && p.x1 > cli::kChartWidth / 2) return p.y1;
    return -1;
}

cli::Chart trialsChart(long long last) {
    cli::Chart c;
    c.title = "mask 3/1: count";
    c.xLabel = "trials";
    c.logX = true;
    c.lines.emplace_back();
    for (long long t = 1; t <= last; t = t * 3 / 2 + 1)
        c.lines.back().points.push_back({static_cast<double>(t), static_cast<double>(std::min<long long>(t, 27))});
    c.lines.back().points.push_back({static_cast<double>(last), 27});
    return c;
}

TEST(ChartPicture, LabelsStayInsideAndTheAxisEndsNearTheData) {
    for (const long long last : {40LL, 1000LL, 1500000LL, 100000000LL}) {
        RecordingCanvas cv;
        cli::drawChart(cv, trialsChart(last));
        const int bottom = axisBottom(cv);
        ASSERT_GT(bottom, 0);
        const auto ticks = xTicks(cv, bottom);
        ASSERT_GE(ticks.size(), 3u) << last;
        // Every label inside the picture (a glyph is at most 0.7 em wide at 11 pixels).
        for (const Primitive& t : cv.of("textOut")) {
            EXPECT_GE(t.x1, 0) << last << ": " << t.text;
            EXPECT_LE(t.x1 + static_cast<int>(t.text.size()) * 11 * 7 / 10, cli::kChartWidth) << last << ": " << t.text;
        }
        // The axis ends at its last tick, and the last point of the data lies
        // past the tick before.
        int lastX = 0;
        for (const Primitive& p : cv.of("lineTo"))
            if (p.penColor != ui::kBlack) lastX = std::max(lastX, p.x1);
        EXPECT_GT(lastX, ticks[ticks.size() - 2].x) << last;
        EXPECT_LE(lastX, ticks.back().x) << last;
    }
    // A linear axis: round steps.
    cli::Chart lengths;
    lengths.xLabel = "ring length";
    lengths.lines.push_back({0xC80000, {{0, 5}, {1824, 700}}, ""});
    RecordingCanvas cv;
    cli::drawChart(cv, lengths);
    std::vector<std::string> words;
    for (const Tick& t : xTicks(cv, axisBottom(cv))) words.push_back(t.text);
    EXPECT_EQ(words, (std::vector<std::string>{"0", "200", "400", "600", "800", "1000", "1200", "1400", "1600",
                                               "1800", "2000"}));
    // Ring lengths 14 .. 32: the axis spans just them.
    cli::Chart rings;
    rings.lines.push_back({0xC80000, {{14, 359}, {32, 891}}, ""});
    RecordingCanvas ringsCv;
    cli::drawChart(ringsCv, rings);
    words.clear();
    for (const Tick& t : xTicks(ringsCv, axisBottom(ringsCv))) words.push_back(t.text);
    EXPECT_EQ(words, (std::vector<std::string>{"14", "16", "18", "20", "22", "24", "26", "28", "30", "32"}));
}

// Where a mark's dotted line stands, from its colour.
int markX(const RecordingCanvas& cv, unsigned rgb) {
    const ui::Color c = ui::rgb(static_cast<int>(rgb >> 16), static_cast<int>((rgb >> 8) & 0xFF), static_cast<int>(rgb & 0xFF));
    for (const Primitive& p : cv.of("lineTo"))
        if (p.penColor == c && p.penWidth == 1) return p.x1;
    return -1;
}

TEST(ChartPicture, ATestsMarksStandAtTheirTrials) {
    cli::Chart c = trialsChart(1000);
    cli::CountMarks marks;
    marks.broken = true;
    marks.brokenAt = 17;
    marks.lastNewPattern = 500;
    marks.stopRuleAt = 1000;
    marks.stopRule = "quiet";
    cli::markCount(c, marks);
    RecordingCanvas cv;
    cli::drawChart(cv, c);
    const auto texts = cv.of("textOut");
    const auto has = [&](const std::string& s) {
        return std::any_of(texts.begin(), texts.end(), [&](const Primitive& p) { return p.text == s; });
    };
    EXPECT_TRUE(has("mask 3/1: count: broken"));
    EXPECT_TRUE(has("broken: ambiguity in trial 17"));
    EXPECT_TRUE(has("last new pattern: trial 500"));
    EXPECT_TRUE(has("quiet: trial 1 000"));

    // On the log axis, each mark at its trial between the ticks of its decade.
    const auto ticks = xTicks(cv, axisBottom(cv));
    const auto tickX = [&](const std::string& t) {
        for (const Tick& k : ticks)
            if (k.text == t) return k.x;
        return -1;
    };
    const int x1 = tickX("1"), x10 = tickX("10"), x100 = tickX("100"), x1000 = tickX("1000");
    ASSERT_TRUE(x1 >= 0 && x10 > x1 && x100 > x10 && x1000 > x100);
    const double decade = x1000 - x100;
    struct Where {
        unsigned colour;
        int from;
        double fraction;  // log10 of the trial within its decade
    };
    for (const Where& w : {Where{0xC80000, x10, std::log10(1.7)}, Where{0x606060, x100, std::log10(5.0)},
                           Where{0x008000, x1000, 0.0}}) {
        const int x = markX(cv, w.colour);
        EXPECT_NEAR(x, w.from + w.fraction * decade, 2.0) << std::hex << w.colour;
    }

    // Without marks, neither lines nor words, and the title as given.
    cli::Chart plain = trialsChart(1000);
    cli::markCount(plain, {});
    RecordingCanvas quiet;
    cli::drawChart(quiet, plain);
    EXPECT_EQ(plain.title, "mask 3/1: count");
    EXPECT_EQ(markX(quiet, 0x606060), -1);
    for (const Primitive& t : quiet.of("textOut")) EXPECT_EQ(t.text.find("trial "), std::string::npos) << t.text;
}

// The caption's lines come under the title, and the plot moves down for them.
TEST(ChartPicture, TheCaptionTakesItsLinesUnderTheTitle) {
    cli::Chart c = trialsChart(100);
    const int plain = cli::chartHeight(c);
    c.caption = "mask 3/1, N0 20, dN0 5, NB 7, C= 2000\nseed 1, zoo2d3 1.0.0, 2026-12-14";
    EXPECT_GT(cli::chartHeight(c), plain);
    RecordingCanvas cv;
    cli::drawChart(cv, c);
    const auto texts = cv.of("textOut");
    const auto at = [&](const std::string& s) {
        const auto t = std::find_if(texts.begin(), texts.end(), [&](const Primitive& p) { return p.text == s; });
        return t == texts.end() ? -1 : t->y1;
    };
    const int title = at("mask 3/1: count"), first = at("mask 3/1, N0 20, dN0 5, NB 7, C= 2000"),
              second = at("seed 1, zoo2d3 1.0.0, 2026-12-14");
    ASSERT_TRUE(title >= 0 && first >= 0 && second >= 0);
    EXPECT_LT(title, first);
    EXPECT_LT(first, second);
    // A line too long for the picture is broken at blanks, each part inside it.
    cli::Chart wide = trialsChart(100);
    std::string command = "zoo2d3-cli exact --left 19 --right 13";
    while (command.size() < 300) command += " --length-base 14 --plot /a/long/path/exact-19-13-by-length.png";
    wide.caption = "mask 19/13\n" + command;
    RecordingCanvas wideCv;
    cli::drawChart(wideCv, wide);
    std::string rejoined;
    int parts = 0;
    for (const Primitive& t : wideCv.of("textOut"))
        if (t.y1 > 25 && t.y1 < 30 + 13 * 8 && t.x1 == 70 && t.text != "mask 19/13") {
            rejoined += (rejoined.empty() ? "" : " ") + t.text;
            ++parts;
            EXPECT_LE(t.x1 + static_cast<int>(t.text.size()) * 10 * 7 / 10, cli::kChartWidth) << t.text;
        }
    EXPECT_GE(parts, 3);
    EXPECT_EQ(rejoined, command);
    EXPECT_EQ(cli::chartHeight(wide), plain + 13 * (1 + parts));
    // The plot's top (the y axis' first point) below the caption.
    int axisTop = 100000;
    for (const Primitive& p : cv.of("moveTo"))
        if (p.penColor == ui::kBlack && p.x1 == p.x2) axisTop = std::min(axisTop, p.y1);
    EXPECT_GT(axisTop, second + 10);
}

}  // namespace
