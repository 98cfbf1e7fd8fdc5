// The pictures of zoo2d3-cli script: the main window's picture as the headless
// windows drew it, and whole windows drawn by the desktop's widgets around it.
#include <gtest/gtest.h>

#include <set>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

namespace {

int colours(const QImage& image, const QRect& area) {
    std::set<QRgb> seen;
    for (int y = area.top(); y <= area.bottom(); y += 2)
        for (int x = area.left(); x <= area.right(); x += 2) seen.insert(image.pixel(x, y));
    return static_cast<int>(seen.size());
}

TEST(ScriptPictures, TheWindowShowsThePictureTheScriptSaved) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile script(dir.filePath("s.txt"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("click Button125\nrun 1500\nclick Button126\n"
                 "save-picture picture.png\nsave-window Form1 main.png\nsave-window Form10 table.png\n");
    script.close();
    QProcess cli;
    cli.setWorkingDirectory(dir.path());
    cli.start(QStringLiteral(ZOO_CLI_PATH), {QStringLiteral("script"), QStringLiteral("s.txt")});
    ASSERT_TRUE(cli.waitForFinished(60000));
    ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();

    const QImage picture(dir.filePath("picture.png")), main(dir.filePath("main.png")),
        table(dir.filePath("table.png"));
    ASSERT_EQ(picture.size(), QSize(1000, 800));
    EXPECT_GE(colours(picture, picture.rect()), 2) << "cells drawn on the background";
    ASSERT_EQ(main.width(), 1000);
    ASSERT_GT(main.height(), 800) << "the client area with menu bar and status bar";
    // Left of the instruction memo nothing covers the picture: the window shows
    // it there pixel for pixel, below the menu bar.
    const QRect strip(0, 0, 50, 800);
    int offset = -1;
    for (int dy = 0; dy <= main.height() - 800 && offset < 0; ++dy)
        if (main.copy(strip.translated(0, dy)).convertToFormat(QImage::Format_RGB32) ==
            picture.copy(strip).convertToFormat(QImage::Format_RGB32))
            offset = dy;
    EXPECT_GT(offset, 0) << "the picture is not in the window";
    EXPECT_GE(colours(table, table.rect()), 4) << "the reference table: grid, grey cells, text";
}

}  // namespace
