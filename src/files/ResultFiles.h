#pragma once
// The experiment files of the hidden menus: the sweep tables, the series of
// the "KiyFile" commands, the count tables and river planes of "NEW", the
// points file of the Qhist batch and the pictures read into cells. Every
// reader parses bytes held in memory, whatever they hold; the file functions
// around them only open, read whole and write.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/Model.h"

namespace files {

using Bytes = std::vector<std::uint8_t>;

// A path as the program names it ("data\UU_XX.dat"): a backslash separates
// directories on every platform.
std::string localPath(std::string_view programPath);

// The files below are read with files::loadFile (files/Input.h), each
// refused past the size its format can hold, named beside its parser.
// The file replaced by the bytes (binary), never left half written: see
// replaceFile. False when it cannot be written whole (its directory is
// missing: directories are never created, or the disk is full); the old
// file then stays as it was.
bool writeFile(const std::string& path, std::string_view bytes);

// ---- the sweep tables ------------------------------------------------------
enum class SweepTable { Count, TimeMean, TimeDev, BMean, BDev };
constexpr std::array<SweepTable, 5> kSweepTables = {SweepTable::Count, SweepTable::TimeMean, SweepTable::TimeDev,
                                                    SweepTable::BMean, SweepTable::BDev};
// "dataN\9_cont.dat", "dataN\9_Tsr.dat", "dataN\9_DTsr.dat", "dataN\9_Bcol.dat", "dataN\9_DBcol.dat".
const char* sweepTableName(SweepTable t);
// One line per row completed before the cursor row: the length, then per
// column one space, the value, one space; a line feed. A cell without runs
// is the integer 0 in every table.
std::string sweepTableText(const model::Sweep& s, SweepTable t);

// ---- series ----------------------------------------------------------------
struct Series {
    std::vector<std::int32_t> a, b;  // the second and third value of each record
};
// Records of three integers read as "%d" does (any white space separates);
// the first value of a record is dropped. Reading stops after a record whose
// second value is 0 (not the first record), after 100000 records, or where
// the text holds no further whole record.
Series parseSeries(const std::uint8_t* data, std::size_t size);
// A series file: the records read, three numbers each of at most 11
// characters ("-2147483648") with room for the white space around them.
constexpr std::size_t kMaxSeriesFile = std::size_t{model::kSeriesEntries} * 3 * 32;
// The series reversed, one record a line: index, A, B, each followed by two spaces.
std::string reversedSeriesText(const model::SeriesLists& s);

// The three files of "zap lambdK.dat (O)" for `entries` entries of the series.
struct LambdaFiles {
    std::string ro, ko, lo;
    int entries = 0;  // lines written into KO_ and LO_
};
// `entries` is the entry count the RO_ file states; KO_ and LO_ get as many
// lines (none when it is negative), whatever the length of the series.
LambdaFiles lambdaFiles(const model::SeriesLists& s, int entries);

// ---- count tables and river planes ------------------------------------------
constexpr std::size_t kNakBytes = std::size_t{model::kRiverPlane} * 4;  // 19600
constexpr int kRiverBlocks = 2000;
using NakTable = std::array<std::int32_t, model::kRiverPlane>;
std::string nakBytes(const NakTable& table);
// Exactly 19600 bytes, little-endian int32, row-major; otherwise nothing.
std::optional<NakTable> parseNak(const std::uint8_t* data, std::size_t size);

// A river file holds its blocks exactly.
constexpr std::size_t kRiverBytes = std::size_t{kRiverBlocks} * 4 * model::kRiverPlane;
// Blocks of four consecutive planes: block k holds planes k .. k + 3.
// `planes` must hold blocks + 3 planes.
std::string riverBytes(const std::vector<std::uint8_t>& planes, int blocks = kRiverBlocks);
// Reads the blocks in order over planes k .. k + 3, so that plane k ends up
// with the first plane of block k and the last three planes with the tail of
// the last block. A file of any other size than blocks x 19600 is refused
// (false) and the planes stay as they were.
bool parseRiver(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& planes,
                int blocks = kRiverBlocks);

// ---- the points file of the Qhist batch --------------------------------------
// Up to `groups` groups of 17 integers; the first integer of each group.
// The file is a points file (files/PointsFile.h, kMaxPointsFile).
std::vector<std::int32_t> parseQhistPoints(const std::uint8_t* data, std::size_t size, int groups = 50);

// ---- pictures ------------------------------------------------------------------
// An uncompressed 24-bit BMP of exactly width x height pixels (rows bottom
// first, or top first where the header's height is negative), its rows padded
// to 4 bytes and all within the bytes. A pixel is set when its first (blue)
// byte is above 60. Anything else is refused whole: nothing is set and
// `problem` says why.
struct PictureMask {
    int width = 0, height = 0;
    std::vector<std::uint8_t> set;  // [y * width + x], y = 0 at the top
    bool readable = false;          // the bytes are such a picture
    std::string problem;            // "" when readable
};
PictureMask parsePictureMask(const std::uint8_t* data, std::size_t size, int width, int height);
// The largest such picture file: its pixel rows and room for its headers
// (a palette, a colour profile) before them.
constexpr std::size_t kPictureHeadRoom = std::size_t{1} << 16;
std::size_t pictureFileLimit(int width, int height);

}  // namespace files
