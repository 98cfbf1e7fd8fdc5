// A file that cannot be created or opened: the text names the directory the
// user has to make when that is what is missing.
#include <gtest/gtest.h>

#include <filesystem>

#include "files/Missing.h"
#include "../support/WorkDir.h"

TEST(MissingDirectory, TheTextNamesTheDirectoryToMakeOnlyWhenItIsMissing) {
    testing_support::WorkDir dir(false);
    EXPECT_EQ(files::cannotCreate("dataN/9_cont.dat"),
              "Cannot create dataN/9_cont.dat: make the directory \"dataN\" first (the program never creates it)");
    EXPECT_EQ(files::cannotOpen("8r50/8r.dat"),
              "Cannot open 8r50/8r.dat: make the directory \"8r50\" first (the program never creates it)");
    // The directory is there: the file alone is named.
    std::filesystem::create_directory("dataN");
    EXPECT_EQ(files::cannotCreate("dataN/9_cont.dat"), "Cannot create dataN/9_cont.dat");
    EXPECT_EQ(files::cannotWrite("CA/ca.dat"), "Cannot write CA/ca.dat");
    // A file of the working directory itself has no directory to make.
    EXPECT_EQ(files::cannotOpen("nothere.dat"), "Cannot open nothere.dat");
    EXPECT_EQ(files::missingDirectoryNote("a/b/c.dat"), "make the directory \"a/b\" first (the program never creates it)");
}
