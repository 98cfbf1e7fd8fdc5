#pragma once
// The files a command will write, checked before it computes anything.
#include <string>
#include <utility>
#include <vector>

namespace cli {

// Whether a file can be written there: an existing file writable, or a
// writable directory to make it in. `why` says what stands in the way.
bool writable(const std::string& path, std::string& why);

// Whether two paths name one file, however they are spelt ("a", "./a", a link).
bool sameFile(const std::string& a, const std::string& b);

// Each (option, path) with a path: writable, and no two naming the same
// file. False with one line naming the option and the file otherwise.
bool checkOutputs(const std::vector<std::pair<std::string, std::string>>& outputs, std::string& error);

}  // namespace cli
