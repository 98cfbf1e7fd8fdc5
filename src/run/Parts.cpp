/*
 * Collects the trials of a range into per-pattern first sights and counts, merges ranges in trial
 * order while tracking each pattern's phase, its once/twice trial tallies and the hits, and
 * replays the merged first sights into a fresh table to get the test's end. It also writes, reads
 * and checks part files. A RangeBuilder's take() result goes to Merger::add either directly or
 * through writePart, readPartFile and mergeParts, and finish() then reads the Merger. Merger::add
 * needs ranges that follow one another, and foldHitsAt only folds ranges added after it is called.
 */
#include "run/Parts.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/Input.h"

namespace run {

// Both tables start at 1024 slots. slot() masks with size - 1, so the size must stay a power of
// two, which grow() keeps by doubling. An empty range is first .. first - 1.
RangeBuilder::RangeBuilder(long long first) : keys_(1024), places_(1024) {
    range_.first = first;
    range_.last = first - 1;
}

// Rehashes into a table twice as large: the old arrays are swapped out, then each nonzero key is
// slotted again and keeps its place in seen. addTrial calls it once seen fills more than half the
// slots, so free slots remain to end probing.
void RangeBuilder::grow() {
    std::vector<std::uint64_t> keys(keys_.size() * 2);
    std::vector<std::uint32_t> places(keys.size());
    keys.swap(keys_);
    places.swap(places_);
    for (std::size_t k = 0; k < keys.size(); ++k)
        if (keys[k] != 0) places_[slot(keys[k])] = places[k];
}

// Linear probing from a multiplicative hash (the product shifted right by 20, then masked to the
// table). It stops at the key or at the first free slot. A free slot it finds is claimed with the
// place 0xFFFFFFFF, which tells addTrial the key is new. Key 0 marks a free slot.
std::size_t RangeBuilder::slot(std::uint64_t key) {
    const std::size_t mask = keys_.size() - 1;
    std::size_t k = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 20) & mask;
    while (keys_[k] != 0 && keys_[k] != key) k = (k + 1) & mask;
    if (keys_[k] == 0) {
        keys_[k] = key;
        places_[k] = 0xFFFFFFFFu;
    }
    return k;
}

// Appends the next trial to the range. Each distinct pattern and phase keeps its first sight's
// row, cell, trial and seq, and accumulates its count and the number of trials that saw it (one
// per entry of this trial's sights).
void RangeBuilder::addTrial(const engine::TrialSights& sights, long long hits) {
    const long long trial = ++range_.last;
    // Only trials with hits get an entry, so hits stays sparse and in ascending trial order.
    if (hits != 0) range_.hits.emplace_back(trial, hits);
    for (const engine::TrialSights::Entry& s : sights.entries()) {
        const engine::Observation& o = s.first;
        // The + 1 keeps every key nonzero, since 0 means a free slot; the factor 8 keeps targets
        // below 7 from colliding with the next pattern.
        const std::uint64_t key = static_cast<std::uint64_t>(o.pattern) * 8 + o.target + 1;
        const std::size_t k = slot(key);
        if (places_[k] == 0xFFFFFFFFu) {
            places_[k] = static_cast<std::uint32_t>(range_.seen.size());
            range_.seen.push_back({o.pattern, o.target, o.row, o.cell, trial, s.seq, s.count, 1});
            // Grows after the push, so grow() carries over the place just stored.
            if (range_.seen.size() * 2 > keys_.size()) grow();
        } else {
            PatternSeen& e = range_.seen[places_[k]];
            e.count += s.count;
            ++e.trials;
        }
    }
}

// Gathers the log into sights in its own order first, then adds them as one trial.
void RangeBuilder::addTrial(const engine::ObservationLog& log, long long hits) {
    engine::TrialSights sights;
    for (const engine::Observation& o : log) sights.add(o);
    addTrial(sights, hits);
}

// Hands over the range and starts the next, empty one right after it. keys_ is zeroed so no
// pattern of the old range is found again. places_ needs no reset because slot() overwrites the
// place of each key it claims.
TrialRange RangeBuilder::take() {
    TrialRange r = std::move(range_);
    range_ = {};
    range_.first = r.last + 1;
    range_.last = r.last;
    std::fill(keys_.begin(), keys_.end(), 0);
    return r;
}

// Returns 0 with no trials or with no pattern seen in exactly one trial. Example: 10 trials, 4
// patterns seen once and 1 seen twice give 9/10 * 4 * 3 / (2 * 2) = 2.7 unseen.
double chao2Unseen(long long once, long long twice, long long trials) {
    if (trials <= 0 || once <= 0) return 0;
    const double f1 = static_cast<double>(once), f2 = static_cast<double>(twice);
    const double n = static_cast<double>(trials);
    return (n - 1) / n * f1 * (f1 - 1) / (2 * (f2 + 1));
}

// Moves a pattern between the once and twice tallies as its trial count goes from before to after;
// other counts touch neither. Example: 1 to 3 only drops once_.
void Merger::recount(long long before, long long after) {
    if (before == 1) --once_;
    if (before == 2) --twice_;
    if (after == 1) ++once_;
    if (after == 2) ++twice_;
}

// The first range fixes where the merge starts, so this does not demand trial 1; mergeParts checks
// that itself.
bool Merger::add(const TrialRange& r, std::string& error) {
    if (!started_) {
        all_.first = r.first;
        all_.last = r.first - 1;
        started_ = true;
    }
    // Example: with 1..10 merged, range 15..20 gives "trials 11..14 are missing" and range 8..20
    // gives "trials 8..10 are given twice".
    if (r.first != all_.last + 1) {
        error = r.first > all_.last + 1
                    ? "trials " + std::to_string(all_.last + 1) + ".." + std::to_string(r.first - 1) + " are missing"
                    : "trials " + std::to_string(r.first) + ".." + std::to_string(std::min(r.last, all_.last)) +
                          " are given twice";
        return false;
    }
    for (const PatternSeen& s : r.seen) {
        // No + 1 here, because an unordered_map needs no free-slot marker. Later ranges only add
        // to count and trials; the earliest first sight stays because ranges arrive in trial
        // order.
        const std::uint64_t key = static_cast<std::uint64_t>(s.pattern) * 8 + s.target;
        const auto [it, inserted] = index_.try_emplace(key, all_.seen.size());
        if (inserted) {
            all_.seen.push_back(s);
        } else {
            all_.seen[it->second].count += s.count;
            all_.seen[it->second].trials += s.trials;
        }
        // patterns_ follows a pattern across all its phases: the phase it keeps and its trial
        // total over every phase.
        auto [p, fresh] = patterns_.try_emplace(s.pattern);
        if (fresh) {
            // The first sight of a pattern is the phase the table keeps.
            p->second.phase = s.target;
            lastNew_ = std::max(lastNew_, s.trial);
            if (s.target == 0) lastCChange_ = std::max(lastCChange_, s.trial);
        } else if (p->second.phase != s.target) {
            ambiguous_ = true;
        }
        // (A pattern seen with two phases in one trial counts that trial
        // twice; such a test is broken anyway.)
        recount(p->second.trials, p->second.trials + s.trials);
        // recount sees the totals before and after this entry, so a pattern seen in one trial in
        // each of two ranges moves from once to twice.
        p->second.trials += s.trials;
    }
    // Folds the hits of the earlier ranges (up to r.first - 1) before appending this range's hits,
    // so only the last range's hits stay listed singly.
    if (folding_) fold(r.first - 1);
    all_.hits.insert(all_.hits.end(), r.hits.begin(), r.hits.end());
    all_.last = r.last;
    return true;
}

// Checks without changing the merger. Known patterns are compared with their kept phase, and new
// ones with the first phase seen for them within r.
bool Merger::wouldBeAmbiguous(const TrialRange& r) const {
    std::unordered_map<std::uint32_t, std::uint8_t> fresh;
    for (const PatternSeen& s : r.seen) {
        if (const auto p = patterns_.find(s.pattern); p != patterns_.end()) {
            if (p->second.phase != s.target) return true;
        } else if (const auto [f, first] = fresh.try_emplace(s.pattern, s.target); !first && f->second != s.target) {
            return true;
        }
    }
    return false;
}

// Clears atHits_ but keeps foldedHits_ and foldedTo_. at must be ascending, since fold walks it in
// order.
void Merger::foldHitsAt(std::vector<long long> at) {
    folding_ = true;
    foldAt_ = std::move(at);
    atHits_.clear();
}

// h walks the listed hits once, and hits starts from the total already folded. Example: with
// nothing folded, hits at trials 3 (2) and 8 (5), at = {5, 10} and upTo 9: atHits_ gets 2 for
// count 5, and 10 waits because it is past 9. Trial 8 is then added and both entries are erased,
// leaving foldedHits_ 7 and foldedTo_ 9.
void Merger::fold(long long upTo) {
    // The counts asked for up to upTo, then the hits up to it dropped.
    std::size_t h = 0;
    long long hits = foldedHits_;
    while (atHits_.size() < foldAt_.size() && foldAt_[atHits_.size()] <= upTo) {
        const long long t = foldAt_[atHits_.size()];
        while (h < all_.hits.size() && all_.hits[h].first <= t) hits += all_.hits[h++].second;
        atHits_.push_back(hits);
    }
    while (h < all_.hits.size() && all_.hits[h].first <= upTo) hits += all_.hits[h++].second;
    all_.hits.erase(all_.hits.begin(), all_.hits.begin() + static_cast<std::ptrdiff_t>(h));
    foldedHits_ = hits;
    foldedTo_ = std::max(foldedTo_, upTo);
}

// A count that is already folded is answered from atHits_. Otherwise the folded total is included
// only when t is at or past foldedTo_, and the listed hits up to t are added. Before any folding
// both are 0, so this is a plain sum.
long long Merger::hitsUpTo(long long t) const {
    if (t <= foldedTo_) {
        for (std::size_t k = 0; k < atHits_.size(); ++k)
            if (foldAt_[k] == t) return atHits_[k];
    }
    long long hits = t >= foldedTo_ ? foldedHits_ : 0;
    for (const auto& [trial, n] : all_.hits)
        if (trial <= t) hits += n;
    return hits;
}

double Merger::unseenEstimate() const { return chao2Unseen(once_, twice_, trials()); }

// Needs at least one trial, an estimate below half a pattern, and no new phase-0 pattern in the
// later half. Example: with trials merged up to 100, the last one must have come at trial 50 or
// before.
bool Merger::settled() const {
    return trials() > 0 && unseenEstimate() < 0.5 && lastCChange_ * 2 <= all_.last;
}

// Makes two passes over the merged first sights. The first finds which entries a table keeps and
// where the first ambiguity is. The second replays the kept entries in order into a fresh model,
// recording the state at each asked trial count.
Outcome finish(const Merger& merger, int points, bool stopAtFirst, const std::vector<long long>& at) {
    const TrialRange& all = merger.merged();
    Outcome out;
    // The phase a pattern keeps is its first sight; a sight of another phase
    // is an ambiguity (`seen` is in order of first sight).
    std::unordered_map<std::uint32_t, std::uint8_t> phase;
    std::vector<bool> stored(all.seen.size());
    const PatternSeen* first = nullptr;
    int firstStored = 0;
    for (std::size_t k = 0; k < all.seen.size(); ++k) {
        const PatternSeen& s = all.seen[k];
        const auto [it, fresh] = phase.try_emplace(s.pattern, s.target);
        if (fresh) {
            stored[k] = true;
            continue;
        }
        // Every sight of a second phase counts, not just the first one, since count holds all of
        // that entry's sights.
        out.ambiguities += s.count;
        if (!first) {
            first = &s;
            firstStored = it->second;
        }
    }
    // all.last is the last trial, which equals the trial count when the merge starts at trial 1,
    // as mergeParts requires.
    long long trials = all.last;
    if (first) {
        // firstStored, the phase the table already holds for that pattern, goes with the
        // conflicting sight into the warning text.
        out.firstWarning = engine::ambiguityOf(points, {first->pattern, first->row, first->cell, first->target},
                                               firstStored)
                               .text;
        out.firstTrial = first->trial;
        out.firstRow = first->row + 1;
        out.firstCell = first->cell;
        if (stopAtFirst) {
            out.stopped = true;
            // A stopped test reports one ambiguity and ends at that ambiguity's trial.
            out.ambiguities = 1;
            trials = first->trial;
        }
    }

    // The model holds only the stored patterns, and the state lambda reads its table together with
    // the merger's hits up to t.
    auto m = std::make_unique<model::Model>();
    m->testPointCount = points;
    engine::resetTable(*m, points);
    const auto state = [&](long long t) {
        TableState s;
        s.trials = t;
        s.hits = merger.hitsUpTo(t);
        s.table = engine::evaluateResolutionTable(*m);
        return s;
    };
    std::size_t next = 0;
    for (std::size_t k = 0; k < all.seen.size(); ++k) {
        const PatternSeen& s = all.seen[k];
        // With stopAtFirst, nothing from the ambiguous sight on is stored; before() uses the same
        // trial-then-seq order as seen.
        if (first && stopAtFirst && !before(s, *first)) break;
        if (!stored[k]) continue;
        while (next < at.size() && at[next] < s.trial) out.at.push_back(state(at[next++]));
        engine::storePattern(*m, points, s.pattern, engine::mirrorPattern(points, s.pattern), s.target);
    }
    while (next < at.size() && at[next] <= trials) out.at.push_back(state(at[next++]));
    out.end = state(trials);
    out.unseenEstimate = merger.unseenEstimate();
    out.settled = out.stopped || merger.settled();  // an ambiguity is a final verdict
    return out;
}

// ---- the part file -----------------------------------------------------------

namespace {

// Format 2 adds the program that played the trials and a checksum of the
// part; format 1 had neither, so nothing shows whether such a part was
// changed since: it is refused.
constexpr std::string_view kHeader = "zoo2d3 dwork part 2";
constexpr std::string_view kOldHeader = "zoo2d3 dwork part 1";
#ifndef ZOO_VERSION
// Without a version set at build time the program line reads "zoo2d3 unknown", and mergeParts then
// treats parts of any two such builds as one program.
#define ZOO_VERSION "unknown"
#endif
constexpr std::string_view kProgram = "zoo2d3 " ZOO_VERSION;
// The longest program and test lines read, and the head that holds them.
constexpr std::size_t kMaxProgramLine = 100, kMaxTestLine = 1000;
// The first read takes at most this many bytes, and every line up to "trials" must fit in it.
constexpr std::size_t kMaxPartHead = 4096;

}  // namespace

// Each byte is xored in and then multiplied by the prime. buf holds the 16 zero-padded lowercase
// hex digits plus the terminator.
std::string partChecksum(std::string_view bytes) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (const char c : bytes) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ull;
    }
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

namespace {
// Caps on the trial numbers and counts read from a part; their digit widths also size the lines
// that partFileBound allows.
constexpr long long kMaxTrial = 1'000'000'000'000LL;
constexpr long long kMaxCount = 1'000'000'000'000LL;

// Splits on spaces only. Runs of spaces give no empty words, and tabs stay inside words.
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> w;
    std::size_t k = 0;
    while (k < line.size()) {
        while (k < line.size() && line[k] == ' ') ++k;
        const std::size_t start = k;
        while (k < line.size() && line[k] != ' ') ++k;
        if (k > start) w.push_back(line.substr(start, k - start));
    }
    return w;
}

// from_chars takes a leading minus but no plus sign or blanks, and the whole text must be used;
// leading zeros pass.
bool number(std::string_view s, long long lo, long long hi, long long& v) {
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && end == s.data() + s.size() && v >= lo && v <= hi;
}

}  // namespace

// Writes the lines in the order parsePart reads them. The checksum covers every byte through
// "end\n", so it is taken before its own line is appended. An empty offsets list leaves the bare
// word "offsets".
std::string writePart(const Part& p) {
    std::string s(kHeader);
    s += "\nprogram " + std::string(kProgram);
    s += "\ntest " + p.test + "\npoints " + std::to_string(p.points) + "\noffsets";
    for (int o : p.offsets) {
        s += ' ';
        s += std::to_string(o);
    }
    s += "\ntrials " + std::to_string(p.range.first) + " " + std::to_string(p.range.last) + "\n";
    for (const auto& [trial, n] : p.range.hits) s += "hit " + std::to_string(trial) + " " + std::to_string(n) + "\n";
    for (const PatternSeen& e : p.range.seen) {
        s += "seen " + std::to_string(e.pattern) + " " + std::to_string(e.target) + " " + std::to_string(e.trial) +
             " " + std::to_string(e.seq) + " " + std::to_string(e.row) + " " + std::to_string(e.cell) + " " +
             std::to_string(e.count) + " " + std::to_string(e.trials) + "\n";
    }
    s += "end\n";
    return s + "checksum " + partChecksum(s) + "\n";
}

namespace {

// The lines of a part's bytes, and where each ends (its line feed included).
void splitLines(std::string_view bytes, std::vector<std::string_view>& lines, std::vector<std::size_t>& ends) {
    // A last line without a line feed still counts, ending at the byte count. A trailing \r is
    // dropped from the line so CRLF files parse, but ends still counts it, so the checksum covers
    // it.
    for (std::size_t k = 0; k < bytes.size();) {
        const std::size_t e = bytes.find('\n', k);
        const std::size_t end = e == std::string_view::npos ? bytes.size() : e;
        std::string_view line = bytes.substr(k, end - k);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        ends.push_back(std::min(end + 1, bytes.size()));
        k = end + 1;
    }
}

// The head of a part: its lines up to "trials A B" into `p`; the number of
// those lines, or 0 with the reason.
std::size_t parseHead(const std::vector<std::string_view>& lines, Part& p, std::string& error) {
    const auto bad = [&](std::size_t k, const std::string& what) {
        error = "line " + std::to_string(k + 1) + ": " + what;
        return std::size_t{0};
    };
    // The old header is tested first so that it gets its own message.
    if (!lines.empty() && lines[0] == kOldHeader) {
        error = "a part of an older format, without a checksum: play its trials again";
        return 0;
    }
    if (lines.empty() || lines[0] != kHeader) {
        error = "not a D Work part (the first line is not \"" + std::string(kHeader) + "\")";
        return 0;
    }
    std::size_t k = 1;
    const auto keyword = [&](std::string_view word) {
        // A keyword must be followed by a space; the rest of the line is then taken whole.
        return k < lines.size() && lines[k].substr(0, word.size() + 1) == std::string(word) + " ";
    };
    if (!keyword("program") || lines[k].size() > kMaxProgramLine) return bad(k, "expected the program that played the trials");
    // substr(8) skips "program " here, and substr(5) below skips "test ".
    p.program = std::string(lines[k].substr(8));
    ++k;
    if (!keyword("test") || lines[k].size() > kMaxTestLine) return bad(k, "expected the test's arguments");
    p.test = std::string(lines[k].substr(5));
    ++k;
    long long v = 0;
    std::vector<std::string_view> w = k < lines.size() ? words(lines[k]) : std::vector<std::string_view>{};
    if (w.size() != 2 || w[0] != "points" || !number(w[1], model::kMinPoints, model::kMaxTablePoints, v))
        return bad(k, "expected the point count (3..11)");
    p.points = static_cast<int>(v);
    ++k;
    w = k < lines.size() ? words(lines[k]) : std::vector<std::string_view>{};
    // points is read first because it fixes how many offsets this line must hold.
    if (w.size() != static_cast<std::size_t>(p.points) + 1 || w[0] != "offsets")
        return bad(k, "expected " + std::to_string(p.points) + " offsets");
    for (std::size_t j = 1; j < w.size(); ++j) {
        if (!number(w[j], -model::kCells, model::kCells, v)) return bad(k, "an offset is outside -64..64");
        p.offsets.push_back(static_cast<int>(v));
    }
    ++k;
    w = k < lines.size() ? words(lines[k]) : std::vector<std::string_view>{};
    long long first = 0, last = 0;
    // last is checked from first upward, so an empty range is refused.
    if (w.size() != 3 || w[0] != "trials" || !number(w[1], 1, kMaxTrial, first) || !number(w[2], first, kMaxTrial, last))
        return bad(k, "expected the trials A B (1 <= A <= B)");
    p.range.first = first;
    p.range.last = last;
    // Returns the number of lines taken, the header included, so success is never 0.
    return k + 1;
}

}  // namespace

std::size_t partFileBound(std::string_view head, std::string& error) {
    std::vector<std::string_view> lines;
    std::vector<std::size_t> ends;
    splitLines(head, lines, ends);
    Part p;
    const std::size_t k = parseHead(lines, p, error);
    if (k == 0) return 0;
    // Then a "seen" line per pattern and phase at most, a "hit" line per
    // trial at most, "end" and the checksum; each number as this program
    // writes it, without leading zeros.
    const auto digits = [](long long n) { return static_cast<std::uint64_t>(std::to_string(n).size()); };
    // parseHead guarantees last >= first, so there is at least one trial.
    const std::uint64_t trials = static_cast<std::uint64_t>(p.range.last - p.range.first + 1);
    const std::uint64_t patterns = engine::tableSize(p.points);
    // The widest seen and hit lines are sized from the largest pattern number, trial and count,
    // with the other words at fixed widths.
    const std::uint64_t seenLine = 5 + digits(static_cast<long long>(patterns)) + 2 + digits(kMaxTrial) + 11 + 6 + 3 +
                                   2 * (digits(kMaxCount) + 1);
    const std::uint64_t hitLine = 4 + digits(kMaxTrial) + 1 + digits(kMaxCount) + 1;
    // patterns * 6 allows a seen line for each pattern and each of the target phases 0..5 that
    // parsePart accepts. The last terms are "end\n", "checksum " with its space, 16 hex digits and
    // a line feed.
    return static_cast<std::size_t>(ends[k - 1] + patterns * 6 * seenLine + trials * hitLine + 4 + 9 + 16 + 1);
}

bool readPartFile(const std::string& path, Part& p, std::string& error) {
    // The head first: a file that is no part is refused however long it is,
    // and the head says how long the part can be.
    const int fd = files::openFile(path, O_RDONLY, error);
    if (fd < 0) return false;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    std::string why;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return files::readRegular(fd, path, kMaxPartHead, why, error);  // (refused, with its reason)
    char head[kMaxPartHead];
    // pread reads from offset 0 and leaves the file offset unchanged for the later readRegular.
    const ssize_t n = ::pread(fd, head, sizeof head, 0);
    if (n < 0) return files::readRegular(fd, path, kMaxPartHead, why, error);
    // A head cut off at kMaxPartHead still works when the trials line lies inside it; a short file
    // just yields fewer bytes.
    const std::size_t bound = partFileBound(std::string_view(head, static_cast<std::size_t>(n)), why);
    if (bound == 0) {
        error = path + ": " + why;
        return false;
    }
    std::string bytes;
    // bound caps this read, so a file longer than its head allows is not read whole.
    if (!files::readRegular(fd, path, bound, bytes, error)) return false;
    if (!parsePart(bytes, p, why)) {
        error = path + ": " + why;
        return false;
    }
    // file is set only after the parse, because parsePart clears p.
    p.file = path;
    return true;
}

// Starts from an empty part so nothing from an earlier read remains, and parses the head again
// from the full bytes.
bool parsePart(std::string_view bytes, Part& p, std::string& error) {
    p = {};
    std::vector<std::string_view> lines;
    std::vector<std::size_t> ends;  // where each line ends, its line feed included
    splitLines(bytes, lines, ends);
    const auto bad = [&](std::size_t k, const std::string& what) {
        error = "line " + std::to_string(k + 1) + ": " + what;
        return false;
    };
    std::size_t k = parseHead(lines, p, error);
    if (k == 0) return false;
    const long long first = p.range.first, last = p.range.last;
    std::vector<std::string_view> w;
    const long long patterns = static_cast<long long>(engine::tableSize(p.points));
    // Refuses a pattern and phase listed twice, keyed as in Merger.
    std::unordered_map<std::uint64_t, bool> known;
    for (; k < lines.size(); ++k) {
        w = words(lines[k]);
        if (w.size() == 1 && w[0] == "end") break;
        if (w.size() == 3 && w[0] == "hit") {
            long long trial = 0, n = 0;
            if (!number(w[1], first, last, trial) || !number(w[2], 1, kMaxCount, n))
                return bad(k, "a hit outside the trials");
            // Hits must be strictly ascending, one line per trial, as Merger::fold and hitsUpTo
            // walk them.
            if (!p.range.hits.empty() && p.range.hits.back().first >= trial) return bad(k, "hits out of order");
            p.range.hits.emplace_back(trial, n);
            continue;
        }
        long long f[8];
        if (w.size() != 9 || w[0] != "seen") return bad(k, "expected seen, hit or end");
        // Each field is bounded as writePart could produce it: target 0..5, the trial inside the
        // range, and trials at least 1 and at most both count and the trials from the first sight
        // to the range's end. Example: range 1..10 with a first sight at trial 8 and count 5
        // allows trials 1..3.
        if (!number(w[1], 0, patterns - 1, f[0]) || !number(w[2], 0, 5, f[1]) || !number(w[3], first, last, f[2]) ||
            !number(w[4], 0, 0xFFFFFFFFLL, f[3]) || !number(w[5], 0, model::kHistoryRows - 1, f[4]) ||
            !number(w[6], 0, model::kCells - 1, f[5]) || !number(w[7], 1, kMaxCount, f[6]) ||
            !number(w[8], 1, std::min(f[6], last - f[2] + 1), f[7]))
            return bad(k, "a pattern entry out of range");
        PatternSeen e{static_cast<std::uint32_t>(f[0]), static_cast<std::uint8_t>(f[1]),
                      static_cast<std::uint16_t>(f[4]), static_cast<std::uint8_t>(f[5]),
                      f[2], static_cast<std::uint32_t>(f[3]), f[6], f[7]};
        // Entries must be strictly in first-sight order, so seen keeps the order that finish
        // relies on.
        if (!p.range.seen.empty() && !before(p.range.seen.back(), e)) return bad(k, "pattern entries out of order");
        if (!known.try_emplace(static_cast<std::uint64_t>(e.pattern) * 8 + e.target, true).second)
            return bad(k, "a pattern entry given twice");
        p.range.seen.push_back(e);
    }
    // Running out of lines means no "end" line was found.
    if (k >= lines.size()) {
        error = "the part ends early (no \"end\" line)";
        return false;
    }
    // The checksum covers every byte up to the end of the "end" line.
    const std::size_t covered = ends[k];
    ++k;
    w = k < lines.size() ? words(lines[k]) : std::vector<std::string_view>{};
    if (w.size() != 2 || w[0] != "checksum") return bad(k, "expected the checksum");
    // Compared as text, so the hex digits must be lowercase, as partChecksum prints them.
    if (w[1] != partChecksum(bytes.substr(0, covered)))
        return bad(k, "the checksum does not match: the part was changed after it was written");
    // Only empty lines may follow, which allows a trailing line feed.
    for (++k; k < lines.size(); ++k)
        if (!lines[k].empty()) return bad(k, "text after the checksum");
    return true;
}

namespace {

// The first field in which two parts' tests differ: "b-span 7 and 6".
std::string differingField(const Part& a, const Part& b) {
    // The test line's words as field and value ("left 3", "rule-distance-6").
    const auto fields = [](const std::string& line) {
        // A word followed by a word that starts with a digit or a minus is a field with that
        // value; any other word is a flag with the value "on".
        std::vector<std::pair<std::string, std::string>> f;
        const std::vector<std::string_view> w = words(line);
        for (std::size_t k = 0; k < w.size(); ++k) {
            const bool valued = k + 1 < w.size() && !w[k + 1].empty() &&
                                (std::isdigit(static_cast<unsigned char>(w[k + 1][0])) || w[k + 1][0] == '-');
            f.emplace_back(std::string(w[k]), valued ? std::string(w[k + 1]) : "on");
            if (valued) ++k;
        }
        return f;
    };
    const auto fa = fields(a.test), fb = fields(b.test);
    // A field missing from one test reads as "off" there.
    const auto valueOf = [](const std::vector<std::pair<std::string, std::string>>& f, const std::string& key) {
        for (const auto& [k, v] : f)
            if (k == key) return v;
        return std::string("off");
    };
    // Both lists are walked so that a field found in only one test is still reported, in a's order
    // first and then b's.
    for (const auto* list : {&fa, &fb})
        for (const auto& [key, value] : *list)
            if (valueOf(fa, key) != valueOf(fb, key)) return key + " " + valueOf(fa, key) + " and " + valueOf(fb, key);
    if (a.points != b.points) return "points " + std::to_string(a.points) + " and " + std::to_string(b.points);
    if (a.offsets != b.offsets) return "offsets";
    // Reached when every field reads the same yet the lines differ, as with the same fields in
    // another order.
    return "\"" + a.test + "\" and \"" + b.test + "\"";
}

}  // namespace

// Checks programs, then tests, then sorts and checks that the ranges cover 1..N without gap or
// overlap, all before any range reaches the merger, so a refusal from these checks leaves the
// merger as it was.
bool mergeParts(std::vector<Part>& parts, Merger& merger, std::string& error) {
    if (parts.empty()) {
        error = "no parts";
        return false;
    }
    const auto name = [](const Part& p) { return p.file.empty() ? std::string("a part") : p.file; };
    for (const Part& p : parts)
        if (p.program != parts[0].program) {
            error = name(parts[0]) + " and " + name(p) + " were played by different programs: \"" + parts[0].program +
                    "\" and \"" + p.program + "\"";
            return false;
        }
    for (const Part& p : parts)
        if (p.test != parts[0].test || p.points != parts[0].points || p.offsets != parts[0].offsets) {
            error = name(parts[0]) + " and " + name(p) + " belong to different tests: " +
                    differingField(parts[0], p);
            return false;
        }
    // Once sorted by first trial, comparing neighbours is enough to find every gap and overlap.
    std::stable_sort(parts.begin(), parts.end(),
                     [](const Part& a, const Part& b) { return a.range.first < b.range.first; });
    const auto range = [](const Part& p) { return std::to_string(p.range.first) + ".." + std::to_string(p.range.last); };
    if (parts[0].range.first != 1) {
        error = "gap: trials 1.." + std::to_string(parts[0].range.first - 1) + " are missing";
        return false;
    }
    for (std::size_t k = 1; k < parts.size(); ++k) {
        const Part& a = parts[k - 1];
        const Part& b = parts[k];
        // Example: 1..10 and 1..10 give "duplicate range 1..10"; 1..10 and 5..20 give "overlap:
        // 1..10 and 5..20".
        if (b.range.first <= a.range.last) {
            error = (b.range.first == a.range.first && b.range.last == a.range.last ? "duplicate range " : "overlap: ") +
                    range(a) + (b.range.first == a.range.first && b.range.last == a.range.last ? "" : " and " + range(b));
            return false;
        }
        if (b.range.first > a.range.last + 1) {
            error = "gap: trials " + std::to_string(a.range.last + 1) + ".." + std::to_string(b.range.first - 1) +
                    " are missing";
            return false;
        }
    }
    // The merger receives the ranges from trial 1 on, in order, so add's own check passes unless
    // the merger already held trials.
    for (const Part& p : parts)
        if (!merger.add(p.range, error)) return false;
    return true;
}

}  // namespace run
