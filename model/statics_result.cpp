// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "model/statics_internal.h"

// The solution of the scaled problem laid out as joints in the chain's units, its forces scaled
// back, and the residuals that the result reports about itself.
namespace calc_unit::statics {

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double tiniest = std::numeric_limits<double>::min();

/// The reason of a result whose numbers left the range of doubles.
constexpr std::string_view outOfRange = "a number of the solve is not finite";

// A NaN stays one: settle fails a result that holds one.
double saturate(double x) {
    return std::clamp(x, -largest, largest);
}

TVector saturate(TVector v) {
    return {saturate(v.x), saturate(v.y)};
}

// Joints laid from both supports towards the member that takes up the closure residual.
void place(TEquilibrium &eq, const TProblem &chain, const TDirs &dir, int absorb) {
    const int n = eq.lineCount;
    eq.joints[0] = {0, 0};
    eq.joints[n] = {chain.base, -chain.height};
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
int absorber(const TScaled &p, const TValues &force) {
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

}  // namespace

// The residuals the result reports about itself, from its vectors and forces as they stand.
void measure(TEquilibrium &eq, const TProblem &chain) {
    const int n = eq.lineCount;
    const double span = calc_unit::span(chain);
    double worstLength = 0;
    for (int k = 1; k <= n; ++k) {
        const double L = chain.lineLen[k];
        const double len = vecLength(eq.vectors[k]);
        const double off = eq.status == TEquilibriumStatus::slack && k == eq.slackLine
                               ? std::max(0.0, len - L)
                               : std::fabs(len - L);
        worstLength = std::max(worstLength, off / span);
    }
    eq.lengthError = std::isfinite(worstLength) ? worstLength : largest;
    eq.inexact = !(eq.lengthError <= accuracyPromise);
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
    // Saturated numbers do not balance: their residual is as large as a double goes.
    eq.balance = std::isfinite(worst) ? worst : largest;
    eq.inexact = eq.inexact || !(eq.balance <= accuracyPromise);
}

namespace {

bool finiteVector(TVector v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// Every number of the state a solve ends in, so that none that is not finite reaches a result.
bool finiteSolution(const TScaled &p, const TState &s) {
    if (!finiteState(s)) return false;
    for (int k = 1; k <= p.n; ++k)
        if (!std::isfinite(s.force[k]) || !std::isfinite(s.dir[k].c) ||
            !std::isfinite(s.dir[k].s) || !std::isfinite(s.dir[k].versine))
            return false;
    return true;
}

// The NaNs of a taut chain's unbounded forces are its answer, its reactions' too between
// supports at different heights; any other is a fault.
bool holdsNaN(const TEquilibrium &eq, bool level) {
    const bool taut = eq.status == TEquilibriumStatus::taut;
    bool found = (std::isnan(eq.H) && !taut) ||
                 ((std::isnan(eq.V1) || std::isnan(eq.V2)) && (level || !taut));
    for (int k = 0; k <= eq.lineCount; ++k) found = found || !finiteVector(eq.joints[k]);
    for (int k = 1; k <= eq.lineCount; ++k) {
        found = found || !finiteVector(eq.vectors[k]);
        found = found || (std::isnan(eq.tensions[k]) && !taut);
    }
    return found;
}

void fail(TEquilibrium &eq, std::string_view reason) {
    TEquilibrium failed;
    failed.status = TEquilibriumStatus::failed;
    failed.lineCount = eq.lineCount;
    failed.joints.assign(eq.joints.size(), TVector{0, 0});
    failed.vectors = TSeries<TVector>(eq.lineCount, TVector{0, 0});
    failed.tensions = TSeries<double>(eq.lineCount, 0.0);
    failed.jointLoads = eq.jointLoads;
    failed.supportLoad1 = eq.supportLoad1;
    failed.supportLoad2 = eq.supportLoad2;
    failed.failure = reason;
    eq = failed;
}

}  // namespace

// Between level supports V1 and V2 follow from moments about the supports; between supports at
// different heights the unbounded pull has a share of them, and they are unbounded too.
void straight(TEquilibrium &eq, const TProblem &chain, const TScaled &p, int longBar) {
    eq.status = TEquilibriumStatus::taut;
    const TDir forward{p.chord.c, p.chord.s, 0};
    TDirs dir(static_cast<std::size_t>(p.n + 1), forward);
    int absorb = longBar;
    if (longBar == 0) {
        absorb = 1;
        for (int k = 2; k <= p.n; ++k)
            if (p.len[k] > p.len[absorb]) absorb = k;
    } else {
        for (int k = 1; k <= p.n; ++k)
            if (k != longBar) dir[k] = {-forward.c, -forward.s, 0};
    }
    place(eq, chain, dir, absorb);
    const bool level = chain.height == 0;
    if (level) {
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
    } else {
        eq.V1 = nan;
        eq.V2 = nan;
    }
    eq.H = nan;
    for (int k = 1; k <= p.n; ++k) eq.tensions[k] = nan;
    if (holdsNaN(eq, level)) return fail(eq, outOfRange);
    measure(eq, chain);
}

void settle(TEquilibrium &eq, const TProblem &chain, const TScaled &p, const TFinished &f) {
    const TState &s = f.state;
    if (!s.failure.empty()) return fail(eq, s.failure);
    if (!finiteSolution(p, s)) return fail(eq, outOfRange);
    const int n = p.n;
    place(eq, chain, s.dir, eq.slackLine != 0 ? eq.slackLine : absorber(p, s.force));
    for (int k = 1; k <= n; ++k) eq.tensions[k] = saturate(s.force[k] * p.forceUnit);
    eq.H = saturate(s.H * p.forceUnit);
    eq.V1 = saturate(s.V * p.forceUnit + eq.supportLoad1);
    eq.V2 = saturate((p.before[n] - s.V) * p.forceUnit + eq.supportLoad2);
    if (holdsNaN(eq, true)) return fail(eq, outOfRange);
    measure(eq, chain);
    eq.inexact = eq.inexact || !(f.drift <= accuracyPromise * p.span);
}

}  // namespace calc_unit::statics
