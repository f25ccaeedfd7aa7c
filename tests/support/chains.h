// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "model/calc_unit.h"
#include "model/chain_line.h"
#include "model/problem.h"

// Chains for the tests and the benchmark: built from their inputs in one call, and written out
// as a line of the batch tool, so that a failing case can be pasted into quenbry-solve.
namespace chains {

/// Segment lengths 1..4 in model units; element 0 is unused.
using Lengths = std::array<double, calc_unit::maxLines + 1>;
/// Loads at joints 1..3 in load units; element 0 is unused.
using Loads = std::array<double, calc_unit::maxLines>;

/// The step solvers' record of a chain with these inputs, not yet solved. count is stored as it
/// is given.
inline calc_unit::TStepChain makeChain(bool loadsMode, int count, double base, Lengths lengths,
                                       Loads loads = {}) {
    calc_unit::TStepChain chain;
    chain.loadsMode = loadsMode;
    chain.lineCount = static_cast<std::uint8_t>(count);
    chain.base = base;
    chain.lineLen = lengths;
    chain.loads = loads;
    return chain;
}

/// A problem of these inputs: lengths 1..N, and in lines mode loads 1..N-1 (bars take none).
inline calc_unit::TProblem makeProblem(bool loadsMode, double base,
                                       const std::vector<double> &lengths,
                                       const std::vector<double> &loads = {}, double height = 0) {
    calc_unit::TProblem problem;
    problem.loadsMode = loadsMode;
    problem.base = base;
    problem.height = height;
    problem.lineLen.clear();
    for (const double length : lengths) problem.lineLen.push_back(length);
    problem.loads.clear();
    if (loadsMode)
        for (const double load : loads) problem.loads.push_back(load);
    return problem;
}

/// The problem of a step solvers' chain: its mode, base, lineCount lengths and, in lines mode,
/// lineCount - 1 loads (a count other than 3 is taken as 4, as the solvers take it).
inline calc_unit::TProblem problemOf(const calc_unit::TStepChain &chain) {
    const int n = chain.lineCount == 3 ? 3 : 4;
    std::vector<double> lengths, loads;
    for (int k = 1; k <= n; ++k) lengths.push_back(chain.lineLen[k]);
    for (int j = 1; j < n; ++j) loads.push_back(chain.loads[j]);
    return makeProblem(chain.loadsMode, chain.base, lengths, loads);
}

/// The step solvers' record of a problem of three or four segments stated by lengths.
inline calc_unit::TStepChain stepChainOf(const calc_unit::TProblem &problem) {
    const int n = calc_unit::lineCount(problem);
    Lengths lengths{};
    Loads loads{};
    for (int k = 1; k <= n && k <= calc_unit::maxLines; ++k) lengths[k] = problem.lineLen[k];
    for (int j = 1; j <= problem.loads.count() && j < calc_unit::maxLines; ++j)
        loads[j] = problem.loads[j];
    return makeChain(problem.loadsMode, n, problem.base, lengths, loads);
}

/// The problem as the batch tool reads it, e.g. "mode=loads base=20 lengths=10,10,10
/// loads=1,2" or "mode=bars base=15 lengths=2,2,16"; every digit.
inline std::string problemText(const calc_unit::TProblem &problem) {
    return calc_unit::writeChainLine(problem);
}

/// The step solvers' chain as the batch tool reads it: the segments a solve uses, every digit.
inline std::string chainText(const calc_unit::TStepChain &chain) {
    return problemText(problemOf(chain));
}

}  // namespace chains

namespace calc_unit {

/// Lets GoogleTest print a chain that is a test's parameter as its batch-tool line.
inline void PrintTo(const TStepChain &chain, std::ostream *out) {
    *out << chains::chainText(chain);
}

/// Lets GoogleTest print a problem that is a test's parameter as its batch-tool line.
inline void PrintTo(const TProblem &problem, std::ostream *out) {
    *out << chains::problemText(problem);
}

}  // namespace calc_unit
