#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <random>
#include <string>

#include "calc_unit.h"
#include "chains.h"
#include "statics.h"

namespace cu = calc_unit;
using cu::TEquilibriumStatus;

namespace {

using chains::chainText;
using chains::Lengths;
using chains::Loads;
using chains::makeChain;
using Joints = std::array<cu::TVector, 5>;

constexpr double accuracy = 1e-9;
constexpr double pi = std::numbers::pi;

double totalLength(const cu::TChain &c) {
    double sum = 0;
    for (int k = 1; k <= c.lineCount; ++k) sum += c.lineLen[k];
    return sum;
}

// Loads the physics puts on the inner joints: the user's, or half of each neighbouring bar.
Loads jointLoads(const cu::TChain &c) {
    Loads w{};
    for (int j = 1; j < c.lineCount; ++j)
        w[j] = c.loadsMode ? c.loads[j] : (c.lineLen[j] + c.lineLen[j + 1]) / 2;
    return w;
}

double heaviest(const Loads &w, int count) {
    return *std::max_element(w.begin() + 1, w.begin() + count);
}

double energy(const Loads &w, int count, const Joints &p) {
    double e = 0;
    for (int j = 1; j < count; ++j) e -= w[j] * p[j].y;
    return e;
}

// Largest force left over at an inner joint, from the members' forces along the segments.
double jointResidual(const cu::TChain &c, const cu::TEquilibrium &eq) {
    const Loads w = jointLoads(c);
    double worst = 0;
    for (int j = 1; j < c.lineCount; ++j) {
        cu::TVector f{0, w[j]};
        for (int k : {j, j + 1}) {
            if (eq.tensions[k] == 0) continue;
            const cu::TVector v = eq.vectors[k];
            const double len = std::hypot(v.x, v.y);
            const double t = (k == j ? -1 : 1) * eq.tensions[k];
            f = {f.x + t * (v.x / len), f.y + t * (v.y / len)};
        }
        worst = std::max(worst, std::hypot(f.x, f.y));
    }
    return worst / heaviest(w, c.lineCount);
}

// Largest length error; a slack line only counts where it would be stretched.
double lengthResidual(const cu::TChain &c, const cu::TEquilibrium &eq) {
    double worst = 0;
    for (int k = 1; k <= c.lineCount; ++k) {
        const double len = std::hypot(eq.vectors[k].x, eq.vectors[k].y);
        const double off =
            k == eq.slackLine ? std::max(0.0, len - c.lineLen[k]) : std::fabs(len - c.lineLen[k]);
        worst = std::max(worst, off / c.lineLen[k]);
    }
    return worst;
}

// Every load, force and vector far enough from the ends of the double range that residuals
// can be taken without rescaling.
bool plainNumbers(const cu::TChain &c, const cu::TEquilibrium &eq) {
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
std::optional<Joints> closedShape(const cu::TChain &c, double first, double last, int side) {
    const int n = c.lineCount;
    Joints p{};
    p[n] = {c.base, 0};
    p[1] = {c.lineLen[1] * std::cos(first), c.lineLen[1] * std::sin(first)};
    if (n == 4) p[3] = {c.base - c.lineLen[4] * std::cos(last), c.lineLen[4] * std::sin(last)};
    const auto inner = meet(p[1], c.lineLen[2], p[3], c.lineLen[3], side);
    if (!inner) return std::nullopt;
    p[2] = *inner;
    return p;
}

int sideOf(const Joints &p) {
    const double cross =
        (p[3].x - p[1].x) * (p[2].y - p[1].y) - (p[3].y - p[1].y) * (p[2].x - p[1].x);
    return cross >= 0 ? 1 : -1;
}

// The least energy of the exact-length shapes on a coarse grid of outer angles, both sides.
double gridEnergy(const cu::TChain &c, const Loads &w) {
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
double nearbyEnergy(const cu::TChain &c, const Loads &w, const cu::TEquilibrium &eq) {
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
double looseEnergy(const cu::TChain &c, const Loads &w, const cu::TEquilibrium &eq,
                   std::mt19937 &rng) {
    std::uniform_real_distribution<double> unit(-1, 1);
    const int n = c.lineCount;
    double least = std::numeric_limits<double>::infinity();
    for (int t = 0; t < 200; ++t) {
        Joints p = eq.joints;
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

// ---- chains with answers derived by hand or by symmetry ----

struct Known {
    const char *name;
    cu::TChain chain;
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
    const cu::TEquilibrium eq = cu::trueEquilibrium(k.chain);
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
    for (const cu::TChain &c :
         {makeChain(true, 3, 20, {0, 5, 5, 5}, {0, 1, 1}),
          makeChain(false, 4, 20, {0, 5, 5, 5, 4.9}), makeChain(false, 3, 20, {0, 30, 2, 3}),
          makeChain(false, 4, 10, {0, 1, 40, 1, 1})}) {
        SCOPED_TRACE(chainText(c));
        EXPECT_EQ(cu::trueEquilibrium(c).status, TEquilibriumStatus::none);
    }
    // A line that long is simply slack.
    const cu::TEquilibrium lines =
        cu::trueEquilibrium(makeChain(true, 3, 20, {0, 30, 2, 3}, {0, 1, 1}));
    EXPECT_EQ(lines.status, TEquilibriumStatus::slack);
    EXPECT_EQ(lines.slackLine, 1);
}

TEST(NoShape, UnusableInputs) {
    const double inf = std::numeric_limits<double>::infinity();
    for (const cu::TChain &c : {makeChain(true, 3, 0, {0, 10, 10, 10}, {0, 1, 1}),
                                makeChain(true, 3, 20, {0, 10, -10, 10}, {0, 1, 1}),
                                makeChain(true, 3, 20, {0, 10, 10, 10}, {0, 1, 0}),
                                makeChain(true, 3, 20, {0, 10, nan, 10}, {0, 1, 1}),
                                makeChain(false, 3, inf, {0, 10, 10, 10})}) {
        SCOPED_TRACE(chainText(c));
        EXPECT_EQ(cu::trueEquilibrium(c).status, TEquilibriumStatus::none);
    }
}

// ---- the boundaries between statuses ----

// Line 3 of a 3, 4, L chain on base 6 goes slack at L = |(6, -7)| = sqrt(85): lines 1 and 2
// hang from support 1 to (0, 7). Across that length the shape and forces change continuously.
TEST(Boundary, SlackIsReachedContinuously) {
    const double edge = std::sqrt(85.0);
    for (bool loadsMode : {true, false}) {
        for (double offset : {-1e-3, -1e-7, -1e-12, 1e-12, 1e-7, 1e-3}) {
            const cu::TChain c = makeChain(loadsMode, 3, 6, {0, 3, 4, edge + offset}, {0, 2, 1});
            const cu::TEquilibrium eq = cu::trueEquilibrium(c);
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

// Towards a straight chain the forces grow without bound; within 1e-9 of it the chain is taut.
TEST(Boundary, NearlyTautChainsStayExact) {
    for (bool loadsMode : {true, false}) {
        for (double spare : {1e-4, 1e-6, 2e-9, 5e-10}) {
            const cu::TChain c =
                makeChain(loadsMode, 4, 100, {0, 10, 30, 40, 20 * (1 + 5 * spare)}, {0, 3, 1, 2});
            const cu::TEquilibrium eq = cu::trueEquilibrium(c);
            SCOPED_TRACE(std::string(loadsMode ? "lines " : "bars ") + std::to_string(spare));
            if (spare < 1e-9) {
                EXPECT_EQ(eq.status, TEquilibriumStatus::taut);
                EXPECT_TRUE(std::isnan(eq.H));
                continue;
            }
            EXPECT_EQ(eq.status, TEquilibriumStatus::hanging);
            EXPECT_GT(eq.H, 0.01 / std::sqrt(spare));
            EXPECT_LE(jointResidual(c, eq), accuracy);
            EXPECT_LE(lengthResidual(c, eq), accuracy);
        }
    }
    // A long bar that nearly spans the others and the base pushes hard.
    const cu::TChain c = makeChain(false, 3, 10, {0, 4, 3, 17 * (1 - 1e-7)});
    const cu::TEquilibrium eq = cu::trueEquilibrium(c);
    EXPECT_EQ(eq.status, TEquilibriumStatus::folded);
    EXPECT_LT(eq.tensions[3], -100);
    EXPECT_LE(jointResidual(c, eq), accuracy);
    EXPECT_LE(lengthResidual(c, eq), accuracy);
}

// ---- physics of random chains ----

// A chain within the window's reach: base 0.1..1000, lengths from 0.1 to twice the base, the
// chain 0.2 to two bases longer than the base, loads 0.1..50.
cu::TChain randomChain(std::mt19937 &rng) {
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

cu::TChain mirrored(const cu::TChain &c) {
    cu::TChain m = c;
    const int n = c.lineCount;
    for (int k = 1; k <= n; ++k) m.lineLen[k] = c.lineLen[n + 1 - k];
    for (int j = 1; j < n; ++j) m.loads[j] = c.loads[n - j];
    return m;
}

class RandomChains : public ::testing::Test {
  protected:
    static constexpr int count = 3000;
    std::mt19937 rng{20240611};

    /// Runs check on each random chain that has a shape with bounded forces, and its answer.
    template <class Check>
    void forEachShape(Check check) {
        for (int i = 0; i < count; ++i) {
            const cu::TChain c = randomChain(rng);
            const cu::TEquilibrium eq = cu::trueEquilibrium(c);
            if (eq.status == TEquilibriumStatus::none || eq.status == TEquilibriumStatus::taut)
                continue;
            SCOPED_TRACE("random chain " + std::to_string(i) + ": " + chainText(c));
            check(c, eq);
        }
    }
};

TEST_F(RandomChains, BalanceLengthsAndReactions) {
    forEachShape([&](const cu::TChain &c, const cu::TEquilibrium &eq) {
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
    forEachShape([&](const cu::TChain &c, const cu::TEquilibrium &eq) {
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
    forEachShape([&](const cu::TChain &c, const cu::TEquilibrium &eq) {
        const int n = c.lineCount;
        const double tol = 1e-7 * c.base;
        if (!c.loadsMode) {
            cu::TChain lines = c;
            lines.loadsMode = true;
            lines.loads = jointLoads(c);
            const cu::TEquilibrium asLines = cu::trueEquilibrium(lines);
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
        const cu::TEquilibrium back = cu::trueEquilibrium(mirrored(c));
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
    for (const cu::TChain &c :
         {makeChain(false, 3, 10, {0, 15, 18, 22}), makeChain(false, 4, 10, {0, 20, 23, 25, 14}),
          makeChain(false, 4, 10, {0, 27, 19, 16, 18}),
          makeChain(false, 4, 10, {0, 30, 15, 3, 19})}) {
        SCOPED_TRACE(chainText(c));
        const cu::TEquilibrium eq = cu::trueEquilibrium(c);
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
        cu::TChain c = randomChain(rng);
        if (c.base < 5) continue;
        for (int k = 1; k <= c.lineCount; ++k) c.lineLen[k] = std::min(c.lineLen[k], 0.99 * c.base);
        if (totalLength(c) < c.base + 0.2) continue;
        for (int j = 1; j < c.lineCount; ++j) c.loads[j] = 1 + 49 * unit(rng);
        const cu::TEquilibrium eq = cu::trueEquilibrium(c);
        cu::TChain step = c;
        cu::solveChain(step);
        if (!step.solved) continue;
        ++solved;
        EXPECT_LT(cu::stepError(step, eq), 5e-4) << chainText(c);
    }
    EXPECT_GT(solved, 100);
}

// ---- inputs far outside the window ----

TEST(Extremes, AnyFinitePositiveInputGivesFiniteNumbersOrNaNWhenTaut) {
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
        cu::TChain c =
            makeChain(unit(rng) < 0.5, unit(rng) < 0.5 ? 3 : 4, value(),
                      {0, value(), value(), value(), value()}, {0, value(), value(), value()});
        const cu::TEquilibrium eq = cu::trueEquilibrium(c);
        SCOPED_TRACE(chainText(c));
        if (eq.status == TEquilibriumStatus::none) continue;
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
        // What the result claims about itself holds, where plain arithmetic can tell.
        if (taut || !plainNumbers(c, eq)) continue;
        EXPECT_LE(lengthResidual(c, eq), 2 * eq.lengthError + 1e-15);
        EXPECT_LE(jointResidual(c, eq), 2 * eq.balance + 1e-15);
    }
}

TEST(Extremes, LimitsOfTheDoubleRange) {
    const double top = std::numeric_limits<double>::max();
    const double bottom = std::numeric_limits<double>::denorm_min();
    for (bool loadsMode : {true, false}) {
        for (const cu::TChain &c :
             {makeChain(loadsMode, 3, top / 2, {0, top, top, top}, {0, top, top}),
              makeChain(loadsMode, 4, bottom, {0, 3 * bottom, bottom, bottom, 2 * bottom},
                        {0, bottom, top, bottom}),
              makeChain(loadsMode, 3, 1, {0, 1e300, 1e-300, 1e300}, {0, 1e-300, 1e300})}) {
            SCOPED_TRACE(chainText(c));
            const cu::TEquilibrium eq = cu::trueEquilibrium(c);
            EXPECT_NE(eq.status, TEquilibriumStatus::none);
            EXPECT_TRUE(std::isfinite(eq.V1) && std::isfinite(eq.V2));
            for (int k = 0; k <= c.lineCount; ++k)
                EXPECT_TRUE(std::isfinite(eq.joints[k].x) && std::isfinite(eq.joints[k].y));
        }
    }
}

}  // namespace
