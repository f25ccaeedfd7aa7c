#include "statics.h"

#include <algorithm>
#include <cmath>

#include "statics_internal.h"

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
// lengths on its two sides, and two such conditions added would leave 0 > twice the lengths
// between the two members.
TSlackTest slackTest(const TProblem &p) {
    TSlackTest t;
    for (int m = 1; m <= p.n; ++m) {
        double left = 0;
        double right = 0;
        for (int k = 1; k < m; ++k) left += p.len[k];
        for (int k = m + 1; k <= p.n; ++k) right += p.len[k];
        const double ratio = p.len[m] / vecLength({p.base, right - left});
        if (ratio > t.ratio) {
            t.ratio = ratio;
            t.nearest = m;
            t.toward = {p.base, right - left};
        }
        if (const int sign = gapSign(p, m, left, right); sign >= 0) {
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

TEquilibrium trueEquilibrium(const TChain &chain) {
    const int n = chain.lineCount == 3 ? 3 : 4;
    TEquilibrium noShape;
    noShape.lineCount = n;
    TEquilibrium eq = noShape;
    const bool bars = !chain.loadsMode;
    const auto usable = [](double x) { return std::isfinite(x) && x > 0; };
    if (!usable(chain.base)) return noShape;
    for (int k = 1; k <= n; ++k)
        if (!usable(chain.lineLen[k])) return noShape;
    for (int j = 1; j < n; ++j) {
        eq.jointLoads[j] = bars ? barLoad(chain.lineLen[j], chain.lineLen[j + 1]) : chain.loads[j];
        if (!usable(eq.jointLoads[j])) return noShape;
    }
    if (bars) {
        eq.supportLoad1 = 0.5 * chain.lineLen[1];
        eq.supportLoad2 = 0.5 * chain.lineLen[n];
    }
    const TProblem p = scaledProblem(chain, n, eq.jointLoads);

    if (p.spare < 0) return noShape;
    if (p.spare == 0) return straight(eq, chain, p, 0);
    if (bars) {
        for (int m = 1; m <= n; ++m) {
            if (p.margin[m] < 0) {
                TEquilibrium tooLong = noShape;
                tooLong.longLine = m;
                return tooLong;
            }
            if (p.margin[m] == 0) return straight(eq, chain, p, m);
        }
    }

    const TSlackTest t = slackTest(p);
    if (t.slack != 0 && !bars) {
        eq.status = TEquilibriumStatus::slack;
        eq.slackLine = t.slack;
        settle(eq, chain, p, slackState(p, t.slack));
    } else if (t.slack != 0 && t.exactly) {
        // A bar exactly as long as its gap lies along it carrying nothing, like a slack line.
        eq.status = TEquilibriumStatus::hanging;
        settle(eq, chain, p, slackState(p, t.slack));
    } else if (t.slack != 0) {
        eq.status = TEquilibriumStatus::folded;
        eq.pushingLine = t.slack;
        settle(eq, chain, p, precise(p, solveFold(p, t.slack)));
    } else {
        eq.status = TEquilibriumStatus::hanging;
        settle(eq, chain, p, precise(p, solveHanging(p, t.nearest, t.ratio, t.toward)));
    }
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
