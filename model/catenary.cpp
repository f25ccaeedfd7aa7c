#include "model/catenary.h"

#include <algorithm>
#include <cmath>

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

}  // namespace

// With R = sqrt(L^2 - h^2), a catenary through both supports has 2 a sinh(B / (2 a)) = R, so
// u = B / (2 a) solves sinh(u) - u = (R / B - 1) u: the left side is convex and the root is
// reached by Newton from above without overshooting. Its vertex lies at B / 2 - a atanh(h / L).
std::optional<TCatenary> catenaryOf(double base, double height, double length) {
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
    curve.parameter = base / (2 * u);
    const double a = curve.parameter;
    curve.lowest.x = base / 2 - a * std::atanh(height / length);
    curve.lowest.y = a * coshLess(curve.lowest.x / a);
    if (!std::isfinite(curve.lowest.x) || !std::isfinite(curve.lowest.y)) return std::nullopt;
    return curve;
}

std::optional<TCatenary> chainCatenary(const TProblem &problem) {
    const std::optional<TProblem> byLengths = lengthsStated(problem);
    if (!byLengths) return std::nullopt;
    double length = 0;
    for (const double segment : byLengths->lineLen) length += segment;
    return catenaryOf(problem.base, problem.height, length);
}

double catenaryY(const TCatenary &curve, double x) {
    const double a = curve.parameter;
    return curve.lowest.y - a * coshLess((x - curve.lowest.x) / a);
}

// The nearest point of the curve, where (x - p.x) + (y(x) - p.y) y'(x) = 0, by Newton from the
// point's own x; a step that would not bring the curve nearer is halved.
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
    return best;
}

double largestDistance(const TCatenary &curve, const TEquilibrium &eq) {
    double worst = 0;
    for (int j = 1; j < eq.lineCount; ++j)
        worst = std::max(worst, catenaryDistance(curve, eq.joints[static_cast<std::size_t>(j)]));
    return worst;
}

}  // namespace calc_unit
