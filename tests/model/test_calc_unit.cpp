// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "model/calc_unit.h"
#include "model/calc_unit_internal.h"
#include "model/format.h"
#include "tests/support/chains.h"

namespace cu = calc_unit;

namespace {

using chains::chainText;
using chains::makeChain;

/// The chain with process info on, so that its solve writes the log.
cu::TStepChain logged(cu::TStepChain chain) {
    // The chain is taken by value, so switching its log on leaves the caller's chain as it was.
    // The parameter tables rely on this when one case is solved twice.
    chain.processInfo = true;
    return chain;
}

// The lines are copied into strings, oldest first, so that a whole log can be compared with a
// literal list. The two calls of lines() have to view the same storage, since one gives the
// beginning of the range and the other its end.
std::vector<std::string> logLines(const cu::TStepChain &chain) {
    return {chain.info.lines().begin(), chain.info.lines().end()};
}

// loopsLeft counts down from loopBudget, so the difference is what the last solve spent. A chain
// that timed out has 0 left and gives the whole budget.
int loops(const cu::TStepChain &chain) {
    return cu::loopBudget - chain.loopsLeft;
}

// One row of the table: a chain and the shape expected of it. Slot 0 of vectors is a filler, so
// that segment i sits at index i, and rows of three segments leave slot 4 unread. y grows
// downward, so a segment going down from support 1 has a positive y.
struct Example {
    const char *name;
    cu::TStepChain chain;
    bool solved;
    int loops;
    std::array<cu::TVector, 5> vectors;
    double tolerance;
    const char *angle1;
};

class WorkedExample : public ::testing::TestWithParam<Example> {};

// The loop count is compared exactly, so a change to the solver's stepping or stopping rule fails
// here even when the shape stays within its tolerance.
TEST_P(WorkedExample, IterationsAndShape) {
    const Example e = GetParam();
    cu::TStepChain chain = e.chain;
    cu::solveChain(chain);
    EXPECT_EQ(chain.solved, e.solved);
    EXPECT_EQ(loops(chain), e.loops);
    for (int i = 1; i <= e.chain.lineCount; ++i) {
        EXPECT_NEAR(chain.vectors[i].x, e.vectors[i].x, e.tolerance) << "vector " << i;
        EXPECT_NEAR(chain.vectors[i].y, e.vectors[i].y, e.tolerance) << "vector " << i;
    }
    // The slope is compared as text, rounded to one decimal. For base12 it is atan(9.95 / 1) =
    // 84.26 degrees, which reads 84.3.
    EXPECT_EQ(cu::formatFloat("#0.0", cu::slopeDeg(chain.vectors[1])), e.angle1);
}

// The drop of an end segment in the even chain: three segments of 10 over a base of 20 leave 5 of
// run at each end beside the flat middle, and sqrt(100 - 25) = 5 sqrt(3) = 8.66, a slope of 60
// degrees.
const double r3 = 5 * std::sqrt(3.0);
// Half a unit in the second decimal, for rows whose vectors are written to two decimals.
constexpr double rough = 0.005;

// Loads of 0.1, 1 and 50 on the same lines have the same exact shape but take 10, 14 and 19 loops:
// the solver stops on a leftover force of fixed size, which a light chain reaches sooner and with
// a coarser shape. That is why loadsTenth has a middle segment of -0.003 instead of 0 and the
// wider tolerance.
INSTANTIATE_TEST_SUITE_P(
    Chains, WorkedExample,
    ::testing::Values(Example{"lines",
                              makeChain(true, 3, 20, {0, 10, 10, 10}, {0, 1, 1}),
                              true,
                              14,
                              {{{}, {5, r3}, {10, 0}, {5, -r3}}},
                              1e-3,
                              "60.0"},
                      Example{"bars",
                              makeChain(false, 3, 20, {0, 10, 10, 10}, {0, 1, 1}),
                              true,
                              17,
                              {{{}, {5, r3}, {10, 0}, {5, -r3}}},
                              1e-3,
                              "60.0"},
                      Example{"loads50",
                              makeChain(true, 3, 20, {0, 10, 10, 10}, {0, 50, 50}),
                              true,
                              19,
                              {{{}, {5, r3}, {10, 0}, {5, -r3}}},
                              1e-3,
                              "60.0"},
                      Example{"loadsTenth",
                              makeChain(true, 3, 20, {0, 10, 10, 10}, {0, 0.1, 0.1}),
                              true,
                              10,
                              {{{}, {5, r3}, {10, -0.003}, {5, -r3}}},
                              rough,
                              "60.0"},
                      Example{"base12",
                              makeChain(true, 3, 12, {0, 10, 10, 10}, {0, 1, 1}),
                              true,
                              10,
                              {{{}, {1, 9.95}, {10, 0}, {1, -9.95}}},
                              rough,
                              "84.3"},
                      Example{"loads1and2",
                              makeChain(true, 3, 20, {0, 10, 10, 10}, {0, 1, 2}),
                              true,
                              14,
                              {{{}, {6.05, 7.96}, {9.93, 1.19}, {4.02, -9.16}}},
                              0.01,
                              "52.8"},
                      Example{"fourLines",
                              makeChain(true, 4, 20, {0, 8, 8, 8, 8}, {0, 1, 1, 1}),
                              true,
                              15,
                              {{{}, {3.44, 7.22}, {6.56, 4.58}, {6.56, -4.58}, {3.44, -7.22}}},
                              rough,
                              "64.5"},
                      Example{"fourBars",
                              makeChain(false, 4, 20, {0, 8, 8, 8, 8}, {0, 1, 1, 1}),
                              true,
                              19,
                              {{{}, {3.44, 7.22}, {6.56, 4.58}, {6.56, -4.58}, {3.44, -7.22}}},
                              rough,
                              "64.5"}),
    [](const auto &p) { return std::string(p.param.name); });

// Zero when the two segments lie in one line, since its size is the product of their lengths and
// the sine of the angle between them. For two segments of 10, a bound of 1e-12 allows a bend of
// about 1e-14 radians.
double cross(cu::TVector a, cu::TVector b) {
    return a.x * b.y - a.y * b.x;
}

// The bracket's ends are the two extreme layouts: at the low end segments 1 and 2 lie in one
// line, or segment 3 hangs straight down from support 2 when they cannot; at the high end
// segments 2 and 3 lie in one line, or segment 1 hangs straight down.
TEST(SolveThree, BracketEndsAreTheExtremeLayouts) {
    cu::TStepChain chain = makeChain(true, 3, 20, {0, 10, 10, 10}, {0, 1, 1});
    // Both ends are angles of segment 1 below the base line. By the cosine rule at support 1 the
    // low one has cos = (400 + 400 - 100) / (2 * 20 * 20) = 7/8, the high one cos = (400 + 100 -
    // 400) / (2 * 20 * 10) = 1/4.
    cu::TBracket bracket = cu::startBracket3(chain);
    // Segments 1 and 2 straight: a 20, 20, 10 triangle.
    EXPECT_NEAR(bracket.angleLo, std::acos(7.0 / 8), 1e-15);
    // place3 turns an angle of segment 1 into all three vectors, so the bracket's angles are
    // checked by the layout they produce as well as by their value.
    cu::place3(chain, bracket.angleLo);
    EXPECT_NEAR(cross(chain.vectors[1], chain.vectors[2]), 0, 1e-12);
    // Segments 2 and 3 straight: a 20, 20, 10 triangle seen from support 1.
    EXPECT_NEAR(bracket.angleHi, std::acos(1.0 / 4), 1e-15);
    cu::place3(chain, bracket.angleHi);
    EXPECT_NEAR(cross(chain.vectors[2], chain.vectors[3]), 0, 1e-12);

    // With the shorter base the straight layouts would lean back. Segments 1 and 2 in one line
    // would put joint 2 at x = 20 * 444/480 = 18.5, beyond support 2 at 12, and segments 2 and 3
    // in one line would need a cosine of -156/240 at support 1. Both ends therefore fall back to a
    // segment hanging straight down.
    chain.base = 12;
    bracket = cu::startBracket3(chain);
    // Segment 3 straight down puts joint 2 at (12, 10); segments 1 and 2 then form an isosceles
    // triangle over the line from support 1 to that joint.
    EXPECT_NEAR(bracket.angleLo, std::atan2(10.0, 12.0) + std::acos(std::sqrt(244.0) / 20), 1e-15);
    cu::place3(chain, bracket.angleLo);
    EXPECT_NEAR(chain.vectors[3].x, 0, 1e-12);
    EXPECT_NEAR(chain.vectors[3].y, -10, 1e-12);
    EXPECT_EQ(bracket.angleHi, std::numbers::pi / 2);
}

class TimeOut : public ::testing::TestWithParam<bool> {};

// Segments 1 and 2 in one line make a triangle of 4, 15 and 16, whose cosine at support 1 is (16 +
// 225 - 256) / 120 = -1/8, an angle of about 97 degrees. The high end is segment 1 straight down,
// 90 degrees, so the low end lies above the high one. The solve must then end by its budget, with
// or without the log.
TEST_P(TimeOut, ReversedBracketSpendsTheBudget) {
    const bool info = GetParam();
    cu::TStepChain chain = makeChain(true, 3, 15, {0, 2, 2, 16}, {0, 1, 1});
    chain.processInfo = info;
    const cu::TBracket bracket = cu::startBracket3(chain);
    EXPECT_GT(bracket.angleLo, bracket.angleHi);
    cu::solveChain(chain);
    EXPECT_FALSE(chain.solved);
    EXPECT_EQ(chain.loopsLeft, 0);
    EXPECT_EQ(logLines(chain),
              info ? std::vector<std::string>{"time-out"} : std::vector<std::string>{});
    // Even a timed-out chain is left closed on support 2, because the last joint is where the
    // layout is made to end and not something the iteration approaches.
    EXPECT_NEAR(cu::jointPos(chain, 3).x, 15, 1e-12);
    EXPECT_NEAR(cu::jointPos(chain, 3).y, 0, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(ProcessInfo, TimeOut, ::testing::Bool());

// Four segments of 4 reach 16 and cannot span 20, so the chain is turned down on its start and not
// by a time-out.
TEST(SolveFour, TooShortChainRejectsItsStart) {
    cu::TStepChain chain = logged(makeChain(true, 4, 20, {0, 4, 4, 4, 4}, {0, 1, 1, 1}));
    // Recognisable vectors are put in beforehand, so that the check on vectors[4] at the end shows
    // that a rejected start does not write over the shape.
    chain.vectors = {cu::TVector{}, {1, 1}, {2, 2}, {3, 3}, {4, 4}};
    cu::solveChain(chain);
    EXPECT_FALSE(chain.solved);
    EXPECT_EQ(chain.loopsLeft, 1000);
    EXPECT_EQ(logLines(chain),
              (std::vector<std::string>{"L=12.0", "lines23=8.0", "L <= lines 2+3", ""}));
    EXPECT_EQ(chain.vectors[4].x, 4);
}

// Equal lengths and equal loads make the shape its own mirror image about mid-span. Mirroring
// swaps segment 1 with 4 and 2 with 3, keeps x and turns the sign of y. The bound is 1e-3 and not
// rounding, since the solver stops on a small leftover force.
TEST(SolveFour, ShapeIsMirrorSymmetric) {
    cu::TStepChain chain = makeChain(true, 4, 20, {0, 8, 8, 8, 8}, {0, 1, 1, 1});
    cu::solveChain(chain);
    ASSERT_TRUE(chain.solved);
    EXPECT_NEAR(chain.vectors[1].x, chain.vectors[4].x, 1e-3);
    EXPECT_NEAR(chain.vectors[1].y, -chain.vectors[4].y, 1e-3);
    EXPECT_NEAR(chain.vectors[2].y, -chain.vectors[3].y, 1e-3);
}

// A bar chain and the loads its solve should leave behind. Segment i and joint k sit at their own
// index, with slot 0 unused.
struct BarCase {
    int count;
    std::array<double, 5> lengths;
    std::array<double, 4> loads;
};

class BarLoads : public ::testing::TestWithParam<BarCase> {};

TEST_P(BarLoads, HalfOfEachBarRestsOnEachEnd) {
    const BarCase c = GetParam();
    // The loads start at 3, which the solve overwrites at each inner joint. Three bars have only
    // joints 1 and 2, so loads[3] must still be 3 afterwards.
    cu::TStepChain chain = makeChain(false, c.count, 20, c.lengths, {0, 3, 3, 3});
    cu::solveChain(chain);
    EXPECT_EQ(chain.loads, c.loads);
}

// Joint k carries half of bar k and half of bar k + 1: bars of 6, 10 and 14 give 8 and 12. In the
// last row the sum of the first two lengths would overflow a double, so the halves have to be
// taken before adding: 8.5e307 + 8.5e307 = 1.7e308.
INSTANTIATE_TEST_SUITE_P(
    Bars, BarLoads,
    ::testing::Values(BarCase{3, {0, 10, 10, 10}, {0, 10, 10, 3}},
                      BarCase{3, {0, 6, 10, 14}, {0, 8, 12, 3}},
                      BarCase{4, {0, 8, 8, 8, 8}, {0, 8, 8, 8}},
                      BarCase{4, {0, 1.7e308, 1.7e308, 1, 1}, {0, 1.7e308, 8.5e307, 1}}));

// Chains within the window's limits (every length at least the scale and below the base, the
// sum above the base) that the bare solvers end "solved" on a shape that is no equilibrium.
struct MendCase {
    const char *name;
    cu::TStepChain chain;
    const char *line;
};

class Mend : public ::testing::TestWithParam<MendCase> {};

// The bare solver and solveChain run on separate copies of one chain. What solveChain adds is a
// verdict: it clears solved and logs a reason, and leaves the shape and the loop count as the
// solver had them.
TEST_P(Mend, BrokenShapeIsNotSolved) {
    const MendCase c = GetParam();
    cu::TStepChain bare = logged(c.chain);
    if (c.chain.lineCount == 3)
        cu::solve3(bare);
    else
        cu::solve4(bare);
    // The case only means something if the bare solver is satisfied; otherwise the refusal below
    // would not come from the added check.
    ASSERT_TRUE(bare.solved) << "the bare solver accepts the shape";

    cu::TStepChain checked = logged(c.chain);
    cu::solveChain(checked);
    EXPECT_FALSE(checked.solved);
    EXPECT_EQ(checked.loopsLeft, bare.loopsLeft);
    for (int i = 1; i <= c.chain.lineCount; ++i) {
        // Exact equality is intended: both runs take the same steps, and the check may read the
        // vectors but not adjust them.
        EXPECT_EQ(checked.vectors[i].x, bare.vectors[i].x) << i;
        EXPECT_EQ(checked.vectors[i].y, bare.vectors[i].y) << i;
    }
    // The check's line comes after the solver's, and the ring keeps the newest twenty.
    std::vector<std::string> expected = logLines(bare);
    expected.push_back(c.line);
    // The bare log may already fill the ring, in which case the added line pushes out the oldest
    // one.
    if (expected.size() > cu::infoSize) expected.erase(expected.begin());
    EXPECT_EQ(logLines(checked), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Chains, Mend,
    ::testing::Values(MendCase{"fourStretched",
                               makeChain(true, 4, 20, {0, 16, 17, 1, 11}, {0, 0.1, 1, 0.1}),
                               "line 3 length not kept"},
                      MendCase{"fourLeaning",
                               makeChain(true, 4, 20, {0, 1, 21, 3, 3}, {0, 1, 1, 1}),
                               "line 3 leans back"},
                      MendCase{"threeLeaning", makeChain(true, 3, 20, {0, 5, 21, 5}, {0, 0.1, 0.1}),
                               "line 1 leans back"},
                      MendCase{"threeStretched", makeChain(true, 3, 20, {0, 22, 1, 1}, {0, 50, 1}),
                               "line 3 length not kept"}),
    [](const auto &p) { return std::string(p.param.name); });

// With the log off, the cleared solved flag is the one sign of the refusal, so the check must not
// depend on the log being written.
TEST(Mend, NoLogLineWithProcessInfoOff) {
    cu::TStepChain chain = makeChain(true, 4, 20, {0, 16, 17, 1, 11}, {0, 0.1, 1, 0.1});
    cu::solveChain(chain);
    EXPECT_FALSE(chain.solved);
    EXPECT_TRUE(chain.info.empty());
}

// Joint k pulled back along segment k with tension Tin and on along segment k + 1 with Tout,
// under its load: solving the two-force balance gives both tensions.
struct Tensions {
    double in;
    double out;
};

// Along x the balance is in * u.x = out * w.x, along y the difference carries the load, y pointing
// down. For u = (0.5, 0.866), w = (1, 0) and a load of 1 the cross product is -0.866, so in =
// 1.155 and out = 0.577. A joint that does not bend has a cross product of 0 and no finite pull
// that balances a load. Dividing by the lengths first keeps the products in range for very long
// segments.
Tensions jointTensions(cu::TVector u, cu::TVector w, double load) {
    const double lu = std::hypot(u.x, u.y);
    const double lw = std::hypot(w.x, w.y);
    const double cross = (u.x / lu) * (w.y / lw) - (u.y / lu) * (w.x / lw);
    return {-load * (w.x / lw) / cross, -load * (u.x / lu) / cross};
}

// A solved shape is a hanging chain: lengths kept, closed at support 2, and every inner segment
// carries the same tension at both of its ends. The solvers stop once the force left over on a
// segment is below 1e-4 (three segments, whole vector) or its horizontal part below 1e-3 (four
// segments), so the two tensions may differ by that much, times |v| / |v.x| for the latter.
void expectHangingEquilibrium(const cu::TStepChain &chain) {
    const int n = chain.lineCount;
    for (int i = 1; i <= n; ++i) {
        const cu::TVector v = chain.vectors[i];
        EXPECT_NEAR(std::hypot(v.x, v.y), chain.lineLen[i], 1e-6 * chain.lineLen[i])
            << "segment " << i;
        // A chain hanging between its supports runs forward all the way. The small negative
        // allowance lets a vertical segment be off by rounding.
        EXPECT_GE(v.x, -1e-6 * chain.lineLen[i]) << "segment " << i;
    }
    // Closure is judged against the whole chain: a chain far longer than its base closes only
    // to the rounding of its own length.
    double reach = chain.base;
    for (int i = 1; i <= n; ++i) reach += chain.lineLen[i];
    EXPECT_NEAR(cu::jointPos(chain, n).x, chain.base, 1e-9 * reach);
    EXPECT_NEAR(cu::jointPos(chain, n).y, 0, 1e-9 * reach);
    // Only inner segments, 2 to n - 1, have a loaded joint at both ends, so only their tension can
    // be worked out twice: one comparison for three segments, two for four.
    for (int k = 1; k < n - 1; ++k) {
        const cu::TVector shared = chain.vectors[k + 1];
        const double left = jointTensions(chain.vectors[k], shared, chain.loads[k]).out;
        const double right = jointTensions(shared, chain.vectors[k + 2], chain.loads[k + 1]).in;
        // A leftover in the horizontal part alone grows by |v| / |v.x| when read along the
        // segment. The inner segment (6.56, 4.58) of length 8 gives 1.22, so its tensions may
        // differ by 1.22e-3.
        const double slant = std::hypot(shared.x, shared.y) / std::fabs(shared.x);
        // The last factor leaves room for rounding when the leftover force ends right at the
        // stopping limit.
        const double tolerance = (n == 3 ? 1e-4 : 1e-3 * slant) * (1 + 1e-9);
        // A segment that can only lie flat (0.1, 10, 0.1 on 10) may carry no pull at all.
        EXPECT_GE(left, -tolerance) << "joint " << k;
        EXPECT_NEAR(left, right, tolerance) << "segment " << k + 1;
    }
}

class Physics : public ::testing::TestWithParam<cu::TStepChain> {};

TEST_P(Physics, SolvedShapeIsInEquilibrium) {
    cu::TStepChain chain = GetParam();
    cu::solveChain(chain);
    // These chains must be solved, not merely reported honestly as in Edges, and an unsolved shape
    // ends the test before its balance is examined.
    ASSERT_TRUE(chain.solved);
    expectHangingEquilibrium(chain);
}

// Bases run from 0.5 to 700, which the length and closure bounds follow because they are relative,
// while the force bound stays absolute. The bars of 650, 100 and 300 load their joints with 375
// and 200, so for them 1e-4 is a far stricter demand than for loads of 1.
INSTANTIATE_TEST_SUITE_P(
    Chains, Physics,
    ::testing::Values(makeChain(true, 3, 20, {0, 10, 10, 10}, {0, 1, 1}),
                      makeChain(true, 3, 20, {0, 10, 10, 10}, {0, 1, 2}),
                      makeChain(true, 3, 12, {0, 10, 10, 10}, {0, 1, 1}),
                      makeChain(true, 3, 18.5, {0, 4, 12.5, 9}, {0, 7.5, 0.3}),
                      makeChain(true, 3, 0.5, {0, 0.2, 0.3, 0.4}, {0, 50, 0.1}),
                      makeChain(false, 3, 20, {0, 6, 10, 14}, {0, 1, 1}),
                      makeChain(false, 3, 700, {0, 650, 100, 300}, {0, 1, 1}),
                      makeChain(true, 4, 20, {0, 8, 8, 8, 8}, {0, 1, 1, 1}),
                      makeChain(true, 4, 20, {0, 5, 9, 7, 6}, {0, 2, 0.5, 3}),
                      makeChain(true, 4, 15, {0, 3, 10, 4, 2}, {0, 1, 4, 1}),
                      makeChain(true, 4, 3, {0, 1.5, 0.4, 0.4, 1.5}, {0, 0.1, 50, 0.1}),
                      makeChain(false, 4, 20, {0, 8, 8, 8, 8}, {0, 1, 1, 1}),
                      makeChain(false, 4, 30, {0, 12, 6, 9, 14}, {0, 1, 1, 1})));

struct EdgeCase {
    const char *name;
    cu::TStepChain chain;
};

class Edges : public ::testing::TestWithParam<EdgeCase> {};

// Chains at the rims of what stepping allows: each ends within its budget with finite vectors,
// and is either a hanging equilibrium or reported as not solved.
TEST_P(Edges, FiniteWithinBudgetAndHonest) {
    cu::TStepChain chain = logged(GetParam().chain);
    cu::solveChain(chain);
    EXPECT_LE(chain.loopsLeft, cu::loopBudget);
    for (int i = 1; i <= chain.lineCount; ++i) {
        EXPECT_TRUE(std::isfinite(chain.vectors[i].x) && std::isfinite(chain.vectors[i].y)) << i;
    }
    // An unsolved chain has nothing more to prove. One that claims to be solved is held to the
    // full equilibrium check.
    if (chain.solved) expectHangingEquilibrium(chain);
}

// The nearly taut rows are 20.1 long over a base of 20, and the hundredfold rows set 0.1 beside
// 10. The left-over rows have three segments but a filled fourth slot, up to 1e6: entries past
// lineCount may hold old values and must not affect the solve.
INSTANTIATE_TEST_SUITE_P(
    Chains, Edges,
    ::testing::Values(
        EdgeCase{"FirstAsLongAsBase", makeChain(true, 3, 20, {0, 20, 5, 5}, {0, 1, 1})},
        EdgeCase{"FirstLongerThanBase", makeChain(true, 3, 20, {0, 22, 5, 5}, {0, 1, 1})},
        EdgeCase{"FirstLongerThanBaseBars", makeChain(false, 3, 20, {0, 25, 3, 3}, {0, 1, 1})},
        EdgeCase{"FourFirstAsLongAsBase", makeChain(true, 4, 20, {0, 20, 5, 5, 5}, {0, 1, 1, 1})},
        EdgeCase{"FourFirstLongerThanBase", makeChain(true, 4, 20, {0, 25, 4, 4, 4}, {0, 1, 1, 1})},
        EdgeCase{"NearlyTaut", makeChain(true, 3, 20, {0, 6.7, 6.7, 6.7}, {0, 1, 1})},
        EdgeCase{"NearlyTautHeavy", makeChain(true, 3, 20, {0, 6.7, 6.7, 6.7}, {0, 50, 50})},
        EdgeCase{"FourNearlyTaut", makeChain(true, 4, 20, {0, 5.1, 5, 5, 5}, {0, 1, 1, 1})},
        EdgeCase{"HundredfoldMiddle", makeChain(true, 3, 10, {0, 0.1, 10, 0.1}, {0, 1, 1})},
        EdgeCase{"HundredfoldEnd", makeChain(true, 3, 15, {0, 0.1, 10, 10}, {0, 1, 1})},
        EdgeCase{"FourHundredfold", makeChain(false, 4, 15, {0, 0.1, 10, 10, 0.1}, {0, 1, 1, 1})},
        EdgeCase{"LightAgainstHeavy", makeChain(true, 3, 20, {0, 10, 10, 10}, {0, 0.1, 50})},
        EdgeCase{"FourLightAgainstHeavy",
                 makeChain(true, 4, 20, {0, 8, 8, 8, 8}, {0, 50, 0.1, 50})},
        EdgeCase{"FourHeavyMiddle", makeChain(true, 4, 20, {0, 8, 8, 8, 8}, {0, 0.1, 50, 0.1})},
        EdgeCase{"SmallestBase", makeChain(true, 3, 0.2, {0, 0.1, 0.1, 0.1}, {0, 0.1, 0.1})},
        EdgeCase{"FourSmallestBase",
                 makeChain(true, 4, 0.3, {0, 0.1, 0.1, 0.1, 0.1}, {0, 0.1, 50, 0.1})},
        EdgeCase{"LargestBase", makeChain(true, 3, 1000, {0, 950, 950, 950}, {0, 1, 1})},
        EdgeCase{"LargestBaseShortChain", makeChain(false, 3, 1000, {0, 500, 300, 250}, {0, 1, 1})},
        EdgeCase{"FourLargestBase",
                 makeChain(true, 4, 1000, {0, 740, 740, 740, 740}, {0, 50, 1, 0.1})},
        EdgeCase{"LeftOverFourthLength",
                 makeChain(true, 3, 20, {0, 10, 10, 10, 1e6}, {0, 1, 1, 1e6})},
        EdgeCase{"LeftOverFourthLengthBars",
                 makeChain(false, 3, 12, {0, 10, 10, 10, 0.1}, {0, 1, 1, 0})}),
    [](const ::testing::TestParamInfo<EdgeCase> &p) { return std::string(p.param.name); });

TEST(PlaceThree, JointOneBeyondSupportTwoStaysFinite) {
    cu::TStepChain chain = logged(makeChain(true, 3, 30, {0, 34, 8, 8}, {0, 1, 1}));
    // Joint 1 lies at (34, 0), 4 beyond support 2, for the angle 0. At atan2(16, 30) it is at (30,
    // 16), straight below support 2, since 30^2 + 16^2 = 34^2. Segments 2 and 3 are then just long
    // enough, 8 + 8 = 16, and rounding could push an inverse cosine or a root out of its domain.
    for (const double alpha : {0.0, 0.2, std::atan2(16.0, 30.0)}) {
        cu::place3(chain, alpha);
        for (int i = 1; i <= 3; ++i) {
            EXPECT_TRUE(std::isfinite(chain.vectors[i].x) && std::isfinite(chain.vectors[i].y))
                << i;
        }
        EXPECT_NEAR(cu::jointPos(chain, 3).x, 30, 1e-12);
        EXPECT_NEAR(cu::jointPos(chain, 3).y, 0, 1e-12);
    }
    // No equilibrium exists here: a flatter segment 1 ends beyond support 2, a steeper one ends
    // more than 16 away from it, and at the angle between, the two upright segments cannot hold
    // its sideways pull. The solve has to run out its budget.
    cu::solveChain(chain);
    EXPECT_FALSE(chain.solved);
    EXPECT_EQ(chain.loopsLeft, 0);
    EXPECT_EQ(logLines(chain), std::vector<std::string>{"time-out"});
}

// Any finite positive numbers, however extreme, leave finite loads and vectors behind, and a
// shape reported as solved is a real one: lengths kept, closed, and balanced as far as the
// solvers' stopping rule promises.
TEST(Extremes, NothingNonFiniteLeavesASolve) {
    // From the smallest positive double to just below the largest, so that squares, sums and
    // quotients of these numbers underflow or overflow if formed carelessly.
    const double values[] = {5e-324, 1e-300, 1e-9, 1, 20, 1e9, 1e300, 1.7e308};
    for (const int count : {3, 4})
        for (const bool mode : {true, false})
            for (const double b : values)
                for (const double l : values)
                    for (const double w : values) {
                        // Lengths 1 and 3 and loads 1 and 3 take the extreme values while the
                        // middle ones stay ordinary, which mixes scales within one chain. With
                        // three segments the 7 and the last load are left-over slots.
                        cu::TStepChain chain =
                            logged(makeChain(mode, count, b, {0, l, 20, l, 7}, {0, w, 1, w}));
                        // The chain's text goes into any failure message, the only way to tell
                        // which of the 2048 combinations failed.
                        SCOPED_TRACE(chainText(chain));
                        cu::solveChain(chain);
                        for (int i = 1; i <= count; ++i) {
                            ASSERT_TRUE(std::isfinite(chain.vectors[i].x) &&
                                        std::isfinite(chain.vectors[i].y));
                            // Only joints 1 to count - 1 carry a load; the last segment ends on
                            // support 2. For bars these loads were computed from the lengths, so
                            // they can overflow too.
                            if (i < count) {
                                ASSERT_TRUE(std::isfinite(chain.loads[i]));
                            }
                        }
                        if (chain.solved) expectHangingEquilibrium(chain);
                    }
}

}  // namespace
