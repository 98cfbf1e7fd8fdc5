/*
 * Runs the D Work test on the model. Each trial is counted and draws its ring length and then its
 * NB from the model's generator. A theory pass builds the phase matrix, fills the resolution table
 * and evaluates it. skipTrial steps a separate generator through the same draws, and the two
 * offset helpers build the Npoint offset lists.
 */
#include "run/DWork.h"

#include "trial/Kernel.h"

namespace run {

void startTest(model::Model& m) { m.testRunning = 1; }

void nextTrial(model::Model& m) {
    ++m.testTrialCount;
    const int len = trialLength(m);
    m.squareRows = m.squareCols = m.ringLength = len;
    // Drawn after the length; skipTrial relies on this order of draws.
    m.bCellsWanted = trialBCells(m);
}

Evaluation evaluate(model::Model& m) {
    Evaluation e;
    e.table = engine::evaluateResolutionTable(m);
    e.trials = m.testTrialCount;
    e.hits = m.testHitCount;
    return e;
}

PassResult theoryPass(model::Model& m, const engine::AmbiguitySink& sink, const std::function<void()>& phasesBuilt,
                      engine::TrialSights* log) {
    PassResult r;
    ++m.passCounter;
    engine::buildPhaseMatrix(m);
    if (phasesBuilt) phasesBuilt();
    r.fill = engine::fillResolutionTable(m, sink, log);
    r.evaluation = evaluate(m);
    return r;
}

int trialLength(model::Model& m) {
    return trial::lengthOfDraw(m.random.next(), m.testLengthBase, m.testLengthSpan);
}

int trialBCells(model::Model& m) { return trial::bCellsOfDraw(m.random.next(), m.testBSpan); }

void skipTrial(model::Random& random, const model::Model& m) {
    random.next();  // the length
    const int nb = trial::bCellsOfDraw(random.next(), m.testBSpan);
    // The C positions, the B positions, then one more draw for the complement's coin.
    const int draws = trial::placements(m.cCellsWanted) + trial::placements(nb) + 1;
    for (int k = 0; k < draws; ++k) random.next();
}

std::vector<int> defaultOffsets(int item) {
    if (item < 0 || item > 6) return {};
    // Item 0 gives -1, 0, 1. Item 1 gives n 4 and first -2, so -2 .. 1: an even count leans
    // negative.
    const int n = item + 3;
    const int first = -(n / 2);
    std::vector<int> o;
    for (int k = 0; k < n; ++k) o.push_back(first + k);
    return o;
}

std::vector<int> offsetsFromMask(const std::array<bool, 6>& left, const std::array<bool, 6>& right) {
    std::vector<int> o{0};
    for (int d = 6; d >= 1; --d)
        if (right[d - 1]) o.push_back(d);
    for (int d = 1; d <= 6; ++d)
        if (left[d - 1]) o.push_back(-d);
    return o;
}

}  // namespace run
