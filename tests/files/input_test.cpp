// The one reader of the files a user hands the program: regular files only,
// checked against the bound before a byte is read; a head read takes the
// first bytes of a file of any length.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../support/WorkDir.h"
#include "files/Input.h"

namespace {

namespace fs = std::filesystem;

void sized(const std::string& name, std::uintmax_t size) {
    std::ofstream(name, std::ios::binary).close();
    fs::resize_file(name, size);  // sparse
}

TEST(Input, TheBoundHoldsOnBothSidesAndIsCheckedBeforeReading) {
    testing_support::WorkDir dir;
    std::ofstream("ten", std::ios::binary) << "0123456789";
    std::vector<std::uint8_t> bytes;
    std::string problem, error, text;
    EXPECT_EQ(files::loadFile("ten", 10, bytes, problem), files::Loaded::Ok);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "0123456789");
    EXPECT_TRUE(files::readRegularFile("ten", 10, text, error));
    EXPECT_EQ(text, "0123456789");
    EXPECT_EQ(files::loadFile("ten", 9, bytes, problem), files::Loaded::Refused);
    EXPECT_EQ(problem, "Cannot read ten: larger than such a file can be (9 bytes)");
    EXPECT_FALSE(files::readRegularFile("ten", 9, text, error));
    EXPECT_EQ(error, "ten is larger than such a file can be (9 bytes)");
    // Three gigabytes, refused by the size alone: reading it would take seconds and the memory.
    sized("huge", std::uintmax_t{3} << 30);
    EXPECT_EQ(files::loadFile("huge", 1 << 20, bytes, problem), files::Loaded::Refused);
    // A head takes the first bytes of any length, the rest unread.
    EXPECT_EQ(files::loadHead("huge", 68, bytes, problem), files::Loaded::Ok);
    EXPECT_EQ(bytes, std::vector<std::uint8_t>(68, 0));
    EXPECT_EQ(files::loadHead("ten", 4, bytes, problem), files::Loaded::Ok);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "0123");
    EXPECT_EQ(files::loadHead("ten", 40, bytes, problem), files::Loaded::Ok);
    EXPECT_EQ(bytes.size(), 10u);
}

TEST(Input, WhatIsNoRegularFileIsRefusedAtOnceWithItsName) {
    testing_support::WorkDir dir;
    ASSERT_EQ(::mkfifo("fifo", 0600), 0);
    fs::create_symlink("/dev/zero", "zero");
    fs::create_directory("adir");
    fs::create_directory("sub");
    struct Case {
        const char* name;
        files::Loaded loaded;
        const char* told;  // the status bar's words
        const char* said;  // the command line's
    };
    const Case cases[] = {
        {"fifo", files::Loaded::Refused, "Cannot read fifo: not a regular file", "fifo is not a regular file"},
        {"zero", files::Loaded::Refused, "Cannot read zero: not a regular file", "zero is not a regular file"},
        {"/dev/null", files::Loaded::Refused, "Cannot read /dev/null: not a regular file",
         "/dev/null is not a regular file"},
        {"adir", files::Loaded::Refused, "Cannot read adir: it is a directory", "adir is a directory"},
        {"none", files::Loaded::Missing, "Cannot open none", "cannot read none: No such file or directory"},
        {"nodir/x", files::Loaded::Missing,
         "Cannot open nodir/x: make the directory \"nodir\" first (the program never creates it)",
         "cannot read nodir/x: No such file or directory"},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes;
        std::string problem, error, text;
        EXPECT_EQ(files::loadFile(c.name, 1 << 20, bytes, problem), c.loaded) << c.name;
        EXPECT_EQ(problem, c.told);
        problem.clear();
        EXPECT_EQ(files::loadHead(c.name, 64, bytes, problem), c.loaded) << c.name;
        EXPECT_EQ(problem, c.told);
        EXPECT_FALSE(files::readRegularFile(c.name, 1 << 20, text, error));
        EXPECT_EQ(error, c.said);
    }
}

}  // namespace
