#include "run/Rates.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "engine/BitRow.h"

namespace run {

namespace {

// The draw formulas' weights: of the 32768 values a draw takes, how many give
// each ring length and each NB (as the placement count).
double exactlySet(int len, int k, int h, int n);

struct Draws {
    std::array<double, model::kCells + 1> length{};
    std::vector<std::pair<int, double>> nb;  // (positions drawn, probability)
    // Per ring length that can be drawn, [k][h]: the probability that the
    // drawn set has k cells, h of them favoured (see exactlySet), over NB.
    std::array<std::vector<double>, model::kCells + 1> drawn;
    explicit Draws(const trial::Setup& s) {
        std::unordered_map<int, int> count;
        for (int d = 0; d < 32768; ++d) {
            length[static_cast<std::size_t>(trial::lengthOfDraw(d, s.lengthBase, s.lengthSpan))] += 1.0 / 32768;
            ++count[trial::placements(trial::bCellsOfDraw(d, s.bSpan))];
        }
        for (const auto& [n, c] : count) nb.push_back({n, c / 32768.0});
        std::sort(nb.begin(), nb.end());
        for (int len = 1; len <= model::kCells; ++len) {
            if (length[static_cast<std::size_t>(len)] == 0) continue;
            auto& t = drawn[static_cast<std::size_t>(len)];
            t.assign(static_cast<std::size_t>((len + 1) * (len + 1)), 0.0);
            for (int k = 0; k <= len; ++k)
                for (int h = 0; h <= k; ++h) {
                    double p = 0;
                    for (const auto& [n, pn] : nb) p += pn * exactlySet(len, k, h, n);
                    t[static_cast<std::size_t>(k * (len + 1) + h)] = p;
                }
        }
    }
    double drawnSet(int len, int k, int h) const {
        const auto& t = drawn[static_cast<std::size_t>(len)];
        return t.empty() ? 0.0 : t[static_cast<std::size_t>(k * (len + 1) + h)];
    }
};

double binomial(int n, int k) {
    if (k < 0 || k > n) return 0;
    double r = 1;
    for (int i = 1; i <= k; ++i) r = r * (n - k + i) / i;
    return r;
}

// The probability that n position draws on a ring of `len` cells give exactly
// a set of k cells, h of them among the cells a draw favours (p < 32768 mod
// len takes one draw value more): inclusion and exclusion over the subsets,
// which depend only on how many of each kind they hold.
double exactlySet(int len, int k, int h, int n) {
    if (n == 0) return k == 0 ? 1.0 : 0.0;
    if (k == 0 || k > n) return 0.0;
    const double base = 32768 / len;
    double sum = 0;
    for (int a = 0; a <= k - h; ++a)
        for (int b = 0; b <= h; ++b) {
            const double w = ((a + b) * base + b) / 32768.0;
            const double term = binomial(k - h, a) * binomial(h, b) * std::pow(w, n);
            sum += ((k - a - b) % 2 == 0) ? term : -term;
        }
    return std::clamp(sum, 0.0, 1.0);
}

double setProbability(const Draws& d, int len, std::uint64_t b) {
    const std::uint64_t full = engine::fullMask(len);
    const int favoured = 32768 % len;
    const std::uint64_t heavy = favoured >= 64 ? full : ((1ull << favoured) - 1) & full;
    const auto drawn = [&](std::uint64_t x) { return d.drawnSet(len, std::popcount(x), std::popcount(x & heavy)); };
    // The coin: the drawn set (even) or its complement (odd).
    return d.length[static_cast<std::size_t>(len)] * 0.5 * (drawn(b & full) + drawn(~b & full));
}

}  // namespace

double startProbability(const trial::Setup& setup, int length, std::uint64_t b) {
    if (length < 1 || length > model::kCells) return 0;
    return setProbability(Draws(setup), length, b);
}

Rates entryRates(const trial::Setup& setup, const trial::Support& support, int jobs,
                 const std::function<void(std::uint64_t, std::uint64_t)>& progress) {
    const Draws draws(setup);
    const std::uint64_t total = trial::startCount(support);
    jobs = std::max(1, jobs);
    std::vector<std::unordered_map<std::uint64_t, double>> found(static_cast<std::size_t>(jobs));
    std::vector<double> covered(static_cast<std::size_t>(jobs), 0.0);
    std::atomic<std::uint64_t> done{0};
    std::mutex mu;
    const auto worker = [&](int w) {
        trial::Kernel kernel(setup, 0);
        // A run's repeats are skipped through a table of the run's first
        // phases (up to 9 points: 10 MB), else through the log's own hash.
        std::vector<std::uint8_t> firsts;
        if (setup.points >= model::kMinPoints && setup.points <= model::kMaxPoints)
            firsts.assign(engine::tableSize(setup.points), 255);
        engine::TrialSights log;
        log.counting = firsts.empty();
        auto& mine = found[static_cast<std::size_t>(w)];
        struct Rotation {
            std::int32_t depth;
            double p;
        };
        std::vector<Rotation> rotations;
        trial::forEachStart(
            support,
            [&](std::uint64_t, const trial::Start& s) {
                const int n = s.length;
                const std::uint64_t full = engine::fullMask(n);
                const trial::TrialResult& r = kernel.play(n, s.b);
                // The distinct rotations of the start, each with its depth and
                // the probability of being drawn.
                rotations.clear();
                const int turns = support.rotations ? n : 1;
                for (int q = 0; q < turns; ++q) {
                    const std::uint64_t moved = q == 0 ? s.b : (((s.b << q) | (s.b >> (n - q))) & full);
                    if (q > 0 && moved == s.b) break;  // the rest repeat
                    int last = -1;
                    for (std::uint64_t c = r.lastCells; c; c &= c - 1) {
                        const int cell = std::countr_zero(c);
                        if (last < 0 || (cell + q) % n > (last + q) % n) last = cell;
                    }
                    const std::int32_t depth = last < 0 ? r.depth : r.lastRows[static_cast<std::size_t>(last)];
                    rotations.push_back({std::clamp<std::int32_t>(depth, 0, model::kHistoryRows - 1),
                                         setProbability(draws, n, moved)});
                    covered[static_cast<std::size_t>(w)] += rotations.back().p;
                }
                kernel.scanTo(r.depthAll);
                kernel.collect(log, firsts.empty() ? nullptr : &firsts);
                for (const auto& e : log.entries()) {
                    // Shown by the rotations that read its first row.
                    double p = 0;
                    for (const Rotation& q : rotations)
                        if (e.first.row + 1 <= q.depth) p += q.p;
                    mine[static_cast<std::uint64_t>(e.first.pattern) * 8 + e.first.target] += p;
                }
                log.clear();
                if (++done % 4096 == 0 && progress) {
                    std::lock_guard lock(mu);
                    progress(done.load(), total);
                }
                return true;
            },
            static_cast<std::uint64_t>(w), static_cast<std::uint64_t>(jobs));
    };
    std::vector<std::thread> threads;
    for (int w = 1; w < jobs; ++w) threads.emplace_back(worker, w);
    worker(0);
    for (auto& t : threads) t.join();
    Rates out;
    std::unordered_map<std::uint64_t, double> all;
    for (auto& m : found)
        for (const auto& [key, p] : m) all[key] += p;
    std::unordered_map<std::uint32_t, int> phases;
    for (const auto& [key, p] : all) {
        out.entries.push_back({static_cast<std::uint32_t>(key / 8), static_cast<std::uint8_t>(key % 8), p});
        if (++phases[static_cast<std::uint32_t>(key / 8)] > 1) out.broken = true;
    }
    std::sort(out.entries.begin(), out.entries.end(), [](const EntryRate& a, const EntryRate& b) {
        return a.pattern != b.pattern ? a.pattern < b.pattern : a.phase < b.phase;
    });
    for (double c : covered) out.covered += c;
    return out;
}

double expectedSeen(const Rates& r, int phase, double trials) {
    double sum = 0;
    for (const EntryRate& e : r.entries)
        if (phase < 0 || e.phase == phase) sum += -std::expm1(trials * std::log1p(-std::min(e.perTrial, 1.0)));
    return sum;
}

double expectedUnseen(const Rates& r, int phase, double trials) {
    double sum = 0;
    for (const EntryRate& e : r.entries)
        if (phase < 0 || e.phase == phase) sum += std::exp(trials * std::log1p(-std::min(e.perTrial, 1.0)));
    return sum;
}

}  // namespace run
