#pragma once
// Runs the command-line binary as a user does and collects what it printed
// (standard output and error together) and its exit status.
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace testing_support {

struct Outcome {
    int status;
    std::string output;
};

inline Outcome runCli(const std::string& args) {
    const std::string command = std::string(ZOO_CLI_PATH) + " " + args + " 2>&1";
    FILE* p = popen(command.c_str(), "r");
    std::string out;
    char buf[256];
    while (p && fgets(buf, sizeof buf, p)) out += buf;
    const int status = p ? pclose(p) : -1;
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

}  // namespace testing_support
