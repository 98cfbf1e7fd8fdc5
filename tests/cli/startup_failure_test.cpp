// A command line that cannot start says so in one line and fails.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "../support/WorkDir.h"

namespace {

struct Outcome {
    int status;
    std::string errors;
};

// Runs the command line with `environment` in front; only standard error is kept.
Outcome run(const std::string& environment, const std::string& args) {
    // The order of the redirections matters: `2>&1` first points standard error at the pipe, then
    // `>/dev/null` sends only standard output away, so the pipe carries standard error alone.
    const std::string command = environment + " " + ZOO_CLI_PATH + " " + args + " 2>&1 >/dev/null";
    FILE* p = popen(command.c_str(), "r");
    std::string out;
    char buf[256];
    while (p && fgets(buf, sizeof buf, p)) out += buf;
    // A run that does not exit normally, such as one ended by a signal, gives -1 rather than an
    // exit code.
    const int status = p ? pclose(p) : -1;
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

TEST(CliStartUp, AFailureIsOneLineOnStandardErrorAndANonZeroStatus) {
    testing_support::WorkDir dir;
    // Without the variable the same command succeeds with nothing on standard error, so the
    // failures below come from the variable.
    const auto fine = run("", "dwork --trials 2");
    ASSERT_EQ(fine.status, 0) << fine.errors;
    EXPECT_TRUE(fine.errors.empty()) << fine.errors;

    for (const char* args : {"dwork --trials 2", "survey --cells 3/1 --trials 2", "--help"}) {
        const auto failed = run("ZOO2D3_FAIL_STARTUP=windows", args);
        EXPECT_NE(failed.status, 0) << args;
        // Exactly one newline means exactly one line of error text.
        EXPECT_EQ(std::count(failed.errors.begin(), failed.errors.end(), '\n'), 1) << args << ": " << failed.errors;
        // `rfind` from position 0 only matches at the start, so this checks the prefix.
        EXPECT_EQ(failed.errors.rfind("zoo2d3-cli: ", 0), 0u) << failed.errors;
        EXPECT_NE(failed.errors.find("windows"), std::string::npos) << failed.errors;
    }
}

}  // namespace
