// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/positions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "model/format.h"
#include "model/statics_internal.h"

namespace calc_unit {

namespace {

using statics::roundingUnit;

/// Steps of the solve for a given length: each halves its bracket at least, and 200 take any
/// bracket of doubles down to its last bit.
constexpr int lengthSteps = 200;
/// Significant digits of a bound in an error text, unless more are needed to tell it from the
/// value given.
constexpr int boundDigits = 6;
/// Digits beyond which a decimal of that many no longer names one double for certain; a bound
/// that still reads as the value given is then written as its shortest decimal.
constexpr int heldDigits = 15;

/// value with digits significant digits, as %g writes it.
std::string digitsText(long double value, int digits) {
    char text[48];
    std::snprintf(text, sizeof text, "%.*Lg", digits, value);
    return text;
}

/// How a bound that the value given misses is met: by a value at least as large, larger, or
/// smaller.
enum class TBound { atLeast, moreThan, lessThan };

/// A bound that the value given misses, in an error text, never reading as met by it: six
/// significant digits, or more where six would read as the value itself or on its wrong side.
/// A least value is rounded up, so that the bound as written is met; a strict one to the
/// nearest, which the value given may equal.
std::string boundText(double bound, double given, TBound kind) {
    for (int digits = boundDigits; digits <= heldDigits; ++digits) {
        std::string text = digitsText(bound, digits);
        long double read = std::strtold(text.c_str(), nullptr);
        if (kind == TBound::atLeast && read < bound) {
            // One unit of the last digit up: the exponent of the leading digit tells its size.
            const int leading = static_cast<int>(std::floor(std::log10(std::fabs(read))));
            text = digitsText(read + std::pow(10.0L, leading - digits + 1), digits);
            read = std::strtold(text.c_str(), nullptr);
        }
        const bool missed = kind == TBound::atLeast
                                ? given < read && text != digitsText(given, digits)
                            : kind == TBound::moreThan ? given <= read
                                                       : given >= read;
        if (missed) return text;
    }
    return shortestText(bound);
}

/// The largest double, the bound a solve's numbers must stay within.
std::string largestText() {
    return digitsText(std::numeric_limits<double>::max(), boundDigits);
}

/// The power of two at or below value, 1 for 0: a scale that divides exactly.
double powerBelow(double value) {
    return value > 0 && std::isfinite(value) ? std::ldexp(1.0, std::ilogb(value)) : 1;
}

/// The loads and their positions, and the beam that carries them between the supports: its
/// reactions R1 and R2 and its bending moment mu_j at each loaded joint. Lengths are held over
/// lengthUnit and loads over forceUnit, powers of two that bring the largest of each near 1, so
/// that no product of a length and a load leaves the doubles.
struct TBeam {
    int count = 0;  ///< loaded joints K; members N = K + 1
    double base = 1;
    double height = 0;
    std::vector<double> x;   ///< x[0] = 0, x[1..K] the positions, x[K + 1] = base
    std::vector<double> w;   ///< w[1..K] the loads
    std::vector<double> mu;  ///< mu[1..K], > 0
    double R1 = 0;
    double R2 = 0;
    /// The chord's slope height / base: support 2 stands beta * base above support 1.
    double beta = 0;
    /// Model units per unit of the lengths above.
    double lengthUnit = 1;
    /// Load units per unit of the loads and forces above.
    double forceUnit = 1;
};

// mu_j = ((B - x_j) sum_{i <= j} W_i x_i + x_j sum_{i > j} W_i (B - x_i)) / B: every term
// positive, so the moment keeps its digits however the loads are spread.
TBeam beamOf(const TProblem &p) {
    TBeam b;
    b.count = p.positions.count();
    const int K = b.count;
    double heaviest = 0;
    for (int j = 1; j <= K; ++j) heaviest = std::max(heaviest, p.loads[j]);
    b.lengthUnit = powerBelow(std::max(p.base, std::fabs(p.height)));
    b.forceUnit = powerBelow(heaviest);
    b.base = p.base / b.lengthUnit;
    b.height = p.height / b.lengthUnit;
    b.beta = p.height / p.base;
    b.x.assign(static_cast<std::size_t>(K + 2), 0.0);
    b.w.assign(static_cast<std::size_t>(K + 1), 0.0);
    b.mu.assign(static_cast<std::size_t>(K + 1), 0.0);
    for (int j = 1; j <= K; ++j) {
        b.x[j] = p.positions[j] / b.lengthUnit;
        b.w[j] = p.loads[j] / b.forceUnit;
    }
    b.x[K + 1] = b.base;
    std::vector<double> before(static_cast<std::size_t>(K + 2), 0.0);
    std::vector<double> after(static_cast<std::size_t>(K + 2), 0.0);
    for (int j = 1; j <= K; ++j) before[j] = before[j - 1] + b.w[j] * b.x[j];
    for (int j = K; j >= 1; --j) after[j] = after[j + 1] + b.w[j] * (b.base - b.x[j]);
    for (int j = 1; j <= K; ++j)
        b.mu[j] = ((b.base - b.x[j]) * before[j] + b.x[j] * after[j + 1]) / b.base;
    b.R1 = after[1] / b.base;
    b.R2 = before[K] / b.base;
    return b;
}

/// The shear of the beam in member i: R1 less the loads before it.
std::vector<double> shears(const TBeam &b) {
    std::vector<double> shear(static_cast<std::size_t>(b.count + 2), 0.0);
    shear[1] = b.R1;
    for (int i = 2; i <= b.count + 1; ++i) shear[i] = shear[i - 1] - b.w[i - 1];
    return shear;
}

/// The two forces that can be the largest, of the first and the last member, at pull H: member
/// 1 carries (H, R1 - beta H), the last (H, -(R2 + beta H)).
double endForce(const TBeam &b, double H, bool first) {
    return std::hypot(H, first ? b.R1 - b.beta * H : b.R2 + b.beta * H);
}

double largestForce(const TBeam &b, double H) {
    return std::max(endForce(b, H, true), endForce(b, H, false));
}

/// How fast an end member's force grows with the pull: d|(H, c - beta H)| / dH.
double endForceSlope(const TBeam &b, double H, bool first) {
    const double vertical = first ? b.R1 - b.beta * H : -(b.R2 + b.beta * H);
    return (H - b.beta * vertical) / std::hypot(H, vertical);
}

/// The pulls H > 0 at which the end member's force is t: the roots of (1 + beta^2) H^2 -
/// 2 c beta H + c^2 - t^2 = 0 with c = R1 for the first member and -R2 for the last, written
/// so that neither root loses its digits, and over the larger of c and t, so that no square
/// leaves the doubles.
std::vector<double> forceRoots(const TBeam &b, double t, bool first) {
    const double scale = powerBelow(std::max(std::fabs(first ? b.R1 : b.R2), t));
    const double c = (first ? b.R1 : -b.R2) / scale;
    const double ts = t / scale;
    const double a = 1 + b.beta * b.beta;
    const double half = c * b.beta;
    const double disc = half * half - a * (c - ts) * (c + ts);
    if (disc < 0) return {};
    const double root = std::sqrt(disc);
    const double q = half + std::copysign(root, half == 0 ? 1.0 : half);
    std::vector<double> roots;
    for (const double H : {q / a, q != 0 ? (c - ts) * (c + ts) / q : -q / a})
        if (H > 0 && std::isfinite(H * scale)) roots.push_back(H * scale);
    return roots;
}

/// The least largest force over H > 0, and whether some H > 0 reaches it (else it is only
/// approached as H falls to 0): at the least of each end force, or where the two are equal.
std::pair<double, bool> leastLargestForce(const TBeam &b) {
    double least = largestForce(b, 0);
    bool reached = false;
    const double a = 1 + b.beta * b.beta;
    std::vector<double> candidates{b.R1 * b.beta / a, -b.R2 * b.beta / a};
    if (b.beta != 0) candidates.push_back((b.R1 - b.R2) / (2 * b.beta));
    for (const double H : candidates) {
        if (!(H > 0) || !std::isfinite(H)) continue;
        const double f = largestForce(b, H);
        if (f < least) {
            least = f;
            reached = true;
        }
    }
    return {least, reached};
}

/// How much longer than the span the chain of pull 1 / u is, without the cancellation of the
/// difference: each member adds dx (sqrt(1 + s^2) - sqrt(1 + beta'^2)), with s its slope and
/// beta' = -beta the chord's, as dx (s - beta')(s + beta') / (sqrt(1 + s^2) + sqrt(1 + beta'^2)).
/// Also the excess's slope in u and the sum of its terms by size, which bounds its rounding.
double excessLength(const TBeam &b, const std::vector<double> &shear, double u, double &slope,
                    double &size) {
    const double chord = std::hypot(1.0, b.beta);
    double excess = 0;
    slope = 0;
    size = 0;
    for (int i = 1; i <= b.count + 1; ++i) {
        const double dx = b.x[i] - b.x[i - 1];
        const double turn = shear[i] * u;
        const double s = turn - b.beta;
        const double root = std::hypot(1.0, s);
        const double term = dx * turn * (turn - 2 * b.beta) / (root + chord);
        excess += term;
        size += std::fabs(term);
        slope += dx * shear[i] * s / root;
    }
    return excess;
}

/// length less the span, of the scaled beam: its sign exact, as the difference of the squares
/// summed without rounding, and its value rounded about once.
double spareLength(const TBeam &b, double length) {
    statics::TExactSum squares;
    statics::addProductExact(squares, length, length);
    statics::addProductExact(squares, -b.base, b.base);
    statics::addProductExact(squares, -b.height, b.height);
    return statics::exactValue(squares) / (length + std::hypot(b.base, b.height));
}

/// The pull that the fact asks for, over forceUnit, and how far its rounding may have moved it,
/// relative.
struct TPull {
    double H = 0;
    double error = 0;
};

/// The pull of the chain whose excess over the span is goal: the excess grows with u = 1 / H
/// from 0, so a bracket from 0 is narrowed by Newton's steps where they stay inside it and by
/// halves where they do not.
TPull pullForLength(const TBeam &b, double goal) {
    const std::vector<double> shear = shears(b);
    double lo = 0;
    double hi = 1 / (std::fabs(b.R1) + std::fabs(b.R2));
    double slope = 0;
    double size = 0;
    for (int i = 0; i < lengthSteps && excessLength(b, shear, hi, slope, size) < goal; ++i) hi *= 2;
    double u = hi;
    for (int i = 0; i < lengthSteps; ++i) {
        const double f = excessLength(b, shear, u, slope, size) - goal;
        if (f > 0)
            hi = u;
        else
            lo = u;
        double next = slope > 0 ? u - f / slope : 0.5 * (lo + hi);
        // Newton's step under half a bit: u is the root. u is one end of the bracket, so the
        // test must come before a step outside it is turned into a halving.
        if (next == u) break;
        if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
        if (next == u || hi - lo <= 1e-16 * hi) break;
        u = next;
    }
    excessLength(b, shear, u, slope, size);
    // The excess is known to a few rounding units of its terms and of the goal: u moves by that
    // over the slope.
    const double off = 4 * roundingUnit * (size + goal) / (slope * u) + 2 * roundingUnit;
    return {1 / u, std::isfinite(off) ? off : statics::largest};
}

/// The depth of the chord below support 1 at x.
double chordDepth(const TBeam &b, double x) {
    return -b.height * (x / b.base);
}

/// The sag of joint j at depth y, (y B + h x_j) / B with the sum exact: a depth by the chord
/// keeps the digits of its sag, which y less the rounded chord would lose.
double sagOfDepth(const TBeam &b, int j, double y) {
    statics::TExactSum sum;
    statics::addProductExact(sum, y, b.base);
    statics::addProductExact(sum, b.height, b.x[j]);
    return statics::exactValue(sum) / b.base;
}

/// "joint 2 must lie more than 1.2 below support 1", or above it where the chord is.
std::string depthBound(int joint, double chord, double given) {
    const std::string name = "joint " + std::to_string(joint) + " must lie ";
    if (chord > 0)
        return name + "more than " + boundText(chord, given, TBound::moreThan) + " below support 1";
    if (chord < 0)
        return name + "less than " + boundText(-chord, -given, TBound::lessThan) +
               " above support 1";
    return name + "below support 1";
}

/// What pullOf is asked: the pull itself, or only whether some chain meets the fact.
enum class TPullAsk { pull, whetherMet };

/// The pull the fact asks for, or why no chain meets it. Asked only whether the fact is met, a
/// length's pull, the one fact found by iteration, is not worked out: any pull stands for it.
std::optional<TPull> pullOf(const TProblem &p, const TBeam &b, TPullAsk ask, std::string &why,
                            bool &twoChains) {
    const TFact &fact = *p.fact;
    const std::string word = factWord(fact) + ": ";
    twoChains = false;
    switch (fact.kind) {
        case TFactKind::depth:
        case TFactKind::sag: {
            if (fact.joint < 1 || fact.joint > b.count) {
                why = word + "joint " + std::to_string(fact.joint) +
                      " is not a loaded joint (1 to " + std::to_string(b.count) + ")";
                return {};
            }
            const double chord = chordDepth(b, b.x[fact.joint]);
            const double value = fact.value / b.lengthUnit;
            const double sag =
                fact.kind == TFactKind::sag ? value : sagOfDepth(b, fact.joint, value);
            if (!(sag > 0)) {
                why = word + (fact.kind == TFactKind::sag
                                  ? "joint " + std::to_string(fact.joint) +
                                        " must lie below the line between the supports"
                                  : depthBound(fact.joint, chord * b.lengthUnit, fact.value));
                return {};
            }
            return TPull{b.mu[fact.joint] / sag, 2 * roundingUnit};
        }
        case TFactKind::pull:
            if (!(fact.value > 0)) {
                why = word + "more than 0";
                return {};
            }
            return TPull{fact.value / b.forceUnit, 0};
        case TFactKind::tmax: {
            const double t = fact.value / b.forceUnit;
            const auto [least, reached] = leastLargestForce(b);
            std::vector<double> roots;
            for (const bool first : {true, false})
                for (const double H : forceRoots(b, t, first))
                    if (std::fabs(largestForce(b, H) - t) <= 1e-9 * t) roots.push_back(H);
            if (roots.empty() || t < least) {
                why = word + "the loads need a largest force of " +
                      (reached ? "at least " : "more than ") +
                      boundText(least * b.forceUnit, fact.value,
                                reached ? TBound::atLeast : TBound::moreThan);
                return {};
            }
            std::sort(roots.begin(), roots.end());
            twoChains = roots.front() < roots.back() * (1 - 1e-9);
            const double H = roots.back();
            // The force is known to a few rounding units: H moves by that over the force's
            // slope, without bound where the force is least.
            const bool first = endForce(b, H, true) >= endForce(b, H, false);
            const double off = 4 * roundingUnit * t / (H * std::fabs(endForceSlope(b, H, first)));
            return TPull{H, std::isfinite(off) ? off + 4 * roundingUnit : statics::largest};
        }
        case TFactKind::length: {
            const double length = fact.value / b.lengthUnit;
            const double goal = spareLength(b, length);
            if (!(goal > 0)) {
                const double span = std::hypot(p.base, p.height);
                why = word + "the chain must be longer than the span, " +
                      boundText(span, fact.value, TBound::moreThan);
                return {};
            }
            return ask == TPullAsk::pull ? pullForLength(b, goal) : TPull{1, 0};
        }
        case TFactKind::lowest:
        case TFactKind::pull1:
        case TFactKind::pull2:
        case TFactKind::angle1:
        case TFactKind::angle2:
            // The cable solve takes these: cableSolved.
            why = word + "a fact of the cable solve";
            return {};
    }
    return {};
}

/// The funicular polygon of pull H, in the problem's units, or why its numbers leave the
/// doubles. With pull H, member i turns from the chord by its shear over H: it falls
/// dx (shear / H - beta).
std::optional<TFunicular> polygonOf(const TProblem &problem, const TBeam &b, const TPull &pull,
                                    std::string &why) {
    const TFact &fact = *problem.fact;
    const std::string word = factWord(fact) + ": ";
    const double H = pull.H;
    const double Lu = b.lengthUnit;
    const double Fu = b.forceUnit;
    TFunicular f;
    f.H = H * Fu;
    if (!std::isfinite(f.H)) {
        why = word + "the pull it needs is larger than the largest number, " + largestText();
        return {};
    }
    f.V = (b.R1 - b.beta * H) * Fu;
    f.V2 = (b.R2 + b.beta * H) * Fu;
    const int n = b.count + 1;
    f.joints.assign(static_cast<std::size_t>(n + 1), TVector{0, 0});
    f.vectors = TSeries<TVector>(n, TVector{0, 0});
    f.lengths = TSeries<double>(n, 0.0);
    f.tensions = TSeries<double>(n, 0.0);
    const std::vector<double> shear = shears(b);
    double worst = 0;
    for (int j = 1; j < n; ++j) {
        const double sag = b.mu[j] / H;
        const double chord = chordDepth(b, b.x[j]);
        f.joints[j] = {problem.positions[j], (sag + chord) * Lu};
        // The moment rounds by a unit a load, the sag, the chord and the sum by one each; and
        // the pull's own error moves the sag with it.
        worst = std::max(worst, sag * ((b.count + 3) * roundingUnit + pull.error) +
                                    2 * roundingUnit * std::fabs(chord));
    }
    for (int j = 1; j < n; ++j)
        if (!std::isfinite(f.joints[j].y)) {
            why = word + "the loads would hang deeper than the largest number, " + largestText();
            return {};
        }
    if (fact.kind == TFactKind::depth) f.joints[fact.joint].y = fact.value;
    f.joints[n] = {problem.base, -problem.height};
    for (int i = 1; i <= n; ++i) {
        const double dx = b.x[i] - b.x[i - 1];
        const double slope = shear[i] / H - b.beta;
        f.vectors[i] = {dx * Lu, dx * slope * Lu};
        f.lengths[i] = dx * std::hypot(1.0, slope) * Lu;
        f.tensions[i] = std::hypot(H, shear[i] - b.beta * H) * Fu;
        if (!std::isfinite(f.vectors[i].y) || !std::isfinite(f.lengths[i])) {
            why = word + "the loads would hang deeper than the largest number, " + largestText();
            return {};
        }
        if (!(f.lengths[i] > 0)) {
            why = word + "the lines would be shorter than the smallest number";
            return {};
        }
        if (!std::isfinite(f.tensions[i]) || !std::isfinite(f.V) || !std::isfinite(f.V2)) {
            why = word + "the forces would be larger than the largest number, " + largestText();
            return {};
        }
    }
    f.jointError = worst / std::hypot(b.base, b.height);
    return f;
}

}  // namespace

std::string factWord(const TFact &fact) {
    const std::string value = shortestText(fact.value);
    switch (fact.kind) {
        case TFactKind::depth:
            return "depth=" + std::to_string(fact.joint) + ":" + value;
        case TFactKind::sag:
            return fact.joint == 0 ? "sag=" + value
                                   : "sag=" + std::to_string(fact.joint) + ":" + value;
        case TFactKind::pull:
            return "H=" + value;
        case TFactKind::tmax:
            return "tmax=" + value;
        case TFactKind::length:
            return "length=" + value;
        case TFactKind::lowest:
            return "lowest=" + value;
        case TFactKind::pull1:
            return "T1=" + value;
        case TFactKind::pull2:
            return "T2=" + value;
        case TFactKind::angle1:
            return "angle1=" + value;
        case TFactKind::angle2:
            return "angle2=" + value;
    }
    return {};
}

std::string factWords(const TFact &fact) {
    switch (fact.kind) {
        case TFactKind::depth:
            return "the depth of joint " + std::to_string(fact.joint);
        case TFactKind::sag:
            return fact.joint == 0 ? "the sag at mid-span"
                                   : "the sag of joint " + std::to_string(fact.joint);
        case TFactKind::pull:
            return "the horizontal pull";
        case TFactKind::tmax:
            return "the largest force";
        case TFactKind::length:
            return "the length";
        case TFactKind::lowest:
            return "the lowest point";
        case TFactKind::pull1:
            return "the pull at support 1";
        case TFactKind::pull2:
            return "the pull at support 2";
        case TFactKind::angle1:
            return "the angle at support 1";
        case TFactKind::angle2:
            return "the angle at support 2";
    }
    return {};
}

std::optional<std::string> positionsRefusal(const TProblem &problem) {
    if (!statedByPositions(problem)) return {};
    if (!problem.fact) return "give one of depth, sag, H, tmax, length";
    std::string why;
    bool twoChains = false;
    const TBeam beam = beamOf(problem);
    const std::optional<TPull> pull = pullOf(problem, beam, TPullAsk::whetherMet, why, twoChains);
    if (!pull) return why;
    // A length bounds every joint and member: only the other facts can leave the doubles.
    if (problem.fact->kind != TFactKind::length && !polygonOf(problem, beam, *pull, why))
        return why;
    return {};
}

std::optional<TFunicular> funicularOf(const TProblem &problem) {
    if (!statedByPositions(problem) || !problem.fact) return {};
    const TBeam b = beamOf(problem);
    std::string why;
    bool twoChains = false;
    const std::optional<TPull> pull = pullOf(problem, b, TPullAsk::pull, why, twoChains);
    if (!pull) return {};
    std::optional<TFunicular> f = polygonOf(problem, b, *pull, why);
    if (f) f->twoChains = twoChains;
    return f;
}

std::optional<TProblem> lengthsStated(const TProblem &problem) {
    if (!statedByPositions(problem)) return problem;
    const std::optional<TFunicular> f = funicularOf(problem);
    if (!f) return {};
    TProblem stated = problem;
    stated.positions.clear();
    stated.fact.reset();
    stated.lineLen = f->lengths;
    return stated;
}

}  // namespace calc_unit
