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
// False when the file cannot be written, with the sentence the status bar
// shows in `problem` when given (the missing file or directory named).
bool writeSquare(const std::string& path, std::int32_t ringLength, const model::Row& row,
                 std::string* problem = nullptr);

struct SquareLoad {
    bool opened = false;     // a regular file that could be opened
    bool accepted = false;   // the content was taken over
    int bytes = 0;           // bytes the file held (up to 68)
    std::string problem;     // why it was not taken: what the status bar shows
};

// Reads a square file over (length, row), or leaves both as they were: a
// file that is missing, no regular file (a directory, a FIFO, a device),
// shorter than 68 bytes, or whose length is outside 1..64 (it would not fit
// the rows; a file of zeros holds length 0) is refused. Bytes past the 68 of
// the format (an older, longer file) are not read.
SquareLoad readSquare(const std::string& path, std::int32_t& ringLength, model::Row& row);

// The same for the bytes of such a file held in memory (any size); the
// problem does not name a file.
SquareLoad parseSquare(const unsigned char* data, std::size_t size, std::int32_t& ringLength, model::Row& row);

// The file names of the five square files, 1 = "CA/ca.dat", 2..5 = "CA/caN.dat".
std::string squareFileName(int number);

}  // namespace files
