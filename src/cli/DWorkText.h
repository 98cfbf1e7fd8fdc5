#pragma once
// The text result of `zoo2d3-cli dwork`: what was tested (mask, offsets,
// points), the numbers under the names the JSON gives them, and a verdict.
#include <string>

#include "cli/DWork.h"

namespace cli {

// "Cr = 81 (settled)" (played until settled, and the settling rule held),
// "Cr ≥ 339 after 3000 trials (no growth in the last tenth)",
// "Cr ≥ 242 after 3000 trials (still growing in the last tenth)" or
// "broken: ambiguity in trial 12 at row 3, cell 5". A test played until
// quiet says so in the parentheses: "Cr = 81 (settled; quiet: 10× the last
// new pattern)", "(no growth in the last tenth; not quiet: the last new
// pattern in trial 9000, past 1/10 of the trials)".
std::string verdict(const DWorkResult& r, bool settling);

// The mask line is left out when the result does not know its mask.
std::string toText(const DWorkResult& r, bool settling);

}  // namespace cli
