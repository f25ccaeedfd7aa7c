#include "calc_unit.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "format.h"

namespace calc_unit {

bool loadsMode = false;
std::uint8_t lineCount = 0;
double base = 0;
std::array<double, maxLines + 1> lineLen{};
std::array<double, maxLines> loads{};
std::array<TVector, maxLines + 1> vectors{};
double angleLo = 0;
double angleHi = 0;
double scale = 0;
bool solved = false;
std::uint16_t loopsLeft = 0;
bool processInfo = false;
std::array<std::string, infoSize + 1> infoLines{};
std::uint8_t infoCount = 0;
bool infoWrapped = false;
std::uint16_t basePx = 0;

namespace {

constexpr double halfPi = 1.5707963267948966;
constexpr double pi = 3.141592653589793;
constexpr double defaultBase = 20.0;
constexpr double defaultScale = 1.0;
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
constexpr double scaleFactor = 0.05;
constexpr double maxBasePx = 65535.0;

int usedLines() {
    return lineCount == 3 ? 3 : 4;
}

bool isFinite(TVector v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// The sum of two huge lengths can overflow where their halves do not.
double barLoad(double a, double b) {
    const double sum = a + b;
    return std::isfinite(sum) ? sum * 0.5 : a * 0.5 + b * 0.5;
}

// A rejected layout's group: the two compared values, the broken condition, a blank line.
void logRejection(const std::string &first, const std::string &second, std::string_view broken) {
    addInfo(first);
    addInfo(second);
    addInfo(broken);
    addInfo("");
}

// Checks a shape that a solver accepted: every used segment keeps its length, and none leans
// back toward support 1 (a chain can only pull). The first failure clears `solved`.
void checkShape() {
    const int n = usedLines();
    for (int i = 1; i <= n; ++i) {
        const double tolerance = shapeTolerance * lineLen[i];
        if (!(std::fabs(std::hypot(vectors[i].x, vectors[i].y) - lineLen[i]) <= tolerance)) {
            solved = false;
            if (processInfo) addInfo("line " + std::to_string(i) + " length not kept");
            return;
        }
    }
    for (int i = 1; i <= n; ++i) {
        if (!(vectors[i].x >= -shapeTolerance * lineLen[i])) {
            solved = false;
            if (processInfo) addInfo("line " + std::to_string(i) + " leans back");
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

// Library code that leaves the upper halves of the AVX registers in use (the Qt GUI start-up
// does) makes every later SSE instruction pay a transition penalty, several times the cost of a
// whole solve; clearing them first keeps the timed solve at its own speed.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
__attribute__((target("avx"))) void clearUpperVectorState() {
    __builtin_ia32_vzeroupper();
}

void cleanVectorUnit() {
    static const bool hasAvx = __builtin_cpu_supports("avx");
    if (hasAvx) clearUpperVectorState();
}
#else
void cleanVectorUnit() {}
#endif

}  // namespace

void loadDefaults() {
    for (int i = 1; i <= lineCount; ++i) lineLen[i] = defaultLines[lineCount == 3 ? i : i + 3];
    for (int i = 1; i <= lineCount - 1; ++i) loads[i] = 1.0;
}

void resetBase() {
    base = defaultBase;
    scale = defaultScale;
    basePx = static_cast<std::uint16_t>(std::nearbyint(base * squarePx));
}

void clearInfo() {
    for (int i = 1; i <= infoSize; ++i) infoLines[i].clear();
    infoCount = 0;
    infoWrapped = false;
}

void addInfo(std::string_view s) {
    if (!processInfo) return;
    if (infoCount == infoSize) {
        infoWrapped = true;
        infoCount = 0;
    }
    ++infoCount;
    infoLines[infoCount] = s;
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

double vecLength(TVector v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

TVector vecAdd(TVector a, TVector b) {
    return {a.x + b.x, a.y + b.y};
}

// With joint 1 at or beyond the vertical through support 2 the direction to support 2 is
// taken quadrant-correct, so the layout stays finite and is judged like any other step.
void place3(double alpha) {
    const double x1 = lineLen[1] * std::cos(alpha);
    const double y1 = lineLen[1] * std::sin(alpha);
    vectors[1] = {x1, y1};
    const double d = std::sqrt(y1 * y1 + (base - x1) * (base - x1));
    const double psi = base - x1 > 0 ? -std::atan(y1 / (base - x1)) : angleOf(-y1, base - x1);
    const double beta = triAngle(lineLen[3], d, lineLen[2]);
    const double alpha2 = psi + beta;
    vectors[2] = {lineLen[2] * std::cos(alpha2), lineLen[2] * std::sin(alpha2)};
    vectors[3] = {base - (vectors[1].x + vectors[2].x), -(vectors[1].y + vectors[2].y)};
    solved = true;
}

void solve3() {
    loopsLeft = loopBudget;
    const double l1 = lineLen[1];
    const double l2 = lineLen[2];
    const double l3 = lineLen[3];
    const double b = base;
    if ((l1 + l2) * (l1 + l2) < b * b + l3 * l3)
        angleLo = triAngle(l3, b, l1 + l2);
    else
        angleLo = std::atan(l3 / b) + triAngle(l2, l1, std::sqrt(b * b + l3 * l3));
    if ((l2 + l3) * (l2 + l3) < b * b + l1 * l1)
        angleHi = triAngle(l2 + l3, b, l1);
    else
        angleHi = halfPi;
    double lo = angleLo;
    double hi = angleHi;
    bool converged = false;
    do {
        const double mid = (lo + hi) * 0.5;
        place3(mid);
        TVector p = vectors[1];
        TVector q = vectors[2];
        splitForce(p, q, {0, loads[1]});
        TVector r2 = vectors[2];
        TVector s = vectors[3];
        splitForce(r2, s, {0, loads[2]});
        const TVector r = vecAdd(q, r2);
        converged = vecLength(r) < converged3;
        if (!converged) {
            if (r.x < 0)
                lo = mid;
            else
                hi = mid;
        }
        --loopsLeft;
    } while (!converged && loopsLeft != 0);
    if (loopsLeft == 0) {
        solved = false;
        addInfo("time-out");
    }
}

namespace {

TVector joint1(double A1) {
    return {lineLen[1] * std::cos(A1), lineLen[1] * std::sin(A1)};
}

TVector joint3(double A4) {
    return {base - lineLen[4] * std::cos(A4), lineLen[4] * std::sin(A4)};
}

// place4 with joints 1 and 3 already laid out, so that an adjustment that moves one support
// angle lays out the other's joint only once.
bool placeJoints(double A1, double A4, TVector P1, TVector P3) {
    const double len2 = lineLen[2];
    const double len3 = lineLen[3];
    const double x1 = P1.x;
    const double y1 = P1.y;
    const double x3 = P3.x;
    const double y3 = P3.y;
    const double L = std::sqrt((x3 - x1) * (x3 - x1) + (y3 - y1) * (y3 - y1));
    if (!(len2 + len3 >= L)) {
        if (processInfo)
            logRejection("L=" + formatFloat("#0.0##", L),
                         "lines23=" + formatFloat("#0.0##", len2 + len3), "L <= lines 2+3");
        return false;
    }
    const double A2 = angleOf(y3 - y1, x3 - x1) + triAngle(len3, L, len2);
    if (!(A2 <= A1)) {
        if (processInfo) logRejection("A2=" + degText(A2), "A1=" + degText(A1), "A2 > A1");
        return false;
    }
    const double x2 = x1 + len2 * std::cos(A2);
    const double y2 = y1 + len2 * std::sin(A2);
    const double A3 = angleOf(y2 - y3, x3 - x2);
    if (!(A3 <= A4)) {
        if (processInfo) logRejection("A3=" + degText(A3), "A4=" + degText(A4), "A3 > A4");
        return false;
    }
    vectors[1] = {x1, y1};
    vectors[2] = {x2 - x1, y2 - y1};
    vectors[3] = {x3 - x2, y3 - y2};
    vectors[4] = {base - x3, -y3};
    return true;
}

}  // namespace

bool place4(double A1, double A4) {
    return placeJoints(A1, A4, joint1(A1), joint3(A4));
}

void startAngles4(double &A1, double &A4) {
    solved = false;
    const double len1 = lineLen[1];
    const double len2 = lineLen[2];
    const double len3 = lineLen[3];
    const double len4 = lineLen[4];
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
    solved = place4(A1, A4);
}

void solve4() {
    loopsLeft = loopBudget;
    double A1 = 0;
    double A4 = 0;
    startAngles4(A1, A4);
    if (!solved) return;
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
            const TVector P3 = joint3(A4);
            adjustAngle(A1, stepA1, upA1, B2 < 0,
                        [&](double c) { return placeJoints(c, A4, joint1(c), P3); });
        }
        const bool pass3 = std::fabs(B3) < balanced4;
        if (!pass3) {
            const TVector P1 = joint1(A1);
            adjustAngle(A4, stepA4, upA4, B3 > 0,
                        [&](double c) { return placeJoints(A1, c, P1, joint3(c)); });
        }
        --loopsLeft;
        if ((pass2 && pass3) || loopsLeft == 0) break;
    }
    if (loopsLeft != 0) return;
    solved = false;
    addInfo("time-out");
}

// No non-finite number leaves a solve: a solver that produced one (only extreme inputs, whose
// squares overflow, can) is reported as not solved and the vectors from before it are kept.
void solveChain() {
    cleanVectorUnit();
    const std::array<TVector, maxLines + 1> before = vectors;
    if (!loadsMode) {
        loads[1] = barLoad(lineLen[1], lineLen[2]);
        loads[2] = barLoad(lineLen[2], lineLen[3]);
        if (lineCount == 4) loads[3] = barLoad(lineLen[3], lineLen[4]);
    }
    if (lineCount == 3)
        solve3();
    else
        solve4();
    if (solved) checkShape();
    const int n = usedLines();
    for (int i = 1; i <= n; ++i) {
        if (isFinite(vectors[i])) continue;
        solved = false;
        for (int k = 1; k <= n; ++k) vectors[k] = isFinite(before[k]) ? before[k] : TVector{0, 0};
        break;
    }
}

TVector jointPos(int k) {
    TVector p{0, 0};
    for (int i = 1; i <= k; ++i) p = {p.x + vectors[i].x, p.y + vectors[i].y};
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

// Beyond the table (a base above 1000) the scale holds at its largest value, and basePx
// saturates at the largest pixel count it can hold.
void setBase(double b) {
    const std::uint8_t i = scaleIndex(b);
    scale = deltas[i == 0 ? deltas.size() - 1 : i];
    base = b;
    basePx =
        static_cast<std::uint16_t>(std::min(std::nearbyint(base / scale * squarePx), maxBasePx));
}

}  // namespace calc_unit
