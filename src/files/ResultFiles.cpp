/*
 * Makes the text and byte images of the program's result files and reads them back into model
 * values. Text is written with %f and std::to_string; integer text is read by IntReader, which
 * follows %d and saturates at int32. NAK and river files are raw bytes, and picture masks come
 * from 24-bit BMP files. writeFile hands a whole file to replaceFile, so a failed write leaves the
 * old file.
 */
#include "files/ResultFiles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "files/Frames.h"
#include "files/Replace.h"

namespace files {

// Only separators change: "dataN\9_cont.dat" becomes "dataN/9_cont.dat".
std::string localPath(std::string_view programPath) {
    std::string p(programPath);
    std::replace(p.begin(), p.end(), '\\', '/');
    return p;
}

// No reason is asked of replaceFile, so the caller sees only false.
bool writeFile(const std::string& path, std::string_view bytes) { return replaceFile(path, bytes); }

namespace {

std::string fixed(double v) {
    // Under %f the largest finite double has 309 digits before the point, so 512 bytes hold any
    // finite value.
    char buf[512];
    std::snprintf(buf, sizeof buf, "%f", v);
    return buf;
}

// One "%d" conversion as the C library's formatted input makes it: white
// space skipped, an optional sign, digits. No digits: the reading fails (and,
// as the stream then stands still, every later reading fails too).
class IntReader {
public:
    IntReader(const std::uint8_t* d, std::size_t n) : data_(d), size_(n) {}
    std::optional<std::int32_t> next() {
        while (pos_ < size_ && isSpace(data_[pos_])) ++pos_;
        std::size_t p = pos_;
        bool negative = false;
        if (p < size_ && (data_[p] == '+' || data_[p] == '-')) negative = data_[p++] == '-';
        // When no digit follows the white space and optional sign, pos_ stays there, so every
        // later call fails at the same place.
        if (p >= size_ || data_[p] < '0' || data_[p] > '9') return std::nullopt;
        long long v = 0;
        // Digits beyond the int32 range are still consumed, but v stops growing once it is above
        // INT32_MAX, which keeps it well inside long long.
        while (p < size_ && data_[p] >= '0' && data_[p] <= '9') {
            // Out-of-range numbers stay at the nearest int32.
            if (v <= std::numeric_limits<std::int32_t>::max()) v = v * 10 + (data_[p] - '0');
            ++p;
        }
        pos_ = p;
        if (negative) v = -v;
        // For example, "-99999999999" stops growing at 9999999999, is negated and clamps to
        // -2147483648, while "-2147483648" is read exactly.
        v = std::clamp<long long>(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
        return static_cast<std::int32_t>(v);
    }

private:
    static bool isSpace(std::uint8_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
    const std::uint8_t* data_;
    std::size_t size_, pos_ = 0;
};

std::int32_t saturate(long long v) {
    return static_cast<std::int32_t>(std::clamp<long long>(v, std::numeric_limits<std::int32_t>::min(),
                                                           std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

const char* sweepTableName(SweepTable t) {
    switch (t) {
        case SweepTable::Count: return "dataN\\9_cont.dat";
        case SweepTable::TimeMean: return "dataN\\9_Tsr.dat";
        case SweepTable::TimeDev: return "dataN\\9_DTsr.dat";
        case SweepTable::BMean: return "dataN\\9_Bcol.dat";
        case SweepTable::BDev: return "dataN\\9_DBcol.dat";
    }
    return "";
}

std::string sweepTableText(const model::Sweep& s, SweepTable t) {
    std::string out;
    // Both counts are clamped to the arrays' size, so an out-of-range sweepRow or sweepCols cannot
    // index past them.
    const int rows = std::clamp(s.sweepRow, 0, model::kSweepSize);
    const int cols = std::clamp(s.sweepCols, 0, model::kSweepSize);
    for (int i = 0; i < rows; ++i) {
        out += std::to_string(i + s.sweepLmin);
        for (int j = 0; j < cols; ++j) {
            // The arrays are indexed column first, and a row's label is its index plus sweepLmin.
            const std::int32_t n = s.sweepCount[j][i];
            out += ' ';
            // An empty cell prints "0" and never divides by its zero count. Each cell is a space,
            // its value and a space: Count values {0, 4} in row 0 with sweepLmin 5 give "5 0  4
            // \n".
            if (n == 0) out += '0';
            else switch (t) {
                case SweepTable::Count: out += std::to_string(n); break;
                case SweepTable::TimeMean: out += fixed(static_cast<double>(s.sweepTimeSum[j][i]) / n); break;
                case SweepTable::TimeDev: out += fixed(s.sweepTimeDev[j][i]); break;
                case SweepTable::BMean: out += fixed(static_cast<double>(s.sweepBSum[j][i]) / n); break;
                case SweepTable::BDev: out += fixed(s.sweepBDev[j][i]); break;
            }
            out += ' ';
        }
        out += '\n';
    }
    return out;
}

Series parseSeries(const std::uint8_t* data, std::size_t size) {
    Series s;
    IntReader in(data, size);
    // A record is three integers. The first is read and dropped, the second goes to a and the
    // third to b, for at most kSeriesEntries records.
    for (int k = 0; k < model::kSeriesEntries; ++k) {
        const auto first = in.next();
        // Each read runs only when the one before it succeeded, so a record cut short adds
        // nothing.
        const auto second = first ? in.next() : std::nullopt;
        const auto third = second ? in.next() : std::nullopt;
        if (!third) break;  // no further whole record
        s.a.push_back(*second);
        s.b.push_back(*third);
        // A record whose second value is 0 ends the series but is kept, and the first record never
        // ends it: "0 5 7 1 0 0 2 9 9" gives a = {5, 0} and b = {7, 0}.
        if (*second == 0 && k > 0) break;
    }
    return s;
}

std::string reversedSeriesText(const model::SeriesLists& s) {
    std::string out;
    const int n = std::clamp(s.seriesLength, 0, model::kSeriesEntries);
    for (int i = 0; i < n; ++i) {
        out += std::to_string(i) + "  " + std::to_string(s.seriesA[n - 1 - i]) + "  " +
               std::to_string(s.seriesB[n - 1 - i]) + "  \n";
    }
    return out;
}

LambdaFiles lambdaFiles(const model::SeriesLists& s, int entries) {
    LambdaFiles f;
    const int n = std::max(entries, 0);
    f.entries = n;
    // Entries past the lists read as 0; those past the series read the lists as they stand.
    const auto value = [](const auto& list, int i) -> long long {
        return i < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(i)] : 0;
    };
    // The scale: the mean magnitude of the first list over the series held.
    const int held = std::min(n, std::clamp(s.seriesLength, 0, model::kSeriesEntries));
    double sum = 0;
    for (int i = 0; i < held; ++i) sum += std::fabs(static_cast<double>(s.seriesA[i]));
    const double scale = held > 0 ? sum / held : 0.0;
    // The header shows entries as given, even a negative one, while the line count n is at least
    // 0. A scale of 0 gives a reciprocal of 0.
    f.ro = std::to_string(entries) + "  " + fixed(scale) + "  " + fixed(scale != 0 ? 1.0 / scale : 0.0) + "  ";
    long long runA = 0, runB = 0;
    for (int i = 0; i < n; ++i) {
        const long long a = value(s.seriesA, i), b = value(s.seriesB, i);
        const long long da = i > 0 ? a - value(s.seriesA, i - 1) : 0, db = i > 0 ? b - value(s.seriesB, i - 1) : 0;
        runA += a;
        runB += b;
        const long long ko[8] = {i, a, b, da, db, runA, runB, a + b};
        // Differences are 0 in row 0. The last column is the running mean of a, truncated toward
        // zero, with a itself in row 0: for a = 4, -2, row 1 has da = -6, runA = 2 and mean 2 / 2
        // = 1.
        const long long lo[13] = {i,          a,          b,          a - b,      std::min(a, b),
                                  std::max(a, b), a < 0 ? -a : a, b < 0 ? -b : b, da,   db,
                                  a > b ? 1 : (a < b ? -1 : 0), runA - runB, i > 0 ? runA / (i + 1) : a};
        // Columns: the index, five spaces, the values two spaces apart.
        for (int c = 0; c < 8; ++c) f.ko += (c == 0 ? "" : c == 1 ? "     " : "  ") + std::to_string(saturate(ko[c]));
        f.ko += '\n';
        // saturate clamps every column before printing, so a running sum beyond 2147483647 prints
        // as 2147483647.
        for (int c = 0; c < 13; ++c) f.lo += (c == 0 ? "" : c == 1 ? "     " : "  ") + std::to_string(saturate(lo[c]));
        f.lo += '\n';
    }
    return f;
}

std::string nakBytes(const NakTable& table) {
    std::string out(kNakBytes, '\0');
    for (std::size_t k = 0; k < table.size(); ++k) {
        const auto v = static_cast<std::uint32_t>(table[k]);
        // Each entry is stored as four bytes, least significant first: -2 becomes FE FF FF FF.
        for (int b = 0; b < 4; ++b) out[4 * k + b] = static_cast<char>((v >> (8 * b)) & 0xFF);
    }
    return out;
}

std::optional<NakTable> parseNak(const std::uint8_t* data, std::size_t size) {
    // Only a file of exactly kNakBytes bytes is read, and its bytes are joined in the same order
    // they were written.
    if (size != kNakBytes) return std::nullopt;
    NakTable t{};
    for (std::size_t k = 0; k < t.size(); ++k) {
        std::uint32_t v = 0;
        for (int b = 0; b < 4; ++b) v |= static_cast<std::uint32_t>(data[4 * k + b]) << (8 * b);
        t[k] = static_cast<std::int32_t>(v);
    }
    return t;
}

std::string riverBytes(const std::vector<std::uint8_t>& planes, int blocks) {
    const std::size_t block = 4 * std::size_t{model::kRiverPlane};
    // Block k holds the four planes starting at plane k, so blocks overlap: two blocks hold planes
    // 0..3 and 1..4, which needs five planes. Too few planes or negative blocks give "".
    if (blocks < 0 || planes.size() < (static_cast<std::size_t>(blocks) + 3) * model::kRiverPlane) return {};
    std::string out(static_cast<std::size_t>(blocks) * block, '\0');
    for (int k = 0; k < blocks; ++k)
        std::copy_n(planes.begin() + static_cast<std::ptrdiff_t>(k) * model::kRiverPlane, block,
                    out.begin() + static_cast<std::ptrdiff_t>(k * block));
    return out;
}

bool parseRiver(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& planes, int blocks) {
    const std::size_t block = 4 * std::size_t{model::kRiverPlane};
    if (blocks < 0 || size != static_cast<std::size_t>(blocks) * block) return false;
    if (planes.size() < (static_cast<std::size_t>(blocks) + 3) * model::kRiverPlane) return false;
    // Blocks are copied in order, each over three planes of the block before it, so the later
    // block wins where they overlap. A wrong size returns false before any plane changes.
    for (int k = 0; k < blocks; ++k)
        std::copy_n(data + k * block, block, planes.begin() + static_cast<std::ptrdiff_t>(k) * model::kRiverPlane);
    return true;
}

std::vector<std::int32_t> parseQhistPoints(const std::uint8_t* data, std::size_t size, int groups) {
    std::vector<std::int32_t> firsts;
    IntReader in(data, size);
    for (int g = 0; g < groups; ++g) {
        const auto first = in.next();
        if (!first) break;
        firsts.push_back(*first);
        bool whole = true;
        for (int k = 0; k < 16 && whole; ++k) whole = in.next().has_value();
        // A group cut short still keeps its first number: "7 1 2" read with groups 2 gives {7}.
        if (!whole) break;
    }
    return firsts;
}

std::size_t pictureFileLimit(int width, int height) {
    // Negative sizes count as 0, which leaves only kPictureHeadRoom.
    return kPictureHeadRoom + std::size_t{bmpStride(std::max(width, 0))} * static_cast<std::size_t>(std::max(height, 0));
}

PictureMask parsePictureMask(const std::uint8_t* data, std::size_t size, int width, int height) {
    PictureMask p;
    p.width = std::max(width, 0);
    p.height = std::max(height, 0);
    p.set.assign(static_cast<std::size_t>(p.width) * p.height, 0);
    const std::string wanted =
        "not a 24-bit picture of " + std::to_string(p.width) + " x " + std::to_string(p.height) + " pixels";
    const std::optional<BmpInfo> info = parseBmpInfo(data, size);
    // Only an uncompressed 24-bit picture of exactly this width and height is accepted, stored
    // either bottom-up (positive height) or top-down (negated height). Anything else returns the
    // all-zero mask with readable false.
    if (!info || info->bits != 24 || info->compression != 0 || info->width != p.width ||
        (info->height != p.height && info->height != -static_cast<std::int64_t>(p.height))) {
        p.problem = wanted;
        return p;
    }
    const bool topDown = info->height < 0 && p.height > 0;
    const std::uint64_t stride = bmpStride(p.width);
    // The pixels may not start inside the 14-byte file header or the info header, and every row
    // must end within size.
    const std::uint64_t headEnd = 14 + std::uint64_t{info->infoSize};
    if (info->offset < headEnd || info->offset + stride * static_cast<std::uint64_t>(p.height) > size) {
        p.problem = std::to_string(size) + " bytes: the pixels do not lie within the file";
        return p;
    }
    for (int r = 0; r < p.height; ++r) {
        const std::size_t start = info->offset + static_cast<std::size_t>(r) * stride;
        // A bottom-up file stores its last row first, so file row 0 becomes y = height - 1.
        const int y = topDown ? r : p.height - 1 - r;
        // A pixel is set when its first byte, which is blue in the BMP's blue-green-red order,
        // exceeds 60: bytes 200, 10, 10 set it.
        for (int x = 0; x < p.width; ++x)
            if (data[start + 3 * static_cast<std::size_t>(x)] > 60) p.set[static_cast<std::size_t>(y) * p.width + x] = 1;
    }
    p.readable = true;
    return p;
}

}  // namespace files
