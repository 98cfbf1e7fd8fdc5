// The weight profiles of the rule picture: each segment lies at the whole
// position base + 70 · weight, truncated once (toward zero), also for the
// negative weights a drag can give.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>

#include "../support/RecordingCanvas.h"
#include "view/RulePicture.h"

namespace {

constexpr ui::Color kGreen = ui::rgb(0, 128, 0);

// The green segments drawn from (x1, y1) to (x2, y2), as moveTo then lineTo.
bool drawn(const testing_support::RecordingCanvas& c, int x1, int y1, int x2, int y2) {
    for (std::size_t k = 1; k < c.log.size(); ++k) {
        const auto &from = c.log[k - 1], &to = c.log[k];
        if (from.kind == "moveTo" && to.kind == "lineTo" && to.penColor == kGreen && from.x1 == x1 &&
            from.y1 == y1 && to.x1 == x2 && to.y1 == y2)
            return true;
    }
    return false;
}

TEST(RulePicture, ProfileSegmentsLieAtTheTruncatedPositionOfEachWeight) {
    struct Case {
        double weight;
        int offset;  // trunc(base + 70 w) - base for the bases 350 and 630
    };
    const Case cases[] = {
        {0.21, 14},    // 364.7 -> 364
        {0.0, 0},      //
        {1.0, 70},     //
        {-0.01, -1},   // 349.3 -> 349, not 350 + trunc(-0.7) = 350
        {-0.21, -15},  // 335.3 -> 335, not 336
        {-0.5, -35},   // exact
        {-1.0, -70},   //
    };
    auto m = std::make_unique<model::Model>();
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        m->columnWeight[k] = cases[k].weight;
        m->rowWeight[k] = cases[k].weight;
    }
    testing_support::RecordingCanvas canvas;
    view::drawRulePicture(*m, view::RulePictureOptions{}, canvas);
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const int c = static_cast<int>(k);
        SCOPED_TRACE("weight " + std::to_string(cases[k].weight));
        const int y = 350 + cases[k].offset, x = 630 + cases[k].offset;
        EXPECT_TRUE(drawn(canvas, 14 * c, y, 14 * c + 14, y)) << "column " << c << " at y = " << y;
        EXPECT_TRUE(drawn(canvas, x, 14 * c, x, 14 * c + 14)) << "row " << c << " at x = " << x;
    }
}

}  // namespace
