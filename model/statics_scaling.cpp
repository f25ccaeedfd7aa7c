#include <algorithm>
#include <cmath>

#include "statics_internal.h"

// The chain in the solve's units, and the sums that the solves and the decision make on it.
namespace calc_unit::statics {

namespace {

double powerOfTwoBelow(double x) {
    return std::ldexp(1.0, std::ilogb(x));
}

// Psi at a state, each member's term taken with its signed force: Phi_e where a bar pushes.
double statePsi(const TProblem &p, const TState &s) {
    double psi = -p.base * s.H;
    for (int k = 1; k <= p.n; ++k) psi += p.len[k] * s.force[k];
    return psi;
}

}  // namespace

TProblem scaledProblem(const TChain &chain, int n, const std::array<double, maxLines> &jointLoads) {
    TProblem p;
    p.n = n;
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
    for (int k = 2; k <= n; ++k) p.before[k] = p.before[k - 1] + jointLoads[k - 1] / p.forceUnit;
    p.total = accurateSum(terms, n);
    terms[n] = -p.base;
    p.spare = accurateSum(terms, n + 1);
    return p;
}

// The level terms are summed exactly, so that only the sag is rounded.
TVector closure(const TProblem &p, const TDirs &dir) {
    std::array<double, maxLines + 1> terms{};
    double sag = 0;
    double y = 0;
    for (int k = 1; k <= p.n; ++k) {
        const double l = dir[k].c < 0 ? -p.len[k] : p.len[k];
        terms[k - 1] = l;
        sag += l * dir[k].versine;
        y += p.len[k] * dir[k].s;
    }
    terms[p.n] = -p.base;
    return {accurateSum(terms, p.n + 1) - sag, y};
}

double barMargin(const TProblem &p, int m) {
    std::array<double, maxLines + 1> terms{};
    int count = 0;
    for (int k = 1; k <= p.n; ++k)
        if (k != m) terms[count++] = p.len[k];
    terms[count++] = p.base;
    terms[count++] = -p.len[m];
    return accurateSum(terms, count);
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
