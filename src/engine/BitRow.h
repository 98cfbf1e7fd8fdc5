#pragma once
// A layer as three bit rows (bit i = cell i in C, B or A) and the rule as
// word operations on them.
#include <cstdint>

#include "engine/Step.h"
#include "model/Model.h"

namespace engine {

inline std::uint64_t fullMask(int len) { return len >= 64 ? ~0ull : ((1ull << len) - 1); }

// Bit i of the result is bit (i - k) mod len of x (the neighbour k to the left).
inline std::uint64_t fromLeft(std::uint64_t x, int k, int len, std::uint64_t full) {
    if (k == 0) return x;
    return ((x << k) | (x >> (len - k))) & full;
}

// Bit i of the result is bit (i + k) mod len of x (the neighbour k to the right).
inline std::uint64_t fromRight(std::uint64_t x, int k, int len, std::uint64_t full) {
    if (k == 0) return x;
    return ((x >> k) | (x << (len - k))) & full;
}

struct BitLayer {
    std::uint64_t c = 0, b = 0, a = 0;
};

// Splits a row into bit rows; false when a cell holds no state (such a cell
// is in none of the three).
inline bool loadBits(const model::Row& row, int len, BitLayer& s) {
    bool states = true;
    for (int i = 0; i < len; ++i) {
        const std::uint64_t bit = 1ull << i;
        switch (row[i]) {
            case model::C: s.c |= bit; break;
            case model::B: s.b |= bit; break;
            case model::A: s.a |= bit; break;
            default: states = false; break;
        }
    }
    return states;
}

inline void storeBits(const BitLayer& s, int len, model::Row& row) {
    for (int i = 0; i < len; ++i) {
        const std::uint64_t bit = 1ull << i;
        row[i] = (s.a & bit) ? model::A : ((s.b & bit) ? model::B : model::C);
    }
}

// The shifts a mask asks for: the trigger of every cell in a few word
// operations. Circle: distances 1..11, neighbours modulo the length (also
// for rings shorter than a distance); Frozen A: distances 1..6, nothing
// beyond either end.
struct Trigger {
    int len = 0;
    std::uint64_t full = 0;
    bool circle = true;
    int nLeft = 0, nRight = 0;
    int left[kMaxDistance]{}, right[kMaxDistance]{};

    Trigger(const Mask& mask, int length) : len(length), full(fullMask(length)), circle(mask.circle) {
        const int maxD = circle ? kMaxDistance : 6;
        for (int d = 1; d <= maxD; ++d) {
            const unsigned bit = 1u << (d - 1);
            const int k = circle ? d % len : d;
            if (mask.left & bit) left[nLeft++] = k;
            if (mask.right & bit) right[nRight++] = k;
        }
    }

    // Cells with a C among their masked neighbours.
    std::uint64_t of(std::uint64_t c) const {
        if (c == 0) return 0;
        std::uint64_t f = 0;
        if (circle) {
            for (int j = 0; j < nLeft; ++j) f |= fromLeft(c, left[j], len, full);
            for (int j = 0; j < nRight; ++j) f |= fromRight(c, right[j], len, full);
        } else {
            for (int j = 0; j < nLeft; ++j) f |= c << left[j];
            for (int j = 0; j < nRight; ++j) f |= c >> right[j];
        }
        return f & full;
    }
};

// The rule on bit rows: C becomes B; B becomes A when triggered, else C; A
// becomes C when triggered, else stays A.
inline void advance(BitLayer& s, const Trigger& t) {
    const std::uint64_t f = t.of(s.c);
    const std::uint64_t nextA = (s.b & f) | (s.a & ~f);
    const std::uint64_t nextC = (s.b & ~f) | (s.a & f);
    s.b = s.c;
    s.a = nextA;
    s.c = nextC;
}

}  // namespace engine
