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

}  // namespace calc_unit
