/*
 * Reads and writes the rule tools' table files: the rule image, the freeze mask and the weight
 * table. Each reader loads at most its format's byte count through readBytes, which folds
 * loadHead's outcomes into a ReadStatus, then passes the bytes to the matching parse function.
 * Each parse function checks the size, and for weights every value, before it changes any output
 * table. The rule and weight writers build the whole image and hand it to replaceFile; the mask
 * writer opens the file itself and writes over its start. Every path goes through hostPath before
 * it is opened.
 */
#include "files/RuleFile.h"

#include "files/Missing.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "files/Input.h"
#include "files/Replace.h"

namespace files {

namespace {

// At most the first `head` bytes of a regular file: Ok, Missing or NotRegular.
ReadStatus readBytes(const std::string& path, std::size_t head, std::vector<std::uint8_t>& out) {
    std::string problem;
    // loadHead reads no more than `head` bytes. An unreadable file is reported as Missing. Refused
    // breaks out of the switch and becomes NotRegular.
    switch (loadHead(hostPath(path), head, out, problem)) {
        case Loaded::Ok: return ReadStatus::Ok;
        case Loaded::Missing:
        case Loaded::Unreadable: return ReadStatus::Missing;
        case Loaded::Refused: break;
    }
    return ReadStatus::NotRegular;
}

bool writeBytes(const std::string& path, const std::uint8_t* data, std::size_t size) {
    // The whole image goes to replaceFile in one call, so a rule or weight file is written whole
    // or not at all.
    return replaceFile(hostPath(path), std::string_view(reinterpret_cast<const char*>(data), size));
}

// Rows and columns must both lie in 1..model::kCells; the mask functions check this before
// computing any byte count from them.
bool sizeInside(int n) { return n >= 1 && n <= model::kCells; }

}  // namespace

std::string describe(ReadStatus s, const std::string& path) {
    switch (s) {
        case ReadStatus::Ok: return {};
        case ReadStatus::Missing: {
            // The directory note is added only when missingDirectoryNote finds something to say,
            // giving for example "File not found: MA/mafin.dat: " followed by the note.
            const std::string note = missingDirectoryNote(path);
            return "File not found: " + path + (note.empty() ? "" : ": " + note);
        }
        case ReadStatus::Short: return "File too short: " + path;
        case ReadStatus::Bad: return "File not readable: " + path;
        case ReadStatus::NotRegular: return "Not a regular file: " + path;
    }
    return {};
}

std::string hostPath(const std::string& programPath) {
    // Only backslashes change: "IMPROVE\imp001.dat" becomes "IMPROVE/imp001.dat". Every other
    // character, slashes included, stays as it is.
    std::string p = programPath;
    for (char& c : p)
        if (c == '\\') c = '/';
    return p;
}

ReadStatus parseRule(const std::uint8_t* data, std::size_t size, RuleTable& rule, RuleTable& mask) {
    // The size check comes before both copies, so a short buffer is never read past its end. Bytes
    // 0..1124 become the rule and bytes 1125..2249 the mask.
    if (size < kRuleBytes) return ReadStatus::Short;
    std::memcpy(rule.data(), data, kRuleEntries);
    std::memcpy(mask.data(), data + kRuleEntries, kRuleEntries);
    return ReadStatus::Ok;
}

ReadStatus readRule(const std::string& path, RuleTable& rule, RuleTable& mask) {
    std::vector<std::uint8_t> bytes;
    // Only kRuleBytes are requested, so a longer file is not read further. A shorter one comes
    // back with fewer bytes and parseRule answers Short.
    if (const ReadStatus s = readBytes(path, kRuleBytes, bytes); s != ReadStatus::Ok) return s;
    return parseRule(bytes.data(), bytes.size(), rule, mask);
}

bool writeRule(const std::string& path, const RuleTable& rule, const RuleTable& mask) {
    std::uint8_t image[kRuleBytes];
    // The same layout parseRule reads: the rule table first, then the mask table.
    std::memcpy(image, rule.data(), kRuleEntries);
    std::memcpy(image + kRuleEntries, mask.data(), kRuleEntries);
    return writeBytes(path, image, kRuleBytes);
}

std::string improveFileName(std::int32_t number) {
    std::string digits = std::to_string(number);
    // Only non-negative numbers are padded: 7 gives "imp007", 1234 gives "imp1234", and -5 gives
    // "imp-5".
    if (number >= 0 && digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
    return "IMPROVE\\imp" + digits + ".dat";
}

ReadStatus parseMask(const std::uint8_t* data, std::size_t size, int rows, int cols,
                     std::array<std::uint8_t, model::kSquarePlane>& plane) {
    // Sizes are checked before rows + cols - 1 is used, so a zero or negative size never becomes a
    // byte count.
    if (!sizeInside(rows) || !sizeInside(cols)) return ReadStatus::Bad;
    // Only bytes 0 .. rows + cols - 2 are read: a file stored at another size will do.
    if (size < static_cast<std::size_t>(rows + cols - 1)) return ReadStatus::Short;
    // Every pair (i, j) with one sum copies the same byte, so the result is plane[k] = data[k] for
    // k = 0..rows+cols-2. For example, 2 rows and 3 columns read bytes 0..3.
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) plane[static_cast<std::size_t>(i + j)] = data[i + j];
    return ReadStatus::Ok;
}

ReadStatus readMask(const std::string& path, int rows, int cols,
                    std::array<std::uint8_t, model::kSquarePlane>& plane) {
    if (!sizeInside(rows) || !sizeInside(cols)) return ReadStatus::Bad;
    std::vector<std::uint8_t> bytes;
    // The head is rows + cols - 1, the only bytes parseMask uses; for example, 64 × 64 reads 127
    // bytes.
    if (const ReadStatus s = readBytes(path, static_cast<std::size_t>(rows + cols - 1), bytes); s != ReadStatus::Ok)
        return s;
    return parseMask(bytes.data(), bytes.size(), rows, cols, plane);
}

bool writeMask(const std::string& path, int rows, int cols,
               const std::array<std::uint8_t, model::kSquarePlane>& plane) {
    if (!sizeInside(rows) || !sizeInside(cols)) return false;
    // Because (rows-1)(cols-1) ≥ 0, rows × cols ≥ rows + cols - 1, so every index filled below
    // lies inside the buffer. For 3 × 3, bytes 0..4 come from the plane and bytes 5..8 stay 0.
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols), 0);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) buffer[static_cast<std::size_t>(i + j)] = plane[static_cast<std::size_t>(i + j)];
    // Written over the start of an existing file, which keeps any longer tail.
    std::FILE* f = std::fopen(hostPath(path).c_str(), "r+b");
    // "wb" is tried only when "r+b" fails, for example on a missing file, which it then creates.
    if (!f) f = std::fopen(hostPath(path).c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(buffer.data(), 1, buffer.size(), f) == buffer.size();
    // The fclose result counts too, because a buffered write can still fail when the file is
    // closed.
    return std::fclose(f) == 0 && ok;
}

ReadStatus parseWeights(const std::uint8_t* data, std::size_t size, std::array<double, 45>& columns,
                        std::array<double, 25>& rows) {
    if (size < kWeightBytes) return ReadStatus::Short;
    double v[70];
    for (int k = 0; k < 70; ++k) {
        std::uint64_t bits = 0;
        // Bytes 8k..8k+7 are assembled lowest first, so the value is read as little-endian on any
        // host.
        for (int b = 7; b >= 0; --b) bits = (bits << 8) | data[8 * k + b];
        std::memcpy(&v[k], &bits, sizeof bits);
        // One value that is not finite (infinity or NaN) refuses the whole file. Neither output
        // array is touched until all 70 values pass.
        if (!std::isfinite(v[k])) return ReadStatus::Bad;
    }
    // The first 45 values are the column profile; values 45..69 are the row profile.
    for (int k = 0; k < 45; ++k) columns[static_cast<std::size_t>(k)] = v[k];
    for (int k = 0; k < 25; ++k) rows[static_cast<std::size_t>(k)] = v[45 + k];
    return ReadStatus::Ok;
}

ReadStatus readWeights(const std::string& path, std::array<double, 45>& columns, std::array<double, 25>& rows) {
    std::vector<std::uint8_t> bytes;
    if (const ReadStatus s = readBytes(path, kWeightBytes, bytes); s != ReadStatus::Ok) return s;
    return parseWeights(bytes.data(), bytes.size(), columns, rows);
}

bool writeWeights(const std::string& path, const std::array<double, 45>& columns, const std::array<double, 25>& rows) {
    std::uint8_t buf[kWeightBytes];
    for (int k = 0; k < 70; ++k) {
        // The same order parseWeights reads: the 45 columns, then the 25 rows.
        const double v = k < 45 ? columns[static_cast<std::size_t>(k)] : rows[static_cast<std::size_t>(k - 45)];
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        // Each value's bits are written lowest byte first, matching parseWeights.
        for (int b = 0; b < 8; ++b) buf[8 * k + b] = static_cast<std::uint8_t>(bits >> (8 * b));
    }
    return writeBytes(path, buf, kWeightBytes);
}

}  // namespace files
