#include <benchmark/benchmark.h>

#include <array>

#include "calc_unit.h"
#include "format.h"

namespace cu = calc_unit;

namespace {

void solveLoop(benchmark::State &state, int count, double base, std::array<double, 5> lengths,
               std::array<double, 4> loads) {
    cu::processInfo = false;
    cu::loadsMode = true;
    cu::lineCount = static_cast<std::uint8_t>(count);
    cu::base = base;
    cu::lineLen = lengths;
    cu::loads = loads;
    for (auto _ : state) {
        cu::solveChain();
        benchmark::DoNotOptimize(cu::vectors);
    }
    state.counters["loops"] = cu::loopBudget - cu::loopsLeft;
    state.counters["solved"] = cu::solved;
}

void BM_solve3_default(benchmark::State &state) {
    solveLoop(state, 3, 20, {0, 10, 10, 10}, {0, 1, 1});
}
BENCHMARK(BM_solve3_default);

void BM_solve4_default(benchmark::State &state) {
    solveLoop(state, 4, 20, {0, 8, 8, 8, 8}, {0, 1, 1, 1});
}
BENCHMARK(BM_solve4_default);

// The slowest chain found within the window's limits (lengths from the scale up to below the
// base, loads 0.1 to 50): it spends the whole budget, and nearly every adjustment tries all 20
// candidates before giving up.
void BM_solve4_worst(benchmark::State &state) {
    solveLoop(state, 4, 20, {0, 19, 7, 1, 1}, {0, 50, 50, 0.1});
}
BENCHMARK(BM_solve4_worst)->Unit(benchmark::kMillisecond);

}  // namespace
