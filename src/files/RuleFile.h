#pragma once
// The rule files and the other table files of the rule tools:
//  - a rule image of 2250 bytes, `rcaRule` then `rcaMask`, each in the flat
//    order S1·225 + S2·45 + S3·9 + S4, no header;
//  - the freeze-mask file, squareRows × squareCols bytes, byte k = i + j of
//    row i and column j (the plane's own addressing);
//  - the weight file, 45 then 25 little-endian float64 values.
// Every reader parses bytes held in memory, so that what a file holds can
// never reach outside the tables: a short file is refused whole.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "model/Model.h"

namespace files {

constexpr std::size_t kRuleEntries = 1125;
constexpr std::size_t kRuleBytes = 2 * kRuleEntries;
constexpr std::size_t kWeightBytes = 8 * (45 + 25);
constexpr std::size_t kMaxNameChars = 79;  // what the rule-name buffer holds

using RuleTable = std::array<std::uint8_t, kRuleEntries>;

// NotRegular: a directory, a FIFO or a device, refused before it is read.
enum class ReadStatus { Ok, Missing, Short, Bad, NotRegular };

// What went wrong, in words for the status bar ("" when nothing did).
std::string describe(ReadStatus s, const std::string& path);

// A path as the program spells it ("IMPROVE\imp001.dat"): a backslash is a
// directory separator on every platform.
std::string hostPath(const std::string& programPath);

// ---- rule image ---------------------------------------------------------------
// Takes the first 2250 bytes (a longer file carries nothing else and is not
// read further); a shorter one leaves both tables as they were.
ReadStatus parseRule(const std::uint8_t* data, std::size_t size, RuleTable& rule, RuleTable& mask);
ReadStatus readRule(const std::string& path, RuleTable& rule, RuleTable& mask);
// Creates or truncates the file; false when it cannot be written whole.
bool writeRule(const std::string& path, const RuleTable& rule, const RuleTable& mask);

// "IMPROVE\imp" + the number with at least three digits + ".dat".
std::string improveFileName(std::int32_t number);
// The base rule of an improvement run.
inline const char* kImproveBase = "IMPROVE/imp000.dat";
inline const char* kExampleRule = "examp/Exr.dat";
inline const char* kMaskFile = "MA/mafin.dat";
inline const char* kWeightFile = "data/dxx.dat";

// ---- freeze mask ------------------------------------------------------------------
// Byte i + j goes to plane[i + j]: bytes 0 .. rows + cols − 2 are read (and
// nothing past them), so a file written at another size is read as long as it
// holds them. Sizes
// outside 1..64 or a shorter file are refused.
ReadStatus parseMask(const std::uint8_t* data, std::size_t size, int rows, int cols,
                     std::array<std::uint8_t, model::kSquarePlane>& plane);
ReadStatus readMask(const std::string& path, int rows, int cols, std::array<std::uint8_t, model::kSquarePlane>& plane);
// Writes rows × cols bytes, byte k = plane[k] for k ≤ rows + cols − 2 and 0
// beyond, over the start of the file: an existing file is not truncated (its
// bytes past rows × cols stay); a missing one is created.
bool writeMask(const std::string& path, int rows, int cols, const std::array<std::uint8_t, model::kSquarePlane>& plane);

// ---- weights ----------------------------------------------------------------------
// 560 bytes; a short file, or one holding a value that is not a finite
// number, is refused and both profiles stay.
ReadStatus parseWeights(const std::uint8_t* data, std::size_t size, std::array<double, 45>& columns,
                        std::array<double, 25>& rows);
ReadStatus readWeights(const std::string& path, std::array<double, 45>& columns, std::array<double, 25>& rows);
bool writeWeights(const std::string& path, const std::array<double, 45>& columns, const std::array<double, 25>& rows);

}  // namespace files
