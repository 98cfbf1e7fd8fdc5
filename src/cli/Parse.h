#pragma once
// Strict integer parsing of the command line's arguments and files.
#include <string>
#include <vector>

namespace cli {

// The whole text is one decimal integer (an optional sign, then digits) that
// lies in min..max. Anything else, also a value beyond the 64-bit range, is
// refused; `value` is untouched then.
bool parseIntIn(const std::string& text, long long min, long long max, long long& value);

// Strict integer parsing of an argument value (any value of a long).
bool parseInt(const std::string& text, long& value);

// The arguments with each "--option=value" given as "--option" "value".
std::vector<std::string> splitOptionValues(const std::vector<std::string>& args);

// " (did you mean --trials?)" for the known option nearest to `given`, at
// most two letters off; "" when none is that near.
std::string didYouMean(const std::string& given, const std::vector<std::string>& known);

// Worker threads: each holds a window or a trial kernel with its tables, at
// most this much memory.
constexpr long long kWorkerBytes = 32LL << 20;

// The most workers this machine's memory holds (at least 1).
long long jobsTheMachineHolds();

// --jobs N: false, with a message naming the option, when N is below 1 or
// above what the machine holds.
bool checkJobs(const std::string& option, long long jobs, std::string& error);

// The workers worth starting for `pieces` pieces of work that can go apart:
// no more than asked, than pieces, than cores.
int workersFor(long long jobs, long long pieces);

}  // namespace cli
