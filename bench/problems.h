// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cmath>
#include <random>
#include <vector>

#include "model/problem.h"
#include "tests/support/chains.h"

// The long problems the benchmarks share: the same for every run, so that runs compare.
namespace bench {

/// Seed of every random problem here.
inline constexpr unsigned problemSeed = 20261216;
/// Base and height of support 2 of every problem here, model units: support 2 well above.
inline constexpr double unevenBase = 100;
inline constexpr double unevenHeight = 37;
/// How much longer than its span each chain here is.
inline constexpr double unevenSlack = 1.5;

/// Loads 0.1 to 10 at the n - 1 inner joints of an n-segment chain.
inline std::vector<double> unevenLoads(std::mt19937 &random, int n) {
    std::uniform_real_distribution<double> load(0.1, 10);
    std::vector<double> loads;
    for (int j = 1; j < n; ++j) loads.push_back(load(random));
    return loads;
}

/// A random uneven problem of n lines: lengths 0.5 to 3 scaled to a chain unevenSlack times its
/// span, loads 0.1 to 10.
inline calc_unit::TProblem unevenProblem(int n) {
    std::mt19937 random(problemSeed);
    std::uniform_real_distribution<double> length(0.5, 3);
    std::vector<double> lengths;
    for (int k = 1; k <= n; ++k) lengths.push_back(length(random));
    const std::vector<double> loads = unevenLoads(random, n);
    const double span = std::hypot(unevenBase, unevenHeight);
    double total = 0;
    for (const double l : lengths) total += l;
    for (double &l : lengths) l *= unevenSlack * span / total;
    return chains::makeProblem(true, unevenBase, lengths, loads, unevenHeight);
}

/// A random problem of n lines stated by load positions: gaps 0.5 to 3 between the loads scaled
/// to the base, loads 0.1 to 10, and its whole length, unevenSlack times its span, the fact.
inline calc_unit::TProblem unevenPositions(int n) {
    std::mt19937 random(problemSeed);
    std::uniform_real_distribution<double> gap(0.5, 3);
    std::vector<double> gaps;
    for (int k = 1; k <= n; ++k) gaps.push_back(gap(random));
    calc_unit::TProblem problem =
        chains::makeProblem(true, unevenBase, {}, unevenLoads(random, n), unevenHeight);
    double total = 0;
    for (const double g : gaps) total += g;
    double x = 0;
    for (int k = 0; k + 1 < n; ++k) {
        x += gaps[static_cast<std::size_t>(k)] * unevenBase / total;
        problem.positions.push_back(x);
    }
    problem.fact = calc_unit::TFact{calc_unit::TFactKind::length, 0,
                                    unevenSlack * std::hypot(unevenBase, unevenHeight)};
    return problem;
}

}  // namespace bench
