#include "run/Exact.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "engine/BitRow.h"

namespace run {

// A list, when present, replaces the support; otherwise the support's formulas give the count.
std::uint64_t StartSet::count() const { return list ? list->size() : trial::startCount(support); }

bool StartSet::at(std::uint64_t i, trial::Start& s) const {
    if (list) {
        if (i >= list->size()) return false;
        s = (*list)[static_cast<std::size_t>(i)];
        return true;
    }
    // The walk is given i and an open end, and the callback stops it at the first start it
    // receives; found stays false when it receives none.
    bool found = false;
    trial::forEachStart(
        support,
        [&](std::uint64_t, const trial::Start& st) {
            s = st;
            found = true;
            return false;
        },
        i, ~0ull);
    return found;
}

namespace {

// A pattern's phases seen so far by all players (bit t for phase t), for the
// running "=  0" count the progress shows.
class PhaseBits {
public:
    // One zeroed byte per table entry. At least one byte is asked for, so a null pointer can only
    // mean a failed allocation.
    explicit PhaseBits(int points) : size_(engine::tableSize(points)) {
        bits_.reset(static_cast<std::uint8_t*>(std::calloc(size_ == 0 ? 1 : size_, 1)));
        if (!bits_) throw std::bad_alloc();
    }
    // Adds phase t to pattern p: the phases it had before.
    std::uint8_t add(std::uint32_t p, int t) {
        // A pattern outside the table reports no earlier phases.
        if (p >= size_) return 0;
        // Several threads may OR into the same byte. The atomic OR returns the byte as it was, so
        // each thread learns which phases the others had already added.
        std::atomic_ref<std::uint8_t> b(bits_[p]);
        return b.fetch_or(static_cast<std::uint8_t>(1u << t), std::memory_order_relaxed);
    }

private:
    struct Free {
        void operator()(std::uint8_t* p) const { std::free(p); }
    };
    std::size_t size_;
    std::unique_ptr<std::uint8_t[], Free> bits_;
};

}  // namespace

ExactRange playStarts(const trial::Setup& setup, std::int32_t depth, const StartSet& starts, const ExactOptions& o) {
    const std::uint64_t count = starts.count();
    // An end of 0 means the whole set. first is clamped to end, so end - first cannot wrap: count
    // 1000, first 10, end 0 plays 10 .. 999, 990 starts.
    const std::uint64_t end = o.end == 0 ? count : std::min(o.end, count);
    const std::uint64_t first = std::min(o.first, end);
    const int points = setup.points;
    // Outside the table's point range no phases are collected and bits stays empty.
    const bool tables = points >= model::kMinPoints && points <= model::kMaxTablePoints;
    // At least one job and no more jobs than starts, so every thread has a share: 8 jobs on 3
    // starts run 3 threads.
    const int jobs = static_cast<int>(std::clamp<std::uint64_t>(static_cast<std::uint64_t>(std::max(o.jobs, 1)), 1,
                                                                std::max<std::uint64_t>(end - first, 1)));
    std::optional<PhaseBits> bits;
    if (tables) bits.emplace(points);
    std::atomic<bool> ambiguous{false};
    std::atomic<std::uint64_t> played{0};
    std::atomic<long long> zeros{0};
    std::mutex mu;
    // One map per thread, so inserting needs no lock.
    std::vector<std::unordered_map<std::uint64_t, PatternSeen>> found(static_cast<std::size_t>(jobs));

    const auto worker = [&](int w) {
        trial::Kernel kernel(setup, depth);
        trial::Kernel::Known known;
        if (tables) known = trial::Kernel::Known(points);
        engine::TrialSights log;
        log.counting = false;
        auto& mine = found[static_cast<std::size_t>(w)];
        std::uint64_t sinceReport = 0;
        const auto play = [&](std::uint64_t index, const trial::Start& s) {
            // Checked before each start, so once any thread flags an ambiguity or the cancel flag
            // is set, every thread stops at its next start.
            if (o.stopAtAmbiguity && ambiguous.load(std::memory_order_relaxed)) return false;
            if (o.cancel && o.cancel->load(std::memory_order_relaxed)) return false;
            const trial::TrialResult& r = kernel.play(s.length, s.b);
            // Every rotation of the start is a start of the support: read the
            // rows of the deepest one.
            kernel.scanTo(r.depthAll);
            if (tables) kernel.collectPhases(log, known);
            const auto& entries = log.entries();
            for (const auto& e : entries) {
                // Pattern times 8 plus phase keeps pattern and phase apart while the phase is
                // below 8.
                const std::uint64_t key = static_cast<std::uint64_t>(e.first.pattern) * 8 + e.first.target;
                // The starts come in ascending order: the first kept is this player's lowest.
                const auto [it, fresh] = mine.try_emplace(key);
                if (!fresh) continue;
                PatternSeen& p = it->second;
                p.pattern = e.first.pattern;
                p.target = e.first.target;
                p.row = e.first.row;
                p.cell = e.first.cell;
                // Trials count from 1, so start index 0 is trial 1.
                p.trial = static_cast<long long>(index) + 1;
                p.seq = e.seq;
                p.count = p.trials = 1;
                const std::uint8_t bit = static_cast<std::uint8_t>(1u << e.first.target);
                const std::uint8_t was = bits->add(e.first.pattern, e.first.target), now = was | bit;
                // zeros counts patterns whose phases are exactly phase 0. If was is 0b001 and t is
                // 2, now is 0b101 and zeros drops by one. A first phase 0 on an empty byte adds
                // one.
                zeros += (now == 1 ? 1 : 0) - (was == 1 ? 1 : 0);
                // Any bit other than this phase's was already set, so the pattern now has two
                // phases.
                if (was & ~bit) ambiguous = true;
            }
            // Cleared so that the next start's entries alone are read.
            log.clear();
            ++played;
            // Each thread reports every 256 of its own starts. The lock serialises the callback
            // across threads.
            if (o.progress && ++sinceReport == 256) {
                sinceReport = 0;
                std::lock_guard lock(mu);
                o.progress(played.load(), end - first, zeros.load());
            }
            return true;
        };
        if (starts.list) {
            for (std::uint64_t i = first + static_cast<std::uint64_t>(w); i < end; i += static_cast<std::uint64_t>(jobs))
                if (!play(i, (*starts.list)[static_cast<std::size_t>(i)])) break;
        } else {
            // Every player walks the order and plays its share.
            trial::forEachStart(
                starts.support,
                [&](std::uint64_t index, const trial::Start& s) {
                    // Every thread walks the order from the start and leaves at end. An index goes
                    // to thread (index - first) % jobs, the same striding as the list branch.
                    if (index >= end) return false;
                    if (index >= first && (index - first) % static_cast<std::uint64_t>(jobs) == static_cast<std::uint64_t>(w))
                        return play(index, s);
                    return true;
                });
        }
    };
    if (end > first) {
        std::vector<std::thread> threads;
        // The calling thread is worker 0. All threads are joined before the counters and maps are
        // read.
        for (int w = 1; w < jobs; ++w) threads.emplace_back(worker, w);
        worker(0);
        for (auto& t : threads) t.join();
    }
    // A last report with the final totals, also when nothing was played.
    if (o.progress) o.progress(played.load(), end - first, zeros.load());

    ExactRange out;
    out.played = played.load();
    // Fewer played than asked can only mean an ambiguity stop or a cancel.
    out.stopped = out.played < end - first;
    out.cancelled = out.stopped && o.cancel && o.cancel->load();
    // The first sight of each pattern and phase over all players.
    std::vector<PatternSeen> seen;
    for (auto& mine : found)
        for (auto& [key, s] : mine) seen.push_back(s);
    // Trials are 1-based: start indices first .. end - 1 become trials first + 1 .. end.
    out.range = firstSights(std::move(seen), static_cast<long long>(first) + 1, static_cast<long long>(end));
    return out;
}

TrialRange firstSights(std::vector<PatternSeen> seen, long long first, long long last) {
    std::unordered_map<std::uint64_t, PatternSeen> kept;
    for (const PatternSeen& s : seen) {
        // A later sight of the same key replaces the kept one only when before() puts it earlier,
        // so the order of the input does not change the result.
        const auto [it, fresh] = kept.try_emplace(static_cast<std::uint64_t>(s.pattern) * 8 + s.target, s);
        if (!fresh && before(s, it->second)) it->second = s;
    }
    TrialRange range;
    range.first = first;
    range.last = last;
    range.seen.reserve(kept.size());
    for (auto& [key, s] : kept) range.seen.push_back(s);
    // Ordered by before(); sights of the same trial and seq are ordered by phase.
    std::sort(range.seen.begin(), range.seen.end(), [](const PatternSeen& a, const PatternSeen& b) {
        if (a.trial != b.trial || a.seq != b.seq) return before(a, b);
        return a.target < b.target;
    });
    return range;
}

ExactResult finishExact(const TrialRange& merged, int points, const StartSet& starts) {
    ExactResult r;
    // An empty range (last below first) counts no starts.
    r.starts = merged.last >= merged.first ? static_cast<std::uint64_t>(merged.last - merged.first + 1) : 0;
    // Per pattern, its first sight with each phase.
    std::map<std::uint32_t, std::array<const PatternSeen*, 6>> patterns;
    for (const PatternSeen& s : merged.seen)
        if (s.target < 6) {
            auto& at = patterns[s.pattern];
            const PatternSeen*& slot = at[s.target];
            if (!slot || before(s, *slot)) slot = &s;
        }
    const auto phaseOf = [&](std::uint32_t p) {
        // The phase of a pattern seen with one phase; -1 for none or several.
        const auto it = patterns.find(p);
        if (it == patterns.end()) return -1;
        int phase = -1;
        for (int t = 0; t < 6; ++t)
            if (it->second[static_cast<std::size_t>(t)]) {
                if (phase >= 0) return -1;
                phase = t;
            }
        return phase;
    };
    for (const auto& [p, at] : patterns) {
        std::vector<const PatternSeen*> seen;
        for (const PatternSeen* s : at)
            if (s) seen.push_back(s);
        // The std::map visits patterns in ascending order, so the witness is the lowest ambiguous
        // pattern. Its two earliest sights are used after sorting by before().
        if (seen.size() > 1) {
            ++r.ambiguousPatterns;
            if (!r.witness) {
                std::sort(seen.begin(), seen.end(), [](const PatternSeen* a, const PatternSeen* b) { return before(*a, *b); });
                const auto sight = [&](const PatternSeen& s) {
                    ExactSight x;
                    // Trial numbers are index plus one. at() fills the start and leaves it default
                    // when the index is past the set.
                    x.index = static_cast<std::uint64_t>(s.trial - 1);
                    starts.at(x.index, x.start);
                    x.row = s.row;
                    x.cell = s.cell;
                    x.phase = s.target;
                    x.pattern = s.pattern;
                    return x;
                };
                r.witness = std::pair{sight(*seen[0]), sight(*seen[1])};
            }
            continue;
        }
        const int t = seen[0]->target;
        ++r.total;
        ++r.valueCounts[static_cast<std::size_t>(t)];
        // A pattern and its mirror image resolved to k and k + 3 count once in
        // Uk, whichever a window stores first: here the lower of the two.
        const auto mirror = static_cast<std::uint32_t>(engine::mirrorPattern(points, p));
        // The lower pattern of a mirror pair comes first and is counted. If 5 has phase 4 only and
        // its mirror 12 has phase 1, then 5 adds to u[1] (4 % 3) and 12 is skipped. Total and
        // valueCounts still count both.
        if (mirror < p && phaseOf(mirror) == (t + 3) % 6) continue;
        ++r.u[static_cast<std::size_t>(t % 3)];
    }
    return r;
}

ExactSight asPlayed(const trial::Setup& setup, const ExactSight& s) {
    const int n = s.start.length;
    // A length outside the cells, or a mask that is not a circle, gives no rotations to try.
    if (n < 1 || n > model::kCells || !setup.mask.circle) return s;
    trial::Kernel kernel(setup, 0);
    const std::uint64_t full = engine::fullMask(n);
    for (int rot = 0; rot < n; ++rot) {
        // Cell i moves to i + rot.
        const std::uint64_t b = rot == 0 ? s.start.b : (((s.start.b << rot) | (s.start.b >> (n - rot))) & full);
        const trial::TrialResult& r = kernel.play(n, b);
        // The depth is clamped into the history rows. The first rotation whose depth reaches row +
        // 1 reads the sight's row.
        if (std::clamp<std::int32_t>(r.depth, 0, model::kHistoryRows - 1) >= s.row + 1) {
            ExactSight x = s;
            x.start = {n, b};
            x.cell = (s.cell + rot) % n;
            return x;
        }
    }
    return s;
}

}  // namespace run
