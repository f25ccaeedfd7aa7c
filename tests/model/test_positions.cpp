// SPDX-License-Identifier: GPL-3.0-or-later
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
        // A pull or a sag so small that the joints or the forces leave the doubles.
        RefusalCase{"pullHangsBeyondTheDoubles", "base=12 positions=4,8 loads=6,6 H=1e-320",
                    "H=1e-320: the loads would hang deeper than the largest number, 1.79769e+308"},
        RefusalCase{"sagPullsBeyondTheDoubles", "base=12 positions=4,8 loads=6,6 sag=1:1e-320",
                    "sag=1:1e-320: the pull it needs is larger than the largest number, "
                    "1.79769e+308"},
        // A bound never reads as met by the value given: a least force rounded up, and digits
        // enough to tell it from the value (six would read 15.6525 for both).
        RefusalCase{"leastForceRoundedUp", "base=12 height=3 positions=2 loads=6 tmax=4.85071",
                    "tmax=4.85071: the loads need a largest force of at least 4.85072"},
        RefusalCase{"leastForceBesideTheValue",
                    "base=12 height=3 positions=2 loads=19.36104336031507 "
                    "tmax=15.652475842498527",
                    "tmax=15.652475842498527: the loads need a largest force of at least "
                    "15.6524759"},
        RefusalCase{"lengthJustShort",
                    "base=1 height=1 positions=0.5 loads=1 length=1.414213562373095",
                    "length=1.414213562373095: the chain must be longer than the span, "
                    "1.414214"},
        RefusalCase{"pullNotPositive", "base=10 positions=4 loads=1 H=0",
                    "H: '0' is not a finite positive number"},
        RefusalCase{"unitsTooLong", "base=10 positions=4 loads=1 H=1 units=kilonewton,m",
                    "units: 'kilonewton,m' is not force,length such as kN,m (up to 8 letters "
                    "each)"}),
    [](const auto &p) { return std::string(p.param.name); });

/// A statement by positions worked out apart from the solver, in long double: the chain from
/// support 1 with its pull (H, V), each joint's balance turning the next member by its load, V
/// closing the chain on support 2, and the pull found by bisection where the fact is not H.
struct TReference {
    long double H = 0;
    std::vector<long double> y;  ///< depths of the loaded joints
    std::vector<long double> tensions;
};

TReference referenceShape(const cu::TProblem &p, long double H) {
    const int K = p.positions.count();
    const long double B = p.base;
    std::vector<long double> x{0};
    for (int j = 1; j <= K; ++j) x.push_back(p.positions[j]);
    x.push_back(B);
    // y_end = sum dx_i (V - S_i) / H = -height closes the chain.
    long double moment = 0;
    long double S = 0;
    for (int i = 1; i <= K + 1; ++i) {
        moment += (x[i] - x[i - 1]) * S;
        if (i <= K) S += p.loads[i];
    }
    const long double V = (moment - static_cast<long double>(p.height) * H) / B;
    TReference r{H, {}, {}};
    long double y = 0;
    S = 0;
    for (int i = 1; i <= K + 1; ++i) {
        r.tensions.push_back(std::hypot(H, V - S));
        y += (x[i] - x[i - 1]) * (V - S) / H;
        if (i <= K) {
            r.y.push_back(y);
            S += p.loads[i];
        }
    }
    return r;
}

/// What the fact measures on the reference shape of pull H.
long double measured(const cu::TProblem &p, const TReference &r) {
    const cu::TFact &fact = *p.fact;
    const long double x = fact.joint > 0 ? p.positions[fact.joint] : 0;
    switch (fact.kind) {
        case cu::TFactKind::depth:
            return r.y[fact.joint - 1];
        case cu::TFactKind::sag:
            return r.y[fact.joint - 1] + static_cast<long double>(p.height) * x / p.base;
        case cu::TFactKind::pull:
            return r.H;
        case cu::TFactKind::tmax:
            return *std::max_element(r.tensions.begin(), r.tensions.end());
        case cu::TFactKind::length: {
            long double total = 0;
            long double before = 0;
            long double xBefore = 0;
            for (std::size_t j = 0; j <= r.y.size(); ++j) {
                const long double xj = j < r.y.size() ? p.positions[static_cast<int>(j) + 1]
                                                      : static_cast<long double>(p.base);
                const long double yj = j < r.y.size() ? r.y[j] : -p.height;
                total += std::hypot(xj - xBefore, yj - before);
                xBefore = xj;
                before = yj;
            }
            return total;
        }
        case cu::TFactKind::lowest:
            return std::max(0.0L, *std::max_element(r.y.begin(), r.y.end()));
        case cu::TFactKind::pull1:
            return r.tensions.front();
        case cu::TFactKind::pull2:
            return r.tensions.back();
        case cu::TFactKind::angle1:
        case cu::TFactKind::angle2:
            break;
    }
    return 0;
}

/// The reference of a statement: its pull given, or the pull, found on a log scale between
/// 1e-300 and 1e300 of the loads, whose shape measures the fact (depth, sag and length fall as
/// the pull grows, the largest force of these chains grows with it).
TReference reference(const cu::TProblem &p) {
    if (p.fact->kind == cu::TFactKind::pull) return referenceShape(p, p.fact->value);
    const bool grows = p.fact->kind == cu::TFactKind::tmax;
    long double lo = -690;
    long double hi = 690;
    for (int i = 0; i < 200; ++i) {
        const long double mid = (lo + hi) / 2;
        const long double value = measured(p, referenceShape(p, std::exp(mid)));
        if ((value < p.fact->value) == grows)
            lo = mid;
        else
            hi = mid;
    }
    return referenceShape(p, std::exp((lo + hi) / 2));
}

struct OwnFunicularCase {
    const char *name;
    std::string line;
    /// Whether the answer can vouch for its promise.
    bool exact;
};

void PrintTo(const OwnFunicularCase &c, std::ostream *out) {
    *out << c.line;
}

class OwnFunicular : public ::testing::TestWithParam<OwnFunicularCase> {};

// A statement by positions hangs in its own funicular polygon: nearly taut (steep supports, a
// pull far above the loads, a depth a hair below the chord), at the ends of the doubles' range,
// or just longer than its span, it hangs with the pull its fact gives, its joints where the
// reference puts them, and says inexact only where the doubles cannot hold the promise.
TEST_P(OwnFunicular, HangsAsTheReference) {
    const OwnFunicularCase &c = GetParam();
    const cu::TProblem p = stated(c.line);
    const cu::TEquilibrium eq = cu::trueEquilibrium(p);
    ASSERT_EQ(eq.status, TEquilibriumStatus::hanging);
    EXPECT_EQ(eq.inexact, !c.exact);
    const TReference r = reference(p);
    if (p.fact->kind == cu::TFactKind::pull) {
        EXPECT_EQ(eq.H, p.fact->value);
    }
    if (p.fact->kind == cu::TFactKind::depth) {
        EXPECT_EQ(eq.joints[p.fact->joint].y, p.fact->value);
    }
    const double span = cu::span(p);
    const double allowed = c.exact ? 1e-9 * span : 1e-9 * std::fabs(static_cast<double>(r.y[0]));
    for (int j = 1; j <= p.positions.count(); ++j) {
        EXPECT_EQ(eq.joints[j].x, p.positions[j]) << j;
        EXPECT_NEAR(eq.joints[j].y, static_cast<double>(r.y[j - 1]), allowed) << j;
    }
    if (!c.exact) return;
    EXPECT_NEAR(eq.H, static_cast<double>(r.H), 1e-9 * static_cast<double>(r.H));
    for (int k = 1; k <= eq.lineCount; ++k) {
        const double t = static_cast<double>(r.tensions[k - 1]);
        EXPECT_NEAR(eq.tensions[k], t, 1e-9 * t) << k;
    }
    EXPECT_LE(eq.balance, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Table, OwnFunicular,
    ::testing::Values(
        OwnFunicularCase{"steepPull25", "base=1 height=1000 positions=0.5 loads=1 H=25", true},
        OwnFunicularCase{"steepPull100", "base=1 height=1000 positions=0.5 loads=1 H=100", true},
        OwnFunicularCase{"steepPull1000", "base=1 height=1000 positions=0.5 loads=1 H=1000", true},
        OwnFunicularCase{"pull1e6", "base=12 positions=4,8 loads=6,6 H=1e6", true},
        OwnFunicularCase{"pull1e9", "base=12 positions=4,8 loads=6,6 H=1e9", true},
        OwnFunicularCase{"pull1e300", "base=12 positions=4,8 loads=6,6 H=1e300", true},
        OwnFunicularCase{"largestForce1e20", "base=12 positions=4,8 loads=6,6 tmax=1e20", true},
        OwnFunicularCase{"largestForce1e155", "base=12 positions=4,8 loads=6,6 tmax=1e155", true},
        // The chord lies 1 below support 1 at x = 4: a sag of 1e-6 under mu = 24.
        OwnFunicularCase{"depthByTheChord",
                         "base=12 height=-3 positions=4,8 loads=6,6 depth=1:1.000001", true},
        OwnFunicularCase{"scaledBy1e200",
                         "base=1.2e+201 positions=4e200,8e200 loads=6,6 depth=1:3e200", true},
        OwnFunicularCase{"scaledBy1eMinus200",
                         "base=1.2e-199 positions=4e-200,8e-200 loads=6,6 depth=1:3e-200", true},
        OwnFunicularCase{"lengthJustLonger", "base=12 positions=4,8 loads=6,6 length=12.000000001",
                         true},
        // The joints lie 2.4e301 deep: no double within 1e-9 of the span of them.
        OwnFunicularCase{"pull1eMinus300", "base=12 positions=4,8 loads=6,6 H=1e-300", false},
        // The double nearest sqrt 2 is 1e-16 longer than the span: the pull that takes up so
        // little rounds by more than the promise allows.
        OwnFunicularCase{"lengthOneBitLonger",
                         "base=1 height=1 positions=0.5 loads=1 length=1.4142135623730951", false}),
    [](const auto &p) { return std::string(p.param.name); });

// A depth 7e-15 below the chord, which lies 1/3 below support 1: the sag is the depth less the
// exact chord, not the rounded one, and H = mu / sag = (2 / 3) / ((3 d - 1) / 3), worked out in
// long double, where 3 d - 1 is exact.
TEST(OwnFunicular, ADepthByTheChordKeepsItsSag) {
    const cu::TProblem p = stated("base=3 height=-1 positions=1 loads=1 depth=1:0.33333333333334");
    const cu::TEquilibrium eq = cu::trueEquilibrium(p);
    ASSERT_EQ(eq.status, TEquilibriumStatus::hanging);
    const long double d = 0.33333333333334;
    const double H = static_cast<double>(2 / (3 * d - 1));
    EXPECT_NEAR(eq.H, H, 1e-14 * H);
    EXPECT_EQ(eq.joints[1].y, 0.33333333333334);
}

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
              "tmax=8.9: the loads need a largest force of at least 8.94428");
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
