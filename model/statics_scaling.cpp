// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "model/statics_internal.h"

// The chain in the solve's units, and the sums that the solves and the decision make on it.
namespace calc_unit::statics {

namespace {

/// The exponent bits of a double.
constexpr std::uint64_t exponentBits = 0x7ff0000000000000;

// Of a normal number, its exponent bits alone: what ldexp(1, ilogb(x)) gives, without the calls.
double powerOfTwoBelow(double x) {
    if (x >= std::numeric_limits<double>::min())
        return std::bit_cast<double>(std::bit_cast<std::uint64_t>(x) & exponentBits);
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

/// terms[0..count-1] summed exactly and rounded once.
double exactSum(const TValues &terms, int count) {
    TExactSum sum;
    for (int i = 0; i < count; ++i) addExact(sum, terms[i]);
    return exactValue(sum);
}

/// The exact square of an expansion, added to sum with the sign given.
void addSquareExact(TExactSum &sum, const TExactSum &x, double sign) {
    for (const double a : x.parts)
        for (const double b : x.parts) addProductExact(sum, sign * a, b);
}

// The loads 1..n-1 over forceUnit, where a load far below the next larger one is negligible: its
// joint hangs as low as its members allow whatever its size, and only the ratios of the loads it
// shares members with shape them. So where the loads span more than loadSpan powers of two, the
// widest gaps between loads next in size are narrowed, by whole powers of two and never below
// negligibleGap: every ratio within a gap's two sides is kept, a negligible load stays
// negligible, and the other joints move by less than the loads themselves.
TValues liftedLoads(const TSeries<double> &jointLoads, int n, double forceUnit) {
    TValues load(static_cast<std::size_t>(n + 1), 0.0);
    // Loads within loadSpan of one another, nearly always, are only scaled: a quotient by a power
    // of two is exact, or below the normal doubles rounded once, as ldexp's is.
    const auto [lightest, heaviest] = std::minmax_element(jointLoads.begin(), jointLoads.end());
    if (std::ilogb(*heaviest) - std::ilogb(*lightest) <= loadSpan) {
        for (int j = 1; j < n; ++j) load[j] = jointLoads[j] / forceUnit;
        return load;
    }
    int shift = -std::ilogb(forceUnit);
    TSmallList<int> order(static_cast<std::size_t>(n - 1));
    for (int j = 1; j < n; ++j) order[j - 1] = j;
    // Heaviest first, equal loads in joint order: the order a stable sort gives, without the
    // buffer it takes from the heap.
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        return jointLoads[a] > jointLoads[b] || (jointLoads[a] == jointLoads[b] && a < b);
    });
    TSmallList<int> gap(static_cast<std::size_t>(std::max(n - 1, 1)));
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
    for (int i = 0; i < n - 1; ++i) {
        if (i > 0)
            shift +=
                std::ilogb(jointLoads[order[i - 1]]) - std::ilogb(jointLoads[order[i]]) - gap[i];
        load[order[i]] = std::ldexp(jointLoads[order[i]], shift);
    }
    return load;
}

// The lengths on either side of each member. Short chains add each side up term by term from
// its near end; longer ones keep running sums from both ends.
void sideSums(TScaled &p) {
    const int n = p.n;
    p.left.assign(static_cast<std::size_t>(n + 1), 0.0);
    p.right.assign(static_cast<std::size_t>(n + 1), 0.0);
    if (n <= termByTerm) {
        for (int m = 1; m <= n; ++m) {
            for (int k = 1; k < m; ++k) p.left[m] += p.len[k];
            for (int k = m + 1; k <= n; ++k) p.right[m] += p.len[k];
        }
        return;
    }
    for (int m = 2; m <= n; ++m) p.left[m] = p.left[m - 1] + p.len[m - 1];
    for (int m = n - 1; m >= 1; --m) p.right[m] = p.right[m + 1] + p.len[m + 1];
}

// total - span: between level supports the exact sum rounded once; else (total^2 - span^2) over
// (total + span), its numerator exact, which rounds its value no more than a few times and keeps
// its sign. A base or height below squareHeld has a square too small for the doubles: a numerator
// of 0 has then lost it, and the span is a hair longer than the chain.
double spareLength(const TScaled &p) {
    TExactSum lengths = p.lengths;
    if (p.height == 0) {
        addExact(lengths, -p.base);
        return exactValue(lengths);
    }
    TExactSum difference;
    addSquareExact(difference, lengths, 1);
    addProductExact(difference, -p.base, p.base);
    addProductExact(difference, -p.height, p.height);
    const double numerator = exactValue(difference);
    if (numerator == 0 && std::min(p.base, std::fabs(p.height)) < squareHeld)
        return -std::numeric_limits<double>::denorm_min();
    return numerator / (p.total + p.span);
}

}  // namespace

// Shewchuk's GROW-EXPANSION with the zero parts dropped.
void addExact(TExactSum &sum, double x) {
    TSmallList<double> &parts = sum.parts;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const TTwoSum t = twoSum(x, parts[i]);
        x = t.sum;
        if (t.error != 0) parts[kept++] = t.error;
    }
    parts.resize(kept);
    if (x != 0) parts.push_back(x);
}

void addProductExact(TExactSum &sum, double a, double b) {
    const double product = a * b;
    addExact(sum, std::fma(a, b, -product));
    addExact(sum, product);
}

// Shewchuk's COMPRESS: its largest part is the sum rounded once, with the sum's sign.
double exactValue(const TExactSum &sum) {
    const TSmallList<double> &parts = sum.parts;
    const int count = static_cast<int>(parts.size());
    if (count == 0) return 0;
    TValues g(parts.size());
    int bottom = count - 1;
    double q = parts[bottom];
    for (int i = count - 2; i >= 0; --i) {
        const TTwoSum t = twoSum(q, parts[i]);
        if (t.error != 0) {
            g[bottom--] = t.sum;
            q = t.error;
        } else {
            q = t.sum;
        }
    }
    g[bottom] = q;
    for (int i = bottom + 1; i < count; ++i) q = twoSum(g[i], q).sum;
    return q;
}

TScaled scaledProblem(const TProblem &chain, int n, const TSeries<double> &jointLoads) {
    TScaled p;
    p.n = n;
    p.bars = !chain.loadsMode;
    double longest = std::max(chain.base, std::fabs(chain.height));
    for (int k = 1; k <= n; ++k) longest = std::max(longest, chain.lineLen[k]);
    p.lengthUnit = powerOfTwoBelow(longest);
    p.base = chain.base / p.lengthUnit;
    p.height = chain.height / p.lengthUnit;
    p.span = vecLength({p.base, p.height});
    // Between level supports the chord is (1, 0) exactly, with no sign on its zero.
    p.chord = p.height == 0 ? TChord{} : TChord{p.base / p.span, -p.height / p.span};
    p.len.assign(static_cast<std::size_t>(n + 1), 0.0);
    TValues terms(static_cast<std::size_t>(n + 1), 0.0);
    for (int k = 1; k <= n; ++k) {
        p.len[k] = chain.lineLen[k] / p.lengthUnit;
        terms[k - 1] = p.len[k];
    }
    const double heaviest = *std::max_element(jointLoads.begin(), jointLoads.end());
    p.forceUnit = powerOfTwoBelow(heaviest);
    p.load = liftedLoads(jointLoads, n, p.forceUnit);
    sumLoads(p);
    sideSums(p);
    p.total = accurateSum(terms, n);
    for (int k = 1; k <= n; ++k) addExact(p.lengths, p.len[k]);
    p.spare = spareLength(p);
    p.margin.assign(static_cast<std::size_t>(n + 1), 0.0);
    if (p.bars)
        for (int m = 1; m <= n; ++m) p.margin[m] = barMargin(p, m);
    return p;
}

void sumLoads(TScaled &p) {
    p.before.assign(static_cast<std::size_t>(p.n + 1), 0.0);
    for (int k = 2; k <= p.n; ++k) p.before[k] = p.before[k - 1] + p.load[k - 1];
    p.moment = 0;
    if (p.height != 0)
        for (int k = 1; k <= p.n; ++k) p.moment += p.len[k] * (p.before[p.n] - p.before[k]);
}

// Towards support 2 the loads are taken from the pivot outwards. Towards support 1 short chains
// take them from the far end inwards, each sum afresh; long ones from the pivot outwards too.
void betweenRow(const TScaled &p, int m, TBetween &row) {
    row.assign(static_cast<std::size_t>(p.n + 1), 0.0);
    for (int k = m + 1; k <= p.n; ++k) row[k] = row[k - 1] - p.load[k - 1];
    if (p.n <= termByTerm) {
        for (int k = 1; k < m; ++k) {
            double sum = 0;
            for (int i = k; i < m; ++i) sum -= p.load[i];
            row[k] = -sum;
        }
        return;
    }
    for (int k = m - 1; k >= 1; --k) row[k] = row[k + 1] + p.load[k];
}

namespace {

// Member k's length, negative where it points back along the chord.
template <bool Level>
double signedLength(const TScaled &p, const TDirs &dir, int k) {
    const double along = Level ? dir[k].c : alongChord(dir[k], p.chord);
    return along < 0 ? -p.len[k] : p.len[k];
}

// The level terms of a chain laid along dir whose members do not all point forward, in a
// compensated sum taken as they come; apart, so that the loop of the common case keeps its
// registers.
template <bool Level>
double foldedLevel(const TScaled &p, const TDirs &dir) {
    TAccurateSum level;
    for (int k = 1; k <= p.n; ++k) level.add(signedLength<Level>(p, dir, k));
    level.add(-p.span);
    return level.value();
}

// Along the chord and across it. The level terms along it of a nearly straight chain, all
// members forward or bar m alone forward, are the exact spare length and bar margin, so that
// only the sag is rounded; the others come from a compensated sum. Between level supports
// (Level) the chord is (1, 0), and the same sums leave out the products by 1 and 0, which change
// no finite number: the Newton solves lay out a closure at every step.
template <bool Level>
TVector closureAbout(const TScaled &p, const TDirs &dir) {
    const TChord chord = Level ? TChord{} : p.chord;
    double sag = 0;
    double across = 0;
    int forward = 0;
    int forwardCount = 0;
    for (int k = 1; k <= p.n; ++k) {
        const double l = signedLength<Level>(p, dir, k);
        sag += l * dir[k].versine;
        across += p.len[k] * (Level ? dir[k].s : dir[k].s * chord.c - dir[k].c * chord.s);
        if (l > 0) {
            forward = k;
            ++forwardCount;
        }
    }
    double level = 0;
    if (forwardCount == p.n)
        level = p.spare;
    else if (forwardCount == 1 && p.bars)
        level = -p.margin[forward];
    else
        level = foldedLevel<Level>(p, dir);
    const double along = level - sag;
    if (Level) return {along, across};
    return {along * chord.c - across * chord.s, along * chord.s + across * chord.c};
}

}  // namespace

TVector closure(const TScaled &p, const TDirs &dir) {
    return p.height == 0 ? closureAbout<true>(p, dir) : closureAbout<false>(p, dir);
}

// Short chains between level supports sum the others' lengths, the base and -L_m exactly in
// that order. Otherwise d = L_m - others = 2 L_m - total comes exactly from the lengths' exact
// sum; then base - d between level supports, exact and rounded once, or span - d, whose sign
// is certain when d <= 0 and which is (span^2 - d^2) / (span + d), exact in its numerator, when
// d > 0.
double barMargin(const TScaled &p, int m) {
    if (p.n <= termByTerm && p.height == 0) {
        TValues terms(static_cast<std::size_t>(p.n + 2), 0.0);
        int count = 0;
        for (int k = 1; k <= p.n; ++k)
            if (k != m) terms[count++] = p.len[k];
        terms[count++] = p.base;
        terms[count++] = -p.len[m];
        return exactSum(terms, count);
    }
    TExactSum excess;
    for (const double part : p.lengths.parts) addExact(excess, -part);
    addExact(excess, 2 * p.len[m]);
    if (p.height == 0) {
        TExactSum margin;
        for (const double part : excess.parts) addExact(margin, -part);
        addExact(margin, p.base);
        return exactValue(margin);
    }
    const double d = exactValue(excess);
    if (!(d > 0)) return p.span - d;
    TExactSum difference;
    addProductExact(difference, p.base, p.base);
    addProductExact(difference, p.height, p.height);
    addSquareExact(difference, excess, -1);
    return exactValue(difference) / (p.span + d);
}

// L_m^2 - base^2 - (right - left - height)^2 >= 0. In doubles left and right, sums of fewer than
// n lengths, are each off by at most n rounding units of the total length, and their difference
// less the height by 2n + 2 of the total and the height; the squares and the differences add
// less than the 8 + 8n rounding units of the bound, which makes the rounded sign certain beyond
// it. Within it the same test runs without rounding.
int gapSign(const TScaled &p, int m) {
    const double d = p.right[m] - p.left[m] - p.height;
    const double q = p.len[m] * p.len[m] - (p.base * p.base + d * d);
    const double reach = p.total + std::fabs(p.height);
    const double scale = p.len[m] * p.len[m] + p.base * p.base + reach * reach;
    if (std::fabs(q) > (8 + 8 * p.n) * roundingUnit * scale) return q > 0 ? 1 : -1;
    TExactSum gap;
    for (int k = 1; k <= p.n; ++k)
        if (k != m) addExact(gap, k < m ? -p.len[k] : p.len[k]);
    if (p.height != 0) addExact(gap, -p.height);
    TExactSum sum;
    addProductExact(sum, p.len[m], p.len[m]);
    addProductExact(sum, -p.base, p.base);
    addSquareExact(sum, gap, -1);
    const double exact = exactValue(sum);
    return exact > 0 ? 1 : exact < 0 ? -1 : 0;
}

double statePsi(const TScaled &p, const TState &s) {
    double psi = -p.base * s.H;
    if (p.height != 0) psi += (s.V - p.before[p.n]) * p.height;
    for (int k = 1; k <= p.n; ++k) psi += p.len[k] * s.force[k];
    return psi;
}

double drift(const TScaled &p, const TState &s) {
    // The slack state, neither pulled nor pivoted: its directions come from the shape alone.
    if (s.pivot == 0 && s.H == 0) return 0;
    TBetween between;
    if (s.pivot != 0) betweenRow(p, s.pivot, between);
    double worst = 0;
    for (int k = 1; k <= p.n; ++k) {
        const double size = s.pivot != 0 ? std::fabs(s.force[s.pivot]) + std::fabs(between[k])
                                         : std::fabs(s.V) + p.before[k];
        const double force = std::fabs(s.force[k]);
        // A member without force takes its direction from the shape, not from a force.
        if (size == 0 || force == 0) continue;
        worst = std::max(worst, roundingUnit * (size / force) * p.len[k]);
    }
    return worst;
}

bool better(const TScaled &p, const TState &a, const TState &b) {
    const double tol = comparisonFactor * tolerance(p);
    const bool aGood = gapSize(a.gap) <= tol;
    const bool bGood = gapSize(b.gap) <= tol;
    if (aGood != bGood) return aGood;
    if (!aGood) return gapSize(a.gap) < gapSize(b.gap);
    return statePsi(p, a) > statePsi(p, b);
}

}  // namespace calc_unit::statics
