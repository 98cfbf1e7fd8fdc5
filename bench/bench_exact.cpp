// The exact test of one mask over the default fields' whole support (446 630
// starts) on one worker: the plan (the window prepared, the setup read) made
// once, the starts played and the table finished per iteration.
#include <benchmark/benchmark.h>

#include "cli/Exact.h"

namespace {

void runExact(benchmark::State& state, int left, int right) {
    cli::ExactArgs a;
    a.left = left;
    a.right = right;
    a.jobs = 1;
    const cli::ExactPlan plan = cli::planExact(a);
    long long cr = 0;
    for (auto _ : state) {
        const cli::ExactRun r = cli::runExact(plan, a);
        cr = r.result.valueCounts[0];
        benchmark::DoNotOptimize(cr);
    }
    state.counters["Cr"] = static_cast<double>(cr);
    state.counters["starts/s"] =
        benchmark::Counter(static_cast<double>(plan.count) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ExactStartupMask(benchmark::State& s) { runExact(s, 3, 1); }
void BM_ExactNinePointMask(benchmark::State& s) { runExact(s, 31, 7); }
void BM_ExactTenPointMask(benchmark::State& s) { runExact(s, 31, 15); }
void BM_ExactElevenPointMask(benchmark::State& s) { runExact(s, 31, 31); }

BENCHMARK(BM_ExactStartupMask)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExactNinePointMask)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExactTenPointMask)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExactElevenPointMask)->Unit(benchmark::kMillisecond);

}  // namespace
