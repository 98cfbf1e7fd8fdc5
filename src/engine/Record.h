#pragma once
// The recording of a shown step: after every step that is shown, the feeding
// view's marks are entered into the history matrices (the C and A events by
// clock row and cell), a mark past the history limit ends a test run, and the
// done counters of the layers advance. Drawing is separate and reads what
// this leaves; the step-by-step path and the many-steps run both record here.
#include <cstdint>

#include "model/Model.h"

namespace engine {

// What is recorded after a step (the options of "Show").
struct RecordOptions {
    bool paint = true;     // "not paint" unchecked: the done counters advance
    bool feeding = true;   // feeding view (records); Ordinary records nothing
    bool a = false, c = true;    // primary A and C marks recorded ("mA", "mC")
    bool da = false, dc = true;  // dual A and C marks ("mdA", "mdC")
};

// The layers a step shows: a layer is shown until the step after it is done.
struct LayersShown {
    bool primary = false;
    bool dual = false;
};

// One layer as recording sees it: its A and C cells as bits (bit i = cell i)
// and its clocks, cell i's clock being now[i] + counted.
struct LayerMarks {
    std::uint64_t a = 0, c = 0;
    const std::int32_t* now = nullptr;
    std::int32_t counted = 0;
};

// The scalars recording touches, held apart from the model while a run
// records many steps, so that the matrix writes cannot force them to memory.
struct Recorder {
    std::int32_t stepCount, predictionDepth, testHitCount;
    std::uint8_t primaryDone, dualDone;
    bool testRunning;
    int limit;          // rows below this are recorded
    bool hitCounted = false;
    int maxRow = -1;    // highest row written

    explicit Recorder(const model::Model& m);
    // The recording of one shown step, done counters included.
    LayersShown step(model::History& h, const RecordOptions& o, const LayerMarks& primary, const LayerMarks& dual);
    // Back into the model: the scalars and the extent of the written rows.
    void writeBack(model::Model& m) const;

private:
    void beyondLimit();
    void recordLayer(const LayerMarks& s, bool recA, bool recC, model::ByteMatrix& histA, model::ByteMatrix& histC,
                     model::IntMatrix& histCStep, bool primary);
};

// The A and C cells of a row as bits.
LayerMarks marksOf(const model::Row& row, int len, const std::array<std::int32_t, model::kCells>& time);

// The recording after one shown step of the model as it stands (the part of
// "Show" that writes the model). Returns the layers the picture draws.
LayersShown recordStep(model::Model& m, const RecordOptions& o);

}  // namespace engine
