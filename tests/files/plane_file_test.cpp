/*
 * Tests the one-byte plane files and the text points files. parsePlane reads a plane value from a
 * byte buffer. readPlane, writePlane and replacePlane do the same work on files named with either
 * separator. series70File maps an index to one of five names. The PointsCase fixture fills cols
 * and rows with -7 before each parse, so any slot a parse leaves alone shows -7. Its fifty()
 * builds a points text of fifty groups whose values can be worked out from the group number. A
 * missing file is told apart from an empty one by the opened flag, not by the value.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "../support/WorkDir.h"
#include "files/PlaneFile.h"
#include "files/PointsFile.h"

namespace {

using testing_support::WorkDir;

// The value is the buffer's first byte. An empty buffer or a null pointer gives no value, whatever
// length is passed with it.
TEST(PlaneFile, TheFirstByteOnlyOfAnyFile) {
    const unsigned char bytes[] = {2, 1, 0, 7};
    EXPECT_FALSE(files::parsePlane(bytes, 0).has_value()) << "empty";
    EXPECT_FALSE(files::parsePlane(nullptr, 5).has_value());
    EXPECT_EQ(files::parsePlane(bytes, 1), 2);
    EXPECT_EQ(files::parsePlane(bytes, sizeof bytes), 2) << "oversized: the rest is not read";
}

// writePlane changes only the byte at offset 0 of a file that already exists. readPlane tells a
// file it could not open (opened false) from one that opened but held no byte (no value).
TEST(PlaneFile, RoundTripMissingEmptyAndOversizedFiles) {
    WorkDir dir;
    EXPECT_FALSE(files::writePlane("CA/cawri.dat", 1)) << "never creates a file";
    EXPECT_FALSE(std::filesystem::exists("CA/cawri.dat"));
    const files::PlaneRead missing = files::readPlane("CA/cawri.dat");
    EXPECT_FALSE(missing.opened);

    WorkDir::write("CA/cawri.dat", {});
    const files::PlaneRead empty = files::readPlane("CA/cawri.dat");
    EXPECT_TRUE(empty.opened);
    EXPECT_FALSE(empty.value.has_value());

    WorkDir::write("CA/cawri.dat", {9, 9, 9, 9});
    ASSERT_TRUE(files::writePlane("CA/cawri.dat", 1));
    EXPECT_EQ(WorkDir::read("CA/cawri.dat"), (std::vector<unsigned char>{1, 9, 9, 9})) << "the byte at offset 0";
    EXPECT_EQ(files::readPlane("CA/cawri.dat").value, 1);

    // "zap obr" makes its file anew, in a directory named with a backslash.
    std::filesystem::create_directory("obr");
    // replacePlane writes the whole file anew, so the file ends up one byte long. The backslash
    // name resolves to obr/e0.dat on disk. A missing directory makes it fail.
    ASSERT_TRUE(files::replacePlane("obr\\e0.dat", 2));
    EXPECT_EQ(WorkDir::read("obr/e0.dat"), (std::vector<unsigned char>{2}));
    EXPECT_EQ(files::readPlane("obr\\e0.dat").value, 2);
    EXPECT_FALSE(files::replacePlane("nodir\\e0.dat", 2));
}

// The order is fixed and is not numeric: index 2 is the _5 file and index 4 the _3 file. Any index
// outside 0..4 gives no name.
TEST(PlaneFile, TheSeventySeriesInItsOrder) {
    EXPECT_EQ(files::series70File(0), "CA/ca70.dat");
    EXPECT_EQ(files::series70File(1), "CA/ca70_2.dat");
    EXPECT_EQ(files::series70File(2), "CA/ca70_5.dat");
    EXPECT_EQ(files::series70File(3), "CA/ca70_4.dat");
    EXPECT_EQ(files::series70File(4), "CA/ca70_3.dat");
    EXPECT_FALSE(files::series70File(5).has_value());
    EXPECT_FALSE(files::series70File(-1).has_value());
}

struct PointsCase : ::testing::Test {
    std::array<std::int16_t, files::kPointsPairs> cols{}, rows{};
    files::PointsRead parse(const std::string& text, long long group) {
        // -7 is a marker that no parsed value in these tests takes, so a slot that parsePoints did
        // not write stays visibly -7.
        cols.fill(-7);
        rows.fill(-7);
        return files::parsePoints(reinterpret_cast<const unsigned char*>(text.data()), text.size(), group, cols, rows);
    }
    // Fifty groups: group g holds the result 1000 + g and the pairs
    // (g + k, 100 + g + k), k = 0 .. 7.
    static std::string fifty() {
        std::ostringstream t;
        for (int g = 0; g < 50; ++g) {
            t << 1000 + g;
            // Each group is its result, then eight pairs, with a space before each column and a
            // newline before each row. The group ends in CRLF, so the parser has to take any white
            // space as a separator.
            for (int k = 0; k < 8; ++k) t << ' ' << g + k << '\n' << 100 + g + k;
            t << "\r\n";
        }
        return t.str();
    }
};

TEST_F(PointsCase, GroupZeroAndGroupFortyNine) {
    // pairsRead counts single values stored, not pairs: eight pairs give 16. Group 0 gives cols
    // 0..7 and rows 100..107.
    EXPECT_EQ(parse(fifty(), 0).pairsRead, 16);
    EXPECT_EQ(cols[0], 0);
    EXPECT_EQ(rows[0], 100);
    EXPECT_EQ(cols[7], 7);
    EXPECT_EQ(rows[7], 107);
    EXPECT_EQ(parse(fifty(), 49).pairsRead, 16);
    EXPECT_EQ(cols[0], 49);
    // Group 49 gives cols[0] = 49 and rows[7] = 100 + 49 + 7 = 156.
    EXPECT_EQ(rows[7], 156);
    EXPECT_EQ(parse(fifty(), -3).pairsRead, 16) << "a negative index skips nothing";
    EXPECT_EQ(cols[0], 0);
}

TEST_F(PointsCase, ShortFilesAndBadNumbersKeepWhatWasNotRead) {
    // Group 50 lies past the last group. Nothing is read, and the -7 markers stay.
    EXPECT_EQ(parse(fifty(), 50).pairsRead, 0) << "past the end";
    EXPECT_EQ(cols[0], -7);
    // In "5 1 2 3" the 5 is the group's result. 1 and 2 fill the first pair and 3 fills cols[1],
    // which gives 3 values read, while rows[1] keeps its marker.
    EXPECT_EQ(parse("5 1 2 3", 0).pairsRead, 3);
    EXPECT_EQ(cols[0], 1);
    EXPECT_EQ(rows[0], 2);
    EXPECT_EQ(cols[1], 3);
    EXPECT_EQ(rows[1], -7);
    EXPECT_EQ(parse("5 1 x 3 4", 0).pairsRead, 1) << "a word ends every later read";
    EXPECT_EQ(cols[1], -7);
    // An empty text with a very large group index reads nothing and does not fail.
    EXPECT_EQ(parse("", 1LL << 40).pairsRead, 0);
    // Values are kept as signed 16-bit numbers.
    EXPECT_EQ(parse("0 32768 65537 -1 +12", 0).pairsRead, 4);
    EXPECT_EQ(cols[0], -32768);
    EXPECT_EQ(rows[0], 1);
    EXPECT_EQ(cols[1], -1);
    EXPECT_EQ(rows[1], 12);
}

TEST_F(PointsCase, MissingFile) {
    WorkDir dir;
    cols.fill(3);
    // A missing file reports opened false and leaves cols as they were (3).
    EXPECT_FALSE(files::readPoints("8r50\\8r.dat", 0, cols, rows).opened);
    EXPECT_EQ(cols[0], 3);
    std::filesystem::create_directory("8r50");
    const std::string t = fifty();
    WorkDir::write("8r50/8r.dat", std::vector<unsigned char>(t.begin(), t.end()));
    // Group 2 of the same text read through the backslash name gives cols[0] = 2.
    EXPECT_EQ(files::readPoints("8r50\\8r.dat", 2, cols, rows).pairsRead, 16);
    EXPECT_EQ(cols[0], 2);
}

}  // namespace
