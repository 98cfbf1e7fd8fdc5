/*
 * Writes and reads the 68-byte square file: a little-endian ring length followed by the cell bytes
 * of the row. writeSquare opens only an existing file for writing, writes the whole image from
 * offset 0, and turns any failure into a status-bar sentence through openProblem. readSquare loads
 * at most 68 bytes with loadHead and hands them to parseSquare. parseSquare checks the byte count
 * and the ring length before it changes either output. squareFileName maps a square number to its
 * path under CA.
 */
#include "files/SquareFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "files/Input.h"
#include "files/Missing.h"
#include "files/Replace.h"  // writeAll

namespace files {

namespace {

// Why openFile refused `path` (its message `error`), as the status bar says
// it; `missing` when the file does not exist.
std::string openProblem(const std::string& path, std::string error, const std::string& missing) {
    std::error_code ec;
    // symlink_status looks at the link itself, so a dangling symlink counts as present and is not
    // reported with the `missing` text.
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return missing;
    // rfind at position 0 is a prefix test: a message starting "cannot write" gives "Cannot
    // write"; any other gives "Cannot read".
    if (std::filesystem::is_directory(path, ec)) return "Cannot " + std::string(error.rfind("cannot write", 0) == 0 ? "write " : "read ") + path + ": it is a directory";
    // Only the first letter is raised, turning the lowercase message into a sentence.
    if (!error.empty()) error[0] = 'C';  // "cannot read PATH: reason"
    return error;
}

}  // namespace

bool writeSquare(const std::string& path, std::int32_t ringLength, const model::Row& row, std::string* problem) {
    const auto fail = [&](const std::string& text) {
        if (problem) *problem = text;
        return false;
    };
    std::string error;
    // O_WRONLY without O_CREAT or O_TRUNC fails on a missing file and keeps the length of an
    // existing one.
    const int fd = openFile(path, O_WRONLY, error);  // never created, never truncated
    if (fd < 0) {
        // The text built here is used only when openProblem finds that the path does not exist.
        // When no directory note applies, it says that only existing square files are written.
        const std::string note = missingDirectoryNote(path);
        return fail(openProblem(path, error, note.empty() ? cannotWrite(path) +
                                                                ": no such file (the program writes only into an "
                                                                "existing square file)"
                                                          : cannotWrite(path)));
    }
    unsigned char buf[kSquareFileBytes];
    const std::uint32_t len = static_cast<std::uint32_t>(ringLength);
    // The length is written lowest byte first. A negative ringLength is written as its 32-bit
    // two's-complement bit pattern.
    for (int k = 0; k < 4; ++k) buf[k] = static_cast<unsigned char>(len >> (8 * k));
    std::memcpy(buf + 4, row.data(), model::kCells);
    bool ok = writeAll(fd, std::string_view(reinterpret_cast<const char*>(buf), sizeof buf));
    // The reason is captured right after the write, before close can change errno.
    const std::string reason = std::strerror(errno);
    ok = ::close(fd) == 0 && ok;
    // Returns true on success; otherwise fail records the sentence, when a problem string was
    // given, and returns false.
    return ok || fail(cannotWrite(path) + ": " + reason);
}

SquareLoad readSquare(const std::string& path, std::int32_t& ringLength, model::Row& row) {
    SquareLoad res;
    std::vector<std::uint8_t> bytes;
    std::string problem;
    // At most 68 bytes are loaded. When loading fails, loadHead's problem text is passed on as it
    // is, `opened` stays false, and both outputs keep their values.
    if (loadHead(path, kSquareFileBytes, bytes, problem) != Loaded::Ok) {
        res.problem = problem;
        return res;
    }
    res = parseSquare(bytes.data(), bytes.size(), ringLength, row);
    if (!res.accepted) res.problem = "Cannot read " + path + ": " + res.problem;
    return res;
}

SquareLoad parseSquare(const unsigned char* data, std::size_t size, std::int32_t& ringLength, model::Row& row) {
    SquareLoad res;
    res.opened = true;
    // Bytes past the 68 of the format are not part of it.
    res.bytes = static_cast<int>(size < kSquareFileBytes ? size : kSquareFileBytes);
    if (res.bytes < kSquareFileBytes) {
        res.problem = std::to_string(res.bytes) + " bytes, not " + std::to_string(kSquareFileBytes);
        return res;
    }
    const std::uint32_t len = static_cast<std::uint32_t>(data[0]) | static_cast<std::uint32_t>(data[1]) << 8 |
                              static_cast<std::uint32_t>(data[2]) << 16 | static_cast<std::uint32_t>(data[3]) << 24;
    // Reading the four bytes as int32 turns a large unsigned value negative, so the range check
    // below refuses it together with 0.
    const auto newLength = static_cast<std::int32_t>(len);
    if (newLength < 1 || newLength > model::kCells) {
        res.problem = "ring length " + std::to_string(newLength) + ", not 1 .. " + std::to_string(model::kCells);
        return res;
    }
    // Both outputs change only here, after the size and length checks have passed.
    ringLength = newLength;
    // Bytes 4..67 become row cells 0..63.
    for (int k = 4; k < kSquareFileBytes; ++k) row[static_cast<std::size_t>(k - 4)] = data[k];
    res.accepted = true;
    return res;
}

std::string squareFileName(int number) {
    // Any number of 1 or less, 0 and negatives included, maps to "CA/ca.dat"; 3 maps to
    // "CA/ca3.dat".
    return number <= 1 ? "CA/ca.dat" : "CA/ca" + std::to_string(number) + ".dat";
}

}  // namespace files
