// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <array>
#include <cmath>

#include "model/statics_internal.h"

// Every member pulling: Newton on Psi in (H, V). See the note in statics.h.
namespace calc_unit::statics {

namespace {

// Psi for H > 0 about the chord: spare (t_n . c) + c.s sum L_k (S_n - S_k) + sum L_k (|t_k| -
// t_k . c), each last term taken without cancellation. Between level supports that is
// H spare + sum L_k (|t_k| - H).
double hangPsi(const TScaled &p, const TState &s) {
    const TChord c = p.chord;
    double psi = (s.H * c.c + (s.V - p.before[p.n]) * c.s) * p.spare;
    if (p.height != 0) psi += c.s * p.moment;
    for (int k = 1; k <= p.n; ++k) {
        const double v = s.V - p.before[k];
        const double along = s.H * c.c + v * c.s;
        const double across = v * c.c - s.H * c.s;
        psi += along >= 0 ? p.len[k] * across * (across / (s.force[k] + along))
                          : p.len[k] * (s.force[k] - along);
    }
    return psi;
}

// Hessian of Psi: sum L_k / |t_k| w_k w_k^T, w_k normal to segment k; its determinant as a sum
// of squares, so that it stays positive for nearly parallel members. Short chains sum it over
// their pairs of members, each member's weight L_k / |t_k| held for the pairs after it; longer
// ones take J again in the frame of its own axes, where it is the product of its two diagonal
// sums of squares, each a sum of positive terms, and work each weight out again there.
TMatrix hangHessian(const TScaled &p, const TState &s, double &det) {
    TMatrix J;
    det = 0;
    std::array<double, termByTerm + 1> weights{};
    for (int k = 1; k <= p.n; ++k) {
        const double a = p.len[k] / s.force[k];
        const TDir &d = s.dir[k];
        J.xx += a * d.s * d.s;
        J.xy -= a * d.c * d.s;
        J.yy += a * d.c * d.c;
        if (p.n > termByTerm) continue;
        for (int i = 1; i < k; ++i) {
            const double cross = s.dir[i].s * d.c - s.dir[i].c * d.s;
            det += weights[i] * a * cross * cross;
        }
        weights[k] = a;
    }
    J.yx = J.xy;
    if (p.n <= termByTerm) return J;
    // The axes of J: the angle whose double has tangent 2 xy / (xx - yy).
    const double phi = 0.5 * std::atan2(2 * J.xy, J.xx - J.yy);
    const double c = std::cos(phi);
    const double sn = std::sin(phi);
    double first = 0;
    double second = 0;
    double mixed = 0;
    for (int k = 1; k <= p.n; ++k) {
        // The normal (-s, c) of member k on the two axes.
        const double a = p.len[k] / s.force[k];
        const TDir &d = s.dir[k];
        const double u = -d.s * c + d.c * sn;
        const double w = d.s * sn + d.c * c;
        first += a * u * u;
        second += a * w * w;
        mixed += a * u * w;
    }
    det = first * second - mixed * mixed;
    return J;
}

// Closed within `factor` tolerances, with the pivot, if any, pulling: the other members pull in a
// state of either form.
bool pulls(const TScaled &p, const TState &s, double factor = 1) {
    return gapSize(s.gap) <= factor * tolerance(p) && s.force[s.pivot] >= 0;
}

// Damped Newton: a step is taken when Psi falls enough or, once Psi is too flat to tell, when
// the residual halves; H stays positive.
TState hangNewton(const TScaled &p, double H, double V, int steps) {
    // The state and the trial trade places by their index, so that a step copies nothing.
    TState states[2] = {sizedState(p), sizedState(p)};
    int now = 0;
    hangAt(p, H, V, states[now]);
    double psi = hangPsi(p, states[now]);
    const double tol = tolerance(p);
    bool polish = false;
    for (int step = 0; step < steps && finiteState(states[now]); ++step) {
        const TState &s = states[now];
        TState &t = states[1 - now];
        if (gapSize(s.gap) <= tol) {
            if (polish) break;
            polish = true;
        }
        double det = 0;
        const TMatrix J = hangHessian(p, s, det);
        if (!(det > 0)) break;
        const double dH = -(J.yy * s.gap.x - J.xy * s.gap.y) / det;
        const double dV = -(J.xx * s.gap.y - J.yx * s.gap.x) / det;
        const double slope = s.gap.x * dH + s.gap.y * dV;
        double alpha = 1;
        if (s.H + dH < s.H * floorH) alpha = (1 - floorH) * s.H / -dH;
        bool taken = false;
        for (int h = 0; h < halvings; ++h, alpha *= 0.5) {
            hangAt(p, s.H + alpha * dH, s.V + alpha * dV, t);
            if (!finiteState(t)) continue;
            const double tpsi = hangPsi(p, t);
            if (tpsi <= psi + armijo * alpha * slope ||
                gapSize(t.gap) < residualCut * gapSize(s.gap)) {
                now = 1 - now;
                psi = tpsi;
                taken = true;
                break;
            }
        }
        if (!taken) break;
    }
    return std::move(states[now]);
}

// The forces of a chain nearly straight along its chord, of slope tan a = c.s / c.c: each member
// turns from the chord by w_k cos^2 a / H, with w_k = V - H tan a - S_k. The closure across
// the chord asks sum L_k w_k = 0, which gives V - H tan a; along it, sum L_k w_k^2 cos^4 a / H^2
// = 2 spare, which gives H.
void hangStart(const TScaled &p, TState &s) {
    double moment = 0;
    for (int k = 1; k <= p.n; ++k) moment += p.len[k] * p.before[k];
    const double level = moment / p.total;
    double q = 0;
    for (int k = 1; k <= p.n; ++k) q += p.len[k] * (level - p.before[k]) * (level - p.before[k]);
    const double root = std::sqrt(q / (2 * p.spare));
    hangAt(p, p.chord.c * p.chord.c * root, level + p.chord.c * p.chord.s * root, s);
}

}  // namespace

void hangAt(const TScaled &p, double H, double V, TState &s) {
    s.H = H;
    s.V = V;
    s.pivot = 0;
    s.push = 0;
    for (int k = 1; k <= p.n; ++k) {
        const double v = V - p.before[k];
        s.force[k] = vecLength({H, v});
        s.dir[k] = alongForce(H, v, s.force[k], p.chord);
    }
    s.gap = closure(p, s.dir);
}

// With line m slack, H = 0 and V = S_m: the lines before m hang straight down from support 1,
// those after it straight down from support 2, each carrying the load below it.
TState slackState(const TScaled &p, int m) {
    TState s = sizedState(p);
    s.V = p.before[m];
    TBetween between;
    betweenRow(p, m, between);
    for (int k = 1; k <= p.n; ++k) {
        s.dir[k] = unitDir(0, k < m ? 1.0 : -1.0, p.chord);
        s.force[k] = std::fabs(between[k]);
    }
    return s;
}

namespace {

// Newton on Psi from the level-chain estimate does well unless it slides towards a cone point of
// Psi, where a member's force vanishes. So the pivot form about the member nearest to slack,
// started from that member hanging loose along its gap, goes first where the member is long
// against its gap, and after a quick try of Newton on Psi elsewhere. Last comes a slow try of
// Newton on Psi. In a hurry, the pivot form takes no more steps than the quick try, and the slow
// try is left out.
TState hangDirect(const TScaled &p, int nearest, double ratio, TVector toward,
                  bool hurried = false) {
    const int pivotSteps = hurried ? quickSteps : newtonSteps;
    const double tol = tolerance(p);
    const double size = vecLength(toward);
    const TDir alongGap = unitDir(toward.x / size, toward.y / size, p.chord);
    TState loose;
    if (ratio >= nearSlack) {
        loose = pivotNewton(p, nearest, 0, alongGap, alongGap, -1, 0, pivotSteps);
        if (pulls(p, loose)) return loose;
    }
    TState start = sizedState(p);
    hangStart(p, start);
    const TState quick = hangNewton(p, start.H, start.V, quickSteps);
    if (gapSize(quick.gap) <= tol) return quick;
    if (ratio < nearSlack) {
        loose = pivotNewton(p, nearest, 0, alongGap, alongGap, -1, 0, pivotSteps);
        if (pulls(p, loose)) return loose;
    }
    if (hurried) return better(p, quick, loose) ? quick : loose;
    const TState slow = hangNewton(p, quick.H, quick.V, newtonSteps);
    return better(p, slow, loose) ? slow : loose;
}

// q, a copy of p, with every load's share of the heaviest raised to the power spread: 1 leaves
// the loads as they are, less brings them closer together, every ratio alike.
void spreadLoads(const TScaled &p, double spread, TScaled &q) {
    double heaviest = 0;
    for (int j = 1; j < p.n; ++j) heaviest = std::max(heaviest, p.load[j]);
    for (int j = 1; j < p.n; ++j)
        q.load[j] = heaviest * std::exp2(spread * std::log2(p.load[j] / heaviest));
    sumLoads(q);
}

// From loads within startSpread of each other, where the direct solve does well, to the true
// ones in stages. Each stage starts from the one before: Newton on Psi from its pull, or where
// that does not close, Newton in the pivot form about its least pulled member, whose force's
// logarithm is carried on at the rate it moved by over the stage before. A stage need only
// start the next one well, so it counts as closed as far as two shapes that are compared do.
TState hangAlongLoads(const TScaled &p, int nearest, double ratio, TVector toward, double width) {
    double spread = std::log2(startSpread) / width;
    TScaled q = p;
    spreadLoads(p, spread, q);
    TState s = hangDirect(q, nearest, ratio, toward);
    if (!pulls(q, s, comparisonFactor)) return sizedState(p);
    double stage = std::log2(stageSpread) / width;
    // The force of the least pulled member at the stage before, which with its force now gives
    // the rate at which its logarithm moves with the spread.
    int lastLeast = 0;
    double lastSpread = 0;
    double lastForce = 0;
    for (int halved = 0, stages = 0; spread < 1 && stages < pathStages; ++stages) {
        const double next = std::min(1.0, spread + stage);
        if (next < 1)
            spreadLoads(p, next, q);
        else
            q = p;
        int least = 1;
        for (int k = 2; k <= p.n; ++k)
            if (s.force[k] < s.force[least]) least = k;
        double rho = s.force[least];
        if (least == lastLeast && lastForce > 0 && rho > 0)
            rho *= std::exp2(std::log2(rho / lastForce) * (next - spread) / (spread - lastSpread));
        TState t = hangNewton(q, s.H, s.V, stageSteps);
        if (!pulls(q, t, comparisonFactor))
            t = pivotNewton(q, least, rho, s.dir[least], s.dir[least], -1, 0, stageSteps);
        if (pulls(q, t, comparisonFactor)) {
            lastLeast = least;
            lastSpread = spread;
            lastForce = s.force[least];
            s = t;
            spread = next;
            stage *= 2;
            halved = 0;
        } else if (++halved <= stageHalvings) {
            stage *= 0.5;
        } else {
            break;
        }
    }
    // A path given up ends in a state of other loads, which says nothing about these.
    return spread < 1 ? sizedState(p) : s;
}

}  // namespace

// A chain whose loads lie far apart and that a hurried direct solve does not close is followed
// along its loads: the direct solve's longer tries mostly crawl into a cone point there, at a
// cost of some 40 us, and are the last resort.
TState solveHanging(const TScaled &p, int nearest, double ratio, TVector toward) {
    double heaviest = 0;
    double lightest = largest;
    for (int j = 1; j < p.n; ++j) {
        heaviest = std::max(heaviest, p.load[j]);
        lightest = std::min(lightest, p.load[j]);
    }
    const double width = std::log2(heaviest / lightest);
    if (!(width > std::log2(startSpread))) return hangDirect(p, nearest, ratio, toward);
    const TState s = hangDirect(p, nearest, ratio, toward, true);
    if (pulls(p, s)) return s;
    const TState t = hangAlongLoads(p, nearest, ratio, toward, width);
    if (pulls(p, t, comparisonFactor)) return t;
    const TState slow = hangDirect(p, nearest, ratio, toward);
    return better(p, t, slow) ? t : slow;
}

}  // namespace calc_unit::statics
