// Whole-file replacement: the mode a replaced or new file ends with, the
// temporary files a killed writer leaves, and names at the length limit.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>

#include "../support/FileText.h"
#include "../support/RunCli.h"
#include "../support/WorkDir.h"
#include "files/Replace.h"

namespace {

namespace fs = std::filesystem;
using testing_support::readAll;

mode_t modeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

std::set<std::string> entries() {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(".")) names.insert(e.path().filename().string());
    return names;
}

// The file's last write moved `minutes` into the past.
void age(const std::string& path, int minutes) {
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::minutes(minutes));
}

TEST(Replace, AReplacedFileKeepsItsModeAndANewOneTakesTheUmask) {
    testing_support::WorkDir dir;
    struct Case {
        int existing;  // -1: no file yet
        mode_t umask, expected;
    };
    const Case cases[] = {
        {-1, 022, 0644}, {-1, 077, 0600}, {-1, 0, 0666}, {-1, 027, 0640},
        {0640, 022, 0640}, {0604, 077, 0604}, {0755, 0, 0755}, {0600, 0, 0600}, {0444, 022, 0444},
    };
    const mode_t before = ::umask(022);
    for (const Case& c : cases) {
        SCOPED_TRACE("existing " + std::to_string(c.existing) + " umask " + std::to_string(c.umask));
        std::error_code ec;
        fs::remove("f.dat", ec);
        if (c.existing >= 0) {
            ASSERT_TRUE(files::replaceFile("f.dat", "old"));
            ASSERT_EQ(::chmod("f.dat", static_cast<mode_t>(c.existing)), 0);
        }
        ::umask(c.umask);
        std::string why;
        EXPECT_TRUE(files::replaceFile("f.dat", "new", &why)) << why;
        ::umask(022);
        EXPECT_EQ(readAll("f.dat"), "new");
        EXPECT_EQ(modeOf("f.dat"), c.expected) << std::oct << modeOf("f.dat");
    }
    // Through a link, the mode is the linked file's.
    ASSERT_TRUE(files::replaceFile("real.dat", "old"));
    ASSERT_EQ(::chmod("real.dat", 0640), 0);
    fs::create_symlink("real.dat", "link.dat");
    EXPECT_TRUE(files::replaceFile("link.dat", "new"));
    EXPECT_EQ(modeOf("real.dat"), 0640u);
    ::umask(before);
}

// A writer killed between making its temporary file and renaming it.
void killedWriter(const std::string& path) {
    const pid_t pid = fork();
    if (pid == 0) {
        std::string temp, error;
        const int fd = files::createBeside(path, temp, error);
        if (fd >= 0) files::writeAll(fd, "half");
        ::kill(::getpid(), SIGKILL);
    }
    int status = 0;
    waitpid(pid, &status, 0);
}

TEST(Replace, TheNextWriteRemovesAKilledWritersTemporaryOnceItIsStale) {
    testing_support::WorkDir dir;
    ASSERT_TRUE(files::replaceFile("f.dat", "one"));
    killedWriter("f.dat");
    killedWriter("other.dat");
    std::set<std::string> left = entries();
    left.erase("CA");
    ASSERT_EQ(left.size(), 3u) << "the killed writers left their temporaries";
    std::string fLeft, otherLeft;
    for (const std::string& n : left) {
        if (n.rfind("f.dat.", 0) == 0) fLeft = n;
        if (n.rfind("other.dat.", 0) == 0) otherLeft = n;
    }
    ASSERT_FALSE(fLeft.empty());
    ASSERT_FALSE(otherLeft.empty());
    // Written a moment ago, it may be a live writer's: it stays, and the write uses another.
    ASSERT_TRUE(files::replaceFile("f.dat", "two"));
    EXPECT_EQ(readAll("f.dat"), "two");
    EXPECT_TRUE(fs::exists(fLeft));
    // Both sides of the age: kStaleMinutes - 1 stays, kStaleMinutes + 1 goes.
    age(fLeft, files::kStaleMinutes - 1);
    ASSERT_TRUE(files::replaceFile("f.dat", "three"));
    EXPECT_TRUE(fs::exists(fLeft));
    age(fLeft, files::kStaleMinutes + 1);
    age(otherLeft, files::kStaleMinutes + 1);
    ASSERT_TRUE(files::replaceFile("f.dat", "four"));
    EXPECT_FALSE(fs::exists(fLeft));
    EXPECT_EQ(readAll("f.dat"), "four");
    // Only that name's: another file's leftover waits for a write of its own.
    EXPECT_TRUE(fs::exists(otherLeft));
    ASSERT_TRUE(files::replaceFile("other.dat", "x"));
    EXPECT_EQ(entries(), (std::set<std::string>{"CA", "f.dat", "other.dat"}));
}

TEST(Replace, WritersOfOneNameAtOnceEachGetATemporary) {
    testing_support::WorkDir dir;
    std::string temps[files::kTemporarySlots];
    int fds[files::kTemporarySlots];
    for (int k = 0; k < files::kTemporarySlots; ++k) {
        std::string error;
        fds[k] = files::createBeside("f.dat", temps[k], error);
        ASSERT_GE(fds[k], 0) << error;
    }
    EXPECT_EQ(std::set<std::string>(std::begin(temps), std::end(temps)).size(), std::size_t(files::kTemporarySlots));
    // All taken by live writers: refused with the reason, nothing removed.
    std::string why;
    EXPECT_FALSE(files::replaceFile("f.dat", "x", &why));
    EXPECT_NE(why.find("f.dat"), std::string::npos) << why;
    for (int k = 0; k < files::kTemporarySlots; ++k) {
        EXPECT_TRUE(fs::exists(temps[k]));
        ::close(fds[k]);
        ::unlink(temps[k].c_str());
    }
    EXPECT_TRUE(files::replaceFile("f.dat", "x", &why)) << why;
}

TEST(Replace, NamesUpToTheLimitAreWrittenAndLongerOnesRefusedBeforehand) {
    testing_support::WorkDir dir;
    const long most = ::pathconf(".", _PC_NAME_MAX);
    ASSERT_GT(most, 20);
    for (const long length : {244L, 245L, 250L, most}) {
        const std::string name(static_cast<std::size_t>(length), 'n');
        std::string why;
        EXPECT_TRUE(files::nameFits(name, why)) << length;
        EXPECT_TRUE(files::replaceFile(name, "old", &why)) << length << ": " << why;
        EXPECT_TRUE(files::replaceFile(name, "new", &why)) << length << ": " << why;
        EXPECT_EQ(readAll(name), "new") << length;
        fs::remove(name);
    }
    // Two long names alike but for their last byte do not share temporaries.
    const std::string a = std::string(static_cast<std::size_t>(most) - 1, 'n') + "a";
    const std::string b = std::string(static_cast<std::size_t>(most) - 1, 'n') + "b";
    std::string ta, tb, error;
    const int fa = files::createBeside(a, ta, error), fb = files::createBeside(b, tb, error);
    ASSERT_GE(fa, 0);
    ASSERT_GE(fb, 0);
    EXPECT_NE(ta.substr(0, ta.size() - 1), tb.substr(0, tb.size() - 1));
    ::close(fa);
    ::close(fb);
    ::unlink(ta.c_str());
    ::unlink(tb.c_str());
    // One byte more can never be a file: said before any work, and no write tries.
    const std::string tooLong(static_cast<std::size_t>(most) + 1, 'n');
    std::string why;
    EXPECT_FALSE(files::nameFits(tooLong, why));
    EXPECT_NE(why.find(std::to_string(most)), std::string::npos) << why;
    EXPECT_FALSE(files::nameFits("sub/" + tooLong, why));
    EXPECT_TRUE(files::nameFits("sub/" + std::string(static_cast<std::size_t>(most), 'n'), why));
    EXPECT_FALSE(files::replaceFile(tooLong, "x", &why));
    EXPECT_EQ(entries(), std::set<std::string>{"CA"});
}

// A file name one byte past the limit is refused before the first trial; one
// at the limit is written (its temporary fits too).
TEST(Replace, TheCommandLineRefusesANameTooLongBeforeItsWork) {
    testing_support::WorkDir dir;
    const long most = ::pathconf(".", _PC_NAME_MAX);
    const std::string longest(static_cast<std::size_t>(most), 's'), tooLong(static_cast<std::size_t>(most) + 1, 's');
    const std::string dwork = "dwork --left 7 --right 1 --trials 20 --json --save-state ";
    const auto started = std::chrono::steady_clock::now();
    const testing_support::Outcome refused = testing_support::runCli(dwork + tooLong);
    EXPECT_EQ(refused.status, 2) << refused.output;
    EXPECT_NE(refused.output.find("cannot write " + tooLong + " (--save-state)"), std::string::npos) << refused.output;
    EXPECT_NE(refused.output.find("at most " + std::to_string(most)), std::string::npos) << refused.output;
    EXPECT_EQ(refused.output.find("\"trials\""), std::string::npos) << "no trial is played: " << refused.output;
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
    const testing_support::Outcome written = testing_support::runCli(dwork + longest);
    EXPECT_EQ(written.status, 0) << written.output;
    EXPECT_FALSE(readAll(longest).empty());
}

}  // namespace
