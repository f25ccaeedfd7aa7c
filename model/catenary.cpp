// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/catenary.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "model/positions.h"

namespace calc_unit {

namespace {

/// Newton steps of the two solves: each converges from one side in a handful; the rest bounds
/// the cost of a curve at the edge of the double range.
constexpr int newtonSteps = 100;
/// Below this argument sinh(u) - u comes from its series, which keeps its digits there.
constexpr double seriesBelow = 0.1;

/// sinh(u) - u without the cancellation of the difference for small u.
double sinhLess(double u) {
    if (std::fabs(u) >= seriesBelow) return std::sinh(u) - u;
    const double u2 = u * u;
    return u * u2 / 6 * (1 + u2 / 20 * (1 + u2 / 42 * (1 + u2 / 72)));
}

/// 2 sinh^2(v / 2) = cosh(v) - 1 without its cancellation.
double coshLess(double v) {
    const double s = std::sinh(v / 2);
    return 2 * s * s;
}

// With R = sqrt(L^2 - h^2), a catenary through both supports has 2 a sinh(B / (2 a)) = R, so
// u = B / (2 a) solves sinh(u) - u = (R / B - 1) u: the left side is convex and the root is
// reached by Newton from above without overshooting. Its vertex lies at B / 2 - a atanh(h / L).
// Lengths come over a power of two near the largest of them, so that no square leaves the doubles.
std::optional<TCatenary> scaledCatenary(double base, double height, double length, double unit) {
    const double span = std::hypot(base, height);
    if (!(base > 0) || !(length > span) || !std::isfinite(length)) return std::nullopt;
    const double reach = std::sqrt((length - height) * (length + height));
    // R / B - 1, worked out from L - span so that a chain hardly longer than its span keeps it.
    const double over = (length - span) * (length + span) / ((reach + base) * base);
    if (!(over > 0) || !std::isfinite(over)) return std::nullopt;
    double u = std::min(std::sqrt(6 * over), 2 * std::log(2 * (over + 1)) + 1);
    for (int i = 0; i < newtonSteps; ++i) {
        const double f = sinhLess(u) - over * u;
        const double slope = std::cosh(u) - 1 - over;
        if (!(slope > 0) || !(f > 0)) break;
        const double next = u - f / slope;
        if (!(next < u)) break;
        u = next;
    }
    if (!(u > 0) || !std::isfinite(u)) return std::nullopt;
    TCatenary curve;
    const double a = base / (2 * u);
    const double lowestX = base / 2 - a * std::atanh(height / length);
    curve.parameter = a * unit;
    curve.lowest = {lowestX * unit, a * coshLess(lowestX / a) * unit};
    if (!std::isfinite(curve.parameter) || !std::isfinite(curve.lowest.x) ||
        !std::isfinite(curve.lowest.y) || !(curve.parameter > 0))
        return std::nullopt;
    return curve;
}

/// The power of two at or below the largest of the values, 1 where none is finite and positive.
double unitOf(std::initializer_list<double> values) {
    double largest = 0;
    for (const double v : values)
        if (std::isfinite(v)) largest = std::max(largest, std::fabs(v));
    return largest > 0 ? std::ldexp(1.0, std::ilogb(largest)) : 1;
}

}  // namespace

std::optional<TCatenary> catenaryOf(double base, double height, double length) {
    const double unit = unitOf({base, height, length});
    return scaledCatenary(base / unit, height / unit, length / unit, unit);
}

std::optional<TCatenary> catenaryOfLengths(double base, double height,
                                           const std::vector<double> &lengths) {
    double longest = 0;
    for (const double L : lengths) longest = std::max(longest, L);
    const double unit = unitOf({base, height, longest});
    double length = 0;
    for (const double L : lengths) length += L / unit;
    return scaledCatenary(base / unit, height / unit, length, unit);
}

std::optional<TCatenary> chainCatenary(const TProblem &problem) {
    const std::optional<TProblem> byLengths = lengthsStated(problem);
    if (!byLengths) return std::nullopt;
    return catenaryOfLengths(problem.base, problem.height, byLengths->lineLen.values());
}

double catenaryY(const TCatenary &curve, double x) {
    const double a = curve.parameter;
    return curve.lowest.y - a * coshLess((x - curve.lowest.x) / a);
}

namespace {

/// acosh(1 + z) for z >= 0, without the cancellation of 1 + z for small z.
double acoshOnePlus(double z) {
    return std::log1p(z + std::sqrt(z * (z + 2)));
}

/// Samples of the arc within reach of a point, evenly along its length, before the nearest is
/// refined: an arc that near holds at most two nearest points, far more than 64 apart.
constexpr int arcSamples = 64;
/// Golden-section steps that refine the nearest sample: they shrink its bracket by 0.618^80,
/// past the rounding of the arc length.
constexpr int goldenSteps = 80;

}  // namespace

// Newton from the point's own x finds the nearest point where the curve is gentle there; where
// it is steep (a chain far beside a tight curve) the curve at that x lies far away, and only the
// arc within the distance found so far can hold a nearer point: its samples, evenly along its
// length from the vertex, and a golden section about the best of them find it.
double catenaryDistance(const TCatenary &curve, TVector p) {
    const double a = curve.parameter;
    const auto distance = [&](double x) { return std::hypot(x - p.x, catenaryY(curve, x) - p.y); };
    double x = p.x;
    double best = distance(x);
    for (int i = 0; i < newtonSteps; ++i) {
        const double t = (x - curve.lowest.x) / a;
        const double slope = -std::sinh(t);
        const double bend = -std::cosh(t) / a;
        const double off = catenaryY(curve, x) - p.y;
        const double g = (x - p.x) + off * slope;
        const double dg = 1 + slope * slope + off * bend;
        double step = dg > 0 ? -g / dg : -g;
        bool nearer = false;
        for (int h = 0; h < 60 && !nearer; ++h, step *= 0.5) {
            const double d = distance(x + step);
            if (d < best) {
                best = d;
                x += step;
                nearer = true;
            }
        }
        if (!nearer) break;
    }
    best = std::min(best, std::hypot(p.x - curve.lowest.x, p.y - curve.lowest.y));
    // The arc within best of p: x within best of p.x, and the curve no more than best above p.
    const double halfWidth = a * acoshOnePlus(std::max(0.0, curve.lowest.y - p.y + best) / a);
    const double lo = std::max(p.x - best, curve.lowest.x - halfWidth);
    const double hi = std::min(p.x + best, curve.lowest.x + halfWidth);
    if (!(lo < hi)) return best;
    const auto arcX = [&](double s) { return curve.lowest.x + a * std::asinh(s / a); };
    const auto arcDistance = [&](double s) { return distance(arcX(s)); };
    const double sLo = a * std::sinh((lo - curve.lowest.x) / a);
    const double sHi = a * std::sinh((hi - curve.lowest.x) / a);
    if (!std::isfinite(sLo) || !std::isfinite(sHi)) return best;
    const double ds = (sHi - sLo) / arcSamples;
    int nearest = 0;
    double nearestDistance = arcDistance(sLo);
    for (int i = 1; i <= arcSamples; ++i) {
        const double d = arcDistance(sLo + i * ds);
        if (d < nearestDistance) {
            nearestDistance = d;
            nearest = i;
        }
    }
    double left = sLo + std::max(nearest - 1, 0) * ds;
    double right = sLo + std::min(nearest + 1, arcSamples) * ds;
    constexpr double golden = 0.6180339887498949;
    double m1 = right - golden * (right - left);
    double m2 = left + golden * (right - left);
    double d1 = arcDistance(m1);
    double d2 = arcDistance(m2);
    for (int i = 0; i < goldenSteps; ++i) {
        if (d1 < d2) {
            right = m2;
            m2 = m1;
            d2 = d1;
            m1 = right - golden * (right - left);
            d1 = arcDistance(m1);
        } else {
            left = m1;
            m1 = m2;
            d1 = d2;
            m2 = left + golden * (right - left);
            d2 = arcDistance(m2);
        }
    }
    return std::min({best, nearestDistance, d1, d2});
}

double largestDistance(const TCatenary &curve, const TEquilibrium &eq) {
    double worst = 0;
    for (int j = 1; j < eq.lineCount; ++j)
        worst = std::max(worst, catenaryDistance(curve, eq.joints[static_cast<std::size_t>(j)]));
    return worst;
}

}  // namespace calc_unit
