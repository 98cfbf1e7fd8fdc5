/*
 * Checks three file formats of the files library: the rule image, the mask file and the weight
 * file. The rule image holds two tables back to back. The mask file holds rows + cols − 1 plane
 * cells inside a rows × cols file, and the weight file holds 70 doubles. Each test writes through
 * the library, inspects the raw bytes with WorkDir::read, then reads them back. It also feeds the
 * readers missing, short, oversized or malformed content to pin the ReadStatus each gives and to
 * show that a failed read leaves its outputs untouched. Tests that touch files create a WorkDir
 * first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "../support/WorkDir.h"
#include "files/RuleFile.h"

namespace {

using testing_support::WorkDir;

// Sets entry k to 1 where k * 7 + seed is divisible by 3 and to 0 elsewhere. Seeds 1 and 2 give
// different tables: k = 2 is set for seed 1 (15) and k = 1 for seed 2 (9). A file that swapped
// rule and mask would therefore be caught.
files::RuleTable pattern(int seed) {
    files::RuleTable t{};
    for (std::size_t k = 0; k < t.size(); ++k) t[k] = static_cast<std::uint8_t>((k * 7 + seed) % 3 == 0);
    return t;
}

TEST(RuleFile, WriteThenReadRestoresBothTablesByteForByte) {
    WorkDir dir;
    const files::RuleTable rule = pattern(1), mask = pattern(2);
    ASSERT_TRUE(files::writeRule("r.dat", rule, mask));
    const auto bytes = WorkDir::read("r.dat");
    // The image is the rule table followed by the mask table: byte 5 is rule[5] and byte 1125 + 5
    // is mask[5], so the mask starts at offset 1125 of the kRuleBytes-long file.
    ASSERT_EQ(bytes.size(), files::kRuleBytes);
    EXPECT_EQ(bytes[5], rule[5]);
    EXPECT_EQ(bytes[1125 + 5], mask[5]);
    files::RuleTable r{}, m{};
    EXPECT_EQ(files::readRule("r.dat", r, m), files::ReadStatus::Ok);
    EXPECT_EQ(r, rule);
    EXPECT_EQ(m, mask);
}

TEST(RuleFile, MissingOrShortFilesLeaveBothTablesAlone) {
    WorkDir dir;
    const files::RuleTable rule = pattern(1), mask = pattern(2);
    // r and m start as copies of known tables, so the checks below can tell that no failing read
    // wrote into them.
    files::RuleTable r = rule, m = mask;
    EXPECT_EQ(files::readRule("nothing.dat", r, m), files::ReadStatus::Missing);
    // 2249 bytes is one short of the 2250-byte image and already counts as Short, as does an empty
    // file.
    WorkDir::write("short.dat", std::vector<unsigned char>(2249, 1));
    EXPECT_EQ(files::readRule("short.dat", r, m), files::ReadStatus::Short);
    WorkDir::write("empty.dat", {});
    EXPECT_EQ(files::readRule("empty.dat", r, m), files::ReadStatus::Short);
    EXPECT_EQ(r, rule);
    EXPECT_EQ(m, mask);
    // A longer file carries nothing more: its first 2250 bytes are the image.
    std::vector<unsigned char> longer(3000, 1);
    WorkDir::write("long.dat", longer);
    // A 3000-byte file of ones reads as Ok: the 750 extra bytes are ignored, and index 1124 of
    // each table comes from the file.
    EXPECT_EQ(files::readRule("long.dat", r, m), files::ReadStatus::Ok);
    EXPECT_EQ(r[1124], 1);
    EXPECT_EQ(m[1124], 1);
    // For Missing, describe names the directory part of the path, here examp, as something to
    // create by hand.
    EXPECT_EQ(files::describe(files::ReadStatus::Missing, "examp/Exr.dat"),
              "File not found: examp/Exr.dat: make the directory \"examp\" first (the program never creates it)");
}

TEST(RuleFile, ImprovementNamesArePaddedAndBackslashesSeparateDirectories) {
    // Numbers are zero-padded to three digits and run past that unpadded, as 4999 shows; the
    // separator in these names is a backslash.
    EXPECT_EQ(files::improveFileName(0), "IMPROVE\\imp000.dat");
    EXPECT_EQ(files::improveFileName(7), "IMPROVE\\imp007.dat");
    EXPECT_EQ(files::improveFileName(45), "IMPROVE\\imp045.dat");
    EXPECT_EQ(files::improveFileName(100), "IMPROVE\\imp100.dat");
    EXPECT_EQ(files::improveFileName(4999), "IMPROVE\\imp4999.dat");
    EXPECT_EQ(files::hostPath("IMPROVE\\imp007.dat"), "IMPROVE/imp007.dat");

    WorkDir dir;
    std::filesystem::create_directory("IMPROVE");
    // writeRule is handed the backslash name as it stands, and the file must appear at
    // IMPROVE/imp007.dat. The separator is therefore translated on the way to the disk, and the
    // IMPROVE directory has to exist beforehand.
    ASSERT_TRUE(files::writeRule(files::improveFileName(7), pattern(0), pattern(1)));
    EXPECT_TRUE(std::filesystem::exists("IMPROVE/imp007.dat"));
}

TEST(MaskFile, CarriesThePlaneByRowPlusColumnAndRefusesShortFiles) {
    WorkDir dir;
    std::filesystem::create_directory("MA");
    std::array<std::uint8_t, model::kSquarePlane> plane{};
    for (int k = 0; k < 21; ++k) plane[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(k % 5);
    // plane[k] = k % 5 for the 21 cells that belong in the file, so bytes 19 and 20 below hold 4
    // and 0.
    plane[21] = 9;  // beyond rows + cols − 2 for 11 × 11: not part of the file
    ASSERT_TRUE(files::writeMask(files::kMaskFile, 11, 11, plane));
    const auto bytes = WorkDir::read(files::kMaskFile);
    // The file is rows × cols bytes, 121 here. Bytes 0 .. 20 hold plane cells and the rest are
    // written as zeros rather than left from any buffer.
    ASSERT_EQ(bytes.size(), 121u);
    EXPECT_EQ(bytes[20], 0);
    EXPECT_EQ(bytes[19], 4);
    EXPECT_EQ(bytes[21], 0) << "no stale buffer bytes";

    std::array<std::uint8_t, model::kSquarePlane> back{};
    // back starts all zero, so back[21] stays 0 even though plane[21] is 9.
    EXPECT_EQ(files::readMask(files::kMaskFile, 11, 11, back), files::ReadStatus::Ok);
    for (int k = 0; k < 21; ++k) EXPECT_EQ(back[static_cast<std::size_t>(k)], plane[static_cast<std::size_t>(k)]) << k;
    EXPECT_EQ(back[21], 0);

    // Only bytes 0 .. rows + cols - 2 are read: a file written at 11 x 11 is
    // read at other sizes while it holds them, and refused one byte short.
    struct Case {
        int rows, cols;
        std::size_t fileBytes;
        files::ReadStatus status;
    };
    const std::vector<std::uint8_t> full(bytes.begin(), bytes.end());
    // A read needs rows + cols − 1 bytes, not rows × cols. 12 × 12 needs 23, 61 × 61 needs exactly
    // 121, and 61 × 62 needs 122, so it is Short. 11 × 10 needs 20, 11 × 11 needs 21 and so is
    // refused at 20, and 1 × 1 needs 1.
    for (const Case c : {Case{12, 12, 121, files::ReadStatus::Ok}, Case{51, 51, 121, files::ReadStatus::Ok},
                         Case{61, 61, 121, files::ReadStatus::Ok}, Case{61, 62, 121, files::ReadStatus::Short},
                         Case{11, 10, 20, files::ReadStatus::Ok}, Case{11, 11, 20, files::ReadStatus::Short},
                         Case{1, 1, 1, files::ReadStatus::Ok}, Case{1, 1, 0, files::ReadStatus::Short}}) {
        SCOPED_TRACE(std::to_string(c.rows) + " x " + std::to_string(c.cols) + " from " + std::to_string(c.fileBytes));
        WorkDir::write(files::kMaskFile, std::vector<std::uint8_t>(full.begin(), full.begin() + c.fileBytes));
        // Filling with 7 marks every cell the reader leaves alone.
        back.fill(7);
        EXPECT_EQ(files::readMask(files::kMaskFile, c.rows, c.cols, back), c.status);
        if (c.status == files::ReadStatus::Ok) {
            for (int k = 0; k <= c.rows + c.cols - 2; ++k)
                EXPECT_EQ(back[static_cast<std::size_t>(k)], full[static_cast<std::size_t>(k)]) << k;
            EXPECT_EQ(back[static_cast<std::size_t>(c.rows + c.cols - 1)], 7) << "nothing past the plane's cells";
        } else {
            EXPECT_EQ(back[0], 7) << "a short file changes nothing";
        }
    }
    // A row count of 0 is refused as Bad.
    EXPECT_EQ(files::readMask(files::kMaskFile, 0, 11, back), files::ReadStatus::Bad);
    EXPECT_EQ(files::readMask("MA/none.dat", 11, 11, back), files::ReadStatus::Missing);
    // writeMask does not create a missing directory.
    EXPECT_FALSE(files::writeMask("nodir/mafin.dat", 11, 11, plane));

    // Writing goes over the start of an existing file and keeps its tail.
    WorkDir::write(files::kMaskFile, std::vector<std::uint8_t>(200, 0xEE));
    // A 3 × 4 write covers bytes 0 .. 11: the first 6 (3 + 4 − 1) come from the plane and the next
    // 6 are zeros. The file keeps its 200-byte length and its 0xEE tail.
    ASSERT_TRUE(files::writeMask(files::kMaskFile, 3, 4, plane));
    const auto over = WorkDir::read(files::kMaskFile);
    ASSERT_EQ(over.size(), 200u);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(over[static_cast<std::size_t>(k)], plane[static_cast<std::size_t>(k)]) << k;
    for (int k = 6; k < 12; ++k) EXPECT_EQ(over[static_cast<std::size_t>(k)], 0) << k;
    for (int k = 12; k < 200; ++k) ASSERT_EQ(over[static_cast<std::size_t>(k)], 0xEE) << k;
}

TEST(WeightFile, RoundTripsAndRefusesShortOrNonNumericContent) {
    WorkDir dir;
    std::filesystem::create_directory("data");
    // 45 column and 25 row weights make 70 doubles of 8 bytes, the 560-byte file checked below.
    std::array<double, 45> cols{};
    std::array<double, 25> rows{};
    for (int k = 0; k < 45; ++k) cols[static_cast<std::size_t>(k)] = k / 44.0;
    for (int k = 0; k < 25; ++k) rows[static_cast<std::size_t>(k)] = 1 - k / 24.0;
    ASSERT_TRUE(files::writeWeights(files::kWeightFile, cols, rows));
    const auto bytes = WorkDir::read(files::kWeightFile);
    ASSERT_EQ(bytes.size(), 560u);
    // 1.0 little-endian is 00 .. 00 f0 3f: column 44.
    EXPECT_EQ(bytes[44 * 8 + 7], 0x3f);
    EXPECT_EQ(bytes[44 * 8 + 6], 0xf0);

    std::array<double, 45> c2{};
    std::array<double, 25> r2{};
    EXPECT_EQ(files::readWeights(files::kWeightFile, c2, r2), files::ReadStatus::Ok);
    EXPECT_EQ(c2, cols);
    EXPECT_EQ(r2, rows);

    auto bad = bytes;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Offset 8 × 50 is double 50, the sixth row weight after the 45 columns; a NaN there makes the
    // content Bad.
    std::memcpy(bad.data() + 8 * 50, &nan, 8);
    // c2 is set to 0.5 so the check after the Bad and Short parses shows that the output was left
    // unchanged.
    c2.fill(0.5);
    EXPECT_EQ(files::parseWeights(bad.data(), bad.size(), c2, r2), files::ReadStatus::Bad);
    // 559 bytes is one short of 560 and is Short.
    EXPECT_EQ(files::parseWeights(bytes.data(), 559, c2, r2), files::ReadStatus::Short);
    EXPECT_EQ(c2[0], 0.5);
}

}  // namespace
