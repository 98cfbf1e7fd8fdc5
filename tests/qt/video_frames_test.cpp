// Video frames recorded by zoo2d3-cli script in a scratch directory: names,
// sizes and pixel rows against the picture the script saved, read both byte by
// byte and with Qt's own BMP reader. And "T6 Graf" showing real charts.
#include <gtest/gtest.h>

#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineSeries>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>
#include <set>

#include "model/Model.h"
#include "qt/Windows.h"
#include "windows/TForm14.h"

namespace {

// A missing or unreadable file gives an empty array, which matches no expected content.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Truncates any existing file. A failed open stops only this helper, since gtest fatal assertions
// return from the function they are in; the caller goes on.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Reads a little-endian 32-bit field starting at byte at, so bytes 36 00 00 00 give 54. The top
// byte is widened before its 24-bit shift so the shift cannot overflow int. at + 4 must lie within
// b.
std::uint32_t u32(const QByteArray& b, int at) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData()) + at;
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Runs a script in `dir`; the exit status, with standard error on failure.
int runScript(const QTemporaryDir& dir, const QByteArray& script, std::string& err) {
    // Overwrites s.txt, so repeated calls in one directory each run their own script. The CLI runs
    // with dir as its working directory, so relative paths in the script resolve there.
    writeFile(dir.filePath("s.txt"), script);
    QProcess cli;
    cli.setWorkingDirectory(dir.path());
    cli.start(QStringLiteral(ZOO_CLI_PATH), {QStringLiteral("script"), QStringLiteral("s.txt")});
    // A timeout gives -1 and leaves err empty. Any exit status other than 0 fails the callers'
    // assertions.
    if (!cli.waitForFinished(120000)) return -1;
    err = cli.readAllStandardError().toStdString();
    return cli.exitCode();
}

TEST(VideoFrames, RecordedFramesAreBottomUpBgrRowsOfThePictureAndOpenInAnImageReader) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkdir(QStringLiteral("video"));
    // Old frames up to a gap: 0000 and 0001 go, 0003 stays.
    for (const char* old : {"video/file0000.bmp", "video/file0001.bmp", "video/file0003.bmp"})
        writeFile(dir.filePath(QString::fromLatin1(old)), "old frame");
    std::string err;
    ASSERT_EQ(runScript(dir, "click Playvideo1\nrun 600\nclick Button7\nexpect model.frameNumber 3\n"
                             "save-picture picture.png\n",
                        err),
              0)
        << err;

    const int w = 512, h = 512;
    // Each frame is a 54-byte header plus 3 bytes per pixel: 54 + 3 × 512 × 512 = 786486 bytes. A
    // row is 512 × 3 = 1536 bytes, a multiple of 4, so rows carry no padding.
    for (const char* name : {"video/file0000.bmp", "video/file0001.bmp", "video/file0002.bmp"})
        EXPECT_EQ(QFileInfo(dir.filePath(QString::fromLatin1(name))).size(), 54 + 3 * w * h) << name;
    // Three frames were written, 0000 to 0002. 0003 keeps its old bytes and 0004 never appears.
    EXPECT_EQ(readAll(dir.filePath("video/file0003.bmp")), QByteArray("old frame")) << "beyond the gap";
    EXPECT_FALSE(QFile::exists(dir.filePath("video/file0004.bmp")));

    // The last frame shows the picture as the script saved it.
    const QImage picture = QImage(dir.filePath("picture.png")).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(picture.isNull());
    const QByteArray frame = readAll(dir.filePath("video/file0002.bmp"));
    ASSERT_EQ(frame.size(), 54 + 3 * w * h);
    EXPECT_EQ(frame.left(2), QByteArray("BM"));
    // These are BMP header fields: total size at byte 2, pixel-data offset at 10, width at 18 and
    // height at 22. A positive height means the rows are stored bottom-up.
    EXPECT_EQ(u32(frame, 2), 54u + 3 * w * h) << "file size";
    EXPECT_EQ(u32(frame, 10), 54u) << "pixel offset";
    EXPECT_EQ(u32(frame, 18), std::uint32_t(w));
    EXPECT_EQ(u32(frame, 22), std::uint32_t(h));
    const auto* px = reinterpret_cast<const unsigned char*>(frame.constData()) + 54;
    int mismatches = 0;
    for (int r = 0; r < h; ++r)
        for (int x = 0; x < w; ++x) {
            const QRgb c = picture.pixel(x, h - 1 - r);  // row 0 of the file is the bottom line
            const unsigned char* p = px + 3 * (w * r + x);
            if (p[0] != qBlue(c) || p[1] != qGreen(c) || p[2] != qRed(c)) ++mismatches;
        }
    EXPECT_EQ(mismatches, 0);
    std::set<QRgb> colours;
    // Every third pixel on every third line is sampled; two or more colours rule out a uniform
    // picture.
    for (int y = 0; y < h; y += 3)
        for (int x = 0; x < w; x += 3) colours.insert(picture.pixel(x, y));
    EXPECT_GE(colours.size(), 2u) << "the frame holds a drawing, not a blank";

    const QImage read(dir.filePath("video/file0002.bmp"), "BMP");
    ASSERT_FALSE(read.isNull()) << "a standard reader opens the frame";
    // Qt's reader must yield exactly the top-left 512 × 512 of the saved picture.
    EXPECT_EQ(read.convertToFormat(QImage::Format_RGB32), picture.copy(0, 0, w, h));
}

TEST(VideoFrames, ATemplateGivesItsHeaderAndAMissingOneACorrectHeaderOfTheSize) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkpath(QStringLiteral("video"));
    QDir(dir.path()).mkpath(QStringLiteral("data"));
    // A 352 x 352 template with a resolution of its own (12345 pixels per metre).
    QImage blank(352, 352, QImage::Format_RGB888);
    blank.fill(Qt::black);
    blank.setDotsPerMeterX(12345);
    ASSERT_TRUE(blank.save(dir.filePath("data/f_352_352.bmp"), "BMP"));
    const QByteArray templ = readAll(dir.filePath("data/f_352_352.bmp"));
    // Byte 38 holds the horizontal resolution. Its unusual value lets the header comparison below
    // tell the template's header from another one.
    ASSERT_EQ(u32(templ, 38), 12345u);
    std::string err;
    // "352 x 352" with its template, then "352 x 100" without one.
    ASSERT_EQ(runScript(dir, "set Form12.RadioGroup1 3\nclick Button35\nset Form12.RadioGroup1 5\nclick Button35\n"
                             "save-picture picture.png\n",
                        err),
              0)
        << err;
    const QImage picture = QImage(dir.filePath("picture.png")).convertToFormat(QImage::Format_RGB32);
    const QByteArray first = readAll(dir.filePath("video/file0000.bmp"));
    // The header length is taken from the template's own pixel-offset field rather than assumed to
    // be 54.
    const int offset = static_cast<int>(u32(templ, 10));
    // The pixels take 3 × 352 × 352 = 371712 bytes; with the header they exceed 256000, so the
    // frame is exactly header plus pixels.
    ASSERT_EQ(first.size(), std::max<qsizetype>(256000, offset + 3 * 352 * 352));
    EXPECT_EQ(first.left(offset), templ.left(offset)) << "the template's header";
    EXPECT_EQ(QImage(dir.filePath("video/file0000.bmp"), "BMP").convertToFormat(QImage::Format_RGB32),
              picture.copy(0, 0, 352, 352));

    const QByteArray second = readAll(dir.filePath("video/file0001.bmp"));
    // A 352 × 100 frame needs only 54 + 105600 = 105654 bytes, so the 256000-byte floor decides
    // the file size.
    ASSERT_EQ(second.size(), 256000) << "a frame is at least 256000 bytes";
    EXPECT_EQ(u32(second, 18), 352u);
    EXPECT_EQ(u32(second, 22), 100u);
    EXPECT_EQ(u32(second, 2), 54u + 3 * 352 * 100) << "the BMP's own size; zeros follow";
    EXPECT_EQ(QImage(dir.filePath("video/file0001.bmp"), "BMP").convertToFormat(QImage::Format_RGB32),
              picture.copy(0, 0, 352, 100));
}

TEST(VideoFrames, AScriptThatRecordsDrawsThePictureWithoutSavingIt) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkdir(QStringLiteral("video"));
    std::string err;
    // The script saves no picture, so the colours checked below come from the recording alone.
    ASSERT_EQ(runScript(dir, "click Playvideo1\nrun 200\nclick Button7\n", err), 0) << err;
    const QImage frame(dir.filePath("video/file0000.bmp"), "BMP");
    ASSERT_FALSE(frame.isNull());
    std::set<QRgb> colours;
    for (int y = 0; y < frame.height(); y += 3)
        for (int x = 0; x < frame.width(); x += 3) colours.insert(frame.pixel(x, y));
    EXPECT_GE(colours.size(), 2u) << "the run drawn, not a blank picture";
}

TEST(T6Graf, ViewShowsTwoRealChartsWithTheirSeriesAndColours) {
    auto model = std::make_unique<model::Model>();
    // Trace A rises from 0 to 49 and trace E falls from 50 to 1, so points can be checked by
    // index.
    for (int i = 0; i < 50; ++i) {
        model->t6TraceA[i] = i;
        model->t6TraceE[i] = 50 - i;
    }
    windows::TForm14 form(*model);
    qt::FormDialog dialog(form, nullptr);
    dialog.show();
    form.Edit3.setText("40");
    // Edit3 is set to 40 before Button1; each checked series then holds 40 points.
    form.Button1.click();
    const QList<QChartView*> views = dialog.findChildren<QChartView*>();
    ASSERT_EQ(views.size(), 2);
    // The order that findChildren returns is not relied on. The chart with four series is taken as
    // the top one, and the other as the bottom one.
    QChart* top = views[0]->chart()->series().size() == 4 ? views[0]->chart() : views[1]->chart();
    QChart* bottom = top == views[0]->chart() ? views[1]->chart() : views[0]->chart();
    ASSERT_EQ(top->series().size(), 4);
    ASSERT_EQ(bottom->series().size(), 3);
    auto* s1 = qobject_cast<QLineSeries*>(top->series()[0]);
    ASSERT_NE(s1, nullptr);
    EXPECT_EQ(s1->name(), "Series1");
    EXPECT_EQ(s1->count(), 40);
    // Point 7 is (7, 7), matching t6TraceA[7]. Below, point 0 of the first bottom series is (0,
    // 50), matching t6TraceE[0].
    EXPECT_EQ(s1->at(7), QPointF(7, 7));
    EXPECT_EQ(s1->color(), QColor(0, 128, 0));
    auto* s4 = qobject_cast<QLineSeries*>(bottom->series()[0]);
    ASSERT_NE(s4, nullptr);
    EXPECT_EQ(s4->count(), 40);
    EXPECT_EQ(s4->at(0), QPointF(0, 50));
    EXPECT_EQ(s4->color(), QColor(0, 0, 0));
    QCoreApplication::processEvents();  // the axes take their new ranges
    const QImage shot = dialog.grab().toImage();
    EXPECT_FALSE(shot.isNull());
    shot.save(QStringLiteral(ZOO_QT_SHOT_DIR) + "/t6graf.png");
}

}  // namespace
