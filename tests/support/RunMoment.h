#pragma once
// The output of a command with what differs from run to run masked: its
// command line, the date, the time taken and the run id (in JSON fields and
// in the "command" and "run" lines of a text). What the trials gave stays.
#include <regex>
#include <string>

namespace testing_support {

inline std::string withoutRunMoment(const std::string& out) {
    static const std::regex json(
        R"re("(command|date|run)": "(\\.|[^"\\])*"|"elapsedSeconds": [0-9.eE+-]+)re");
    static const std::regex text(R"re((^|\n)(command|run)( +)[^\n]*)re");
    return std::regex_replace(std::regex_replace(out, json, "\"$1\": -"), text, "$1$2$3-");
}

}  // namespace testing_support
