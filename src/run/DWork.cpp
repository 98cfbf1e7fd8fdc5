#include "run/DWork.h"

namespace run {

void startTest(model::Model& m) { m.testRunning = 1; }

void nextTrial(model::Model& m) {
    ++m.testTrialCount;
    const int len = trialLength(m);
    m.squareRows = m.squareCols = m.ringLength = len;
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
    const int draw = m.random.next();
    const double l = draw * static_cast<double>(m.testLengthSpan) / 32760.0 + m.testLengthBase;
    return model::clampLength(static_cast<long long>(l));
}

namespace {
int bCellsOfDraw(int draw, std::int32_t span) {
    const double nb = draw * static_cast<double>(span) / 32760.0 + 1;
    // A span near the ends of its range can reach past an int; Random keeps
    // the count inside its placement lists anyway.
    if (nb >= 2147483647.0) return 2147483647;
    if (nb <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(nb);
}

int placements(std::int32_t wanted) { return wanted < 0 ? 0 : (wanted > model::kPlacements ? model::kPlacements : wanted); }
}  // namespace

int trialBCells(model::Model& m) { return bCellsOfDraw(m.random.next(), m.testBSpan); }

void skipTrial(model::Random& random, const model::Model& m) {
    random.next();  // the length
    const int nb = bCellsOfDraw(random.next(), m.testBSpan);
    const int draws = placements(m.cCellsWanted) + placements(nb) + 1;
    for (int k = 0; k < draws; ++k) random.next();
}

std::vector<int> defaultOffsets(int item) {
    if (item < 0 || item > 6) return {};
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
