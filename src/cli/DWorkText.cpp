#include "cli/DWorkText.h"

#include <sstream>

namespace cli {

std::string verdict(const DWorkResult& r) {
    if (r.ambiguities > 0) {
        if (r.ambiguityTrial < 0) return "broken: ambiguity";
        return "broken: ambiguity in trial " + std::to_string(r.ambiguityTrial) + " at row " +
               std::to_string(r.ambiguityRow) + ", cell " + std::to_string(r.ambiguityCell);
    }
    const long long c = r.valueCounts[0];
    // Settled: played until settled, or "=  0" did not grow during the last
    // tenth of the trials.
    const bool settled = r.settled || (r.checkpointCount >= 0 && c == r.checkpointCount);
    if (settled) return "Cr = " + std::to_string(c) + " (settled)";
    return "Cr \xe2\x89\xa5 " + std::to_string(c) + " (still growing)";
}

std::string toText(const DWorkOptions& o, const DWorkResult& r, bool withMask) {
    std::ostringstream s;
    const auto row = [&s](const char* name) -> std::ostringstream& {
        s << name;
        for (std::size_t k = std::string(name).size(); k < 13; ++k) s << ' ';
        return s;
    };
    if (withMask) row("mask") << "left " << o.left << ", right " << o.right << '\n';
    row("offsets");
    for (std::size_t k = 0; k < r.offsets.size(); ++k) s << (k ? " " : "") << r.offsets[k];
    s << '\n';
    row("points") << r.points << '\n';
    row("trials") << r.trials << "   (Ntot)\n";
    row("hits") << r.hits << "   (NX)\n";
    row("total") << r.total << "   (Total)\n";
    row("valueCounts");
    for (int k = 0; k < 6; ++k) s << (k ? " " : "") << r.valueCounts[k];
    s << "   (=  0, =  1, =  2, = -0, = -1, = -2)\n";
    row("U");
    for (int k = 0; k < 3; ++k) s << (k ? " " : "") << r.u[k];
    s << "   (U 0, U 1, U 2)\n";
    row("d");
    for (int k = 0; k < 3; ++k) s << (k ? " " : "") << r.d[k];
    s << '\n';
    row("delta") << r.delta << "   (Delta)\n";
    row("K1") << r.k1 << '\n';
    row("K2") << r.k2 << '\n';
    row("ambiguities") << r.ambiguities << '\n';
    row("stopped") << (r.stopped ? "true" : "false") << '\n';
    if (!r.firstWarning.empty()) row("firstWarning") << r.firstWarning << '\n';
    s << verdict(r) << '\n';
    return s.str();
}

}  // namespace cli
