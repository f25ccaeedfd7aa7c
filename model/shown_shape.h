// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/calc_unit.h"
#include "model/format.h"
#include "model/problem.h"
#include "model/statics.h"

// Which of the two answers a chain's pictures and numbers show, decided once for the diagram,
// the results panel and the copied numbers.
namespace calc_unit {

/// The exact answer's numbers: rounded, a value within the accuracy promise of the next decimal
/// taken as that decimal.
inline constexpr TLastDecimal exactDecimal{.rounded = true, .accuracy = accuracyPromise};
/// The step solver's numbers: cut off after the last decimal, as its panel always wrote them.
inline constexpr TLastDecimal stepDecimal{};

/// The shape shown of a chain: the step solver's where it runs, the exact equilibrium's where it
/// does not.
struct TShownShape {
    /// The exact equilibrium is shown: the step solver does not take the chain.
    bool exact = false;
    /// The shape shown is an answer: the step solver solved, or the exact equilibrium has one.
    bool solved = false;
    /// Segment vectors 1..N, model units: the step solver's last (where it gave up too, if the
    /// chain has an exact shape), the exact ones, or zero vectors where the chain has no shape.
    TSeries<TVector> vectors;
    /// How its numbers end: exactDecimal or stepDecimal.
    TLastDecimal last;
};

/// The shape shown of problem, from what the step solver (step) and the exact solve (eq) made
/// of it.
TShownShape shownShape(const TProblem &problem, const TStepResult &step, const TEquilibrium &eq);

}  // namespace calc_unit
