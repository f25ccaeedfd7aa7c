// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/calc_unit.h"
#include "model/statics.h"
#include "model/statics_internal.h"
#include "tests/support/chains.h"

namespace cu = calc_unit;
using cu::TEquilibriumStatus;

namespace {

using chains::chainText;
using chains::Lengths;
using chains::Loads;
using chains::makeChain;
using Joints = std::vector<cu::TVector>;

constexpr double accuracy = 1e-9;
constexpr double pi = std::numbers::pi;

/// The exact equilibrium of the problem of a step solvers' chain.
cu::TEquilibrium exact(const cu::TStepChain &chain) {
    return cu::trueEquilibrium(chains::problemOf(chain));
}

double totalLength(const cu::TStepChain &c) {
    double sum = 0;
    for (int k = 1; k <= c.lineCount; ++k) sum += c.lineLen[k];
    return sum;
}

// Loads the physics puts on the inner joints: the user's, or half of each neighbouring bar.
Loads jointLoads(const cu::TStepChain &c) {
    Loads w{};
    for (int j = 1; j < c.lineCount; ++j)
        w[j] = c.loadsMode ? c.loads[j] : (c.lineLen[j] + c.lineLen[j + 1]) / 2;
    return w;
}

double heaviest(const Loads &w, int count) {
    return *std::max_element(w.begin() + 1, w.begin() + count);
}

double energy(const Loads &w, int count, std::span<const cu::TVector> p) {
    double e = 0;
    for (int j = 1; j < count; ++j) e -= w[j] * p[j].y;
    return e;
}

/// What is left over at an inner joint of its load and its members' forces along the segments,
/// and the largest of those forces and the load.
struct JointBalance {
    double left;
    double size;
};

JointBalance jointBalance(const cu::TStepChain &c, const cu::TEquilibrium &eq, int j) {
    const Loads w = jointLoads(c);
    cu::TVector f{0, w[j]};
    double size = w[j];
    for (int k : {j, j + 1}) {
        if (eq.tensions[k] == 0) continue;
        const cu::TVector v = eq.vectors[k];
        const double len = std::hypot(v.x, v.y);
        const double t = (k == j ? -1 : 1) * eq.tensions[k];
        f = {f.x + t * (v.x / len), f.y + t * (v.y / len)};
        size = std::max(size, std::fabs(t));
    }
    return {std::hypot(f.x, f.y), size};
}

// Largest force left over at an inner joint, relative to the largest joint load.
double jointResidual(const cu::TStepChain &c, const cu::TEquilibrium &eq) {
    double worst = 0;
    for (int j = 1; j < c.lineCount; ++j) worst = std::max(worst, jointBalance(c, eq, j).left);
    return worst / heaviest(jointLoads(c), c.lineCount);
}

// Largest force left over at an inner joint, relative to the largest of its load and the forces
// of its two members: a joint that carries a load far below the others must balance as well.
double localResidual(const cu::TStepChain &c, const cu::TEquilibrium &eq) {
    double worst = 0;
    for (int j = 1; j < c.lineCount; ++j) {
        const JointBalance b = jointBalance(c, eq, j);
        worst = std::max(worst, b.left / b.size);
    }
    return worst;
}

// Largest length error over the base; a slack line only counts where it would be stretched.
double lengthResidual(const cu::TStepChain &c, const cu::TEquilibrium &eq) {
    double worst = 0;
    for (int k = 1; k <= c.lineCount; ++k) {
        const double len = std::hypot(eq.vectors[k].x, eq.vectors[k].y);
        const double off =
            k == eq.slackLine ? std::max(0.0, len - c.lineLen[k]) : std::fabs(len - c.lineLen[k]);
        worst = std::max(worst, off / c.base);
    }
    return worst;
}

// Every load, force and vector far enough from the ends of the double range that residuals
// can be taken without rescaling.
bool plainNumbers(const cu::TStepChain &c, const cu::TEquilibrium &eq) {
    const auto plain = [](double x) {
        return x == 0 || (std::fabs(x) > 1e-150 && std::fabs(x) < 1e150);
    };
    bool all = true;
    for (int k = 1; k <= c.lineCount; ++k)
        all = all && plain(c.lineLen[k]) && plain(eq.tensions[k]) && plain(eq.vectors[k].x) &&
              plain(eq.vectors[k].y);
    for (int j = 1; j < c.lineCount; ++j) all = all && plain(eq.jointLoads[j]);
    return all;
}

// The point at distance ra from a and rb from b on the given side of a -> b, if any.
std::optional<cu::TVector> meet(cu::TVector a, double ra, cu::TVector b, double rb, int side) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double d = std::hypot(dx, dy);
    if (d > ra + rb || d < std::fabs(ra - rb) || d == 0) return std::nullopt;
    const double along = (d * d + ra * ra - rb * rb) / (2 * d);
    const double h = std::sqrt(std::max(0.0, ra * ra - along * along));
    return cu::TVector{a.x + (along * dx - side * h * dy) / d,
                       a.y + (along * dy + side * h * dx) / d};
}

// An exact-length shape from the angles of the outer segments (the last one measured from
// support 2 towards support 1) and the side of joints 1 -> last-but-one that joint 2 lies on.
std::optional<Joints> closedShape(const cu::TStepChain &c, double first, double last, int side) {
    const int n = c.lineCount;
    Joints p(5);
    p[n] = {c.base, 0};
    p[1] = {c.lineLen[1] * std::cos(first), c.lineLen[1] * std::sin(first)};
    if (n == 4) p[3] = {c.base - c.lineLen[4] * std::cos(last), c.lineLen[4] * std::sin(last)};
    const auto inner = meet(p[1], c.lineLen[2], p[3], c.lineLen[3], side);
    if (!inner) return std::nullopt;
    p[2] = *inner;
    return p;
}

int sideOf(std::span<const cu::TVector> p) {
    const double cross =
        (p[3].x - p[1].x) * (p[2].y - p[1].y) - (p[3].y - p[1].y) * (p[2].x - p[1].x);
    return cross >= 0 ? 1 : -1;
}

// The least energy of the exact-length shapes on a coarse grid of outer angles, both sides.
double gridEnergy(const cu::TStepChain &c, const Loads &w) {
    const int steps = c.lineCount == 3 ? 180 : 40;
    double least = std::numeric_limits<double>::infinity();
    for (int side : {-1, 1})
        for (int i = 0; i < steps; ++i)
            for (int j = 0; j < (c.lineCount == 3 ? 1 : steps); ++j) {
                const auto p =
                    closedShape(c, -pi + 2 * pi * i / steps, -pi + 2 * pi * j / steps, side);
                if (p) least = std::min(least, energy(w, c.lineCount, *p));
            }
    return least;
}

// The least energy of exact-length shapes next to eq's, on its side, the outer angles turned.
double nearbyEnergy(const cu::TStepChain &c, const Loads &w, const cu::TEquilibrium &eq) {
    const int n = c.lineCount;
    const double first = std::atan2(eq.joints[1].y, eq.joints[1].x);
    const double last = std::atan2(eq.joints[n - 1].y, c.base - eq.joints[n - 1].x);
    const int side = sideOf(eq.joints);
    double least = std::numeric_limits<double>::infinity();
    for (double h : {1e-4, 1e-2, 0.1})
        for (int i = -1; i <= 1; ++i)
            for (int j = -1; j <= 1; ++j) {
                if (n == 3 && j != 0) continue;
                const auto p = closedShape(c, first + i * h, last + j * h, side);
                if (p) least = std::min(least, energy(w, n, *p));
            }
    return least;
}

// The least energy of random small joint moves that keep every line within its length.
double looseEnergy(const cu::TStepChain &c, const Loads &w, const cu::TEquilibrium &eq,
                   std::mt19937 &rng) {
    std::uniform_real_distribution<double> unit(-1, 1);
    const int n = c.lineCount;
    double least = std::numeric_limits<double>::infinity();
    for (int t = 0; t < 200; ++t) {
        Joints p(eq.joints.begin(), eq.joints.end());
        const double size = c.base * std::pow(10.0, -1 - 3 * std::fabs(unit(rng)));
        for (int j = 1; j < n; ++j) p[j] = {p[j].x + size * unit(rng), p[j].y + size * unit(rng)};
        bool fits = true;
        for (int k = 1; k <= n; ++k)
            fits = fits && std::hypot(p[k].x - p[k - 1].x, p[k].y - p[k - 1].y) <=
                               c.lineLen[k] * (1 + 1e-12);
        if (fits) least = std::min(least, energy(w, n, p));
    }
    return least;
}

// A chain within the window's reach: base 0.1..1000, lengths from 0.1 to twice the base, the
// chain 0.2 to two bases longer than the base, loads 0.1..50.
cu::TStepChain randomChain(std::mt19937 &rng) {
    std::uniform_real_distribution<double> unit(0, 1);
    const bool loadsMode = unit(rng) < 0.5;
    const int n = unit(rng) < 0.5 ? 3 : 4;
    for (;;) {
        const double base = 0.1 * std::pow(1e4, unit(rng));
        Lengths len{};
        double sum = 0;
        for (int k = 1; k <= n; ++k) {
            const double u = unit(rng) < 0.3 ? std::pow(unit(rng), 3) : unit(rng);
            len[k] = 0.1 + (2 * base - 0.1) * u;
            sum += len[k];
        }
        if (sum < base + 0.2 || sum > 3 * base) continue;
        Loads loads{};
        for (int j = 1; j < n; ++j) loads[j] = 0.1 + 49.9 * unit(rng);
        return makeChain(loadsMode, n, base, len, loads);
    }
}

cu::TStepChain mirrored(const cu::TStepChain &c) {
    cu::TStepChain m = c;
    const int n = c.lineCount;
    for (int k = 1; k <= n; ++k) m.lineLen[k] = c.lineLen[n + 1 - k];
    for (int j = 1; j < n; ++j) m.loads[j] = c.loads[n - j];
    return m;
}

// ---- chains with answers derived by hand or by symmetry ----

struct Known {
    const char *name;
    cu::TStepChain chain;
    const char *status;
    cu::TVector joint1;
    cu::TVector joint2;
    std::array<double, 5> tensions;
    double H;
    double V1;
    double V2;
    double tolerance;
};

class KnownChain : public ::testing::TestWithParam<Known> {};

TEST_P(KnownChain, ShapeAndForces) {
    const Known k = GetParam();
    const cu::TEquilibrium eq = exact(k.chain);
    ASSERT_EQ(cu::statusName(eq.status), k.status);
    EXPECT_NEAR(eq.joints[1].x, k.joint1.x, k.tolerance);
    EXPECT_NEAR(eq.joints[1].y, k.joint1.y, k.tolerance);
    EXPECT_NEAR(eq.joints[2].x, k.joint2.x, k.tolerance);
    EXPECT_NEAR(eq.joints[2].y, k.joint2.y, k.tolerance);
    EXPECT_EQ(eq.joints[0].x, 0);
    EXPECT_EQ(eq.joints[0].y, 0);
    EXPECT_EQ(eq.joints[k.chain.lineCount].x, k.chain.base);
    EXPECT_EQ(eq.joints[k.chain.lineCount].y, 0);
    for (int i = 1; i <= k.chain.lineCount; ++i) {
        if (std::isnan(k.tensions[i]))
            EXPECT_TRUE(std::isnan(eq.tensions[i])) << "segment " << i;
        else
            EXPECT_NEAR(eq.tensions[i], k.tensions[i], k.tolerance) << "segment " << i;
    }
    if (std::isnan(k.H))
        EXPECT_TRUE(std::isnan(eq.H));
    else
        EXPECT_NEAR(eq.H, k.H, k.tolerance);
    EXPECT_NEAR(eq.V1, k.V1, k.tolerance);
    EXPECT_NEAR(eq.V2, k.V2, k.tolerance);
}

const double r3 = std::sqrt(3.0);
const double nan = std::numeric_limits<double>::quiet_NaN();

// Three lines of 10 on base 20 with equal loads hang symmetric with segment 1 at 60 degrees:
// V1 = V2 = W, H = W / tan 60, T1 = W / sin 60, T2 = H. Four bars of 8: tan of the outer
// angle is three times tan of the inner one and 8 cos + 8 cos = 10 (solved by bisection). The
// asymmetric and folded chains: bisection on segment 1's angle for the closed shape whose
// joints balance, started at the least energy over that angle. Taut: moments about the
// supports.
INSTANTIATE_TEST_SUITE_P(
    Chains, KnownChain,
    ::testing::Values(
        Known{"defaultLines",
              makeChain(true, 3, 20, {0, 10, 10, 10}, {0, 1, 1}),
              "hanging",
              {5, 5 * r3},
              {15, 5 * r3},
              {0, 2 / r3, 1 / r3, 2 / r3},
              1 / r3,
              1,
              1,
              1e-12},
        Known{"defaultBars",
              makeChain(false, 3, 20, {0, 10, 10, 10}),
              "hanging",
              {5, 5 * r3},
              {15, 5 * r3},
              {0, 20 / r3, 10 / r3, 20 / r3},
              10 / r3,
              15,
              15,
              1e-11},
        Known{"fourBars",
              makeChain(false, 4, 20, {0, 8, 8, 8, 8}),
              "hanging",
              {3.4432447092, 7.2210848127},
              {10, 11.8046380258},
              {0, 13.2944013940, 6.9814832538, 6.9814832538, 13.2944013940},
              5.7219846578,
              16,
              16,
              1e-8},
        Known{"heavyFirstLoad",
              makeChain(true, 3, 20, {0, 10, 10, 10}, {0, 500, 1}),
              "hanging",
              {2.500114602636, 9.682428774522},
              {11.266446363654, 4.870835747699},
              {0, 452.297479087366, 128.993011333442, 129.477138320391},
              113.079553220171,
              437.933812615917,
              501 - 437.933812615917,
              1e-8},
        Known{"unequalLoads",
              makeChain(true, 3, 20, {0, 10, 10, 10}, {0, 1, 2}),
              "hanging",
              {6.046793914373, 7.964689784109},
              {15.975755371984, 9.154531947286},
              {0, 1.381202277680, 0.841160030971, 2.075382164656},
              0.835184552720,
              1.100084767083,
              3 - 1.100084767083,
              1e-10},
        Known{"slackLine",
              makeChain(true, 3, 15, {0, 2, 2, 16}, {0, 1, 1}),
              "slack",
              {0, 2},
              {0, 4},
              {0, 2, 1, 0},
              0,
              2,
              0,
              1e-12},
        Known{
            "foldedLastBar",
            makeChain(false, 3, 15, {0, 2, 2, 16}),
            "folded",
            {-0.226208796626, 1.987166218596},
            {-0.500076916058, 3.968326548594},
            {0, 11.403381575723, 9.418932108868, -1.331371573281},
            -1.289772611857,
            11.330207322518 +
                1,
            20 - 11.330207322518 - 1,
            1e-10},
        // Symmetric: bar 2 lies level and pushes the outer bars apart; cos = 0.25 outwards.
        Known{"foldedMiddleBar",
              makeChain(false, 3, 15, {0, 2, 16, 2}),
              "folded",
              {-0.5, std::sqrt(3.75)},
              {15.5, std::sqrt(3.75)},
              {0, 9 / (std::sqrt(3.75) / 2), -9 * 0.5 / std::sqrt(3.75), 9 / (std::sqrt(3.75) / 2)},
              -9 * 0.5 / std::sqrt(3.75),
              10,
              10,
              1e-9},
        Known{"tautLines",
              makeChain(true, 3, 30, {0, 10, 10, 10}, {0, 1, 2}),
              "taut",
              {10, 0},
              {20, 0},
              {0, nan, nan, nan},
              nan,
              4.0 / 3,
              5.0 / 3,
              1e-12},
        // Bar 1 = bars 2 + 3 + base: it reaches to x = 25, the others fold back along it.
        Known{"tautLongBar",
              makeChain(false, 3, 20, {0, 25, 2, 3}),
              "taut",
              {25, 0},
              {23, 0},
              {0, nan, nan, nan},
              nan,
              8.75,
              21.25,
              1e-12}),
    [](const auto &p) { return std::string(p.param.name); });

TEST(NoShape, ShortChainsAndLongBars) {
    for (const cu::TStepChain &c :
         {makeChain(true, 3, 20, {0, 5, 5, 5}, {0, 1, 1}),
          makeChain(false, 4, 20, {0, 5, 5, 5, 4.9}), makeChain(false, 3, 20, {0, 30, 2, 3}),
          makeChain(false, 4, 10, {0, 1, 40, 1, 1})}) {
        SCOPED_TRACE(chainText(c));
        EXPECT_EQ(exact(c).status, TEquilibriumStatus::none);
    }
    // A line that long is simply slack.
    const cu::TEquilibrium lines = exact(makeChain(true, 3, 20, {0, 30, 2, 3}, {0, 1, 1}));
    EXPECT_EQ(lines.status, TEquilibriumStatus::slack);
    EXPECT_EQ(lines.slackLine, 1);
}

TEST(NoShape, UnusableInputs) {
    const double inf = std::numeric_limits<double>::infinity();
    for (const cu::TStepChain &c : {makeChain(true, 3, 0, {0, 10, 10, 10}, {0, 1, 1}),
                                    makeChain(true, 3, 20, {0, 10, -10, 10}, {0, 1, 1}),
                                    makeChain(true, 3, 20, {0, 10, 10, 10}, {0, 1, 0}),
                                    makeChain(true, 3, 20, {0, 10, nan, 10}, {0, 1, 1}),
                                    makeChain(false, 3, inf, {0, 10, 10, 10})}) {
        SCOPED_TRACE(chainText(c));
        EXPECT_EQ(exact(c).status, TEquilibriumStatus::none);
    }
}

// ---- the boundaries between statuses ----

// Line 3 of a 3, 4, L chain on base 6 goes slack at L = |(6, -7)| = sqrt(85): lines 1 and 2
// hang from support 1 to (0, 7). Across that length the shape and forces change continuously.
TEST(Boundary, SlackIsReachedContinuously) {
    const double edge = std::sqrt(85.0);
    for (bool loadsMode : {true, false}) {
        for (double offset : {-1e-3, -1e-7, -1e-12, 1e-12, 1e-7, 1e-3}) {
            const cu::TStepChain c =
                makeChain(loadsMode, 3, 6, {0, 3, 4, edge + offset}, {0, 2, 1});
            const cu::TEquilibrium eq = exact(c);
            SCOPED_TRACE(std::string(loadsMode ? "lines " : "bars ") + std::to_string(offset));
            const TEquilibriumStatus beyond =
                loadsMode ? TEquilibriumStatus::slack : TEquilibriumStatus::folded;
            EXPECT_EQ(eq.status, offset < 0 ? TEquilibriumStatus::hanging : beyond);
            EXPECT_LE(jointResidual(c, eq), accuracy);
            EXPECT_LE(lengthResidual(c, eq), accuracy);
            const double reach = 2 * std::sqrt(std::fabs(offset) * edge) + std::fabs(offset);
            EXPECT_NEAR(eq.joints[1].x, 0, 10 * reach);
            EXPECT_NEAR(eq.joints[2].x, 0, 10 * reach);
            EXPECT_NEAR(eq.joints[2].y, 7, 10 * reach);
            EXPECT_NEAR(eq.tensions[3], 0, 1e3 * reach);
        }
    }
}

// Across exactly taut: the spare length runs from a millionth of the base short of it to a
// millionth beyond. Short of it there is no shape, at it the chain is taut, and beyond it the
// chain hangs, however little: H grows as 1 / sqrt(spare) without a jump, the lengths keep the
// promise, and so does the balance until the forces themselves round by more than it.
TEST(Boundary, AcrossTautTheStatusFollowsTheExactSpareLength) {
    const double tiny = std::nextafter(20.0, 21.0) - 20;
    std::vector<double> spares;
    for (double s : {1e-6, 1e-9, 1e-12, 1e-14}) spares.push_back(100 * s);
    spares.push_back(tiny);
    for (bool loadsMode : {true, false}) {
        SCOPED_TRACE(loadsMode ? "lines" : "bars");
        for (double side : {-1.0, 1.0}) {
            double lastH = 0;
            double law = 0;
            for (double spare : spares) {
                const double last = 20 + side * spare;
                const cu::TStepChain c =
                    makeChain(loadsMode, 4, 100, {0, 10, 30, 40, last}, {0, 3, 1, 2});
                SCOPED_TRACE(chainText(c));
                const cu::TEquilibrium eq = exact(c);
                if (side < 0) {
                    EXPECT_EQ(eq.status, TEquilibriumStatus::none);
                    continue;
                }
                ASSERT_EQ(eq.status, TEquilibriumStatus::hanging);
                // 20 + spare - 20 is exact, and so is the chain's spare length.
                const double exactSpare = last - 20;
                EXPECT_GT(eq.H, lastH);
                lastH = eq.H;
                if (law == 0) law = eq.H * std::sqrt(exactSpare);
                EXPECT_NEAR(eq.H * std::sqrt(exactSpare), law, 1e-4 * law);
                EXPECT_LE(eq.lengthError, accuracy);
                EXPECT_LE(lengthResidual(c, eq), accuracy);
                const bool roundsWithin = eq.H < 1e6 * heaviest(jointLoads(c), 4);
                if (roundsWithin) {
                    EXPECT_FALSE(eq.inexact);
                    EXPECT_LE(jointResidual(c, eq), accuracy);
                }
            }
        }
        const cu::TEquilibrium taut =
            exact(makeChain(loadsMode, 4, 100, {0, 10, 30, 40, 20}, {0, 3, 1, 2}));
        EXPECT_EQ(taut.status, TEquilibriumStatus::taut);
        EXPECT_TRUE(std::isnan(taut.H));
        EXPECT_FALSE(taut.inexact);
    }
}

// A bar that nearly spans the others and the base folds nearly straight, pushing as hard as it
// must, from a millionth of the base to the last digit; exactly spanning, the chain is taut.
TEST(Boundary, NearlyStraightFoldsPushAsHardAsTheyMust) {
    const double tiny = 17 - std::nextafter(17.0, 0.0);
    double lastForce = 0;
    double law = 0;
    for (double margin : {1e-5, 1e-6, 1e-8, 1e-10, 1e-12, 1e-14, tiny}) {
        const cu::TStepChain c = makeChain(false, 3, 10, {0, 4, 3, 17 - margin});
        SCOPED_TRACE(chainText(c));
        const cu::TEquilibrium eq = exact(c);
        ASSERT_EQ(eq.status, TEquilibriumStatus::folded);
        EXPECT_EQ(eq.pushingLine, 3);
        const double exactMargin = 17 - c.lineLen[3];
        EXPECT_LT(eq.tensions[3], lastForce);
        lastForce = eq.tensions[3];
        if (law == 0) law = eq.tensions[3] * std::sqrt(exactMargin);
        EXPECT_NEAR(eq.tensions[3] * std::sqrt(exactMargin), law, 1e-3 * -law);
        EXPECT_NEAR(eq.V1 + eq.V2, totalLength(c), 1e-12 * totalLength(c));
        EXPECT_LE(eq.lengthError, accuracy);
        EXPECT_LE(lengthResidual(c, eq), accuracy);
        if (-eq.tensions[3] < 1e6 * 17) {
            EXPECT_FALSE(eq.inexact);
        }
    }
    EXPECT_EQ(exact(makeChain(false, 3, 10, {0, 4, 3, 17})).status, TEquilibriumStatus::taut);
}

// A line or bar exactly as long as its gap: the line is slack and the bar hangs along its gap
// carrying nothing; a last digit either way and the bar pushes or pulls by next to nothing.
TEST(Boundary, ExactlyAsLongAsItsGap) {
    // Lines 1 and 2 hang straight down to (0, 4): the gap to support 2 is |(3, -4)| = 5.
    const cu::TEquilibrium line = exact(makeChain(true, 3, 3, {0, 2, 2, 5}, {0, 1, 1}));
    EXPECT_EQ(line.status, TEquilibriumStatus::slack);
    EXPECT_EQ(line.slackLine, 3);
    const cu::TEquilibrium bar = exact(makeChain(false, 3, 3, {0, 2, 2, 5}));
    EXPECT_EQ(bar.status, TEquilibriumStatus::hanging);
    EXPECT_EQ(bar.tensions[3], 0);
    EXPECT_EQ(bar.joints[2].y, 4);
    const cu::TEquilibrium longer =
        exact(makeChain(false, 3, 3, {0, 2, 2, std::nextafter(5.0, 6.0)}));
    EXPECT_EQ(longer.status, TEquilibriumStatus::folded);
    const cu::TEquilibrium shorter =
        exact(makeChain(false, 3, 3, {0, 2, 2, std::nextafter(5.0, 4.0)}));
    EXPECT_EQ(shorter.status, TEquilibriumStatus::hanging);
    for (const cu::TEquilibrium &eq : {longer, shorter}) {
        EXPECT_NEAR(eq.tensions[3], 0, 1e-14);
        EXPECT_NEAR(eq.joints[2].y, 4, 1e-14);
        EXPECT_FALSE(eq.inexact);
    }
}

// ---- answers from a 50-digit reference ----

struct Reference {
    const char *line;
    TEquilibriumStatus status;
    std::array<cu::TVector, 3> joints;
    double H;
};

void PrintTo(const Reference &r, std::ostream *os) {
    *os << r.line;
}

class ReferenceChain : public ::testing::TestWithParam<Reference> {};

// Joints within the promise of the base, H to the same share, every joint balanced within the
// promise of its own largest force as well as of the largest load.
TEST_P(ReferenceChain, HangsAsTheReferenceDoes) {
    const Reference &r = GetParam();
    cu::TProblem problem;
    ASSERT_EQ(cu::readChainLine(r.line, problem), "");
    const cu::TStepChain c = chains::stepChainOf(problem);
    const cu::TEquilibrium eq = exact(c);
    ASSERT_EQ(eq.status, r.status);
    if (r.status == TEquilibriumStatus::none) return;
    EXPECT_FALSE(eq.inexact);
    for (int k = 1; k < c.lineCount; ++k) {
        EXPECT_NEAR(eq.joints[k].x, r.joints[k - 1].x, accuracy * c.base) << k;
        EXPECT_NEAR(eq.joints[k].y, r.joints[k - 1].y, accuracy * c.base) << k;
    }
    EXPECT_NEAR(eq.H, r.H, accuracy * std::fabs(r.H));
    EXPECT_LE(localResidual(c, eq), accuracy);
    EXPECT_LE(eq.lengthError, accuracy);
}

// Refined by Newton in 60 digits from the shape found here, with the inputs' exact doubles.
INSTANTIATE_TEST_SUITE_P(
    Table, ReferenceChain,
    ::testing::Values(
        // 3e-8 of the base short of straight: it hangs, 5.4e-4 below the supports.
        Reference{"base=29.9999999703 lengths=10,10,10 loads=1,1",
                  TEquilibriumStatus::hanging,
                  {{{9.9999999851499996595, 0.00054497706978349032425},
                    {19.999999985149999659, 0.00054497706978349032425}}},
                  18349.395854623427379},
        Reference{"base=30.000000015 lengths=10,10,10 loads=1,1", TEquilibriumStatus::none, {}, 0},
        // Bar 1 is 1e-8 within what the others and the base reach: it folds, pushing hard.
        Reference{"mode=bars base=0.5 lengths=20,9.75,9.75000001",
                  TEquilibriumStatus::folded,
                  {{{19.999999610593109629, 0.0039466790423324418473},
                    {10.249999807831954581, 0.0019855167752946723626}}},
                  -3903281.526096060269},
        Reference{"mode=bars base=1 lengths=1000,499.5,499.5000009",
                  TEquilibriumStatus::folded,
                  {{{999.99910095615859007, 1.3409276171889503443},
                    {500.49955070320558166, 0.67063134114961646252}}},
                  -744632813.32156325708},
        // A load 1e-16 of the others hangs its joint as low as its lines allow.
        Reference{"base=20 lengths=1,15,15,1 loads=1,1e-16,1",
                  TEquilibriumStatus::hanging,
                  {{{4.4721359549995790397e-17, 1},
                    {10, 12.180339887498948522},
                    {19.999999999999999955, 1}}},
                  4.4721359549995792633e-17},
        Reference{"base=20 lengths=1,15,15,1 loads=1,1e-15,1",
                  TEquilibriumStatus::hanging,
                  {{{4.4721359549995771443e-16, 1},
                    {10, 12.180339887498948882},
                    {19.999999999999999553, 1}}},
                  4.4721359549995793803e-16}));

// ---- loads far apart ----

// A load far below the others hangs its joint as low as its members allow: from 1e-12 of them
// down to the smallest double the shape is that of 1e-15, and every joint balances.
TEST(FarLoads, ATinyLoadHangsItsJointAsLowAsItsMembersAllow) {
    const auto chain = [](int shape, double tiny) {
        switch (shape) {
            case 0:
                return makeChain(true, 4, 20, {0, 1, 15, 15, 1}, {0, 1, tiny, 1});
            case 1:
                return makeChain(true, 4, 28, {0, 1, 15, 15, 1}, {0, 1, tiny, 1});
            case 2:
                return makeChain(true, 4, 20, {0, 3, 15, 12, 1}, {0, 1, tiny, 2});
            case 3:
                return makeChain(true, 4, 20, {0, 3, 15, 12, 4}, {0, 2, 3 * tiny, tiny});
            default:
                return makeChain(true, 4, 20, {0, 3, 15, 12, 4}, {0, tiny, 1, tiny});
        }
    };
    for (int shape = 0; shape < 5; ++shape) {
        const cu::TEquilibrium reference = exact(chain(shape, 1e-15));
        for (double tiny : {1e-12, 1e-14, 1e-16, 1e-20, 1e-50, 1e-100, 1e-200, 1e-300, 1e-310,
                            std::numeric_limits<double>::denorm_min()}) {
            const cu::TStepChain c = chain(shape, tiny);
            SCOPED_TRACE(chainText(c));
            const cu::TEquilibrium eq = exact(c);
            ASSERT_EQ(eq.status, TEquilibriumStatus::hanging);
            EXPECT_FALSE(eq.inexact);
            for (int k = 1; k < 4; ++k) {
                EXPECT_NEAR(eq.joints[k].x, reference.joints[k].x, accuracy * c.base) << k;
                EXPECT_NEAR(eq.joints[k].y, reference.joints[k].y, accuracy * c.base) << k;
            }
            EXPECT_LE(lengthResidual(c, eq), accuracy);
            // The tiny forces balance the tiny loads where the loads themselves are normal
            // doubles; below, the forces are those of a load just above them.
            if (tiny > 1e-300) {
                EXPECT_LE(localResidual(c, eq), accuracy);
            }
        }
    }
}

// Chains of the window's shapes with loads from 1e-20 to 1e20 of each other keep the promise:
// their lengths, every joint's balance against its own forces, and their mirror images.
TEST(FarLoads, RandomChainsKeepThePromise) {
    std::mt19937 rng(1612);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int i = 0; i < 4000; ++i) {
        cu::TStepChain c = randomChain(rng);
        c.loadsMode = true;
        for (int j = 1; j < c.lineCount; ++j) c.loads[j] = std::pow(10.0, 40 * unit(rng) - 20);
        const cu::TEquilibrium eq = exact(c);
        if (eq.status == TEquilibriumStatus::slack) continue;
        SCOPED_TRACE("far loads " + std::to_string(i) + ": " + chainText(c));
        ASSERT_EQ(eq.status, TEquilibriumStatus::hanging);
        EXPECT_FALSE(eq.inexact);
        EXPECT_LE(lengthResidual(c, eq), accuracy);
        EXPECT_LE(localResidual(c, eq), accuracy);
        const cu::TEquilibrium back = exact(mirrored(c));
        const int n = c.lineCount;
        for (int j = 1; j < n; ++j) {
            EXPECT_NEAR(back.joints[n - j].x, c.base - eq.joints[j].x, accuracy * c.base);
            EXPECT_NEAR(back.joints[n - j].y, eq.joints[j].y, accuracy * c.base);
        }
    }
}

// ---- physics of random chains ----

class RandomChains : public ::testing::Test {
  protected:
    static constexpr int count = 3000;
    std::mt19937 rng{20240611};

    /// Runs check on each random chain that has a shape with bounded forces, and its answer.
    template <class Check>
    void forEachShape(Check check) {
        for (int i = 0; i < count; ++i) {
            const cu::TStepChain c = randomChain(rng);
            const cu::TEquilibrium eq = exact(c);
            if (eq.status == TEquilibriumStatus::none || eq.status == TEquilibriumStatus::taut)
                continue;
            SCOPED_TRACE("random chain " + std::to_string(i) + ": " + chainText(c));
            check(c, eq);
        }
    }
};

TEST_F(RandomChains, BalanceLengthsAndReactions) {
    forEachShape([&](const cu::TStepChain &c, const cu::TEquilibrium &eq) {
        const int n = c.lineCount;
        const Loads w = jointLoads(c);
        EXPECT_LE(jointResidual(c, eq), accuracy);
        EXPECT_LE(lengthResidual(c, eq), accuracy);
        EXPECT_LE(eq.balance, accuracy);
        EXPECT_LE(eq.lengthError, accuracy);

        // Vertical balance and moments about support 1 of the whole chain.
        double load = 0;
        double moment = 0;
        for (int j = 1; j < n; ++j) {
            load += w[j];
            moment += w[j] * eq.joints[j].x;
        }
        if (!c.loadsMode) {
            load += (c.lineLen[1] + c.lineLen[n]) / 2;
            moment += c.lineLen[n] / 2 * c.base;
        }
        // The outer halves of bars rest on the supports themselves.
        EXPECT_EQ(eq.supportLoad1 + eq.supportLoad2,
                  c.loadsMode ? 0 : (c.lineLen[1] + c.lineLen[n]) / 2);
        EXPECT_NEAR(eq.V1 + eq.V2, load, accuracy * load);
        EXPECT_NEAR(eq.V2 * c.base, moment, accuracy * load * totalLength(c));
        const cu::TVector pull = {eq.tensions[1] * eq.vectors[1].x / c.lineLen[1],
                                  eq.tensions[n] * eq.vectors[n].x / c.lineLen[n]};
        EXPECT_NEAR(eq.H, pull.x, accuracy * load);
        EXPECT_NEAR(eq.H, pull.y, accuracy * load);

        int pushing = 0;
        for (int k = 1; k <= n; ++k) {
            if (k == eq.slackLine) {
                EXPECT_EQ(eq.tensions[k], 0);
                continue;
            }
            if (eq.tensions[k] < 0) {
                ++pushing;
                EXPECT_EQ(k, eq.pushingLine);
            } else {
                EXPECT_GT(eq.tensions[k], 0);
            }
        }
        EXPECT_EQ(pushing, eq.status == TEquilibriumStatus::folded ? 1 : 0);
        EXPECT_EQ(eq.slackLine != 0, eq.status == TEquilibriumStatus::slack);
        if (eq.status == TEquilibriumStatus::folded) {
            EXPECT_FALSE(c.loadsMode);
        }
        if (eq.status == TEquilibriumStatus::slack) {
            EXPECT_TRUE(c.loadsMode);
        }
    });
}

TEST_F(RandomChains, NoShapeNearbyOrOnAGridHasLessEnergy) {
    forEachShape([&](const cu::TStepChain &c, const cu::TEquilibrium &eq) {
        const Loads w = jointLoads(c);
        const double own = energy(w, c.lineCount, eq.joints);
        double load = 0;
        for (int j = 1; j < c.lineCount; ++j) load += w[j];
        const double slop = 1e-10 * load * totalLength(c);
        EXPECT_GE(gridEnergy(c, w), own - slop);
        if (eq.status != TEquilibriumStatus::slack) {
            EXPECT_GE(nearbyEnergy(c, w, eq), own - slop);
        }
        if (c.loadsMode) {
            EXPECT_GE(looseEnergy(c, w, eq, rng), own - slop);
        }
    });
}

// Bars hang like lines carrying the bars' joint loads where those lines all pull, and fold
// with the would-be slack one pushing where they do not. A chain seen from behind is the same.
TEST_F(RandomChains, BarsFollowTheirLinesAndMirrorsAgree) {
    forEachShape([&](const cu::TStepChain &c, const cu::TEquilibrium &eq) {
        const int n = c.lineCount;
        const double tol = 1e-7 * c.base;
        if (!c.loadsMode) {
            cu::TStepChain lines = c;
            lines.loadsMode = true;
            lines.loads = jointLoads(c);
            const cu::TEquilibrium asLines = exact(lines);
            if (asLines.status == TEquilibriumStatus::hanging) {
                EXPECT_EQ(eq.status, TEquilibriumStatus::hanging);
                for (int j = 1; j < n; ++j) {
                    EXPECT_NEAR(eq.joints[j].x, asLines.joints[j].x, tol);
                    EXPECT_NEAR(eq.joints[j].y, asLines.joints[j].y, tol);
                }
            } else {
                EXPECT_EQ(eq.status, TEquilibriumStatus::folded);
                EXPECT_EQ(eq.pushingLine, asLines.slackLine);
            }
        }
        const cu::TEquilibrium back = exact(mirrored(c));
        EXPECT_EQ(back.status, eq.status);
        for (int j = 1; j < n; ++j) {
            EXPECT_NEAR(back.joints[n - j].x, c.base - eq.joints[j].x, tol);
            EXPECT_NEAR(back.joints[n - j].y, eq.joints[j].y, tol);
        }
        EXPECT_NEAR(back.H, eq.H, 1e-7 * std::fabs(eq.H) + 1e-9);
    });
}

// Long bars can balance in more than one folded shape; the least energy is the one taken.
TEST(FoldedBars, TakeTheLeastEnergyOfSeveralBalances) {
    for (const cu::TStepChain &c :
         {makeChain(false, 3, 10, {0, 15, 18, 22}), makeChain(false, 4, 10, {0, 20, 23, 25, 14}),
          makeChain(false, 4, 10, {0, 27, 19, 16, 18}),
          makeChain(false, 4, 10, {0, 30, 15, 3, 19})}) {
        SCOPED_TRACE(chainText(c));
        const cu::TEquilibrium eq = exact(c);
        ASSERT_EQ(eq.status, TEquilibriumStatus::folded);
        EXPECT_EQ(eq.pushingLine, 2);
        EXPECT_LE(jointResidual(c, eq), accuracy);
        EXPECT_LE(lengthResidual(c, eq), accuracy);
        const Loads w = jointLoads(c);
        EXPECT_LE(energy(w, c.lineCount, eq.joints), gridEnergy(c, w) + 1e-9);
    }
}

// The step solver's answers, where it finds one, lie on the exact shape. Its force tolerance
// is absolute, so the chains are kept large and heavy enough for it to mean something.
TEST(StepSolver, AgreesWithTheExactShape) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> unit(0, 1);
    int solved = 0;
    for (int i = 0; i < 400; ++i) {
        cu::TStepChain c = randomChain(rng);
        if (c.base < 5) continue;
        for (int k = 1; k <= c.lineCount; ++k) c.lineLen[k] = std::min(c.lineLen[k], 0.99 * c.base);
        if (totalLength(c) < c.base + 0.2) continue;
        for (int j = 1; j < c.lineCount; ++j) c.loads[j] = 1 + 49 * unit(rng);
        const cu::TEquilibrium eq = exact(c);
        cu::TStepResult step;
        cu::solveChain(chains::problemOf(c), false, step);
        if (!step.solved) continue;
        ++solved;
        EXPECT_LT(cu::stepError(chains::problemOf(c), step, eq), 5e-4) << chainText(c);
    }
    EXPECT_GT(solved, 100);
}

// ---- inputs far outside the window ----

TEST(Extremes, AnyFinitePositiveInputGivesFiniteNumbersNaNWhenTautOrAReason) {
    std::mt19937 rng(99);
    std::uniform_real_distribution<double> unit(0, 1);
    const double top = std::numeric_limits<double>::max();
    const double bottom = std::numeric_limits<double>::denorm_min();
    const auto value = [&] {
        const double u = unit(rng);
        if (u < 0.05) return top * (0.5 + 0.5 * unit(rng));
        if (u < 0.1) return bottom * (1 + 1000 * unit(rng));
        if (u < 0.5) return std::pow(10.0, 600 * unit(rng) - 300);
        return 1 + unit(rng);
    };
    for (int i = 0; i < 20000; ++i) {
        cu::TStepChain c =
            makeChain(unit(rng) < 0.5, unit(rng) < 0.5 ? 3 : 4, value(),
                      {0, value(), value(), value(), value()}, {0, value(), value(), value()});
        const cu::TEquilibrium eq = exact(c);
        SCOPED_TRACE(chainText(c));
        if (eq.status == TEquilibriumStatus::none) continue;
        if (eq.status == TEquilibriumStatus::failed) {
            EXPECT_FALSE(eq.failure.empty());
            continue;
        }
        const bool taut = eq.status == TEquilibriumStatus::taut;
        const auto finite = [](cu::TVector v) { return std::isfinite(v.x) && std::isfinite(v.y); };
        for (int k = 0; k <= c.lineCount; ++k) ASSERT_TRUE(finite(eq.joints[k]));
        for (int k = 1; k <= c.lineCount; ++k) {
            ASSERT_TRUE(finite(eq.vectors[k]));
            ASSERT_EQ(std::isfinite(eq.tensions[k]), !taut);
        }
        ASSERT_EQ(std::isfinite(eq.H), !taut);
        ASSERT_EQ(std::isfinite(eq.balance), !taut);
        ASSERT_TRUE(std::isfinite(eq.V1) && std::isfinite(eq.V2));
        ASSERT_TRUE(std::isfinite(eq.lengthError));
        // What the result claims about itself holds, where plain arithmetic can tell: up to a
        // few rounding units of the longest length, which over a tiny base are a lot.
        if (taut || !plainNumbers(c, eq)) continue;
        double longest = 0;
        for (int k = 1; k <= c.lineCount; ++k) longest = std::max(longest, c.lineLen[k]);
        EXPECT_LE(lengthResidual(c, eq), 2 * eq.lengthError + 1e-15 * (1 + longest / c.base));
        EXPECT_LE(jointResidual(c, eq), 2 * eq.balance + 1e-15);
    }
}

// Inputs from a millionth to a million, in any mix, always get an answer; one that misses the
// promise does so because doubles cannot hold it: a base that small beside the lengths, or
// forces that large beside the loads.
TEST(Extremes, InputsFromMicroToMegaNeverFail) {
    std::mt19937 rng(61);
    std::uniform_real_distribution<double> unit(0, 1);
    const auto value = [&] { return std::pow(10.0, 12 * unit(rng) - 6); };
    for (int i = 0; i < 20000; ++i) {
        const cu::TStepChain c =
            makeChain(unit(rng) < 0.5, unit(rng) < 0.5 ? 3 : 4, value(),
                      {0, value(), value(), value(), value()}, {0, value(), value(), value()});
        const cu::TEquilibrium eq = exact(c);
        SCOPED_TRACE(chainText(c));
        ASSERT_NE(eq.status, TEquilibriumStatus::failed) << eq.failure;
        if (!eq.inexact) continue;
        double longest = 0;
        double force = 0;
        for (int k = 1; k <= c.lineCount; ++k) {
            longest = std::max(longest, c.lineLen[k]);
            force = std::max(force, std::fabs(eq.tensions[k]));
        }
        EXPECT_TRUE(longest > 1e6 * c.base || force > 1e6 * heaviest(jointLoads(c), c.lineCount));
    }
}

// A solve that finds no state, or ends in a number that is not finite, fails with its reason;
// the result keeps its loads and no other number.
TEST(Failure, IsAStatusWithItsReason) {
    namespace st = cu::statics;
    const cu::TProblem c = chains::makeProblem(true, 20, {10, 10, 10}, {1, 2});
    const st::TScaled p = st::scaledProblem(c, 3, c.loads);
    st::TState lost;
    lost.failure = "no folded shape was found";
    st::TState broken = st::solveHanging(p, 1, 0.1, {20, 0});
    broken.force[2] = std::numeric_limits<double>::quiet_NaN();
    for (const auto &[state, reason] :
         {std::pair{lost, std::string_view("no folded shape was found")},
          std::pair{broken, std::string_view("a number of the solve is not finite")}}) {
        cu::TEquilibrium eq;
        eq.status = TEquilibriumStatus::hanging;
        eq.jointLoads = c.loads;
        st::settle(eq, c, p, st::precise(p, state));
        EXPECT_EQ(eq.status, TEquilibriumStatus::failed);
        EXPECT_EQ(cu::statusName(eq.status), "failed");
        EXPECT_EQ(eq.failure, reason);
        EXPECT_EQ(eq.H, 0);
        EXPECT_EQ(eq.tensions[2], 0);
        EXPECT_EQ(eq.joints[1].x, 0);
        EXPECT_EQ(eq.jointLoads[2], 2);
    }
    // The same state as it was solved settles as the chain's answer.
    cu::TEquilibrium eq;
    eq.status = TEquilibriumStatus::hanging;
    eq.jointLoads = c.loads;
    st::settle(eq, c, p, st::precise(p, st::solveHanging(p, 1, 0.1, {20, 0})));
    EXPECT_EQ(eq.status, TEquilibriumStatus::hanging);
    EXPECT_FALSE(eq.inexact);
}

TEST(Extremes, LimitsOfTheDoubleRange) {
    const double top = std::numeric_limits<double>::max();
    const double bottom = std::numeric_limits<double>::denorm_min();
    for (bool loadsMode : {true, false}) {
        for (const cu::TStepChain &c :
             {makeChain(loadsMode, 3, top / 2, {0, top, top, top}, {0, top, top}),
              makeChain(loadsMode, 4, bottom, {0, 3 * bottom, bottom, bottom, 2 * bottom},
                        {0, bottom, top, bottom}),
              makeChain(loadsMode, 3, 1, {0, 1e300, 1e-300, 1e300}, {0, 1e-300, 1e300})}) {
            SCOPED_TRACE(chainText(c));
            const cu::TEquilibrium eq = exact(c);
            EXPECT_NE(eq.status, TEquilibriumStatus::none);
            EXPECT_TRUE(std::isfinite(eq.V1) && std::isfinite(eq.V2));
            for (int k = 0; k <= c.lineCount; ++k)
                EXPECT_TRUE(std::isfinite(eq.joints[k].x) && std::isfinite(eq.joints[k].y));
        }
    }
}

}  // namespace
