// A window's remembered place fitted to the screen it comes back on.
#include <gtest/gtest.h>

#include "ui/Geometry.h"

namespace {

TEST(Geometry, ARememberedPlaceIsFittedToTheAvailableScreen) {
    // 1366 x 768 with a panel of 32 pixels at the top: 1366 x 736 available.
    const ui::Rect screen{0, 32, 1366, 736};
    struct Case {
        const char* what;
        ui::Rect window, want;
    };
    const Case cases[] = {
        {"fits already: unchanged", {100, 100, 800, 600}, {100, 100, 800, 600}},
        {"fills the screen exactly: unchanged", {0, 32, 1366, 736}, {0, 32, 1366, 736}},
        {"larger than the screen (used at 1600 x 1000)", {10, 40, 1600, 1000}, {0, 32, 1366, 736}},
        {"off to the right: moved left, size kept", {1000, 100, 800, 600}, {566, 100, 800, 600}},
        {"off to the bottom: moved up, size kept", {100, 500, 800, 600}, {100, 168, 800, 600}},
        {"partly off at the left and top: moved in", {-50, 0, 800, 600}, {0, 32, 800, 600}},
        {"wholly off the screen (another monitor)", {3000, 2000, 800, 600}, {566, 168, 800, 600}},
        {"too tall only: the height shrinks, the width stays", {200, 100, 700, 900}, {200, 32, 700, 736}},
        {"too wide and off to the right", {900, 100, 1500, 500}, {0, 100, 1366, 500}},
    };
    for (const Case& c : cases) EXPECT_EQ(ui::fitToArea(c.window, screen), c.want) << c.what;
}

TEST(Geometry, AMinimumSizeHoldsWhereTheScreenHasRoomForIt) {
    const ui::Rect screen{0, 0, 1366, 768};
    EXPECT_EQ(ui::fitToArea({10, 10, 100, 50}, screen, 400, 300), (ui::Rect{10, 10, 400, 300}));
    // Never larger than the screen, whatever minimum is asked for.
    EXPECT_EQ(ui::fitToArea({10, 10, 100, 50}, screen, 2000, 2000), (ui::Rect{0, 0, 1366, 768}));
    // A screen of no size (not known yet) leaves the window as it was.
    EXPECT_EQ(ui::fitToArea({5, 6, 7, 8}, {0, 0, 0, 0}), (ui::Rect{5, 6, 7, 8}));
}

}  // namespace
