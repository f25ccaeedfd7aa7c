// SPDX-License-Identifier: GPL-3.0-or-later
#include <benchmark/benchmark.h>

#include <string>

#include "bench/problems.h"
#include "model/calc_unit.h"
#include "model/chain_line.h"
#include "model/statics.h"
#include "tests/support/chains.h"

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

// Ten lines whose loads pull sideways, alternately towards either support; goal: within 10 times
// BM_exact_default.
void BM_exact_hloads(benchmark::State &state) {
    cu::TProblem problem = bench::unevenProblem(10);
    for (int j = 1; j <= 9; ++j) problem.sideLoads.push_back(j % 2 == 0 ? 2.0 : -1.5);
    exactProblemLoop(state, problem);
}
BENCHMARK(BM_exact_hloads);

// Ten lines with rings at joints 3, 5 and 8 (the rings that cannot all rest inside their strands
// slide to their ends); goal: within 10 times BM_exact_default.
void BM_exact_rings(benchmark::State &state) {
    cu::TProblem problem = bench::unevenProblem(10);
    problem.rings = {3, 5, 8};
    exactProblemLoop(state, problem);
}
BENCHMARK(BM_exact_rings);

// Ten elastic lines, stretched by some 1% under their loads; goal: within 10 times
// BM_exact_default.
void BM_exact_elastic(benchmark::State &state) {
    cu::TProblem problem = bench::unevenProblem(10);
    problem.stiffness = {1000};
    exactProblemLoop(state, problem);
}
BENCHMARK(BM_exact_elastic);

// Goal: n1000 within 12 times n100, the cost growing no faster than the count.
void BM_exact_n100(benchmark::State &state) {
    exactProblemLoop(state, bench::unevenProblem(100));
}
BENCHMARK(BM_exact_n100)->Unit(benchmark::kMicrosecond);

void BM_exact_n1000(benchmark::State &state) {
    exactProblemLoop(state, bench::unevenProblem(1000));
}
BENCHMARK(BM_exact_n1000)->Unit(benchmark::kMicrosecond);

// A statement by load positions is solved as the window and the batch tool solve it: its fact
// fixes the funicular polygon, whose lengths make the problem the exact solve answers.

// Loads of 6 at 4 and 8 on a base of 12, support 2 lying 3 below support 1, joint 1 4 deep;
// goal: within 3 times BM_exact_default.
void BM_positions_3(benchmark::State &state) {
    cu::TProblem problem = chains::makeProblem(true, 12, {}, {6, 6}, -3);
    problem.positions = {4, 8};
    problem.fact = cu::TFact{cu::TFactKind::depth, 1, 4};
    exactProblemLoop(state, problem);
}
BENCHMARK(BM_positions_3);

// 99 loads placed at random and the chain's whole length, whose pull is found by iteration; goal:
// within 3 times BM_exact_n100.
void BM_positions_100(benchmark::State &state) {
    exactProblemLoop(state, bench::unevenPositions(100));
}
BENCHMARK(BM_positions_100)->Unit(benchmark::kMicrosecond);

/// A problem read from its line, as the tool reads it.
cu::TProblem cableProblem(const std::string &line) {
    cu::TProblem problem;
    cu::readChainLine(line, problem);
    return problem;
}

// A level parabola fixed by its sag at mid-span; goal: within 5 times BM_exact_default.
void BM_cable_parabola(benchmark::State &state) {
    exactProblemLoop(state, cableProblem("base=100 w=2 sag=10"));
}
BENCHMARK(BM_cable_parabola);

// A catenary between uneven supports fixed by its length, its parameter found by the root
// finder; goal: within 5 times BM_exact_default.
void BM_cable_catenary(benchmark::State &state) {
    exactProblemLoop(state, cableProblem("base=600 height=-80 q=2 length=650"));
}
BENCHMARK(BM_cable_catenary);

// A catenary with ten point loads fixed by its length: the closure by Newton's steps inside the
// search for the pull; goal: within 50 times BM_exact_default.
void BM_cable_catenary_loads(benchmark::State &state) {
    exactProblemLoop(state, cableProblem("base=100 height=20 q=0.5 positions=5,15,25,35,45,55,"
                                         "65,75,85,95 loads=3,1,4,1,5,9,2,6,5,3 length=130"));
}
BENCHMARK(BM_cable_catenary_loads);

}  // namespace
