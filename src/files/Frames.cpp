/*
 * Builds, writes and reads 24-bit BMP files for video frames, for a film strip of tiles and for
 * pictures to draw. Headers are parsed from byte buffers, while reading goes through loadHead or
 * loadFile and frame writing through replaceFile. takeTemplate gives a frame its head: either a
 * fitting template's first bytes, or zeros behind makeBmpHeader's header. writeFrame then lays
 * rows in from the head's pixel offset and writes the whole file at once. parseStrip checks that
 * every strip row lies within the file, so writeTile can patch rows in place; parseBmp turns
 * either row order into top-first colour words.
 */
#include "files/Frames.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "files/Input.h"
#include "files/Replace.h"

namespace files {

namespace {

// Little-endian: bytes 01 02 00 00 give 0x0201, which is 513.
std::uint32_t u32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t u16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
void put32(std::uint8_t* p, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) p[k] = static_cast<std::uint8_t>(v >> (8 * k));
}
void put16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

// The head of its own: zeros behind a correct header.
void ownHead(int width, int height, std::span<std::uint8_t> head) {
    // Zeroing first keeps every byte past the 54-byte header zero when the head is longer.
    std::fill(head.begin(), head.end(), std::uint8_t{0});
    const std::vector<std::uint8_t> h = makeBmpHeader(width, height);
    // The min keeps a head shorter than 54 bytes from being overrun; such a head gets a cut-off
    // header.
    std::copy_n(h.begin(), std::min(h.size(), head.size()), head.begin());
}

// The first byte after both headers, counted without wrapping: an info size
// near 2^32 would otherwise make any offset look past the headers.
std::uint64_t pixelStart(const BmpInfo& info) { return 14 + std::uint64_t{info.infoSize}; }

}  // namespace

std::string frameDigits(int number) {
    std::string digits = std::to_string(number);
    // Only non-negative numbers are padded: 42 gives "0042", 12345 stays as it is, and -7 stays
    // "-7".
    if (number >= 0 && digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
    return digits;
}

std::string numberedFile(const std::string& prefix, int number) { return prefix + frameDigits(number) + ".bmp"; }

// The program names it "video\file": the backslash is the directory separator.
std::string frameFileName(int number) { return numberedFile(std::string(kVideoDirectory) + "/file", number); }

std::string templateFileName(int width, int height) {
    return "data/f_" + std::to_string(width) + "_" + std::to_string(height) + ".bmp";
}

std::optional<BmpInfo> parseBmpInfo(const std::uint8_t* data, std::size_t size) {
    // 26 bytes cover every field the 12-byte core header needs; the 40-byte header needs 54, which
    // is checked below.
    if (size < 26 || data[0] != 'B' || data[1] != 'M') return std::nullopt;
    BmpInfo info;
    info.fileSize = u32(data + 2);
    info.offset = u32(data + 10);
    info.infoSize = u32(data + 14);
    // In the core header, width, height, planes and bits are 16-bit fields at bytes 18, 20, 22 and
    // 24; its height is read as signed.
    if (info.infoSize == 12) {  // the old core header: 16-bit sizes
        info.width = u16(data + 18);
        info.height = static_cast<std::int16_t>(u16(data + 20));
        info.bits = u16(data + 24);
        return info;
    }
    // Any info size of 40 or more is read as a BITMAPINFOHEADER; larger headers only add fields
    // after these.
    if (info.infoSize < 40 || size < 14 + 40) return std::nullopt;
    info.width = static_cast<std::int32_t>(u32(data + 18));
    info.height = static_cast<std::int32_t>(u32(data + 22));
    info.bits = u16(data + 28);
    info.compression = u32(data + 30);
    return info;
}

std::vector<std::uint8_t> makeBmpHeader(int width, int height) {
    std::vector<std::uint8_t> h(kBmpHeaderBytes, 0);
    // Width 352 gives stride 1056, and height 704 gives 743424 pixel bytes, so the file size is
    // 743478.
    const std::uint32_t image = bmpStride(width) * static_cast<std::uint32_t>(height);
    h[0] = 'B';
    h[1] = 'M';
    put32(&h[2], kBmpHeaderBytes + image);
    put32(&h[10], kBmpHeaderBytes);
    put32(&h[14], 40);
    put32(&h[18], static_cast<std::uint32_t>(width));
    put32(&h[22], static_cast<std::uint32_t>(height));
    // One plane at 24 bits; compression at byte 30 stays zero, meaning uncompressed.
    put16(&h[26], 1);
    put16(&h[28], 24);
    put32(&h[34], image);
    // 2835 pixels per metre, in both directions.
    put32(&h[38], 2835);  // 72 dpi
    put32(&h[42], 2835);
    return h;
}

TemplateUse takeTemplate(const std::uint8_t* data, std::size_t size, bool found, int width, int height,
                         std::span<std::uint8_t> head) {
    if (!found) {
        ownHead(width, height, head);
        return TemplateUse::Missing;
    }
    const auto info = parseBmpInfo(data, size);
    // The offset must lie at or past the end of both headers and within the head, so the rows
    // writeFrame lays at that offset start inside the head or right after it.
    const bool fits = info && info->bits == 24 && info->compression == 0 && info->width == width &&
                      info->height == height && info->offset >= pixelStart(*info) && info->offset <= head.size();
    if (!fits) {
        ownHead(width, height, head);
        return TemplateUse::Unfit;
    }
    // The head is the template's first bytes; a shorter template leaves zeros.
    const std::size_t n = std::min(size, head.size());
    std::copy_n(data, n, head.begin());
    std::fill(head.begin() + static_cast<std::ptrdiff_t>(n), head.end(), std::uint8_t{0});
    return TemplateUse::Taken;
}

TemplateUse loadTemplate(const std::string& path, int width, int height, std::span<std::uint8_t> head) {
    std::vector<std::uint8_t> bytes;
    std::string problem;
    // The problem text is not used. Unreadable or Refused still count as found, so bytes that do
    // not parse give Unfit rather than Missing.
    const Loaded l = loadHead(path, head.size(), bytes, problem);
    // A template that is there but no regular file is one that does not fit.
    return takeTemplate(bytes.data(), bytes.size(), l != Loaded::Missing, width, height, head);
}

WriteResult writeFrame(const std::string& path, std::span<const std::uint8_t> head, int width, int height,
                       const RowSource& row) {
    // The head must reach byte 14 to hold the pixel offset at byte 10.
    if (head.size() < 14 || width < 0 || height < 0) return WriteResult::Failed;
    const std::uint32_t offset = u32(head.data() + 10);
    // An offset below 14 would let the rows overwrite the file header's signature and offset.
    if (offset < 14 || offset > head.size()) return WriteResult::Failed;
    // The picture made whole in memory (the rows from the offset on, over
    // whatever of the head lies there), then put in the file's place.
    std::string bytes(reinterpret_cast<const char*>(head.data()), head.size());
    const std::size_t stride = bmpStride(width);
    std::vector<std::uint8_t> line(stride, 0);
    std::size_t at = offset;
    for (int r = 0; r < height; ++r) {
        // Row 0 is the bottom row and is written first, matching a bottom-up BMP.
        row(r, line.data());
        // Rows inside the head overwrite its bytes; rows past it grow the buffer. With a
        // 256000-byte head, offset 54, stride 1056 and 704 rows, the file grows to 743478 bytes.
        if (bytes.size() < at + stride) bytes.resize(at + stride);
        std::copy(line.begin(), line.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
        at += stride;
    }
    // On failure, NoDirectory is reported only when the path names a parent that is not a
    // directory or cannot be checked; a path without a directory gives Failed.
    if (replaceFile(path, bytes)) return WriteResult::Written;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    std::error_code ec;
    const bool dir = parent.empty() || std::filesystem::is_directory(parent, ec);
    return dir ? WriteResult::Failed : WriteResult::NoDirectory;
}

bool directoryExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

bool fileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

int deleteFrames(const std::string& prefix, int limit) {
    int deleted = 0;
    // Deletion stops at the first missing number, so a gap ends it. A file that exists but cannot
    // be removed is not counted, and the loop goes on to the next.
    for (int k = 0; k < limit; ++k) {
        const std::string name = numberedFile(prefix, k);
        if (!fileExists(name)) break;  // never opened: a FIFO in its place would wait
        if (std::remove(name.c_str()) == 0) ++deleted;
    }
    return deleted;
}

std::optional<StripInfo> parseStrip(const std::uint8_t* data, std::size_t size, std::uint64_t fileSize) {
    const auto info = parseBmpInfo(data, size);
    // A positive height is required, so the strip is bottom-up and tileOffset's row 0 is the
    // bottom row.
    if (!info || info->infoSize < 40 || info->bits != 24 || info->compression != 0 ||
        info->width != kStripWidth || info->height <= 0 || info->offset < pixelStart(*info))
        return std::nullopt;
    StripInfo s;
    s.offset = info->offset;
    s.height = info->height;
    // Computed in 64 bits: offset 54 with 288 rows ends at 54 + 25344 * 288 = 7299126, which must
    // not exceed the file size.
    const std::uint64_t end =
        static_cast<std::uint64_t>(s.offset) + static_cast<std::uint64_t>(kStripRowBytes) * static_cast<std::uint64_t>(s.height);
    if (end > fileSize) return std::nullopt;
    return s;
}

std::optional<StripInfo> openStrip(const std::string& path) {
    std::vector<std::uint8_t> head;
    std::string problem;
    // Only the 54-byte header is read; the true length comes from file_size, so the rows are
    // checked against the whole file.
    if (loadHead(path, kBmpHeaderBytes, head, problem) != Loaded::Ok) return std::nullopt;
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return std::nullopt;
    return parseStrip(head.data(), head.size(), size);
}

bool writeTile(const std::string& path, const StripInfo& strip, int tile, int width, int height,
               const RowSource& row) {
    // Tiles 0..23 start at most 23 * 1056 = 24288 bytes into a row, so a 1056-byte tile stays
    // within the 25344-byte row.
    if (tile < 0 || tile >= kStripTiles || width <= 0) return false;
    std::FILE* f = std::fopen(path.c_str(), "r+b");
    if (!f) return false;
    const int rows = std::min(height, strip.height);
    const std::size_t bytes = 3u * static_cast<std::size_t>(std::min(width, kTilePixels));
    // The line holds the caller's full width for the row callback, but only the first 352 pixels
    // of it are written.
    std::vector<std::uint8_t> line(3u * static_cast<std::size_t>(width), 0);
    bool ok = true;
    for (int r = 0; ok && r < rows; ++r) {
        row(r, line.data());
        // Each row needs its own seek, because one tile's rows lie a full strip row apart.
        ok = std::fseek(f, static_cast<long>(tileOffset(strip, r, tile)), SEEK_SET) == 0 &&
             std::fwrite(line.data(), 1, bytes, f) == bytes;
    }
    // The file is closed even after a failed row; either failure gives false.
    return std::fclose(f) == 0 && ok;
}

std::optional<Picture> parseBmp(const std::uint8_t* data, std::size_t size) {
    const auto info = parseBmpInfo(data, size);
    if (!info || (info->bits != 24 && info->bits != 32) || info->compression != 0) return std::nullopt;
    // A negative height means top row first. Its size is taken in 64 bits, so negating INT32_MIN
    // cannot overflow.
    const std::int64_t w = info->width, h = info->height < 0 ? -static_cast<std::int64_t>(info->height) : info->height;
    // These bounds keep w * h at most 2^24, so the int casts and the pixel vector stay bounded.
    if (w <= 0 || h <= 0 || w > kMaxPictureSide || h > kMaxPictureSide || w * h > kMaxPicturePixels)
        return std::nullopt;
    const std::uint64_t bpp = static_cast<std::uint64_t>(info->bits) / 8;
    // Rows are padded to 4 bytes: a 24-bit row of 3 pixels takes 9 bytes, rounded up to 12.
    const std::uint64_t stride = (bpp * static_cast<std::uint64_t>(w) + 3) & ~std::uint64_t{3};
    // Every row must lie within the bytes before any is read.
    if (static_cast<std::uint64_t>(info->offset) + stride * static_cast<std::uint64_t>(h) > size) return std::nullopt;
    Picture p;
    p.width = static_cast<int>(w);
    p.height = static_cast<int>(h);
    p.pixels.resize(static_cast<std::size_t>(w * h));
    const bool topDown = info->height < 0;
    for (std::int64_t y = 0; y < h; ++y) {
        // In a bottom-up file, picture row 0 is the file's last row.
        const std::int64_t fileRow = topDown ? y : h - 1 - y;
        const std::uint8_t* src = data + info->offset + stride * static_cast<std::uint64_t>(fileRow);
        for (std::int64_t x = 0; x < w; ++x, src += bpp)
            p.pixels[static_cast<std::size_t>(y * w + x)] =
                static_cast<std::uint32_t>(src[2]) | (static_cast<std::uint32_t>(src[1]) << 8) |
                (static_cast<std::uint32_t>(src[0]) << 16);
    }
    return p;
}

std::optional<Picture> readBmp(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    std::string problem;
    // Files past kMaxBmpFile are refused unread; any result other than Ok gives nullopt.
    if (loadFile(path, kMaxBmpFile, bytes, problem) != Loaded::Ok) return std::nullopt;
    return parseBmp(bytes.data(), bytes.size());
}

}  // namespace files
