// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include "model/calc_unit.h"
#include "model/problem.h"
#include "model/statics.h"

// A chain as both solvers leave it: what the window shows, the batch tool answers and a page
// prints.
namespace calc_unit {

/// A chain kept to compare with: its problem and its exact equilibrium.
struct TKeptShape {
    TProblem problem;
    TEquilibrium eq;
};

/// A chain with what both solvers made of it: what the window shows and what leaves it.
struct TSolvedChain {
    TProblem problem;
    TStepResult step;
    TEquilibrium eq;
    /// A shape kept to compare with, while one is.
    std::optional<TKeptShape> kept;
    /// The step solver kept its log ("process info").
    bool processInfo = false;
};

/// Solves problem as the window and the batch tool do, timed by watch (anything with Start and
/// Stop): the step solve into step, and the exact one into eq where the step solver does not run
/// or where exact asks for it. The time is of the solve whose answer the results panel shows, the
/// step solver's where it runs and the exact equilibrium's otherwise, and of nothing else: an
/// exact solve beside the step solver's runs after the watch has stopped.
template <class TWatch>
void solveTimed(const TProblem &problem, bool processInfo, bool exact, TStepResult &step,
                TEquilibrium &eq, TWatch &watch) {
    watch.Start();
    solveChain(problem, processInfo, step);
    if (!step.ran) eq = trueEquilibrium(problem);
    watch.Stop();
    if (step.ran && exact) eq = trueEquilibrium(problem);
}

}  // namespace calc_unit
