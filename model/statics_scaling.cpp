#include <algorithm>
#include <cmath>

#include "statics_internal.h"

// The chain in the solve's units, and the sums that the solves and the decision make on it.
namespace calc_unit::statics {

namespace {

double powerOfTwoBelow(double x) {
    return std::ldexp(1.0, std::ilogb(x));
}

/// a + b as the rounded sum and its rounding error, which add up to a + b exactly.
struct TTwoSum {
    double sum;
    double error;
};

TTwoSum twoSum(double a, double b) {
    const double sum = a + b;
    const double b1 = sum - a;
    return {sum, (a - (sum - b1)) + (b - b1)};
}

// Psi at a state, each member's term taken with its signed force: Phi_e where a bar pushes.
double statePsi(const TProblem &p, const TState &s) {
    double psi = -p.base * s.H;
    for (int k = 1; k <= p.n; ++k) psi += p.len[k] * s.force[k];
    return psi;
}

/// terms[0..count-1] summed exactly and rounded once.
template <std::size_t size>
double exactSum(const std::array<double, size> &terms, int count) {
    TExactSum sum;
    for (int i = 0; i < count; ++i) addExact(sum, terms[i]);
    return exactValue(sum);
}

// The loads 1..n-1 over forceUnit, where a load far below the next larger one is negligible: its
// joint hangs as low as its members allow whatever its size, and only the ratios of the loads it
// shares members with shape them. So where the loads span more than loadSpan powers of two, the
// widest gaps between loads next in size are narrowed, by whole powers of two and never below
// negligibleGap: every ratio within a gap's two sides is kept, a negligible load stays
// negligible, and the other joints move by less than the loads themselves.
TValues liftedLoads(const std::array<double, maxLines> &jointLoads, int n, double forceUnit) {
    std::array<int, maxLines> order{};
    for (int j = 1; j < n; ++j) {
        int i = j - 1;
        for (; i > 0 && jointLoads[order[i - 1]] < jointLoads[j]; --i) order[i] = order[i - 1];
        order[i] = j;
    }
    std::array<int, maxLines> gap{};
    int span = 0;
    for (int i = 1; i < n - 1; ++i) {
        gap[i] = std::ilogb(jointLoads[order[i - 1]]) - std::ilogb(jointLoads[order[i]]);
        span += gap[i];
    }
    for (int excess = span - loadSpan; excess > 0;) {
        const auto widest = std::max_element(gap.begin() + 1, gap.begin() + n - 1);
        const int cut = std::min(excess, *widest - negligibleGap);
        if (cut <= 0) break;
        *widest -= cut;
        excess -= cut;
    }
    TValues load{};
    int shift = -std::ilogb(forceUnit);
    for (int i = 0; i < n - 1; ++i) {
        if (i > 0)
            shift +=
                std::ilogb(jointLoads[order[i - 1]]) - std::ilogb(jointLoads[order[i]]) - gap[i];
        load[order[i]] = std::ldexp(jointLoads[order[i]], shift);
    }
    return load;
}

}  // namespace

// Shewchuk's GROW-EXPANSION with the zero parts dropped.
void addExact(TExactSum &sum, double x) {
    int kept = 0;
    for (int i = 0; i < sum.count; ++i) {
        const TTwoSum t = twoSum(x, sum.parts[i]);
        x = t.sum;
        if (t.error != 0) sum.parts[kept++] = t.error;
    }
    if (x != 0) sum.parts[kept++] = x;
    sum.count = kept;
}

void addProductExact(TExactSum &sum, double a, double b) {
    const double product = a * b;
    addExact(sum, std::fma(a, b, -product));
    addExact(sum, product);
}

// Shewchuk's COMPRESS: its largest part is the sum rounded once, with the sum's sign.
double exactValue(const TExactSum &sum) {
    if (sum.count == 0) return 0;
    std::array<double, exactParts> g{};
    int bottom = sum.count - 1;
    double q = sum.parts[bottom];
    for (int i = sum.count - 2; i >= 0; --i) {
        const TTwoSum t = twoSum(q, sum.parts[i]);
        if (t.error != 0) {
            g[bottom--] = t.sum;
            q = t.error;
        } else {
            q = t.sum;
        }
    }
    g[bottom] = q;
    for (int i = bottom + 1; i < sum.count; ++i) q = twoSum(g[i], q).sum;
    return q;
}

TProblem scaledProblem(const TChain &chain, int n, const std::array<double, maxLines> &jointLoads) {
    TProblem p;
    p.n = n;
    p.bars = !chain.loadsMode;
    double longest = chain.base;
    for (int k = 1; k <= n; ++k) longest = std::max(longest, chain.lineLen[k]);
    p.lengthUnit = powerOfTwoBelow(longest);
    p.base = chain.base / p.lengthUnit;
    std::array<double, maxLines + 1> terms{};
    for (int k = 1; k <= n; ++k) {
        p.len[k] = chain.lineLen[k] / p.lengthUnit;
        terms[k - 1] = p.len[k];
    }
    const double heaviest = *std::max_element(jointLoads.begin() + 1, jointLoads.begin() + n);
    p.forceUnit = powerOfTwoBelow(heaviest);
    p.load = liftedLoads(jointLoads, n, p.forceUnit);
    sumLoads(p);
    p.total = accurateSum(terms, n);
    terms[n] = -p.base;
    p.spare = exactSum(terms, n + 1);
    if (p.bars)
        for (int m = 1; m <= n; ++m) p.margin[m] = barMargin(p, m);
    return p;
}

void sumLoads(TProblem &p) {
    for (int k = 2; k <= p.n; ++k) p.before[k] = p.before[k - 1] + p.load[k - 1];
    for (int m = 1; m <= p.n; ++m) {
        for (int k = m + 1; k <= p.n; ++k) {
            p.between[m][k] = p.between[m][k - 1] - p.load[k - 1];
            p.between[k][m] = -p.between[m][k];
        }
    }
}

// The level terms of a nearly straight chain, all members forward or bar m alone forward, are
// the exact spare length and bar margin, so that only the sag is rounded; the others come from
// a compensated sum.
TVector closure(const TProblem &p, const TDirs &dir) {
    std::array<double, maxLines + 1> terms{};
    double sag = 0;
    double y = 0;
    int forward = 0;
    int forwardCount = 0;
    for (int k = 1; k <= p.n; ++k) {
        const bool back = dir[k].c < 0;
        const double l = back ? -p.len[k] : p.len[k];
        terms[k - 1] = l;
        sag += l * dir[k].versine;
        y += p.len[k] * dir[k].s;
        if (!back) {
            forward = k;
            ++forwardCount;
        }
    }
    double level = 0;
    if (forwardCount == p.n) {
        level = p.spare;
    } else if (forwardCount == 1 && p.bars) {
        level = -p.margin[forward];
    } else {
        terms[p.n] = -p.base;
        level = accurateSum(terms, p.n + 1);
    }
    return {level - sag, y};
}

double barMargin(const TProblem &p, int m) {
    std::array<double, maxLines + 1> terms{};
    int count = 0;
    for (int k = 1; k <= p.n; ++k)
        if (k != m) terms[count++] = p.len[k];
    terms[count++] = p.base;
    terms[count++] = -p.len[m];
    return exactSum(terms, count);
}

// L_m^2 - base^2 - (right - left)^2 >= 0. In doubles each of left and right is off by at most
// three rounding units of the total length and so their difference by eight; the squares and
// the differences add less than the 32 rounding units of the bound, which makes the rounded sign
// certain beyond it. Within it the same test runs without rounding.
int gapSign(const TProblem &p, int m, double left, double right) {
    const double d = right - left;
    const double q = p.len[m] * p.len[m] - (p.base * p.base + d * d);
    const double scale = p.len[m] * p.len[m] + p.base * p.base + p.total * p.total;
    if (std::fabs(q) > 32 * roundingUnit * scale) return q > 0 ? 1 : -1;
    TExactSum gap;
    for (int k = 1; k <= p.n; ++k)
        if (k != m) addExact(gap, k < m ? -p.len[k] : p.len[k]);
    TExactSum sum;
    addProductExact(sum, p.len[m], p.len[m]);
    addProductExact(sum, -p.base, p.base);
    for (int i = 0; i < gap.count; ++i)
        for (int j = 0; j < gap.count; ++j) addProductExact(sum, -gap.parts[i], gap.parts[j]);
    const double exact = exactValue(sum);
    return exact > 0 ? 1 : exact < 0 ? -1 : 0;
}

double drift(const TProblem &p, const TState &s) {
    // The slack state, neither pulled nor pivoted: its directions come from the shape alone.
    if (s.pivot == 0 && s.H == 0) return 0;
    double worst = 0;
    for (int k = 1; k <= p.n; ++k) {
        const double size = s.pivot != 0
                                ? std::fabs(s.force[s.pivot]) + std::fabs(p.between[s.pivot][k])
                                : std::fabs(s.V) + p.before[k];
        const double force = std::fabs(s.force[k]);
        // A member without force takes its direction from the shape, not from a force.
        if (size == 0 || force == 0) continue;
        worst = std::max(worst, roundingUnit * (size / force) * p.len[k]);
    }
    return worst;
}

bool better(const TProblem &p, const TState &a, const TState &b) {
    const double tol = comparisonFactor * tolerance(p);
    const bool aGood = gapSize(a.gap) <= tol;
    const bool bGood = gapSize(b.gap) <= tol;
    if (aGood != bGood) return aGood;
    if (!aGood) return gapSize(a.gap) < gapSize(b.gap);
    return statePsi(p, a) > statePsi(p, b);
}

}  // namespace calc_unit::statics
