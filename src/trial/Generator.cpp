#include "trial/Generator.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "engine/BitRow.h"

#if defined(__x86_64__) || defined(__i386__)
// GCC 12's intrinsics headers trip its own uninitialised-value warning in
// the vectors they make.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif
#include <immintrin.h>
#define ZOO_GENERATOR_X86 1
#define ZOO_GENERATOR_AVX2 __attribute__((target("avx2")))
#define ZOO_GENERATOR_AVX512 __attribute__((target("avx512f,avx512bw,avx512dq,avx2")))
#endif

namespace trial {

namespace generator {

namespace {

constexpr std::uint32_t kMul = 22695477u, kAdd = 1u;
constexpr int kDraws = 32768;
constexpr std::uint64_t kStates = 1ull << 32;

// `second` after `first`.
Affine then(const Affine& first, const Affine& second) {
    return {second.mul * first.mul, second.mul * first.add + second.add};
}

unsigned drawOf(std::uint32_t state) { return (state >> 16) & 0x7FFF; }

// A trial's move of the generator: from its state to the next trial's.
struct Step {
    Affine two = stepsOf(2);
    std::vector<Affine> next;  // per second draw, from the state that made it
    std::vector<std::uint64_t> lanes;  // the same for gathers: the add above the mul

    explicit Step(const std::vector<std::uint64_t>& jumps) : next(kDraws) {
        // The same jump for many draws: made once.
        std::map<std::uint64_t, Affine> made;
        for (int d = 0; d < kDraws; ++d) {
            const std::uint64_t n = d < static_cast<int>(jumps.size()) ? jumps[static_cast<std::size_t>(d)] : 0;
            auto it = made.find(n);
            if (it == made.end()) it = made.emplace(n, stepsOf(n)).first;
            next[static_cast<std::size_t>(d)] = it->second;
            lanes.push_back(it->second.mul | static_cast<std::uint64_t>(it->second.add) << 32);
        }
    }
    std::uint32_t operator()(std::uint32_t x) const {
        const std::uint32_t s = two(x);
        return next[drawOf(s)](s);
    }
};

// Runs work(job) on `jobs` threads while the calling thread reports
// fraction() to `progress` a few times a second; rethrows a job's exception.
void runJobs(int jobs, const std::function<void(int)>& work, const std::function<double()>& fraction,
             const std::function<void(double)>& progress) {
    std::mutex lock;
    std::condition_variable ended;
    int running = jobs;
    std::exception_ptr failure, told;
    std::vector<std::thread> threads;
    threads.reserve(static_cast<std::size_t>(jobs));
    const auto job = [&](int j) {
        std::exception_ptr e;
        try {
            work(j);
        } catch (...) {
            e = std::current_exception();
        }
        const std::lock_guard<std::mutex> g(lock);
        if (e && !failure) failure = e;
        --running;
        ended.notify_all();
    };
    for (int j = 0; j < jobs; ++j) {
        // A job the system gives no thread to is done here.
        try {
            threads.emplace_back(job, j);
        } catch (const std::system_error&) {
            job(j);
        }
    }
    {
        std::unique_lock<std::mutex> g(lock);
        while (running > 0) {
            ended.wait_for(g, std::chrono::milliseconds(250), [&] { return running == 0; });
            if (running > 0 && progress && !told) {
                g.unlock();
                // (A throw from it waits for the jobs.)
                try {
                    progress(std::clamp(fraction(), 0.0, 1.0));
                } catch (...) {
                    told = std::current_exception();
                }
                g.lock();
            }
        }
    }
    for (auto& t : threads) t.join();
    if (failure) std::rethrow_exception(failure);
    if (told) std::rethrow_exception(told);
}

// ---- the walks -----------------------------------------------------------------------

// Trials from a state on.
struct Piece {
    std::uint32_t state;
    std::uint64_t trials;
};

struct Walk {
    std::vector<std::uint32_t> checkpoints;  // its states at indices 0, S, 2S, ...
    std::uint64_t end = 0;                   // the index it stopped at
    std::size_t to = 0;                      // whose state there is walk `to`'s at index `at`
    std::uint64_t at = 0;
};

// The walks from states spread round the generator's cycle, the first from
// `state`, each to a distinguished state another (or itself) owns or to its
// own cycle. Then the sequence from `state` on, read from them.
class Walks {
public:
    Walks(const Step& step, std::uint32_t state, int jobs, const Tuning& tuning)
        : step_(step),
          jobs_(jobs),
          shift_(32 - std::clamp(tuning.distinguishedBits, 1, 31)),
          every_(std::max<std::uint64_t>(tuning.checkpointEvery, 1)),
          walks_(std::bit_ceil(static_cast<std::size_t>(jobs) *
                               static_cast<std::size_t>(std::clamp(tuning.walksPerJob, 1, 64)))),
          done_(static_cast<std::size_t>(jobs)) {
        // A power of two of them, 2^32 / count steps apart: where every
        // trial moves the generator by a multiple of some power of two, the
        // trials from a state keep to the states that many steps apart, and
        // the walks still start among the first one's, where it meets them.
        const std::uint64_t apart = kStates / walks_.size();
        for (std::size_t k = 0; k < walks_.size(); ++k) walks_[k].checkpoints.push_back(stepsOf(k * apart)(state));
        owners_.reserve(1 << 16);
    }

    // The walks of a job: every jobs-th from its number on.
    void walkJob(int job, Variant variant);
    std::uint64_t stepsDone() const {
        std::uint64_t n = 0;
        for (const auto& d : done_) n += d.steps.load(std::memory_order_relaxed);
        return n;
    }

    // Tail and cycle of the sequence, once every walk has stopped.
    Cycle resolve();
    // The state at time t of the sequence (t any).
    std::uint32_t stateAt(std::uint64_t t) const;
    // Times 0 .. trials - 1 in pieces of at most the checkpoint spacing.
    std::vector<Piece> pieces(std::uint64_t trials) const;

private:
    struct Segment {
        std::size_t walk;
        std::uint64_t from, to, time;  // indices from .. to of the walk from that time
    };
    std::uint32_t stateOf(std::size_t walk, std::uint64_t index) const;
    struct Live {
        std::uint32_t x, tortoise;
        std::uint64_t i, tortoiseAt, power, event;
        std::size_t walk;
    };
    // The rare events of a step: a checkpoint, a distinguished state, the
    // tortoise met or moved on. True: the walk stops here.
    bool event(Live& l, std::atomic<std::uint64_t>& steps);
    void walkPortable(std::vector<Live>& live, std::atomic<std::uint64_t>& steps);
#ifdef ZOO_GENERATOR_X86
    ZOO_GENERATOR_AVX512 void walkAvx512(std::vector<Live>& live, std::atomic<std::uint64_t>& steps);
#endif

    const Step& step_;
    int jobs_, shift_;
    std::uint64_t every_;
    std::vector<Walk> walks_;
    struct alignas(64) Done {
        std::atomic<std::uint64_t> steps{0};
    };
    std::vector<Done> done_;
    std::mutex ownersLock_;
    std::unordered_map<std::uint32_t, std::pair<std::size_t, std::uint64_t>> owners_;
    // The sequence: the segments up to the first one met again, which is
    // the one at `repeat`, `period` trials before.
    std::vector<Segment> segments_;
    std::uint64_t repeat_ = 0, period_ = 0, known_ = 0;
};

void Walks::walkJob(int job, Variant variant) {
    std::vector<Live> live;
    for (std::size_t w = static_cast<std::size_t>(job); w < walks_.size(); w += static_cast<std::size_t>(jobs_)) {
        const std::uint32_t x = walks_[w].checkpoints[0];
        live.push_back({x, x, 0, 0, 1, 1, w});
    }
    auto& steps = done_[static_cast<std::size_t>(job)].steps;
#ifdef ZOO_GENERATOR_X86
    if (variant == Variant::Avx512 && variantRuns(variant)) return walkAvx512(live, steps);
#else
    (void)variant;
#endif
    walkPortable(live, steps);
}

bool Walks::event(Live& l, std::atomic<std::uint64_t>& steps) {
    Walk& w = walks_[l.walk];
    if (l.i == l.event && l.i % every_ == 0) {
        w.checkpoints.push_back(l.x);
        steps.fetch_add(every_, std::memory_order_relaxed);
    }
    const auto stop = [&](std::size_t to, std::uint64_t at) {
        w.end = l.i;
        w.to = to;
        w.at = at;
        return true;
    };
    if ((l.x >> shift_) == 0) {
        const std::lock_guard<std::mutex> g(ownersLock_);
        const auto [it, mine] = owners_.try_emplace(l.x, l.walk, l.i);
        if (!mine) return stop(it->second.first, it->second.second);
    }
    // Brent's check: a cycle without a distinguished state.
    if (l.x == l.tortoise) return stop(l.walk, l.tortoiseAt);
    if (l.i == l.event) {
        if (l.i == l.tortoiseAt + l.power) {
            l.tortoise = l.x;
            l.tortoiseAt = l.i;
            l.power *= 2;
        }
        l.event = std::min((l.i / every_ + 1) * every_, l.tortoiseAt + l.power);
    }
    return false;
}

void Walks::walkPortable(std::vector<Live>& live, std::atomic<std::uint64_t>& steps) {
    const Affine two = step_.two;
    const Affine* next = step_.next.data();
    const int shift = shift_;
    std::size_t n = live.size();
    while (n > 0) {
        for (std::size_t g = 0; g < n; ++g) {
            Live& l = live[g];
            const std::uint32_t s = two(l.x);
            l.x = next[drawOf(s)](s);
            ++l.i;
            if ((l.x >> shift) == 0 || l.x == l.tortoise || l.i == l.event) [[unlikely]] {
                if (event(l, steps)) {
                    live[g] = live[--n];
                    --g;
                }
            }
        }
    }
}

#ifdef ZOO_GENERATOR_X86
// Eight walks in a vector, a state in the low half of a lane, four vectors
// at once (one alone would wait on its gathers); a lane with an event goes
// through the same handling as above.
ZOO_GENERATOR_AVX512 void Walks::walkAvx512(std::vector<Live>& live, std::atomic<std::uint64_t>& steps) {
    constexpr int kVectors = 4, kLanes = 8 * kVectors;
    const __m512i low32 = _mm512_set1_epi64(0xFFFFFFFF), low15 = _mm512_set1_epi64(0x7FFF), one = _mm512_set1_epi64(1);
    const __m512i twoMul = _mm512_set1_epi64(step_.two.mul), twoAdd = _mm512_set1_epi64(step_.two.add);
    const __m128i shift = _mm_cvtsi32_si128(shift_);
    for (std::size_t from = 0; from < live.size(); from += kLanes) {
        Live* lane = live.data() + from;
        const int lanes = static_cast<int>(std::min<std::size_t>(kLanes, live.size() - from));
        alignas(64) std::uint64_t x[kLanes] = {}, tortoise[kLanes] = {}, i[kLanes] = {}, due[kLanes] = {};
        const auto load = [&](int g) {
            x[g] = lane[g].x;
            tortoise[g] = lane[g].tortoise;
            i[g] = lane[g].i;
            due[g] = lane[g].event;
        };
        for (int g = 0; g < lanes; ++g) load(g);
        __mmask8 active[kVectors];
        __m512i xs[kVectors], ts[kVectors], is[kVectors], es[kVectors];
        for (int v = 0; v < kVectors; ++v) {
            const int in = std::clamp(lanes - 8 * v, 0, 8);
            active[v] = static_cast<__mmask8>((1u << in) - 1);
            xs[v] = _mm512_load_si512(x + 8 * v);
            ts[v] = _mm512_load_si512(tortoise + 8 * v);
            is[v] = _mm512_load_si512(i + 8 * v);
            es[v] = _mm512_load_si512(due + 8 * v);
        }
        for (;;) {
            __mmask8 rare[kVectors];
            bool any = false;
            for (int v = 0; v < kVectors; ++v) {
                const __m512i s = _mm512_add_epi32(_mm512_mul_epu32(xs[v], twoMul), twoAdd);
                const __m512i step = _mm512_i64gather_epi64(_mm512_and_si512(_mm512_srli_epi64(s, 16), low15),
                                                            step_.lanes.data(), 8);
                xs[v] = _mm512_and_si512(_mm512_add_epi32(_mm512_mul_epu32(s, step), _mm512_srli_epi64(step, 32)), low32);
                is[v] = _mm512_add_epi64(is[v], one);
                const __m512i high = _mm512_srl_epi64(xs[v], shift);
                rare[v] = (_mm512_testn_epi64_mask(high, high) | _mm512_cmpeq_epu64_mask(xs[v], ts[v]) |
                           _mm512_cmpeq_epu64_mask(is[v], es[v])) &
                          active[v];
                any |= rare[v] != 0;
            }
            if (!any) [[likely]]
                continue;
            bool alive = false;
            for (int v = 0; v < kVectors; ++v) {
                if (rare[v]) {
                    _mm512_store_si512(x + 8 * v, xs[v]);
                    _mm512_store_si512(i + 8 * v, is[v]);
                    for (int g = 8 * v; g < 8 * v + 8; ++g) {
                        if (!(rare[v] >> (g - 8 * v) & 1)) continue;
                        Live& l = lane[g];
                        l.x = static_cast<std::uint32_t>(x[g]);
                        l.i = i[g];
                        if (event(l, steps))
                            active[v] = static_cast<__mmask8>(active[v] & ~(1u << (g - 8 * v)));
                        else
                            load(g);
                    }
                    ts[v] = _mm512_load_si512(tortoise + 8 * v);
                    es[v] = _mm512_load_si512(due + 8 * v);
                }
                alive |= active[v] != 0;
            }
            if (!alive) break;
        }
    }
}
#endif

std::uint32_t Walks::stateOf(std::size_t walk, std::uint64_t index) const {
    const auto& c = walks_[walk].checkpoints;
    const std::uint64_t k = std::min<std::uint64_t>(index / every_, c.size() - 1);
    std::uint32_t x = c[k];
    for (std::uint64_t i = k * every_; i < index; ++i) x = step_(x);
    return x;
}

Cycle Walks::resolve() {
    // Segments from the first walk on, each walk from where the one before
    // stopped, until a segment starts where one did before.
    std::map<std::pair<std::size_t, std::uint64_t>, std::size_t> seen;
    std::size_t walk = 0;
    std::uint64_t from = 0, time = 0;
    for (;;) {
        const auto [it, fresh] = seen.try_emplace({walk, from}, segments_.size());
        if (!fresh) {
            repeat_ = segments_[it->second].time;
            period_ = time - repeat_;
            known_ = time;
            break;
        }
        const Walk& w = walks_[walk];
        segments_.push_back({walk, from, w.end, time});
        time += w.end - from;
        walk = w.to;
        from = w.at;
    }
    // The period met is a multiple of the cycle (the cycle itself once a
    // distinguished state lies on it; made sure of anyway): the least
    // divisor after which the state comes back.
    std::uint64_t cycle = period_;
    const std::uint32_t there = stateAt(repeat_);
    std::uint64_t rest = period_;
    for (std::uint64_t q = 2; rest > 1; ++q) {
        if (q > rest / q) q = rest;  // what is left is prime
        if (rest % q != 0) continue;
        while (rest % q == 0) rest /= q;
        while (cycle % q == 0 && stateAt(repeat_ + cycle / q) == there) cycle /= q;
    }
    // The tail: the first time whose state comes back a cycle later.
    std::uint64_t lo = 0, hi = repeat_;
    while (lo < hi) {
        const std::uint64_t mid = lo + (hi - lo) / 2;
        if (stateAt(mid) == stateAt(mid + cycle))
            hi = mid;
        else
            lo = mid + 1;
    }
    return {lo, cycle};
}

std::uint32_t Walks::stateAt(std::uint64_t t) const {
    if (t >= known_) t = repeat_ + (t - repeat_) % period_;
    const auto it = std::upper_bound(segments_.begin(), segments_.end(), t,
                                     [](std::uint64_t v, const Segment& s) { return v < s.time; });
    const Segment& s = *(it - 1);
    return stateOf(s.walk, s.from + (t - s.time));
}

std::vector<Piece> Walks::pieces(std::uint64_t trials) const {
    std::vector<Piece> out;
    for (const Segment& s : segments_) {
        if (s.time >= trials) break;
        const std::uint64_t to = std::min(s.to, s.from + (trials - s.time));
        for (std::uint64_t i = s.from; i < to;) {
            const std::uint64_t cut = std::min(to, (i / every_ + 1) * every_);
            out.push_back({stateOf(s.walk, i), cut - i});
            i = cut;
        }
    }
    return out;
}

// ---- the starts ----------------------------------------------------------------------

// Rings up to this length are marked in a bitmap of their masks.
constexpr int kMapped = 26;

// Masks of a long ring: open addressing, the empty slot's value kept apart.
class MaskSet {
public:
    void insert(std::uint64_t k) {
        if (k == kEmpty) {
            hasEmpty_ = true;
            return;
        }
        if ((size_ + 1) * 2 > slots_.size()) grow();
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = hash(k) & mask;; i = (i + 1) & mask) {
            if (slots_[i] == k) return;
            if (slots_[i] == kEmpty) {
                slots_[i] = k;
                ++size_;
                return;
            }
        }
    }
    std::size_t size() const { return size_ + (hasEmpty_ ? 1 : 0); }
    template <typename F>
    void forEach(F&& f) const {
        if (hasEmpty_) f(kEmpty);
        for (std::uint64_t k : slots_)
            if (k != kEmpty) f(k);
    }
    void clear() {
        std::vector<std::uint64_t>().swap(slots_);
        size_ = 0;
        hasEmpty_ = false;
    }

private:
    static constexpr std::uint64_t kEmpty = ~0ull;
    static std::size_t hash(std::uint64_t k) {
        k ^= k >> 33;
        k *= 0xff51afd7ed558ccdull;
        k ^= k >> 33;
        return static_cast<std::size_t>(k);
    }
    void grow() {
        std::vector<std::uint64_t> old(std::max<std::size_t>(slots_.size() * 2, 1024), kEmpty);
        old.swap(slots_);
        size_ = 0;
        for (std::uint64_t k : old)
            if (k != kEmpty) insert(k);
    }
    std::vector<std::uint64_t> slots_;
    std::size_t size_ = 0;
    bool hasEmpty_ = false;
};

// A trial's draws from its state, made from the setup.
struct Draws {
    Affine one = stepsOf(1), two = stepsOf(2);
    std::vector<Affine> next;  // per second draw, from the state that made it
    std::array<std::uint8_t, kDraws> lengthOf{};
    std::array<std::uint16_t, kDraws> positionsOf{};
    std::vector<Affine> position;  // the i-th position draw, from the second draw's state
    // draw % n as draw - (draw * magic >> 32) * n: the rounded-up reciprocal
    // errs by less than 1/n for draws below 2^15.
    std::array<std::uint64_t, model::kCells + 1> magic{};
    std::array<bool, model::kCells + 1> lengths{};  // the lengths the draws give
    // The same in lanes of 8 (up to 16 draws), zero past the last. With
    // floats, (draw + 1/2) / n is off by less than 2^-8 and lies at least
    // 1/128 from an integer, so it truncates to draw / n.
    alignas(32) std::array<std::uint32_t, 16> mul{}, add{};
    std::array<float, model::kCells + 1> inverse{};
    // For eight trials at once, read by gathers: per first draw the length
    // and the bits of its inverse above it; per second draw the next trial's
    // map (its add above), and the count of position draws.
    std::vector<std::uint64_t> lengthLanes, nextLanes;
    std::vector<std::int32_t> positionLanes;

    Draws(const Setup& setup, const Step& step) : next(step.next) {
        const int skipped = placements(setup.cWanted);
        int most = 0;
        for (int d = 0; d < kDraws; ++d) {
            const int n = lengthOfDraw(d, setup.lengthBase, setup.lengthSpan);
            lengthOf[static_cast<std::size_t>(d)] = static_cast<std::uint8_t>(n);
            lengths[static_cast<std::size_t>(n)] = true;
            const int p = placements(bCellsOfDraw(d, setup.bSpan));
            positionsOf[static_cast<std::size_t>(d)] = static_cast<std::uint16_t>(p);
            most = std::max(most, p);
        }
        for (int i = 1; i <= most; ++i) position.push_back(stepsOf(static_cast<std::uint64_t>(skipped + i)));
        for (std::size_t i = 0; i < position.size() && i < mul.size(); ++i) {
            mul[i] = position[i].mul;
            add[i] = position[i].add;
        }
        for (int n = 1; n <= model::kCells; ++n) {
            magic[static_cast<std::size_t>(n)] = (kStates + static_cast<std::uint64_t>(n) - 1) / static_cast<std::uint64_t>(n);
            inverse[static_cast<std::size_t>(n)] = 1.0f / static_cast<float>(n);
        }
        for (std::size_t k = 0; k < kDraws; ++k) {
            const int n = lengthOf[k];
            lengthLanes.push_back(static_cast<std::uint64_t>(n) |
                                  static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(inverse[static_cast<std::size_t>(n)])) << 32);
            nextLanes.push_back(next[k].mul | static_cast<std::uint64_t>(next[k].add) << 32);
            positionLanes.push_back(positionsOf[k]);
        }
    }
    bool few() const { return position.size() <= 16; }
};

// A trial: its ring length, its B cells, the next trial's state.
struct Drawn {
    int n;
    std::uint64_t b;
    std::uint32_t next;
};

// The length, the state of the NB draw, and the coin made by the next
// trial's state (the coin is a trial's last draw), around the B draws.
template <typename Cells>
inline Drawn drawTrial(std::uint32_t x, const Draws& d, Cells&& cells) {
    const int n = d.lengthOf[drawOf(d.one(x))];
    const std::uint32_t s = d.two(x);
    const unsigned nb = drawOf(s);
    const std::uint32_t next = d.next[nb](s);
    const std::uint64_t drawn = cells(s, n, static_cast<int>(d.positionsOf[nb]));
    const std::uint64_t full = engine::fullMask(n);
    return {n, (next >> 16) & 1 ? (~drawn & full) : drawn, next};
}

// The B cells drawn one by one. `Few`: at most 16 draws, all made and the
// ones past the trial's count left out, without a branch on the count.
template <bool Few>
struct Portable {
    const Draws& d;
    Drawn operator()(std::uint32_t x) const {
        return drawTrial(x, d, [this](std::uint32_t s, int n, int draws) {
            const std::uint64_t magic = d.magic[static_cast<std::size_t>(n)];
            const auto cell = [&](std::size_t i) {
                const std::uint32_t p = drawOf(d.position[i](s));
                const auto q = static_cast<std::uint32_t>((static_cast<std::uint64_t>(p) * magic) >> 32);
                return p - q * static_cast<std::uint32_t>(n);
            };
            std::uint64_t drawn = 0;
            if constexpr (Few) {
                const std::size_t most = d.position.size();
                for (std::size_t i = 0; i < most; ++i)
                    drawn |= static_cast<std::uint64_t>(static_cast<int>(i) < draws) << cell(i);
            } else {
                for (int i = 0; i < draws; ++i) drawn |= 1ull << cell(static_cast<std::size_t>(i));
            }
            return drawn;
        });
    }
};

#ifdef ZOO_GENERATOR_X86
// The B cells of up to 16 draws, 8 at a time in vector lanes.
struct Avx2 {
    const Draws& d;
    ZOO_GENERATOR_AVX2 Drawn operator()(std::uint32_t x) const {
        return drawTrial(x, d, [this](std::uint32_t s, int n, int draws) ZOO_GENERATOR_AVX2 {
            const __m256i state = _mm256_set1_epi32(static_cast<int>(s));
            const __m256 inverse = _mm256_set1_ps(d.inverse[static_cast<std::size_t>(n)]);
            const __m256i length = _mm256_set1_epi32(n), count = _mm256_set1_epi32(draws);
            const __m256i low = _mm256_set1_epi32(0x7FFF), past = _mm256_set1_epi32(64);
            const __m256i one = _mm256_set1_epi64x(1);
            __m256i acc = _mm256_setzero_si256();
            for (std::size_t g = 0; g < d.position.size(); g += 8) {
                const __m256i mul = _mm256_load_si256(reinterpret_cast<const __m256i*>(&d.mul[g]));
                const __m256i add = _mm256_load_si256(reinterpret_cast<const __m256i*>(&d.add[g]));
                const __m256i at = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(g)),
                                                    _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
                const __m256i p = _mm256_and_si256(_mm256_srli_epi32(_mm256_add_epi32(_mm256_mullo_epi32(state, mul), add), 16), low);
                const __m256i q = _mm256_cvttps_epi32(
                    _mm256_mul_ps(_mm256_add_ps(_mm256_cvtepi32_ps(p), _mm256_set1_ps(0.5f)), inverse));
                __m256i r = _mm256_sub_epi32(p, _mm256_mullo_epi16(q, length));  // q * n < 2^15
                // A lane past the trial's draws shifts its bit out.
                r = _mm256_blendv_epi8(past, r, _mm256_cmpgt_epi32(count, at));
                acc = _mm256_or_si256(acc, _mm256_sllv_epi64(one, _mm256_cvtepu32_epi64(_mm256_castsi256_si128(r))));
                acc = _mm256_or_si256(acc, _mm256_sllv_epi64(one, _mm256_cvtepu32_epi64(_mm256_extracti128_si256(r, 1))));
            }
            __m128i v = _mm_or_si128(_mm256_castsi256_si128(acc), _mm256_extracti128_si256(acc, 1));
            v = _mm_or_si128(v, _mm_unpackhi_epi64(v, v));
            return static_cast<std::uint64_t>(_mm_cvtsi128_si64(v));
        });
    }
};
#endif

// One job's distinct raw starts.
// A bit per mask of each short ring the draws give, cleared; one block
// from `first()` on, the lengths ascending.
class Maps {
public:
    explicit Maps(const std::array<bool, model::kCells + 1>& lengths) {
        for (int n = 1; n <= kMapped; ++n)
            if (lengths[static_cast<std::size_t>(n)]) size_ += words(n);
        if (size_ == 0) return;
        // In large pages where the system gives them: the marks fall
        // anywhere in megabytes, and page walks would cost more than the
        // fetches.
        constexpr std::size_t kPage = std::size_t{2} << 20;
        const std::size_t bytes = (size_ * 8 + kPage - 1) / kPage * kPage;
        block_.reset(static_cast<std::uint64_t*>(std::aligned_alloc(kPage, bytes)));
        if (!block_) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
        madvise(block_.get(), bytes, MADV_HUGEPAGE);
#endif
        std::memset(block_.get(), 0, size_ * 8);
        std::uint64_t* at = block_.get();
        for (int n = 1; n <= kMapped; ++n) {
            if (!lengths[static_cast<std::size_t>(n)]) continue;
            map_[static_cast<std::size_t>(n)] = at;
            at += words(n);
        }
    }
    static std::size_t words(int n) { return n <= 6 ? 1 : (std::size_t{1} << (n - 6)); }
    std::uint64_t* of(int n) const { return map_[static_cast<std::size_t>(n)]; }  // null: not mapped
    std::uint64_t* first() const { return block_.get(); }
    std::size_t size() const { return size_; }  // words

private:
    struct Free {
        void operator()(std::uint64_t* p) const { std::free(p); }
    };
    std::unique_ptr<std::uint64_t[], Free> block_;
    std::array<std::uint64_t*, model::kCells + 1> map_{};
    std::size_t size_ = 0;
};

class Collector {
public:
    Collector(const Draws& draws, bool rotations) : rotations_(rotations), maps_(draws.lengths) {}

    // Where a start is marked: its bit in the map of its length, set later
    // (the word is fetched meanwhile); a long ring's goes to its set now.
    struct Mark {
        std::uint64_t* word;
        std::uint64_t bit;
        void set() const { *word |= bit; }
    };
    Mark mark(int n, std::uint64_t b) {
        if (std::uint64_t* m = maps_.of(n)) return {m + (b >> 6), 1ull << (b & 63)};
        MaskSet& s = raw_[static_cast<std::size_t>(n)];
        s.insert(b);
        // Rotations of one class are many raw masks: kept as their class
        // once there are many, so that memory follows the classes.
        if (rotations_ && s.size() > (std::size_t{1} << 22)) settle(n);
        return {&sink_, 0};
    }
    const Maps& maps() const { return maps_; }
    // The canonical starts of the long rings.
    void longStarts(std::vector<Start>& out) {
        for (int n = kMapped + 1; n <= model::kCells; ++n) {
            settle(n);
            settled_[static_cast<std::size_t>(n)].forEach([&](std::uint64_t b) { out.push_back({n, b}); });
        }
    }

private:
    void settle(int n) {
        MaskSet& s = raw_[static_cast<std::size_t>(n)];
        MaskSet& c = settled_[static_cast<std::size_t>(n)];
        s.forEach([&](std::uint64_t b) { c.insert(canonical({n, b}, rotations_).b); });
        s.clear();
    }

    bool rotations_;
    Maps maps_;
    std::array<MaskSet, model::kCells + 1> raw_, settled_;
    std::uint64_t sink_ = 0;
};

// The trials of the pieces into `c`, several pieces at once so that their
// trials overlap; a trial's bit is set a round later, its word prefetched.
template <typename Draw>
inline void collectLanes(const Draw& draw, Collector& c, const std::vector<Piece>& pieces,
                         std::atomic<std::size_t>& taken, std::atomic<std::uint64_t>& trials) {
    constexpr int kLanes = 4;
    std::uint32_t x[kLanes];
    std::uint64_t left[kLanes], count[kLanes];
    Collector::Mark pending[kLanes];
    std::uint64_t idle = 0;
    int n = 0;
    const auto take = [&](int g) {
        const std::size_t k = taken.fetch_add(1, std::memory_order_relaxed);
        if (k >= pieces.size()) return false;
        x[g] = pieces[k].state;
        left[g] = count[g] = pieces[k].trials;
        pending[g] = {&idle, 0};
        return true;
    };
    while (n < kLanes && take(n)) ++n;
    const auto trial = [&](int g) {
        const Drawn t = draw(x[g]);
        pending[g].set();
        pending[g] = c.mark(t.n, t.b);
        __builtin_prefetch(pending[g].word, 1);
        x[g] = t.next;
    };
    while (n > 0) {
        // Every lane as far as the one with the fewest trials left.
        std::uint64_t steps = left[0];
        for (int g = 1; g < n; ++g) steps = std::min(steps, left[g]);
        if (n == kLanes) {
            for (std::uint64_t t = 0; t < steps; ++t)
                for (int g = 0; g < kLanes; ++g) trial(g);
        } else {
            for (std::uint64_t t = 0; t < steps; ++t)
                for (int g = 0; g < n; ++g) trial(g);
        }
        for (int g = 0; g < n; ++g) {
            left[g] -= steps;
            if (left[g] > 0) continue;
            pending[g].set();
            trials.fetch_add(count[g], std::memory_order_relaxed);
            if (!take(g)) {
                --n;
                x[g] = x[n];
                left[g] = left[n];
                count[g] = count[n];
                pending[g] = pending[n];
                --g;
            }
        }
    }
}

void collectPortable(const Draws& d, Collector& c, const std::vector<Piece>& pieces, std::atomic<std::size_t>& taken,
                     std::atomic<std::uint64_t>& trials) {
    if (d.few())
        collectLanes(Portable<true>{d}, c, pieces, taken, trials);
    else
        collectLanes(Portable<false>{d}, c, pieces, taken, trials);
}

#ifdef ZOO_GENERATOR_X86
ZOO_GENERATOR_AVX2 __attribute__((flatten)) void collectAvx2(const Draws& d, Collector& c,
                                                               const std::vector<Piece>& pieces,
                                                               std::atomic<std::size_t>& taken,
                                                               std::atomic<std::uint64_t>& trials) {
    collectLanes(Avx2{d}, c, pieces, taken, trials);
}

// Eight trials in a vector, one piece per 64-bit lane (a state in its low
// half): the draws, the B cells and the marks' words in vector lanes; the
// marks set a round later. (Two vectors at once, to wait less on the
// gathers, and prefetching the marks' words measured no faster: the work of
// a round is enough to wait for both.)
ZOO_GENERATOR_AVX512 __attribute__((flatten)) void collectAvx512(const Draws& d, Collector& c,
                                                                   const std::vector<Piece>& pieces,
                                                                   std::atomic<std::size_t>& taken,
                                                                   std::atomic<std::uint64_t>& trials) {
    constexpr int kVectors = 1, kLanes = 8 * kVectors;
    std::uint64_t idle = 0;
    const auto idleAt = reinterpret_cast<std::uint64_t>(&idle);
    alignas(64) std::uint64_t base[model::kCells + 1];  // a length's map, 0 for a long ring
    for (int n = 0; n <= model::kCells; ++n)
        base[n] = n == 0 ? 0 : reinterpret_cast<std::uint64_t>(c.maps().of(n));
    alignas(64) std::uint64_t x[kLanes] = {}, word[kLanes], bit[kLanes] = {}, ring[8], cells[8];
    std::uint64_t left[kLanes] = {}, count[kLanes] = {};
    for (auto& w : word) w = idleAt;
    unsigned active = 0;
    const auto take = [&](int g) {
        const std::size_t k = taken.fetch_add(1, std::memory_order_relaxed);
        if (k >= pieces.size()) return false;
        x[g] = pieces[k].state;
        left[g] = count[g] = pieces[k].trials;
        active |= 1u << g;
        return true;
    };
    for (int g = 0; g < kLanes && take(g);) ++g;
    const __m512i low32 = _mm512_set1_epi64(0xFFFFFFFF), low15 = _mm512_set1_epi64(0x7FFF), one = _mm512_set1_epi64(1);
    const __m512i oneMul = _mm512_set1_epi64(d.one.mul), oneAdd = _mm512_set1_epi64(d.one.add);
    const __m512i twoMul = _mm512_set1_epi64(d.two.mul), twoAdd = _mm512_set1_epi64(d.two.add);
    const __m512i coinBit = _mm512_set1_epi64(1 << 16), idleWord = _mm512_set1_epi64(static_cast<long long>(idleAt));
    const __m512 half = _mm512_set1_ps(0.5f);
    const std::size_t most = d.position.size();
    // (Multiplications keep the low halves; a lane's high half is cleared
    // wherever it is read as a whole.)
    const auto draw = [&](__m512i s) ZOO_GENERATOR_AVX512 { return _mm512_and_si512(_mm512_srli_epi64(s, 16), low15); };
    // One round of a vector's trials: the next states; the marks of the
    // round before set, this round's kept.
    const auto round = [&](__m512i xs, int v, __mmask8 live) ZOO_GENERATOR_AVX512 {
        const __m512i len = _mm512_i64gather_epi64(draw(_mm512_add_epi32(_mm512_mul_epu32(xs, oneMul), oneAdd)),
                                                   d.lengthLanes.data(), 8);
        const __m512i n = _mm512_and_si512(len, low32);
        const __m512 inverse = _mm512_castsi512_ps(_mm512_srli_epi64(len, 32));
        const __m512i s = _mm512_add_epi32(_mm512_mul_epu32(xs, twoMul), twoAdd);
        const __m512i nb = draw(s);
        const __m512i step = _mm512_i64gather_epi64(nb, d.nextLanes.data(), 8);
        const __m512i next = _mm512_and_si512(_mm512_add_epi32(_mm512_mul_epu32(s, step), _mm512_srli_epi64(step, 32)), low32);
        const __m512i draws = _mm512_cvtepu32_epi64(_mm512_i64gather_epi32(nb, d.positionLanes.data(), 4));
        __m512i drawn = _mm512_setzero_si512();
        for (std::size_t i = 0; i < most; ++i) {
            const __m512i p = draw(_mm512_add_epi32(_mm512_mul_epu32(s, _mm512_set1_epi64(d.position[i].mul)),
                                                    _mm512_set1_epi64(d.position[i].add)));
            // The high halves of p and of the inverse are 0, so are the quotients'.
            const __m512i q = _mm512_cvttps_epi32(_mm512_mul_ps(_mm512_add_ps(_mm512_cvtepi32_ps(p), half), inverse));
            const __m512i r = _mm512_sub_epi64(p, _mm512_mul_epu32(q, n));
            const __mmask8 k = _mm512_cmpgt_epu64_mask(draws, _mm512_set1_epi64(static_cast<long long>(i)));
            drawn = _mm512_mask_or_epi64(drawn, k, drawn, _mm512_sllv_epi64(one, r));
        }
        const __m512i full = _mm512_sub_epi64(_mm512_sllv_epi64(one, n), one);
        const __m512i b = _mm512_mask_andnot_epi64(drawn, _mm512_test_epi64_mask(next, coinBit), drawn, full);
        std::uint64_t* const words = word + 8 * v;
        std::uint64_t* const bits = bit + 8 * v;
        for (int g = 0; g < 8; ++g) *reinterpret_cast<std::uint64_t*>(words[g]) |= bits[g];
        const __m512i at = _mm512_i64gather_epi64(n, base, 8);
        const __mmask8 mapped = _mm512_test_epi64_mask(at, at) & live;
        _mm512_store_si512(words, _mm512_mask_add_epi64(idleWord, mapped, at, _mm512_slli_epi64(_mm512_srli_epi64(b, 6), 3)));
        _mm512_store_si512(bits, _mm512_maskz_sllv_epi64(mapped, one, _mm512_and_si512(b, _mm512_set1_epi64(63))));
        if (const unsigned far = live & ~mapped) [[unlikely]] {
            _mm512_store_si512(ring, n);
            _mm512_store_si512(cells, b);
            for (int g = 0; g < 8; ++g)
                if (far >> g & 1) c.mark(static_cast<int>(ring[g]), cells[g]);
        }
        return next;
    };
    while (active) {
        std::uint64_t steps = ~0ull;
        for (int g = 0; g < kLanes; ++g)
            if (active >> g & 1) steps = std::min(steps, left[g]);
        __m512i xs[kVectors];
        __mmask8 live[kVectors];
        for (int v = 0; v < kVectors; ++v) {
            xs[v] = _mm512_load_si512(x + 8 * v);
            live[v] = static_cast<__mmask8>(active >> (8 * v));
        }
        for (std::uint64_t t = 0; t < steps; ++t)
            for (int v = 0; v < kVectors; ++v) xs[v] = round(xs[v], v, live[v]);
        for (int v = 0; v < kVectors; ++v) _mm512_store_si512(x + 8 * v, xs[v]);
        for (int g = 0; g < kLanes; ++g) {
            if (!(active >> g & 1) || (left[g] -= steps) > 0) continue;
            *reinterpret_cast<std::uint64_t*>(word[g]) |= bit[g];
            word[g] = idleAt;
            bit[g] = 0;
            trials.fetch_add(count[g], std::memory_order_relaxed);
            active &= ~(1u << g);
            take(g);
        }
    }
    for (int g = 0; g < kLanes; ++g) *reinterpret_cast<std::uint64_t*>(word[g]) |= bit[g];
}
#endif

}  // namespace

Affine stepsOf(std::uint64_t n) {
    Affine r, p{kMul, kAdd};
    for (; n; n >>= 1) {
        if (n & 1) r = then(r, p);
        p = then(p, p);
    }
    return r;
}

std::vector<std::uint64_t> jumpsOf(const Setup& setup) {
    std::vector<std::uint64_t> j(kDraws);
    const int skipped = placements(setup.cWanted);
    for (int d = 0; d < kDraws; ++d)
        j[static_cast<std::size_t>(d)] =
            static_cast<std::uint64_t>(skipped + placements(bCellsOfDraw(d, setup.bSpan)) + 1);
    return j;
}

Cycle findCycle(const std::vector<std::uint64_t>& jumps, std::uint32_t state, int jobs, const Tuning& tuning,
                Variant variant) {
    jobs = std::clamp(jobs, 1, 256);
    const Step step(jumps);
    Walks walks(step, state, jobs, tuning);
    runJobs(jobs, [&](int j) { walks.walkJob(j, variant); }, [] { return 0.0; }, {});
    return walks.resolve();
}

GeneratorStarts walk(const Setup& setup, std::uint32_t state, bool rotations, int jobs, Variant variant,
                     const std::function<void(double fraction)>& progress) {
    jobs = std::clamp(jobs, 1, 256);
    const Step step(jumpsOf(setup));
    const Draws draws(setup, step);

    // The walks: about once round the generator's cycle.
    double mean = 0;
    for (std::uint64_t j : jumpsOf(setup)) mean += static_cast<double>(j) + 2;
    mean /= kDraws;
    const double lap = static_cast<double>(kStates) / mean;
    constexpr double kWalked = 0.15, kCollected = 0.95;
    Walks walks(step, state, jobs, {});
    runJobs(jobs, [&](int j) { walks.walkJob(j, variant); },
            [&] { return kWalked * std::min(1.0, static_cast<double>(walks.stepsDone()) / lap); }, progress);
    const Cycle found = walks.resolve();
    GeneratorStarts out;
    out.tail = found.tail;
    out.cycle = found.cycle;

    // The starts of tail and cycle.
    const std::uint64_t total = found.tail + found.cycle;
    const auto pieces = walks.pieces(total);
    std::vector<std::unique_ptr<Collector>> collectors;
    for (int j = 0; j < jobs; ++j) collectors.push_back(std::make_unique<Collector>(draws, rotations));
    std::atomic<std::size_t> taken{0};
    std::atomic<std::uint64_t> done{0};
    // The vector ways hold at most 16 position draws.
    if (!draws.few() || !variantRuns(variant)) variant = Variant::Portable;
    runJobs(
        jobs,
        [&](int j) {
            Collector& c = *collectors[static_cast<std::size_t>(j)];
#ifdef ZOO_GENERATOR_X86
            if (variant == Variant::Avx512) return collectAvx512(draws, c, pieces, taken, done);
            if (variant == Variant::Avx2) return collectAvx2(draws, c, pieces, taken, done);
#endif
            collectPortable(draws, c, pieces, taken, done);
        },
        [&] {
            return kWalked + (kCollected - kWalked) * static_cast<double>(done.load(std::memory_order_relaxed)) /
                                 static_cast<double>(std::max<std::uint64_t>(total, 1));
        },
        progress);

    // The classes: each job reads its share of the words of every job's
    // maps and marks the class of each start in maps of its own; then the
    // shares of those are gathered into the first, read in order.
    const std::size_t words = collectors[0]->maps().size();
    const std::size_t share = words / static_cast<std::size_t>(jobs) + 1;
    const auto range = [&](int j) {
        const std::size_t lo = std::min(words, share * static_cast<std::size_t>(j));
        return std::pair{lo, std::min(words, lo + share)};
    };
    std::vector<std::unique_ptr<Maps>> classes;
    for (int j = 0; j < jobs; ++j) classes.push_back(std::make_unique<Maps>(draws.lengths));
    std::vector<std::vector<Start>> longs(static_cast<std::size_t>(jobs));
    std::atomic<int> finished{0};
    runJobs(
        jobs,
        [&](int j) {
            const auto [lo, hi] = range(j);
            const Maps& mine = *classes[static_cast<std::size_t>(j)];
            for (int n = 1; n <= kMapped; ++n) {
                if (!mine.of(n)) continue;
                const std::size_t at = static_cast<std::size_t>(collectors[0]->maps().of(n) - collectors[0]->maps().first());
                for (std::size_t w = std::max(lo, at); w < std::min(hi, at + Maps::words(n)); ++w) {
                    std::uint64_t bits = 0;
                    for (const auto& c : collectors) bits |= c->maps().first()[w];
                    for (; bits; bits &= bits - 1) {
                        const std::uint64_t b = (w - at) * 64 + static_cast<std::uint64_t>(std::countr_zero(bits));
                        const std::uint64_t k = canonical({n, b}, rotations).b;
                        mine.of(n)[k >> 6] |= 1ull << (k & 63);
                    }
                }
            }
            auto& l = longs[static_cast<std::size_t>(j)];
            collectors[static_cast<std::size_t>(j)]->longStarts(l);
            std::sort(l.begin(), l.end());
            finished.fetch_add(1);
        },
        [&] { return kCollected + (1 - kCollected) * finished.load() / static_cast<double>(jobs); }, progress);
    collectors.clear();
    runJobs(
        jobs,
        [&](int j) {
            const auto [lo, hi] = range(j);
            for (std::size_t w = lo; w < hi; ++w)
                for (std::size_t k = 1; k < classes.size(); ++k) classes[0]->first()[w] |= classes[k]->first()[w];
        },
        [] { return 1.0; }, {});
    for (int n = 1; n <= kMapped; ++n)
        if (const std::uint64_t* m = classes[0]->of(n))
            for (std::size_t w = 0; w < Maps::words(n); ++w)
                for (std::uint64_t bits = m[w]; bits; bits &= bits - 1)
                    out.starts.push_back({n, w * 64 + static_cast<std::uint64_t>(std::countr_zero(bits))});
    classes.clear();
    // The long rings after the short ones.
    const std::size_t shortOnes = out.starts.size();
    for (auto& l : longs) {
        out.starts.insert(out.starts.end(), l.begin(), l.end());
        std::vector<Start>().swap(l);
    }
    std::sort(out.starts.begin() + static_cast<std::ptrdiff_t>(shortOnes), out.starts.end());
    out.starts.erase(std::unique(out.starts.begin() + static_cast<std::ptrdiff_t>(shortOnes), out.starts.end()),
                     out.starts.end());
    if (progress) progress(1.0);
    return out;
}

}  // namespace generator

GeneratorStarts walkGenerator(const Setup& setup, std::uint32_t state, bool rotations, int jobs,
                              const std::function<void(double fraction)>& progress) {
    return generator::walk(setup, state, rotations, jobs, chosenVariant(), progress);
}

}  // namespace trial
