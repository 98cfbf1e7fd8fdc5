#pragma once
// The text result of `zoo2d3-cli dwork`: what was tested (mask, offsets,
// points), the numbers under the names the JSON gives them, and a verdict.
#include <string>

#include "cli/DWork.h"

namespace cli {

// "Cr = 81 (settled)", "Cr ≥ 242 (still growing)" or
// "broken: ambiguity in trial 12 at row 3, cell 5".
std::string verdict(const DWorkResult& r);

// Without `withMask` (parts merged) the mask line is left out.
std::string toText(const DWorkOptions& o, const DWorkResult& r, bool withMask = true);

}  // namespace cli
