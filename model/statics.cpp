// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/statics.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/cable.h"
#include "model/positions.h"
#include "model/statics_internal.h"
#include "model/stepping.h"

// The decision between the statuses, in the order of the note in statics.h.
namespace calc_unit {

using namespace statics;

namespace {

/// Which member would carry nothing, and which is nearest to that.
struct TSlackTest {
    /// The member at least as long as the gap the others leave hanging straight down, 0 for none.
    int slack = 0;
    /// Whether it is exactly as long as that gap.
    bool exactly = false;
    /// The member longest against that gap.
    int nearest = 1;
    /// Its length over the gap.
    double ratio = -1;
    /// The gap, from the foot of the members hanging from support 1 to that of the others.
    TVector toward{1, 0};
};

// At most one member can be slack: with base > 0 a gap is longer than the difference of the
// lengths on its two sides less the height, and two such conditions added would leave
// 0 > twice the lengths between the two members.
TSlackTest slackTest(const TScaled &p) {
    TSlackTest t;
    for (int m = 1; m <= p.n; ++m) {
        const TVector gap{p.base, p.right[m] - p.left[m] - p.height};
        const double ratio = p.len[m] / vecLength(gap);
        if (ratio > t.ratio) {
            t.ratio = ratio;
            t.nearest = m;
            t.toward = gap;
        }
        if (const int sign = gapSign(p, m); sign >= 0) {
            t.slack = m;
            t.exactly = sign == 0;
        }
    }
    return t;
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
        case TEquilibriumStatus::failed:
            return "failed";
        case TEquilibriumStatus::none:
            break;
    }
    return "none";
}

namespace {

/// An answer without a shape, sized for n segments: every answer has the problem's count of
/// joints and members.
TEquilibrium noShape(int n) {
    TEquilibrium e;
    e.lineCount = n;
    e.joints.assign(static_cast<std::size_t>(n + 1), TVector{0, 0});
    e.vectors.resize(n, TVector{0, 0});
    e.tensions.resize(n, 0.0);
    e.jointLoads.resize(n - 1, 0.0);
    return e;
}

// The answer of chain, a problem stated by lengths that the model takes, into eq: noShape of its
// count, which the shapes fill in place, so that a solve copies no answer.
void answer(const TProblem &chain, TEquilibrium &eq) {
    const int n = eq.lineCount;
    const bool bars = !chain.loadsMode;
    const auto usable = [](double x) { return std::isfinite(x) && x > 0; };
    for (int j = 1; j < n; ++j) {
        eq.jointLoads[j] = bars ? barLoad(chain.lineLen[j], chain.lineLen[j + 1]) : chain.loads[j];
        if (!usable(eq.jointLoads[j])) {
            eq = noShape(n);
            return;
        }
    }
    if (bars) {
        eq.supportLoad1 = 0.5 * chain.lineLen[1];
        eq.supportLoad2 = 0.5 * chain.lineLen[n];
    }
    const TScaled p = scaledProblem(chain, n, eq.jointLoads);
    if (hasLineExtras(chain)) {
        if (!linesAnswer(chain, p, eq)) eq = noShape(n);
        return;
    }

    if (p.spare < 0) {
        eq = noShape(n);
        return;
    }
    if (p.spare == 0) return straight(eq, chain, p, 0);
    if (bars) {
        for (int m = 1; m <= n; ++m) {
            if (p.margin[m] < 0) {
                eq = noShape(n);
                eq.longLine = m;
                return;
            }
            if (p.margin[m] == 0) return straight(eq, chain, p, m);
        }
    }

    const TSlackTest t = slackTest(p);
    if (t.slack != 0 && !bars) {
        eq.status = TEquilibriumStatus::slack;
        eq.slackLine = t.slack;
        settle(eq, chain, p, precise(p, slackState(p, t.slack)));
    } else if (t.slack != 0 && t.exactly) {
        // A bar exactly as long as its gap lies along it carrying nothing, like a slack line.
        eq.status = TEquilibriumStatus::hanging;
        settle(eq, chain, p, precise(p, slackState(p, t.slack)));
    } else if (t.slack != 0) {
        eq.status = TEquilibriumStatus::folded;
        eq.pushingLine = t.slack;
        settle(eq, chain, p, precise(p, solveFold(p, t.slack)));
    } else {
        eq.status = TEquilibriumStatus::hanging;
        settle(eq, chain, p, precise(p, solveHanging(p, t.nearest, t.ratio, t.toward)));
    }
}

}  // namespace

TEquilibrium trueEquilibrium(const TProblem &problem) {
    TEquilibrium eq = noShape(lineCount(problem));
    if (cableSolved(problem)) {
        if (!statementRefusal(problem)) cableEquilibrium(problem, eq);
        return eq;
    }
    if (problemRefusal(problem)) return eq;
    if (!statedByPositions(problem)) {
        answer(problem, eq);
        if (!hasLineExtras(problem)) eq.H2 = eq.H;
        return eq;
    }
    // A problem stated by load positions hangs in its own funicular polygon, which the fact
    // fixes: re-solving the lengths it comes to, rounded, would move a nearly taut chain.
    const std::optional<TFunicular> f = funicularOf(problem);
    if (!f) return eq;
    const int n = eq.lineCount;
    eq.status = TEquilibriumStatus::hanging;
    for (int k = 0; k <= n; ++k) eq.joints[k] = f->joints[static_cast<std::size_t>(k)];
    eq.vectors = f->vectors;
    eq.tensions = f->tensions;
    for (int j = 1; j < n; ++j) eq.jointLoads[j] = problem.loads[j];
    eq.H = f->H;
    eq.V1 = f->V;
    eq.V2 = f->V2;
    TProblem byLengths = problem;
    byLengths.positions.clear();
    byLengths.fact.reset();
    byLengths.lineLen = f->lengths;
    measure(eq, byLengths);
    eq.inexact = eq.inexact || !(f->jointError <= accuracyPromise);
    eq.H2 = eq.H;
    return eq;
}

double span(const TProblem &problem) {
    return vecLength({problem.base, problem.height});
}

double stepError(const TProblem &problem, const TStepResult &step, const TEquilibrium &eq) {
    double worst = 0;
    for (int k = 1; k <= eq.lineCount && k <= step.vectors.count(); ++k) {
        const TVector at = jointPos(step.vectors, k);
        worst = std::max(worst, vecLength({at.x - eq.joints[k].x, at.y - eq.joints[k].y}));
    }
    return worst / span(problem);
}

double memberAngle(const TEquilibrium &eq, int k) {
    const TVector v = eq.vectors[k];
    return std::atan2(v.y, v.x) * degPerRad;
}

double totalLength(const TEquilibrium &eq) {
    double sum = 0;
    for (const TVector v : eq.vectors) sum += vecLength(v);
    return sum;
}

double sagOf(const TEquilibrium &eq, int j) {
    const TVector end = eq.joints.back();
    const TVector at = eq.joints[static_cast<std::size_t>(j)];
    return at.y - end.y * (at.x / end.x);
}

int largestForceMember(const TEquilibrium &eq) {
    int best = 1;
    for (int k = 2; k <= eq.tensions.count(); ++k)
        if (std::fabs(eq.tensions[k]) > std::fabs(eq.tensions[best])) best = k;
    return best;
}

// A length beyond the doubles saturates at the largest, as the solve's other numbers do.
double chainLength(const TProblem &problem, const TEquilibrium &eq) {
    const double length =
        eq.slackLine == 0 || problem.lineLen.empty() ? totalLength(eq) : lineSum(problem);
    return std::min(length, std::numeric_limits<double>::max());
}

double reactionAngle(const TEquilibrium &eq, int support) {
    // The straight chain's ends point along it: member 1 away from support 2, member N away
    // from support 1.
    if (eq.status == TEquilibriumStatus::taut)
        return support == 1 ? memberAngle(eq, 1) : -memberAngle(eq, eq.lineCount);
    const double up = support == 1 ? eq.V1 : eq.V2;
    const double pull = support == 1 ? eq.H : eq.H2;
    if (pull == 0 && up == 0) return std::numeric_limits<double>::quiet_NaN();
    return std::atan2(up, pull) * degPerRad;
}

}  // namespace calc_unit
