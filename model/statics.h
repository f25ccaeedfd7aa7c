#pragma once

#include <array>
#include <string_view>

#include "calc_unit.h"

// The exact static equilibrium of a chain, beside the step solvers: the shape of least
// potential energy and the forces that hold it. Same frame and indexing as calc_unit.h; forces
// in the chain's load units (a bar of length L weighs L). A member's force is positive in
// tension; H is the horizontal pull of the chain on support 2 (support 1 feels -H), V1 and V2
// the upward forces of the supports on the chain.
namespace calc_unit {

/// How a chain stands in equilibrium.
enum class TEquilibriumStatus {
    hanging,  ///< every member in tension
    slack,    ///< weightless lines: one line carries nothing and hangs loose
    folded,   ///< bars: one bar in compression
    taut,     ///< the chain lies straight; H and the member forces are unbounded
    none,     ///< the chain cannot span the supports; only the status is meaningful
};

/// The status as the batch tool writes it: "hanging", "slack", "folded", "taut" or "none".
std::string_view statusName(TEquilibriumStatus s);

/// A chain in equilibrium. Arrays are indexed from 1 like TChain's; for `none` every number is 0.
struct TEquilibrium {
    /// How the chain stands; decides which of the numbers below have a value.
    TEquilibriumStatus status = TEquilibriumStatus::none;
    /// Number of segments, 3 or 4.
    int lineCount = 3;
    /// Joints 0..lineCount, model units: joint 0 is (0, 0), joint lineCount is (base, 0).
    std::array<TVector, maxLines + 1> joints{};
    /// Segment vectors 1..lineCount, each from joint k-1 to joint k, model units.
    std::array<TVector, maxLines + 1> vectors{};
    /// Axial forces 1..lineCount, + tension, - compression, load units; NaN when taut.
    std::array<double, maxLines + 1> tensions{};
    /// Horizontal pull on support 2, load units; negative when the chain pushes; NaN when taut.
    double H = 0;
    /// Upward force of support 1 on the chain, load units; bars include half of bar 1.
    double V1 = 0;
    /// Upward force of support 2 on the chain, load units; bars include half of the last bar.
    double V2 = 0;
    /// Loads 1..lineCount-1 at the inner joints, load units: the user's, or half-bar sums.
    std::array<double, maxLines> jointLoads{};
    /// Loads resting on supports 1 and 2 themselves: half of the outer bars, 0 for lines.
    double supportLoad1 = 0;
    double supportLoad2 = 0;
    /// Largest force residual at an inner joint over the largest joint load; NaN when taut.
    double balance = 0;
    /// Largest |segment length - L| / L; a slack line counts only where it is too long.
    double lengthError = 0;
    /// The line that carries nothing when slack (1..lineCount), otherwise 0.
    int slackLine = 0;
    /// The bar in compression when folded (1..lineCount), otherwise 0.
    int pushingLine = 0;
};

/// The equilibrium of the chain's mode, count, base, lengths and loads (bars: loads unread);
/// never reads the step solver's results. Finite positive inputs give finite numbers except the
/// NaNs of `taut`; a result too large for a double saturates at the largest one.
TEquilibrium trueEquilibrium(const TChain &chain);

/// Largest distance between the step solver's joints (running sums of chain.vectors) and eq's
/// joints, relative to the chain's base.
double stepError(const TChain &chain, const TEquilibrium &eq);

}  // namespace calc_unit
