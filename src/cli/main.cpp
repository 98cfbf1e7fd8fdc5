// zoo2d3-cli: the program's windows without a display.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "cli/Commands.h"
#include "cli/Outputs.h"

namespace {

// Writes to the stream given: standard error when no command is given, standard output from help.
void usage(std::FILE* out) {
    std::fprintf(out,
                 "usage: zoo2d3-cli dwork [OPTION...]     the D Work test of one mask\n"
                 "       zoo2d3-cli merge [OPTION...] PART...  the parts of a test played apart, as one test\n"
                 "       zoo2d3-cli exact [OPTION...]     every start a trial can draw, played once: the exact Cr\n"
                 "       zoo2d3-cli survey [OPTION...]    the test for every cell of the table of masks\n"
                 "       zoo2d3-cli script [FILE|-]       drive the windows line by line\n"
                 "       zoo2d3-cli --help | --version\n");
}

// Prints the usage lines, then the help text of dwork, exact and survey, then the script usage and
// the exit statuses.
void help() {
    std::printf("zoo2d3-cli %s: the windows of zoo2d3 without a display, on a virtual clock.\n\n", ZOO_VERSION);
    usage(stdout);
    std::printf("\n%s\n%s\n%s\n", cli::dworkHelp(), cli::exactHelp(), cli::surveyHelp());
    std::printf("usage: zoo2d3-cli script [--check] [--steps-per-tick N] [FILE|-] | --list [FORM] | --help\n"
                "Runs a script (standard input when FILE is - or missing); --list lists every window,\n"
                "control and timer; script --help lists the script's commands and options.\n"
                "\n"
                "Exit status: 0 done, 1 a failed expect of a script or an unwritable result,\n"
                "2 bad arguments, 3 an internal error.\n");
}

}  // namespace

// Returns the exit status. Only --help, -h and --version are read before dispatch, and only when
// they come first; every other argument after the command goes to that command.
int runCommand(int argc, char** argv) {
    if (argc < 2) {
        usage(stderr);
        return 2;
    }
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        help();
        return 0;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
        std::printf("zoo2d3-cli %s\n", ZOO_VERSION);
        return 0;
    }
    const std::string command = argv[1];
    // startRun gets the whole command line, program name included, before any command runs; each
    // command gets only the arguments after its name.
    cli::startRun(std::vector<std::string>(argv, argv + argc));
    std::vector<std::string> args(argv + 2, argv + argc);
    // -1 marks that no command name matched; any negative status from a command would be treated
    // the same way.
    int status = -1;
    if (command == "dwork") status = cli::dworkCommand(args);
    else if (command == "merge") status = cli::mergeCommand(args);
    else if (command == "survey") status = cli::surveyCommand(args);
    else if (command == "exact") status = cli::exactCommand(args);
    else if (command == "script") status = cli::scriptCommand(args);
    // Flushing here catches write errors that buffered output would otherwise hide until exit.
    if (status >= 0) {
        // Results printed to a full disk or a closed pipe are lost: say so.
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
            std::fprintf(stderr, "zoo2d3-cli %s: writing the standard output failed\n", command.c_str());
            // A write failure turns success into 1 but keeps a failing status, so 2 stays 2.
            return status == 0 ? 1 : status;
        }
        return status;
    }
    // rfind at position 0 tests the prefix: "--quiet" is reported as an unknown option, "quiet" as
    // an unknown command.
    if (command.rfind("-", 0) == 0) {
        std::fprintf(stderr, "zoo2d3-cli: unknown option %s (see zoo2d3-cli --help)\n", command.c_str());
        return 2;
    }
    std::fprintf(stderr, "zoo2d3-cli: unknown command '%s' (see zoo2d3-cli --help)\n", command.c_str());
    return 2;
}

// An exception that escapes a command ends the program with one line on
// standard error and status 3. ZOO2D3_FAIL_STARTUP makes start-up fail (for tests).
int main(int argc, char** argv) {
    try {
        // Only a non-empty value fails. ZOO2D3_FAIL_STARTUP=load prints 'start-up failed at step
        // "load" (injected)' and exits with 3.
        if (const char* step = std::getenv("ZOO2D3_FAIL_STARTUP"); step && *step)
            throw std::runtime_error(std::string("start-up failed at step \"") + step + "\" (injected)");
        return runCommand(argc, argv);
    } catch (const std::exception& e) {
        std::string line = e.what();
        // Line breaks become spaces, so the message stays on one line of standard error.
        for (char& c : line)
            if (c == '\n' || c == '\r') c = ' ';
        std::fprintf(stderr, "zoo2d3-cli: %s\n", line.c_str());
    } catch (...) {
        std::fprintf(stderr, "zoo2d3-cli: unknown error\n");
    }
    // Reached only after an exception was caught.
    return 3;
}
