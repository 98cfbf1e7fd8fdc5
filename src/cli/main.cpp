// zoo2d3-cli: the program's windows without a display.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "cli/Commands.h"

namespace {

void usage(std::FILE* out) {
    std::fprintf(out,
                 "usage: zoo2d3-cli dwork [--left CODE] [--right CODE] [--trials N] [--points auto|3..9]\n"
                 "                        [--length-base N] [--length-span N] [--b-span N] [--history-limit N]\n"
                 "                        [--jobs N] [--until-settled [--max-trials N]] [--trace FILE]\n"
                 "                        [--plot FILE.png] [--trial-range A..B --save-state FILE] [--rule-distance-6] [--json]\n"
                 "       zoo2d3-cli merge [--json] [--settling] [--trace FILE] [--plot FILE.png] PART...\n"
                 "       zoo2d3-cli survey [--trials N] [--jobs N] [--cells L/R,...] [--shard K/N]\n"
                 "                         [--until-settled [--max-trials N]] [--rule-distance-6]\n"
                 "                         [--jsonl FILE] [--png FILE] [--from FILE...]\n"
                 "       zoo2d3-cli script [FILE|-] | --list [FORM] | --help\n");
}

}  // namespace

int run(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        usage(argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    const std::string command = argv[1];
    std::vector<std::string> args(argv + 2, argv + argc);
    int status = -1;
    if (command == "dwork") status = cli::dworkCommand(args);
    else if (command == "merge") status = cli::mergeCommand(args);
    else if (command == "survey") status = cli::surveyCommand(args);
    else if (command == "script") status = cli::scriptCommand(args);
    if (status >= 0) {
        // Results printed to a full disk or a closed pipe are lost: say so.
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
            std::fprintf(stderr, "zoo2d3-cli %s: writing the standard output failed\n", command.c_str());
            return status == 0 ? 1 : status;
        }
        return status;
    }
    std::fprintf(stderr, "zoo2d3-cli: unknown command '%s'\n", command.c_str());
    usage(stderr);
    return 2;
}

// An exception that escapes a command ends the program with one line on
// standard error and status 3. ZOO2D3_FAIL_STARTUP makes start-up fail (for tests).
int main(int argc, char** argv) {
    try {
        if (const char* step = std::getenv("ZOO2D3_FAIL_STARTUP"); step && *step)
            throw std::runtime_error(std::string("start-up failed at step \"") + step + "\" (injected)");
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::string line = e.what();
        for (char& c : line)
            if (c == '\n' || c == '\r') c = ' ';
        std::fprintf(stderr, "zoo2d3-cli: %s\n", line.c_str());
    } catch (...) {
        std::fprintf(stderr, "zoo2d3-cli: unknown error\n");
    }
    return 3;
}
