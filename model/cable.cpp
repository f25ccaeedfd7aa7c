#include "model/cable.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "model/format.h"
#include "model/positions.h"

namespace calc_unit {

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double epsilon = std::numeric_limits<double>::epsilon();
/// Steps of a root finder or a search: each at least halves its bracket or widens it by e^2,
/// and a bracket of doubles in the logarithm of a pull is gone in far fewer.
constexpr int rootSteps = 400;
/// Steps of the golden section for the least pull: 0.618^90 of a bracket of a few e-folds.
constexpr int goldenSteps = 90;
/// How far below the first guess the least pull is looked for, in e-folds of H: a least pull
/// not reached by then is one approached as H falls to 0.
constexpr double troughReach = 60;
/// Points of the scan for a base, and the e-folds they cover below and above the cable's own
/// length scale.
constexpr int baseSamples = 96;
constexpr double baseBelow = 30;
constexpr double baseAbove = 12;
/// Bases of that scan below a length's bound, each halving the gap to it.
constexpr int boundSamples = 90;
/// Width, in e-folds, below which a slope change counts as small for meanSecant's series.
constexpr double seriesBelow = 1e-3;
/// The golden section's ratio, 1 / phi.
constexpr double golden = 0.6180339887498949;

/// A cable stated by the horizontal places of its joints, its forces as forces.
struct TSpan {
    TCableKind kind = TCableKind::none;
    /// w or q, force units per model unit.
    double c = 0;
    double B = 1;
    double h = 0;
    /// x[0] = 0, the loads' places, x[n] = B.
    std::vector<double> x;
    /// P[1..n-1] the point loads; P[0] and P[n] are 0.
    std::vector<double> P;
    int arcs() const { return static_cast<int>(x.size()) - 1; }
};

/// An arc laid from its first joint.
struct TArc {
    double dy = 0;
    double length = 0;
    /// The vertical pull at its end, before the next point load.
    double vEnd = 0;
    /// d dy / d V and d vEnd / d V, for the closure's Newton steps.
    double dyDV = 0;
    double vEndDV = 1;
};

// The mean of sqrt(1 + s^2) over [u1, u0], the divided difference of its integral F; where the
// slopes are close, the series about their middle, which F's difference would cancel away.
double meanSecant(double u0, double u1) {
    const double d = u0 - u1;
    const double m = 0.5 * (u0 + u1);
    const double r2 = 1 + m * m;
    const double r = std::sqrt(r2);
    if (std::fabs(d) <= seriesBelow * (1 + std::fabs(m))) {
        const double d2 = d * d;
        return r + d2 / (24 * r2 * r) + (12 * m * m - 3) * d2 * d2 / (1920 * r2 * r2 * r2 * r);
    }
    const auto F = [](double s) { return 0.5 * (s * std::sqrt(1 + s * s) + std::asinh(s)); };
    return (F(u0) - F(u1)) / d;
}

// Over dx from a first vertical pull V: under w the slope falls by w dx / H; under q, asinh of
// it by dx / a, and the rise and the length are a's multiples of products of sinh and cosh
// about the arc's middle, which keep their digits however flat the arc is.
TArc arcOver(const TSpan &s, double H, double V, double dx) {
    TArc arc;
    const double u0 = V / H;
    if (s.kind != TCableKind::catenary) {
        arc.vEnd = V - s.c * dx;
        const double u1 = arc.vEnd / H;
        arc.dy = dx * 0.5 * (u0 + u1);
        arc.length = dx * meanSecant(u0, u1);
        arc.dyDV = dx / H;
        return arc;
    }
    const double a = H / s.c;
    const double r0 = std::sqrt(1 + u0 * u0);
    const double half = dx / (2 * a);
    const double mid = std::asinh(u0) - half;
    const double sh = 2 * a * std::sinh(half);
    arc.dy = sh * std::sinh(mid);
    arc.length = sh * std::cosh(mid);
    arc.vEnd = V - s.c * arc.length;
    arc.dyDV = arc.length / (H * r0);
    arc.vEndDV = 1 - arc.dy / (a * r0);
    return arc;
}

/// The end of a cable laid from support 1.
struct TLaid {
    double y = 0;
    double dyDV = 0;
    double vEnd = 0;
    double length = 0;
};

TLaid lay(const TSpan &s, double H, double V1) {
    TLaid laid;
    double V = V1;
    double dV = 1;
    const int n = s.arcs();
    for (int k = 1; k <= n; ++k) {
        const TArc arc = arcOver(s, H, V, s.x[k] - s.x[k - 1]);
        laid.y += arc.dy;
        laid.dyDV += arc.dyDV * dV;
        laid.length += arc.length;
        dV *= arc.vEndDV;
        V = arc.vEnd - s.P[k];
    }
    laid.vEnd = V;
    return laid;
}

double totalLoad(const TSpan &s) {
    double total = 0;
    for (const double p : s.P) total += p;
    return total + s.c * (s.kind == TCableKind::catenary ? std::hypot(s.B, s.h) : s.B);
}

// Under w or none the vertical pull at support 1 is a beam's reaction less the chord's share of
// H; under q without point loads the closed form of the catenary through both supports; with
// point loads the end's height rises with V, and Newton's steps inside a bracket find it.
/// The last closure of a search, which starts the next one near its answer.
struct TWarm {
    double H = 0;
    double V1 = nan;
    /// The closure before it.
    double lastH = 0;
    double lastV1 = nan;
};

double closingV(const TSpan &s, double H, TWarm *warm = nullptr) {
    if (s.kind != TCableKind::catenary) {
        double moment = 0.5 * s.c * s.B * s.B;
        for (int j = 1; j < s.arcs(); ++j) moment += s.P[j] * (s.B - s.x[j]);
        return moment / s.B - s.h / s.B * H;
    }
    if (s.arcs() == 1) {
        const double a = H / s.c;
        const double half = s.B / (2 * a);
        return H * std::sinh(half + std::asinh(-s.h / (2 * a * std::sinh(half))));
    }
    const double scale = totalLoad(s) + H;
    double lo = -infinity;
    double hi = infinity;
    // Without point loads V1 = R1 - H h / B, R1 a beam's reaction: a change of H moves V1 by
    // about that of its share of the height.
    // The two closures before, where there are, give its rate.
    double V = totalLoad(s) * 0.5 - s.h / s.B * H;
    if (warm && std::isfinite(warm->V1)) {
        const double rate = std::isfinite(warm->lastV1) && warm->lastH != warm->H
                                ? (warm->V1 - warm->lastV1) / (warm->H - warm->lastH)
                                : -s.h / s.B;
        V = warm->V1 + rate * (H - warm->H);
    }
    const auto done = [&](double V1) {
        if (warm) *warm = {H, V1, warm->H, warm->V1};
        return V1;
    };
    const double closed = epsilon * std::hypot(s.B, s.h);
    for (int i = 0; i < rootSteps; ++i) {
        const TLaid laid = lay(s, H, V);
        const double f = laid.y + s.h;
        if (std::fabs(f) <= closed) return done(V);
        if (f > 0 || std::isnan(f))
            hi = V;
        else
            lo = V;
        double next = V - f / laid.dyDV;
        if (!(next > lo && next < hi) || !std::isfinite(next)) {
            if (std::isfinite(lo) && std::isfinite(hi))
                next = 0.5 * (lo + hi);
            else
                next = std::isfinite(lo) ? lo + 2 * (std::fabs(lo) + scale)
                                         : hi - 2 * (std::fabs(hi) + scale);
        }
        if (std::fabs(next - V) <= 2 * epsilon * (std::fabs(V) + scale)) return done(next);
        V = next;
    }
    return done(V);
}

/// The chord's depth below support 1 at x.
double chordDepth(const TSpan &s, double x) {
    return -s.h * (x / s.B);
}

// The moment at x of a simple beam of the span under the loads: ((B - x) sum_{x_i <= x} P_i x_i
// + x sum_{x_i > x} P_i (B - x_i)) / B and w x (B - x) / 2, every term positive, so that it keeps
// its digits however the loads are spread. Without q the cable lies M(x) / H below the chord.
double beamMoment(const TSpan &s, double x) {
    double before = 0;
    double after = 0;
    for (int j = 1; j < s.arcs(); ++j) {
        if (s.x[j] <= x)
            before += s.P[j] * s.x[j];
        else
            after += s.P[j] * (s.B - s.x[j]);
    }
    return ((s.B - x) * before + x * after) / s.B + 0.5 * s.c * x * (s.B - x);
}

/// A point along the cable of pull (H, V1), just before any point load there.
TCablePoint pointOf(const TSpan &s, double H, double V1, double x) {
    double V = V1;
    double y = 0;
    const int n = s.arcs();
    for (int k = 1; k <= n; ++k) {
        if (x <= s.x[k] || k == n) {
            const TArc arc = arcOver(s, H, V, std::min(x, s.B) - s.x[k - 1]);
            const double v = arc.vEnd;
            const double depth = s.kind == TCableKind::catenary
                                     ? y + arc.dy
                                     : beamMoment(s, x) / H + chordDepth(s, x);
            return {{x, depth}, v, std::hypot(H, v)};
        }
        const TArc arc = arcOver(s, H, V, s.x[k] - s.x[k - 1]);
        y += arc.dy;
        V = arc.vEnd - s.P[k];
    }
    return {{0, 0}, V1, std::hypot(H, V1)};
}

// The vertical pull falls along the cable, by the load within each arc and by each point load:
// where it falls through v lies in an arc, at a joint, or, where it never does, at a support.
TCablePoint whereV(const TSpan &s, double H, double V1, double v) {
    if (V1 <= v) return {{0, 0}, V1, std::hypot(H, V1)};
    double V = V1;
    double y = 0;
    const int n = s.arcs();
    for (int k = 1; k <= n; ++k) {
        const double dx = s.x[k] - s.x[k - 1];
        const TArc arc = arcOver(s, H, V, dx);
        if (arc.vEnd <= v && s.c > 0) {
            const double to = s.kind == TCableKind::catenary
                                  ? H / s.c * (std::asinh(V / H) - std::asinh(v / H))
                                  : (V - v) / s.c;
            const TArc part = arcOver(s, H, V, std::clamp(to, 0.0, dx));
            return {{s.x[k - 1] + std::clamp(to, 0.0, dx), y + part.dy}, v, std::hypot(H, v)};
        }
        y += arc.dy;
        if (k < n && arc.vEnd - s.P[k] <= v) return {{s.x[k], y}, v, std::hypot(H, v)};
        V = arc.vEnd - s.P[k];
    }
    return {{s.B, -s.h}, V, std::hypot(H, V)};
}

bool cableFact(const TFact &fact) {
    switch (fact.kind) {
        case TFactKind::depth:
        case TFactKind::pull:
        case TFactKind::tmax:
        case TFactKind::length:
            return false;
        case TFactKind::sag:
            return fact.joint == 0;
        case TFactKind::lowest:
        case TFactKind::pull1:
        case TFactKind::pull2:
        case TFactKind::angle1:
        case TFactKind::angle2:
            break;
    }
    return true;
}

/// What the cable of pull H, closed, makes of the fact's kind.
double factValue(const TSpan &s, const TFact &fact, double H, TWarm *warm = nullptr) {
    const double V1 = closingV(s, H, warm);
    if (!std::isfinite(V1)) return infinity;
    switch (fact.kind) {
        case TFactKind::pull:
            return H;
        case TFactKind::depth:
            return pointOf(s, H, V1, s.x[fact.joint]).at.y;
        case TFactKind::sag: {
            const double x = fact.joint == 0 ? 0.5 * s.B : s.x[fact.joint];
            return pointOf(s, H, V1, x).at.y - chordDepth(s, x);
        }
        case TFactKind::lowest:
            return whereV(s, H, V1, 0).at.y;
        case TFactKind::length:
            return lay(s, H, V1).length;
        case TFactKind::tmax:
            return std::max(std::hypot(H, V1), std::hypot(H, lay(s, H, V1).vEnd));
        case TFactKind::pull1:
            return std::hypot(H, V1);
        case TFactKind::pull2:
            return std::hypot(H, lay(s, H, V1).vEnd);
        case TFactKind::angle1:
            return std::atan2(V1, H) * degPerRad;
        case TFactKind::angle2:
            return std::atan2(-lay(s, H, V1).vEnd, H) * degPerRad;
    }
    return nan;
}

/// The pulls at the supports and the largest: least at some H, not falling with it.
bool troughFact(TFactKind kind) {
    return kind == TFactKind::tmax || kind == TFactKind::pull1 || kind == TFactKind::pull2;
}

/// A first pull: about that of a cable hanging a tenth of its span.
double firstPull(const TSpan &s) {
    return 1.25 * totalLoad(s);
}

// A root of f, falling in t, found from t0: the bracket widened by e^2 a step, then narrowed by
// the Illinois rule, halving where it does not shrink. A value that is not finite counts as
// large: it comes of a pull so small that the cable's numbers overflow. NaN where the range of
// doubles holds no root.
template <class F>
double fallingRoot(F f, double t0) {
    const auto value = [&f](double t) {
        const double v = f(t);
        return std::isnan(v) ? infinity : v;
    };
    double a = t0;
    double fa = value(a);
    if (fa == 0) return a;
    double b = a;
    double fb = fa;
    for (int i = 0; i < rootSteps && (fa > 0) == (fb > 0); ++i) {
        // A fall of about f itself over a step: near a root of slope -1 to -2 the first step
        // passes it.
        const double size = std::isfinite(fb) ? std::clamp(1.1 * std::fabs(fb), 0.25, 8.0) : 8.0;
        const double step = fb > 0 ? size : -size;
        if (std::fabs(b + step) > 745) return nan;
        a = b;
        fa = fb;
        b += step;
        fb = value(b);
        if (fb == 0) return b;
    }
    if ((fa > 0) == (fb > 0)) return nan;
    if (a > b) {
        std::swap(a, b);
        std::swap(fa, fb);
    }
    // Now f(a) > 0 > f(b); side is the end that moved last.
    int kept = 0;
    int side = 0;
    for (int i = 0; i < rootSteps; ++i) {
        const double width = b - a;
        if (width <= 4 * epsilon * std::max({1.0, std::fabs(a), std::fabs(b)})) break;
        double t = std::isfinite(fa) ? b - fb * (b - a) / (fb - fa) : 0.5 * (a + b);
        if (!(t > a && t < b) || kept >= 3) {
            t = 0.5 * (a + b);
            kept = 0;
        }
        const double ft = value(t);
        // Within rounding of the root: the lifted facts are logarithms, relative in the fact.
        if (std::fabs(ft) <= 4 * epsilon) return t;
        if (ft > 0) {
            a = t;
            fa = ft;
            if (side > 0) fb *= 0.5;
            side = 1;
        } else {
            b = t;
            fb = ft;
            if (side < 0) fa *= 0.5;
            side = -1;
        }
        kept = b - a > 0.5 * width ? kept + 1 : 0;
    }
    return 0.5 * (a + b);
}

/// The least of a trough fact over H > 0 and the logarithm of the pull that has it; reached
/// false where it is only approached as H falls to 0.
struct TTrough {
    double least = infinity;
    double t = 0;
    bool reached = false;
};

TTrough troughOf(const TSpan &s, TFactKind kind, double t0) {
    const TFact fact{kind, 0, 0};
    const auto T = [&](double t) {
        const double v = factValue(s, fact, std::exp(t));
        return std::isfinite(v) ? v : infinity;
    };
    // Up from t0 while the pull falls, then down while it does; the golden section then narrows
    // the last three points, the middle one the least.
    double m = t0;
    double fm = T(m);
    double up = m + 1;
    double fu = T(up);
    while (fu < fm && up - t0 < 700) {
        m = up;
        fm = fu;
        up += 1;
        fu = T(up);
    }
    double down = m - 1;
    double fd = T(down);
    while (fd <= fm) {
        if (t0 - down > troughReach) return {fd, down, false};
        up = m;
        m = down;
        fm = fd;
        down -= 1;
        fd = T(down);
    }
    double lo = down;
    double hi = up;
    for (int i = 0; i < goldenSteps; ++i) {
        const double m1 = hi - golden * (hi - lo);
        const double m2 = lo + golden * (hi - lo);
        if (T(m1) < T(m2))
            hi = m2;
        else
            lo = m1;
    }
    const double t = 0.5 * (lo + hi);
    const double ft = T(t);
    return ft <= fm ? TTrough{ft, t, true} : TTrough{fm, m, true};
}

/// The fact at the limits of H: as H grows the cable lies along the chord, as it falls to 0 it
/// hangs ever deeper.
double straightValue(const TSpan &s, const TFact &fact) {
    switch (fact.kind) {
        case TFactKind::depth:
            return chordDepth(s, s.x[fact.joint]);
        case TFactKind::sag:
            return 0;
        case TFactKind::lowest:
            return std::max(0.0, -s.h);
        case TFactKind::length:
            return std::hypot(s.B, s.h);
        case TFactKind::angle1:
            return std::atan2(-s.h, s.B) * degPerRad;
        case TFactKind::angle2:
            return std::atan2(s.h, s.B) * degPerRad;
        case TFactKind::pull:
        case TFactKind::tmax:
        case TFactKind::pull1:
        case TFactKind::pull2:
            break;
    }
    return 0;
}

/// "depth=2:1.5: ", the fact as a line gives it.
std::string factLead(const TFact &fact) {
    return factWord(fact) + ": ";
}

/// Why no cable of s meets fact alone; empty where one does.
std::string factBound(const TSpan &s, const TFact &fact) {
    const std::string lead = factLead(fact);
    const int loads = s.arcs() - 1;
    if ((fact.kind == TFactKind::depth || fact.kind == TFactKind::sag) &&
        (fact.joint < 0 || fact.joint > loads ||
         (fact.kind == TFactKind::depth && fact.joint == 0)))
        return lead + "joint " + std::to_string(fact.joint) + " is not a loaded joint (1 to " +
               std::to_string(loads) + ")";
    if (troughFact(fact.kind) || fact.kind == TFactKind::pull) return {};
    const double bound = straightValue(s, fact);
    const std::string b = shortestText(bound);
    switch (fact.kind) {
        case TFactKind::depth:
            if (fact.value > bound) return {};
            return lead + "joint " + std::to_string(fact.joint) + " must lie below the line " +
                   "between the supports, " + b + " below support 1";
        case TFactKind::sag:
            if (fact.value > 0) return {};
            return lead +
                   (fact.joint == 0 ? std::string("the cable")
                                    : "joint " + std::to_string(fact.joint)) +
                   " must hang below the line between the supports: a sag above 0";
        case TFactKind::lowest:
            if (fact.value > bound) return {};
            return lead + "the lowest point must lie below the lower support, more than " + b +
                   " below support 1";
        case TFactKind::length:
            if (fact.value > bound) return {};
            return lead + "the cable must be longer than the span, " + b;
        case TFactKind::angle1:
        case TFactKind::angle2:
            if (fact.value > bound && fact.value < 90) return {};
            return lead + "the cable leaves support " +
                   (fact.kind == TFactKind::angle1 ? "1" : "2") + " between " + b +
                   " degrees (along the line between the supports) and 90";
        case TFactKind::pull:
        case TFactKind::tmax:
        case TFactKind::pull1:
        case TFactKind::pull2:
            break;
    }
    return {};
}

/// The pull that makes the cable of s meet fact, or why none does.
double pullFor(const TSpan &s, const TFact &fact, std::string &why) {
    if (std::string bound = factBound(s, fact); !bound.empty()) {
        why = std::move(bound);
        return nan;
    }
    if (fact.kind == TFactKind::pull) return fact.value;
    // Without q a sag below the chord is the beam's moment over H.
    if (s.kind != TCableKind::catenary &&
        (fact.kind == TFactKind::sag || fact.kind == TFactKind::depth)) {
        const double x = fact.joint == 0 ? 0.5 * s.B : s.x[fact.joint];
        return beamMoment(s, x) / (fact.value - straightValue(s, fact));
    }
    const double t0 = std::log(firstPull(s));
    double t = nan;
    if (troughFact(fact.kind)) {
        const TTrough trough = troughOf(s, fact.kind, t0);
        if (fact.value < trough.least * (1 - 4 * epsilon) ||
            (!trough.reached && fact.value <= trough.least)) {
            why = factLead(fact) + "the load needs " +
                  (fact.kind == TFactKind::tmax    ? std::string("a largest pull")
                   : fact.kind == TFactKind::pull1 ? std::string("a pull at support 1")
                                                   : std::string("a pull at support 2")) +
                  (trough.reached ? " of at least " : " of more than ") +
                  shortestText(trough.least);
            return nan;
        }
        if (fact.value <= trough.least) return std::exp(trough.t);
        t = fallingRoot(
            [&](double u) {
                return u < trough.t ? infinity : 1 - factValue(s, fact, std::exp(u)) / fact.value;
            },
            trough.t);
    } else {
        // The fact less its straight value falls about as a power of H: in logarithms the
        // search is nearly along a line. An angle's tangent does so.
        const bool angle = fact.kind == TFactKind::angle1 || fact.kind == TFactKind::angle2;
        const double straight =
            angle ? std::tan(straightValue(s, fact) / degPerRad) : straightValue(s, fact);
        // Past the straight value only by rounding: a pull beyond any root.
        const auto lifted = [&](double v) {
            const double d = (angle ? std::tan(v / degPerRad) : v) - straight;
            return d > 0 ? std::log(d) : -infinity;
        };
        const double goal = lifted(fact.value);
        TWarm warm;
        t = fallingRoot(
            [&](double u) {
                const double v = factValue(s, fact, std::exp(u), &warm);
                return std::isfinite(v) ? lifted(v) - goal : infinity;
            },
            t0);
    }
    if (std::isnan(t)) {
        why = factLead(fact) + "no cable of these loads meets it";
        return nan;
    }
    return std::exp(t);
}

/// A cable of s closed by (H, V1).
struct TSolved {
    TSpan span;
    double H = nan;
    double V1 = nan;
};

/// The length a fact gives the cable's scale by, or a pull over the load per length; 0 for an
/// angle, which gives none.
double factScale(const TSpan &s, const TFact &fact) {
    switch (fact.kind) {
        case TFactKind::depth:
        case TFactKind::sag:
        case TFactKind::lowest:
        case TFactKind::length:
            return std::fabs(fact.value);
        case TFactKind::pull:
        case TFactKind::tmax:
        case TFactKind::pull1:
        case TFactKind::pull2:
            return fact.value / s.c;
        case TFactKind::angle1:
        case TFactKind::angle2:
            break;
    }
    return 0;
}

// The base as the unknown: for each base the first fact's pull, and the base where the second
// fact is met, found from a scan in the logarithm of the base about the facts' own scale, then
// by halves. A fact whose value is the pull goes first, since it needs no search.
bool solveBase(TSolved &solved, const TFact &one, const TFact &two, std::string &why) {
    TSpan &s = solved.span;
    const TFact &inner = two.kind == TFactKind::pull ? two : one;
    const TFact &outer = two.kind == TFactKind::pull ? one : two;
    const std::string both = factWord(one) + " and " + factWord(two) + ": ";
    const double scale = std::max(factScale(s, one), factScale(s, two));
    if (!(scale > 0)) {
        why = both + "two angles fix no span; give a length, a sag, a lowest point or a pull";
        return false;
    }
    if (inner.kind == outer.kind) {
        why = both + "two facts of one kind";
        return false;
    }
    double most = infinity;
    for (const TFact *f : {&one, &two})
        if (f->kind == TFactKind::length) most = std::sqrt((f->value - s.h) * (f->value + s.h));
    const auto miss = [&](double logB) {
        s.B = std::exp(logB);
        s.x.back() = s.B;
        if (!(s.B < most)) return nan;
        std::string ignored;
        const double H = pullFor(s, inner, ignored);
        if (!std::isfinite(H)) return nan;
        return factValue(s, outer, H) - outer.value;
    };
    // Bases evenly apart in their logarithm about the scale, and where a length bounds them,
    // ever closer to that bound, where a cable of little sag lies.
    std::vector<double> bases;
    const double from = std::log(scale) - baseBelow;
    const double step = (baseBelow + baseAbove) / baseSamples;
    for (int i = 0; i <= baseSamples; ++i) bases.push_back(from + i * step);
    if (std::isfinite(most))
        for (int k = 1; k <= boundSamples; ++k)
            bases.push_back(std::log(most) + std::log1p(-std::exp2(-0.5 * k)));
    std::sort(bases.begin(), bases.end());
    double lastT = nan;
    double lastMiss = nan;
    for (const double t : bases) {
        const double m = miss(t);
        if (std::isfinite(m) && std::isfinite(lastMiss) && (m > 0) != (lastMiss > 0)) {
            double lo = lastT;
            double hi = t;
            const bool rising = m > 0;
            for (int j = 0; j < rootSteps && hi - lo > 4 * epsilon * std::fabs(hi); ++j) {
                const double mid = 0.5 * (lo + hi);
                const double mm = miss(mid);
                if (!std::isfinite(mm)) break;
                ((mm > 0) == rising ? hi : lo) = mid;
            }
            miss(0.5 * (lo + hi));
            solved.H = pullFor(s, inner, why);
            solved.V1 = closingV(s, solved.H);
            return std::isfinite(solved.H);
        }
        if (std::isfinite(m)) {
            lastT = t;
            lastMiss = m;
        }
    }
    why = both + "no span meets both";
    return false;
}

/// The span of a problem stated by positions, or of a plain cable, its loads as forces.
TSpan spanOf(const TProblem &p) {
    TSpan s;
    s.kind = cableKind(p);
    s.c = loadForce(p, s.kind == TCableKind::catenary ? p.q : p.w);
    s.B = p.baseUnknown ? 1 : p.base;
    s.h = p.height;
    const int K = p.positions.count();
    s.x.assign(static_cast<std::size_t>(K + 2), 0.0);
    s.P.assign(static_cast<std::size_t>(K + 2), 0.0);
    for (int j = 1; j <= K; ++j) {
        s.x[j] = p.positions[j];
        s.P[j] = loadForce(p, p.loads[j]);
    }
    s.x[K + 1] = s.B;
    return s;
}

/// The cable that problem states, or why none meets it.
std::optional<TSolved> solvePositions(const TProblem &p, std::string &why) {
    TSolved solved{spanOf(p)};
    if (!p.fact) {
        why = "give one of sag, lowest, H, tmax, T1, T2, angle1, angle2, length";
        return {};
    }
    if (p.baseUnknown) {
        if (!p.secondFact) {
            why = "base: give it, or two facts that fix it";
            return {};
        }
        if (p.positions.count() > 0) {
            why = "base: left out only for a cable without point loads";
            return {};
        }
        if (!solveBase(solved, *p.fact, *p.secondFact, why)) return {};
    } else {
        if (p.secondFact) {
            why = "give one fact where the base is given";
            return {};
        }
        solved.H = pullFor(solved.span, *p.fact, why);
        if (!std::isfinite(solved.H)) return {};
        solved.V1 = closingV(solved.span, solved.H);
    }
    if (!std::isfinite(solved.H) || !std::isfinite(solved.V1) || !(solved.H > 0)) {
        if (why.empty()) why = factLead(*p.fact) + "no cable of these loads meets it";
        return {};
    }
    return solved;
}

/// The span of a solved cable.
TSpan spanOf(const TEquilibrium &eq) {
    TSpan s;
    s.kind = eq.cableKind;
    s.c = eq.spread;
    const int n = eq.lineCount;
    s.B = eq.joints[static_cast<std::size_t>(n)].x;
    s.h = -eq.joints[static_cast<std::size_t>(n)].y;
    s.x.assign(static_cast<std::size_t>(n + 1), 0.0);
    s.P.assign(static_cast<std::size_t>(n + 1), 0.0);
    for (int j = 1; j < n; ++j) {
        s.x[j] = eq.joints[static_cast<std::size_t>(j)].x;
        s.P[j] = eq.jointLoads[j];
    }
    s.x[n] = s.B;
    return s;
}

void fill(const TSolved &solved, const TProblem &p, TEquilibrium &eq) {
    const TSpan &s = solved.span;
    const int n = s.arcs();
    const double H = solved.H;
    eq.status = TEquilibriumStatus::hanging;
    eq.cable = true;
    eq.cableKind = s.kind;
    eq.spread = s.c;
    double V = solved.V1;
    double y = 0;
    eq.joints[0] = {0, 0};
    for (int k = 1; k <= n; ++k) {
        const TArc arc = arcOver(s, H, V, s.x[k] - s.x[k - 1]);
        y += arc.dy;
        eq.joints[static_cast<std::size_t>(k)] = {
            s.x[k], s.kind == TCableKind::catenary ? y : pointOf(s, H, solved.V1, s.x[k]).at.y};
        eq.tensions[k] = std::max(std::hypot(H, V), std::hypot(H, arc.vEnd));
        if (k < n) eq.jointLoads[k] = s.P[k];
        V = arc.vEnd - s.P[k];
    }
    const double span = std::hypot(s.B, s.h);
    eq.lengthError = std::fabs(y + s.h) / span;
    eq.joints[static_cast<std::size_t>(n)] = {s.B, -s.h};
    for (int k = 1; k <= n; ++k) {
        const TVector a = eq.joints[static_cast<std::size_t>(k - 1)];
        const TVector b = eq.joints[static_cast<std::size_t>(k)];
        eq.vectors[k] = {b.x - a.x, b.y - a.y};
    }
    eq.H = H;
    eq.V1 = solved.V1;
    eq.V2 = -V;
    eq.balance = 0;
    // A fact met less well than the promise, relative to its own size or to the span's.
    double off = 0;
    for (const std::optional<TFact> *f : {&p.fact, &p.secondFact}) {
        if (!*f) continue;
        const double got = factValue(s, **f, H);
        const double size =
            troughFact((*f)->kind) || (*f)->kind == TFactKind::pull ? std::fabs((*f)->value)
            : (*f)->kind == TFactKind::angle1 || (*f)->kind == TFactKind::angle2 ? 90.0
                                                                                 : span;
        off = std::max(off, std::fabs(got - (*f)->value) / size);
    }
    // The chains' promise, relative to the span or to the fact.
    eq.inexact = !(eq.lengthError <= accuracyPromise) || !(off <= accuracyPromise);
}

}  // namespace

TProblem withForces(const TProblem &problem) {
    TProblem forces = problem;
    for (double &load : forces.loads) load = loadForce(problem, load);
    forces.w = loadForce(problem, problem.w);
    forces.q = loadForce(problem, problem.q);
    forces.g = 0;
    return forces;
}

bool twoCablesMeet(const TProblem &problem) {
    if (!problem.fact || !troughFact(problem.fact->kind) || problem.baseUnknown ||
        !statedByPositions(problem))
        return false;
    const TSpan s = spanOf(problem);
    const TTrough trough = troughOf(s, problem.fact->kind, std::log(firstPull(s)));
    return trough.reached && problem.fact->value > trough.least;
}

double loadForce(const TProblem &problem, double load) {
    return problem.g > 0 ? load * problem.g : load;
}

bool cableSolved(const TProblem &problem) {
    if (!problem.loadsMode) return false;
    return cableKind(problem) != TCableKind::none || problem.g > 0 || problem.baseUnknown ||
           problem.secondFact || (problem.fact && cableFact(*problem.fact));
}

std::optional<std::string> cableRefusal(const TProblem &problem) {
    if (problem.w > 0 && problem.q > 0) return "give w or q, not both";
    if (cableKind(problem) == TCableKind::none && !problem.baseUnknown && !problem.secondFact &&
        !(problem.fact && cableFact(*problem.fact)))
        return statedByPositions(problem) ? positionsRefusal(withForces(problem)) : std::nullopt;
    if (!statedByPositions(problem))
        return "a cable under a distributed load is stated by load positions and a fact";
    std::string why;
    if (!solvePositions(problem, why)) return why;
    return {};
}

void cableEquilibrium(const TProblem &problem, TEquilibrium &eq) {
    if (cableKind(problem) == TCableKind::none && !problem.baseUnknown && !problem.secondFact &&
        !(problem.fact && cableFact(*problem.fact))) {
        eq = trueEquilibrium(withForces(problem));
        return;
    }
    std::string why;
    if (const std::optional<TSolved> solved = solvePositions(problem, why))
        fill(*solved, problem, eq);
}

TCablePoint cablePoint(const TEquilibrium &eq, double x) {
    return pointOf(spanOf(eq), eq.H, eq.V1, x);
}

TCablePoint cableWhereV(const TEquilibrium &eq, double v) {
    return whereV(spanOf(eq), eq.H, eq.V1, v);
}

std::vector<double> arcLengths(const TEquilibrium &eq) {
    const TSpan s = spanOf(eq);
    std::vector<double> lengths;
    double V = eq.V1;
    for (int k = 1; k <= s.arcs(); ++k) {
        const TArc arc = arcOver(s, eq.H, V, s.x[k] - s.x[k - 1]);
        lengths.push_back(arc.length);
        V = arc.vEnd - s.P[k];
    }
    return lengths;
}

std::optional<TVector> cableVertex(const TEquilibrium &eq) {
    if (eq.cableKind == TCableKind::none || !(eq.spread > 0)) return {};
    const TSpan s = spanOf(eq);
    // The arc that holds the lowest point, or whose end is: where the vertical pull falls
    // through 0, or the last arc where it never does.
    double V = eq.V1;
    int k = 1;
    for (; k < s.arcs(); ++k) {
        const double next = arcOver(s, eq.H, V, s.x[k] - s.x[k - 1]).vEnd - s.P[k];
        if (next <= 0) break;
        V = next;
    }
    const double to = s.kind == TCableKind::catenary ? eq.H / s.c * std::asinh(V / eq.H) : V / s.c;
    const TCablePoint start = pointOf(s, eq.H, eq.V1, s.x[k - 1]);
    return TVector{s.x[k - 1] + to, start.at.y + arcOver(s, eq.H, V, to).dy};
}

}  // namespace calc_unit
