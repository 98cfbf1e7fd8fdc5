#include <gtest/gtest.h>

#include <string>

#include "files/Names.h"

namespace {

TEST(Names, AUserNameStaysInTheWorkingDirectory) {
    struct Case {
        std::string path;
        bool accepted;
    };
    const Case cases[] = {
        {"e0", true},                          // typed names
        {"sub/e1", true},
        {"../../victim", false},
        {"/tmp/victim", false},
        {"obr\\e0.dat", true},                 // program paths
        {"obr\\sub\\run.7.dat", true},         // a sub-directory
        {"obr/..x.dat", true},                 // dots inside a name
        {"data\\RO_...dat", true},
        {"obr\\./e1.dat", true},
        {"obr\\../../victim.dat", false},      // set Edit17 "../../victim"
        {"obr\\..\\..\\victim.dat", false},    // the program's own separator
        {"data\\RO_../../victim.dat", false},
        {"obr\\..", false},
        {"..", false},
        {"/etc/passwd", false},
        {"\\tmp\\x.dat", false},
        {std::string("obr\\e0\0/../../x.dat", 20), false},  // a character 0 would cut the name
    };
    for (const Case& c : cases) {
        const std::string refusal = files::nameRefusal(c.path);
        EXPECT_EQ(refusal.empty(), c.accepted) << c.path << ": " << refusal;
        if (!c.accepted) EXPECT_EQ(refusal.rfind("Refused name \"", 0), 0u) << refusal;
    }
}

}  // namespace
