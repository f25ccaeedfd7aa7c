#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "calc_unit.h"
#include "chains.h"
#include "statics.h"

namespace cu = calc_unit;

namespace {

void exactProblemLoop(benchmark::State &state, const cu::TProblem &problem) {
    cu::TEquilibrium eq;
    for (auto _ : state) {
        benchmark::DoNotOptimize(problem);
        eq = cu::trueEquilibrium(problem);
        benchmark::DoNotOptimize(eq);
    }
    state.counters["balance"] = eq.balance;
    state.counters["lengthError"] = eq.lengthError;
}

void exactLoop(benchmark::State &state, const cu::TStepChain &chain) {
    exactProblemLoop(state, chains::problemOf(chain));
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

// A load 1e-16 of the others, whose joint hangs as low as its lines allow; goal: within 20 us.
void BM_exact_tiny_load(benchmark::State &state) {
    exactLoop(state, chains::makeChain(true, 4, 20, {0, 1, 15, 15, 1}, {0, 1, 1e-16, 1}));
}
BENCHMARK(BM_exact_tiny_load);

// Bar 1 within 1e-8 of what the others and the base reach folds nearly straight, pushing with
// some 4e6; goal: within 20 us.
void BM_exact_straight_fold(benchmark::State &state) {
    exactLoop(state, chains::makeChain(false, 3, 0.5, {0, 20, 9.75, 9.75000001}));
}
BENCHMARK(BM_exact_straight_fold);

// Loads 1e10 apart that the direct solve leaves sliding into a cone point, followed along their
// loads instead; goal: within 20 us.
void BM_exact_far_loads(benchmark::State &state) {
    exactLoop(state, chains::makeChain(
                         true, 4, 5.768249125394786,
                         {0, 8.086289024351125, 1.2856669682383266, 10.316981498297947,
                          0.6074157887531686},
                         {0, 55654.808505789326, 427.33316020650227, 4.857581119638274e-06}));
}
BENCHMARK(BM_exact_far_loads);

/// A random uneven problem of n lines: lengths 0.5 to 3, loads 0.1 to 10, support 2 well above
/// support 1 on a base of 100, the same for every run.
cu::TProblem unevenProblem(int n) {
    std::mt19937 random(20261216);
    std::uniform_real_distribution<double> length(0.5, 3);
    std::uniform_real_distribution<double> load(0.1, 10);
    std::vector<double> lengths, loads;
    for (int k = 1; k <= n; ++k) lengths.push_back(length(random));
    for (int j = 1; j < n; ++j) loads.push_back(load(random));
    // The lengths are scaled so that the chain is half again as long as its span.
    const double span = std::hypot(100.0, 37.0);
    double total = 0;
    for (const double l : lengths) total += l;
    for (double &l : lengths) l *= 1.5 * span / total;
    return chains::makeProblem(true, 100, lengths, loads, 37);
}

// Goal: n1000 within 12 times n100, the cost growing no faster than the count.
void BM_exact_n100(benchmark::State &state) {
    exactProblemLoop(state, unevenProblem(100));
}
BENCHMARK(BM_exact_n100)->Unit(benchmark::kMicrosecond);

void BM_exact_n1000(benchmark::State &state) {
    exactProblemLoop(state, unevenProblem(1000));
}
BENCHMARK(BM_exact_n1000)->Unit(benchmark::kMicrosecond);

}  // namespace
