#include "run/RunState.h"

#include <algorithm>
#include <map>
#include <vector>

#include "trial/Kernel.h"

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
    if ((in.running || in.stopped) && in.oneStateShare >= 0.01) {
        const int percent = static_cast<int>(in.oneStateShare * 100 + 0.5);
        s += dash + "about " + std::to_string(percent) +
             " % of the trials are rings of one state, where nothing happens (NB is larger than the rings)";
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

double oneStateShare(int lengthBase, int lengthSpan, int bSpan, int cWanted) {
    (void)cWanted;  // the C positions are drawn, then wiped: they cover nothing
    constexpr int kDraws = 32768;
    std::map<int, int> lengths, drawn;  // value -> how many of the draws give it
    for (int d = 0; d < kDraws; ++d) {
        ++lengths[trial::lengthOfDraw(d, lengthBase, lengthSpan)];
        ++drawn[trial::placements(trial::bCellsOfDraw(d, bSpan))];
    }
    const int most = drawn.rbegin()->first;
    double share = 0;
    for (const auto& [length, lengthDraws] : lengths) {
        if (length < 1 || most < length) continue;  // too few positions to cover the ring
        // p[c]: the chance that the positions drawn so far cover c cells.
        std::vector<double> p(static_cast<std::size_t>(length) + 1, 0);
        p[0] = 1;
        double covered = 0;
        auto at = drawn.begin();
        for (int k = 1; k <= most && at != drawn.end(); ++k) {
            for (int c = std::min(k, length); c >= 1; --c)
                p[static_cast<std::size_t>(c)] = p[static_cast<std::size_t>(c)] * c / length +
                                                 p[static_cast<std::size_t>(c) - 1] * (length - c + 1) / length;
            p[0] = 0;
            for (; at != drawn.end() && at->first == k; ++at)
                covered += p[static_cast<std::size_t>(length)] * at->second / kDraws;
            // Past certainty every further count covers the ring too.
            if (p[static_cast<std::size_t>(length)] > 1 - 1e-12) {
                for (; at != drawn.end(); ++at) covered += static_cast<double>(at->second) / kDraws;
                break;
            }
        }
        share += covered * lengthDraws / kDraws;
    }
    return share;
}

}  // namespace run
