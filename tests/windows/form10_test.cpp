#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/RecordingCanvas.h"
#include "view/MaskTable.h"
#include "windows/TForm10.h"
#include "windows/TForm2.h"

namespace {

using testing_support::Primitive;
using testing_support::RecordingCanvas;

bool same(const Primitive& a, const Primitive& b) {
    return a.kind == b.kind && a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2 &&
           a.penColor == b.penColor && a.penWidth == b.penWidth && a.penStyle == b.penStyle &&
           a.brushColor == b.brushColor && a.brushStyle == b.brushStyle && a.text == b.text;
}

void expectSameLog(const std::vector<Primitive>& a, const std::vector<Primitive>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) EXPECT_TRUE(same(a[i], b[i])) << "primitive " << i << " " << a[i].kind;
}

class Form10 : public ::testing::Test {
protected:
    void SetUp() override {
        form.host = &host;
        form.canvas = &window;
    }
    windows::TForm10 form;
    ui::HeadlessHost host;
    RecordingCanvas window;  // the window's own client area
};

TEST_F(Form10, MarginPressDrawsTwoGreenLinesOnTheThreePixelRaster) {
    struct Case {
        int x, y, gx, gy;
    };
    const Case cases[] = {
        {685, 100, 685, 100},  // both already on the raster
        {681, 0, 682, 1},      // first column of the right margin
        {700, 650, 700, 649},
        {0, 641, 1, 640},      // first row of the bottom margin
        {701, 704, 700, 703},
    };
    for (const auto& c : cases) {
        window.clear();
        form.onMouseDown(0, c.x, c.y);
        const auto& log = window.log;
        ASSERT_EQ(log.size(), 4u) << c.x << "," << c.y;
        const std::vector<std::pair<std::string, std::pair<int, int>>> expected = {
            {"moveTo", {0, c.gy}}, {"lineTo", {420, c.gy}}, {"moveTo", {c.gx, 0}}, {"lineTo", {c.gx, 420}}};
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(log[i].kind, expected[i].first);
            EXPECT_EQ(log[i].x1, expected[i].second.first) << c.x << "," << c.y << " #" << i;
            EXPECT_EQ(log[i].y1, expected[i].second.second) << c.x << "," << c.y << " #" << i;
            EXPECT_EQ(log[i].penColor, ui::rgb(0, 128, 0));
            EXPECT_EQ(log[i].penStyle, ui::PenStyle::Solid);
        }
    }
}

TEST_F(Form10, PressOnThePictureOrWithoutACanvasDrawsNothing) {
    for (auto [x, y] : {std::pair{0, 0}, {680, 640}, {680, 0}, {0, 640}, {340, 320}}) {
        form.onMouseDown(0, x, y);
        EXPECT_TRUE(window.log.empty()) << x << "," << y;
    }
    form.canvas = nullptr;
    form.onMouseDown(0, 685, 100);  // must not crash
}

TEST_F(Form10, ShowsTheReferenceTableTheSameAtEveryOpening) {
    EXPECT_EQ(form.caption, "Correct- incorrect mask");
    EXPECT_EQ(form.width, 702);
    EXPECT_EQ(form.height, 705);
    EXPECT_EQ(form.Image1.left, 0);
    EXPECT_EQ(form.Image1.top, 0);
    EXPECT_EQ(form.Image1.width, 681);
    EXPECT_EQ(form.Image1.height, 641);
    EXPECT_EQ(form.Image1.pictureWidth, 1000);
    EXPECT_EQ(form.Image1.pictureHeight, 920);
    ASSERT_TRUE(form.Image1.paint);

    RecordingCanvas first, second, reference;
    host.showModal(form);
    form.Image1.paint(first);
    form.visible = false;
    form.onMouseDown(0, 690, 650);  // a margin press in between leaves the picture alone
    host.showModal(form);
    form.Image1.paint(second);
    view::drawReferenceTable(reference);

    EXPECT_EQ(host.modalForms, (std::vector<std::string>{"Form10", "Form10"}));
    EXPECT_FALSE(first.log.empty());
    expectSameLog(first.log, second.log);
    expectSameLog(first.log, reference.log);
}

TEST_F(Form10, MenuItemKeepsItsCheckMarkAndDoesNothing) {
    ASSERT_EQ(form.menu.size(), 1u);
    EXPECT_EQ(form.menu[0]->caption(), "File");
    // "Click 12" first; the survey's commands follow it.
    ASSERT_GE(form.File1.children.size(), 1u);
    EXPECT_EQ(form.File1.children[0], &form.Click121);
    EXPECT_TRUE(form.Click121.checked());
    form.Click121.click();
    EXPECT_TRUE(form.Click121.checked());
    EXPECT_TRUE(window.log.empty());
}

TEST(Form2, AboutShowsNameAndVersionAndOkHidesIt) {
    windows::TForm2 about;
    ui::HeadlessHost host;
    about.host = &host;
    EXPECT_EQ(about.caption, "About");
    EXPECT_EQ(about.Label1.caption(), "zoo2d3");
    EXPECT_NE(about.Label3.caption().find("1.0.0"), std::string::npos);
    host.showModal(about);
    EXPECT_TRUE(about.visible);
    about.Button1.click();
    EXPECT_FALSE(about.visible);
}

}  // namespace
