// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "model/statics.h"
#include "tests/support/chains.h"

// The exact equilibrium of chains of any count between supports at any height, checked against
// what an equilibrium is and not against the solver's formulas: every joint balances and every
// member keeps its length, summed in extended precision, and no shape next to it whose members
// keep their lengths hangs its loads lower.
namespace cu = calc_unit;
using cu::TEquilibriumStatus;

namespace {

using Real = long double;

/// The load at each inner joint: the user's, or half of each bar beside it.
std::vector<double> jointLoads(const cu::TProblem &p) {
    const int n = cu::lineCount(p);
    std::vector<double> w(static_cast<std::size_t>(n + 1), 0.0);
    for (int j = 1; j < n; ++j)
        w[j] = p.loadsMode ? p.loads[j] : (p.lineLen[j] + p.lineLen[j + 1]) / 2;
    return w;
}

double heaviest(const std::vector<double> &w) {
    return *std::max_element(w.begin(), w.end());
}

/// The largest force left over at an inner joint over the heaviest load, in extended precision:
/// the member forces along the members as they lie, and the load.
Real balanceResidual(const cu::TProblem &p, const cu::TEquilibrium &eq) {
    const int n = eq.lineCount;
    const std::vector<double> w = jointLoads(p);
    Real worst = 0;
    for (int j = 1; j < n; ++j) {
        Real fx = 0;
        Real fy = w[j];
        for (const int k : {j, j + 1}) {
            const cu::TVector a = eq.joints[k - 1];
            const cu::TVector b = eq.joints[k];
            const Real dx = Real(b.x) - a.x;
            const Real dy = Real(b.y) - a.y;
            const Real len = std::sqrt(dx * dx + dy * dy);
            if (len == 0 || eq.tensions[k] == 0) continue;
            // Member k pulls joint j towards its other end.
            const Real sign = k == j ? -1 : 1;
            fx += sign * eq.tensions[k] * dx / len;
            fy += sign * eq.tensions[k] * dy / len;
        }
        worst = std::max(worst, std::sqrt(fx * fx + fy * fy));
    }
    return worst / heaviest(w);
}

/// The largest difference of a member's length from its own over the span, in extended
/// precision; a slack line only where it is too long.
Real lengthResidual(const cu::TProblem &p, const cu::TEquilibrium &eq) {
    Real worst = 0;
    for (int k = 1; k <= eq.lineCount; ++k) {
        const Real dx = Real(eq.joints[k].x) - eq.joints[k - 1].x;
        const Real dy = Real(eq.joints[k].y) - eq.joints[k - 1].y;
        const Real off = std::sqrt(dx * dx + dy * dy) - p.lineLen[k];
        worst = std::max(worst, k == eq.slackLine ? std::max(Real(0), off) : std::fabs(off));
    }
    return worst / cu::span(p);
}

/// How low the loads hang: sum W_j y_j, y downward.
Real depth(const std::vector<double> &w, std::span<const cu::TVector> joints) {
    Real sum = 0;
    for (std::size_t j = 1; j + 1 < joints.size(); ++j) sum += Real(w[j]) * joints[j].y;
    return sum;
}

/// The point at distance ra from a and rb from b on the side of a -> b where c lies, if any.
std::optional<cu::TVector> meet(cu::TVector a, double ra, cu::TVector b, double rb, cu::TVector c) {
    const Real dx = Real(b.x) - a.x;
    const Real dy = Real(b.y) - a.y;
    const Real d = std::sqrt(dx * dx + dy * dy);
    if (d > Real(ra) + rb || d < std::fabs(Real(ra) - rb) || d == 0) return std::nullopt;
    const Real along = (d * d + Real(ra) * ra - Real(rb) * rb) / (2 * d);
    const Real h = std::sqrt(std::max(Real(0), Real(ra) * ra - along * along));
    const Real side = dx * (Real(c.y) - a.y) - dy * (Real(c.x) - a.x) >= 0 ? 1 : -1;
    return cu::TVector{static_cast<double>(a.x + (along * dx - side * h * dy) / d),
                       static_cast<double>(a.y + (along * dy + side * h * dx) / d)};
}

/// eq's joints with member j turned about joint j - 1 by angle, and joint j + 1 moved to where
/// members j + 1 and j + 2 still reach it: a shape next to eq whose members all keep their
/// lengths, if the turned members can still close.
std::optional<std::vector<cu::TVector>> turnedShape(const cu::TProblem &p,
                                                    const cu::TEquilibrium &eq, int j,
                                                    double angle) {
    std::vector<cu::TVector> q(eq.joints.begin(), eq.joints.end());
    const cu::TVector pivot = q[j - 1];
    const double dx = q[j].x - pivot.x;
    const double dy = q[j].y - pivot.y;
    q[j] = {pivot.x + dx * std::cos(angle) - dy * std::sin(angle),
            pivot.y + dx * std::sin(angle) + dy * std::cos(angle)};
    const auto next = meet(q[j], p.lineLen[j + 1], q[j + 2], p.lineLen[j + 2], eq.joints[j + 1]);
    if (!next) return std::nullopt;
    q[j + 1] = *next;
    return q;
}

struct EveryCase {
    std::string name;
    cu::TProblem problem;
};

void PrintTo(const EveryCase &c, std::ostream *out) {
    *out << c.name << ": " << chains::problemText(c.problem);
}

/// Random problems of 2 to 60 segments, support 2 from 1.5 bases below support 1 to 1.5 above,
/// lines and bars, hanging loose, nearly taut and far too long, some with a bar far longer than
/// the others; each named by its seed, count, mode and height.
std::vector<EveryCase> randomCases() {
    std::vector<EveryCase> cases;
    for (unsigned seed = 1; seed <= 240; ++seed) {
        std::mt19937 random(seed);
        std::uniform_real_distribution<double> unit(0, 1);
        const int n = 2 + static_cast<int>(unit(random) * 59);
        const bool loadsMode = unit(random) < 0.6;
        const double base = std::pow(10.0, 2 * unit(random) - 1);
        const double height = (3 * unit(random) - 1.5) * base;
        const double span = std::hypot(base, height);
        std::vector<double> lengths;
        for (int k = 0; k < n; ++k) lengths.push_back(0.05 + unit(random));
        double total = 0;
        for (const double l : lengths) total += l;
        const double shape = unit(random);
        const double stretch = shape < 0.7    ? 1.02 + 2 * unit(random)
                               : shape < 0.85 ? 1 + std::pow(10.0, -2 - 7 * unit(random))
                                              : 1 + 4 * unit(random);
        for (double &l : lengths) l *= stretch * span / total;
        if (!loadsMode && unit(random) < 0.3)
            lengths[static_cast<std::size_t>(unit(random) * n)] *= 2 + 8 * unit(random);
        std::vector<double> loads;
        for (int j = 1; loadsMode && j < n; ++j)
            loads.push_back(unit(random) < 0.5 ? std::pow(10.0, 4 * unit(random) - 2)
                                               : 0.5 + 1.5 * unit(random));
        char name[64];
        std::snprintf(name, sizeof name, "seed%u_%d%s_%s%03d", seed, n,
                      loadsMode ? "lines" : "bars", height < 0 ? "down" : "up",
                      static_cast<int>(std::fabs(height / base) * 100));
        cases.push_back({name, chains::makeProblem(loadsMode, base, lengths, loads, height)});
    }
    return cases;
}

class EveryChain : public ::testing::TestWithParam<EveryCase> {};

TEST_P(EveryChain, BalancesKeepsItsLengthsAndHangsLowest) {
    const cu::TProblem &p = GetParam().problem;
    const cu::TEquilibrium eq = cu::trueEquilibrium(p);
    ASSERT_NE(eq.status, TEquilibriumStatus::failed) << eq.failure;
    if (eq.status == TEquilibriumStatus::none) {
        // No shape only where the members cannot reach across the span, or a bar overreaches.
        double total = 0;
        double longest = 0;
        for (const double l : p.lineLen) {
            total += l;
            longest = std::max(longest, l);
        }
        EXPECT_TRUE(total < cu::span(p) || (!p.loadsMode && 2 * longest > total + cu::span(p)));
        return;
    }
    ASSERT_NE(eq.status, TEquilibriumStatus::taut);
    EXPECT_FALSE(eq.inexact);
    EXPECT_EQ(eq.joints.front().x, 0);
    EXPECT_EQ(eq.joints.front().y, 0);
    EXPECT_EQ(eq.joints.back().x, p.base);
    EXPECT_EQ(eq.joints.back().y, -p.height);
    EXPECT_LE(balanceResidual(p, eq), 1e-9);
    EXPECT_LE(lengthResidual(p, eq), 1e-9);
    // Every member pulls but the one bar that pushes; lines never push.
    EXPECT_TRUE(eq.pushingLine == 0 || !p.loadsMode);
    for (int k = 1; k <= eq.lineCount; ++k) EXPECT_EQ(eq.tensions[k] < 0, k == eq.pushingLine) << k;
    // Members that keep their lengths, turned a little either way, never hang the loads lower.
    const std::vector<double> w = jointLoads(p);
    const Real own = depth(w, eq.joints);
    Real load = 0;
    for (const double x : w) load += x;
    for (int j = 1; j + 2 <= eq.lineCount; ++j) {
        if (eq.slackLine >= j && eq.slackLine <= j + 2) continue;
        for (const double angle : {1e-3, -1e-3, 1e-5, -1e-5}) {
            const auto shape = turnedShape(p, eq, j, angle);
            if (!shape) continue;
            EXPECT_LE(depth(w, *shape), own + 1e-10 * load * cu::span(p))
                << "members " << j << " to " << j + 2 << " turned by " << angle;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Random, EveryChain, ::testing::ValuesIn(randomCases()),
                         [](const auto &c) { return c.param.name; });

struct StatusCase {
    const char *name;
    cu::TProblem problem;
    TEquilibriumStatus status;
    /// For no shape, the bar too long; 0 when the chain is too short.
    int longLine = 0;
};

void PrintTo(const StatusCase &c, std::ostream *out) {
    *out << c.name;
}

class ExactStatus : public ::testing::TestWithParam<StatusCase> {};

// Over a span of exactly 5 (base 3, height 4, or the support as far below), the decisions are
// exact: the chain is taut only when it is exactly as long as the span; so are they where the
// height's square leaves the doubles.
TEST_P(ExactStatus, DecidedExactlyOverAnExactSpan) {
    const StatusCase &c = GetParam();
    const cu::TEquilibrium eq = cu::trueEquilibrium(c.problem);
    EXPECT_EQ(eq.status, c.status);
    EXPECT_EQ(eq.longLine, c.longLine);
    if (c.status != TEquilibriumStatus::taut) return;
    // Taut: the members lie along the chord, end to end.
    for (int k = 1; k <= eq.lineCount; ++k) {
        const cu::TVector p = eq.joints[k];
        EXPECT_NEAR(p.x * -c.problem.height - p.y * c.problem.base, 0, 1e-12) << k;
    }
}

cu::TProblem threeFour(bool loadsMode, std::vector<double> lengths, double height = 4) {
    const std::vector<double> loads(lengths.size() - 1, 1.0);
    return chains::makeProblem(loadsMode, 3, lengths, loads, height);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ExactStatus,
    ::testing::Values(
        StatusCase{"linesTaut", threeFour(true, {2, 2, 1}), TEquilibriumStatus::taut},
        StatusCase{"barsTaut", threeFour(false, {2, 2, 1}), TEquilibriumStatus::taut},
        StatusCase{"linesTautBelow", threeFour(true, {1, 2, 2}, -4), TEquilibriumStatus::taut},
        StatusCase{"linesShort", threeFour(true, {2, 2, 0.999999}), TEquilibriumStatus::none},
        StatusCase{"barsShort", threeFour(false, {2, 2, 0.999999}), TEquilibriumStatus::none},
        StatusCase{"linesHairLonger", threeFour(true, {2, 2, std::nextafter(1.0, 2.0)}),
                   TEquilibriumStatus::hanging},
        StatusCase{"barsHairShorter", threeFour(false, {2, 2, std::nextafter(1.0, 0.0)}),
                   TEquilibriumStatus::none},
        StatusCase{"barTooLong", threeFour(false, {8, 1, 1}), TEquilibriumStatus::none, 1},
        StatusCase{"barTooLongBelow", threeFour(false, {1, 1, 8}, -4), TEquilibriumStatus::none, 3},
        StatusCase{"barJustFits", threeFour(false, {7, 1, 1}), TEquilibriumStatus::taut},
        StatusCase{"barHairTooLong", threeFour(false, {std::nextafter(7.0, 8.0), 1, 1}),
                   TEquilibriumStatus::none, 1},
        // A line of 8 hangs loose: the others hang straight down from support 2.
        StatusCase{"lineOf8Slack", threeFour(true, {8, 1, 1}), TEquilibriumStatus::slack},
        // A height whose square is below the doubles still makes the span longer than the base.
        StatusCase{"linesHeightSquareUnderflows",
                   chains::makeProblem(true, 15, {3, 3, 3, 3, 3}, {1, 1, 1, 1}, 1e-300),
                   TEquilibriumStatus::none},
        StatusCase{"barsHeightSquareUnderflows",
                   chains::makeProblem(false, 15, {3, 3, 3, 3, 3}, {}, 1e-300),
                   TEquilibriumStatus::none}),
    [](const auto &p) { return std::string(p.param.name); });

// Worked by hand: lines 6 and 6 on a base of 10 with a load of 10 meet at (5, sqrt 11), each
// pulling with 30 / sqrt 11; between supports 4 apart and 3 high lines of 3 and 4 meet at a right
// angle at (2.88, 0.84), and a load of 25 pulls them with 7 and 24.
TEST(TwoSegments, WorkedByHand) {
    const cu::TEquilibrium level = cu::trueEquilibrium(chains::makeProblem(true, 10, {6, 6}, {10}));
    ASSERT_EQ(level.status, TEquilibriumStatus::hanging);
    EXPECT_NEAR(level.joints[1].x, 5, 1e-14);
    EXPECT_NEAR(level.joints[1].y, std::sqrt(11.0), 1e-14);
    EXPECT_NEAR(level.tensions[1], 30 / std::sqrt(11.0), 1e-13);
    EXPECT_NEAR(level.tensions[2], 30 / std::sqrt(11.0), 1e-13);
    EXPECT_NEAR(level.H, 25 / std::sqrt(11.0), 1e-13);
    EXPECT_NEAR(level.V1, 5, 1e-13);

    const cu::TEquilibrium uneven =
        cu::trueEquilibrium(chains::makeProblem(true, 4, {3, 4}, {25}, 3));
    ASSERT_EQ(uneven.status, TEquilibriumStatus::hanging);
    EXPECT_NEAR(uneven.joints[1].x, 2.88, 1e-14);
    EXPECT_NEAR(uneven.joints[1].y, 0.84, 1e-14);
    EXPECT_NEAR(uneven.tensions[1], 7, 1e-13);
    EXPECT_NEAR(uneven.tensions[2], 24, 1e-13);
    EXPECT_NEAR(uneven.H, 6.72, 1e-13);
    EXPECT_NEAR(uneven.V1, 1.96, 1e-13);
    EXPECT_NEAR(uneven.V2, 23.04, 1e-13);
}

// A thousand equal bars hang as their mirror image, lowest in the middle.
TEST(ThousandBars, SymmetricLowestInTheMiddle) {
    const int n = 1000;
    const cu::TEquilibrium eq = cu::trueEquilibrium(
        chains::makeProblem(false, 100, std::vector<double>(static_cast<std::size_t>(n), 0.2)));
    ASSERT_EQ(eq.status, TEquilibriumStatus::hanging);
    EXPECT_FALSE(eq.inexact);
    for (int k = 0; k <= n; ++k) {
        EXPECT_NEAR(eq.joints[k].x, 100 - eq.joints[n - k].x, 1e-9 * 100) << k;
        EXPECT_NEAR(eq.joints[k].y, eq.joints[n - k].y, 1e-9 * 100) << k;
    }
    int lowest = 0;
    for (int k = 1; k <= n; ++k)
        if (eq.joints[k].y > eq.joints[lowest].y) lowest = k;
    EXPECT_EQ(lowest, n / 2);
}

}  // namespace
