// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <vector>

#include "model/calc_unit.h"
#include "model/statics.h"

// The catenary: the curve a uniform flexible chain hangs in, the shape a chain of many equal bars
// comes ever closer to. Same frame as the chain: support 1 at (0, 0), support 2 at
// (base, -height), y downward.
namespace calc_unit {

/// A catenary through both supports: y(x) = lowest.y - parameter (cosh((x - lowest.x) /
/// parameter) - 1), y downward.
struct TCatenary {
    /// a: the horizontal pull over the weight per length, model units.
    double parameter = 1;
    /// Its vertex, the lowest point of the whole curve, model units; it lies beyond a support
    /// where one support stands far above the other.
    TVector lowest{0, 0};
};

/// The catenary of the given length between (0, 0) and (base, -height); none when the length is
/// not longer than the span, or when its numbers leave the range of doubles.
std::optional<TCatenary> catenaryOf(double base, double height, double length);

/// The catenary as long as the lengths summed, between the same supports: the sum is taken over a
/// power of two, so that a chain longer than the largest double still has its curve.
std::optional<TCatenary> catenaryOfLengths(double base, double height,
                                           const std::vector<double> &lengths);

/// The catenary as long as the chain of problem, between its supports: its lengths summed, those
/// of a statement by positions the lengths it comes to. None where no catenary is that long, or
/// where the positions state no chain.
std::optional<TCatenary> chainCatenary(const TProblem &problem);

/// Its height at x, y downward.
double catenaryY(const TCatenary &curve, double x);

/// The distance of point p from the curve, model units.
double catenaryDistance(const TCatenary &curve, TVector p);

/// The largest distance of eq's inner joints from the curve, model units; 0 with none.
double largestDistance(const TCatenary &curve, const TEquilibrium &eq);

}  // namespace calc_unit
