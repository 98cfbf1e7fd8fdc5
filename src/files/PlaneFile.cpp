/*
 * Reads and writes the one-byte plane files, first turning program paths into local ones with
 * localPath. readPlane loads only the first byte through loadHead and hands it to parsePlane.
 * writePlane overwrites that byte in place, while replacePlane swaps the whole file for a single
 * byte through replaceFile.
 */
#include "files/PlaneFile.h"

#include <cstdio>
#include <vector>

#include "files/Input.h"
#include "files/Replace.h"
#include "files/ResultFiles.h"

namespace files {

std::optional<std::uint8_t> parsePlane(const unsigned char* data, std::size_t size) {
    if (data == nullptr || size == 0) return std::nullopt;
    return data[0];
}

PlaneRead readPlane(const std::string& path) {
    PlaneRead r;
    std::vector<std::uint8_t> bytes;
    std::string problem;
    const Loaded l = loadHead(localPath(path), 1, bytes, problem);
    if (l != Loaded::Ok) {
        // A missing file is not a refusal: opened stays false and refusal stays "", so a caller
        // can tell a missing file from an unreadable one.
        if (l != Loaded::Missing) r.refusal = problem;
        return r;
    }
    r.opened = true;
    r.value = parsePlane(bytes.data(), bytes.size());
    return r;
}

bool writePlane(const std::string& path, std::uint8_t value) {
    // "r+b" opens only an existing file and does not truncate it, so the bytes after the first
    // keep their values.
    std::FILE* f = std::fopen(localPath(path).c_str(), "r+b");
    if (!f) return false;
    const unsigned char b = value;
    const bool ok = std::fwrite(&b, 1, 1, f) == 1;
    // The file is closed even after a failed write, and a failed close also counts as failure.
    return std::fclose(f) == 0 && ok;
}

bool replacePlane(const std::string& path, std::uint8_t value) {
    const char b = static_cast<char>(value);
    return replaceFile(localPath(path), std::string_view(&b, 1));
}

std::optional<std::string> series70File(int index) {
    static const char* const names[] = {"CA/ca70.dat", "CA/ca70_2.dat", "CA/ca70_5.dat", "CA/ca70_4.dat",
                                        "CA/ca70_3.dat"};
    // Only 0 through 4 name a file; any other index, such as 5 or -1, gives nothing.
    if (index < 0 || index > 4) return std::nullopt;
    return std::string(names[index]);
}

}  // namespace files
