// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "model/calc_unit.h"
#include "model/small_list.h"

// The exact static equilibrium of a chain, beside the step solvers: the shape of least
// potential energy and the forces that hold it. Same frame and indexing as calc_unit.h; forces
// in the chain's load units (a bar of length L weighs L).
//
// ---- Symbols and signs ----
// Support 1 is at (0, 0), support 2 at (B, 0), x towards support 2, y downward. Member k (a line
// or a bar, k = 1..n, n = 3 or 4) runs from joint k-1 to joint k; joints 0 and n are the supports.
//   B      the base.
//   L_k    the length of member k.
//   W_j    the load at inner joint j = 1..n-1, pointing down. Bars: W_j = (L_j + L_j+1) / 2
//          (barLoad), and the outer halves of bars 1 and n rest on the supports themselves.
//   S_k    W_1 + ... + W_k-1, the load hung at the joints before member k; S_1 = 0, S_n = sum W.
//   (H, V) the force with which member 1 pulls on support 1: H towards support 2, V downward.
//          H > 0 draws the supports together, H < 0 pushes them apart. Support 2 is pulled by
//          (-H, S_n - V). V1 = V and V2 = S_n - V, plus for bars the half bar on each support.
//   t_k    = (H, V - S_k), the force member k exerts on its joint k-1 (and -t_k on joint k).
//          It follows from the balance of each joint j: t_j+1 = t_j - (0, W_j).
//   u_k    the unit direction of member k, from joint k-1 to joint k.
//   T_k    member k's axial force, + tension, - compression. A member that pulls lies along its
//          force, u_k = t_k / |t_k| and T_k = |t_k|; one that pushes lies against it,
//          u_k = -t_k / |t_k| and T_k = -|t_k|.
//   the closure  sum L_k u_k - (B, 0): zero when the members, laid end to end, reach support 2.
//
// ---- Psi and the least energy ----
// The loads settle as low as the members allow: the equilibrium is the shape of least energy
// E = -sum W_j y_j among those whose members are no longer than L_k. Summing the joint balances
// by parts gives, for any (H, V) and any such shape with joints p_j,
//   sum W_j y_j = sum t_k . (p_k - p_k-1) - H B  <=  sum L_k |t_k| - H B  =:  Psi(H, V).
// So -Psi(H, V) is a floor under the energy of every shape, whatever trial force (H, V) is put
// in: "weak duality", a bound that any trial force gives on how low the loads can hang. Psi is
// convex and its gradient is the closure with every member pulling,
//   dPsi/dH = sum L_k u_k.x - B,   dPsi/dV = sum L_k u_k.y,
// so at its minimum the chain closes, the floor is reached, and -min Psi is the least energy.
// Psi is smooth except at its cone points, (H, V) = (0, S_k), where t_k = 0 and |t_k| has the
// shape of a cone's tip. Newton's method assumes a smooth bowl; next to a cone point it crawls.
//
// ---- The decision, in this order (trueEquilibrium) ----
//   none     an input is not finite and positive; or the chain is shorter than B; or a bar is
//            longer than the others and B together (its bar margin is negative).
//   taut     the chain is exactly as long as B, or a bar exactly as long as the others and B
//            together: the chain lies straight and H and the member forces are unbounded.
//   slack    lines: one line m is at least as long as the gap the others leave when they hang
//            straight down from the supports, |(B, right - left)| with left and right the lengths
//            on either side of m. The minimum of Psi is then the cone point (0, S_m): line m
//            carries nothing and hangs loose. Closed form (slackState).
//   folded   bars, the same test with the bar longer than its gap: a bar cannot hang loose, so
//            bar m pushes (solveFold). A bar exactly as long as its gap lies along it carrying
//            nothing, and the chain hangs.
//   hanging  otherwise: every member pulls (solveHanging).
// Every comparison is exact: the spare length sum L_k - B and the bar margins are summed without
// rounding (TExactSum), and so is the slack test where its rounded form is not certain. No band
// surrounds taut: a chain 1e-20 of B from straight hangs, its forces some 1e10 times its loads.
//
// ---- Hanging ----
// Damped Newton on Psi in (H, V), from the forces of a nearly level chain:
// V = sum L_k S_k / sum L_k, H = sqrt(sum L_k (V - S_k)^2 / (2 (sum L_k - B))). A step is taken
// when Psi falls enough (Armijo) or, near the minimum where Psi's changes drown in its rounding,
// when the closure shrinks enough; H stays above floorH of its value. Near slack the minimum
// lies by a cone point, and there the member m nearest to slack is described instead by its
// force rho and direction e, t_m = rho e, and the closure is solved by Newton in rho and the turn
// of e, from rho = 0 and e along the gap: the pivot form, in which the closure stays smooth while
// t_m passes through zero.
//
// ---- Folded ----
// Bar m pushes: t_m = rho e with rho < 0, e the bar's direction. A rigid bar adds exactly L_m e to
// the closure whatever its force, so with e fixed the floor reads
//   sum W_j y_j <= Phi_e(rho) = rho L_m + sum_{k != m} L_k |t_k| - H B,
//   (H, V) = (rho e.x, S_m + rho e.y),
// and the least energy with bar m along e is -min_rho Phi_e. The fold is the direction of least
// energy, -max_e min_rho Phi_e: for each sampled e a line search finds the least Phi_e
// (lineMin; dPhi_e/drho > 0 at rho = 0, since the bar would be slack, so the minimum lies at
// rho < 0); the best local maxima of those minima over e are refined by Newton in the pivot form,
// or by golden section where Newton fails, and the one of least energy is kept. At the answer
// the closure vanishes along e (the inner minimum) and across it (the outer maximum): Psi is
// stationary with bar m pushing. A bar whose margin is a millionth of B or less folds nearly
// straight, with forces a thousand times its loads or more; there Newton in the pivot form starts
// from the small-slope forces (foldStart), as the hanging solve does from the level chain's.
//
// A Newton step in the pivot form turns e by t, found on the tangent of the circle of directions.
// `turned` moves e by t along the tangent and shrinks the result back to unit length: a
// retraction, a cheap way back onto the circle. It turns e by atan(t), which agrees with t to
// second order, and needs no sine or cosine.
//
// ---- Loads far apart ----
// A member's force is worked out as a sum, V - S_k, or rho e + S_m - S_k in the pivot form, and
// rounds by a rounding unit of its terms; a member that carries far less than the loads around it
// would turn by that over its force. So the load differences S_m - S_k are summed from the loads
// between (TScaled::between), and a solve whose rounding may move a joint by more than a
// hundredth of the promise (drift) is retaken in the pivot form about its least pulled member,
// where every force is as precise as its own size allows (precise). A load negligible beside the
// others, 1e-16 or 1e-300 of them, then hangs its joint as low as its members allow instead of
// being lost in a sum. Loads spanning more than the double range can hold apart are brought
// within it, gaps between loads that are negligible anyway narrowed (liftedLoads). Where the
// direct solve cannot close a chain whose loads lie far apart, it follows the loads from a
// spread it closes to the true one (hangAlongLoads).
//
// ---- Scaling and the result ----
// Lengths are divided by the power of two at or below the longest of B and the lengths, loads by
// the one at or below the largest joint load: the scaling is exact and every value is near 1, so
// that the tolerances are relative to the chain. A nearly level member keeps 1 - |cos| apart
// from its cosine (TDir::versine), so that the closure of a nearly taut chain keeps its sag; the
// level part of the closure of a nearly straight chain is its exact spare length or bar margin.
// The joints are laid from both supports towards the member that moves least when it takes up the
// closure residual (long and lightly loaded); what is left shows in lengthError and balance.
//
// ---- The promise ----
// The joints lie within 1e-9 of B of the exact equilibrium and every joint balances within 1e-9
// of the largest joint load. Where the result cannot vouch for that, it says so (inexact): a
// length off by more than 1e-9 of B, a balance off by more than 1e-9, or a drift that large. A
// chain whose forces exceed some 1e7 times its loads is one: the forces themselves round by more.
// A solve that ends in a number that is not finite, or finds no state, fails with its reason; no
// NaN becomes a number.
//
// The constants of the solve, and why each has its value: statics_internal.h.
namespace calc_unit {

/// How a chain stands in equilibrium.
enum class TEquilibriumStatus {
    hanging,  ///< every member in tension
    slack,    ///< weightless lines: one line carries nothing and hangs loose
    folded,   ///< bars: one bar in compression
    taut,     ///< the chain lies straight; H and the member forces are unbounded
    none,     ///< the chain cannot span the supports; only the status is meaningful
    failed,   ///< the solve found no answer; only the status and `failure` are meaningful
};

/// The status as the batch tool writes it: "hanging", "slack", "folded", "taut", "none" or
/// "failed".
std::string_view statusName(TEquilibriumStatus s);

/// A chain in equilibrium. Members and inner joints are numbered from 1, the joints from 0 (the
/// supports are joints 0 and lineCount); for `none` every number is 0, for `failed` every number
/// but the loads.
struct TEquilibrium {
    /// How the chain stands; decides which of the numbers below have a value.
    TEquilibriumStatus status = TEquilibriumStatus::none;
    /// Number of segments N.
    int lineCount = 3;
    /// Joints 0..N, model units: joint 0 is (0, 0), joint N is support 2, (base, -height).
    TSmallList<TVector> joints = TSmallList<TVector>(4);
    /// Segment vectors 1..N, each from joint k-1 to joint k, model units.
    TSeries<TVector> vectors = TSeries<TVector>(3);
    /// Axial forces 1..N, + tension, - compression, load units; NaN when taut.
    TSeries<double> tensions = TSeries<double>(3);
    /// Horizontal pull of the chain on each support towards the other, load units; negative
    /// when the chain pushes them apart; NaN when taut.
    double H = 0;
    /// Upward force of support 1 on the chain, load units; bars include half of bar 1. NaN when
    /// taut between supports at different heights, where it grows with H.
    double V1 = 0;
    /// Upward force of support 2 on the chain, load units; bars include half of the last bar.
    double V2 = 0;
    /// Horizontal pull of the chain on support 2 towards support 1, load units: H less the
    /// sideways loads; NaN when taut.
    double H2 = 0;
    /// Each member's length as it pulls, L (1 + T / EA), a slack line's L; empty where the lines
    /// keep their lengths.
    TSeries<double> stretched{};
    /// Loads 1..N-1 at the inner joints, load units: the user's, or half-bar sums.
    TSeries<double> jointLoads = TSeries<double>(2);
    /// Loads resting on supports 1 and 2 themselves: half of the outer bars, 0 for lines.
    double supportLoad1 = 0;
    double supportLoad2 = 0;
    /// Largest force residual at an inner joint over the largest joint load; NaN when taut.
    double balance = 0;
    /// Largest |segment length - L| over the span; a slack line counts only where it is too long.
    double lengthError = 0;
    /// The line that carries nothing when slack (1..lineCount), otherwise 0.
    int slackLine = 0;
    /// The bar in compression when folded (1..lineCount), otherwise 0.
    int pushingLine = 0;
    /// For `none`, the bar longer than the others and the base together (1..lineCount); 0 when
    /// the segments are too short for the base.
    int longLine = 0;
    /// The answer misses the accuracy promise (joints within 1e-9 of the base of the exact
    /// equilibrium, balance within 1e-9 of the largest joint load) or cannot vouch for it.
    bool inexact = false;
    /// Why the solve failed, in plain words, when the status is failed; empty otherwise.
    std::string_view failure;
    /// Solved as a cable (cable.h): its members are arcs of the curve of `cableKind` under
    /// `spread`, each tension the largest pull along its arc.
    bool cable = false;
    /// The curve of a cable's arcs; none for straight lines.
    TCableKind cableKind = TCableKind::none;
    /// A cable's distributed load, force units per model unit: along the horizontal for a
    /// parabola, along the cable for a catenary; 0 for none.
    double spread = 0;
};

/// What an exact equilibrium promises, relative: its joints within this share of the base of the
/// exact equilibrium, its lengths within it of the base, the balance of every joint within it of
/// the largest joint load. An answer that cannot vouch for it is marked inexact.
inline constexpr double accuracyPromise = 1e-9;

/// The equilibrium has a shape: joints, member forces and reactions to show.
inline bool hasShape(const TEquilibrium &eq) {
    return eq.status != TEquilibriumStatus::none && eq.status != TEquilibriumStatus::failed;
}

/// The equilibrium of a problem stated by its lengths: mode, base, height, lengths and loads
/// (bars: loads unread). Finite positive inputs give finite numbers except the NaNs of `taut`,
/// or the status failed; a result too large for a double saturates at the largest one. A
/// problem the model does not take (problemRefusal) has no shape.
TEquilibrium trueEquilibrium(const TProblem &problem);

/// The distance between the supports, model units.
double span(const TProblem &problem);

/// Largest distance between the step solver's joints (running sums of its vectors) and eq's
/// joints, relative to the span.
double stepError(const TProblem &problem, const TStepResult &step, const TEquilibrium &eq);

/// Member k's angle below the horizontal, degrees, -180..180, pointing from support 1 towards
/// support 2 (from joint k-1 to joint k).
double memberAngle(const TEquilibrium &eq, int k);
/// Sum of the members' lengths as they lie, model units.
double totalLength(const TEquilibrium &eq);
/// The whole length of the chain of problem in equilibrium eq, model units: its members' lengths
/// as they lie, but where a line is slack the lengths of problem, since a loose line is longer
/// than the distance between its ends.
double chainLength(const TProblem &problem, const TEquilibrium &eq);
/// How far inner joint j lies below the straight line between the supports, measured
/// vertically, model units; negative above it.
double sagOf(const TEquilibrium &eq, int j);
/// The member of the largest force by size, 1..N: the largest tension, or a larger push.
int largestForceMember(const TEquilibrium &eq);
/// The direction of the force that support 1 or 2 exerts on the chain, degrees from the
/// horizontal pointing away from the other support, positive upward: atan2(V_s, H). 90 where H
/// is 0 (a slack line), above 90 where the chain pushes the supports apart (H < 0), below 0
/// where the support holds the chain down; along the straight chain when taut, where H grows
/// without bound. NaN where the support carries nothing (the slack last line of a chain), since
/// a force of 0 has no direction.
double reactionAngle(const TEquilibrium &eq, int support);

}  // namespace calc_unit
