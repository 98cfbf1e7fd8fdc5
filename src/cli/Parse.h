#pragma once
// Strict integer parsing of the command line's arguments and files.
#include <string>

namespace cli {

// The whole text is one decimal integer (an optional sign, then digits) that
// lies in min..max. Anything else, also a value beyond the 64-bit range, is
// refused; `value` is untouched then.
bool parseIntIn(const std::string& text, long long min, long long max, long long& value);

// Strict integer parsing of an argument value (any value of a long).
bool parseInt(const std::string& text, long& value);

}  // namespace cli
