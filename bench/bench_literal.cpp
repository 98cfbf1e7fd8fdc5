// Trials per second of the D Work test played literally (tests/support/
// LiteralTest): the plain baseline that the program's own rate
// (bench_dwork.cpp) is read against.
#include <benchmark/benchmark.h>

#include <memory>

#include "../tests/support/LiteralTest.h"
#include "cli/DWork.h"

namespace {

void runLiteral(benchmark::State& state, int left, int right, int points) {
    const long long trials = state.range(0);
    cli::DWorkOptions o;
    o.left = left;
    o.right = right;
    o.points = points;
    // Prepared once: every iteration plays the same trials from a copy.
    const auto app = testing_support::prepareTest(o);
    const engine::Mask mask = app->form->readMask();
    for (auto _ : state) {
        state.PauseTiming();
        auto m = std::make_unique<model::Model>(*app->model);
        state.ResumeTiming();
        const testing_support::LiteralResult r = testing_support::playLiteral(*m, mask, trials);
        benchmark::DoNotOptimize(r.table.total);
        state.PauseTiming();
        m.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * trials);
    state.counters["trials/s"] = benchmark::Counter(static_cast<double>(state.iterations() * trials),
                                                    benchmark::Counter::kIsRate);
}

// The start-up mask (codes 3 and 1, 4 points), default fields.
void BM_LiteralStartupMask(benchmark::State& s) { runLiteral(s, 3, 1, 0); }
// A 9-point neighbourhood.
void BM_LiteralNinePoints(benchmark::State& s) { runLiteral(s, 15, 15, 9); }

BENCHMARK(BM_LiteralStartupMask)->Arg(3000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiteralNinePoints)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
