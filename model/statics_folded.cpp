// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cmath>
#include <numbers>

#include "model/statics_internal.h"

// The pivot form, member m described by its force rho and direction e, and the bar that pushes.
// See the note in statics.h.
namespace calc_unit::statics {

namespace {

// The direction at angle phi from the chord, towards y downward.
TDir alongAngle(double phi, TChord chord) {
    const double c = std::cos(phi);
    const double s = std::sin(phi);
    return unitDir(c * chord.c - s * chord.s, s * chord.c + c * chord.s, chord);
}

// d moved by t along the tangent of the circle of directions and brought back to unit length, a
// retraction: a turn by atan(t), which agrees with a turn by t to second order, without
// trigonometry.
TDir turned(const TDir &d, double t, TChord chord) {
    const double r = vecLength({1, t});
    return unitDir((d.c - t * d.s) / r, (d.s + t * d.c) / r, chord);
}

}  // namespace

void pivotAt(const TScaled &p, int m, const TBetween &between, double rho, const TDir &e, int push,
             TState &s) {
    s.pivot = m;
    s.push = push;
    s.H = rho * e.c;
    s.V = p.before[m] + rho * e.s;
    for (int k = 1; k <= p.n; ++k) {
        if (k == m) {
            s.dir[k] = e;
            s.force[k] = rho;
            continue;
        }
        const double v = between[k] + rho * e.s;
        const double r = vecLength({s.H, v});
        s.dir[k] = alongForce(s.H, v, r, p.chord);
        s.force[k] = r;
        if (k == push) {
            s.dir[k] = {-s.dir[k].c, -s.dir[k].s, s.dir[k].versine};
            s.force[k] = -r;
        }
    }
    s.gap = closure(p, s.dir);
}

namespace {

/// The pivot state as a value.
TState pivotState(const TScaled &p, int m, const TBetween &between, double rho, const TDir &e,
                  int push) {
    TState s = sizedState(p);
    pivotAt(p, m, between, rho, e, push, s);
    return s;
}

// Derivatives of the closure by rho and by the turn of e. A pushing bar turns the other way as
// its force turns, which its negative force brings in.
TMatrix pivotJacobian(const TScaled &p, const TState &s) {
    const int m = s.pivot;
    const TDir &e = s.dir[m];
    const double rho = s.force[m];
    TMatrix J{0, -p.len[m] * e.s, 0, p.len[m] * e.c};
    for (int k = 1; k <= p.n; ++k) {
        if (k == m) continue;
        const TDir &d = s.dir[k];
        const double a = p.len[k] / s.force[k];
        const double wx = -d.s;
        const double wy = d.c;
        const double along = wx * e.c + wy * e.s;
        const double across = (-wx * e.s + wy * e.c) * rho;
        J.xx += a * wx * along;
        J.yx += a * wy * along;
        J.xy += a * wx * across;
        J.yy += a * wy * across;
    }
    return J;
}

/// The least Phi_e on one line: where it lies, its value, and whether the search found it.
struct TLineMin {
    double rho = 0;
    double psi = -largest;
    bool found = false;
};

// The least Phi_e, Psi on the line of forces t_m = rho e. dPhi_e/drho grows with rho and is
// positive at 0 (bar m would be slack): safeguarded Newton from the neighbour's answer, doubling
// leftwards until the root is bracketed. The scan needs Phi_e, not rho, so it stops once the
// predicted fall of Phi_e is negligible.
TLineMin lineMin(const TScaled &p, int m, const TBetween &between, const TDir &e, double guess) {
    const double c = e.c;
    const double s = e.s;
    // The span's share along e: base c, less the height's share across.
    const double reach = p.height == 0 ? p.base * c : p.base * c - p.height * s;
    double curve = 0;
    double psi = 0;
    const auto slope = [&](double rho) {
        double d = p.len[m] - reach;
        curve = 0;
        psi = (p.len[m] - reach) * rho;
        for (int k = 1; k <= p.n; ++k) {
            if (k == m) continue;
            const double D = between[k];
            const double r = vecLength({rho * c, D + rho * s});
            d += p.len[k] * (rho + D * s) / r;
            const double q = D * c / r;
            curve += p.len[k] * q * q / r;
            psi += p.len[k] * r;
        }
        return d;
    };
    double lo = -largest;
    double hi = 0;
    double rho = guess < 0 ? guess : -1;
    for (int i = 0; i < lineSteps; ++i) {
        const double d = slope(rho);
        if (!std::isfinite(d) || !std::isfinite(psi)) return {};
        if (d * d <= scanFall * curve * (std::fabs(psi) + p.total)) break;
        if (d < 0)
            lo = rho;
        else
            hi = rho;
        if (hi - lo <= closureTolerance * std::fabs(lo)) break;  // rho is known to rounding
        double next = rho - d / curve;
        if (!(next > lo && next < hi)) next = lo > -largest ? 0.5 * (lo + hi) : 2 * hi;
        if (!(next >= -largestForce)) return {};
        rho = next;
    }
    return {rho, psi, true};
}

// Largest of the line minima over phi within [lo, hi], by golden section.
TState goldenFold(const TScaled &p, int m, const TBetween &between, double lo, double hi,
                  double rho) {
    const TChord chord = p.chord;
    double a = hi - golden * (hi - lo);
    double b = lo + golden * (hi - lo);
    TLineMin fa = lineMin(p, m, between, alongAngle(a, chord), rho);
    TLineMin fb = lineMin(p, m, between, alongAngle(b, chord), rho);
    for (int i = 0; i < goldenSteps; ++i) {
        if (fa.psi >= fb.psi) {
            hi = b;
            b = a;
            fb = fa;
            a = hi - golden * (hi - lo);
            fa = lineMin(p, m, between, alongAngle(a, chord), fb.rho);
        } else {
            lo = a;
            a = b;
            fa = fb;
            b = lo + golden * (hi - lo);
            fb = lineMin(p, m, between, alongAngle(b, chord), fa.rho);
        }
    }
    return fa.psi >= fb.psi ? pivotState(p, m, between, fa.rho, alongAngle(a, chord), m)
                            : pivotState(p, m, between, fb.rho, alongAngle(b, chord), m);
}

// The forces of a nearly straight fold, slopes from the chord small: bar m forward, the others
// back along it. With a_k = V - H tan a - S_k, tan a the chord's slope, each member turns from
// the chord by a_k cos^2 a / H; the closure across asks sum_{k != m} L_k a_k = L_m a_m, which
// gives V - H tan a, and along it sum_{k != m} L_k a_k^2 - L_m a_m^2 = 2 margin H^2 / cos^4 a,
// positive by Cauchy-Schwarz.
TState foldStart(const TScaled &p, int m) {
    double moment = -p.len[m] * p.before[m];
    double length = -p.len[m];
    for (int k = 1; k <= p.n; ++k) {
        if (k == m) continue;
        moment += p.len[k] * p.before[k];
        length += p.len[k];
    }
    const double level = moment / length;
    double q = 0;
    for (int k = 1; k <= p.n; ++k) {
        const double a = level - p.before[k];
        q += (k == m ? -p.len[k] : p.len[k]) * a * a;
    }
    const double root = std::sqrt(q / (2 * p.margin[m]));
    const double H = -(p.chord.c * p.chord.c * root);
    const double V = level - p.chord.c * p.chord.s * root;
    const double a = V - p.before[m];
    const double r = vecLength({H, a});
    TState s = sizedState(p);
    s.force[m] = -r;
    s.dir[m] = alongForce(-H, -a, r, p.chord);
    return s;
}

}  // namespace

// Damped on the residual.
TState pivotNewton(const TScaled &p, int m, double rho, const TDir &start, const TDir &centre,
                   double reach, int push, int steps) {
    TBetween between;
    betweenRow(p, m, between);
    // The state and the trial trade places by their index, so that a step copies nothing.
    TState states[2] = {sizedState(p), sizedState(p)};
    int now = 0;
    pivotAt(p, m, between, rho, start, push, states[now]);
    const double tol = tolerance(p);
    bool polish = false;
    for (int step = 0; step < steps && finiteState(states[now]); ++step) {
        const TState &s = states[now];
        TState &t = states[1 - now];
        const double size = gapSize(s.gap);
        if (size <= tol) {
            if (polish) break;
            polish = true;
        }
        const TMatrix J = pivotJacobian(p, s);
        const double det = J.xx * J.yy - J.xy * J.yx;
        if (!(std::fabs(det) > 0) || !std::isfinite(det)) break;
        const double dRho = -(J.yy * s.gap.x - J.xy * s.gap.y) / det;
        const double dTurn = -(J.xx * s.gap.y - J.yx * s.gap.x) / det;
        double alpha = 1;
        if (std::fabs(dTurn) > largestTurn) alpha = largestTurn / std::fabs(dTurn);
        bool taken = false;
        for (int h = 0; h < halvings; ++h, alpha *= 0.5) {
            const TDir next = turned(s.dir[m], alpha * dTurn, p.chord);
            if (next.c * centre.c + next.s * centre.s < reach) continue;
            pivotAt(p, m, between, s.force[m] + alpha * dRho, next, push, t);
            if (!finiteState(t)) continue;
            if (gapSize(t.gap) < (1 - armijo * alpha) * size ||
                (size <= tol && gapSize(t.gap) <= size)) {
                now = 1 - now;
                taken = true;
                break;
            }
        }
        if (!taken) break;
    }
    return std::move(states[now]);
}

// With phi the angle from the chord and D the span, the others can close the chain only while
// cos phi >= (D^2 + L_m^2 - others^2) / (2 D L_m). The samples span the wider arc
// cos phi >= (L_m - others) / D about phi = 0, which holds that one and is the whole circle
// exactly when that one is. They turn by a fixed rotation, so that only the first costs a sine
// and cosine.
TState solveFold(const TScaled &p, int m) {
    const double margin = p.margin[m];
    if (margin <= straightFold * p.span) {
        const TState start = foldStart(p, m);
        const TState s = pivotNewton(p, m, start.force[m], start.dir[m], start.dir[m], -1, m);
        if (gapSize(s.gap) <= tolerance(p) && s.force[m] < 0) return s;
    }
    const bool circle = !(p.span > 0) || margin >= 2 * p.span;
    const double half = circle ? std::numbers::pi : 2 * std::asin(std::sqrt(margin / (2 * p.span)));
    const double spacing = 2 * half / foldSamples;
    const double first = -half + (circle ? 0 : 0.5 * spacing);
    const double turnC = std::cos(spacing);
    const double turnS = std::sin(spacing);

    TBetween between;
    betweenRow(p, m, between);
    std::array<TLineMin, foldSamples> line{};
    std::array<TDir, foldSamples> dir{};
    double rho = -1;
    double step = 0;
    for (int i = 0; i < foldSamples; ++i) {
        dir[i] = i == 0 ? alongAngle(first, p.chord)
                        : unitDir(dir[i - 1].c * turnC - dir[i - 1].s * turnS,
                                  dir[i - 1].s * turnC + dir[i - 1].c * turnS, p.chord);
        line[i] = lineMin(p, m, between, dir[i], rho + step);
        step = 0;
        if (!line[i].found) continue;
        if (i > 0 && line[i - 1].found) step = line[i].rho - line[i - 1].rho;
        rho = line[i].rho;
    }
    const auto at = [&](int i) {
        if (circle) return line[(i + foldSamples) % foldSamples].psi;
        return i < 0 || i >= foldSamples ? -largest : line[i].psi;
    };
    std::array<int, foldSamples> peaks{};
    int peakCount = 0;
    for (int i = 0; i < foldSamples; ++i)
        if (line[i].found && at(i) >= at(i - 1) && at(i) >= at(i + 1)) peaks[peakCount++] = i;
    std::sort(peaks.begin(), peaks.begin() + peakCount,
              [&](int a, int b) { return line[a].psi > line[b].psi; });

    TState best;
    best.failure = "no folded shape was found";
    if (peakCount == 0) return best;
    for (int j = 0; j < std::min(peakCount, foldRefined); ++j) {
        const int i = peaks[j];
        TState s = pivotNewton(p, m, line[i].rho, dir[i], dir[i], turnC, m);
        if (!(gapSize(s.gap) <= tolerance(p)) || !(s.force[m] < 0)) {
            const double phi = first + i * spacing;
            const TState g = goldenFold(p, m, between, phi - spacing, phi + spacing, line[i].rho);
            s = pivotNewton(p, m, g.force[m], g.dir[m], dir[i], std::cos(2 * spacing), m);
            if (better(p, g, s)) s = g;
        }
        if (j == 0 || better(p, s, best)) best = s;
    }
    return best;
}

// The member of least force is the one whose force a sum of much larger terms would blur; as
// the pivot its force is rho itself, and every other force is rho e plus the loads between, each
// as precise as its own size allows.
TFinished precise(const TScaled &p, TState s) {
    if (!s.failure.empty() || !finiteState(s)) return {std::move(s), 0};
    const double before = drift(p, s);
    if (before <= driftShare * p.base) return {std::move(s), before};
    int least = 1;
    for (int k = 2; k <= p.n; ++k)
        if (std::fabs(s.force[k]) < std::fabs(s.force[least])) least = k;
    TState t = pivotNewton(p, least, s.force[least], s.dir[least], s.dir[least], -1, s.push);
    if (!(gapSize(t.gap) <= tolerance(p))) return {std::move(s), before};
    const double after = drift(p, t);
    if (!(after < before)) return {std::move(s), before};
    for (int k = 1; k <= p.n; ++k)
        if (k == s.push ? !(t.force[k] < 0) : !(t.force[k] >= 0)) return {std::move(s), before};
    return {std::move(t), after};
}

}  // namespace calc_unit::statics
