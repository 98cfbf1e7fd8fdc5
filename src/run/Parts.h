#pragma once
// The trials of one D Work test played apart — on several threads or several
// machines — and put together as if they had been played one after another.
//
// A trial's theory pass only looks patterns up in the resolution table and
// stores the ones it has not seen, so what a range of trials contributes is,
// per pattern and target phase, how often it was seen and where first. Ranges
// are merged in trial order; the end of the test (the table, the first
// Warning, the trial at which a 4-point test stops) follows from that.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Theory.h"

namespace run {

// A pattern seen with one target phase: where first, and how often.
struct PatternSeen {
    std::uint32_t pattern = 0;
    std::uint8_t target = 0;
    std::uint16_t row = 0;
    std::uint8_t cell = 0;
    long long trial = 0;     // the trial of the first sight
    std::uint32_t seq = 0;   // its place among that trial's observations
    long long count = 0;
    long long trials = 0;    // the trials that saw it
};

inline bool before(const PatternSeen& a, const PatternSeen& b) {
    return a.trial != b.trial ? a.trial < b.trial : a.seq < b.seq;
}

// Trials first .. last (none when last < first).
struct TrialRange {
    long long first = 1, last = 0;
    std::vector<PatternSeen> seen;                      // in order of first sight
    std::vector<std::pair<long long, long long>> hits;  // (trial, NX it added), trials ascending
};

// Collects the trials of a range, one after another.
class RangeBuilder {
public:
    explicit RangeBuilder(long long first);
    void addTrial(const engine::TrialSights& sights, long long hits);
    // The same from every sight in order.
    void addTrial(const engine::ObservationLog& log, long long hits);
    TrialRange take();

private:
    // pattern * 8 + target + 1 -> place in seen, open addressing (0 = free):
    // every sight of a trial goes through it, so it must be cheap.
    std::size_t slot(std::uint64_t key);  // the key's slot, taken if it was free
    void grow();
    TrialRange range_;
    std::vector<std::uint64_t> keys_;
    std::vector<std::uint32_t> places_;
};

// Puts ranges together in trial order and keeps, per pattern, its phase (the
// first one seen) and in how many trials it was seen, for the settling
// estimate. The trials are the samples: a trial sees a pattern many times
// over (its rows repeat), so single sights say little; a pattern seen in one
// trial only does.
class Merger {
public:
    // The next range; false with a message when it does not start right after
    // the trials merged so far (a gap, or trials given twice).
    bool add(const TrialRange& r, std::string& error);
    const TrialRange& merged() const { return all_; }
    long long trials() const { return all_.last - all_.first + 1; }
    bool ambiguous() const { return ambiguous_; }
    // Whether adding `r` would show an ambiguity: a pattern of `r` seen with
    // another phase than the one the table keeps, or with two phases in `r`.
    bool wouldBeAmbiguous(const TrialRange& r) const;
    // Patterns not seen yet, from those seen in exactly one and exactly two
    // trials: Chao's bias-corrected estimator on trials as samples (Chao2).
    double unseenEstimate() const;
    // The last trial that added a pattern of phase 0 (the "=  0" count).
    long long lastCChange() const { return lastCChange_; }
    // The last trial that added a pattern of any phase (0: none).
    long long lastNewPattern() const { return lastNew_; }
    // No pattern is likely unseen and "=  0" held over the last half of the trials.
    bool settled() const;

    // From now on the hits of all but the last range are kept only as the
    // counts up to each of `at` (trial counts, ascending), so that memory
    // does not grow with the trials; finish() asks only for those and for
    // trials of the last range. Not for a merge whose range is saved.
    void foldHitsAt(std::vector<long long> at);
    // NX of trials up to t: t is one of the counts given to foldHitsAt or
    // lies past the folded trials.
    long long hitsUpTo(long long t) const;

private:
    struct Pattern {
        std::uint8_t phase = 0;
        long long trials = 0;
    };
    void recount(long long before, long long after);
    TrialRange all_;
    bool started_ = false;
    std::unordered_map<std::uint64_t, std::size_t> index_;
    std::unordered_map<std::uint32_t, Pattern> patterns_;
    long long once_ = 0, twice_ = 0, lastCChange_ = 0, lastNew_ = 0;
    bool ambiguous_ = false;
    // Folded hits: the trials up to foldedTo_ hold foldedHits_ hits; at[k]
    // (up to foldedTo_) held atHits_[k].
    bool folding_ = false;
    std::vector<long long> foldAt_, atHits_;
    long long foldedTo_ = 0, foldedHits_ = 0;
    void fold(long long upTo);
};

// (T - 1) / T * Q1 (Q1 - 1) / (2 (Q2 + 1)): Q1, Q2 the patterns seen in
// exactly one and two of T trials.
double chao2Unseen(long long once, long long twice, long long trials);

// The counts the panel shows after `trials` trials.
struct TableState {
    long long trials = 0, hits = 0;
    engine::Evaluation table;  // total, counts, U (the growth fields are not kept)
};

// The end of the test over the merged trials.
struct Outcome {
    TableState end;
    long long ambiguities = 0;
    bool stopped = false;
    std::string firstWarning;
    // The first ambiguity: its trial, the row whose cell became empty in two
    // ways (the pattern's row + 1) and the cell; trial -1 when none.
    long long firstTrial = -1;
    int firstRow = 0, firstCell = 0;
    double unseenEstimate = 0;
    bool settled = false;
    std::vector<TableState> at;  // the state after each of the asked trial counts
};

// `stopAtFirst`: the test ends at its first ambiguity (4 points, or the Warning
// box answered with Stop). `at`: trial counts, ascending, whose state is wanted.
Outcome finish(const Merger& merged, int points, bool stopAtFirst, const std::vector<long long>& at = {});

// A part of a test saved for a later merge: the test it belongs to (its
// arguments, the points and offsets) and its trials.
struct Part {
    std::string program;  // the program that played the trials, with its version (read from a file)
    std::string test;     // the arguments that make the test, as one line
    int points = 0;
    std::vector<int> offsets;
    TrialRange range;
    std::string file;     // the file it was read from (not part of the file)
};

// The part as this program writes it: its name and version first, a
// checksum of all before it last.
std::string writePart(const Part& p);
// The checksum of a part's bytes up to its "end" line: FNV-1a, 64 bits, as 16
// hex digits (it finds a changed byte, not a forger).
std::string partChecksum(std::string_view bytes);
// Reads a part from the bytes of a file; false with a message when they are
// not one, or were changed after they were written (the checksum does not
// match), or are of the older format that had no checksum.
bool parsePart(std::string_view bytes, Part& p, std::string& error);

// The most bytes a part can take that has this head (its first bytes, at
// least up to its "trials" line): a "seen" line per pattern and phase and a
// "hit" line per trial at most. 0, with the reason, when the head is not a
// part's.
std::size_t partFileBound(std::string_view head, std::string& error);
// Reads a part file: its head first, then no more than its head allows.
// The message names the file.
bool readPartFile(const std::string& path, Part& p, std::string& error);

// Orders parts by their first trial and merges them; refuses parts of
// different programs or tests (naming the files and the first field that
// differs), trials given twice and missing trials.
bool mergeParts(std::vector<Part>& parts, Merger& merger, std::string& error);

}  // namespace run
