#pragma once
// Plane files: one byte, the state of the lattice's position (0, 0)
// (squareCells[0] of the plane). Nothing else is read or written. Paths are
// the program's (a backslash separates directories, files::localPath).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace files {

// The byte of a plane file held in memory: the first byte, or nothing for an
// empty file. Bytes past the first are not part of the format.
std::optional<std::uint8_t> parsePlane(const unsigned char* data, std::size_t size);

struct PlaneRead {
    bool opened = false;
    std::optional<std::uint8_t> value;  // nothing when the file is empty
    // Why a file that is there was not read ("Cannot read PATH: not a regular
    // file"); "" when it was read or is missing.
    std::string refusal;
};
// Reads the first byte of an existing plane file (the rest is never read).
PlaneRead readPlane(const std::string& path);

// Writes the byte at offset 0 of an existing file (never creates one).
// False when the file cannot be opened or written.
bool writePlane(const std::string& path, std::uint8_t value);

// The file replaced by the one byte ("zap obr"), as replaceFile does: a
// failed write leaves the old file.
bool replacePlane(const std::string& path, std::uint8_t value);

// The files of the 70-series selector, 0 .. 4; an index outside has no file.
std::optional<std::string> series70File(int index);

}  // namespace files
