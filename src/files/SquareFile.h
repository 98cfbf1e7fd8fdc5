#pragma once
// Square configuration files: int32 ring length then the 64 cell bytes of the
// primary row, little-endian, no header (68 bytes).
#include <cstddef>
#include <cstdint>
#include <string>

#include "model/Model.h"

namespace files {

constexpr int kSquareFileBytes = 68;

// Writes into an existing file from offset 0 (never creates or truncates it).
// False when the file cannot be opened.
bool writeSquare(const std::string& path, std::int32_t ringLength, const model::Row& row);

struct SquareLoad {
    bool opened = false;
    bool accepted = false;   // the content was taken over
    int bytes = 0;           // bytes the file held (up to 68)
};

// Reads a square file over (length, row). A short file loads the bytes it
// holds. A length outside 1..64 would not fit the rows: such a file is
// refused and both stay as they were.
SquareLoad readSquare(const std::string& path, std::int32_t& ringLength, model::Row& row);

// The same for the bytes of such a file held in memory (any size).
SquareLoad parseSquare(const unsigned char* data, std::size_t size, std::int32_t& ringLength, model::Row& row);

// The file names of the five square files, 1 = "CA/ca.dat", 2..5 = "CA/caN.dat".
std::string squareFileName(int number);

}  // namespace files
