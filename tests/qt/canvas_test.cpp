// The QImage canvas: where each primitive puts its pixels, and the changed
// area it reports to the view.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <QDir>
#include <QImage>

#include "qt/QtCanvas.h"

namespace {

constexpr ui::Color kRed = ui::rgb(255, 0, 0);
constexpr ui::Color kBlue = ui::rgb(0, 0, 255);

struct Box { int x1, y1, x2, y2; };

// Pixels of colour c lie exactly in [x1, x2) x [y1, y2).
void expectExactly(qt::QtCanvas& cv, ui::Color c, Box b) {
    // Scans every pixel and stops at the first mismatch (ASSERT), so one wrong edge reports a
    // single position instead of flooding the log.
    for (int y = 0; y < cv.image().height(); ++y)
        for (int x = 0; x < cv.image().width(); ++x) {
            const bool inside = x >= b.x1 && x < b.x2 && y >= b.y1 && y < b.y2;
            ASSERT_EQ(cv.pixel(x, y) == c, inside) << "at " << x << "," << y;
        }
}

TEST(QtCanvas, FilledShapesCoverTheirCornersWithoutRightAndBottomEdges) {
    struct Case { const char* what; Box corners; bool swapCorners; };
    // With a clear pen only the brush draws. The box {3, 4, 10, 12} must fill x 3..9 and y 4..11.
    // The swapped cases pass the bottom-right corner first and must give the same area.
    for (const Case& k : {Case{"rectangle", {3, 4, 10, 12}, false}, Case{"rectangle", {3, 4, 10, 12}, true},
                          Case{"fillRect", {0, 0, 40, 1}, false}, Case{"fillRect", {5, 6, 7, 9}, true}}) {
        SCOPED_TRACE(std::string(k.what) + (k.swapCorners ? " (corners swapped)" : ""));
        qt::QtCanvas cv(40, 30);
        cv.penStyle = ui::PenStyle::Clear;
        cv.brushColor = kRed;
        const Box b = k.corners;
        const auto draw = [&](int x1, int y1, int x2, int y2) {
            if (std::string(k.what) == "rectangle") cv.rectangle(x1, y1, x2, y2);
            else cv.fillRect(x1, y1, x2, y2);
        };
        if (k.swapCorners) draw(b.x2, b.y2, b.x1, b.y1);
        else draw(b.x1, b.y1, b.x2, b.y2);
        expectExactly(cv, kRed, b);
    }
}

TEST(QtCanvas, PenOutlinesAndBrushFillStayInsideTheCorners) {
    qt::QtCanvas cv(30, 30, ui::kWhite);
    cv.penColor = kBlue;
    cv.penWidth = 1;
    cv.brushColor = kRed;
    // Outline and fill share the half-open box: the pen's last pixels are at column 14 and row 11,
    // while column 15 and row 12 stay white.
    cv.rectangle(5, 5, 15, 12);
    EXPECT_EQ(cv.pixel(5, 5), kBlue);
    EXPECT_EQ(cv.pixel(14, 11), kBlue);
    EXPECT_EQ(cv.pixel(10, 8), kRed);
    EXPECT_EQ(cv.pixel(15, 8), ui::kWhite);
    EXPECT_EQ(cv.pixel(10, 12), ui::kWhite);

    // A clear brush leaves the inside alone; a clear pen draws no outline.
    cv.brushStyle = ui::BrushStyle::Clear;
    cv.penColor = ui::kBlack;
    // With the brush clear, rectangle draws only the outline. The left edge at x 20 is black,
    // while the centre (24, 24) keeps the white background.
    cv.rectangle(20, 20, 28, 28);
    EXPECT_EQ(cv.pixel(20, 24), ui::kBlack);
    EXPECT_EQ(cv.pixel(24, 24), ui::kWhite);
    cv.penStyle = ui::PenStyle::Clear;
    cv.brushStyle = ui::BrushStyle::Solid;
    cv.brushColor = kBlue;
    cv.ellipse(0, 20, 10, 30);
    EXPECT_EQ(cv.pixel(5, 25), kBlue);
    EXPECT_EQ(cv.pixel(0, 20), ui::kWhite);  // corner of the bounding box
    cv.brushStyle = ui::BrushStyle::Clear;
    cv.fillRect(0, 0, 30, 30);  // no brush, nothing to fill with
    EXPECT_EQ(cv.pixel(24, 24), ui::kWhite);
}

TEST(QtCanvas, LinesPixelsAndText) {
    qt::QtCanvas cv(60, 60, ui::kWhite);
    cv.penColor = kRed;
    cv.penWidth = 1;
    cv.moveTo(2, 3);
    cv.lineTo(12, 3);
    EXPECT_EQ(cv.pixel(2, 3), kRed);
    EXPECT_EQ(cv.pixel(11, 3), kRed);
    EXPECT_EQ(cv.pixel(12, 3), ui::kWhite) << "a thin line leaves out its end point";
    cv.lineTo(12, 10);  // continues from the end of the last line
    EXPECT_EQ(cv.pixel(12, 6), kRed);
    cv.penStyle = ui::PenStyle::Clear;
    cv.lineTo(30, 10);
    EXPECT_EQ(cv.pixel(20, 10), ui::kWhite);

    cv.setPixel(40, 40, kBlue);
    EXPECT_EQ(cv.pixel(40, 40), kBlue);
    cv.setPixel(-1, 70, kBlue);  // outside: ignored
    EXPECT_EQ(cv.pixel(-1, 70), ui::kWhite);

    // Text: horizontal text stays right of and below its corner, text at 90
    // degrees runs upwards from it.
    const auto inkBox = [&cv] {
        // Bounding box of all black pixels, built by uniting one-pixel rectangles; it stays empty
        // when no text was drawn.
        QRect r;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x)
                if (cv.pixel(x, y) == ui::kBlack) r |= QRect(x, y, 1, 1);
        return r;
    };
    cv.penStyle = ui::PenStyle::Solid;
    cv.penColor = ui::kBlack;
    cv.clearTo(ui::kWhite);
    cv.textOut(10, 20, "HH", 12, true, 0);
    QRect ink = inkBox();
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GE(ink.left(), 10);
    EXPECT_GE(ink.top(), 20);
    EXPECT_GT(ink.width(), ink.height());
    cv.clearTo(ui::kWhite);
    // From the corner (10, 50) the rotated text must run upward. Its ink must end at or above row
    // 50, start at or right of column 10, and be taller than wide.
    cv.textOut(10, 50, "HH", 12, true, 90);
    ink = inkBox();
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_LE(ink.bottom(), 50);
    EXPECT_GE(ink.left(), 10);
    EXPECT_GT(ink.height(), ink.width());
}

TEST(QtCanvas, ReportsTheChangedAreaOncePerRepaint) {
    qt::QtCanvas cv(100, 100);
    int reports = 0;
    // onDirty fires when the first change makes the dirty area non-empty. Later changes grow the
    // area without a report until takeDirty empties it.
    cv.onDirty = [&] { ++reports; };
    cv.penStyle = ui::PenStyle::Clear;
    cv.fillRect(10, 10, 20, 20);
    cv.rectangle(50, 60, 55, 70);
    cv.setPixel(200, 200, 0);  // outside: nothing changed
    EXPECT_EQ(reports, 1);
    // takeDirty returns one rectangle covering both changes, which may be larger than the two
    // areas, and resets it. So the second call returns an empty area, and the next setPixel
    // reports again.
    const QRect dirty = cv.takeDirty();
    EXPECT_TRUE(dirty.contains(QRect(10, 10, 10, 10)));
    EXPECT_TRUE(dirty.contains(QRect(50, 60, 5, 10)));
    EXPECT_TRUE(cv.takeDirty().isEmpty());
    cv.setPixel(1, 1, 0);
    EXPECT_EQ(reports, 2);
}

TEST(QtCanvas, SavesPng) {
    qt::QtCanvas cv(20, 10);
    cv.setPixel(3, 4, kRed);
    const std::string path = std::string(ZOO_QT_SHOT_DIR) + "/canvas.png";
    QDir().mkpath(QString::fromStdString(ZOO_QT_SHOT_DIR));
    ASSERT_TRUE(cv.savePng(path));
    QImage back(QString::fromStdString(path));
    ASSERT_EQ(back.size(), QSize(20, 10));
    EXPECT_EQ(qt::fromQColor(back.pixelColor(3, 4)), kRed);
    // The canvas was made without a colour, so untouched pixels keep the default fill,
    // kButtonFace.
    EXPECT_EQ(qt::fromQColor(back.pixelColor(0, 0)), ui::kButtonFace);
    EXPECT_FALSE(cv.savePng("/nonexistent-dir/x.png"));
}

TEST(QtCanvas, APngThatCannotBeWrittenIsAFailureAndKeepsTheOldPicture) {
    qt::QtCanvas cv(300, 200);
    // The diagonal of varied colours is meant to make the encoded picture larger than the 100-byte
    // limit used below.
    for (int x = 0; x < 300; ++x) cv.setPixel(x, x % 200, ui::rgb(x % 256, 7 * x % 256, 0));
    const std::string dir = std::string(ZOO_QT_SHOT_DIR) + "/full";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string old = dir + "/old.png";
    { std::ofstream(old, std::ios::binary) << "old picture"; }
    // A disk that is full: every write fails.
    std::filesystem::create_symlink("/dev/full", dir + "/full.png");
    // Writing through the link reaches the device, so savePng must return false instead of
    // reporting a save.
    EXPECT_FALSE(cv.savePng(dir + "/full.png"));
    // A disk with room for a few bytes only (in a child, where no file may
    // grow past 100 bytes).
    const pid_t pid = fork();
    if (pid == 0) {
        // Unless SIGXFSZ is ignored, the child is killed when a write passes the limit. With the
        // signal ignored, the write fails with an error instead, and savePng can report it.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit r{100, 100};
        setrlimit(RLIMIT_FSIZE, &r);
        // _exit ends the child without running the parent's cleanup a second time. Exit code 1
        // means savePng reported failure.
        _exit(cv.savePng(old) ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // Only a normal exit with code 1 passes; a crash or a reported success fails the test.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
    std::ifstream in(old, std::ios::binary);
    // The old file must still hold its text, so a failed save leaves the existing picture
    // untouched.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old picture");
    // After both failures, no file with .tmp in its name may remain in the directory.
    for (const auto& e : std::filesystem::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

}  // namespace
