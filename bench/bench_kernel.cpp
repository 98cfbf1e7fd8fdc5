// Trials per second of the trial kernel alone, in each instruction variant
// the processor runs, on the same trials as the literal test
// (bench_literal.cpp): read the two side by side.
#include <benchmark/benchmark.h>

#include <memory>

#include "../tests/support/LiteralTest.h"
#include "cli/DWork.h"
#include "trial/Kernel.h"

namespace {

void runKernel(benchmark::State& state, int left, int right, int points, trial::Variant v) {
    const long long trials = state.range(0);
    cli::DWorkOptions o;
    o.left = left;
    o.right = right;
    o.points = points;
    // Prepared once: every iteration plays the same trials from a copy.
    const auto app = testing_support::prepareTest(o);
    const trial::Setup setup = trial::setupOf(*app->model, app->form->readMask());
    for (auto _ : state) {
        state.PauseTiming();
        auto m = std::make_unique<model::Model>(*app->model);
        trial::Kernel k(setup, m->predictionDepth, v);
        state.ResumeTiming();
        for (long long t = 0; t < trials; ++t) {
            ++m->testTrialCount;
            const trial::TrialResult& r = k.play(m->random);
            m->testHitCount += r.hits;
            if (k.enter(*m, {}).stopped && points == 4) break;
        }
        benchmark::DoNotOptimize(m->tableStats[static_cast<std::size_t>(setup.points)].total);
        state.PauseTiming();
        m.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * trials);
    state.counters["trials/s"] = benchmark::Counter(static_cast<double>(state.iterations() * trials),
                                                    benchmark::Counter::kIsRate);
}

const struct Registered {
    Registered() {
        for (trial::Variant v : {trial::Variant::Portable, trial::Variant::Avx2, trial::Variant::Avx512}) {
            if (!trial::variantRuns(v)) continue;
            const std::string name = trial::variantName(v);
            // The start-up mask (codes 3 and 1, 4 points), default fields.
            benchmark::RegisterBenchmark(("BM_KernelStartupMask/" + name).c_str(),
                                         [v](benchmark::State& s) { runKernel(s, 3, 1, 0, v); })
                ->Arg(3000)
                ->Unit(benchmark::kMillisecond);
            // The 9-point neighbourhood of the literal benchmark.
            benchmark::RegisterBenchmark(("BM_KernelNinePoints/" + name).c_str(),
                                         [v](benchmark::State& s) { runKernel(s, 15, 15, 9, v); })
                ->Arg(1000)
                ->Unit(benchmark::kMillisecond);
            // A 9-point mask ("Do from mask" of codes 31 and 7).
            benchmark::RegisterBenchmark(("BM_KernelNinePointMask/" + name).c_str(),
                                         [v](benchmark::State& s) { runKernel(s, 31, 7, 0, v); })
                ->Arg(3000)
                ->Unit(benchmark::kMillisecond);
        }
    }
} registered;

}  // namespace
