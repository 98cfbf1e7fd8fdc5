/*
 * Checks the square file, a 4-byte little-endian ring length followed by the bytes of a
 * model::Row, 68 bytes in all. writeSquare only overwrites the start of a file that already
 * exists. readSquare returns opened, accepted, bytes and problem, and changes the caller's length
 * and row only when it accepts. The tests pin the file names, the exact problem text for each kind
 * of refusal, and the accepted length range 1 .. 64.
 */
#include <gtest/gtest.h>

#include "../support/WorkDir.h"
#include "files/SquareFile.h"

namespace {

using testing_support::WorkDir;

model::Row sampleRow() {
    model::Row r{};
    // Cells hold (i * 7) % 3, so 0, 1 and 2 all appear. Cell 63 is set to 9, a value outside
    // those, to show the last byte is carried as it stands.
    for (int i = 0; i < model::kCells; ++i) r[i] = static_cast<std::uint8_t>((i * 7) % 3);
    r[63] = 9;  // bytes beyond the ring travel as they stand
    return r;
}

TEST(SquareFile, Names) {
    // The first file has no number in its name; later ones append the number.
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
    // The length 23 appears in the first four bytes, low byte first.
    EXPECT_EQ((std::vector<unsigned char>(bytes.begin(), bytes.begin() + 4)), (std::vector<unsigned char>{23, 0, 0, 0}));
    EXPECT_EQ(bytes[4 + 63], 9);
    // len starts at 5 and back at zeros, so a successful read visibly replaces both.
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
    // Under WorkDir(false), CA/ca.dat does not exist, and the write fails instead of creating it.
    EXPECT_FALSE(files::writeSquare("CA/ca.dat", 11, sampleRow()));
    EXPECT_FALSE(std::filesystem::exists("CA/ca.dat"));

    std::vector<unsigned char> longer(100, 0xAB);
    WorkDir::write("CA/ca3.dat", longer);
    // Writing 68 bytes into a 100-byte file keeps its size: byte 0 takes the length 11 and bytes
    // 68 .. 99 keep 0xAB.
    ASSERT_TRUE(files::writeSquare("CA/ca3.dat", 11, sampleRow()));
    const auto bytes = WorkDir::read("CA/ca3.dat");
    ASSERT_EQ(bytes.size(), 100u);
    EXPECT_EQ(bytes[0], 11);
    EXPECT_EQ(bytes[68], 0xAB);
    EXPECT_EQ(bytes[99], 0xAB);
}

TEST(SquareFile, MissingFileChangesNothing) {
    WorkDir dir(false);
    // Both 17 and the sample row must survive a read of a file that cannot be opened.
    std::int32_t len = 17;
    model::Row row = sampleRow();
    const auto res = files::readSquare("CA/ca4.dat", len, row);
    EXPECT_FALSE(res.opened);
    EXPECT_FALSE(res.accepted);
    EXPECT_EQ(len, 17);
    EXPECT_EQ(row, sampleRow());
}

// A file the writer cannot have written whole is refused and changes nothing;
// the problem names the file.
TEST(SquareFile, ShortOrNoRegularFileIsRefused) {
    WorkDir dir;
    std::filesystem::create_directory("CA/dir.dat");
    // The 7-byte and 67-byte files are short of 68. The all-zero 68-byte file is long enough but
    // holds length 0.
    WorkDir::write("CA/ca2.dat", {12, 0, 0, 0, 0, 1, 0});
    WorkDir::write("CA/ca3.dat", std::vector<unsigned char>(67, 1));
    WorkDir::write("CA/ca4.dat", std::vector<unsigned char>(68, 0));
    struct Case {
        const char* path;
        const char* problem;
    };
    // Each message names the path. CA/ca.dat exists here and is read as 0 bytes. A path whose
    // directory is missing adds the hint to make it, and a directory is refused as such.
    const Case cases[] = {
        {"CA/ca.dat", "Cannot read CA/ca.dat: 0 bytes, not 68"},
        {"CA/ca2.dat", "Cannot read CA/ca2.dat: 7 bytes, not 68"},
        {"CA/ca3.dat", "Cannot read CA/ca3.dat: 67 bytes, not 68"},
        {"CA/ca4.dat", "Cannot read CA/ca4.dat: ring length 0, not 1 .. 64"},
        {"CA/dir.dat", "Cannot read CA/dir.dat: it is a directory"},
        {"CA/none.dat", "Cannot open CA/none.dat"},
        {"nodir/ca.dat", "Cannot open nodir/ca.dat: make the directory \"nodir\" first (the program never creates it)"},
    };
    for (const Case& c : cases) {
        // len 40 and a row of 2s are the values every refusal must leave in place.
        std::int32_t len = 40;
        model::Row row{};
        row.fill(2);
        const auto res = files::readSquare(c.path, len, row);
        EXPECT_FALSE(res.accepted) << c.path;
        EXPECT_EQ(res.problem, c.problem);
        EXPECT_EQ(len, 40) << c.path;
        EXPECT_EQ(row[0], 2) << c.path;
    }
}

TEST(SquareFile, AFailedWriteSaysWhy) {
    WorkDir dir(false);
    std::filesystem::create_directory("CA/dir.dat");
    std::string problem;
    EXPECT_FALSE(files::writeSquare("CA/ca.dat", 11, sampleRow(), &problem));
    // A missing file is refused rather than created, and the message says so.
    EXPECT_EQ(problem, "Cannot write CA/ca.dat: no such file (the program writes only into an existing square file)");
    EXPECT_FALSE(files::writeSquare("CA/dir.dat", 11, sampleRow(), &problem));
    EXPECT_EQ(problem, "Cannot write CA/dir.dat: it is a directory");
    EXPECT_FALSE(files::writeSquare("none/ca.dat", 11, sampleRow(), &problem));
    EXPECT_EQ(problem, "Cannot write none/ca.dat: make the directory \"none\" first (the program never creates it)");
    // Writes to /dev/full fail for lack of space, and the message carries the system's error text.
    if (std::filesystem::exists("/dev/full")) {
        EXPECT_FALSE(files::writeSquare("/dev/full", 11, sampleRow(), &problem));
        EXPECT_EQ(problem, "Cannot write /dev/full: No space left on device");
    }
}

TEST(SquareFile, LengthOutsideTheRowsIsRefusedAndNothingChanges) {
    WorkDir dir;
    // 0 and 65 sit just outside 1 .. 64. -1 is written as ff ff ff ff and 1000 as e8 03 00 00, so
    // the sign and the higher bytes are both exercised.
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
        // Only the low byte carries the value; the others are zeroed so the length reads as
        // exactly 1 or 64.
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
