#include "engine/Marker.h"

#include <algorithm>
#include <cstring>

#include "engine/Ring.h"

namespace engine {

using model::MarkerTables;
using model::Sizes;

namespace {

int ringCells(const Sizes& s) { return std::clamp<int>(s.ringLength, 0, model::kCells); }

// The neighbour index of the marker steps: the ring neighbour. (Wrapped at the
// square size instead, a square larger than the ring would let the markers
// read and write cells past the ring, which no reset clears, so that one
// configuration's verdict would depend on the ones before it.)
int w(int i, int len) { return len > 0 ? ((i % len) + len) % len : 0; }

bool rowInside(int n) { return n >= 0 && n + 2 < model::kMarkerRows; }

bool leftward(int code) { return code == kLeftMover || code == kBothMovers; }
bool rightward(int code) { return code == kRightMover || code == kBothMovers; }

void noteRows(MarkerTables& t, int n) { t.markerRowsUsed = std::max(t.markerRowsUsed, n + 2); }

}  // namespace

void resetMarkers(MarkerTables& t, const Sizes& s, const model::Row& primaryRow) {
    const int len = ringCells(s);
    constexpr int kMarkedRows = 5;
    // The cells of the ring are cleared; those past it keep what they hold
    // (nothing reads them). Above markerRowsUsed every cell is clear already,
    // so it never goes down: a row cleared here only below the ring may still
    // hold codes past it.
    const int used = std::min(std::max(t.markerRowsUsed, kMarkedRows), model::kMarkerRows - 1);
    const auto cells = static_cast<std::size_t>(len);
    for (int r = 1; r <= used; ++r) {
        std::fill_n(t.theoryCode[r].begin(), cells, std::int16_t{0});
        std::fill_n(t.theoryMark[r].begin(), cells, std::uint8_t{0});
    }
    for (int r = 1; r <= kMarkedRows; ++r)
        for (int i = 0; i < len; ++i) t.theoryMark[r][i] = 1;
    for (int i = 0; i < len; ++i) t.theoryCode[1][i] = primaryRow[i] == model::A ? kNoMarker : kBothMovers;
    t.splitFlag.fill(0);
    t.markerRowsUsed = used;
}

void markEdges(MarkerTables& t, const Sizes& s, int n) {
    if (!rowInside(n)) return;
    const int len = ringCells(s);
    auto& cur = t.theoryCode[n + 1];
    auto& left = t.edgeMarkLeft[n + 1];
    auto& right = t.edgeMarkRight[n + 1];
    std::memset(left.data(), 0, static_cast<std::size_t>(len));
    std::memset(right.data(), 0, static_cast<std::size_t>(len));
    for (int i = 0; i < len; ++i) {
        if (rightward(cur[w(i - 1, len)]) && leftward(cur[i])) left[i] = right[i] = 1;
    }
}

void meetMovers(MarkerTables& t, const Sizes& s, int n) {
    if (!rowInside(n)) return;
    const int len = ringCells(s);
    auto& cur = t.theoryCode[n + 1];
    const auto& left = t.edgeMarkLeft[n + 1];
    const auto& right = t.edgeMarkRight[n + 1];
    // A right mover at b meets a left mover at i: each loses that direction.
    // The left mark of i governs the change of b, the right mark that of i.
    struct Case {
        std::int16_t b, i, newB, newI;
    };
    static constexpr Case cases[4] = {
        {kRightMover, kLeftMover, kNoMarker, kNoMarker},
        {kBothMovers, kLeftMover, kLeftMover, kNoMarker},
        {kRightMover, kBothMovers, kNoMarker, kRightMover},
        {kBothMovers, kBothMovers, kLeftMover, kRightMover},
    };
    for (int i = 0; i < len; ++i) {
        const int b = w(i - 1, len);
        for (const Case& c : cases) {
            if (cur[b] != c.b || cur[i] != c.i) continue;
            if (left[i]) cur[b] = c.newB;
            if (right[i]) cur[i] = c.newI;
        }
    }
    noteRows(t, n);
}

void markCollisions(MarkerTables& t, const Sizes& s, int n) {
    if (!rowInside(n)) return;
    const int len = ringCells(s);
    auto& cur = t.theoryCode[n + 1];
    const auto& left = t.edgeMarkLeft[n + 1];
    const auto& right = t.edgeMarkRight[n + 1];
    for (int i = 0; i < len; ++i)
        if ((right[i] || left[w(i + 1, len)]) && cur[i] == kNoMarker) cur[i] = kCollision;
    noteRows(t, n);
}

void splitMovers(MarkerTables& t, const Sizes& s, int n) {
    if (!rowInside(n)) return;
    const int len = ringCells(s);
    const auto& cur = t.theoryCode[n + 1];
    auto& next = t.theoryCode[n + 2];
    t.splitFlag.fill(0);
    for (int i = 0; i < len; ++i) {
        if (rightward(cur[w(i - 1, len)]) && leftward(cur[w(i + 1, len)])) {
            next[i] = kCollision;
            t.splitFlag[i] = 1;
        }
    }
    noteRows(t, n);
}

void moveMovers(MarkerTables& t, const Sizes& s, int n) {
    if (!rowInside(n)) return;
    const int len = ringCells(s);
    const auto& cur = t.theoryCode[n + 1];
    auto& next = t.theoryCode[n + 2];
    for (int i = 0; i < len; ++i) {
        const int l = w(i - 1, len), r = w(i + 1, len);
        if (leftward(cur[i]) && t.splitFlag[l] == 0) next[l] = kLeftMover;
        if (rightward(cur[i]) && t.splitFlag[r] == 0) next[r] = kRightMover;
    }
    noteRows(t, n);
}

void collisionsToBoth(MarkerTables& t, const Sizes& s, int n) {
    if (!rowInside(n)) return;
    const int len = ringCells(s);
    const auto& cur = t.theoryCode[n + 1];
    auto& next = t.theoryCode[n + 2];
    for (int i = 0; i < len; ++i)
        if (cur[i] == kCollision) next[i] = kBothMovers;
    noteRows(t, n);
}

void markerPass(MarkerTables& t, const Sizes& s, int rows) {
    for (int n = 0; n < rows; ++n) {
        t.theoryRow = n;
        markEdges(t, s, n);
        meetMovers(t, s, n);
        markCollisions(t, s, n);
        splitMovers(t, s, n);
        moveMovers(t, s, n);
        collisionsToBoth(t, s, n);
    }
    const int len = ringCells(s);
    const int used = std::min<int>(t.markerRowsUsed, model::kMarkerRows - 1);
    for (int r = 1; r <= used; ++r)
        for (int i = 0; i < len; ++i) t.theoryMark[r][i] = t.theoryCode[r][i] != 0 ? 1 : 0;
}

bool markersMatchHistory(const MarkerTables& t, const model::History& h, int len, int depth) {
    len = std::clamp(len, 0, model::kCells);
    // Row r of the history answers row r + 1 of the markers; both stay inside.
    const int last = std::min(depth, model::kHistoryRows - 1);
    for (int r = 0; r <= last; ++r)
        if (std::memcmp(h.historyC[r].data(), t.theoryMark[r + 1].data(), static_cast<std::size_t>(len)) != 0)
            return false;
    return true;
}

bool markerTheory(model::Model& m) {
    ++m.passCounter;
    markerPass(m, m);
    m.stepCount = kMarkerPassRows;
    return markersMatchHistory(m, m, model::usedLength(m), m.predictionDepth);
}

}  // namespace engine
