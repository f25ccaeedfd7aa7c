// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/calc_unit.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "model/calc_unit_internal.h"
#include "model/format.h"

namespace calc_unit {

namespace {

constexpr double halfPi = std::numbers::pi / 2;
constexpr double pi = std::numbers::pi;
constexpr double splitMinDet = 1e-6;
constexpr double splitFixed = 10000.0;
constexpr double converged3 = 1e-4;
constexpr double firstStep4 = pi / 20;
constexpr double shrink = 0.5;
constexpr int tries4 = 20;
constexpr double balanced4 = 0.001;
constexpr double steepTurn = 0.02;
constexpr double steepStart = halfPi - steepTurn;
constexpr double startExtra = 0.01;
constexpr double shapeTolerance = 1e-6;
/// Share of the base a grid square may span: the base spans at most 20 squares.
constexpr double scaleFactor = 0.05;

int usedLines(const TStepChain &c) {
    return c.lineCount == 3 ? 3 : 4;
}

bool isFinite(TVector v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// A rejected layout's group: the two compared values, the broken condition, a blank line.
void logRejection(TStepChain &c, const std::string &first, const std::string &second,
                  std::string_view broken) {
    addInfo(c, first);
    addInfo(c, second);
    addInfo(c, broken);
    addInfo(c, "");
}

// Checks a shape that a solver accepted: every used segment keeps its length, and none leans
// back toward support 1 (a chain can only pull). The first failure clears `solved`.
void checkShape(TStepChain &c) {
    const int n = usedLines(c);
    for (int i = 1; i <= n; ++i) {
        const double tolerance = shapeTolerance * c.lineLen[i];
        if (!(std::fabs(vecLength(c.vectors[i]) - c.lineLen[i]) <= tolerance)) {
            c.solved = false;
            if (c.processInfo) addInfo(c, "line " + std::to_string(i) + " length not kept");
            return;
        }
    }
    for (int i = 1; i <= n; ++i) {
        if (!(c.vectors[i].x >= -shapeTolerance * c.lineLen[i])) {
            c.solved = false;
            if (c.processInfo) addInfo(c, "line " + std::to_string(i) + " leans back");
            return;
        }
    }
}

// One adjustment of a support angle: the step halves when the direction reverses, and the
// first of up to 20 ever shorter trials that `place` accepts is taken.
template <typename Place>
void adjustAngle(double &angle, double &step, bool &lastUp, bool up, Place place) {
    if (up != lastUp) step = step * shrink;
    lastUp = up;
    double trial = step;
    for (int t = 0; t < tries4; ++t) {
        const double candidate = up ? angle + trial : angle - trial;
        if (place(candidate)) {
            angle = candidate;
            return;
        }
        trial = trial * shrink;
    }
}

}  // namespace

void TInfoLog::clear() {
    for (int i = 1; i <= infoSize; ++i) infoLines[i].clear();
    infoCount = 0;
    infoWrapped = false;
}

void TInfoLog::add(std::string_view s) {
    if (infoCount == infoSize) {
        infoWrapped = true;
        infoCount = 0;
    }
    ++infoCount;
    infoLines[infoCount] = s;
}

// Once wrapped, the oldest line sits in the slot after the newest.
const std::string &TInfoLog::Lines::iterator::operator*() const {
    const int first = log_->infoWrapped ? log_->infoCount : 0;
    return log_->infoLines[(first + at_) % infoSize + 1];
}

void clearInfo(TStepChain &chain) {
    chain.info.clear();
}

void addInfo(TStepChain &chain, std::string_view s) {
    if (chain.processInfo) chain.info.add(s);
}

std::string degText(double angle) {
    return formatFloat("#0.0", angle * degPerRad);
}

double angleOf(double y, double x) {
    if (x == 0) return y < 0 ? -halfPi : halfPi;
    const double a = std::atan(y / x);
    if (x > 0) return a;
    return y < 0 ? a - pi : a + pi;
}

// A zero enclosing side leaves the angle undefined; it is taken as a right angle, the middle
// of the range. Sides whose squares overflow or underflow into 0/0 or inf/inf are scaled by
// the longest first; an infinite cosine clamps like any other out of range.
double triAngle(double opposite, double sideA, double sideB) {
    if (sideA == 0 || sideB == 0) return halfPi;
    double q = (sideA * sideA + sideB * sideB - opposite * opposite) / (2 * sideA * sideB);
    if (std::isnan(q)) {
        const double m = std::max({std::fabs(opposite), std::fabs(sideA), std::fabs(sideB)});
        const double o = opposite / m;
        const double a = sideA / m;
        const double b = sideB / m;
        q = (a * a + b * b - o * o) / (2 * a * b);
        if (std::isnan(q)) return halfPi;
    }
    if (q == 0) return halfPi;
    if (q > 1) return 0;
    if (q < -1) return pi;
    return angleOf(std::sqrt(1 - q * q), q);
}

// Nearly parallel segments can hold a load at their joint only with forces that grow as 1 / det
// without bound. Below splitMinDet fixed factors stand in for them: finite, so that no inf or NaN
// reaches a solver; large against every balance a solver accepts; and signed as for a joint bent
// the way a hanging chain bends (+ along a, - along b), so that the solver reads the great pull
// of a chain drawn nearly straight. The parts then do not add up to f. The iteration counts of
// both solvers depend on these values.
void splitForce(TVector &a, TVector &b, TVector f) {
    const double det = b.x * a.y - a.x * b.y;
    double s = splitFixed;
    double t = -splitFixed;
    if (!(std::fabs(det) < splitMinDet)) {
        s = (b.x * f.y - f.x * b.y) / det;
        t = (f.x * a.y - a.x * f.y) / det;
    }
    a = {s * a.x, s * a.y};
    b = {t * b.x, t * b.y};
}

// Halving first would lose the smallest subnormals; adding first overflows the largest lengths.
double barLoad(double a, double b) {
    const double sum = a + b;
    return std::isfinite(sum) ? sum * 0.5 : a * 0.5 + b * 0.5;
}

// With joint 1 at or beyond the vertical through support 2 the direction to support 2 is
// taken quadrant-correct, so the layout stays finite and is judged like any other step.
void place3(TStepChain &chain, double alpha) {
    const auto &lineLen = chain.lineLen;
    const double base = chain.base;
    auto &vectors = chain.vectors;
    const double x1 = lineLen[1] * std::cos(alpha);
    const double y1 = lineLen[1] * std::sin(alpha);
    vectors[1] = {x1, y1};
    const double d = std::sqrt(y1 * y1 + (base - x1) * (base - x1));
    const double psi = base - x1 > 0 ? -std::atan(y1 / (base - x1)) : angleOf(-y1, base - x1);
    const double beta = triAngle(lineLen[3], d, lineLen[2]);
    const double alpha2 = psi + beta;
    vectors[2] = {lineLen[2] * std::cos(alpha2), lineLen[2] * std::sin(alpha2)};
    vectors[3] = {base - (vectors[1].x + vectors[2].x), -(vectors[1].y + vectors[2].y)};
    chain.solved = true;
}

TBracket startBracket3(const TStepChain &chain) {
    const double l1 = chain.lineLen[1];
    const double l2 = chain.lineLen[2];
    const double l3 = chain.lineLen[3];
    const double b = chain.base;
    TBracket bracket{};
    if ((l1 + l2) * (l1 + l2) < b * b + l3 * l3)
        bracket.angleLo = triAngle(l3, b, l1 + l2);
    else
        bracket.angleLo = std::atan(l3 / b) + triAngle(l2, l1, std::sqrt(b * b + l3 * l3));
    if ((l2 + l3) * (l2 + l3) < b * b + l1 * l1)
        bracket.angleHi = triAngle(l2 + l3, b, l1);
    else
        bracket.angleHi = halfPi;
    return bracket;
}

void solve3(TStepChain &chain) {
    chain.loopsLeft = loopBudget;
    const TBracket bracket = startBracket3(chain);
    double lo = bracket.angleLo;
    double hi = bracket.angleHi;
    bool converged = false;
    do {
        const double mid = (lo + hi) * 0.5;
        place3(chain, mid);
        TVector p = chain.vectors[1];
        TVector q = chain.vectors[2];
        splitForce(p, q, {0, chain.loads[1]});
        TVector r2 = chain.vectors[2];
        TVector s = chain.vectors[3];
        splitForce(r2, s, {0, chain.loads[2]});
        const TVector r = vecAdd(q, r2);
        converged = vecLength(r) < converged3;
        if (!converged) {
            if (r.x < 0)
                lo = mid;
            else
                hi = mid;
        }
        --chain.loopsLeft;
    } while (!converged && chain.loopsLeft != 0);
    // The budget decides, not the test: a step that converges only as the last loop is spent
    // still counts as a time-out, so that a solved chain always has loops left.
    if (chain.loopsLeft == 0) {
        chain.solved = false;
        addInfo(chain, "time-out");
    }
}

namespace {

TVector joint1(const TStepChain &chain, double A1) {
    return {chain.lineLen[1] * std::cos(A1), chain.lineLen[1] * std::sin(A1)};
}

TVector joint3(const TStepChain &chain, double A4) {
    return {chain.base - chain.lineLen[4] * std::cos(A4), chain.lineLen[4] * std::sin(A4)};
}

// place4 with joints 1 and 3 already laid out, so that an adjustment that moves one support
// angle lays out the other's joint only once.
bool placeJoints(TStepChain &chain, double A1, double A4, TVector P1, TVector P3) {
    const double len2 = chain.lineLen[2];
    const double len3 = chain.lineLen[3];
    const double x1 = P1.x;
    const double y1 = P1.y;
    const double x3 = P3.x;
    const double y3 = P3.y;
    const double L = std::sqrt((x3 - x1) * (x3 - x1) + (y3 - y1) * (y3 - y1));
    if (!(len2 + len3 >= L)) {
        if (chain.processInfo)
            logRejection(chain, "L=" + formatFloat("#0.0##", L),
                         "lines23=" + formatFloat("#0.0##", len2 + len3), "L <= lines 2+3");
        return false;
    }
    const double A2 = angleOf(y3 - y1, x3 - x1) + triAngle(len3, L, len2);
    if (!(A2 <= A1)) {
        if (chain.processInfo)
            logRejection(chain, "A2=" + degText(A2), "A1=" + degText(A1), "A2 > A1");
        return false;
    }
    const double x2 = x1 + len2 * std::cos(A2);
    const double y2 = y1 + len2 * std::sin(A2);
    const double A3 = angleOf(y2 - y3, x3 - x2);
    if (!(A3 <= A4)) {
        if (chain.processInfo)
            logRejection(chain, "A3=" + degText(A3), "A4=" + degText(A4), "A3 > A4");
        return false;
    }
    chain.vectors[1] = {x1, y1};
    chain.vectors[2] = {x2 - x1, y2 - y1};
    chain.vectors[3] = {x3 - x2, y3 - y2};
    chain.vectors[4] = {chain.base - x3, -y3};
    return true;
}

}  // namespace

bool place4(TStepChain &chain, double A1, double A4) {
    return placeJoints(chain, A1, A4, joint1(chain, A1), joint3(chain, A4));
}

void startAngles4(TStepChain &chain, double &A1, double &A4) {
    chain.solved = false;
    const double base = chain.base;
    const double len1 = chain.lineLen[1];
    const double len2 = chain.lineLen[2];
    const double len3 = chain.lineLen[3];
    const double len4 = chain.lineLen[4];
    const double S12 = len1 + len2;
    const double S34 = len3 + len4;
    const bool C1 = S12 * S12 + base * base > S34 * S34;
    const bool C2 = S34 * S34 + base * base > S12 * S12;
    if (C1 && !C2) {
        A4 = steepStart;
        const double xq = len4 * std::cos(A4) + len3 * std::cos(A4 - steepTurn);
        const double yq = len4 * std::sin(A4) + len3 * std::sin(A4 - steepTurn);
        const double d = std::sqrt(yq * yq + (base - xq) * (base - xq));
        if (S12 > d) A1 = std::atan(yq / (base - xq)) + triAngle(len2, d, len1);
    } else if (!C1 && C2) {
        A1 = steepStart;
        const double xq = len1 * std::cos(A1) + len2 * std::cos(A1 - steepTurn);
        const double yq = len1 * std::sin(A1) + len2 * std::sin(A1 - steepTurn);
        const double d = std::sqrt(yq * yq + (base - xq) * (base - xq));
        if (d < S34) A4 = std::atan(yq / (base - xq)) + triAngle(len3, d, len4);
    } else if (C1 && C2) {
        A1 = triAngle(S34, base, S12) + startExtra;
        A4 = triAngle(S12, base, S34) + startExtra;
    } else {
        return;
    }
    chain.solved = place4(chain, A1, A4);
}

void solve4(TStepChain &chain) {
    auto &vectors = chain.vectors;
    const auto &loads = chain.loads;
    chain.loopsLeft = loopBudget;
    double A1 = 0;
    double A4 = 0;
    startAngles4(chain, A1, A4);
    if (!chain.solved) return;
    double stepA1 = firstStep4;
    double stepA4 = firstStep4;
    bool upA1 = true;
    bool upA4 = true;
    for (;;) {
        TVector a = vectors[2];
        TVector b = vectors[3];
        splitForce(a, b, {0, loads[2]});
        double B2 = a.x;
        double B3 = b.x;
        a = vectors[1];
        b = vectors[2];
        splitForce(a, b, {0, loads[1]});
        B2 = B2 + b.x;
        a = vectors[3];
        b = vectors[4];
        splitForce(a, b, {0, loads[3]});
        B3 = B3 + a.x;

        const bool pass2 = std::fabs(B2) < balanced4;
        if (!pass2) {
            const TVector P3 = joint3(chain, A4);
            adjustAngle(A1, stepA1, upA1, B2 < 0,
                        [&](double c) { return placeJoints(chain, c, A4, joint1(chain, c), P3); });
        }
        const bool pass3 = std::fabs(B3) < balanced4;
        if (!pass3) {
            const TVector P1 = joint1(chain, A1);
            adjustAngle(A4, stepA4, upA4, B3 > 0,
                        [&](double c) { return placeJoints(chain, A1, c, P1, joint3(chain, c)); });
        }
        --chain.loopsLeft;
        if ((pass2 && pass3) || chain.loopsLeft == 0) break;
    }
    // As in solve3, balances that pass only in the last allowed iteration count as a time-out.
    if (chain.loopsLeft != 0) return;
    chain.solved = false;
    addInfo(chain, "time-out");
}

// No non-finite number leaves a solve: a solver that produced one (only extreme inputs, whose
// squares overflow, can) is reported as not solved and the vectors from before it are kept.
void solveChain(TStepChain &chain) {
    const std::array<TVector, maxLines + 1> before = chain.vectors;
    if (!chain.loadsMode) {
        chain.loads[1] = barLoad(chain.lineLen[1], chain.lineLen[2]);
        chain.loads[2] = barLoad(chain.lineLen[2], chain.lineLen[3]);
        if (chain.lineCount == 4) chain.loads[3] = barLoad(chain.lineLen[3], chain.lineLen[4]);
    }
    if (chain.lineCount == 3)
        solve3(chain);
    else
        solve4(chain);
    if (chain.solved) checkShape(chain);
    const int n = usedLines(chain);
    for (int i = 1; i <= n; ++i) {
        if (isFinite(chain.vectors[i])) continue;
        chain.solved = false;
        for (int k = 1; k <= n; ++k)
            chain.vectors[k] = isFinite(before[k]) ? before[k] : TVector{0, 0};
        break;
    }
}

bool stepSolverRuns(const TProblem &problem) {
    const int n = lineCount(problem);
    return (n == 3 || n == 4) && problem.height == 0 && !statedByPositions(problem) &&
           problem.g == 0 && problem.w == 0 && problem.q == 0 && !hasLineExtras(problem);
}

void solveChain(const TProblem &problem, bool processInfo, TStepResult &result) {
    const int n = lineCount(problem);
    result.ran = stepSolverRuns(problem);
    result.vectors.resize(n);
    result.info.clear();
    if (!result.ran) {
        result.solved = false;
        result.loopsLeft = loopBudget;
        result.loads = problem.loads;
        if (!problem.loadsMode) {
            result.loads.resize(n - 1);
            for (int j = 1; j < n; ++j)
                result.loads[j] = barLoad(problem.lineLen[j], problem.lineLen[j + 1]);
        }
        for (TVector &v : result.vectors) v = {0, 0};
        return;
    }
    TStepChain chain;
    chain.loadsMode = problem.loadsMode;
    chain.lineCount = static_cast<std::uint8_t>(n);
    chain.base = problem.base;
    chain.processInfo = processInfo;
    for (int k = 1; k <= n; ++k) {
        chain.lineLen[k] = problem.lineLen[k];
        chain.vectors[k] = result.vectors[k];
    }
    for (int j = 1; j < n && problem.loadsMode; ++j) chain.loads[j] = problem.loads[j];
    solveChain(chain);
    result.loads.resize(n - 1);
    for (int j = 1; j < n; ++j) result.loads[j] = chain.loads[j];
    for (int k = 1; k <= n; ++k) result.vectors[k] = chain.vectors[k];
    result.solved = chain.solved;
    result.loopsLeft = chain.loopsLeft;
    result.info = chain.info;
}

TVector jointPos(const TSeries<TVector> &vectors, int k) {
    TVector p{0, 0};
    for (int i = 1; i <= k; ++i) p = {p.x + vectors[i].x, p.y + vectors[i].y};
    return p;
}

TVector jointPos(const TStepChain &chain, int k) {
    TVector p{0, 0};
    for (int i = 1; i <= k; ++i) p = {p.x + chain.vectors[i].x, p.y + chain.vectors[i].y};
    return p;
}

// A vertical segment gives atan(+-inf) = +-90 degrees; the zero vector, whose slope has no
// value at all, gives 0.
double slopeDeg(TVector v) {
    const double q = v.y / v.x;
    if (std::isnan(q)) return 0;
    return std::atan(q) * degPerRad;
}

std::uint8_t scaleIndex(double b) {
    const double x = b * scaleFactor;
    for (std::uint8_t i = 1; i < deltas.size(); ++i)
        if (deltas[i] >= x) return i;
    return 0;
}

// Each step of the series is a whole power of ten times 1, 2 or 5, each written as a decimal so
// that the values within the table are the table's own doubles.
double seriesAtLeast(double x) {
    constexpr std::array<double, 3> mantissas{1, 2, 5};
    double decade = std::pow(10.0, std::floor(std::log10(x)));
    for (;;) {
        for (const double m : mantissas) {
            const double value = m * decade;
            if (value >= x) return value;
        }
        decade *= 10;
    }
}

double baseScale(double b) {
    if (const std::uint8_t i = scaleIndex(b); i > 0) return deltas[i];
    return seriesAtLeast(b * scaleFactor);
}

// Each addition is made in extended precision and stored as a double at once, so the running sum
// is a double after every addition, as the limits have always read it; only the comparisons
// below are made in extended precision, so that a sum or a multiple of the step that lies
// exactly on a limit is judged by its exact value.
double lineSum(const TProblem &problem) {
    double sum = 0;
    for (const double length : problem.lineLen)
        sum = static_cast<double>(static_cast<long double>(sum) + length);
    return sum;
}

double snap(double value, double step) {
    const long double whole = std::trunc(static_cast<long double>(value) / step + 1e-6L);
    return static_cast<double>(step * whole);
}

double stepped(double old, double step, int direction) {
    const auto raw = static_cast<double>(static_cast<long double>(old) +
                                         direction * static_cast<long double>(step));
    return snap(raw, step);
}

bool baseDownAllowed(const TProblem &problem, double newBase) {
    return baseDownShare * lineSum(problem) < newBase;
}

// A base above 1000 has no scale in the table: the step is refused, so that the scale stays
// one of the step values and the second support stays inside the diagram.
bool baseUpAllowed(const TProblem &problem, double newBase, double step) {
    return newBase < static_cast<long double>(lineSum(problem)) - 2.0L * step &&
           scaleIndex(newBase) > 0;
}

bool lineUpAllowed(const TProblem &problem, double newLen, double step) {
    return newLen < problem.base &&
           static_cast<long double>(lineSum(problem)) + step < lineUpBases * problem.base;
}

bool lineDownAllowed(const TProblem &problem, double newLen, double step) {
    return newLen >= baseScale(problem.base) &&
           static_cast<long double>(problem.base) + step <=
               static_cast<long double>(lineSum(problem)) - step;
}

bool loadUpAllowed(double newLoad) {
    return newLoad <= maxLoad;
}

bool loadDownAllowed(double newLoad, double step) {
    return newLoad >= step;
}

}  // namespace calc_unit
