#include <gtest/gtest.h>

#include "../support/WorkDir.h"
#include "files/SquareFile.h"

namespace {

using testing_support::WorkDir;

model::Row sampleRow() {
    model::Row r{};
    for (int i = 0; i < model::kCells; ++i) r[i] = static_cast<std::uint8_t>((i * 7) % 3);
    r[63] = 9;  // bytes beyond the ring travel as they stand
    return r;
}

TEST(SquareFile, Names) {
    EXPECT_EQ(files::squareFileName(1), "CA/ca.dat");
    EXPECT_EQ(files::squareFileName(2), "CA/ca2.dat");
    EXPECT_EQ(files::squareFileName(5), "CA/ca5.dat");
}

TEST(SquareFile, WriteThenReadRestoresLengthAndAllBytes) {
    WorkDir dir;
    const model::Row row = sampleRow();
    ASSERT_TRUE(files::writeSquare("CA/ca.dat", 23, row));
    const auto bytes = WorkDir::read("CA/ca.dat");
    ASSERT_EQ(bytes.size(), 68u);
    EXPECT_EQ((std::vector<unsigned char>(bytes.begin(), bytes.begin() + 4)), (std::vector<unsigned char>{23, 0, 0, 0}));
    EXPECT_EQ(bytes[4 + 63], 9);
    std::int32_t len = 5;
    model::Row back{};
    const auto res = files::readSquare("CA/ca.dat", len, back);
    EXPECT_TRUE(res.opened);
    EXPECT_TRUE(res.accepted);
    EXPECT_EQ(res.bytes, 68);
    EXPECT_EQ(len, 23);
    EXPECT_EQ(back, row);
}

TEST(SquareFile, WritesNeverCreateOrTruncate) {
    WorkDir dir(false);
    EXPECT_FALSE(files::writeSquare("CA/ca.dat", 11, sampleRow()));
    EXPECT_FALSE(std::filesystem::exists("CA/ca.dat"));

    std::vector<unsigned char> longer(100, 0xAB);
    WorkDir::write("CA/ca3.dat", longer);
    ASSERT_TRUE(files::writeSquare("CA/ca3.dat", 11, sampleRow()));
    const auto bytes = WorkDir::read("CA/ca3.dat");
    ASSERT_EQ(bytes.size(), 100u);
    EXPECT_EQ(bytes[0], 11);
    EXPECT_EQ(bytes[68], 0xAB);
    EXPECT_EQ(bytes[99], 0xAB);
}

TEST(SquareFile, MissingFileChangesNothing) {
    WorkDir dir(false);
    std::int32_t len = 17;
    model::Row row = sampleRow();
    const auto res = files::readSquare("CA/ca4.dat", len, row);
    EXPECT_FALSE(res.opened);
    EXPECT_FALSE(res.accepted);
    EXPECT_EQ(len, 17);
    EXPECT_EQ(row, sampleRow());
}

TEST(SquareFile, ShortFileLoadsTheBytesItHolds) {
    WorkDir dir;
    // Length 12 and the first three cells only.
    WorkDir::write("CA/ca2.dat", {12, 0, 0, 0, 0, 1, 0});
    std::int32_t len = 40;
    model::Row row{};
    row.fill(2);
    const auto res = files::readSquare("CA/ca2.dat", len, row);
    EXPECT_TRUE(res.accepted);
    EXPECT_EQ(res.bytes, 7);
    EXPECT_EQ(len, 12);
    EXPECT_EQ(row[0], 0);
    EXPECT_EQ(row[1], 1);
    EXPECT_EQ(row[2], 0);
    EXPECT_EQ(row[3], 2);

    // Two bytes replace the low half of the length only.
    WorkDir::write("CA/ca2.dat", {7, 0});
    len = 40;
    EXPECT_TRUE(files::readSquare("CA/ca2.dat", len, row).accepted);
    EXPECT_EQ(len, 7);
    // An empty file holds nothing to load.
    WorkDir::write("CA/ca2.dat", {});
    EXPECT_TRUE(files::readSquare("CA/ca2.dat", len, row).opened);
    EXPECT_EQ(len, 7);
}

TEST(SquareFile, LengthOutsideTheRowsIsRefusedAndNothingChanges) {
    WorkDir dir;
    for (std::int32_t bad : {0, 65, -1, 1000}) {
        std::vector<unsigned char> bytes(68, 1);
        for (int k = 0; k < 4; ++k) bytes[k] = static_cast<unsigned char>(static_cast<std::uint32_t>(bad) >> (8 * k));
        WorkDir::write("CA/ca.dat", bytes);
        std::int32_t len = 11;
        model::Row row{};
        row.fill(2);
        const auto res = files::readSquare("CA/ca.dat", len, row);
        EXPECT_TRUE(res.opened) << bad;
        EXPECT_FALSE(res.accepted) << bad;
        EXPECT_EQ(len, 11) << bad;
        EXPECT_EQ(row[0], 2) << bad;
    }
    // The edges are accepted.
    for (std::int32_t good : {1, 64}) {
        std::vector<unsigned char> bytes(68, 1);
        bytes[0] = static_cast<unsigned char>(good);
        bytes[1] = bytes[2] = bytes[3] = 0;
        WorkDir::write("CA/ca.dat", bytes);
        std::int32_t len = 11;
        model::Row row{};
        EXPECT_TRUE(files::readSquare("CA/ca.dat", len, row).accepted);
        EXPECT_EQ(len, good);
    }
}

}  // namespace
