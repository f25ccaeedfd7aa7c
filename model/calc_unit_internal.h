// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/calc_unit.h"

// The solvers' inner steps, for the model's own tests.
namespace calc_unit {

/// Starting bracket of segment 1's angle in the three-segment solver, radians.
struct TBracket {
    double angleLo;
    double angleHi;
};

/// The bracket solve3 bisects, from the chain's lengths and base.
TBracket startBracket3(const TStepChain &chain);
/// Lays out three segments for segment 1 at angle alpha (radians); sets solved.
void place3(TStepChain &chain, double alpha);
/// Lays out four segments for the support angles A1 and A4; false (and a log group) if invalid.
bool place4(TStepChain &chain, double A1, double A4);
/// Chooses and places the first pair of support angles; sets solved.
void startAngles4(TStepChain &chain, double &A1, double &A4);

}  // namespace calc_unit
