#pragma once
// The D Work test: the random parameters of a trial and the neighbourhood of
// the resolution tables.
#include <array>
#include <functional>
#include <vector>

#include "engine/Theory.h"
#include "model/Model.h"

namespace run {

// What the D Work panel shows after an evaluation of the resolution table.
struct Evaluation {
    std::int32_t trials = 0;  // Ntot
    std::int32_t hits = 0;    // NX: runs that reached the history limit
    engine::Evaluation table; // Total, the six counts, U, Delta, d, K1, K2
};

// "Start test": from now on every finished run is a trial of the test.
void startTest(model::Model& m);

// The next trial: counts it, then draws its ring length and NB into the
// model (the configuration itself is made by Random).
void nextTrial(model::Model& m);

// The evaluation of the table of the current point count (the growth since
// the last evaluation included).
Evaluation evaluate(model::Model& m);

// The theory pass that closes a run of the test: the phase matrix of the run,
// its patterns entered into the resolution table (ambiguities go to `sink`),
// then the evaluation.
struct PassResult {
    engine::FillResult fill;
    Evaluation evaluation;
};
// `phasesBuilt` runs once the phase matrix stands, before the table is filled.
// With a `log`, the patterns are collected there instead (see
// engine::fillResolutionTable).
PassResult theoryPass(model::Model& m, const engine::AmbiguitySink& sink,
                      const std::function<void()>& phasesBuilt = {}, engine::TrialSights* log = nullptr);

// The generator as the next trial leaves it: a trial draws its length, its NB,
// the C and B positions and the coin for the complement, and nothing else, so
// the start of any later trial follows from the fields alone.
void skipTrial(model::Random& random, const model::Model& m);

// Ring length of the next trial: base .. base + span (base + span only for
// the eight largest draws), kept inside the rows.
int trialLength(model::Model& m);
// NB of the next trial: 1 .. 1 + span.
int trialBCells(model::Model& m);

// Default offsets of the "Npoint" items 0..6 (3..9 points).
std::vector<int> defaultOffsets(int item);

// Offsets derived from the mask: 0, the right distances from 6 down to 1,
// then the left distances (as negative offsets) from 1 up to 6.
std::vector<int> offsetsFromMask(const std::array<bool, 6>& left, const std::array<bool, 6>& right);

}  // namespace run
