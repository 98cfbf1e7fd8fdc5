#pragma once
#include <string>
#include <vector>

namespace cli {

// Each returns the process exit status: 0 done, 2 bad arguments.
int dworkCommand(const std::vector<std::string>& args);
// The parts saved by dwork --trial-range ... --save-state, as one test.
int mergeCommand(const std::vector<std::string>& args);
int surveyCommand(const std::vector<std::string>& args);
// 1 also when an expect of the script failed.
int scriptCommand(const std::vector<std::string>& args);

// Every option of a command with its meaning and default.
const char* dworkHelp();
const char* surveyHelp();

}  // namespace cli
