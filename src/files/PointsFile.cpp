#include "files/PointsFile.h"

#include <vector>

#include "files/Input.h"
#include "files/PlaneFile.h"
#include "files/ResultFiles.h"

namespace files {

namespace {

// One decimal integer after white space, as %d takes it: optional sign and
// digits. The value wraps like the 32-bit number it is stored in.
class Numbers {
public:
    Numbers(const unsigned char* d, std::size_t n) : data_(d), size_(n) {}
    bool next(std::int32_t& out) {
        if (failed_) return false;
        while (pos_ < size_ && isSpace(data_[pos_])) ++pos_;
        std::size_t p = pos_;
        bool negative = false;
        if (p < size_ && (data_[p] == '+' || data_[p] == '-')) negative = data_[p++] == '-';
        if (p >= size_ || data_[p] < '0' || data_[p] > '9') {
            failed_ = true;  // the stream stops at the first thing that is not a number
            return false;
        }
        std::uint32_t v = 0;
        while (p < size_ && data_[p] >= '0' && data_[p] <= '9') v = v * 10u + static_cast<std::uint32_t>(data_[p++] - '0');
        pos_ = p;
        out = static_cast<std::int32_t>(negative ? 0u - v : v);
        return true;
    }

private:
    static bool isSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
    const unsigned char* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
    bool failed_ = false;
};

}  // namespace

PointsRead parsePoints(const unsigned char* data, std::size_t size, long long group,
                       std::array<std::int16_t, kPointsPairs>& columns, std::array<std::int16_t, kPointsPairs>& rows) {
    PointsRead r;
    r.opened = true;
    Numbers in(data, size);
    std::int32_t v = 0;
    // The groups before, then the result value of this one.
    // No file holds more numbers than bytes: a larger index only runs out.
    const long long limit = static_cast<long long>(size / 2 + 1);
    const long long skip = (group < 0 ? 0 : (group > limit ? limit : group)) * kPointsGroup + 1;
    for (long long k = 0; k < skip; ++k)
        if (!in.next(v)) return r;
    for (int k = 0; k < 2 * kPointsPairs; ++k) {
        if (!in.next(v)) return r;
        (k % 2 == 0 ? columns : rows)[static_cast<std::size_t>(k / 2)] = static_cast<std::int16_t>(v);
        ++r.pairsRead;
    }
    return r;
}

PointsRead readPoints(const std::string& path, long long group, std::array<std::int16_t, kPointsPairs>& columns,
                      std::array<std::int16_t, kPointsPairs>& rows) {
    std::vector<std::uint8_t> bytes;
    PointsRead r;
    const Loaded l = loadFile(localPath(path), kMaxPointsFile, bytes, r.refusal);
    if (l == Loaded::Missing) r.refusal.clear();
    if (l != Loaded::Ok) return r;
    return parsePoints(bytes.data(), bytes.size(), group, columns, rows);
}

}  // namespace files
