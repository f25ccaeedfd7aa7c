// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/shown_shape.h"

namespace calc_unit {

TShownShape shownShape(const TProblem &problem, const TStepResult &step, const TEquilibrium &eq) {
    const bool exact = !step.ran;
    const TLastDecimal last = exact ? exactDecimal : stepDecimal;
    if (exact && hasShape(eq)) return {true, true, eq.vectors, last};
    // A chain that has no shape shows none, whatever the step solver was left with.
    if (!exact && (step.solved || hasShape(eq))) return {false, step.solved, step.vectors, last};
    return {exact, false, TSeries<TVector>(lineCount(problem), TVector{0, 0}), last};
}

}  // namespace calc_unit
