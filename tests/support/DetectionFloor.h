#pragma once
// The detection floor worked out apart from the program: after T trials a
// pattern in a fraction p of them is missed with probability (1 - p)^T <=
// e^(-pT), which is below 1 % from p = ln(100) / T on; the outputs round
// ln(100) = 4.605 to 4.6 and write three significant digits.
#include <cstdio>
#include <string>

namespace testing_support {

inline std::string floorOf(long long trials) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3g", 4.6 / static_cast<double>(trials));
    return buf;
}

}  // namespace testing_support
