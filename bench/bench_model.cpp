// SPDX-License-Identifier: GPL-3.0-or-later
#include <benchmark/benchmark.h>

#include "components/kor7components.h"
#include "model/calc_unit.h"
#include "model/format.h"
#include "model/store.h"
#include "tests/support/chains.h"

namespace cu = calc_unit;

namespace {

/// A tick count that advances on every reading, so the stopwatch calibrates at once.
std::uint32_t hurriedTicks() {
    thread_local std::uint32_t ticks = 0;
    return ++ticks;
}

// The solve alone. The stopwatch's Start clears the vector state that the GUI library's start-up
// leaves behind, as it does before every timed solve in recalc; nothing in the loop soils it again.
void solveLoop(benchmark::State &state, cu::TStepChain chain) {
    Tkor7Timer stopwatch(&hurriedTicks, &Tkor7Timer::ReadCounter);
    stopwatch.Start();
    for (auto _ : state) {
        cu::solveChain(chain);
        benchmark::DoNotOptimize(chain.vectors);
    }
    state.counters["loops"] = cu::loopBudget - chain.loopsLeft;
    state.counters["solved"] = chain.solved;
}

void BM_solve3_default(benchmark::State &state) {
    solveLoop(state, chains::makeChain(true, 3, 20, {0, 10, 10, 10}, {0, 1, 1}));
}
BENCHMARK(BM_solve3_default);

void BM_solve4_default(benchmark::State &state) {
    solveLoop(state, chains::makeChain(true, 4, 20, {0, 8, 8, 8, 8}, {0, 1, 1, 1}));
}
BENCHMARK(BM_solve4_default);

// The slowest chain found within the window's limits (lengths from the scale up to below the
// base, loads 0.1 to 50): it spends the whole budget, and nearly every adjustment tries all 20
// candidates before giving up.
void BM_solve4_worst(benchmark::State &state) {
    solveLoop(state, chains::makeChain(true, 4, 20, {0, 19, 7, 1, 1}, {0, 50, 50, 0.1}));
}
BENCHMARK(BM_solve4_worst)->Unit(benchmark::kMillisecond);

// One arrow key through the store with a full history behind it: the copy of the store is what
// a key costs beyond its solve.
void BM_store_step_full_history(benchmark::State &state) {
    cu::TStore store = cu::startState();
    for (std::size_t i = 0; i < cu::undoLimit; ++i) {
        store = cu::update(store, cu::TSelectAction{store.selected}).store;
        store = cu::update(store, cu::TStepAction{i % 2 ? cu::TStepInput::arrowUp
                                                        : cu::TStepInput::arrowDown})
                    .store;
    }
    const cu::TAction key = cu::TStepAction{cu::TStepInput::arrowUp};
    for (auto _ : state) {
        cu::TStoreUpdate next = cu::update(store, key);
        benchmark::DoNotOptimize(next.store.problem);
    }
    state.counters["changes"] = static_cast<double>(store.history.past.size());
}
BENCHMARK(BM_store_step_full_history);

}  // namespace
