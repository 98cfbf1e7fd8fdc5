#include "files/SquareFile.h"

#include <cstdio>
#include <cstring>

namespace files {

bool writeSquare(const std::string& path, std::int32_t ringLength, const model::Row& row) {
    std::FILE* f = std::fopen(path.c_str(), "r+b");
    if (!f) return false;
    unsigned char buf[kSquareFileBytes];
    const std::uint32_t len = static_cast<std::uint32_t>(ringLength);
    for (int k = 0; k < 4; ++k) buf[k] = static_cast<unsigned char>(len >> (8 * k));
    std::memcpy(buf + 4, row.data(), model::kCells);
    const bool ok = std::fwrite(buf, 1, sizeof buf, f) == sizeof buf;
    return std::fclose(f) == 0 && ok;
}

SquareLoad readSquare(const std::string& path, std::int32_t& ringLength, model::Row& row) {
    SquareLoad res;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return res;
    unsigned char buf[kSquareFileBytes];
    const std::size_t n = std::fread(buf, 1, sizeof buf, f);
    std::fclose(f);
    res = parseSquare(buf, n, ringLength, row);
    res.opened = true;
    return res;
}

SquareLoad parseSquare(const unsigned char* data, std::size_t size, std::int32_t& ringLength, model::Row& row) {
    SquareLoad res;
    res.opened = true;
    // Bytes past the 68 of the format are not part of it.
    res.bytes = static_cast<int>(size < kSquareFileBytes ? size : kSquareFileBytes);
    // A short file replaces only the leading bytes it holds.
    std::uint32_t len = static_cast<std::uint32_t>(ringLength);
    for (int k = 0; k < 4 && k < res.bytes; ++k)
        len = (len & ~(0xFFu << (8 * k))) | (static_cast<std::uint32_t>(data[k]) << (8 * k));
    const auto newLength = static_cast<std::int32_t>(len);
    if (newLength < 1 || newLength > model::kCells) return res;
    ringLength = newLength;
    for (int k = 4; k < res.bytes; ++k) row[static_cast<std::size_t>(k - 4)] = data[k];
    res.accepted = true;
    return res;
}

std::string squareFileName(int number) {
    return number <= 1 ? "CA/ca.dat" : "CA/ca" + std::to_string(number) + ".dat";
}

}  // namespace files
