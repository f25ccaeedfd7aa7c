// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cmath>
#include <limits>

#include "model/statics_internal.h"

// Lines whose loads pull sideways, whose joints may be rings, and which may stretch. The same
// least energy as the note in statics.h, with three changes: a load is a vector P_j, so member k
// carries t_k = (H, V) - Q_k with Q_k = P_1 + ... + P_k-1; the members joined by rings make one
// strand, which carries one pull T = max |t_k| over its members and is L_s (1 + T / EA) long in
// all; and a line of stiffness EA adds its strain energy. The floor on the loads' energy is
//   Psi(H, V) = sum over strands L_s (T_s + T_s^2 / (2 EA_s)) - t_n . (B, -h),
// convex; its subgradient is the closure, where the length of a strand goes to its members of
// the largest pull. A ring comes to rest where two of its members pull alike: on a line in the
// (H, V) plane, since |t_j|^2 - |t_j+1|^2 = 2 P_j . t_j - |P_j|^2. Psi is smooth nowhere near
// such lines, so its minimum is found on the central path of the barrier
//   -mu sum_k log(T_s(k)^2 - |t_k|^2)  in (H, V, T_1..T_S),
// whose centre at each mu closes the chain exactly with the members' lengths as its weights,
// 2 mu t_k / (T^2 - |t_k|^2); the path shows which members carry length, and Newton on the
// closure and the rings' equal pulls with those members finishes the answer to its rounding.
namespace calc_unit::statics {

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

/// Barrier weight at the start of the central path, scaled units (loads and lengths near 1).
constexpr double firstWeight = 1;
/// Shrinking of the barrier weight from one centre to the next: a tenth keeps each centring to a
/// few damped Newton steps.
constexpr double weightCut = 0.1;
/// Barrier weight at which the path hands over to the finish: the members then lie within about
/// 1e-9 of their strands' lengths, enough to tell which carry length.
constexpr double lastWeight = 1e-9;
/// Newton decrement, relative to the weight's root, below which a centre is reached.
constexpr double centred = 0.25;
/// Newton steps a centring may take; the damped steps of a self-concordant barrier need few.
constexpr int centringSteps = 60;
/// Share of its strand's pull within which a member pulls as much as the strand at the end of
/// the path, and so is taken to carry length: a ring's members that pull less by more rest it
/// against the joint at the end of its strand. The path ends within about this of the pulls.
constexpr double tiePull = 1e-6;
/// Share within which a member left out is taken in again where the finish cannot close: a
/// nearly taut chain leaves the path's pulls further off.
constexpr double nearTie = 1e-3;
/// Newton steps of the finish, and the times its members may be chosen again.
constexpr int finishSteps = 40;
constexpr int finishRounds = 12;
/// Share of its strand's length a member taken in again starts the finish with.
constexpr double idleStart = 1e-3;
/// Newton steps on Psi before the finish: from the start, chains without rings close within
/// about 15; one still open after 30 is zigzagging about a ring's equal pulls.
constexpr int smoothSteps = 30;
/// Halvings of one finishing step.
constexpr int finishHalvings = 30;

using TPoints = TSmallList<TVector, 5>;
using TIndices = TSmallList<int, 5>;

/// The chain scaled by powers of two, with its strands. Members 1..n, strands 1..strands; element
/// 0 unused.
struct TLines {
    int n = 0;
    /// Support 2 from support 1, (base, -height), in lengthUnit.
    TVector reach{1, 0};
    double span = 1;
    /// Unstretched lengths.
    TValues len;
    /// Q_k, the loads at joints 1..k-1, k = 1..n: Q_n is the whole load.
    TPoints before;
    /// The strand of each member; each strand's first member, first[strands + 1] = n + 1.
    TIndices strandOf;
    TIndices first;
    int strands = 0;
    /// Each strand's unstretched length and forceUnit / EA (0 where it keeps its length).
    TValues strandLen;
    TValues flex;
    double total = 0;
    double lengthUnit = 1;
    double forceUnit = 1;
};

double powerAtOrBelow(double x) {
    return std::ldexp(1.0, std::ilogb(x));
}

TLines scaledLines(const TProblem &chain, int n) {
    TLines c;
    c.n = n;
    double longest = std::max(chain.base, std::fabs(chain.height));
    for (int k = 1; k <= n; ++k) longest = std::max(longest, chain.lineLen[k]);
    double heaviest = 0;
    for (int j = 1; j < n; ++j) {
        const double side = chain.sideLoads.empty() ? 0 : chain.sideLoads[j];
        heaviest = std::max(heaviest, vecLength({side, chain.loads[j]}));
    }
    c.lengthUnit = powerAtOrBelow(longest);
    c.forceUnit = powerAtOrBelow(heaviest);
    c.reach = {chain.base / c.lengthUnit, -chain.height / c.lengthUnit};
    c.span = vecLength(c.reach);
    c.len.assign(static_cast<std::size_t>(n + 1), 0.0);
    c.before.assign(static_cast<std::size_t>(n + 1), TVector{0, 0});
    c.strandOf.assign(static_cast<std::size_t>(n + 1), 0);
    c.first.assign(static_cast<std::size_t>(n + 2), 0);
    c.strandLen.assign(static_cast<std::size_t>(n + 1), 0.0);
    c.flex.assign(static_cast<std::size_t>(n + 1), 0.0);
    for (int k = 1; k <= n; ++k) {
        c.len[k] = chain.lineLen[k] / c.lengthUnit;
        c.total += c.len[k];
        if (k > 1) {
            const double side = chain.sideLoads.empty() ? 0 : chain.sideLoads[k - 1];
            c.before[k] = {c.before[k - 1].x + side / c.forceUnit,
                           c.before[k - 1].y + chain.loads[k - 1] / c.forceUnit};
        }
        const bool ring =
            std::find(chain.rings.begin(), chain.rings.end(), k - 1) != chain.rings.end();
        if (k == 1 || !ring) c.first[++c.strands] = k;
        c.strandOf[k] = c.strands;
        c.strandLen[c.strands] += c.len[k];
        if (!chain.stiffness.empty()) {
            const double ea = chain.stiffness[chain.stiffness.count() == 1 ? 1 : k];
            c.flex[c.strands] = c.forceUnit / ea;
        }
    }
    c.first[c.strands + 1] = n + 1;
    return c;
}

TVector pullOf(const TLines &c, TVector f, int k) {
    return {f.x - c.before[k].x, f.y - c.before[k].y};
}

/// The member of strand s that pulls the most at f.
int strongest(const TLines &c, TVector f, int s) {
    int best = c.first[s];
    double most = -1;
    for (int k = c.first[s]; k < c.first[s + 1]; ++k)
        if (const double r = vecLength(pullOf(c, f, k)); r > most) {
            most = r;
            best = k;
        }
    return best;
}

/// How long strand s is when it pulls with T.
double pulledLength(const TLines &c, int s, double T) {
    return c.strandLen[s] * (1 + c.flex[s] * T);
}

/// The line at no ring that carries nothing in equilibrium, 0 for none: with its pull 0 the
/// others hang from the supports with their pulls fixed by the loads, and it is slack when it is
/// at least as long as the gap they leave, gap.
int slackMember(const TLines &c, TVector &gap) {
    for (int m = 1; m <= c.n; ++m) {
        const int own = c.strandOf[m];
        if (c.first[own + 1] - c.first[own] != 1) continue;
        const TVector f = c.before[m];
        TVector g{-c.reach.x, -c.reach.y};
        for (int s = 1; s <= c.strands; ++s) {
            if (s == own) continue;
            const int k = strongest(c, f, s);
            const TVector t = pullOf(c, f, k);
            const double T = vecLength(t);
            const double l = pulledLength(c, s, T) / T;
            g = {g.x + l * t.x, g.y + l * t.y};
        }
        if (vecLength(g) <= c.len[m]) {
            gap = g;
            return m;
        }
    }
    return 0;
}

/// A point of the central path: the pull at support 1 and each strand's pull.
struct TPathPoint {
    TVector f{};
    TValues pull;
};

/// Whether every member pulls less than its strand at p, each strand's pull above 0.
bool inside(const TLines &c, const TPathPoint &p) {
    for (int k = 1; k <= c.n; ++k) {
        const TVector t = pullOf(c, p.f, k);
        const double T = p.pull[c.strandOf[k]];
        if (!(T > 0 && T * T - (t.x * t.x + t.y * t.y) > 0)) return false;
    }
    return true;
}

/// The barrier's objective at p, inside, for the weight mu.
double pathValue(const TLines &c, const TPathPoint &p, double mu) {
    double value = 0;
    for (int s = 1; s <= c.strands; ++s) {
        const double T = p.pull[s];
        value += c.strandLen[s] * T * (1 + 0.5 * c.flex[s] * T);
        for (int k = c.first[s]; k < c.first[s + 1]; ++k) {
            const TVector t = pullOf(c, p.f, k);
            value -= mu * std::log(T * T - (t.x * t.x + t.y * t.y));
        }
    }
    const TVector last = pullOf(c, p.f, c.n);
    return value - (last.x * c.reach.x + last.y * c.reach.y);
}

/// Newton's step at p for the barrier weight mu, into step; its decrement squared.
double pathStep(const TLines &c, const TPathPoint &p, double mu, TPathPoint &step, TValues &a,
                TPoints &b, TValues &r) {
    double fxx = 0, fxy = 0, fyy = 0;
    TVector gf{-c.reach.x, -c.reach.y};
    for (int s = 1; s <= c.strands; ++s) {
        const double T = p.pull[s];
        a[s] = c.strandLen[s] * c.flex[s];
        b[s] = {0, 0};
        r[s] = c.strandLen[s] * (1 + c.flex[s] * T);
        for (int k = c.first[s]; k < c.first[s + 1]; ++k) {
            const TVector t = pullOf(c, p.f, k);
            const double g = T * T - (t.x * t.x + t.y * t.y);
            const double w = mu / g;
            const double w2 = 4 * mu / (g * g);
            r[s] -= 2 * w * T;
            gf = {gf.x + 2 * w * t.x, gf.y + 2 * w * t.y};
            a[s] += w2 * T * T - 2 * w;
            b[s] = {b[s].x - w2 * T * t.x, b[s].y - w2 * T * t.y};
            fxx += w2 * t.x * t.x + 2 * w;
            fxy += w2 * t.x * t.y;
            fyy += w2 * t.y * t.y + 2 * w;
        }
    }
    TVector rhs{-gf.x, -gf.y};
    for (int s = 1; s <= c.strands; ++s) {
        fxx -= b[s].x * b[s].x / a[s];
        fxy -= b[s].x * b[s].y / a[s];
        fyy -= b[s].y * b[s].y / a[s];
        rhs = {rhs.x + b[s].x * r[s] / a[s], rhs.y + b[s].y * r[s] / a[s]};
    }
    const double det = fxx * fyy - fxy * fxy;
    step.f = {(fyy * rhs.x - fxy * rhs.y) / det, (fxx * rhs.y - fxy * rhs.x) / det};
    double decrement = -(gf.x * step.f.x + gf.y * step.f.y);
    for (int s = 1; s <= c.strands; ++s) {
        step.pull[s] = -(r[s] + b[s].x * step.f.x + b[s].y * step.f.y) / a[s];
        decrement -= r[s] * step.pull[s];
    }
    return decrement;
}

/// Follows the central path from a point inside down to lastWeight; the weight reached.
double followPath(const TLines &c, TPathPoint &p) {
    const auto count = static_cast<std::size_t>(c.strands + 1);
    TPathPoint step{{}, TValues(count, 0.0)};
    TPathPoint trial{{}, TValues(count, 0.0)};
    TValues a(count, 0.0), r(count, 0.0);
    TPoints b(count, TVector{0, 0});
    double mu = firstWeight;
    for (; mu >= lastWeight; mu *= weightCut) {
        for (int i = 0; i < centringSteps; ++i) {
            const double decrement = pathStep(c, p, mu, step, a, b, r);
            if (!std::isfinite(decrement)) return mu;
            const double lambda = std::sqrt(std::max(decrement, 0.0) / mu);
            // The longest of the halved steps that stays inside and lowers the barrier's
            // objective enough.
            const double now = pathValue(c, p, mu);
            double alpha = 1;
            bool taken = false;
            for (int h = 0; h < finishHalvings && !taken; ++h, alpha *= 0.5) {
                trial.f = {p.f.x + alpha * step.f.x, p.f.y + alpha * step.f.y};
                for (int s = 1; s <= c.strands; ++s)
                    trial.pull[s] = p.pull[s] + alpha * step.pull[s];
                taken =
                    inside(c, trial) && pathValue(c, trial, mu) <= now - armijo * alpha * decrement;
            }
            if (!taken) return mu;
            std::swap(p, trial);
            if (lambda < centred * 0.1) break;
        }
    }
    return mu / weightCut;
}

/// The finish: the pull at support 1 and each member's length as it lies.
struct TFinish {
    TVector f{};
    TValues lying;
    bool closed = false;
};

/// Solves a x = y for the dense k by k matrix a, rows first, by elimination with the largest
/// pivot; false where it is singular. a and y are overwritten, x is y.
bool solveDense(TValues &a, TValues &y, int k) {
    for (int col = 0; col < k; ++col) {
        int pivot = col;
        for (int row = col + 1; row < k; ++row)
            if (std::fabs(a[row * k + col]) > std::fabs(a[pivot * k + col])) pivot = row;
        if (!(std::fabs(a[pivot * k + col]) > 0)) return false;
        if (pivot != col) {
            for (int j = 0; j < k; ++j) std::swap(a[col * k + j], a[pivot * k + j]);
            std::swap(y[col], y[pivot]);
        }
        for (int row = col + 1; row < k; ++row) {
            const double m = a[row * k + col] / a[col * k + col];
            if (m == 0) continue;
            for (int j = col; j < k; ++j) a[row * k + j] -= m * a[col * k + j];
            y[row] -= m * y[col];
        }
    }
    for (int row = k - 1; row >= 0; --row) {
        double sum = y[row];
        for (int j = row + 1; j < k; ++j) sum -= a[row * k + j] * y[j];
        y[row] = sum / a[row * k + row];
    }
    return true;
}

/// The residual of the finish with members `active` carrying length: the closure, then for
/// each strand of several such members the differences of their pulls squared (halved) from the
/// first's. The lengths of the strand's last active member follow from its pull.
void finishResidual(const TLines &c, const TIndices &active, TFinish &x, TValues &res) {
    int row = 2;
    TVector gap{-c.reach.x, -c.reach.y};
    for (int s = 1; s <= c.strands; ++s) {
        int lead = 0;
        int last = 0;
        double others = 0;
        for (int k = c.first[s]; k < c.first[s + 1]; ++k) {
            if (!active[k]) {
                x.lying[k] = 0;
                continue;
            }
            if (lead == 0) lead = k;
            if (last != 0) others += x.lying[last];
            last = k;
        }
        const double T = vecLength(pullOf(c, x.f, lead));
        x.lying[last] = pulledLength(c, s, T) - others;
        for (int k = c.first[s]; k < c.first[s + 1]; ++k) {
            if (!active[k]) continue;
            const TVector t = pullOf(c, x.f, k);
            const double r = vecLength(t);
            gap = {gap.x + x.lying[k] * t.x / r, gap.y + x.lying[k] * t.y / r};
            if (k == lead) continue;
            const TVector l = pullOf(c, x.f, lead);
            res[row++] = 0.5 * ((t.x - l.x) * (t.x + l.x) + (t.y - l.y) * (t.y + l.y));
        }
    }
    res[0] = gap.x;
    res[1] = gap.y;
}

/// The size of the finish's residual, each part relative to its scale: the root of the sum of
/// its squares, for which a Newton step always points downhill.
double residualSize(const TValues &res, int k, double lengthScale, double forceScale) {
    double sum = 0;
    for (int i = 0; i < k; ++i) {
        const double r = res[i] / (i < 2 ? lengthScale : forceScale);
        sum += r * r;
    }
    return std::sqrt(sum);
}

/// The finish's working lists, made once a solve and taken by each of its rounds.
struct TFinishScratch {
    /// Each member's unknown in the finish, -1 for none.
    TIndices unknown;
    TValues res;
    TValues trialRes;
    /// The Jacobian, rows first.
    TValues jac;
    TValues dx;
    TFinish trial;
};

/// Newton on the finish's residual in the pull at support 1 and the free lengths, from x.
void finishNewton(const TLines &c, const TIndices &active, TFinish &x, TFinishScratch &w) {
    // The unknowns: f, then each active member of a strand but its last.
    TIndices &unknown = w.unknown;
    unknown.assign(static_cast<std::size_t>(c.n + 1), -1);
    int k = 2;
    for (int s = 1; s <= c.strands; ++s) {
        int last = 0;
        for (int m = c.first[s]; m < c.first[s + 1]; ++m)
            if (active[m]) last = m;
        for (int m = c.first[s]; m < last; ++m)
            if (active[m]) unknown[m] = k++;
    }
    const auto size = static_cast<std::size_t>(k);
    TValues &res = w.res;
    TValues &trialRes = w.trialRes;
    TValues &jac = w.jac;
    TValues &dx = w.dx;
    res.assign(size, 0.0);
    trialRes.assign(size, 0.0);
    jac.assign(size * size, 0.0);
    dx.assign(size, 0.0);
    TFinish &trial = w.trial;
    trial = x;
    finishResidual(c, active, x, res);
    double force = 0;
    for (int m = 1; m <= c.n; ++m) force = std::max(force, vecLength(pullOf(c, x.f, m)));
    const double lengthScale = c.total + c.span;
    const double forceScale = std::max(force * force, 1e-300);
    double size0 = residualSize(res, k, lengthScale, forceScale);
    for (int step = 0; step < finishSteps && size0 > closureTolerance; ++step) {
        std::fill(jac.begin(), jac.end(), 0.0);
        int row = 2;
        for (int s = 1; s <= c.strands; ++s) {
            int lead = 0;
            int last = 0;
            for (int m = c.first[s]; m < c.first[s + 1]; ++m)
                if (active[m]) {
                    if (lead == 0) lead = m;
                    last = m;
                }
            const TVector tl = pullOf(c, x.f, lead);
            const double Tl = vecLength(tl);
            const TVector ul{tl.x / Tl, tl.y / Tl};
            const TVector ulast = [&] {
                const TVector t = pullOf(c, x.f, last);
                const double r = vecLength(t);
                return TVector{t.x / r, t.y / r};
            }();
            // The last member's length grows with the lead's pull.
            const double grow = c.strandLen[s] * c.flex[s];
            jac[0 * size + 0] += ulast.x * grow * ul.x;
            jac[0 * size + 1] += ulast.x * grow * ul.y;
            jac[1 * size + 0] += ulast.y * grow * ul.x;
            jac[1 * size + 1] += ulast.y * grow * ul.y;
            for (int m = c.first[s]; m < c.first[s + 1]; ++m) {
                if (!active[m]) continue;
                const TVector t = pullOf(c, x.f, m);
                const double r = vecLength(t);
                const TVector u{t.x / r, t.y / r};
                const double l = x.lying[m] / r;
                jac[0 * size + 0] += l * (1 - u.x * u.x);
                jac[0 * size + 1] -= l * u.x * u.y;
                jac[1 * size + 0] -= l * u.x * u.y;
                jac[1 * size + 1] += l * (1 - u.y * u.y);
                if (unknown[m] >= 0) {
                    const auto j = static_cast<std::size_t>(unknown[m]);
                    jac[0 * size + j] += u.x - ulast.x;
                    jac[1 * size + j] += u.y - ulast.y;
                }
                if (m == lead) continue;
                jac[static_cast<std::size_t>(row) * size + 0] = t.x - tl.x;
                jac[static_cast<std::size_t>(row) * size + 1] = t.y - tl.y;
                ++row;
            }
        }
        for (std::size_t i = 0; i < size; ++i) dx[i] = -res[i];
        if (!solveDense(jac, dx, k)) return;
        double alpha = 1;
        bool taken = false;
        for (int h = 0; h < finishHalvings; ++h, alpha *= 0.5) {
            trial.f = {x.f.x + alpha * dx[0], x.f.y + alpha * dx[1]};
            for (int m = 1; m <= c.n; ++m)
                trial.lying[m] = unknown[m] >= 0
                                     ? x.lying[m] + alpha * dx[static_cast<std::size_t>(unknown[m])]
                                     : x.lying[m];
            finishResidual(c, active, trial, trialRes);
            const double next = residualSize(trialRes, k, lengthScale, forceScale);
            if (next < size0) {
                std::swap(x, trial);
                std::swap(res, trialRes);
                size0 = next;
                taken = true;
                break;
            }
        }
        if (!taken) break;
    }
    x.closed = size0 <= comparisonFactor * closureTolerance;
}

/// Whether the finish x with members `active` is the least energy: every length it gives is not
/// negative, and no member left without length pulls more than its strand. Where it is not,
/// active is mended and false returned.
bool settled(const TLines &c, const TFinish &x, TIndices &active) {
    bool ok = true;
    for (int s = 1; s <= c.strands; ++s) {
        int lead = 0;
        for (int m = c.first[s]; m < c.first[s + 1]; ++m)
            if (active[m] && lead == 0) lead = m;
        const double T = vecLength(pullOf(c, x.f, lead));
        int count = 0;
        for (int m = c.first[s]; m < c.first[s + 1]; ++m) count += active[m];
        for (int m = c.first[s]; m < c.first[s + 1]; ++m) {
            if (active[m] && x.lying[m] < 0 && count > 1) {
                active[m] = 0;
                --count;
                ok = false;
            } else if (!active[m] && vecLength(pullOf(c, x.f, m)) > T * (1 + 1e-12)) {
                active[m] = 1;
                ok = false;
            }
        }
    }
    return ok;
}

/// The finish from the pull f with members `active` carrying the lengths of start, chosen again
/// where it cannot close or where what it closes is not the least energy.
TFinish finishFrom(const TLines &c, TVector f, TFinish start, TIndices &active, TFinishScratch &w) {
    TFinish x = start;
    for (int round = 0; round < finishRounds; ++round) {
        x = start;
        x.closed = false;
        finishNewton(c, active, x, w);
        if (x.closed && settled(c, x, active)) return x;
        if (x.closed) continue;
        // A finish that cannot close holds a member too many, or lacks one that pulls nearly as
        // much as its strand: the one given the least length leaves, or where each strand holds
        // one, the nearest left out comes in.
        int nearest = 0;
        double gap = nearTie;
        int weakest = 0;
        for (int k = 1; k <= c.n; ++k) {
            const int s = c.strandOf[k];
            const double T = vecLength(pullOf(c, f, strongest(c, f, s)));
            const double off = 1 - vecLength(pullOf(c, f, k)) / T;
            if (!active[k] && off < gap) {
                gap = off;
                nearest = k;
            }
            int held = 0;
            for (int m = c.first[s]; m < c.first[s + 1]; ++m) held += active[m];
            if (active[k] && held > 1 && (weakest == 0 || start.lying[k] < start.lying[weakest]))
                weakest = k;
        }
        if (weakest != 0) {
            active[weakest] = 0;
        } else if (nearest != 0) {
            active[nearest] = 1;
            start.lying[nearest] = idleStart * c.strandLen[c.strandOf[nearest]];
        } else {
            break;
        }
    }
    x.closed = false;
    return x;
}

/// Psi at f, each strand pulled by its strongest member.
double smoothPsi(const TLines &c, TVector f) {
    double psi = 0;
    for (int s = 1; s <= c.strands; ++s) {
        const double T = vecLength(pullOf(c, f, strongest(c, f, s)));
        psi += c.strandLen[s] * T * (1 + 0.5 * c.flex[s] * T);
    }
    const TVector last = pullOf(c, f, c.n);
    return psi - (last.x * c.reach.x + last.y * c.reach.y);
}

/// The closure at f, each strand pulled by its strongest member: Psi's gradient; its Hessian
/// into h.
TVector smoothGap(const TLines &c, TVector f, TMatrix &h) {
    TVector g{-c.reach.x, -c.reach.y};
    h = {};
    for (int s = 1; s <= c.strands; ++s) {
        const TVector t = pullOf(c, f, strongest(c, f, s));
        const double T = vecLength(t);
        const TVector u{t.x / T, t.y / T};
        const double stretch = 1 + c.flex[s] * T;
        const double bend = c.strandLen[s] * stretch / T;
        const double pull = c.strandLen[s] * c.flex[s];
        g = {g.x + c.strandLen[s] * stretch * u.x, g.y + c.strandLen[s] * stretch * u.y};
        h.xx += bend * (1 - u.x * u.x) + pull * u.x * u.x;
        h.xy += (pull - bend) * u.x * u.y;
        h.yy += bend * (1 - u.y * u.y) + pull * u.y * u.y;
    }
    h.yx = h.xy;
    return g;
}

/// Damped Newton on Psi from f, each strand pulled by its strongest member: where no ring rests
/// inside its strand Psi is smooth at its minimum and this finds it; beside a ring that does, it
/// ends near the line of the ring's equal pulls. A step is taken where Psi falls enough or, near
/// the minimum where Psi's changes drown in its rounding, where the closure shrinks enough.
/// Whether it closed.
bool smoothNewton(const TLines &c, TVector &f) {
    const double tol = closureTolerance * (c.total + c.span);
    double psi = smoothPsi(c, f);
    TMatrix h;
    TMatrix next;
    TVector g = smoothGap(c, f, h);
    for (int step = 0; step < smoothSteps; ++step) {
        if (gapSize(g) <= tol) return true;
        const double det = h.xx * h.yy - h.xy * h.xy;
        if (!(det > 0)) return false;
        const TVector d{-(h.yy * g.x - h.xy * g.y) / det, -(h.xx * g.y - h.xy * g.x) / det};
        const double slope = g.x * d.x + g.y * d.y;
        double alpha = 1;
        bool taken = false;
        for (int halving = 0; halving < halvings && !taken; ++halving, alpha *= 0.5) {
            const TVector trial{f.x + alpha * d.x, f.y + alpha * d.y};
            const double trialPsi = smoothPsi(c, trial);
            const bool falls = trialPsi <= psi + armijo * alpha * slope;
            const TVector trialGap = smoothGap(c, trial, next);
            if (falls || gapSize(trialGap) < residualCut * gapSize(g)) {
                f = trial;
                psi = trialPsi;
                g = trialGap;
                h = next;
                taken = true;
            }
        }
        if (!taken) return false;
    }
    return false;
}

/// The members that pull within tiePull of their strand's most at f, each strand's length shared
/// among them alike.
TFinish tiedAt(const TLines &c, TVector f, TIndices &active) {
    TFinish x{f, TValues(static_cast<std::size_t>(c.n + 1), 0.0)};
    for (int s = 1; s <= c.strands; ++s) {
        const double T = vecLength(pullOf(c, f, strongest(c, f, s)));
        int held = 0;
        for (int k = c.first[s]; k < c.first[s + 1]; ++k) {
            active[k] = vecLength(pullOf(c, f, k)) >= T * (1 - tiePull);
            held += active[k];
        }
        for (int k = c.first[s]; k < c.first[s + 1]; ++k)
            x.lying[k] = active[k] ? pulledLength(c, s, T) / held : 0;
    }
    return x;
}

/// The least energy of lines that all carry length: Newton on Psi and the finish, or where that
/// does not settle, the central path and the finish.
TFinish hangLines(const TLines &c) {
    const auto count = static_cast<std::size_t>(c.strands + 1);
    TPathPoint p{{}, TValues(count, 0.0)};
    // A start inside: any pull at support 1, every strand pulling more than its members.
    double spread = 0;
    TVector mean{0, 0};
    for (int k = 1; k <= c.n; ++k) {
        mean = {mean.x + c.len[k] * c.before[k].x, mean.y + c.len[k] * c.before[k].y};
        spread = std::max(spread, vecLength(c.before[k]));
    }
    p.f = {mean.x / c.total + spread, mean.y / c.total};
    TIndices active(static_cast<std::size_t>(c.n + 1), 0);
    TVector f = p.f;
    const bool closed = smoothNewton(c, f);
    TFinish tied = tiedAt(c, f, active);
    // Without rings a closed Newton on Psi is the answer: each line as long as its pull makes it.
    if (closed && c.strands == c.n) {
        tied.closed = true;
        return tied;
    }
    TFinishScratch scratch;
    if (TFinish x = finishFrom(c, f, tied, active, scratch); x.closed) return x;

    for (int s = 1; s <= c.strands; ++s) {
        double most = 0;
        for (int k = c.first[s]; k < c.first[s + 1]; ++k)
            most = std::max(most, vecLength(pullOf(c, p.f, k)));
        p.pull[s] = 2 * most + spread;
    }
    const double mu = followPath(c, p);
    // The path's lengths start the finish, each strand's made up to what its pull stretches it
    // to.
    TFinish start = tiedAt(c, p.f, active);
    for (int s = 1; s <= c.strands; ++s) {
        double sum = 0;
        for (int k = c.first[s]; k < c.first[s + 1]; ++k) {
            const TVector t = pullOf(c, p.f, k);
            const double g = p.pull[s] * p.pull[s] - (t.x * t.x + t.y * t.y);
            start.lying[k] = active[k] ? 2 * mu * vecLength(t) / g : 0;
            sum += start.lying[k];
        }
        const double T = vecLength(pullOf(c, p.f, strongest(c, p.f, s)));
        for (int k = c.first[s]; k < c.first[s + 1]; ++k)
            start.lying[k] *= pulledLength(c, s, T) / sum;
    }
    if (TFinish x = finishFrom(c, p.f, start, active, scratch); x.closed) return x;
    // Where the finish cannot close, the path's centre stands: it closes the chain with the
    // lengths it gives, within the barrier's weight of the strands' lengths.
    return start;
}

}  // namespace

bool linesAnswer(const TProblem &chain, const TScaled &p, TEquilibrium &eq) {
    const int n = eq.lineCount;
    const bool elastic = !chain.stiffness.empty();
    if (!elastic && p.spare < 0) return false;
    if (!elastic && p.spare == 0) {
        straight(eq, chain, p, 0);
        eq.H2 = eq.H;
        return true;
    }
    const TLines c = scaledLines(chain, n);
    TFinish x{{}, TValues(static_cast<std::size_t>(n + 1), 0.0)};
    TVector gap{};
    const int slack = slackMember(c, gap);
    if (slack != 0) {
        eq.status = TEquilibriumStatus::slack;
        eq.slackLine = slack;
        x.f = c.before[slack];
        for (int s = 1; s <= c.strands; ++s) {
            if (s == c.strandOf[slack]) continue;
            const int k = strongest(c, x.f, s);
            x.lying[k] = pulledLength(c, s, vecLength(pullOf(c, x.f, k)));
        }
        x.closed = true;
    } else {
        eq.status = TEquilibriumStatus::hanging;
        x = hangLines(c);
    }

    // The members laid from both supports towards the one that moves least when it takes up
    // what the closure leaves: long and lightly pulled.
    TPoints vec(static_cast<std::size_t>(n + 1), TVector{0, 0});
    int absorb = 1;
    double share = -1;
    for (int k = 1; k <= n; ++k) {
        const TVector t = pullOf(c, x.f, k);
        const double r = vecLength(t);
        if (k == slack) {
            vec[k] = {-gap.x, -gap.y};
        } else if (r > 0) {
            vec[k] = {x.lying[k] * t.x / r, x.lying[k] * t.y / r};
        }
        if (k != slack && x.lying[k] / std::max(r, 1e-300) > share) {
            share = x.lying[k] / std::max(r, 1e-300);
            absorb = k;
        }
    }
    if (slack != 0) absorb = slack;
    const double L = c.lengthUnit;
    const double F = c.forceUnit;
    eq.joints[0] = {0, 0};
    eq.joints[n] = {chain.base, -chain.height};
    for (int k = 1; k < absorb; ++k)
        eq.joints[k] = {eq.joints[k - 1].x + vec[k].x * L, eq.joints[k - 1].y + vec[k].y * L};
    for (int k = n; k > absorb; --k)
        eq.joints[k - 1] = {eq.joints[k].x - vec[k].x * L, eq.joints[k].y - vec[k].y * L};
    for (int k = 1; k <= n; ++k)
        eq.vectors[k] = {eq.joints[k].x - eq.joints[k - 1].x, eq.joints[k].y - eq.joints[k - 1].y};

    for (int k = 1; k <= n; ++k) eq.tensions[k] = vecLength(pullOf(c, x.f, k)) * F;
    if (slack != 0) eq.tensions[slack] = 0;
    eq.H = x.f.x * F;
    eq.V1 = x.f.y * F;
    eq.H2 = (x.f.x - c.before[n].x) * F;
    eq.V2 = (c.before[n].y - x.f.y) * F;
    if (elastic) {
        eq.stretched.resize(n, 0.0);
        for (int k = 1; k <= n; ++k)
            eq.stretched[k] = k == slack ? chain.lineLen[k] : vecLength(eq.vectors[k]);
    }

    // What the answer vouches for: each joint's balance with the members' forces along the
    // members as laid, and each strand's length against its pull.
    double heaviest = 0;
    double worst = 0;
    const auto along = [&](int k) {
        const double r = vecLength(eq.vectors[k]);
        const TVector t = pullOf(c, x.f, k);
        const double T = eq.tensions[k];
        if (r > 0) return TVector{T * eq.vectors[k].x / r, T * eq.vectors[k].y / r};
        const double size = vecLength(t);
        return size > 0 ? TVector{T * t.x / size, T * t.y / size} : TVector{0, 0};
    };
    for (int j = 1; j < n; ++j) {
        const double side = chain.sideLoads.empty() ? 0 : chain.sideLoads[j];
        heaviest = std::max(heaviest, vecLength({side, chain.loads[j]}));
        const TVector in = along(j);
        const TVector out = along(j + 1);
        worst = std::max(worst, vecLength({out.x - in.x + side, out.y - in.y + chain.loads[j]}));
    }
    eq.balance = worst / heaviest;
    double lengthWorst = 0;
    const double spanLength = span(chain);
    for (int s = 1; s <= c.strands; ++s) {
        double lying = 0;
        double pull = 0;
        for (int k = c.first[s]; k < c.first[s + 1]; ++k) {
            lying += vecLength(eq.vectors[k]);
            pull = std::max(pull, eq.tensions[k] / F);
        }
        const double wanted = pulledLength(c, s, pull) * L;
        const double off = lying - wanted;
        if (c.first[s] == slack) {
            lengthWorst = std::max(
                lengthWorst, (vecLength(eq.vectors[slack]) - chain.lineLen[slack]) / spanLength);
        } else {
            lengthWorst = std::max(lengthWorst, std::fabs(off) / spanLength);
        }
    }
    eq.lengthError = lengthWorst;
    eq.inexact =
        !x.closed || !(eq.balance <= accuracyPromise) || !(eq.lengthError <= accuracyPromise);
    bool finite = std::isfinite(eq.H) && std::isfinite(eq.V1) && std::isfinite(eq.V2);
    for (int k = 1; k <= n; ++k)
        finite = finite && std::isfinite(eq.joints[k].x) && std::isfinite(eq.joints[k].y) &&
                 std::isfinite(eq.tensions[k]);
    if (!finite) {
        eq.status = TEquilibriumStatus::failed;
        eq.failure = "a number of the solve is not finite";
    }
    return true;
}

}  // namespace calc_unit::statics
