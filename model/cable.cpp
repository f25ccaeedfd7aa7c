// SPDX-License-Identifier: GPL-3.0-or-later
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
/// Newton's steps on a closure and a fact at once: from a parabola's pull a handful close them,
/// and a search that needs more is left to the search in H alone.
constexpr int newtonSteps = 40;
/// Halvings of a Newton step before it is given up: 2^-40 of a step is below any miss left.
constexpr int halvings = 40;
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
    // sinh and cosh of mid from one exponential, sinh by expm1 so that it keeps its digits near 0.
    const double em = std::expm1(mid);
    const double e = em + 1;
    arc.dy = sh * (0.5 * em * (1 + 1 / e));
    arc.length = sh * (0.5 * (e + 1 / e));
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

/// The larger of a pair of misses.
double missSize(TVector miss) {
    return std::max(std::fabs(miss.x), std::fabs(miss.y));
}

// Newton's steps on a pair of misses of (log H, V1), the Jacobian by differences, each step at
// most a factor e^2 of the pull and halved until the larger miss shrinks, until it is within
// done. The size where the steps ended.
template <class Misses>
double pairNewton(Misses misses, double &t, double &v, double done) {
    TVector miss = misses(t, v);
    double size = missSize(miss);
    for (int step = 0; step < newtonSteps && std::isfinite(size) && size > done; ++step) {
        const double dt = 1e-7;
        const double dv = 1e-7 * (std::fabs(v) + std::exp(t));
        const TVector mt = misses(t + dt, v);
        const TVector mv = misses(t, v + dv);
        const double jxt = (mt.x - miss.x) / dt;
        const double jyt = (mt.y - miss.y) / dt;
        const double jxv = (mv.x - miss.x) / dv;
        const double jyv = (mv.y - miss.y) / dv;
        const double det = jxt * jyv - jxv * jyt;
        if (!(std::fabs(det) > 0)) break;
        double st = -(jyv * miss.x - jxv * miss.y) / det;
        double sv = -(jxt * miss.y - jyt * miss.x) / det;
        if (std::fabs(st) > 2) {
            sv *= 2 / std::fabs(st);
            st = std::copysign(2.0, st);
        }
        bool taken = false;
        for (int half = 0; half < halvings && !taken; ++half, st *= 0.5, sv *= 0.5) {
            const TVector next = misses(t + st, v + sv);
            if (missSize(next) < size) {
                t += st;
                v += sv;
                miss = next;
                size = missSize(next);
                taken = true;
            }
        }
        if (!taken) break;
    }
    return size;
}

// A length's pull with point loads under q: Newton's steps in (log H, V1) on the closure and the
// length at once, its Jacobian by differences, each step halved until the misses shrink; from
// the parabola's pull, whose length exceeds the span by the integral of its beam's shear squared
// over 2 H^2 cos^-3 of the chord. NaN where the steps stall: the search in H alone answers then.
double lengthPull(const TSpan &s, double length) {
    const double span = std::hypot(s.B, s.h);
    const double beta = s.h / s.B;
    const double w = s.c * std::sqrt(1 + beta * beta);
    double shear = 0.5 * w * s.B;
    for (int j = 1; j < s.arcs(); ++j) shear += s.P[j] * (s.B - s.x[j]) / s.B;
    double squares = 0;
    for (int k = 1; k <= s.arcs(); ++k) {
        const double dx = s.x[k] - s.x[k - 1];
        const double end = shear - w * dx;
        squares += dx * (shear * shear + shear * end + end * end) / 3;
        shear = end - s.P[k];
    }
    const double cube = std::pow(1 + beta * beta, 1.5);
    double t = 0.5 * std::log(squares / (2 * (length - span) * cube));
    double V1 = closingV(s, std::exp(t));
    const auto misses = [&](double u, double v) {
        const TLaid laid = lay(s, std::exp(u), v);
        return TVector{(laid.y + s.h) / span, laid.length / length - 1};
    };
    return pairNewton(misses, t, V1, 4 * epsilon) <= 1e-12 ? std::exp(t) : nan;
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
    if (s.kind == TCableKind::catenary && s.arcs() > 1 && fact.kind == TFactKind::length)
        if (const double H = lengthPull(s, fact.value); std::isfinite(H)) return H;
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
        if (why.empty())
            why = factLead(*p.fact) + (std::isfinite(solved.H) && solved.H > 0
                                           ? "the cable's numbers leave the range of doubles"
                                           : "no cable of these loads meets it");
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

/// eq's members as the chords between its joints.
void layChords(TEquilibrium &eq) {
    for (int k = 1; k <= eq.lineCount; ++k) {
        const TVector from = eq.joints[static_cast<std::size_t>(k - 1)];
        const TVector to = eq.joints[static_cast<std::size_t>(k)];
        eq.vectors[k] = {to.x - from.x, to.y - from.y};
    }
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
    layChords(eq);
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

/// An arc of given length laid from its first vertical pull.
struct TLengthArc {
    double dx = 0;
    double dy = 0;
    double vEnd = 0;
};

// Under q the arc's weight is q L whatever its shape: its last slope is known, and dx and dy are
// a's multiples of the change of asinh and of sqrt(1 + u^2), each written as a quotient that
// keeps its digits for a flat arc. Under w the weight is w dx: the slope falls by delta, with
// delta times the mean secant over the arc equal to w L / H, which Newton's steps find.
TLengthArc arcOfLength(TCableKind kind, double c, double H, double V, double L) {
    TLengthArc arc;
    const double u0 = V / H;
    const double r0 = std::sqrt(1 + u0 * u0);
    if (kind == TCableKind::catenary) {
        const double u1 = (V - c * L) / H;
        const double r1 = std::sqrt(1 + u1 * u1);
        const double sum = u0 + u1;
        const double turn =
            u0 * u1 > 0 ? (c * L / H) * sum / (u0 * r1 + u1 * r0) : u0 * r1 - u1 * r0;
        arc.dx = H / c * std::asinh(turn);
        arc.dy = L * sum / (r0 + r1);
        arc.vEnd = V - c * L;
        return arc;
    }
    const double k = c * L / H;
    double delta = k / r0;
    for (int i = 0; i < rootSteps && k > 0; ++i) {
        const double u1 = u0 - delta;
        const double miss = delta * meanSecant(u0, u1) - k;
        const double next = std::max(0.5 * delta, delta - miss / std::sqrt(1 + u1 * u1));
        if (std::fabs(next - delta) <= 4 * epsilon * delta) break;
        delta = next;
    }
    const double u1 = u0 - delta;
    arc.dx = L / meanSecant(u0, u1);
    arc.dy = arc.dx * 0.5 * (u0 + u1);
    arc.vEnd = V - c * arc.dx;
    return arc;
}

/// A cable stated by the lengths of its arcs and the point loads between them, forces as forces.
struct TArcs {
    TCableKind kind = TCableKind::none;
    double c = 0;
    double B = 1;
    double h = 0;
    std::vector<double> L;  ///< L[1..n]
    std::vector<double> P;  ///< P[1..n-1]; P[0] and P[n] are 0
    int arcs() const { return static_cast<int>(L.size()) - 1; }
};

/// How far the arcs laid from support 1 at pull (H, V1) end from support 2.
TVector arcsMiss(const TArcs &a, double H, double V1) {
    double x = 0;
    double y = 0;
    double V = V1;
    for (int k = 1; k <= a.arcs(); ++k) {
        const TLengthArc arc = arcOfLength(a.kind, a.c, H, V, a.L[k]);
        x += arc.dx;
        y += arc.dy;
        V = arc.vEnd - a.P[k];
    }
    return {x - a.B, y + a.h};
}

// Newton's steps on the closure in (log H, V1), its Jacobian by differences, each step halved
// until the miss shrinks; from the pull of the chain of the same lengths with each arc's load
// hung half at each of its ends.
bool closeArcs(const TArcs &a, double &H, double &V1) {
    const double span = std::hypot(a.B, a.h);
    double t = std::log(H);
    const auto misses = [&](double u, double v) {
        const TVector miss = arcsMiss(a, std::exp(u), v);
        return TVector{miss.x / span, miss.y / span};
    };
    const double size = pairNewton(misses, t, V1, 4 * epsilon);
    H = std::exp(t);
    return size <= accuracyPromise;
}

/// The arcs of a problem stated by lengths, its loads as forces.
TArcs arcsOf(const TProblem &p) {
    TArcs a;
    a.kind = cableKind(p);
    a.c = loadForce(p, a.kind == TCableKind::catenary ? p.q : p.w);
    a.B = p.base;
    a.h = p.height;
    const int n = p.lineLen.count();
    a.L.assign(static_cast<std::size_t>(n + 1), 0.0);
    a.P.assign(static_cast<std::size_t>(n + 1), 0.0);
    for (int k = 1; k <= n; ++k) a.L[k] = p.lineLen[k];
    for (int j = 1; j < n; ++j) a.P[j] = loadForce(p, p.loads[j]);
    return a;
}

// Shorter than the span: no shape; as long: taut, straight along the chord with unbounded
// forces; longer: the arcs closed from the chain of lumped loads.
void solveArcs(const TProblem &p, TEquilibrium &eq) {
    const TArcs a = arcsOf(p);
    const int n = a.arcs();
    double total = 0;
    for (int k = 1; k <= n; ++k) total += a.L[k];
    const double span = std::hypot(a.B, a.h);
    if (total < span) return;
    eq.cable = true;
    eq.cableKind = a.kind;
    eq.spread = a.c;
    eq.jointLoads = TSeries<double>(n - 1, 0.0);
    for (int j = 1; j < n; ++j) eq.jointLoads[j] = a.P[j];
    if (total == span) {
        eq.status = TEquilibriumStatus::taut;
        double along = 0;
        for (int k = 1; k <= n; ++k) {
            along += a.L[k];
            eq.joints[static_cast<std::size_t>(k)] = {a.B * along / span, -a.h * along / span};
            eq.tensions[k] = nan;
        }
        eq.joints[static_cast<std::size_t>(n)] = {a.B, -a.h};
        layChords(eq);
        eq.H = nan;
        eq.V1 = nan;
        eq.V2 = nan;
        eq.balance = nan;
        return;
    }
    TProblem chain;
    chain.base = a.B;
    chain.height = a.h;
    chain.lineLen = TSeries<double>(n, 0.0);
    chain.loads = TSeries<double>(n - 1, 0.0);
    for (int k = 1; k <= n; ++k) {
        chain.lineLen[k] = a.L[k];
        const double weight =
            a.c * (a.kind == TCableKind::catenary ? a.L[k] : a.L[k] * a.B / total);
        if (k > 1) chain.loads[k - 1] += 0.5 * weight;
        if (k < n) chain.loads[k] += 0.5 * weight + a.P[k];
    }
    const TEquilibrium start = trueEquilibrium(chain);
    double H = hasShape(start) && start.H > 0 ? start.H : a.c * total;
    double V1 = hasShape(start) && std::isfinite(start.V1)
                    ? start.V1 + 0.5 * a.c * (a.kind == TCableKind::catenary ? a.L[1] : 0)
                    : 0.5 * a.c * total;
    const bool closed = closeArcs(a, H, V1);
    if (!std::isfinite(H) || !std::isfinite(V1)) {
        eq.status = TEquilibriumStatus::failed;
        eq.failure = "the arcs did not close";
        return;
    }
    eq.status = TEquilibriumStatus::hanging;
    double V = V1;
    TVector at{0, 0};
    for (int k = 1; k <= n; ++k) {
        const TLengthArc arc = arcOfLength(a.kind, a.c, H, V, a.L[k]);
        at = {at.x + arc.dx, at.y + arc.dy};
        eq.joints[static_cast<std::size_t>(k)] = at;
        eq.tensions[k] = std::max(std::hypot(H, V), std::hypot(H, arc.vEnd));
        V = arc.vEnd - a.P[k];
    }
    eq.lengthError = std::hypot(at.x - a.B, at.y + a.h) / span;
    eq.joints[static_cast<std::size_t>(n)] = {a.B, -a.h};
    layChords(eq);
    eq.H = H;
    eq.V1 = V1;
    eq.V2 = -V;
    eq.balance = 0;
    eq.inexact = !closed || !(eq.lengthError <= accuracyPromise);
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
    if (!statedByPositions(problem)) return {};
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
    if (!statedByPositions(problem)) return solveArcs(problem, eq);
    std::string why;
    if (const std::optional<TSolved> solved = solvePositions(problem, why))
        fill(*solved, problem, eq);
}

std::optional<std::string> numbersOnly(const TProblem &problem) {
    if (!cableSolved(problem)) return {};
    return "a cable under w or q, loads given as masses, a base to find and the facts sag=S, "
           "lowest, T1, T2, angle1 and angle2 are answered by quenbry-solve only";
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
