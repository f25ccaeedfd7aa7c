#include <benchmark/benchmark.h>

#include "calc_unit.h"
#include "chains.h"
#include "statics.h"

namespace cu = calc_unit;

namespace {

void exactLoop(benchmark::State &state, cu::TChain chain) {
    cu::TEquilibrium eq;
    for (auto _ : state) {
        benchmark::DoNotOptimize(chain);
        eq = cu::trueEquilibrium(chain);
        benchmark::DoNotOptimize(eq);
    }
    state.counters["balance"] = eq.balance;
    state.counters["lengthError"] = eq.lengthError;
}

// Goal: within 1 us.
void BM_exact_default(benchmark::State &state) {
    exactLoop(state, chains::makeChain(true, 3, 20, {0, 10, 10, 10}, {0, 1, 1}));
}
BENCHMARK(BM_exact_default);

// Four bars whose last one pushes (the lines would leave it slack); goal: within 20 us.
void BM_exact_folded(benchmark::State &state) {
    exactLoop(state, chains::makeChain(false, 4, 15, {0, 2, 2, 1, 16}));
}
BENCHMARK(BM_exact_folded);

// Lines 1e-6 longer than the base, relative; goal: within 20 us.
void BM_exact_near_taut(benchmark::State &state) {
    exactLoop(state, chains::makeChain(true, 4, 100, {0, 10, 30, 40, 20.0001}, {0, 3, 1, 2}));
}
BENCHMARK(BM_exact_near_taut);

}  // namespace
