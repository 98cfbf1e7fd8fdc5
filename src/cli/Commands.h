#pragma once
#include <string>
#include <vector>

namespace run {
struct Part;
class Merger;
}  // namespace run

namespace cli {

// Each returns the process exit status: 0 done, 2 bad arguments.
int dworkCommand(const std::vector<std::string>& args);
// The parts saved by dwork --trial-range ... --save-state, as one test.
int mergeCommand(const std::vector<std::string>& args);
int surveyCommand(const std::vector<std::string>& args);
// Every start a trial can draw, played once.
int exactCommand(const std::vector<std::string>& args);
// Merged shards of exact --shard, as one exact result.
int mergeExact(const std::vector<run::Part>& parts, const run::Merger& merger, bool json);
// 1 also when an expect of the script failed.
int scriptCommand(const std::vector<std::string>& args);

// Every option of a command with its meaning and default.
const char* dworkHelp();
const char* surveyHelp();
const char* exactHelp();

}  // namespace cli
