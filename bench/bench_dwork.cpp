// Trials per second of the headless D Work test, and the cost of a step.
#include <benchmark/benchmark.h>

#include "engine/FastRun.h"
#include "engine/Step.h"
#include "setup/Setup.h"
#include "cli/DWork.h"
#include "windows/Headless.h"

namespace {

void runTrials(benchmark::State& state, int left, int right, int points, bool oneStepPerTick, int jobs = 1) {
    const long long trials = state.range(0);
    for (auto _ : state) {
        cli::DWorkOptions o;
        o.left = left;
        o.right = right;
        o.points = points;
        o.trials = trials;
        o.oneStepPerTick = oneStepPerTick;
        o.jobs = jobs;
        const auto r = cli::runDWork(o);
        benchmark::DoNotOptimize(r.total);
    }
    state.SetItemsProcessed(state.iterations() * trials);
    state.counters["trials/s"] = benchmark::Counter(static_cast<double>(state.iterations() * trials),
                                                    benchmark::Counter::kIsRate);
}

// The start-up mask (codes 3 and 1, 4 points), default fields.
void BM_DWorkStartupMask(benchmark::State& s) { runTrials(s, 3, 1, 0, false); }
// A 9-point neighbourhood.
void BM_DWorkNinePoints(benchmark::State& s) { runTrials(s, 15, 15, 9, false); }
// A 9-point neighbourhood from the mask ("Do from mask" of codes 31 and 7).
void BM_DWorkNinePointMask(benchmark::State& s) { runTrials(s, 31, 7, 0, false); }
// The start-up mask played apart on two threads (the CPU time is the main
// thread's: read the wall time of this one).
void BM_DWorkStartupMaskTwoJobs(benchmark::State& s) { runTrials(s, 3, 1, 0, false, 2); }
// The same as a shown picture steps: one step per timer tick.
void BM_DWorkStartupMaskOneStepPerTick(benchmark::State& s) { runTrials(s, 3, 1, 0, true); }

BENCHMARK(BM_DWorkStartupMask)->Arg(3000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DWorkNinePoints)->Arg(3000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DWorkNinePointMask)->Arg(3000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DWorkStartupMaskTwoJobs)->Arg(6000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DWorkStartupMaskOneStepPerTick)->Arg(1000)->Unit(benchmark::kMillisecond);

// One step of one layer on a 22-cell ring.
void BM_StepLayer(benchmark::State& state) {
    auto m = std::make_unique<model::Model>();
    m->ringLength = 22;
    m->bCellsWanted = 5;
    setup::randomConfiguration(*m);
    const engine::Mask mask{3, 1, true};
    for (auto _ : state) {
        engine::stepLayer(*m, mask, m->primaryRow, m->primaryNext);
        benchmark::DoNotOptimize(m->primaryRow);
    }
}
BENCHMARK(BM_StepLayer);

}  // namespace
