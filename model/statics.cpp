#include "statics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

// The forces in a chain follow from two numbers, the pull (H, V) of segment 1 on support 1:
// segment k carries t_k = (H, V - S_k), S_k being the load hung from the joints before it, and
// lies along +t_k when pulling, -t_k when pushing. The chain closes when the sum of L_k u_k is
// (base, 0). For pulling members that closure is the gradient of the convex
// Psi(H, V) = sum L_k |t_k| - base H, whose minimum is the lines' equilibrium, and minus its
// value is the least energy. Where a line would carry nothing (t_m = 0 at H = 0) the others
// hang straight down and the closure becomes a length test, so slack is decided in closed form.
//
// Bars whose lines would go slack fold: with bar m's direction e fixed, the lines' energy is at
// least -Psi on the line of forces t_m = rho e, rho < 0 (weak duality), so the least energy of
// every exact shape is minus the largest, over e, of the least Psi on that line. That outer
// maximum is a stationary point of Psi with bar m pushing, found by sampling e and refining.
// Near slack and in the folded case the unknowns are member m's force rho and direction e, in
// which the closure stays regular where t_m passes through zero.
namespace calc_unit {

namespace {

/// Relative distance from a straight chain within which a chain counts as taut.
constexpr double tautShare = 1e-9;
/// Newton steps a solve may take.
constexpr int newtonSteps = 60;
/// Newton steps on Psi before a slow solve is retaken about the member nearest to slack.
constexpr int quickSteps = 12;
/// Halvings of one Newton step.
constexpr int halvings = 40;
/// Closure residual, relative to the chain's length, that ends a Newton solve.
constexpr double closeEnough = 1e-15;
/// Sufficient decrease of a damped Newton step (Armijo).
constexpr double armijo = 1e-4;
/// Fall of the residual that takes a step where Psi is too flat to compare.
constexpr double residualCut = 0.5;
/// Share of H that a Newton step on Psi may leave at least, so that the pull stays positive.
constexpr double floorH = 0.0625;
/// Residual, in Newton tolerances, within which shapes being compared count as closed.
constexpr double closedEnough = 1e3;
/// Length over gap of the member nearest to slack above which its force and direction are
/// solved for first.
constexpr double nearSlack = 0.5;
/// Directions of a pushing bar sampled to find the least energy.
constexpr int foldSamples = 24;
/// Local maxima of the sampled energy refined, best first.
constexpr int foldRefined = 4;
/// Steps of a golden-section search that rescues a refinement.
constexpr int goldenSteps = 60;
/// Fall of Psi, relative, below which the scan takes a line minimum as found.
constexpr double scanFall = 1e-8;
/// Steps of the line search for the force of the pushing bar.
constexpr int lineSteps = 80;
/// Largest force of the pushing bar tried, in units of the largest load.
constexpr double largestForce = 1e15;
/// Largest turn of a bar's direction in one Newton step, radians.
constexpr double largestTurn = 0.5;
constexpr double golden = std::numbers::phi - 1;
constexpr double largest = std::numeric_limits<double>::max();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double tiniest = std::numeric_limits<double>::min();

/// A unit direction: cosine, sine, and 1 - |cosine| kept exact for nearly level members.
struct TDir {
    double c = 1;
    double s = 0;
    double e = 0;
};

using TDirs = std::array<TDir, maxLines + 1>;
using TValues = std::array<double, maxLines + 1>;

/// A chain scaled by powers of two: lengths by the longest of base and lengths, loads by the
/// largest joint load, so that every value is near 1 and the scaling is exact.
struct TProblem {
    int n = 3;
    double base = 1;
    TValues len{};
    /// before[k]: load at joints 1..k-1, segment k's share of V; before[n] is the whole load.
    TValues before{};
    double total = 0;
    /// total - base, added exactly.
    double spare = 0;
};

/// A solution of the scaled chain: directions, signed member forces, the pull (H, V) and the
/// closure residual of the directions.
struct TState {
    TDirs dir{};
    TValues force{};
    double H = 0;
    double V = 0;
    TVector gap{largest, largest};
    int pivot = 0;
};

/// A 2x2 matrix, rows first.
struct TMatrix {
    double xx = 0;
    double xy = 0;
    double yx = 0;
    double yy = 0;
};

double gapSize(TVector g) {
    return std::max(std::fabs(g.x), std::fabs(g.y));
}

// Neumaier's sum: exact enough that a chain 1e-9 from straight keeps its slack.
template <std::size_t size>
double accurateSum(const std::array<double, size> &terms, int count) {
    double sum = 0;
    double carry = 0;
    for (int i = 0; i < count; ++i) {
        const double x = terms[i];
        const double t = sum + x;
        carry += std::fabs(sum) >= std::fabs(x) ? (sum - t) + x : (x - t) + sum;
        sum = t;
    }
    return sum + carry;
}

// The direction of force (x, y), whose size is r.
TDir alongForce(double x, double y, double r) {
    if (!(r > 0)) return {};
    const double s = y / r;
    return {x / r, s, s * (y / (r + std::fabs(x)))};
}

TDir unitDir(double c, double s) {
    return {c, s, s * s / (1 + std::fabs(c))};
}

TDir alongAngle(double phi) {
    return unitDir(std::cos(phi), std::sin(phi));
}

// d turned by atan(t): a retraction of a turn by t, exact to second order, without trigonometry.
TDir turned(const TDir &d, double t) {
    const double r = vecLength({1, t});
    return unitDir((d.c - t * d.s) / r, (d.s + t * d.c) / r);
}

// sum L_k u_k - (base, 0); the level terms are summed exactly, so that only the sag is rounded.
TVector closure(const TProblem &p, const TDirs &dir) {
    std::array<double, maxLines + 1> terms{};
    double sag = 0;
    double y = 0;
    for (int k = 1; k <= p.n; ++k) {
        const double l = dir[k].c < 0 ? -p.len[k] : p.len[k];
        terms[k - 1] = l;
        sag += l * dir[k].e;
        y += p.len[k] * dir[k].s;
    }
    terms[p.n] = -p.base;
    return {accurateSum(terms, p.n + 1) - sag, y};
}

double tolerance(const TProblem &p) {
    return closeEnough * (p.total + p.base);
}

// ---- every member pulling: Newton on Psi in (H, V) ----

TState hangAt(const TProblem &p, double H, double V) {
    TState s;
    s.H = H;
    s.V = V;
    for (int k = 1; k <= p.n; ++k) {
        const double v = V - p.before[k];
        s.force[k] = vecLength({H, v});
        s.dir[k] = alongForce(H, v, s.force[k]);
    }
    s.gap = closure(p, s.dir);
    return s;
}

// Psi for H > 0, with sum L_k (|t_k| - H) taken without cancellation.
double hangPsi(const TProblem &p, const TState &s) {
    double psi = s.H * p.spare;
    for (int k = 1; k <= p.n; ++k) {
        const double v = s.V - p.before[k];
        psi += p.len[k] * v * (v / (s.force[k] + s.H));
    }
    return psi;
}

// Hessian of Psi: sum L_k / |t_k| w_k w_k^T, w_k normal to segment k; its determinant as a sum
// of squares, so that it stays positive for nearly parallel members.
TMatrix hangHessian(const TProblem &p, const TState &s, double &det) {
    TMatrix J;
    TValues a{};
    det = 0;
    for (int k = 1; k <= p.n; ++k) {
        a[k] = p.len[k] / s.force[k];
        const TDir &d = s.dir[k];
        J.xx += a[k] * d.s * d.s;
        J.xy -= a[k] * d.c * d.s;
        J.yy += a[k] * d.c * d.c;
        for (int i = 1; i < k; ++i) {
            const double cross = s.dir[i].s * d.c - s.dir[i].c * d.s;
            det += a[i] * a[k] * cross * cross;
        }
    }
    J.yx = J.xy;
    return J;
}

bool finiteState(const TState &s) {
    return std::isfinite(s.gap.x) && std::isfinite(s.gap.y) && std::isfinite(s.H) &&
           std::isfinite(s.V);
}

// Damped Newton: a step is taken when Psi falls enough or, once Psi is too flat to tell, when
// the residual halves; H stays positive.
TState hangNewton(const TProblem &p, double H, double V, int steps) {
    TState s = hangAt(p, H, V);
    double psi = hangPsi(p, s);
    const double tol = tolerance(p);
    bool polish = false;
    for (int step = 0; step < steps && finiteState(s); ++step) {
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
            const TState t = hangAt(p, s.H + alpha * dH, s.V + alpha * dV);
            if (!finiteState(t)) continue;
            const double tpsi = hangPsi(p, t);
            if (tpsi <= psi + armijo * alpha * slope ||
                gapSize(t.gap) < residualCut * gapSize(s.gap)) {
                s = t;
                psi = tpsi;
                taken = true;
                break;
            }
        }
        if (!taken) break;
    }
    return s;
}

// The forces of a nearly level chain: slopes small, H = sqrt(sum L_k v_k^2 / (2 spare)).
TState hangStart(const TProblem &p) {
    double moment = 0;
    for (int k = 1; k <= p.n; ++k) moment += p.len[k] * p.before[k];
    const double V = moment / p.total;
    double q = 0;
    for (int k = 1; k <= p.n; ++k) q += p.len[k] * (V - p.before[k]) * (V - p.before[k]);
    return hangAt(p, std::sqrt(q / (2 * p.spare)), V);
}

// ---- one member m described by its force rho and direction e ----

TState pivotAt(const TProblem &p, int m, double rho, const TDir &e) {
    TState s;
    s.pivot = m;
    s.H = rho * e.c;
    s.V = p.before[m] + rho * e.s;
    for (int k = 1; k <= p.n; ++k) {
        if (k == m) {
            s.dir[k] = e;
            s.force[k] = rho;
            continue;
        }
        const double v = (p.before[m] - p.before[k]) + rho * e.s;
        s.force[k] = vecLength({s.H, v});
        s.dir[k] = alongForce(s.H, v, s.force[k]);
    }
    s.gap = closure(p, s.dir);
    return s;
}

// Derivatives of the closure by rho and by the turn of e.
TMatrix pivotJacobian(const TProblem &p, const TState &s) {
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

// Newton on the closure in rho and the turn of e, damped on the residual; e stays within the
// angle whose cosine is `reach` of `centre`.
TState pivotNewton(const TProblem &p, int m, double rho, const TDir &start, const TDir &centre,
                   double reach) {
    TState s = pivotAt(p, m, rho, start);
    const double tol = tolerance(p);
    bool polish = false;
    for (int step = 0; step < newtonSteps && finiteState(s); ++step) {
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
            const TDir next = turned(s.dir[m], alpha * dTurn);
            if (next.c * centre.c + next.s * centre.s < reach) continue;
            const TState t = pivotAt(p, m, s.force[m] + alpha * dRho, next);
            if (!finiteState(t)) continue;
            if (gapSize(t.gap) < (1 - armijo * alpha) * size ||
                (size <= tol && gapSize(t.gap) <= size)) {
                s = t;
                taken = true;
                break;
            }
        }
        if (!taken) break;
    }
    return s;
}

// ---- a pushing bar: the least Psi on the line t_m = rho e, rho < 0, for each direction ----

struct TLineMin {
    double rho = 0;
    double psi = -largest;
    bool found = false;
};

// d Psi / d rho grows with rho and is positive at 0 (bar m would be slack): safeguarded Newton
// from the neighbour's answer, doubling leftwards until the root is bracketed. The scan needs
// Psi, not rho, so it stops once the predicted fall of Psi is negligible.
TLineMin lineMin(const TProblem &p, int m, const TDir &e, double guess) {
    const double c = e.c;
    const double s = e.s;
    double curve = 0;
    double psi = 0;
    const auto slope = [&](double rho) {
        double d = p.len[m] - p.base * c;
        curve = 0;
        psi = (p.len[m] - p.base * c) * rho;
        for (int k = 1; k <= p.n; ++k) {
            if (k == m) continue;
            const double D = p.before[m] - p.before[k];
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
        if (hi - lo <= closeEnough * std::fabs(lo)) break;
        double next = rho - d / curve;
        if (!(next > lo && next < hi)) next = lo > -largest ? 0.5 * (lo + hi) : 2 * hi;
        if (!(next >= -largestForce)) return {};
        rho = next;
    }
    return {rho, psi, true};
}

double statePsi(const TProblem &p, const TState &s) {
    double psi = -p.base * s.H;
    for (int k = 1; k <= p.n; ++k) psi += p.len[k] * s.force[k];
    return psi;
}

// Of two closed shapes the one of less energy, that is of larger Psi; else the closer one.
bool better(const TProblem &p, const TState &a, const TState &b) {
    const double tol = closedEnough * tolerance(p);
    const bool aGood = gapSize(a.gap) <= tol;
    const bool bGood = gapSize(b.gap) <= tol;
    if (aGood != bGood) return aGood;
    if (!aGood) return gapSize(a.gap) < gapSize(b.gap);
    return statePsi(p, a) > statePsi(p, b);
}

// Largest of the line minima over phi within [lo, hi], by golden section.
TState goldenFold(const TProblem &p, int m, double lo, double hi, double rho) {
    double a = hi - golden * (hi - lo);
    double b = lo + golden * (hi - lo);
    TLineMin fa = lineMin(p, m, alongAngle(a), rho);
    TLineMin fb = lineMin(p, m, alongAngle(b), rho);
    for (int i = 0; i < goldenSteps; ++i) {
        if (fa.psi >= fb.psi) {
            hi = b;
            b = a;
            fb = fa;
            a = hi - golden * (hi - lo);
            fa = lineMin(p, m, alongAngle(a), fb.rho);
        } else {
            lo = a;
            a = b;
            fa = fb;
            b = lo + golden * (hi - lo);
            fb = lineMin(p, m, alongAngle(b), fa.rho);
        }
    }
    return fa.psi >= fb.psi ? pivotAt(p, m, fa.rho, alongAngle(a))
                            : pivotAt(p, m, fb.rho, alongAngle(b));
}

// Bar m pushes. Its direction keeps the closure possible where cos phi exceeds
// (L_m - others) / base: an arc about phi = 0, or the whole circle. The samples turn by a
// fixed rotation, so that only the first costs a sine and cosine.
TState solveFold(const TProblem &p, int m) {
    std::array<double, maxLines + 1> terms{};
    int count = 0;
    for (int k = 1; k <= p.n; ++k)
        if (k != m) terms[count++] = p.len[k];
    terms[count++] = p.base;
    terms[count++] = -p.len[m];
    const double margin = accurateSum(terms, count);
    const bool circle = !(p.base > 0) || margin >= 2 * p.base;
    const double half = circle ? std::numbers::pi : 2 * std::asin(std::sqrt(margin / (2 * p.base)));
    const double spacing = 2 * half / foldSamples;
    const double first = -half + (circle ? 0 : 0.5 * spacing);
    const double turnC = std::cos(spacing);
    const double turnS = std::sin(spacing);

    std::array<TLineMin, foldSamples> line{};
    std::array<TDir, foldSamples> dir{};
    double rho = -1;
    double step = 0;
    for (int i = 0; i < foldSamples; ++i) {
        dir[i] = i == 0 ? alongAngle(first)
                        : unitDir(dir[i - 1].c * turnC - dir[i - 1].s * turnS,
                                  dir[i - 1].s * turnC + dir[i - 1].c * turnS);
        line[i] = lineMin(p, m, dir[i], rho + step);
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
    best.pivot = m;
    for (int j = 0; j < std::min(peakCount, foldRefined); ++j) {
        const int i = peaks[j];
        TState s = pivotNewton(p, m, line[i].rho, dir[i], dir[i], turnC);
        if (!(gapSize(s.gap) <= tolerance(p)) || !(s.force[m] < 0)) {
            const double phi = first + i * spacing;
            const TState g = goldenFold(p, m, phi - spacing, phi + spacing, line[i].rho);
            s = pivotNewton(p, m, g.force[m], g.dir[m], dir[i], std::cos(2 * spacing));
            if (better(p, g, s)) s = g;
        }
        if (j == 0 || better(p, s, best)) best = s;
    }
    return best;
}

// ---- lines and bars with every member pulling ----

// Newton on Psi from the level-chain estimate does well unless it slides towards a cone point
// of Psi, where a member's force vanishes; there the forces are retaken about the member
// nearest to slack, from that member hanging loose.
TState solveHanging(const TProblem &p, int nearest, double ratio, TVector toward) {
    const double tol = tolerance(p);
    const double size = vecLength(toward);
    const TDir down = unitDir(toward.x / size, toward.y / size);
    const auto pulling = [&](const TState &s) {
        return gapSize(s.gap) <= tol && s.force[s.pivot] >= 0;
    };
    TState loose;
    if (ratio >= nearSlack) {
        loose = pivotNewton(p, nearest, 0, down, down, -1);
        if (pulling(loose)) return loose;
    }
    const TState start = hangStart(p);
    const TState quick = hangNewton(p, start.H, start.V, quickSteps);
    if (gapSize(quick.gap) <= tol) return quick;
    if (ratio < nearSlack) {
        loose = pivotNewton(p, nearest, 0, down, down, -1);
        if (pulling(loose)) return loose;
    }
    const TState slow = hangNewton(p, quick.H, quick.V, newtonSteps);
    return better(p, slow, loose) ? slow : loose;
}

// ---- results in the chain's units ----

double saturate(double x) {
    if (std::isnan(x)) return 0;
    return std::clamp(x, -largest, largest);
}

TVector saturate(TVector v) {
    return {saturate(v.x), saturate(v.y)};
}

// Joints laid from both supports towards the member that takes up the closure residual.
void place(TEquilibrium &eq, const TChain &chain, const TDirs &dir, int absorb) {
    const int n = eq.lineCount;
    eq.joints[0] = {0, 0};
    eq.joints[n] = {chain.base, 0};
    for (int k = 1; k < absorb; ++k) {
        eq.vectors[k] = saturate(TVector{chain.lineLen[k] * dir[k].c, chain.lineLen[k] * dir[k].s});
        eq.joints[k] = saturate(vecAdd(eq.joints[k - 1], eq.vectors[k]));
    }
    for (int k = n; k > absorb; --k) {
        eq.vectors[k] = saturate(TVector{chain.lineLen[k] * dir[k].c, chain.lineLen[k] * dir[k].s});
        eq.joints[k - 1] =
            saturate(TVector{eq.joints[k].x - eq.vectors[k].x, eq.joints[k].y - eq.vectors[k].y});
    }
    eq.vectors[absorb] = saturate(TVector{eq.joints[absorb].x - eq.joints[absorb - 1].x,
                                          eq.joints[absorb].y - eq.joints[absorb - 1].y});
}

// The member that moves least when it takes up the closure residual: long and lightly loaded.
int absorber(const TProblem &p, const TValues &force) {
    int best = 1;
    double bestShare = -1;
    for (int k = 1; k <= p.n; ++k) {
        const double share = p.len[k] / std::max(std::fabs(force[k]), tiniest);
        if (share > bestShare) {
            bestShare = share;
            best = k;
        }
    }
    return best;
}

void measure(TEquilibrium &eq, const TChain &chain) {
    const int n = eq.lineCount;
    double worstLength = 0;
    for (int k = 1; k <= n; ++k) {
        const double L = chain.lineLen[k];
        const double len = vecLength(eq.vectors[k]);
        const double off = eq.status == TEquilibriumStatus::slack && k == eq.slackLine
                               ? std::max(0.0, len - L)
                               : std::fabs(len - L);
        worstLength = std::max(worstLength, std::isfinite(off / L) ? off / L : largest);
    }
    eq.lengthError = worstLength;
    if (eq.status == TEquilibriumStatus::taut) {
        eq.balance = nan;
        return;
    }
    double heaviest = 0;
    for (int j = 1; j < n; ++j) heaviest = std::max(heaviest, eq.jointLoads[j]);
    double worst = 0;
    for (int j = 1; j < n; ++j) {
        TVector f{0, eq.jointLoads[j] / heaviest};
        for (int k = j; k <= j + 1; ++k) {
            const double len = vecLength(eq.vectors[k]);
            if (!(len > 0) || eq.tensions[k] == 0) continue;
            const double t = (k == j ? -eq.tensions[k] : eq.tensions[k]) / heaviest;
            f = {f.x + t * (eq.vectors[k].x / len), f.y + t * (eq.vectors[k].y / len)};
        }
        worst = std::max(worst, vecLength(f));
    }
    eq.balance = std::isfinite(worst) ? worst : largest;
}

// The straight chain: lines end to end along the base, or bar m reaching past both supports
// with the others folded back along it. V1 and V2 follow from moments about the supports.
TEquilibrium straight(TEquilibrium eq, const TChain &chain, const TProblem &p, int longBar) {
    eq.status = TEquilibriumStatus::taut;
    TDirs dir{};
    int absorb = longBar;
    if (longBar == 0) {
        absorb = 1;
        for (int k = 2; k <= p.n; ++k)
            if (p.len[k] > p.len[absorb]) absorb = k;
    } else {
        for (int k = 1; k <= p.n; ++k)
            if (k != longBar) dir[k] = {-1, 0, 0};
    }
    place(eq, chain, dir, absorb);
    double v1 = 0;
    double v2 = 0;
    const double b = chain.base;
    for (int j = 1; j < p.n; ++j) {
        const double x = eq.joints[j].x;
        v1 += eq.jointLoads[j] * ((b - x) / b);
        v2 += eq.jointLoads[j] * (x / b);
    }
    eq.V1 = saturate(v1 + eq.supportLoad1);
    eq.V2 = saturate(v2 + eq.supportLoad2);
    eq.H = nan;
    for (int k = 1; k <= p.n; ++k) eq.tensions[k] = nan;
    measure(eq, chain);
    return eq;
}

double powerOfTwoBelow(double x) {
    return std::ldexp(1.0, std::ilogb(x));
}

}  // namespace

std::string_view statusName(TEquilibriumStatus s) {
    switch (s) {
        case TEquilibriumStatus::hanging:
            return "hanging";
        case TEquilibriumStatus::slack:
            return "slack";
        case TEquilibriumStatus::folded:
            return "folded";
        case TEquilibriumStatus::taut:
            return "taut";
        case TEquilibriumStatus::none:
            break;
    }
    return "none";
}

TEquilibrium trueEquilibrium(const TChain &chain) {
    const int n = chain.lineCount == 3 ? 3 : 4;
    TEquilibrium noShape;
    noShape.lineCount = n;
    TEquilibrium eq = noShape;
    const bool bars = !chain.loadsMode;
    const auto usable = [](double x) { return std::isfinite(x) && x > 0; };
    if (!usable(chain.base)) return noShape;
    double longest = chain.base;
    for (int k = 1; k <= n; ++k) {
        if (!usable(chain.lineLen[k])) return noShape;
        longest = std::max(longest, chain.lineLen[k]);
    }
    for (int j = 1; j < n; ++j) {
        eq.jointLoads[j] = bars ? barLoad(chain.lineLen[j], chain.lineLen[j + 1]) : chain.loads[j];
        if (!usable(eq.jointLoads[j])) return noShape;
    }
    if (bars) {
        eq.supportLoad1 = 0.5 * chain.lineLen[1];
        eq.supportLoad2 = 0.5 * chain.lineLen[n];
    }

    TProblem p;
    p.n = n;
    const double lengthUnit = powerOfTwoBelow(longest);
    p.base = chain.base / lengthUnit;
    std::array<double, maxLines + 1> terms{};
    for (int k = 1; k <= n; ++k) {
        p.len[k] = chain.lineLen[k] / lengthUnit;
        terms[k - 1] = p.len[k];
    }
    const double heaviest = *std::max_element(eq.jointLoads.begin() + 1, eq.jointLoads.begin() + n);
    const double forceUnit = powerOfTwoBelow(heaviest);
    for (int k = 2; k <= n; ++k) p.before[k] = p.before[k - 1] + eq.jointLoads[k - 1] / forceUnit;
    p.total = accurateSum(terms, n);
    terms[n] = -p.base;
    p.spare = accurateSum(terms, n + 1);

    if (p.spare < -tautShare * p.base) return noShape;
    if (p.spare <= tautShare * p.base) return straight(eq, chain, p, 0);

    // The member that would be slack: longer than the gap left by the others hanging straight
    // down from the supports. At most one can be.
    int slack = 0;
    int nearest = 1;
    double nearestRatio = -1;
    TVector toward{1, 0};
    for (int m = 1; m <= n; ++m) {
        double left = 0;
        double right = 0;
        for (int k = 1; k < m; ++k) left += p.len[k];
        for (int k = m + 1; k <= n; ++k) right += p.len[k];
        const double gap = vecLength({p.base, right - left});
        const double ratio = p.len[m] / gap;
        if (ratio > nearestRatio) {
            nearestRatio = ratio;
            nearest = m;
            toward = {p.base, right - left};
        }
        if (ratio >= 1) slack = m;
        if (!bars) continue;
        terms = {};
        int count = 0;
        for (int k = 1; k <= n; ++k)
            if (k != m) terms[count++] = p.len[k];
        terms[count++] = p.base;
        terms[count++] = -p.len[m];
        const double margin = accurateSum(terms, count);
        if (margin < -tautShare * p.len[m]) return noShape;
        if (margin <= tautShare * p.len[m]) return straight(eq, chain, p, m);
    }

    TState s;
    if (slack != 0 && !bars) {
        eq.status = TEquilibriumStatus::slack;
        eq.slackLine = slack;
        s.V = p.before[slack];
        for (int k = 1; k <= n; ++k) {
            s.dir[k] = {0, k < slack ? 1.0 : -1.0, 1};
            s.force[k] = std::fabs(p.before[slack] - p.before[k]);
        }
    } else if (slack != 0) {
        eq.status = TEquilibriumStatus::folded;
        eq.pushingLine = slack;
        s = solveFold(p, slack);
    } else {
        eq.status = TEquilibriumStatus::hanging;
        s = solveHanging(p, nearest, nearestRatio, toward);
    }

    place(eq, chain, s.dir, eq.slackLine != 0 ? eq.slackLine : absorber(p, s.force));
    for (int k = 1; k <= n; ++k) eq.tensions[k] = saturate(s.force[k] * forceUnit);
    eq.H = saturate(s.H * forceUnit);
    eq.V1 = saturate(s.V * forceUnit + eq.supportLoad1);
    eq.V2 = saturate((p.before[n] - s.V) * forceUnit + eq.supportLoad2);
    measure(eq, chain);
    return eq;
}

double stepError(const TChain &chain, const TEquilibrium &eq) {
    double worst = 0;
    for (int k = 1; k <= eq.lineCount; ++k) {
        const TVector step = jointPos(chain, k);
        worst = std::max(worst, vecLength({step.x - eq.joints[k].x, step.y - eq.joints[k].y}));
    }
    return worst / chain.base;
}

}  // namespace calc_unit
