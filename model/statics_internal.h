// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numbers>
#include <string_view>
#include <vector>

#include "model/calc_unit.h"
#include "model/small_list.h"
#include "model/statics.h"

// The pieces of the exact solve that its files share, for the model and its tests. The symbols
// (H, V, t_k, S_k, L_k, u_k, rho, e, Psi) are those of the note in statics.h; every value here is
// in the units of the scaled problem, TScaled.
namespace calc_unit::statics {

// ---- the accuracy promise (accuracyPromise, statics.h) ----

/// The rounding unit of a double, 2^-53.
inline constexpr double roundingUnit = std::numeric_limits<double>::epsilon() / 2;
/// Powers of two the joint loads may span as they are: below 2^-1000 of the largest, about
/// 9e-302, the forces a load sets would near the bottom of the double range, whose numbers hold
/// fewer digits, and their reciprocals the top.
inline constexpr int loadSpan = 1000;
/// Powers of two between a load and the next larger one beyond which it is negligible beside it,
/// in doubles and far below: its joint hangs as low as its members allow whatever its size. A
/// wider span is brought within loadSpan by narrowing such gaps, never below this one.
inline constexpr int negligibleGap = 200;
/// Drift (drift()) over the base above which a solve is retaken in the pivot form about
/// its least pulled member: a hundredth of the promise, so that the retaken answer keeps it with
/// room for the rounding of laying out the joints.
inline constexpr double driftShare = 1e-11;

// ---- the Newton solves ----

/// Closure residual, relative to the chain's length plus the base, that ends a Newton solve:
/// about five rounding units of the sums it is made of, the least that rounding lets a solve
/// reach for certain. Also the relative width at which a line search's bracket has closed.
inline constexpr double closureTolerance = 1e-15;
/// Newton steps a solve may take: most solves close in 2 to 10 and few need more than 30; 60
/// bounds the cost of one that stalls.
inline constexpr int newtonSteps = 60;
/// Newton steps on Psi before a slow solve is retaken in the pivot form about the member nearest
/// to slack: from the level-chain start a solve that does well closes within 11 (the last one
/// polishes); one still open after 12 is sliding towards a cone point.
inline constexpr int quickSteps = 12;
/// Halvings of one Newton step: after 40 the step is 1e-12 of Newton's, and a direction that
/// still gains nothing has lost its meaning to rounding.
inline constexpr int halvings = 40;
/// Sufficient decrease of a damped Newton step, the customary Armijo constant: almost any fall
/// will do, a rise never.
inline constexpr double armijo = 1e-4;
/// Fall of the residual that takes a step where Psi is too flat to compare: near the minimum Psi
/// changes below its rounding while the residual still halves with each good step.
inline constexpr double residualCut = 0.5;
/// Least share of H that a Newton step on Psi may leave: H may fall sixteenfold a step towards a
/// nearly slack chain's small pull, yet never reach 0, where Psi's cone points lie. A power of
/// two, so that the floor is exact; the cost hardly depends on it.
inline constexpr double floorH = 0.0625;
/// Closure tolerances within which two shapes being compared both count as closed: a solve that
/// stalled short of the tolerance but within 1e-12 is still far inside what the result promises,
/// and its energy can be weighed against another's.
inline constexpr double comparisonFactor = 1e3;
/// Length over gap of the member nearest to slack from which the pivot form is tried before
/// Newton on Psi. Beyond this ratio the pivot form closes the hanging chains at once; over random
/// chains the cost is least for a threshold near 0.5, and at least 12% higher when Newton on Psi
/// always goes first.
inline constexpr double nearSlack = 0.5;
/// Ratio of the heaviest joint load to the lightest within which the direct hanging solve closes
/// every random chain. Loads further apart leave a few sliding into a cone point of Psi, and
/// those start again from loads brought within this ratio, every ratio shrunk alike, and follow
/// them to the true ones: a chain whose lines all pull hangs in one shape, which moves smoothly
/// with its loads.
inline constexpr double startSpread = 100;
/// How much further apart the first stage of that path takes the loads; each stage that closes
/// doubles the next one, each that does not is halved and retaken.
inline constexpr double stageSpread = 1e4;
/// Newton steps a stage may take: a stage that needs more is too long, and halving it costs
/// less than waiting; with 8 some paths give up halving, with 24 they crawl.
inline constexpr int stageSteps = 16;
/// Times a stage may be halved in a row before the path is given up.
inline constexpr int stageHalvings = 12;
/// Stages a path may take, closed or not: it bounds the cost of a path that crawls.
inline constexpr int pathStages = 100;
/// Largest turn of a bar's direction in one Newton step, radians: about half a radian keeps the
/// bend of the closure within reach of Newton's linear model, and `turned` close to a true turn.
inline constexpr double largestTurn = 0.5;

// ---- the folded solve ----

/// Directions of a pushing bar sampled for the least energy, 15 degrees apart on a whole circle.
/// Over random folded chains a third as many find the same shapes; the rest is margin, so that
/// two balances never share a sample's neighbourhood.
inline constexpr int foldSamples = 24;
/// Local maxima of the sampled energy that are refined, best first: folded chains of three or
/// four bars show at most three at this spacing, and the best sample's nearly always wins.
inline constexpr int foldRefined = 4;
/// Steps of the golden-section search that rescues a refinement: they shrink the bracket by
/// 0.618^60, about 3e-13, to the rounding of the angle.
inline constexpr int goldenSteps = 60;
/// Predicted fall of Psi, relative, below which a line search takes its minimum as found: the
/// scan only ranks directions and starts the refinement, which closes the shape exactly, and Psi
/// is quadratic in the error of rho, so rho is then known to about 1e-4.
inline constexpr double scanFall = 1e-8;
/// Steps of the line search for the force of the pushing bar: 50 doublings from 1 reach
/// largestForce, and Newton then needs a handful; the searches seen take at most 45.
inline constexpr int lineSteps = 80;
/// Largest force of the pushing bar the scan tries, in units of the largest load: a fold that
/// needs more is nearly straight, and foldStart's small-slope forces find it instead.
inline constexpr double largestForce = 1e15;
/// Bar margin over the base below which a fold starts from its small-slope forces (foldStart):
/// the arc of possible directions is then a few thousandths of a radian, the forces some
/// thousand times the loads, and the slopes small enough for the estimate to be close.
inline constexpr double straightFold = 1e-6;
/// The golden section's ratio, 1 / phi.
inline constexpr double golden = std::numbers::phi - 1;

/// The largest double: the residual of a state not yet solved, and the energy of a direction
/// whose line search found nothing.
inline constexpr double largest = std::numeric_limits<double>::max();
/// Members up to which the decisions sum each side and each margin term by term and the Hessian
/// over its pairs: the cost, n^2, is nothing for so few, and answer keys of the chains the value
/// boxes make keep every bit from one version to the next. Longer chains take running sums and
/// two passes, which cost n.
inline constexpr int termByTerm = 4;

/// Least size of a factor whose square keeps its rounding error among the doubles
/// (addProductExact): the error of x * x is a multiple of 2^(2 ilogb(x) - 104), a double while
/// that is 2^-1074 or more.
inline constexpr double squareHeld = 0x1p-485;

/// A sum of doubles held without rounding, as parts that do not overlap, smallest first (an
/// expansion): the decisions and the spare length of a nearly taut chain come out exact.
struct TExactSum {
    /// The parts, growing in size; none is 0.
    TSmallList<double> parts;
};

/// The direction of the straight line from support 1 to support 2, a unit vector (c, s), y
/// downward: (1, 0) between level supports.
struct TChord {
    double c = 1;
    double s = 0;
};

/// A unit direction (c, s) = (cos, sin), and versine = 1 - |along| with along its component
/// along the chord, worked out as across^2 / (1 + |along|): accurate where along rounds to +-1,
/// so that a member nearly along the chord keeps the sag that along alone would round away.
struct TDir {
    double c = 1;
    double s = 0;
    double versine = 0;
};

// Inline room for the members of four segments and the unused element 0: the solve's working
// lists are filled and copied whole.
using TDirs = TSmallList<TDir, 5>;
using TValues = TSmallList<double, 5>;

/// A chain scaled by powers of two, so that the scaling is exact and every value is near 1.
/// Members and joints are numbered from 1; element 0 of each list is unused.
struct TScaled {
    /// Number of members.
    int n = 3;
    /// Bars, which may push; false for lines.
    bool bars = false;
    /// Horizontal distance between the supports, in lengthUnit.
    double base = 1;
    /// How far support 2 stands above support 1, in lengthUnit.
    double height = 0;
    /// Distance between the supports, |(base, height)|, in lengthUnit.
    double span = 1;
    /// The chord's direction, from support 1 towards support 2.
    TChord chord{};
    /// Member lengths L_k, in lengthUnit.
    TValues len;
    /// Joint loads W_j, j = 1..n-1, in forceUnit; loads spanning more than loadSpan brought
    /// within it (liftedLoads).
    TValues load;
    /// S_k: the load at joints 1..k-1, in forceUnit; member k carries (H, V - S_k), and before[n]
    /// is the whole load.
    TValues before;
    /// Lengths of the members before member m and after it: left[m] and right[m].
    TValues left;
    TValues right;
    /// sum L_k (S_n - S_k), the moment of the loads' partial sums, for Psi about the chord.
    double moment = 0;
    /// Sum of the lengths.
    double total = 0;
    /// Sum of the lengths, exact.
    TExactSum lengths;
    /// total - span, its sign exact and its value rounded once.
    double spare = 0;
    /// barMargin of each member, its sign exact; bars only, 0 for lines.
    TValues margin;
    /// Model units per unit: the power of two at or below the longest of base, height and the
    /// lengths.
    double lengthUnit = 1;
    /// Load units per unit: the power of two at or below the largest joint load.
    double forceUnit = 1;
};

/// S_m - S_k for every member k, k = 1..n, summed from the loads between members m and k alone,
/// so that a load far below the others keeps its digits where the pivot form meets it.
using TBetween = TValues;

/// A solution of the scaled chain: the members' directions u_k and signed forces (+ tension),
/// the pull (H, V) and the closure residual of the directions.
struct TState {
    /// u_k, k = 1..n.
    TDirs dir;
    /// T_k, k = 1..n, + tension.
    TValues force;
    /// Pull of member 1 on support 1, towards support 2.
    double H = 0;
    /// Pull of member 1 on support 1, downward.
    double V = 0;
    /// The closure of dir; `largest` until a state is worked out.
    TVector gap{largest, largest};
    /// The member described by its force rho and direction e (the pivot form), 0 for none.
    int pivot = 0;
    /// The bar that pushes, lying against its force, 0 for none.
    int push = 0;
    /// Why no state was found, empty when one was: the result then fails with this reason.
    std::string_view failure;
};

/// A state of p's size, not yet worked out.
inline TState sizedState(const TScaled &p) {
    TState s;
    s.dir.assign(static_cast<std::size_t>(p.n + 1), TDir{});
    s.force.assign(static_cast<std::size_t>(p.n + 1), 0.0);
    return s;
}

/// A 2x2 matrix, rows first.
struct TMatrix {
    double xx = 0;
    double xy = 0;
    double yx = 0;
    double yy = 0;
};

/// Size of a closure residual: its larger component.
inline double gapSize(TVector g) {
    return std::max(std::fabs(g.x), std::fabs(g.y));
}

/// A running sum, Neumaier's way: nearly exact, for sums that do not decide anything; its terms
/// are taken as they come, so that a sum needs no list of them.
struct TAccurateSum {
    double sum = 0;
    /// What the rounding of each addition lost, summed.
    double carry = 0;
    void add(double x) {
        const double t = sum + x;
        carry += std::fabs(sum) >= std::fabs(x) ? (sum - t) + x : (x - t) + sum;
        sum = t;
    }
    double value() const { return sum + carry; }
};

/// Sum of terms[0..count-1], Neumaier's way (TAccurateSum).
template <class Terms>
double accurateSum(const Terms &terms, int count) {
    TAccurateSum sum;
    for (int i = 0; i < count; ++i) sum.add(terms[i]);
    return sum.value();
}

/// Adds x to sum without rounding.
void addExact(TExactSum &sum, double x);
/// Adds a * b to sum without rounding, as long as the product's rounding error is not below the
/// smallest double.
void addProductExact(TExactSum &sum, double a, double b);
/// The sum rounded once: the nearest double or its neighbour, 0 exactly when the sum is 0.
double exactValue(const TExactSum &sum);

/// The direction (c, s), which must be a unit vector, with its versine about chord.
inline TDir unitDir(double c, double s, TChord chord) {
    const double along = c * chord.c + s * chord.s;
    const double across = s * chord.c - c * chord.s;
    return {c, s, across * across / (1 + std::fabs(along))};
}

/// The direction of the force (x, y), whose size is r, with its versine about chord; along the
/// chord for a zero force.
inline TDir alongForce(double x, double y, double r, TChord chord) {
    if (!(r > 0)) return {chord.c, chord.s, 0};
    const double along = x * chord.c + y * chord.s;
    const double across = y * chord.c - x * chord.s;
    return {x / r, y / r, (across / r) * (across / (r + std::fabs(along)))};
}

/// The component of the direction d along chord.
inline double alongChord(const TDir &d, TChord chord) {
    return d.c * chord.c + d.s * chord.s;
}

/// The absolute closure residual that ends a Newton solve of p.
inline double tolerance(const TScaled &p) {
    return closureTolerance * (p.total + p.span);
}

/// Whether a Newton iterate can be judged: residual, H and V finite.
inline bool finiteState(const TState &s) {
    return std::isfinite(s.gap.x) && std::isfinite(s.gap.y) && std::isfinite(s.H) &&
           std::isfinite(s.V);
}

// ---- scaling and sums (statics_scaling.cpp) ----

/// The chain's lengths and the given joint loads 1..n-1, scaled; inputs finite and positive.
TScaled scaledProblem(const TProblem &chain, int n, const TSeries<double> &jointLoads);
/// Fills p.before from p.load.
void sumLoads(TScaled &p);
/// S_m - S_k of p for every k, into row.
void betweenRow(const TScaled &p, int m, TBetween &row);
/// sum L_k u_k - (base, -height): how far the members laid along dir end from support 2.
TVector closure(const TScaled &p, const TDirs &dir);
/// The others' lengths plus the span minus member m's, its sign exact and its value rounded
/// about once: how far a straight bar m stays within what the rest of the chain can reach;
/// negative when it cannot fit, 0 exactly when it just does.
double barMargin(const TScaled &p, int m);
/// Whether member m is longer (1) than the gap the others leave hanging straight down from the
/// supports, |(base, right - left - height)| with left and right the lengths on either side of
/// m, as long (0) or shorter (-1); decided exactly.
int gapSign(const TScaled &p, int m);
/// Psi of the state s, each member's term taken with its signed force: Phi_e where a bar pushes.
double statePsi(const TScaled &p, const TState &s);
/// How far the rounding of the forces in s may move its joints, in lengthUnit: each member's
/// force is worked out as a sum (V - S_k, or rho e + S_m - S_k in the pivot form) whose rounding
/// turns the member by about roundingUnit times the size of the sum's terms over its force.
double drift(const TScaled &p, const TState &s);
/// Of two shapes the one of less energy, that is of larger Psi, if both count as closed; else
/// the one that closes better.
bool better(const TScaled &p, const TState &a, const TState &b);

// ---- the hanging solve (statics_hanging.cpp) ----

/// The lines' equilibrium with line m slack: the others hang straight down from the supports.
TState slackState(const TScaled &p, int m);
/// The state of the pull (H, V) with every member pulling, into s (sized for p).
void hangAt(const TScaled &p, double H, double V, TState &s);
/// Every member pulling. `nearest` is the member nearest to slack, `ratio` its length over the
/// gap the others leave, and `toward` that gap as a vector.
TState solveHanging(const TScaled &p, int nearest, double ratio, TVector toward);

// ---- the folded solve (statics_folded.cpp) ----

/// Newton on the closure in member m's force rho and the turn of its direction, from `start`;
/// the direction stays within the angle whose cosine is `reach` of `centre`, for at most `steps`
/// steps. Bar `push`, when not 0 or m, lies against its force.
TState pivotNewton(const TScaled &p, int m, double rho, const TDir &start, const TDir &centre,
                   double reach, int push = 0, int steps = newtonSteps);
/// The state in which member m carries rho e and lies along e, the others pulling but bar push,
/// which lies against its force; between is m's row (betweenRow). Into s (sized for p).
void pivotAt(const TScaled &p, int m, const TBetween &between, double rho, const TDir &e, int push,
             TState &s);
/// Bar m pushing: the shape of least energy among those in which it does; a state with a
/// failure when the search finds none.
TState solveFold(const TScaled &p, int m);

/// A solve's last state and its drift, worked out once for the retake and the result.
struct TFinished {
    TState state;
    /// drift(p, state).
    double drift = 0;
};

/// s, or s retaken in the pivot form about its least pulled member when the rounding of its
/// forces (drift) may move the joints by more than driftShare of the base.
TFinished precise(const TScaled &p, TState s);

// ---- sideways loads, rings and stretch (statics_lines.cpp) ----

/// The equilibrium of lines with sideways loads, rings or stretch, scaled as p for its
/// decisions, into eq (holding its loads); false where the chain cannot span the supports.
bool linesAnswer(const TProblem &chain, const TScaled &p, TEquilibrium &eq);

// ---- placing and measuring the result (statics_result.cpp) ----

/// Finishes eq, already holding its loads, as the straight chain: lines end to end along the
/// chord (longBar 0), or bar longBar reaching past both supports with the others folded back.
void straight(TEquilibrium &eq, const TProblem &chain, const TScaled &p, int longBar);
/// Finishes eq, which holds its status and loads, from the solution f of p: joints laid out,
/// forces in the chain's units, residuals measured, inexact set where the promise is missed (its
/// drift among them). A state with a failure or a number that is not finite fails eq instead,
/// with its reason.
void settle(TEquilibrium &eq, const TProblem &chain, const TScaled &p, const TFinished &f);
/// The residuals eq reports about itself from its vectors and forces as they stand, against the
/// lengths of chain: lengthError and balance, and inexact where either misses the promise.
void measure(TEquilibrium &eq, const TProblem &chain);

}  // namespace calc_unit::statics
