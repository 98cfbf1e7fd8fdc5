// "Record video" and its timer, the film strip, and the windows "Y", "T6 Graf"
// and "Show T6" through the main window on the headless host.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "../support/Form1Fixture.h"
#include "files/Frames.h"

namespace {

namespace fs = std::filesystem;
using testing_support::WorkDir;

// Adds two helpers to the fixture. `ticks` runs the app until Timer3's counter `m.videoTick` has
// advanced by n, with at most 10000 iterations of runUntil. `frameFiles` counts the entries in
// "video".
class VideoTest : public testing_support::Form1Test {
protected:
    // Ticks of Timer3 until `ticks` have run (no other timer is on).
    void ticks(int n) {
        // The target is taken before running, so n counts from the current tick. An ASSERT failure
        // here returns only from the helper.
        const int target = m.videoTick + n;
        ASSERT_TRUE(app.runUntil([&] { return m.videoTick >= target; }, 10000));
    }
    int frameFiles() {
        int n = 0;
        // A missing directory counts as 0 files instead of reaching directory_iterator, which
        // would throw.
        if (fs::is_directory("video"))
            for ([[maybe_unused]] const auto& e : fs::directory_iterator("video")) ++n;
        return n;
    }
};

// Start-up values of the recorder: a 512 x 512 frame, the Y window's radio groups, one frame per
// tick at both ends of the table, and the frame box corners.
TEST_F(VideoTest, StartUpSetsTheRecorderAndTheWindowsItUses) {
    EXPECT_EQ(m.frameWidth, 512);
    EXPECT_EQ(m.frameHeight, 512);
    EXPECT_EQ(app.videoSettings->RadioGroup1.itemIndex(), 4);
    EXPECT_EQ(app.videoSettings->RadioGroup2.itemIndex(), 1);
    EXPECT_EQ(app.videoSettings->RadioGroup3.itemIndex(), 1);
    EXPECT_EQ(m.framesPerTick[0], 1);
    EXPECT_EQ(m.framesPerTick[model::kVideoTicks - 1], 1);
    EXPECT_EQ(m.frameBoxLeft, 55);
    EXPECT_EQ(m.frameBoxTop, 443);
    EXPECT_EQ(m.frameBoxRight, 614);
    EXPECT_EQ(m.frameBoxBottom, 724);
    EXPECT_FALSE(f.N1Or31.checked());
    EXPECT_FALSE(f.Dntmove1.checked());
    for (ui::CheckBox* b : {&app.t6Graph->CheckBox1, &app.t6Graph->CheckBox2, &app.t6Graph->CheckBox4,
                            &app.t6Graph->CheckBox5, &app.t6Graph->CheckBox6})
        EXPECT_TRUE(b->checked()) << b->name;
    EXPECT_FALSE(f.Video1.visible()) << "a hidden menu";
    EXPECT_EQ(m.t6TraceA[0], 1) << "Random's NB";
}

TEST_F(VideoTest, MaxkBegWritesTwentyFramesAtTickZeroTwelveAtTickThreeAndOneFromTickThirteen) {
    fs::create_directory("video");
    app.videoSettings->RadioGroup1.setItemIndex(7);  // 120 x 100
    f.Maxkabeg1.click();
    f.Dntmove1.click();
    f.Playvideo1.click();
    // Each entry is a tick and the frames written during it. Ticks between entries are run one at
    // a time, adding framesPerTick[tick] before each one, so `total` stays the running frame
    // count. For example, ticks 0 through 4 give 20 + 18 + 16 + 12 + 10 = 76 frames.
    const struct {
        int tick, frames;
    } expected[] = {{0, 20}, {1, 18}, {2, 16}, {3, 12}, {4, 10}, {12, 2}, {13, 1}, {14, 1}};
    int total = 0, tick = 0;
    for (const auto& e : expected) {
        while (tick < e.tick) {
            total += m.framesPerTick[tick];
            ticks(1);
            ++tick;
        }
        ticks(1);
        ++tick;
        total += e.frames;
        // After every listed tick, the frame counter, the files on disk and the tick number at the
        // start of the status bar must all agree.
        EXPECT_EQ(m.frameNumber, total) << "tick " << e.tick;
        EXPECT_EQ(frameFiles(), total) << "tick " << e.tick;
        EXPECT_EQ(f.StatusBar1.simpleText().substr(0, std::to_string(e.tick).size()), std::to_string(e.tick));
    }
    // Frame files are numbered from 0 with four digits, so file0119 is the 120th frame.
    EXPECT_TRUE(fs::exists("video/file0119.bmp"));
    // The twenty frames of tick 0 show one picture, so the first and last of them are
    // byte-for-byte equal.
    EXPECT_EQ(WorkDir::read("video/file0000.bmp"), WorkDir::read("video/file0019.bmp")) << "tick 0: the same picture";
    // MAXK5 sets the table to five frames per tick; only its first and last entries are checked.
    f.MAXK51.click();
    EXPECT_EQ(m.framesPerTick[0], 5);
    EXPECT_EQ(m.framesPerTick[model::kVideoTicks - 1], 5);
}

TEST_F(VideoTest, RecordVideoDeletesOldFramesToTheFirstGapAndStartsAtZero) {
    fs::create_directory("video");
    // Old frames 0, 1, 2 and 5 leave a gap at 3; starting the recording deletes up to the gap and
    // keeps file0005.
    for (int k : {0, 1, 2, 5}) std::ofstream(files::frameFileName(k)) << "old";
    f.Playvideo1.click();
    EXPECT_FALSE(fs::exists("video/file0000.bmp"));
    EXPECT_FALSE(fs::exists("video/file0002.bmp"));
    EXPECT_TRUE(fs::exists("video/file0005.bmp")) << "beyond the gap";
    EXPECT_TRUE(f.Timer3.enabled());
    ticks(2);
    // A frame is a 54-byte header plus 3 bytes per pixel. 512 * 3 = 1536 is a multiple of 4, so
    // the rows need no padding.
    EXPECT_EQ(fs::file_size("video/file0000.bmp"), 54u + 3 * 512 * 512);
    EXPECT_EQ(fs::file_size("video/file0001.bmp"), 54u + 3 * 512 * 512);
    EXPECT_FALSE(fs::exists("video/file0002.bmp"));
    // The status bar shows the last tick number, 1, followed by a note that no template header was
    // found for 512 x 512.
    EXPECT_EQ(f.StatusBar1.simpleText(), "1  (no data/f_512_512.bmp: a header of its own)");
    f.Button7.click();  // "Stop"
    EXPECT_FALSE(f.Timer3.enabled());
}

TEST_F(VideoTest, WithoutTheVideoDirectoryTheStatusBarSaysSoAndNothingIsCreated) {
    f.Playvideo1.click();
    const std::string said = "Frames are not written: make the directory \"video\" first (the program never creates it)";
    EXPECT_EQ(f.StatusBar1.simpleText(), said);
    ticks(3);
    EXPECT_EQ(f.StatusBar1.simpleText(), said) << "no tick number, as if frames were written";
    // The frame counter keeps advancing while nothing is written, so the first frame written once
    // the directory exists is file0003.
    EXPECT_EQ(m.frameNumber, 3);
    EXPECT_FALSE(fs::exists("video"));
    // Once the directory is there, the frames follow.
    fs::create_directory("video");
    ticks(1);
    EXPECT_TRUE(fs::exists("video/file0003.bmp"));
    EXPECT_EQ(f.StatusBar1.simpleText().substr(0, 2), "3 ");
}

TEST_F(VideoTest, ATemplateOfTheChosenSizeGivesTheFrameItsHead) {
    fs::create_directories("video");
    fs::create_directories("data");
    std::vector<unsigned char> templ = files::makeBmpHeader(352, 352);
    templ[38] = 0x39;  // its own resolution: 0x3039 = 12345 pixels per metre
    templ[39] = 0x30;
    templ.resize(54 + 3 * 352 * 352, 7);
    WorkDir::write("data/f_352_352.bmp", templ);
    app.videoSettings->RadioGroup1.setItemIndex(3);
    f.Button35.click();  // "ek-> file  35": one frame
    const auto frame = WorkDir::read("video/file0000.bmp");
    ASSERT_EQ(frame.size(), templ.size());
    // The frame takes its whole 54-byte header from the template, including the template's own
    // resolution.
    EXPECT_TRUE(std::equal(templ.begin(), templ.begin() + 54, frame.begin()));
    EXPECT_EQ(frame[54], 0xFF) << "the picture (white) over the template's pixels";
    EXPECT_EQ(f.StatusBar1.simpleText(), "video/file0000.bmp");
    EXPECT_EQ(m.frameNumber, 1);
}

TEST_F(VideoTest, CadrStopsAfterTheFirstTickThatSteps) {
    fs::create_directory("video");
    // With Cadr set, recording stops after the first tick that makes a step, so the step count is
    // above 0 and Timer3 is off.
    f.Cadr1.click();
    f.Playvideo1.click();
    ticks(1);
    EXPECT_GT(m.stepCount, 0);
    EXPECT_FALSE(f.Timer3.enabled());
}

TEST_F(VideoTest, TheFilmStripFillsItsTilesFromTheRight) {
    fs::create_directory("data");
    std::vector<unsigned char> strip = files::makeBmpHeader(files::kStripWidth, 2);
    strip.resize(54 + files::kStripRowBytes * 2, 0);
    WorkDir::write(files::kStripFile, strip);
    app.videoSettings->RadioGroup1.setItemIndex(0);  // 352 x 704
    f.Recordvideo31.click();
    // Starting the strip recording sets steps per run to 1.
    EXPECT_EQ(m.stepsPerRun, 1);
    ASSERT_TRUE(f.Timer8.enabled());
    ASSERT_TRUE(app.runUntil([&] { return !f.Timer8.enabled(); }, 1000));
    EXPECT_EQ(m.videoTick, 24);
    const auto bytes = WorkDir::read(files::kStripFile);
    ASSERT_EQ(bytes.size(), strip.size());
    // The canvas reads white: every tile of both rows was written.
    for (int tile = 0; tile < 24; ++tile)
        for (int r = 0; r < 2; ++r) EXPECT_EQ(bytes[54 + 25344 * r + 1056 * tile + 5], 0xFF) << tile;
}

// A frame narrower than a tile fills the start of each tile; a wider one is
// cut to the tile, never spilling into the frame recorded before it.
TEST_F(VideoTest, FramesOfOtherWidthsStayInsideTheirTiles) {
    fs::create_directory("data");
    for (const int item : {7, 4}) {  // 120 x 100, 512 x 512
        std::vector<unsigned char> strip = files::makeBmpHeader(files::kStripWidth, 2);
        strip.resize(54 + files::kStripRowBytes * 2, 0);
        WorkDir::write(files::kStripFile, strip);
        app.videoSettings->RadioGroup1.setItemIndex(item);
        app.videoSettings->RadioGroup1.onClick();
        // `written` is the number of bytes a frame fills in its tile. A 120-pixel frame gives 360
        // bytes; a 512-pixel frame is cut to 352 pixels, giving 1056 bytes.
        const int written = 3 * std::min(m.frameWidth, 352);
        f.Recordvideo31.click();
        ASSERT_TRUE(app.runUntil([&] { return !f.Timer8.enabled(); }, 1000));
        const auto bytes = WorkDir::read(files::kStripFile);
        ASSERT_EQ(bytes.size(), strip.size());
        for (int tile = 0; tile < 24; ++tile)
            for (int r = 0; r < 2; ++r) {
                const std::size_t at = 54 + 25344 * r + 1056 * tile;
                EXPECT_EQ(bytes[at + written - 1], 0xFF) << m.frameWidth << " tile " << tile;
                // Only a narrower frame leaves room in its tile to check the following byte stays
                // 0. At 1056 bytes, the next byte already belongs to the next tile.
                if (written < 1056) {
                    EXPECT_EQ(bytes[at + written], 0) << m.frameWidth << " tile " << tile;
                }
            }
    }
}

// Without the strip file the recording still makes its 24 presses of
// "n steps"; the tiles are not written, and the file is named.
TEST_F(VideoTest, WithoutTheStripFileTheRecordingStillRunsItsSteps) {
    // No theory pass at the end of a run: passCounter counts the presses.
    f.RadioGroup12.setItemIndex(0);
    // The counter starts at 1000 so the number of presses can be read off as a difference.
    m.passCounter = 1000;
    f.Recordvideo31.click();
    EXPECT_EQ(f.StatusBar1.simpleText(), "No data/filedem24.bmp: the film strip is not recorded");
    const int before = m.passCounter;  // after the sixteen presses of the run forwards and back
    EXPECT_EQ(before, 1016);
    ASSERT_TRUE(f.Timer8.enabled());
    ASSERT_TRUE(app.runUntil([&] { return !f.Timer8.enabled(); }, 1000));
    EXPECT_EQ(m.videoTick, 24);
    // Each of the 24 ticks adds one press of "n steps" after the 16 presses made at the start.
    EXPECT_EQ(m.passCounter, before + 24);
    EXPECT_EQ(f.StatusBar1.simpleText(), "No film strip in data/filedem24.bmp");
}

// A 2 x 1 picture: (r, g, b) on the left, black on the right.
void writePicture(const std::string& path, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    std::vector<unsigned char> bytes = files::makeBmpHeader(2, 1);
    // Pixels are stored blue, green, red. Two pixels take 6 bytes, and the two zeros after them
    // pad the row to 8 bytes.
    bytes.insert(bytes.end(), {b, g, r, 0, 0, 0, 0, 0});
    WorkDir::write(path, bytes);
}

TEST_F(VideoTest, LoadThreePictComposesTheTicksPicturesAndNamesOneThatIsMissing) {
    fs::create_directory("video");
    for (const char* d : {"video1_2", "video1_1", "video1_0"}) fs::create_directory(d);
    writePicture("video1_2/0000.bmp", 10, 20, 30);
    writePicture("video1_1/0000.bmp", 40, 50, 60);
    writePicture("video1_0/0000.bmp", 70, 80, 90);
    f.Load3pict1.click();
    f.Dntmove1.click();
    f.Playvideo1.click();
    canvas.clear();
    ticks(1);
    const auto pixels = canvas.of("setPixel");
    // Returns the pen colour of the first setPixel at (x, y), or 0xFFFFFFFF when nothing was drawn
    // there.
    const auto at = [&](int x, int y) -> ui::Color {
        for (const auto& p : pixels)
            if (p.x1 == x && p.y1 == y) return p.penColor;
        return 0xFFFFFFFF;
    };
    // The checked spots show where each directory's picture lands: video1_2 at the origin,
    // video1_1 from x = 352, and video1_0 from y = 352.
    EXPECT_EQ(at(0, 0), ui::rgb(10, 20, 30));
    EXPECT_EQ(at(352, 0), ui::rgb(40, 50, 60));
    EXPECT_EQ(at(172, 352), ui::rgb(70, 80, 90));
    EXPECT_EQ(at(173, 352), ui::kBlack);
    const auto lines = canvas.of("lineTo");
    ASSERT_FALSE(lines.empty());
    // The last line drawn ends at (353, 350) with a pen 3 pixels wide.
    EXPECT_EQ(lines.back().x1, 353);
    EXPECT_EQ(lines.back().y1, 350);
    EXPECT_EQ(lines.back().penWidth, 3);
    EXPECT_EQ(f.StatusBar1.simpleText(), "0  (no data/f_512_512.bmp: a header of its own)");
    // No pictures exist for tick 1, and the status bar names the first missing file, from
    // video1_2.
    ticks(1);  // tick 1 has no pictures
    EXPECT_EQ(f.StatusBar1.simpleText(),
              "1  (no data/f_512_512.bmp: a header of its own)  (no picture video1_2/0001.bmp)");
}

TEST_F(VideoTest, RisLoadTogglesShowsTheStoredPictureAndCountsDownWithTheTicks) {
    fs::create_directory("video");
    fs::create_directory("videoDD3");
    writePicture("videoDD3/file0000.bmp", 1, 2, 3);
    canvas.clear();
    f.RisLoad1.click();
    EXPECT_TRUE(f.RisLoad1.checked());
    ASSERT_FALSE(canvas.of("setPixel").empty());
    EXPECT_EQ(canvas.of("setPixel").front().penColor, ui::rgb(1, 2, 3));
    f.Dntmove1.click();
    f.Playvideo1.click();
    ticks(1);
    // Ticking with the stored picture on counts `loadFrameOffset` down, but never below 0.
    EXPECT_EQ(m.loadFrameOffset, 0) << "not below 0";
    f.RisLoad1.click();
    EXPECT_FALSE(f.RisLoad1.checked());
    fs::remove("videoDD3/file0000.bmp");
    f.RisLoad1.click();
    // When the stored picture has been removed, switching RisLoad on again names the missing file
    // instead of drawing.
    EXPECT_EQ(f.StatusBar1.simpleText(), "No picture videoDD3/file0000.bmp");
}

TEST_F(VideoTest, MakeVideoDrawsTheGridAndHidesTheGroupsUntilUnmade) {
    canvas.clear();
    f.Maevideo1.click();
    // Make video draws a grid of 140 lines and hides every group box of the window.
    EXPECT_EQ(canvas.of("lineTo").size(), 140u);
    EXPECT_EQ(canvas.of("lineTo").back().penColor, ui::rgb(128, 128, 0));
    // No group of the window is left over the picture.
    for (ui::Control* c : f.controls)
        if (auto* g = dynamic_cast<ui::GroupBox*>(c)) {
            EXPECT_FALSE(g->visible()) << g->name;
        }
    EXPECT_FALSE(f.GroupBox3.visible());
    f.Unmakevideo1.click();
    // Back: what was shown, and the three groups the command names.
    for (ui::GroupBox* g : {&f.GroupBoxMask, &f.GroupBoxLength, &f.GroupBoxInitial, &f.Manage, &f.GroupBox3,
                            &f.GroupBox7})
        EXPECT_TRUE(g->visible()) << g->name;
    // Unmake shows the groups again, but GroupBoxMarWork stays hidden.
    EXPECT_FALSE(f.GroupBoxMarWork.visible()) << "hidden in the layout, and not named";
}

TEST_F(VideoTest, TheYWindowShowsTheModelAtItsFirstOpeningAndStoresEveryField) {
    windows::TForm12& y = *app.videoSettings;
    EXPECT_EQ(y.Edit6.text(), "48") << "as laid out";
    f.Showvideo1.click();
    EXPECT_TRUE(y.visible);
    // Opening the window the first time replaces its layout values with the model's frame box and
    // draw limit.
    EXPECT_EQ(y.Edit6.text(), "55");
    EXPECT_EQ(y.Edit8.text(), "443");
    EXPECT_EQ(y.Edit9.text(), "614");
    EXPECT_EQ(y.Edit7.text(), "724");
    EXPECT_EQ(y.Edit10.text(), "2526");
    EXPECT_EQ(y.RadioGroup2.itemIndex(), 0) << "\"Cir\"";
    y.RadioGroup1.setItemIndex(2);
    EXPECT_EQ(m.frameWidth, 8448);
    EXPECT_EQ(m.frameHeight, 704);
    // Text that is not a number stores 0; text with leading digits stores those digits, so " 12x"
    // gives 12.
    y.Edit10.setText("abc");
    EXPECT_EQ(m.drawStepLimit, 0);
    y.Edit2.setText(" 12x");
    EXPECT_EQ(m.leftMouseFactor, 12);
}

TEST_F(VideoTest, T6GrafPlotsTheTracesOverTheIntervalInsideTheTables) {
    windows::TForm14& g = *app.t6Graph;
    for (int i = 0; i < model::kT6Trace; ++i) m.t6TraceB[i] = i % 7;
    g.Edit3.setText("200000");  // beyond the traces and the level tables
    g.Button1.click();
    EXPECT_EQ(g.Chart1.find("Series2")->points.size(), std::size_t(model::kT6Trace));
    // t6TraceB[8] was set to 8 % 7 = 1.
    EXPECT_EQ(g.Chart1.find("Series2")->points[8].y, 1);
    EXPECT_EQ(g.Chart2.find("Series4")->points.size(), std::size_t(model::kT6Trace));
    g.Button16.click();
    EXPECT_EQ(g.Chart1.find("Series1")->points.size(), std::size_t(model::kT6Levels));
    EXPECT_EQ(g.Chart1.find("Series1")->points[0].color, ui::rgb(255, 0, 0)) << "class 0 below the threshold";
    EXPECT_EQ(g.Chart2.find("Series4")->points.size(), 0u) << "the level buttons clear Series1 .. Series5";
    g.Edit1.setText("0");  // every level is at the threshold now
    g.Button17.click();
    EXPECT_EQ(g.Chart1.find("Series1")->points[0].color, ui::rgb(0, 128, 0));
    EXPECT_EQ(g.Chart1.find("Series2")->points[0].color, ui::rgb(255, 0, 0));
    g.Button15.click();
    EXPECT_EQ(g.Chart1.find("Series3")->points[0].y, 400) << "0 + 200 f - 0 for f = 2";
    for (ui::CheckBox* b : {&g.CheckBox4, &g.CheckBox5, &g.CheckBox6}) b->setChecked(false);
    g.Button16.click();
    for (const char* s : {"Series1", "Series2", "Series3"}) EXPECT_TRUE(g.Chart1.find(s)->points.empty()) << s;

    // An interval with equal ends plots nothing. A negative start is raised to 0, so -5 to 3 plots
    // indices 0, 1 and 2.
    g.Edit2.setText("10");
    g.Edit3.setText("10");
    g.Button1.click();
    for (const auto& s : g.Chart1.series) EXPECT_TRUE(s.points.empty()) << s.name;
    g.Edit2.setText("-5");
    g.Edit3.setText("3");
    g.Button1.click();
    EXPECT_EQ(g.Chart1.find("Series1")->points.size(), 3u) << "from index 0";
}

TEST_F(VideoTest, OpeningT6GrafPlotsToTheStepAndLeavesTheNextViewToThePassCounter) {
    windows::TForm14& g = *app.t6Graph;
    m.stepCount = 29;
    m.passCounter = 60;
    f.ShowT6Graf1.click();
    EXPECT_EQ(g.Edit3.text(), "10");
    EXPECT_EQ(g.Edit9.text(), "10");
    // With step 29 and pass counter 60, opening the window sets both edits and t6End2 to 10 and
    // plots 10 points, but sets t6End to 20.
    EXPECT_EQ(m.t6End2, 10);
    EXPECT_EQ(g.Chart1.find("Series1")->points.size(), 10u);
    EXPECT_EQ(m.t6End, 20);
    g.Button1.click();
    // Button1 plots up to t6End, 20 points, while Edit3 still shows 10.
    EXPECT_EQ(g.Chart1.find("Series1")->points.size(), 20u) << "not what \"End point\" shows";
    EXPECT_EQ(g.Edit3.text(), "10");
}

TEST_F(VideoTest, ShowT6ShowsTheFirst37CountsAsATriangle) {
    windows::TForm5& t = *app.showT6;
    EXPECT_EQ(t.labels[0]->caption(), "1");
    EXPECT_EQ(t.labels[3]->caption(), "Label4");
    EXPECT_EQ(t.labels[36]->left, 8);
    EXPECT_EQ(t.labels[36]->top, 200);
    // Label k sits in a triangle of cells 40 pixels wide and 24 high starting at 8; label 36
    // stands alone at (8, 200).
    EXPECT_EQ(t.labels[35]->left, 8 + 40 * 7);
    EXPECT_EQ(t.labels[35]->top, 8 + 24 * 7);
    m.t6Count[36] = 42;
    // t6Count[37] is set but never appears, because only counts 0 to 36 are shown.
    m.t6Count[37] = 99;
    f.ShowtMatrix1.click();
    for (int k = 0; k < 36; ++k) EXPECT_EQ(t.labels[k]->caption(), "0") << k;
    EXPECT_EQ(t.labels[36]->caption(), "42");
}

}  // namespace
