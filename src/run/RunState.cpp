#include "run/RunState.h"

#include <algorithm>

namespace run {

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
