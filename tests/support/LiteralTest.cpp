#include "LiteralTest.h"

#include <climits>
#include <string>
#include <vector>

#include "Oracles.h"
#include "setup/Setup.h"

namespace testing_support {

namespace {

using model::Model;

// ---- the draw of a trial ("Timer11": the trial is counted, then its length
// and NB are drawn from the generator) ----------------------------------------

void drawTrial(Model& m) {
    ++m.testTrialCount;
    // Length: base .. base + span, kept inside the rows.
    const int lengthDraw = m.random.next();
    const double length = lengthDraw * static_cast<double>(m.testLengthSpan) / 32760.0 + m.testLengthBase;
    const int len = model::clampLength(static_cast<long long>(length));
    m.ringLength = len;
    m.squareRows = len;
    m.squareCols = len;
    // NB: 1 .. 1 + span.
    const int bDraw = m.random.next();
    const double nb = bDraw * static_cast<double>(m.testBSpan) / 32760.0 + 1;
    if (nb >= 2147483647.0) m.bCellsWanted = INT_MAX;
    else if (nb <= -2147483648.0) m.bCellsWanted = INT_MIN;
    else m.bCellsWanted = static_cast<int>(nb);
}

// ---- one step of both layers ("n steps" with one step per press) -------------

// The clocks of a layer that is not done yet: every cell in A gains 2 on both
// clocks, every other cell gains 1 on its time and loses 1 on its balance.
void tickClocks(const model::Row& row, int len, std::array<std::int32_t, model::kCells>& balance,
                std::array<std::int32_t, model::kCells>& time) {
    for (int i = 0; i < len; ++i) {
        if (row[i] == model::A) {
            balance[i] += 2;
            time[i] += 2;
        } else {
            balance[i] -= 1;
            time[i] += 1;
        }
    }
}

// A layer without any C cell after step 1 is done (once): its row is kept as
// the snapshot unless one is kept already, and the step is noted.
void checkDone(const Model& m, const model::Row& row, model::Row& snapshot, std::uint8_t& taken,
               std::uint8_t& done, std::int32_t& doneStep) {
    const int len = model::usedLength(m);
    int cCells = 0;
    for (int i = 0; i < len; ++i)
        if (row[i] == model::C) ++cCells;
    if (cCells == 0 && m.stepCount > 1 && done == 0) {
        if (taken == 0) {
            snapshot = row;
            taken = 1;
        }
        done = 1;
        doneStep = m.stepCount;
    }
}

void stepBothLayers(Model& m, const engine::Mask& mask) {
    const int len = model::usedLength(m);
    stepLayerReference(m, mask, m.primaryRow, m.primaryNext);
    if (m.primaryDone == 0) tickClocks(m.primaryRow, len, m.cellBalance, m.cellTime);
    stepLayerReference(m, mask, m.dualRow, m.dualNext);
    if (m.dualDone == 0) tickClocks(m.dualRow, len, m.dualCellBalance, m.dualCellTime);
    if (m.reverseCounting == 1) m.stepCount -= 1;
    else m.stepCount += 1;
    checkDone(m, m.primaryRow, m.primarySnapshot, m.primarySnapshotTaken, m.primaryDone, m.primaryDoneStep);
    checkDone(m, m.dualRow, m.dualSnapshot, m.dualSnapshotTaken, m.dualDone, m.dualDoneStep);
}

// ---- the recording of a shown step ("Show" in the feeding view, C marks) -----

struct StepRecording {
    Model& m;
    int limit;                 // rows below this are recorded
    bool hitCounted = false;   // a hit counts once per step

    // A mark at or past the limit ends a test run: both layers are done.
    void pastLimit() {
        if (m.testRunning != 1) return;
        m.primaryDone = 1;
        m.dualDone = 1;
        if (!hitCounted) {
            ++m.testHitCount;
            hitCounted = true;
        }
    }

    // Every C cell of the row marks its clock row (its time halved): the
    // C matrix gets 1 there and the step matrix the step count. The primary
    // layer's last C cell (the highest-numbered) sets the prediction depth.
    void recordC(const model::Row& row, const std::array<std::int32_t, model::kCells>& time,
                 model::ByteMatrix& histC, model::IntMatrix& histCStep, bool primary) {
        const int len = model::usedLength(m);
        bool past = false;
        bool anyC = false;
        int lastRow = 0;
        for (int i = 0; i < len; ++i) {
            if (row[i] != model::C) continue;
            const int r = time[i] / 2;
            anyC = true;
            lastRow = r;
            if (r >= 0 && r < limit) {
                histC[r][i] = 1;
                histCStep[r][i] = m.stepCount;
                m.noteHistory(r, len);
            } else if (r >= limit) {
                past = true;
            }
        }
        if (past) pastLimit();
        if (primary && anyC) m.predictionDepth = lastRow;
    }

    // A layer is recorded until the step after the one it became done in:
    // its done counter goes 1 -> 2 on that step.
    void record() {
        if (m.primaryDone < 2) {
            recordC(m.primaryRow, m.cellTime, m.historyC, m.historyCStep, true);
            if (m.primaryDone != 0) ++m.primaryDone;
        }
        if (m.dualDone < 2) {
            recordC(m.dualRow, m.dualCellTime, m.dualHistoryC, m.dualHistoryCStep, false);
            if (m.dualDone != 0) ++m.dualDone;
        }
    }
};

void recordShownStep(Model& m) {
    StepRecording rec{m, m.historyLimit < model::kHistoryRows ? m.historyLimit : model::kHistoryRows};
    rec.record();
}

// ---- the theory pass ("Direct Work 3" at the end of a run) -------------------

// The phase of every cell of rows 0 .. K: a dual C event gives (step - 1) mod 3
// + 3, else a primary C event (step - 1) mod 3, else -99 (no event). The
// remainder keeps the sign of step - 1, as the program computes it.
void buildPhases(const Model& m, int depth, std::vector<std::vector<int>>& phase) {
    const int len = model::usedLength(m);
    for (int r = 0; r <= depth; ++r) {
        for (int i = 0; i < len; ++i) {
            int p = -99;
            if (m.historyC[r][i] != 0) p = (m.historyCStep[r][i] - 1) % 3;
            if (m.dualHistoryC[r][i] != 0) p = (m.dualHistoryCStep[r][i] - 1) % 3 + 3;
            phase[r][i] = p;
        }
    }
}

struct PassOutcome {
    int ambiguities = 0;
    bool stopped = false;
};

// Rows start .. K - 1 (start 1 for 4 points, else 0), every cell: when the
// target (the cell in the next row) and every point (the cell at each offset,
// around the ring) hold an event, the points' phases are a pattern (base 6,
// first point first) that the table resolves to the target. An unseen pattern
// is stored; one stored with another target is an ambiguity, which ends the
// scan for 4 points.
PassOutcome enterPatterns(Model& m, int depth, const std::vector<std::vector<int>>& phase) {
    PassOutcome out;
    const int n = m.testPointCount;
    const int len = model::usedLength(m);
    if (n < model::kMinPoints || n > model::kMaxTablePoints || len == 0) return out;
    std::vector<std::uint8_t>& table = m.table(n);
    const int start = n == 4 ? 1 : 0;
    for (int r = start; r < depth; ++r) {
        for (int i = 0; i < len; ++i) {
            const int target = phase[r + 1][i];
            if (target < 0) continue;
            bool allPoints = true;
            std::size_t pattern = 0, mirror = 0;
            for (int c = 0; c < n; ++c) {
                const int cell = ((i + m.testOffsets[c]) % len + len) % len;
                const int d = phase[r][cell];
                if (d < 0) {
                    allPoints = false;
                    break;
                }
                pattern = pattern * 6 + static_cast<std::size_t>(d);
                mirror = mirror * 6 + static_cast<std::size_t>(d < 3 ? d + 3 : d - 3);
            }
            if (!allPoints) continue;
            const std::uint8_t stored = table[pattern];
            if (stored == target) continue;
            if (stored == 255) {
                engine::storePattern(m, n, pattern, mirror, static_cast<std::uint8_t>(target));
                continue;
            }
            ++out.ambiguities;
            if (n == 4) {
                out.stopped = true;
                return out;
            }
        }
    }
    return out;
}

}  // namespace

LiteralResult playLiteral(Model& m, const engine::Mask& mask, long long trials) {
    LiteralResult res;
    std::vector<std::vector<int>> phase(model::kHistoryRows, std::vector<int>(model::kCells, -99));
    for (long long t = 0; t < trials && !res.stopped; ++t) {
        // The trial's draw, then Random: the run state cleared, a new
        // configuration, and step 0 shown.
        drawTrial(m);
        m.ringLength = model::clampLength(m.ringLength);
        setup::resetRunState(m);
        setup::generateConfiguration(m);
        recordShownStep(m);
        // The run: a step; once both layers are done past step 2 the run ends
        // (that step is not shown), else the step is shown.
        for (;;) {
            stepBothLayers(m, mask);
            if (m.primaryDone != 0 && m.dualDone != 0 && m.stepCount > 2) break;
            recordShownStep(m);
        }
        // The theory pass over the rows the run reached.
        int depth = m.predictionDepth;
        if (depth < 0) depth = 0;
        if (depth > model::kHistoryRows - 1) depth = model::kHistoryRows - 1;
        buildPhases(m, depth, phase);
        const PassOutcome pass = enterPatterns(m, depth, phase);
        res.ambiguities += pass.ambiguities;
        res.stopped = pass.stopped;
    }
    res.trials = m.testTrialCount;
    res.hits = m.testHitCount;
    const int n = m.testPointCount;
    if (n >= model::kMinPoints && n <= model::kMaxTablePoints) {
        const auto& st = m.tableStats[n];
        res.table.total = st.total;
        res.table.counts = st.counts;
        res.table.u = st.u;
    }
    return res;
}

std::unique_ptr<windows::HeadlessApp> prepareTest(const cli::DWorkOptions& o) {
    auto app = std::make_unique<windows::HeadlessApp>();
    cli::prepareTestWindow(*app, o);
    return app;
}

}  // namespace testing_support
