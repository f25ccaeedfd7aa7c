// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/problem.h"
#include "model/statics.h"

// Cables as the books state them: weightless lines or a cable under a distributed load, w along
// the horizontal (a parabola between two loads) or q along the cable (a catenary), with point
// loads or none, fixed by a fact or, with the base to be found, by two.
// Frame as the chains': support 1 at (0, 0), support 2 at (base, -height), y downward. With H
// the horizontal pull and V the downward pull of the cable on support 1, the cable's slope at x
// is y' = (V - W(x)) / H, W(x) the load hung between support 1 and x. Between two point loads
// the slope u = y' falls linearly with x under w (a parabola) and asinh(u) does under q (a
// catenary of parameter a = H / q); each arc is laid in closed form from its first slope.
namespace calc_unit {

/// Whether the cable solve answers problem, rather than the chains' solve: a distributed load,
/// loads given as masses, a base to be found, or a fact that only a cable takes (a sag at
/// mid-span, the lowest point, the pull or the angle at a support).
bool cableSolved(const TProblem &problem);

/// Why no cable meets the statement of problem, which cableSolved takes and whose own values
/// hold, in words that say why ("length=10: the cable must be longer than the span, 12");
/// nothing when one does.
std::optional<std::string> cableRefusal(const TProblem &problem);

/// The equilibrium of a problem that cableSolved takes and cableRefusal does not refuse, into
/// eq, sized for its arcs; the base found, where it was, is eq's last joint's x.
void cableEquilibrium(const TProblem &problem, TEquilibrium &eq);

/// A point of a solved cable.
struct TCablePoint {
    /// Where it lies, model units, y downward.
    TVector at{0, 0};
    /// The cable's vertical pull there, down towards support 2, force units: its slope is V / H.
    double V = 0;
    /// The pull, |(H, V)|, force units.
    double pull = 0;
};

/// The point of the solved cable eq at horizontal distance x from support 1, 0 <= x <= base;
/// at a point load, just before it.
TCablePoint cablePoint(const TEquilibrium &eq, double x);

/// The lengths of eq's arcs 1..N as they hang, model units.
std::vector<double> arcLengths(const TEquilibrium &eq);

/// Where the cable's vertical pull falls through v: its lowest point for v = 0, its largest sag
/// below the chord for the chord's slope times H; a support where it never does.
TCablePoint cableWhereV(const TEquilibrium &eq, double v);

/// The vertex of the curve of the arc that holds the lowest point, beyond a support where it
/// lies there; nothing for straight lines.
std::optional<TVector> cableVertex(const TEquilibrium &eq);

/// Why a problem is answered in numbers only, by the batch tool, and not shown as a chain: the
/// cable solve takes it (cableSolved); nothing for a chain.
std::optional<std::string> numbersOnly(const TProblem &problem);

/// The force of a load of problem: times g where its loads are masses.
double loadForce(const TProblem &problem, double load);
/// problem with its loads, w and q as forces and no g.
TProblem withForces(const TProblem &problem);
/// Whether two cables meet problem's fact, a pull at a support or the largest, and the one of
/// the larger pull is answered.
bool twoCablesMeet(const TProblem &problem);

}  // namespace calc_unit
