#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "model/chain_line.h"
#include "model/positions.h"
#include "model/statics.h"
#include "model/stepping.h"
#include "tests/support/chains.h"

// Problems stated by load positions and one fact, worked by hand: a simple beam of the same
// span with the same loads carries the bending moment mu_j at joint j, and the chain hangs mu_j / H
// below the straight line between its supports.
namespace cu = calc_unit;
using cu::TEquilibriumStatus;

namespace {

/// A problem stated by load positions, read from its chain line.
cu::TProblem stated(const std::string &line) {
    cu::TProblem problem;
    const std::string wrong = cu::readChainLine(line, problem);
    EXPECT_EQ(wrong, "") << line;
    return problem;
}

struct HandCase {
    const char *name;
    std::string line;
    /// The loaded joints, y downward.
    std::vector<cu::TVector> joints;
    /// Member forces, first to last.
    std::vector<double> tensions;
    double H;
    double V1;
    double V2;
};

void PrintTo(const HandCase &c, std::ostream *out) {
    *out << c.line;
}

class WorkedByHand : public ::testing::TestWithParam<HandCase> {};

TEST_P(WorkedByHand, JointsAndForces) {
    const HandCase &c = GetParam();
    const cu::TEquilibrium eq = cu::trueEquilibrium(stated(c.line));
    ASSERT_EQ(eq.status, TEquilibriumStatus::hanging);
    ASSERT_EQ(eq.lineCount, static_cast<int>(c.tensions.size()));
    for (std::size_t j = 0; j < c.joints.size(); ++j) {
        EXPECT_NEAR(eq.joints[j + 1].x, c.joints[j].x, 1e-12) << j + 1;
        EXPECT_NEAR(eq.joints[j + 1].y, c.joints[j].y, 1e-12) << j + 1;
    }
    for (std::size_t k = 0; k < c.tensions.size(); ++k)
        EXPECT_NEAR(eq.tensions[static_cast<int>(k) + 1], c.tensions[k], 1e-11) << k + 1;
    EXPECT_NEAR(eq.H, c.H, 1e-11);
    EXPECT_NEAR(eq.V1, c.V1, 1e-11);
    EXPECT_NEAR(eq.V2, c.V2, 1e-11);
}

// Loads of 6 at 4 and 8 on a base of 12 make R1 = R2 = 6 and mu = 24 under both loads.
const double r2 = std::sqrt(2.0);
INSTANTIATE_TEST_SUITE_P(Table, WorkedByHand,
                         ::testing::Values(
                             // mu = 10 * 5 * 5 / 10 = 25 at the middle: H = 25 / 2.
                             HandCase{"twoSegmentsMiddleLoad",
                                      "base=10 positions=5 loads=10 depth=1:2",
                                      {{5, 2}},
                                      {std::hypot(12.5, 5), std::hypot(12.5, 5)},
                                      12.5,
                                      5,
                                      5},
                             // H = 24 / 3 = 8: members 3-4-5, 4 level, 3-4-5.
                             HandCase{"threeLevelDepth",
                                      "base=12 positions=4,8 loads=6,6 depth=1:3",
                                      {{4, 3}, {8, 3}},
                                      {10, 8, 10},
                                      8,
                                      6,
                                      6},
                             HandCase{"threeLevelPull",
                                      "base=12 positions=4,8 loads=6,6 H=8",
                                      {{4, 3}, {8, 3}},
                                      {10, 8, 10},
                                      8,
                                      6,
                                      6},
                             HandCase{"threeLevelLargestForce",
                                      "base=12 positions=4,8 loads=6,6 tmax=10",
                                      {{4, 3}, {8, 3}},
                                      {10, 8, 10},
                                      8,
                                      6,
                                      6},
                             HandCase{"threeLevelLength",
                                      "base=12 positions=4,8 loads=6,6 length=14",
                                      {{4, 3}, {8, 3}},
                                      {10, 8, 10},
                                      8,
                                      6,
                                      6},
                             // Loads 2, 4, 2 at 4, 8, 12 on 16: mu = 16, 24, 16, and a sag of 6 at
                             // the middle makes H = 4.
                             HandCase{"fourLevelSag",
                                      "base=16 positions=4,8,12 loads=2,4,2 sag=2:6",
                                      {{4, 4}, {8, 6}, {12, 4}},
                                      {4 * r2, std::sqrt(20.0), std::sqrt(20.0), 4 * r2},
                                      4,
                                      4,
                                      4},
                             // Support 2 is 3 lower: the chord lies 1 below support 1 at x = 4, so
                             // a depth of 4 is a sag of 3 and H = 8; V = R1 - H h / B = 6 + 2.
                             HandCase{"threeUnevenDepth",
                                      "base=12 height=-3 positions=4,8 loads=6,6 depth=1:4",
                                      {{4, 4}, {8, 5}},
                                      {8 * r2, std::sqrt(68.0), std::sqrt(80.0)},
                                      8,
                                      8,
                                      4},
                             // Support 2 is 3 higher: the chord lies 2 above support 1 at x = 8.
                             HandCase{"threeUnevenSag",
                                      "base=12 height=3 positions=4,8 loads=6,6 sag=2:3",
                                      {{4, 2}, {8, 1}},
                                      {std::hypot(8, 4), std::hypot(8, 2), std::hypot(8, 8)},
                                      8,
                                      4,
                                      8},
                             // Support 2 is 6 higher and joint 1 lies 1 above support 1: 1 below
                             // the chord, H = 24, V = 6 - 24 / 2 = -6: member 1 rises.
                             HandCase{"jointAboveSupport1",
                                      "base=12 height=6 positions=4,8 loads=6,6 depth=1:-1",
                                      {{4, -1}, {8, -3}},
                                      {std::hypot(24, 6), std::hypot(24, 12), std::hypot(24, 18)},
                                      24,
                                      -6,
                                      18}),
                         [](const auto &p) { return std::string(p.param.name); });

// Each support's force on the chain, from the horizontal away from the other support, positive
// upward: V over H as 6 over 8 on level supports; a support that holds member 1 down (V1 = -6
// against H = 24) points below the horizontal; a slack line's neighbours hang straight down from
// support 1 and leave support 2 nothing to carry; a taut chain pulls along its straight line, a
// 3-4-5 triangle here; a folded bar leans the forces over towards the other support.
TEST(ReactionAngle, AwayFromTheOtherSupportPositiveUpward) {
    const double deg = 180 / std::numbers::pi;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        std::string line;
        double first;
        double second;
    } cases[] = {
        {"base=12 positions=4,8 loads=6,6 depth=1:3", std::atan2(6, 8) * deg,
         std::atan2(6, 8) * deg},
        {"base=12 height=6 positions=4,8 loads=6,6 depth=1:-1", -std::atan2(6, 24) * deg,
         std::atan2(18, 24) * deg},
        {"base=15 lengths=2,2,16 loads=1,1", 90, nan},
        {"base=3 height=4 lengths=2,3 loads=1", -std::atan2(4, 3) * deg, std::atan2(4, 3) * deg},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        const cu::TEquilibrium eq = cu::trueEquilibrium(stated(c.line));
        for (const auto &[support, angle] : {std::pair{1, c.first}, std::pair{2, c.second}}) {
            if (std::isnan(angle))
                EXPECT_TRUE(std::isnan(cu::reactionAngle(eq, support))) << support;
            else
                EXPECT_NEAR(cu::reactionAngle(eq, support), angle, 1e-12) << support;
        }
    }
    const cu::TEquilibrium folded = cu::trueEquilibrium(stated("mode=bars base=15 lengths=2,2,16"));
    ASSERT_EQ(folded.status, TEquilibriumStatus::folded);
    for (const int support : {1, 2}) {
        EXPECT_GT(cu::reactionAngle(folded, support), 90) << support;
        EXPECT_LT(cu::reactionAngle(folded, support), 180) << support;
    }
}

// A slack line hangs loose, longer than the distance between its ends: the chain's length is
// its lengths'; any other chain's is its members' as they lie.
TEST(ChainLength, ASlackLineCountsWhole) {
    const cu::TProblem slack = stated("base=15 lengths=2,2,16 loads=1,1");
    const cu::TEquilibrium loose = cu::trueEquilibrium(slack);
    ASSERT_EQ(loose.status, TEquilibriumStatus::slack);
    // Lines 1 and 2 hang straight down to (0, 4); line 3 spans from there to (15, 0).
    EXPECT_NEAR(cu::totalLength(loose), 4 + std::hypot(15, 4), 1e-12);
    EXPECT_EQ(cu::chainLength(slack, loose), 20);
    const cu::TProblem deep = stated("base=12 positions=4,8 loads=6,6 depth=1:3");
    EXPECT_NEAR(cu::chainLength(deep, cu::trueEquilibrium(deep)), 5 + 4 + 5, 1e-12);
}

struct RefusalCase {
    const char *name;
    std::string line;
    std::string words;
};

void PrintTo(const RefusalCase &c, std::ostream *out) {
    *out << c.line;
}

class StatementRefused : public ::testing::TestWithParam<RefusalCase> {};

// Every refusal says what is wrong and leaves the problem as it was.
TEST_P(StatementRefused, SaysWhatIsWrong) {
    const RefusalCase &c = GetParam();
    const cu::TProblem before = chains::makeProblem(false, 7, {1, 2, 3});
    cu::TProblem problem = before;
    EXPECT_EQ(cu::readChainLine(c.line, problem), c.words);
    EXPECT_EQ(problem, before);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StatementRefused,
    ::testing::Values(
        RefusalCase{"notIncreasing", "base=10 positions=4,3 loads=1,1 depth=1:2",
                    "positions: 3 does not lie beyond 4, the position before it"},
        RefusalCase{"beyondSupport2", "base=10 positions=4,10 loads=1,1 depth=1:2",
                    "positions: 10 does not lie before support 2, at 10"},
        RefusalCase{"atSupport1", "base=10 positions=0,4 loads=1,1 depth=1:2",
                    "positions: '0' is not a finite positive number"},
        RefusalCase{"loadsDoNotMatch", "base=10 positions=4 loads=1,1 depth=1:2",
                    "loads: 1 position takes 1 load, not 2"},
        RefusalCase{"noFact", "base=10 positions=4 loads=1",
                    "give one of depth, sag, H, tmax, length"},
        RefusalCase{"twoFacts", "base=10 positions=4 loads=1 H=2 depth=1:3",
                    "give one of depth, sag, H, tmax, length"},
        RefusalCase{"lengthsAndPositions", "base=10 lengths=5,6 positions=4 loads=1 depth=1:2",
                    "give lengths or positions, not both"},
        RefusalCase{"bars", "mode=bars base=10 positions=4 depth=1:2",
                    "bars are stated by their lengths"},
        RefusalCase{"factWithoutPositions", "base=10 lengths=6,6 loads=1 depth=1:2",
                    "depth: a fact goes with positions="},
        RefusalCase{"depthOnTheChord", "base=10 height=-3 positions=4 loads=1 depth=1:1.2",
                    "depth=1:1.2: joint 1 must lie more than 1.2 below support 1"},
        RefusalCase{"depthAboveTheChord", "base=10 height=5 positions=4 loads=1 depth=1:-2.5",
                    "depth=1:-2.5: joint 1 must lie less than 2 above support 1"},
        RefusalCase{"depthAtSupport1Level", "base=10 positions=4 loads=1 depth=1:0",
                    "depth=1:0: joint 1 must lie below support 1"},
        RefusalCase{"sagNotBelow", "base=10 positions=4 loads=1 sag=1:-1",
                    "sag=1:-1: joint 1 must lie below the line between the supports"},
        RefusalCase{"jointNotLoaded", "base=10 positions=4 loads=1 depth=2:1",
                    "depth=2:1: joint 2 is not a loaded joint (1 to 1)"},
        RefusalCase{"depthNotJointColon", "base=10 positions=4 loads=1 depth=1.5",
                    "depth: '1.5' is not joint:depth, such as 2:1.5"},
        RefusalCase{"lengthOfTheSpan", "base=3 height=4 positions=1 loads=1 length=5",
                    "length=5: the chain must be longer than the span, 5"},
        // Level: the largest force is at least the larger reaction, 0.6.
        RefusalCase{"largestForceTooSmall", "base=10 positions=4 loads=1 tmax=0.6",
                    "tmax=0.6: the loads need a largest force of more than 0.6"},
        RefusalCase{"pullNotPositive", "base=10 positions=4 loads=1 H=0",
                    "H: '0' is not a finite positive number"},
        RefusalCase{"unitsTooLong", "base=10 positions=4 loads=1 H=1 units=kilonewton,m",
                    "units: 'kilonewton,m' is not force,length such as kN,m (up to 8 letters "
                    "each)"}),
    [](const auto &p) { return std::string(p.param.name); });

// Between supports at different heights the largest force can fall before it grows with the
// pull: two chains then meet it, and the one of the larger pull is the answer. A load of 10.1 at
// 1 on a base of 101 rests 10 on support 1; with support 2 half a base higher member 1 carries
// (H, 10 - H / 2), least at H = 4 with sqrt 80, and 10 as H falls to 0: a largest force of 9.5
// is met by both roots of 1.25 H^2 - 10 H + 100 - 9.5^2 = 0, and below sqrt 80 by no chain.
TEST(LargestForce, TwoChainsTakeTheLargerPull) {
    const cu::TProblem problem = stated("base=101 height=50.5 positions=1 loads=10.1 tmax=9.5");
    const auto f = cu::funicularOf(problem);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->twoChains);
    EXPECT_NEAR(f->H, (5 + std::sqrt(25 - 1.25 * (100 - 9.5 * 9.5))) / 1.25, 1e-12);
    const cu::TEquilibrium eq = cu::trueEquilibrium(problem);
    double largest = 0;
    for (const double t : eq.tensions) largest = std::max(largest, t);
    EXPECT_NEAR(largest, 9.5, 1e-9);
    cu::TProblem tooSmall = problem;
    tooSmall.fact->value = 8.9;
    EXPECT_EQ(cu::positionsRefusal(tooSmall).value_or(""),
              "tmax=8.9: the loads need a largest force of at least 8.94427");
    // Between level supports the largest force only grows with the pull: one chain.
    const auto level = cu::funicularOf(stated("base=20 positions=5,12,16 loads=2,4,1 tmax=7"));
    ASSERT_TRUE(level);
    EXPECT_FALSE(level->twoChains);
}

// A statement by positions and the statement by the lengths it comes to are the same chain:
// the lengths written as a line and read back hang the joints where the funicular polygon puts
// them, with the same forces, over random statements.
TEST(TwoStatements, OneChain) {
    std::mt19937 random(2112);
    std::uniform_real_distribution<double> unit(0, 1);
    const cu::TFactKind kinds[] = {cu::TFactKind::depth, cu::TFactKind::sag, cu::TFactKind::pull,
                                   cu::TFactKind::tmax, cu::TFactKind::length};
    int checked = 0;
    for (int i = 0; i < 400; ++i) {
        const int loads = 1 + static_cast<int>(unit(random) * 39);
        const double base = std::pow(10.0, 2 * unit(random) - 0.5);
        std::vector<double> x;
        for (int j = 0; j < loads; ++j) x.push_back(unit(random));
        std::sort(x.begin(), x.end());
        cu::TProblem p;
        p.base = base;
        p.height = (3 * unit(random) - 1.5) * base;
        p.lineLen.clear();
        p.loads.clear();
        for (int j = 0; j < loads; ++j) {
            p.positions.push_back(base * (0.02 + 0.96 * (x[j] + j * 1e-3) / (1 + loads * 1e-3)));
            p.loads.push_back(unit(random) < 0.5 ? 1 : std::pow(10.0, 2 * unit(random) - 1));
        }
        const auto funicular = [&](cu::TFact fact) {
            p.fact = fact;
            return cu::funicularOf(p);
        };
        // A pull that makes a deep chain, and the other facts read off its shape.
        const double pull = std::pow(10.0, 2 * unit(random) - 1) * loads;
        const auto shape = funicular({cu::TFactKind::pull, 0, pull});
        ASSERT_TRUE(shape);
        const int joint = 1 + static_cast<int>(unit(random) * loads);
        double largest = 0;
        double total = 0;
        for (int k = 1; k <= loads + 1; ++k) total += shape->lengths[k];
        const cu::TEquilibrium pulled = cu::trueEquilibrium(p);
        for (const double t : pulled.tensions) largest = std::max(largest, t);
        const double chord = -p.height * p.positions[joint] / base;
        const cu::TFactKind kind = kinds[i % 5];
        const double value = kind == cu::TFactKind::depth  ? shape->joints[joint].y
                             : kind == cu::TFactKind::sag  ? shape->joints[joint].y - chord
                             : kind == cu::TFactKind::pull ? pull
                             : kind == cu::TFactKind::tmax ? largest
                                                           : total;
        p.fact = cu::TFact{kind, kind <= cu::TFactKind::sag ? joint : 0, value};
        const std::string line = cu::writeChainLine(p);
        SCOPED_TRACE(line);
        const std::optional<cu::TProblem> lengths = cu::lengthsStated(p);
        ASSERT_TRUE(lengths);
        cu::TProblem back;
        ASSERT_EQ(cu::readChainLine(cu::writeChainLine(*lengths), back), "");
        const cu::TEquilibrium eq = cu::trueEquilibrium(back);
        ASSERT_EQ(eq.status, TEquilibriumStatus::hanging);
        const auto f = cu::funicularOf(p);
        ASSERT_TRUE(f);
        const double span = cu::span(p);
        for (int j = 1; j <= loads; ++j) {
            EXPECT_NEAR(eq.joints[j].x, f->joints[j].x, 1e-9 * span) << j;
            EXPECT_NEAR(eq.joints[j].y, f->joints[j].y, 1e-9 * span) << j;
        }
        if (kind != cu::TFactKind::tmax || !f->twoChains) {
            EXPECT_NEAR(eq.H, pull, 1e-8 * pull);
        }
        ++checked;
    }
    EXPECT_EQ(checked, 400);
}

}  // namespace
