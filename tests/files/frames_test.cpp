// Video frames as files: their names, the head a template gives them, the
// pixel rows behind it, the deletion of old frames, the film strip's tiles and
// BMP pictures read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../support/WorkDir.h"
#include "files/Frames.h"

namespace {

using testing_support::WorkDir;

// Row r of the frame: every byte is (r + column byte) mod 251, so rows and
// their order show in the file.
files::RowSource rampRows(int width) {
    return [width](int r, std::uint8_t* bgr) {
        for (int k = 0; k < 3 * width; ++k) bgr[k] = static_cast<std::uint8_t>((r + k) % 251);
    };
}

TEST(FrameFiles, NamesArePaddedToFourDigitsUpTo9999) {
    const struct {
        int number;
        const char* name;
    } cases[] = {{0, "video/file0000.bmp"},    {7, "video/file0007.bmp"},    {9, "video/file0009.bmp"},
                 {10, "video/file0010.bmp"},   {999, "video/file0999.bmp"},  {1000, "video/file1000.bmp"},
                 {9999, "video/file9999.bmp"}, {10000, "video/file10000.bmp"}, {123456, "video/file123456.bmp"}};
    for (const auto& c : cases) EXPECT_EQ(files::frameFileName(c.number), c.name) << c.number;
    EXPECT_EQ(files::numberedFile("video1_2/", 3), "video1_2/0003.bmp");
    EXPECT_EQ(files::templateFileName(352, 704), "data/f_352_704.bmp");
    EXPECT_EQ(files::templateFileName(8448, 704), "data/f_8448_704.bmp");
}

TEST(FrameFiles, AHeadOfItsOwnIsACorrectBmpHeaderOfTheFrameSize) {
    std::vector<std::uint8_t> head(files::kFrameHeadBytes, 0xEE);  // stale bytes of an earlier template
    EXPECT_EQ(files::takeTemplate(nullptr, 0, false, 352, 100, head), files::TemplateUse::Missing);
    const auto info = files::parseBmpInfo(head.data(), head.size());
    ASSERT_TRUE(info);
    EXPECT_EQ(info->offset, 54u);
    EXPECT_EQ(info->infoSize, 40u);
    EXPECT_EQ(info->width, 352);
    EXPECT_EQ(info->height, 100);
    EXPECT_EQ(info->bits, 24);
    EXPECT_EQ(info->compression, 0u);
    EXPECT_EQ(info->fileSize, 54u + 3u * 352 * 100);
    for (std::size_t k = 54; k < head.size(); ++k) ASSERT_EQ(head[k], 0) << "no stale byte at " << k;
}

TEST(FrameFiles, ATemplateGivesTheHeadOnlyWhenItFitsTheFrame) {
    // A template as another program writes it: a larger info header, its own resolution.
    std::vector<std::uint8_t> good = files::makeBmpHeader(352, 704);
    good[10] = 122;   // pixels after a 108-byte info header
    good[14] = 108;
    good[38] = 0xD2;  // 1234 pixels per metre
    good[39] = 0x04;
    good.resize(122 + 3 * 352 * 704, 0x55);
    std::vector<std::uint8_t> head(files::kFrameHeadBytes);
    ASSERT_EQ(files::takeTemplate(good.data(), good.size(), true, 352, 704, head), files::TemplateUse::Taken);
    EXPECT_TRUE(std::equal(head.begin(), head.end(), good.begin())) << "the template's first 256000 bytes";

    // A short template: its bytes, then zeros.
    const std::vector<std::uint8_t> small = files::makeBmpHeader(120, 100);
    ASSERT_EQ(files::takeTemplate(small.data(), small.size(), true, 120, 100, head), files::TemplateUse::Taken);
    EXPECT_TRUE(std::equal(small.begin(), small.end(), head.begin()));
    EXPECT_EQ(head[60], 0);

    const auto unfit = [&](std::vector<std::uint8_t> bytes, const char* why) {
        EXPECT_EQ(files::takeTemplate(bytes.data(), bytes.size(), true, 352, 704, head), files::TemplateUse::Unfit)
            << why;
        const auto info = files::parseBmpInfo(head.data(), head.size());
        ASSERT_TRUE(info) << why;
        EXPECT_EQ(info->width, 352) << why;
        EXPECT_EQ(info->offset, 54u) << why;
    };
    unfit(files::makeBmpHeader(512, 512), "another size");
    std::vector<std::uint8_t> b = good;
    b[28] = 8;
    unfit(b, "8 bits a pixel");
    b = good;
    b[10] = 0x10;  // offset 0x10000 + ... beyond the head
    b[12] = 0x10;
    unfit(b, "pixels beyond the head");
    b = good;
    b[10] = 20;
    unfit(b, "pixels inside the header");
    // Found by the fuzzer: an info size near 2^32 made 14 + size wrap round to
    // 12, so pixels starting at byte 13 passed for "after the headers".
    b = good;
    b[10] = 13;
    b[14] = 0xFE;
    b[15] = b[16] = b[17] = 0xFF;
    unfit(b, "an info size that wraps round");
    b = good;
    b[0] = 'X';
    unfit(b, "no BMP");
    unfit({}, "empty file");
}

TEST(FrameFiles, AFrameIsTheHeadThenBottomUpRowsAtTheOffset) {
    WorkDir dir;
    std::filesystem::create_directory("video");
    std::vector<std::uint8_t> head(files::kFrameHeadBytes);
    const struct {
        int w, h;
        std::size_t length;
    } sizes[] = {{512, 512, 54 + 3 * 512 * 512}, {352, 100, 256000}, {120, 100, 256000}};
    for (const auto& s : sizes) {
        files::takeTemplate(nullptr, 0, false, s.w, s.h, head);
        ASSERT_EQ(files::writeFrame("video/file0000.bmp", head, s.w, s.h, rampRows(s.w)), files::WriteResult::Written);
        const auto bytes = WorkDir::read("video/file0000.bmp");
        ASSERT_EQ(bytes.size(), s.length) << s.w << " x " << s.h;
        EXPECT_TRUE(std::equal(head.begin(), head.begin() + 54, bytes.begin()));
        for (int r : {0, 1, s.h - 1})
            for (int k : {0, 1, 3 * s.w - 1})
                ASSERT_EQ(bytes[54 + 3 * s.w * r + k], (r + k) % 251) << "row " << r << " byte " << k;
    }
    // The offset the template gives.
    std::vector<std::uint8_t> templ = files::makeBmpHeader(352, 704);
    templ[10] = 122;
    templ[14] = 108;
    templ.resize(122 + 3 * 352 * 704, 0);
    files::takeTemplate(templ.data(), templ.size(), true, 352, 704, head);
    ASSERT_EQ(files::writeFrame("video/file0001.bmp", head, 352, 704, rampRows(352)), files::WriteResult::Written);
    const auto bytes = WorkDir::read("video/file0001.bmp");
    ASSERT_EQ(bytes.size(), 122u + 3 * 352 * 704);
    EXPECT_EQ(bytes[122 + 3 * 352 * 5], 5);
}

TEST(FrameFiles, AMissingDirectoryIsToldApartFromOtherFailures) {
    WorkDir dir;
    std::vector<std::uint8_t> head(files::kFrameHeadBytes);
    files::takeTemplate(nullptr, 0, false, 120, 100, head);
    EXPECT_EQ(files::writeFrame("video/file0000.bmp", head, 120, 100, rampRows(120)), files::WriteResult::NoDirectory);
    EXPECT_FALSE(std::filesystem::exists("video")) << "the directory is never created";
    std::filesystem::create_directories("video/file0000.bmp");  // a directory where the frame would go
    EXPECT_EQ(files::writeFrame("video/file0000.bmp", head, 120, 100, rampRows(120)), files::WriteResult::Failed);
    // A head whose offset lies outside it writes nothing.
    std::vector<std::uint8_t> bad = head;
    bad[10] = 0xFF;
    bad[11] = 0xFF;
    bad[12] = 0xFF;
    EXPECT_EQ(files::writeFrame("video/file0001.bmp", bad, 120, 100, rampRows(120)), files::WriteResult::Failed);
    EXPECT_FALSE(std::filesystem::exists("video/file0001.bmp"));
}

TEST(FrameFiles, OldFramesAreDeletedUpToTheFirstGap) {
    WorkDir dir;
    std::filesystem::create_directory("video");
    for (int k : {0, 1, 2, 4}) std::ofstream(files::frameFileName(k)) << "old";
    EXPECT_EQ(files::deleteFrames("video/file", 2), 2) << "at most the limit";
    EXPECT_TRUE(std::filesystem::exists("video/file0002.bmp"));
    EXPECT_EQ(files::deleteFrames("video/file", 2000), 0) << "0000 is missing now: nothing more";
    std::ofstream(files::frameFileName(0)) << "old";
    EXPECT_EQ(files::deleteFrames("video/file", 2000), 1);
    std::filesystem::remove("video/file0002.bmp");
    std::ofstream(files::frameFileName(0)) << "old";
    std::ofstream(files::frameFileName(1)) << "old";
    EXPECT_EQ(files::deleteFrames("video/file", 2000), 2);
    EXPECT_TRUE(std::filesystem::exists("video/file0004.bmp")) << "beyond the gap at 0002";
}

// A strip of `rows` rows, every pixel byte 0xAA.
void writeStrip(int rows) {
    std::vector<std::uint8_t> bytes = files::makeBmpHeader(files::kStripWidth, rows);
    bytes.resize(54 + static_cast<std::size_t>(files::kStripRowBytes) * rows, 0xAA);
    WorkDir::write(files::kStripFile, bytes);
}

TEST(FilmStrip, TheFirstTileIsTheRightmostAndATileStaysInsideItsPlace) {
    WorkDir dir;
    std::filesystem::create_directory("data");
    writeStrip(4);
    const auto strip = files::openStrip(files::kStripFile);
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->offset, 54u);
    EXPECT_EQ(strip->height, 4);
    EXPECT_EQ(files::tileOffset(*strip, 0, 23), 54u + 1056 * 23);
    EXPECT_EQ(files::tileOffset(*strip, 2, 0), 54u + 25344 * 2);

    // The first frame (videoTick 0) goes to tile 23; frames 704 rows high and
    // 512 wide are cut to the strip's 4 rows and the tile's 352 pixels.
    ASSERT_TRUE(files::writeTile(files::kStripFile, *strip, 23, 512, 704, rampRows(512)));
    ASSERT_TRUE(files::writeTile(files::kStripFile, *strip, 0, 352, 704, rampRows(352)));
    const auto bytes = WorkDir::read(files::kStripFile);
    ASSERT_EQ(bytes.size(), 54u + 25344 * 4) << "the file does not grow";
    for (int r = 0; r < 4; ++r) {
        const std::size_t right = 54 + 25344 * r + 1056 * 23, left = 54 + 25344 * r;
        EXPECT_EQ(bytes[right], r % 251);
        EXPECT_EQ(bytes[right + 1055], (r + 1055) % 251);
        EXPECT_EQ(bytes[right - 1], 0xAA) << "tile 22 untouched";
        EXPECT_EQ(bytes[left], r % 251);
        EXPECT_EQ(bytes[left + 1056], 0xAA) << "tile 1 untouched";
    }
    EXPECT_FALSE(files::writeTile(files::kStripFile, *strip, 24, 352, 704, rampRows(352)));
    EXPECT_FALSE(files::writeTile(files::kStripFile, *strip, -1, 352, 704, rampRows(352)));
}

TEST(FilmStrip, OnlyA24BitStrip8448WideWhoseRowsLieInTheFileIsTaken) {
    const auto header = [](int w, int h, int bits) {
        std::vector<std::uint8_t> b = files::makeBmpHeader(w, h);
        b[28] = static_cast<std::uint8_t>(bits);
        return b;
    };
    const std::uint64_t full = 54 + 25344ull * 704;
    EXPECT_TRUE(files::parseStrip(header(8448, 704, 24).data(), 54, full));
    EXPECT_FALSE(files::parseStrip(header(8448, 704, 24).data(), 54, full - 1)) << "a short file";
    EXPECT_FALSE(files::parseStrip(header(8448, 704, 32).data(), 54, full * 2));
    EXPECT_FALSE(files::parseStrip(header(352, 704, 24).data(), 54, full));
    EXPECT_FALSE(files::parseStrip(header(8448, -704, 24).data(), 54, full)) << "top row first";
    EXPECT_FALSE(files::parseStrip(header(8448, 704, 24).data(), 20, full)) << "a cut header";
    WorkDir dir;
    EXPECT_FALSE(files::openStrip(files::kStripFile)) << "no file";
}

TEST(BmpPictures, AWrittenFrameReadsBackAndForeignLayoutsAreRead) {
    WorkDir dir;
    std::filesystem::create_directory("video");
    std::vector<std::uint8_t> head(files::kFrameHeadBytes);
    files::takeTemplate(nullptr, 0, false, 120, 100, head);
    files::writeFrame("video/file0000.bmp", head, 120, 100, rampRows(120));
    const auto pic = files::readBmp("video/file0000.bmp");
    ASSERT_TRUE(pic);
    ASSERT_EQ(pic->width, 120);
    ASSERT_EQ(pic->height, 100);
    // Top row of the picture = last file row (99); pixel 1 of it is bytes 3, 4, 5 (b, g, r).
    const std::uint32_t expected = ((99 + 5) % 251) | (((99 + 4) % 251) << 8) | (((99 + 3) % 251) << 16);
    EXPECT_EQ(pic->pixels[1], expected);

    // 32 bits a pixel, top row first, 3 x 2.
    std::vector<std::uint8_t> b = files::makeBmpHeader(3, -2);
    b[28] = 32;
    for (int k = 0; k < 6; ++k) b.insert(b.end(), {std::uint8_t(k), 0, 0, 0});
    const auto top = files::parseBmp(b.data(), b.size());
    ASSERT_TRUE(top);
    EXPECT_EQ(top->pixels[0], 0u << 16);
    EXPECT_EQ(top->pixels[5], 5u << 16);
    b.pop_back();
    EXPECT_FALSE(files::parseBmp(b.data(), b.size())) << "the last pixel is cut off";
    // 24 bits, width 1: rows padded to 4 bytes.
    std::vector<std::uint8_t> p = files::makeBmpHeader(1, 2);
    p.insert(p.end(), {1, 2, 3, 0, 4, 5, 6, 0});
    const auto padded = files::parseBmp(p.data(), p.size());
    ASSERT_TRUE(padded);
    EXPECT_EQ(padded->pixels[0], 6u | (5u << 8) | (4u << 16)) << "bottom-up: the top row is the second";
    // Every row holds its padding, the last one too: 1 pixel wide and 3 rows
    // is 12 bytes of pixels; cut anywhere inside the last row's padding (or
    // its pixel) the file is refused, whole it is read.
    std::vector<std::uint8_t> three = files::makeBmpHeader(1, 3);
    three.insert(three.end(), {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0});
    EXPECT_TRUE(files::parseBmp(three.data(), three.size()));
    for (std::size_t cut = 1; cut <= 4; ++cut)
        EXPECT_FALSE(files::parseBmp(three.data(), three.size() - cut)) << cut << " bytes short";
    EXPECT_FALSE(files::parseBmp(files::makeBmpHeader(20000, 1).data(), 54)) << "too wide";
    EXPECT_FALSE(files::readBmp("video/none.bmp"));
}

}  // namespace
