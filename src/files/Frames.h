#pragma once
// Video frames: numbered 24-bit BMP files written from the picture, the
// templates their heads come from, the film strip of 24 tiles, and BMP
// pictures read back for drawing. Readers parse from bytes.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace files {

constexpr int kBmpHeaderBytes = 54;       // file header (14) + BITMAPINFOHEADER (40)
constexpr int kFrameHeadBytes = 256000;   // a frame starts with this much of its template
constexpr int kMaxFrameDeletions = 2000;  // "Record video" deletes at most this many old frames
constexpr const char* kVideoDirectory = "video";
constexpr const char* kStripFile = "data/filedem24.bmp";
constexpr int kStripRowBytes = 25344;     // 8448 pixels
constexpr int kStripWidth = 8448;
constexpr int kTileBytes = 1056;          // 352 pixels
constexpr int kTilePixels = 352;
constexpr int kStripTiles = 24;

// A frame number as its file names write it: four digits, zero-padded
// (0007, 0999, 1000); 10000 and above as they are.
std::string frameDigits(int number);
// prefix + digits + ".bmp": numberedFile("video/file", 7) is "video/file0007.bmp".
std::string numberedFile(const std::string& prefix, int number);
// The frame file of a number, in the "video" directory.
std::string frameFileName(int number);
// The template of a frame size: "data/f_352_704.bmp".
std::string templateFileName(int width, int height);

// What a BMP header says.
struct BmpInfo {
    std::uint32_t fileSize = 0;
    std::uint32_t offset = 0;  // where the pixels start (bfOffBits)
    std::uint32_t infoSize = 0;
    std::int32_t width = 0, height = 0;  // height < 0: top row first
    int bits = 0;
    std::uint32_t compression = 0;
};
// The header of a BMP from its first bytes; nullopt when the bytes are no BMP
// header (signature, info header of 12 or at least 40 bytes).
std::optional<BmpInfo> parseBmpInfo(const std::uint8_t* data, std::size_t size);
// Bytes of one pixel row of a 24-bit BMP: 3 per pixel, padded to 4.
inline std::uint32_t bmpStride(int width) { return (3u * static_cast<std::uint32_t>(width) + 3u) & ~3u; }
// A correct header of a 24-bit, bottom-up BMP of width x height, pixels at byte 54.
std::vector<std::uint8_t> makeBmpHeader(int width, int height);

// The head of a frame, from the template's bytes.
enum class TemplateUse {
    Taken,    // the template's first bytes
    Missing,  // no template: a header of its own
    Unfit,    // not a 24-bit BMP of the frame size with its pixels inside the head: a header of its own
};
// Fills `head` (kFrameHeadBytes) from the bytes of a template file; on Missing
// pass no bytes. A head of its own is zeros behind a correct header.
TemplateUse takeTemplate(const std::uint8_t* data, std::size_t size, bool found, int width, int height,
                         std::span<std::uint8_t> head);
// The same from the template's file.
// Only the head (kFrameHeadBytes) of the template is read.
TemplateUse loadTemplate(const std::string& path, int width, int height, std::span<std::uint8_t> head);

// Gives file row r (0 = the bottom row): 3 * width bytes, blue, green, red.
using RowSource = std::function<void(int fileRow, std::uint8_t* bgr)>;

enum class WriteResult { Written, NoDirectory, Failed };
// Writes a frame: the head, then from the pixel offset the head's header gives
// `height` rows of `width` pixels, bottom row first. The file is as long as
// the head or as the pixels reach, whichever is longer. A head whose offset
// lies outside it is refused (Failed).
WriteResult writeFrame(const std::string& path, std::span<const std::uint8_t> head, int width, int height,
                       const RowSource& row);

// Whether a directory or a file of that name exists (nothing is created).
bool directoryExists(const std::string& path);
bool fileExists(const std::string& path);

// Deletes prefix0000.bmp, prefix0001.bmp, ... up to the first that cannot be
// opened, at most `limit` files; returns how many it deleted.
int deleteFrames(const std::string& prefix, int limit);

// The film strip: a 24-bit bottom-up BMP 8448 pixels wide whose rows all lie
// within the file (`fileSize` bytes); nullopt for anything else.
struct StripInfo {
    std::uint32_t offset = 0;
    int height = 0;
};
std::optional<StripInfo> parseStrip(const std::uint8_t* data, std::size_t size, std::uint64_t fileSize);
std::optional<StripInfo> openStrip(const std::string& path);
// The byte where row r (from the bottom) of tile `tile` (0 = leftmost) starts.
inline std::uint64_t tileOffset(const StripInfo& s, int row, int tile) {
    return s.offset + static_cast<std::uint64_t>(kStripRowBytes) * static_cast<std::uint64_t>(row) +
           static_cast<std::uint64_t>(kTileBytes) * static_cast<std::uint64_t>(tile);
}
// Writes one tile into the existing strip: rows 0 .. min(height, strip height) - 1,
// min(width, 352) pixels each, so nothing lands outside the tile or the file.
bool writeTile(const std::string& path, const StripInfo& strip, int tile, int width, int height,
               const RowSource& row);

// A picture read from a BMP: colours r + 256 g + 65536 b, top row first.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
};
constexpr int kMaxPictureSide = 16384;
constexpr std::int64_t kMaxPicturePixels = std::int64_t{1} << 24;
// 24- and 32-bit uncompressed BMPs, either row order, up to kMaxPictureSide a
// side and kMaxPicturePixels; nullopt for others or when the pixels do not lie
// within the bytes.
std::optional<Picture> parseBmp(const std::uint8_t* data, std::size_t size);
// The largest such file: the largest picture at 4 bytes a pixel, with a
// margin for its headers; a larger file is refused unread.
constexpr std::size_t kMaxBmpFile = 4 * static_cast<std::size_t>(kMaxPicturePixels) + (std::size_t{1} << 20);
// nullopt also when the file cannot be read (missing, no regular file, larger
// than kMaxBmpFile).
std::optional<Picture> readBmp(const std::string& path);

}  // namespace files
