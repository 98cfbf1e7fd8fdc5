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

// A shell line (pipes, redirections, `ulimit` in front): what it printed to
// standard output and error, and its status.
inline Outcome runShell(const std::string& line) {
    FILE* p = popen(("(" + line + ") 2>&1").c_str(), "r");
    std::string out;
    char buf[256];
    while (p && fgets(buf, sizeof buf, p)) out += buf;
    const int status = p ? pclose(p) : -1;
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

inline Outcome runCli(const std::string& args) { return runShell(std::string(ZOO_CLI_PATH) + " " + args); }

}  // namespace testing_support
