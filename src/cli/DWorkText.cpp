/*
 * Turns one dwork result into its text report. toText writes one padded name and value row per
 * number, then any warnings, then the one-line verdict. verdict picks that line from verdictOf's
 * case and adds the quiet note when the test was played until quiet. Both functions take the same
 * settling flag: it decides whether the settling rows are printed, and it is passed on to
 * verdictOf. A result marked as a part is reported by its trial range only, with no Cr.
 */
#include "cli/DWorkText.h"

#include <cstdio>
#include <sstream>

namespace cli {

namespace {
// How a test played until quiet ended: "; quiet: 10× the last new pattern",
// or where the last new pattern came when the trials ran out first.
std::string quietNote(const DWorkResult& r) {
    // An untilQuiet of zero or less means the test was not played until quiet, so the note is
    // empty.
    if (r.untilQuiet <= 0) return "";
    const std::string f = std::to_string(r.untilQuiet);
    if (quiet(r)) return "; quiet: " + f + "\xc3\x97 the last new pattern";
    // Example: with untilQuiet 10 and last new pattern 9000, when quiet(r) fails the note names
    // trial 9000 and 1/10 of the trials.
    return "; not quiet: the last new pattern in trial " + std::to_string(r.lastNewPattern) + ", past 1/" + f +
           " of the trials";
}
}  // namespace

std::string verdict(const DWorkResult& r, bool settling) {
    // Cr is the first value count. It is read before the part check but is used only by the
    // non-part verdicts.
    const long long c = r.valueCounts[0];
    // A part returns before verdictOf is asked, giving an inclusive range: firstTrial 1000 with
    // 500 trials gives 1000..1499.
    if (r.isPart)
        return "part: trials " + std::to_string(r.firstTrial) + ".." + std::to_string(r.firstTrial + r.trials - 1) +
               " of a test (" + std::to_string(r.trials) + " trials), saved for merge; merge the parts for the Cr";
    const std::string after = " after " + std::to_string(r.trials) + " trials";
    const std::string note = quietNote(r);
    switch (verdictOf(r, settling)) {
        case run::Verdict::Broken:
            // A negative ambiguityTrial means the place is unknown, so only the kind is given.
            if (r.ambiguityTrial < 0) return "broken: ambiguity";
            return "broken: ambiguity in trial " + std::to_string(r.ambiguityTrial) + " at row " +
                   std::to_string(r.ambiguityRow) + ", cell " + std::to_string(r.ambiguityCell);
        case run::Verdict::Settled: return "Cr = " + std::to_string(c) + " (settled" + note + ")";
        case run::Verdict::Growing:
            return "Cr \xe2\x89\xa5 " + std::to_string(c) + after + " (still growing in the last tenth" + note + ")";
        // Every other Verdict value is reported as no growth in the last tenth.
        default: return "Cr \xe2\x89\xa5 " + std::to_string(c) + after + " (no growth in the last tenth" + note + ")";
    }
}

std::string toText(const DWorkResult& r, bool settling) {
    std::ostringstream s;
    // Pads the name with spaces to 13 columns and returns the stream so the value can be chained.
    // A name of 13 or more characters gets a single space instead, as 'lastNewPattern' (14) does.
    const auto row = [&s](const char* name) -> std::ostringstream& {
        s << name;
        for (std::size_t k = std::string(name).size(); k < 13; ++k) s << ' ';
        if (std::string(name).size() >= 13) s << ' ';
        return s;
    };
    // A negative left means the result has no mask, so the row is skipped.
    if (r.left >= 0) row("mask") << "left " << r.left << ", right " << r.right << '\n';
    row("offsets");
    for (std::size_t k = 0; k < r.offsets.size(); ++k) s << (k ? " " : "") << r.offsets[k];
    s << '\n';
    row("points") << r.points << '\n';
    // A lengthBase of zero or less leaves out the whole fields row.
    if (r.lengthBase > 0)
        row("fields") << "N0 " << r.lengthBase << ", dN0 " << r.lengthSpan << ", NB " << r.bSpan << ", C= "
                      << r.historyLimit << ", seed " << r.seed << '\n';
    if (r.isPart)
        row("trials") << r.trials << "   (trials " << r.firstTrial << ".." << r.firstTrial + r.trials - 1
                      << ", a part of a test)\n";
    else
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
    // These rows are printed only when no ambiguity was counted.
    if (r.ambiguities == 0) {
        row("lastNewPattern") << r.lastNewPattern << "   (the trial that saw the last new pattern)\n";
        row("detectionFloor") << run::floorText(r.trials)
                              << "   (a pattern in at least this fraction of the trials is seen with 99 % odds)\n";
    }
    if (settling) {
        char buf[64];
        // Formatted through snprintf to three decimals, so the stream's own formatting is left
        // unchanged.
        std::snprintf(buf, sizeof buf, "%.3f", r.unseenEstimate);
        row("unseenEstimate") << buf << '\n';
        row("settled") << (r.settled ? "true" : "false") << '\n';
    }
    if (r.untilQuiet > 0) {
        row("untilQuiet") << r.untilQuiet << '\n';
        if (r.ambiguities == 0)
            row("quiet") << (quiet(r) ? "true" : "false") << "   (at least untilQuiet times the last new pattern)\n";
    }
    if (!offsetsAreTheMasks(r)) {
        // As the desktop warns: the counts are of other offsets than the mask's.
        row("warning") << "offsets are not the mask's (\"Do from mask\" gives";
        for (int o : maskOffsets(r.left, r.right)) s << ' ' << o;
        s << "): the counts are not the mask's\n";
    }
    // The share is rounded to the nearest percent: 0.456 prints 46.
    if (const double share = oneStateShareOf(r); share >= kSaidOneStateShare) {
        // As the desktop's run state says: a count unchanged for such trials is no sign of settling.
        row("warning") << "about " << static_cast<int>(share * 100 + 0.5)
                       << " % of the trials are rings of one state, where nothing happens (NB is larger than the rings)\n";
    }
    // The verdict is always the report's last line.
    s << verdict(r, settling) << '\n';
    return s.str();
}

}  // namespace cli
