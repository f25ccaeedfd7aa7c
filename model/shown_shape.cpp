#include "model/shown_shape.h"

namespace calc_unit {

TShownShape shownShape(const TProblem &problem, const TStepResult &step, const TEquilibrium &eq) {
    if (step.ran) return {false, step.solved, step.vectors, stepDecimal};
    if (hasShape(eq)) return {true, true, eq.vectors, exactDecimal};
    return {true, false, TSeries<TVector>(lineCount(problem), TVector{0, 0}), exactDecimal};
}

}  // namespace calc_unit
