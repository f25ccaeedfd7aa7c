#include "model/positions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "model/format.h"

namespace calc_unit {

namespace {

/// Steps of the solve for a given length: each halves its bracket at least, and 200 take any
/// bracket of doubles down to its last bit.
constexpr int lengthSteps = 200;

/// A bound or value in an error text: six significant digits.
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

/// The loads and their positions, and the beam that carries them between the supports: its
/// reactions R1 and R2 and its bending moment mu_j at each loaded joint.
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
};

// mu_j = ((B - x_j) sum_{i <= j} W_i x_i + x_j sum_{i > j} W_i (B - x_i)) / B: every term
// positive, so the moment keeps its digits however the loads are spread.
TBeam beamOf(const TProblem &p) {
    TBeam b;
    b.count = p.positions.count();
    b.base = p.base;
    b.height = p.height;
    b.beta = p.height / p.base;
    const int K = b.count;
    b.x.assign(static_cast<std::size_t>(K + 2), 0.0);
    b.w.assign(static_cast<std::size_t>(K + 1), 0.0);
    b.mu.assign(static_cast<std::size_t>(K + 1), 0.0);
    for (int j = 1; j <= K; ++j) {
        b.x[j] = p.positions[j];
        b.w[j] = p.loads[j];
    }
    b.x[K + 1] = p.base;
    std::vector<double> before(static_cast<std::size_t>(K + 2), 0.0);
    std::vector<double> after(static_cast<std::size_t>(K + 2), 0.0);
    for (int j = 1; j <= K; ++j) before[j] = before[j - 1] + b.w[j] * b.x[j];
    for (int j = K; j >= 1; --j) after[j] = after[j + 1] + b.w[j] * (p.base - b.x[j]);
    for (int j = 1; j <= K; ++j)
        b.mu[j] = ((p.base - b.x[j]) * before[j] + b.x[j] * after[j + 1]) / p.base;
    b.R1 = after[1] / p.base;
    b.R2 = before[K] / p.base;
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

/// The pulls H > 0 at which the end member's force is t: the roots of (1 + beta^2) H^2 -
/// 2 c beta H + c^2 - t^2 = 0 with c = R1 for the first member and -R2 for the last, written
/// so that neither root loses its digits.
std::vector<double> forceRoots(const TBeam &b, double t, bool first) {
    const double c = first ? b.R1 : -b.R2;
    const double a = 1 + b.beta * b.beta;
    const double half = c * b.beta;
    const double disc = half * half - a * (c - t) * (c + t);
    if (disc < 0) return {};
    const double root = std::sqrt(disc);
    const double q = half + std::copysign(root, half == 0 ? 1.0 : half);
    std::vector<double> roots;
    for (const double H : {q / a, q != 0 ? (c - t) * (c + t) / q : -q / a})
        if (H > 0 && std::isfinite(H)) roots.push_back(H);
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
double excessLength(const TBeam &b, const std::vector<double> &shear, double u, double &slope) {
    const double chord = std::hypot(1.0, b.beta);
    double excess = 0;
    slope = 0;
    for (int i = 1; i <= b.count + 1; ++i) {
        const double dx = b.x[i] - b.x[i - 1];
        const double turn = shear[i] * u;
        const double s = turn - b.beta;
        const double root = std::hypot(1.0, s);
        excess += dx * turn * (turn - 2 * b.beta) / (root + chord);
        slope += dx * shear[i] * s / root;
    }
    return excess;
}

/// The pull of the chain as long as length: the excess over the span grows with u = 1 / H from
/// 0, so a bracket from 0 is narrowed by Newton's steps where they stay inside it and by halves
/// where they do not.
double pullForLength(const TBeam &b, double length) {
    const std::vector<double> shear = shears(b);
    const double span = std::hypot(b.base, b.height);
    const double goal = length - span;
    double lo = 0;
    double hi = 1 / (std::fabs(b.R1) + std::fabs(b.R2));
    double slope = 0;
    for (int i = 0; i < lengthSteps && excessLength(b, shear, hi, slope) < goal; ++i) hi *= 2;
    double u = hi;
    for (int i = 0; i < lengthSteps; ++i) {
        const double f = excessLength(b, shear, u, slope) - goal;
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
    return 1 / u;
}

/// The depth of the chord below support 1 at x.
double chordDepth(const TBeam &b, double x) {
    return -b.height * (x / b.base);
}

/// "joint 2 must lie more than 1.2 below support 1", or above it where the chord is.
std::string depthBound(int joint, double chord) {
    const std::string name = "joint " + std::to_string(joint) + " must lie ";
    if (chord > 0) return name + "more than " + number(chord) + " below support 1";
    if (chord < 0) return name + "less than " + number(-chord) + " above support 1";
    return name + "below support 1";
}

/// What pullOf is asked: the pull itself, or only whether some chain meets the fact.
enum class TPullAsk { pull, whetherMet };

/// The pull the fact asks for, or why no chain meets it. Asked only whether the fact is met, a
/// length's pull, the one fact found by iteration, is not worked out: any pull stands for it.
std::optional<double> pullOf(const TProblem &p, const TBeam &b, TPullAsk ask, std::string &why,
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
            const double sag = fact.kind == TFactKind::sag ? fact.value : fact.value - chord;
            if (!(sag > 0)) {
                why = word + (fact.kind == TFactKind::sag
                                  ? "joint " + std::to_string(fact.joint) +
                                        " must lie below the line between the supports"
                                  : depthBound(fact.joint, chord));
                return {};
            }
            return b.mu[fact.joint] / sag;
        }
        case TFactKind::pull:
            if (!(fact.value > 0)) {
                why = word + "more than 0";
                return {};
            }
            return fact.value;
        case TFactKind::tmax: {
            const auto [least, reached] = leastLargestForce(b);
            std::vector<double> roots;
            for (const bool first : {true, false})
                for (const double H : forceRoots(b, fact.value, first))
                    if (std::fabs(largestForce(b, H) - fact.value) <= 1e-9 * fact.value)
                        roots.push_back(H);
            if (roots.empty() || fact.value < least) {
                why = word + "the loads need a largest force of " +
                      (reached ? "at least " : "more than ") + number(least);
                return {};
            }
            std::sort(roots.begin(), roots.end());
            twoChains = roots.front() < roots.back() * (1 - 1e-9);
            return roots.back();
        }
        case TFactKind::length: {
            const double span = std::hypot(b.base, b.height);
            if (!(fact.value > span)) {
                why = word + "the chain must be longer than the span, " + number(span);
                return {};
            }
            return ask == TPullAsk::pull ? pullForLength(b, fact.value) : fact.value;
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
    if (!pullOf(problem, beam, TPullAsk::whetherMet, why, twoChains)) return why;
    return {};
}

// With pull H, member i turns from the chord by its shear over H: it falls dx (shear / H - beta).
std::optional<TFunicular> funicularOf(const TProblem &problem) {
    if (!statedByPositions(problem) || !problem.fact) return {};
    const TBeam b = beamOf(problem);
    std::string why;
    TFunicular f;
    const std::optional<double> H = pullOf(problem, b, TPullAsk::pull, why, f.twoChains);
    if (!H || !std::isfinite(*H)) return {};
    f.H = *H;
    f.V = b.R1 - b.beta * f.H;
    const int n = b.count + 1;
    f.joints.assign(static_cast<std::size_t>(n + 1), TVector{0, 0});
    f.lengths = TSeries<double>(n, 0.0);
    const std::vector<double> shear = shears(b);
    for (int j = 1; j < n; ++j) f.joints[j] = {b.x[j], b.mu[j] / f.H + chordDepth(b, b.x[j])};
    f.joints[n] = {b.base, -b.height};
    for (int i = 1; i <= n; ++i) {
        const double dx = b.x[i] - b.x[i - 1];
        f.lengths[i] = dx * std::hypot(1.0, shear[i] / f.H - b.beta);
        if (!std::isfinite(f.lengths[i]) || !(f.lengths[i] > 0)) return {};
    }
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
