#include "run/RunState.h"

#include <algorithm>

namespace run {

namespace {

// Sampling only ever approaches the exact table from below: the distance is
// what the test has still to find.
std::string exactText(const RunStateInput& in, const std::string& dash) {
    if (in.exactBroken) return in.broken ? std::string() : dash + "exact: the mask is broken";
    if (!in.exactCr || in.broken) return {};
    const long long cr = *in.exactCr;
    const std::string head = dash + "exact Cr " + std::to_string(cr);
    if (!(in.running || in.stopped) || !in.tableOfThisMask) return head;
    const long long toGo = cr - in.tableZeros;
    if (toGo == 0) return head + " reached";
    if (toGo > 0) return head + ": " + std::to_string(toGo) + (toGo == 1 ? " pattern" : " patterns") + " to go";
    // More than the exact table holds: some trials were played with other fields.
    return head + ", the table holds " + std::to_string(in.tableZeros) + ": not all of it from these fields";
}

}  // namespace

std::string runStateText(const RunStateInput& in) {
    const std::string dash = " \xe2\x80\x94 ";
    std::string s;
    if (in.broken) {
        s = "Mask broken" + dash + "ambiguity at row " + std::to_string(in.row) + ", cell " + std::to_string(in.cell);
        if (in.moreAmbiguities > 0)
            s += dash + std::to_string(in.moreAmbiguities) +
                 (in.moreAmbiguities == 1 ? " more ambiguity" : " more ambiguities");
    } else if (in.running) {
        s = "Test running" + dash + "trial " + std::to_string(in.trial) + dash + "'=  0' unchanged for " +
            std::to_string(in.unchangedFor) + (in.unchangedFor == 1 ? " trial" : " trials");
    } else if (in.stopped) {
        s = "Test stopped" + dash + "trial " + std::to_string(in.trial);
    } else {
        s = "Idle";
    }
    s += exactText(in, dash);
    if (in.voidedTrial > 0)
        s += dash + "trial " + std::to_string(in.voidedTrial) + " changed by hand, not entered";
    if (in.suggestNotDraw && in.running && !in.broken) s += dash + kNotDrawHint;
    if (in.offsetsNotTheMasks) s += dash + kOffsetsHint;
    return s;
}

bool sameOffsets(const std::vector<int>& inUse, const std::vector<int>& fromMask) {
    std::vector<int> a = inUse, b = fromMask;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
}

}  // namespace run
