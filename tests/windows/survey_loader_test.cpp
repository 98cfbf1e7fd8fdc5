// The window "Correct- incorrect mask" opens only a regular survey file of a
// size a survey can have: a directory, a FIFO (which would hang the window) or
// a huge file is refused with a box, and what it shows stays.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "../support/Form1Fixture.h"

namespace {

using testing_support::Form1Test;

TEST_F(Form1Test, SurveyLoaderOpensOnlyRegularFilesOfBoundedSize) {
    windows::TForm10& table = *app.maskTable;
    std::ofstream("s.jsonl") << "{\"left\": 3, \"right\": 1, \"points\": 4, \"trials\": 2000, \"C\": 27, "
                                "\"broken\": false, \"growing\": false, \"reference\": \"4/27\", \"compare\": \"same\"}\n";
    app.host.answers = {"s.jsonl"};
    table.LoadSurvey1.click();
    ASSERT_EQ(table.measured.size(), 1u);

    std::filesystem::create_directory("dir.jsonl");
    ASSERT_EQ(::mkfifo("fifo.jsonl", 0600), 0);
    std::ofstream("huge.jsonl").close();
    std::filesystem::resize_file("huge.jsonl", (std::uintmax_t{64} << 20) + 1);  // sparse
    struct Case {
        const char* name;
        const char* says;
    };
    const Case cases[] = {{"dir.jsonl", "dir.jsonl is a directory"},
                          {"fifo.jsonl", "fifo.jsonl is not a regular file"},
                          {"huge.jsonl", "huge.jsonl is larger than such a file can be"}};
    for (const Case& c : cases) {
        app.host.boxes.clear();
        app.host.answers = {c.name};
        table.LoadSurvey1.click();
        ASSERT_EQ(app.host.boxes.size(), 1u) << c.name;
        EXPECT_NE(app.host.boxes[0].text.find(c.says), std::string::npos) << app.host.boxes[0].text;
        EXPECT_EQ(table.measured.size(), 1u) << c.name;
    }
}

}  // namespace
