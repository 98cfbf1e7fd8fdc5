#include "trial/Starts.h"

#include <algorithm>
#include <array>
#include <bit>
#include <numeric>

#include "engine/BitRow.h"

namespace trial {

namespace {

using Wide = unsigned __int128;

Wide binomial(int n, int k) {
    if (k < 0 || k > n) return 0;
    k = std::min(k, n - k);
    Wide r = 1;
    // Exact at every step: r * (n - k + i) / i is C(n - k + i, i). The
    // largest value, C(64, 32), and its products stay far inside 128 bits.
    for (int i = 1; i <= k; ++i) r = r * static_cast<Wide>(n - k + i) / static_cast<Wide>(i);
    return r;
}

int totient(int n) {
    int r = 0;
    for (int k = 1; k <= n; ++k)
        if (std::gcd(n, k) == 1) ++r;
    return r;
}

std::uint64_t saturate(Wide v) { return v > static_cast<Wide>(kCountSaturated) ? kCountSaturated : static_cast<std::uint64_t>(v); }

std::uint64_t rotateDown(std::uint64_t m, int r, int n) {
    if (r == 0) return m;
    return ((m >> r) | (m << (n - r))) & engine::fullMask(n);
}

// The gaps between the consecutive cells of `m` (k >= 1 of them), the last
// wrapping round; `at` receives the cells.
int gapsOf(std::uint64_t m, int n, std::array<int, 64>& gaps, std::array<int, 64>& at) {
    int k = 0;
    for (std::uint64_t c = m; c; c &= c - 1) at[static_cast<std::size_t>(k++)] = std::countr_zero(c);
    for (int j = 0; j < k; ++j) {
        const int next = j + 1 < k ? at[static_cast<std::size_t>(j + 1)] : at[0] + n;
        gaps[static_cast<std::size_t>(j)] = next - at[static_cast<std::size_t>(j)];
    }
    return k;
}

// The rotation of the gaps from `j` against the one from 0: > 0 when it is greater.
int compareRotation(const std::array<int, 64>& g, int k, int j) {
    for (int t = 0; t < k; ++t) {
        const int a = g[static_cast<std::size_t>((j + t) % k)], b = g[static_cast<std::size_t>(t)];
        if (a != b) return a > b ? 1 : -1;
    }
    return 0;
}

std::uint64_t canonicalFew(std::uint64_t m, int n) {
    std::array<int, 64> g{}, at{};
    const int k = gapsOf(m, n, g, at);
    if (k == 0) return 0;
    int best = 0;
    for (int j = 1; j < k; ++j) {
        // Rotation j against the best so far.
        int c = 0;
        for (int t = 0; t < k && c == 0; ++t) {
            const int a = g[static_cast<std::size_t>((j + t) % k)], b = g[static_cast<std::size_t>((best + t) % k)];
            if (a != b) c = a > b ? 1 : -1;
        }
        if (c > 0) best = j;
    }
    return rotateDown(m, at[static_cast<std::size_t>(best)], n);
}

// The representatives of the classes of k cells of n (1 <= k, 2k <= n), in
// the order of their gaps (the first and greatest gap descending, then the
// rest descending in lexicographic order).
class Necklaces {
public:
    Necklaces(int n, int k, const std::function<bool(std::uint64_t)>& visit) : n_(n), k_(k), visit_(visit) {}
    bool run() {
        if (k_ == 1) return visit_(1);
        for (int m = n_ - k_ + 1; m * k_ >= n_; --m) {
            g_[0] = m;
            if (!fill(1, n_ - m, m)) return false;
        }
        return true;
    }

private:
    bool fill(int pos, int left, int m) {
        const int rest = k_ - pos;  // parts still to choose, this one included
        if (rest == 0) return left != 0 || leaf(m);
        // This part: 1 .. m, leaving 1 .. m for each later one.
        const int hi = std::min(m, left - (rest - 1)), lo = std::max(1, left - m * (rest - 1));
        for (int v = hi; v >= lo; --v) {
            g_[static_cast<std::size_t>(pos)] = v;
            if (!fill(pos + 1, left - v, m)) return false;
        }
        return true;
    }
    bool leaf(int m) {
        for (int j = 1; j < k_; ++j)
            if (g_[static_cast<std::size_t>(j)] == m && compareRotation(g_, k_, j) > 0) return true;
        std::uint64_t mask = 1;
        int at = 0;
        for (int j = 0; j + 1 < k_; ++j) {
            at += g_[static_cast<std::size_t>(j)];
            mask |= 1ull << at;
        }
        return visit_(mask);
    }
    int n_, k_;
    const std::function<bool(std::uint64_t)>& visit_;
    std::array<int, 64> g_{};
};

}  // namespace

Support fullSupport(const Setup& setup, bool frozenBorder) {
    Support s;
    s.rotations = !frozenBorder;
    std::array<bool, model::kCells + 1> lengths{};
    int most = -2147483647 - 1;
    bool none = false;  // an NB below 1: no position drawn
    for (int d = 0; d < 32768; ++d) {
        lengths[static_cast<std::size_t>(lengthOfDraw(d, setup.lengthBase, setup.lengthSpan))] = true;
        const int nb = placements(bCellsOfDraw(d, setup.bSpan));
        most = std::max(most, nb);
        if (nb < 1) none = true;
    }
    for (int n = 1; n <= model::kCells; ++n) {
        if (!lengths[static_cast<std::size_t>(n)]) continue;
        Support::Length l;
        l.length = n;
        std::vector<bool> size(static_cast<std::size_t>(n) + 1, false);
        // Drawn: 1 .. min(NB, n) distinct cells (0 for no draw); the coin
        // gives the set or its complement.
        const int hi = std::min(most, n);
        for (int k = none ? 0 : 1; k <= hi; ++k) size[static_cast<std::size_t>(k)] = size[static_cast<std::size_t>(n - k)] = true;
        for (int k = 0; k <= n; ++k)
            if (size[static_cast<std::size_t>(k)]) l.sizes.push_back(k);
        if (!l.sizes.empty()) s.lengths.push_back(std::move(l));
    }
    return s;
}

std::uint64_t startsOfSize(int n, int k, bool rotations) {
    if (n < 1 || k < 0 || k > n) return 0;
    if (!rotations) return saturate(binomial(n, k));
    Wide sum = 0;
    const int g = std::gcd(n, k);
    for (int d = 1; d <= g; ++d)
        if (g % d == 0) sum += static_cast<Wide>(totient(d)) * binomial(n / d, k / d);
    return saturate(sum / static_cast<Wide>(n));
}

std::uint64_t startCount(const Support& s, int length) {
    Wide sum = 0;
    for (const auto& l : s.lengths)
        if (l.length == length)
            for (int k : l.sizes) sum += startsOfSize(l.length, k, s.rotations);
    return saturate(sum);
}

std::uint64_t startCount(const Support& s) {
    Wide sum = 0;
    for (const auto& l : s.lengths) sum += startCount(s, l.length);
    return saturate(sum);
}

Start canonical(const Start& s, bool rotations) {
    const int n = s.length;
    const std::uint64_t full = engine::fullMask(n);
    const std::uint64_t m = s.b & full;
    if (!rotations) return {n, m};
    const int k = std::popcount(m);
    if (2 * k > n) return {n, ~canonicalFew(~m & full, n) & full};
    return {n, canonicalFew(m, n)};
}

void forEachStart(const Support& s, const std::function<bool(std::uint64_t, const Start&)>& visit, std::uint64_t part,
                  std::uint64_t parts) {
    if (parts == 0) parts = 1;
    std::uint64_t index = 0;
    bool go = true;
    for (const auto& l : s.lengths) {
        const int n = l.length;
        const std::uint64_t full = engine::fullMask(n);
        for (int k : l.sizes) {
            if (!go) return;
            const auto take = [&](std::uint64_t mask) {
                const std::uint64_t at = index++;
                if (at % parts != part) return true;
                go = visit(at, Start{n, mask});
                return go;
            };
            if (!s.rotations) {
                // Every set of k cells, ascending (the next with as many bits).
                if (k == 0 || k == n) {
                    take(k == 0 ? 0 : full);
                    continue;
                }
                std::uint64_t m = (1ull << k) - 1;
                for (;;) {
                    if (!take(m)) break;
                    if (m == (full & ~(full >> k))) break;  // the k highest cells: the last
                    const std::uint64_t low = m & (~m + 1), up = m + low;
                    m = up | (((m ^ up) >> 2) / low);
                }
            } else if (k == 0 || k == n) {
                take(k == 0 ? 0 : full);
            } else if (2 * k > n) {
                const std::function<bool(std::uint64_t)> f = [&](std::uint64_t m) { return take(~m & full); };
                Necklaces(n, n - k, f).run();
            } else {
                const std::function<bool(std::uint64_t)> f = [&](std::uint64_t m) { return take(m); };
                Necklaces(n, k, f).run();
            }
        }
    }
}

}  // namespace trial
