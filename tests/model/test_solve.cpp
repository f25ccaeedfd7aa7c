/*
 * Checks the solvers for chains of three and four segments against worked shapes, limits, failures
 * and the balance of forces itself. A Chain goes through setChain into the global state of
 * calc_unit; solveChain works on that state and leaves vectors, loads, solved, loopsLeft and the
 * log there for the tests to read. The state outlives a test, so setChain comes before a solve,
 * and tests to which the old vectors matter set those too. Segments and inner joints count from 1,
 * slot 0 of the arrays being filler, and y grows downward. WorkedExample compares with stored
 * numbers, while expectHangingEquilibrium works the tensions out anew and needs no expected shape.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "calc_unit.h"
#include "format.h"

namespace cu = calc_unit;

namespace {

// The inputs of one solve. A chain of n segments uses lengths[1..n] and loads[1..n-1]; slots left
// out of an initializer are zero. With loadsMode false the segments are bars and the solve puts
// its own loads in place of these.
struct Chain {
    int count;
    bool loadsMode;
    double base;
    std::array<double, 5> lengths;
    std::array<double, 4> loads;
};

// Overwrites the solver's inputs and empties the log, but leaves vectors, solved and loopsLeft as
// the last solve left them.
void setChain(const Chain &c, bool info) {
    cu::lineCount = static_cast<std::uint8_t>(c.count);
    cu::loadsMode = c.loadsMode;
    cu::base = c.base;
    cu::lineLen = c.lengths;
    cu::loads = c.loads;
    cu::processInfo = info;
    cu::clearInfo();
}

std::vector<std::string> logLines() {
    std::vector<std::string> out;
    // The log counts from 1 and infoCount is its last used index, hence the inclusive bound.
    for (int i = 1; i <= cu::infoCount; ++i) out.push_back(cu::infoLines[i]);
    return out;
}

int loops() {
    return cu::loopBudget - cu::loopsLeft;
}

// Expected vectors run from one joint to the next and are not joint positions: 5, 10 and 5 across
// add up to the base of 20, and the y parts cancel.
struct Example {
    const char *name;
    Chain chain;
    bool solved;
    int loops;
    std::array<cu::TVector, 5> vectors;
    double tolerance;
    const char *angle1;
};

class WorkedExample : public ::testing::TestWithParam<Example> {};

// The loop count is compared exactly, so a change to the starting limits, the stepping or the
// stopping rule fails here even when the shape stays within tolerance.
TEST_P(WorkedExample, IterationsAndShape) {
    const Example e = GetParam();
    setChain(e.chain, false);
    cu::solveChain();
    EXPECT_EQ(cu::solved, e.solved);
    EXPECT_EQ(loops(), e.loops);
    for (int i = 1; i <= e.chain.count; ++i) {
        EXPECT_NEAR(cu::vectors[i].x, e.vectors[i].x, e.tolerance) << "vector " << i;
        EXPECT_NEAR(cu::vectors[i].y, e.vectors[i].y, e.tolerance) << "vector " << i;
    }
    EXPECT_EQ(cu::formatFloat("#0.0", cu::slopeDeg(cu::vectors[1])), e.angle1);
}

// The drop of a segment of length 10 that spans 5 across: sqrt(100 - 25) = 8.66, a slope of 60
// degrees.
const double r3 = 5 * std::sqrt(3.0);
// Half a unit in the second decimal, for expected vectors that are written rounded.
constexpr double rough = 0.005;

// "lines", "loads50" and "loadsTenth" share one geometry and differ only in load. The stopping
// limit is an absolute force, so heavier loads take more loops (10, 14 and 19 for 0.1, 1 and 50),
// and the light chain may stop with its middle segment 0.003 off level. "bars" turns its loads
// into 10 and 10 and lands between, at 17.
INSTANTIATE_TEST_SUITE_P(
    Chains, WorkedExample,
    ::testing::Values(Example{"lines",
                              {3, true, 20, {0, 10, 10, 10}, {0, 1, 1}},
                              true,
                              14,
                              {{{}, {5, r3}, {10, 0}, {5, -r3}}},
                              1e-3,
                              "60.0"},
                      Example{"bars",
                              {3, false, 20, {0, 10, 10, 10}, {0, 1, 1}},
                              true,
                              17,
                              {{{}, {5, r3}, {10, 0}, {5, -r3}}},
                              1e-3,
                              "60.0"},
                      Example{"loads50",
                              {3, true, 20, {0, 10, 10, 10}, {0, 50, 50}},
                              true,
                              19,
                              {{{}, {5, r3}, {10, 0}, {5, -r3}}},
                              1e-3,
                              "60.0"},
                      Example{"loadsTenth",
                              {3, true, 20, {0, 10, 10, 10}, {0, 0.1, 0.1}},
                              true,
                              10,
                              {{{}, {5, r3}, {10, -0.003}, {5, -r3}}},
                              rough,
                              "60.0"},
                      Example{"base12",
                              {3, true, 12, {0, 10, 10, 10}, {0, 1, 1}},
                              true,
                              10,
                              {{{}, {1, 9.95}, {10, 0}, {1, -9.95}}},
                              rough,
                              "84.3"},
                      Example{"loads1and2",
                              {3, true, 20, {0, 10, 10, 10}, {0, 1, 2}},
                              true,
                              14,
                              {{{}, {6.05, 7.96}, {9.93, 1.19}, {4.02, -9.16}}},
                              0.01,
                              "52.8"},
                      Example{"fourLines",
                              {4, true, 20, {0, 8, 8, 8, 8}, {0, 1, 1, 1}},
                              true,
                              15,
                              {{{}, {3.44, 7.22}, {6.56, 4.58}, {6.56, -4.58}, {3.44, -7.22}}},
                              rough,
                              "64.5"},
                      Example{"fourBars",
                              {4, false, 20, {0, 8, 8, 8, 8}, {0, 1, 1, 1}},
                              true,
                              19,
                              {{{}, {3.44, 7.22}, {6.56, 4.58}, {6.56, -4.58}, {3.44, -7.22}}},
                              rough,
                              "64.5"}),
    [](const auto &p) { return std::string(p.param.name); });

// On base 20 the lower limit has segments 1 and 2 in line: cos = (400 + 400 - 100) / 800 = 7/8.
// The upper one has segments 2 and 3 in line: cos = (400 + 100 - 400) / 400 = 1/4. The solution of
// 60 degrees lies between them.
TEST(SolveThree, LimitsOfTheDefaultChain) {
    setChain({3, true, 20, {0, 10, 10, 10}, {0, 1, 1}}, false);
    cu::solveChain();
    EXPECT_DOUBLE_EQ(cu::angleLo, std::acos(7.0 / 8));
    EXPECT_DOUBLE_EQ(cu::angleHi, std::acos(1.0 / 4));
    setChain({3, true, 12, {0, 10, 10, 10}, {0, 1, 1}}, false);
    cu::solveChain();
    // Segments 2 and 3 in line would need cos = (144 + 100 - 400) / 240 = -0.65, beyond upright,
    // so the limit stops at a right angle, compared here to the last bit.
    EXPECT_EQ(cu::angleHi, 1.5707963267948966);
    // Here segment 3 hangs straight below support 2, with joint 2 at (12, 10), sqrt(244) from
    // support 1. The slope to that joint plus the triangle's angle gives about 78.5 degrees, just
    // under the solution of 84.3.
    EXPECT_DOUBLE_EQ(cu::angleLo, std::atan(10.0 / 12) + cu::triAngle(10, 10, std::sqrt(244.0)));
}

// The parameter is processInfo: the outcome has to be the same with the log on or off, and only
// the log line may differ.
class TimeOut : public ::testing::TestWithParam<bool> {};

// Segments 1 and 2 in line, 4 long, meet segment 3 of 16 over base 15 at cos = (225 + 16 - 256) /
// 120 = -0.125, about 97 degrees. That puts the lower limit above the upper one, and the loops run
// down to zero.
TEST_P(TimeOut, ReversedBracketSpendsTheBudget) {
    const bool info = GetParam();
    setChain({3, true, 15, {0, 2, 2, 16}, {0, 1, 1}}, info);
    cu::solveChain();
    EXPECT_GT(cu::angleLo, cu::angleHi);
    EXPECT_FALSE(cu::solved);
    EXPECT_EQ(cu::loopsLeft, 0);
    EXPECT_EQ(logLines(), info ? std::vector<std::string>{"time-out"} : std::vector<std::string>{});
    // Even an unsolved chain has to end at support 2, because the last placed vectors stay behind
    // as the shape.
    EXPECT_NEAR(cu::jointPos(3).x, 15, 1e-12);
    EXPECT_NEAR(cu::jointPos(3).y, 0, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(ProcessInfo, TimeOut, ::testing::Bool());

// Joints 1 and 3 can come no nearer than 20 - 4 - 4 = 12, but segments 2 and 3 reach only 8, so no
// start exists.
TEST(SolveFour, TooShortChainRejectsItsStart) {
    setChain({4, true, 20, {0, 4, 4, 4, 4}, {0, 1, 1, 1}}, true);
    // Recognizable values, so that the last check can tell that a refused start leaves the old
    // vectors alone.
    cu::vectors = {cu::TVector{}, {1, 1}, {2, 2}, {3, 3}, {4, 4}};
    cu::solveChain();
    EXPECT_FALSE(cu::solved);
    EXPECT_EQ(cu::loopsLeft, 1000);
    EXPECT_EQ(logLines(),
              (std::vector<std::string>{"L=12.0", "lines23=8.0", "L <= lines 2+3", ""}));
    EXPECT_EQ(cu::vectors[4].x, 4);
}

// Equal lengths and loads make segment i the mirror of segment 5 - i: the same x and the opposite
// y. Solved is asserted first, since the comparison means nothing for a shape given up on.
TEST(SolveFour, ShapeIsMirrorSymmetric) {
    setChain({4, true, 20, {0, 8, 8, 8, 8}, {0, 1, 1, 1}}, false);
    cu::solveChain();
    ASSERT_TRUE(cu::solved);
    EXPECT_NEAR(cu::vectors[1].x, cu::vectors[4].x, 1e-3);
    EXPECT_NEAR(cu::vectors[1].y, -cu::vectors[4].y, 1e-3);
    EXPECT_NEAR(cu::vectors[2].y, -cu::vectors[3].y, 1e-3);
}

struct BarCase {
    int count;
    std::array<double, 5> lengths;
    std::array<double, 4> loads;
};

class BarLoads : public ::testing::TestWithParam<BarCase> {};

// A joint carries half of the bar on either side: lengths 6, 10 and 14 give (6 + 10) / 2 = 8 and
// (10 + 14) / 2 = 12. The loads start at 3, which shows that with three bars slot 3 is not
// written.
TEST_P(BarLoads, HalfOfEachBarRestsOnEachEnd) {
    const BarCase c = GetParam();
    setChain({c.count, false, 20, c.lengths, {0, 3, 3, 3}}, false);
    cu::solveChain();
    EXPECT_EQ(cu::loads, c.loads);
}

// The last case requires halving before adding: 1.7e308 + 1.7e308 overflows, while the two halves
// add up to 1.7e308 again.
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
    Chain chain;
    // The one log line that solveChain adds to those of the bare solver.
    const char *line;
};

class Mend : public ::testing::TestWithParam<MendCase> {};

// Runs the bare solver and then solveChain on the same inputs. The check in solveChain may only
// withdraw solved and add its line; the vectors, compared exactly, and the loops left must be
// those of the bare solver.
TEST_P(Mend, BrokenShapeIsNotSolved) {
    const MendCase c = GetParam();
    setChain(c.chain, true);
    if (c.chain.count == 3)
        cu::solve3();
    else
        cu::solve4();
    // Without this the case would prove nothing: a chain that the bare solver already gives up on
    // never needs the check.
    ASSERT_TRUE(cu::solved) << "the bare solver accepts the shape";
    const auto raw = cu::vectors;
    const auto rawLoops = cu::loopsLeft;
    const std::vector<std::string> rawLog = logLines();

    // Empties the log of the bare run, so that the second log can be compared with the first plus
    // one line.
    cu::clearInfo();
    cu::solveChain();
    EXPECT_FALSE(cu::solved);
    EXPECT_EQ(cu::loopsLeft, rawLoops);
    for (int i = 1; i <= c.chain.count; ++i) {
        EXPECT_EQ(cu::vectors[i].x, raw[i].x) << i;
        EXPECT_EQ(cu::vectors[i].y, raw[i].y) << i;
    }
    std::vector<std::string> expected = rawLog;
    expected.push_back(c.line);
    EXPECT_EQ(logLines(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Chains, Mend,
    ::testing::Values(
        MendCase{"fourStretched",
                 {4, true, 20, {0, 16, 17, 1, 11}, {0, 0.1, 1, 0.1}},
                 "line 3 length not kept"},
        MendCase{"fourLeaning", {4, true, 20, {0, 1, 21, 3, 3}, {0, 1, 1, 1}}, "line 3 leans back"},
        MendCase{"threeLeaning", {3, true, 20, {0, 5, 21, 5}, {0, 0.1, 0.1}}, "line 1 leans back"},
        MendCase{
            "threeStretched", {3, true, 20, {0, 22, 1, 1}, {0, 50, 1}}, "line 3 length not kept"}),
    [](const auto &p) { return std::string(p.param.name); });

// The same chain as "fourStretched": the verdict must not depend on whether the log is kept.
TEST(Mend, NoLogLineWithProcessInfoOff) {
    setChain({4, true, 20, {0, 16, 17, 1, 11}, {0, 0.1, 1, 0.1}}, false);
    cu::solveChain();
    EXPECT_FALSE(cu::solved);
    EXPECT_EQ(cu::infoCount, 0);
}

// Joint k pulled back along segment k with tension Tin and on along segment k + 1 with Tout,
// under its load: solving the two-force balance gives both tensions.
struct Tensions {
    double in;
    double out;
};

// Solves -in * u/|u| + out * w/|w| + (0, load) = 0 by Cramer's rule. For u = (5, 8.66), w = (10,
// 0) and load 1, cross is -0.866, so in = 1.155 and out = 0.577. A negative result means a push.
// The segments must not be in line, as cross is then 0 and nothing finite balances the load.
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
void expectHangingEquilibrium(const Chain &c) {
    const int n = c.count;
    for (int i = 1; i <= n; ++i) {
        const cu::TVector v = cu::vectors[i];
        EXPECT_NEAR(std::hypot(v.x, v.y), c.lengths[i], 1e-6 * c.lengths[i]) << "segment " << i;
        // An upright segment has x = 0, so rounding may take it slightly below; anything beyond
        // that leans back.
        EXPECT_GE(v.x, -1e-6 * c.lengths[i]) << "segment " << i;
    }
    EXPECT_NEAR(cu::jointPos(n).x, c.base, 1e-9 * c.base);
    EXPECT_NEAR(cu::jointPos(n).y, 0, 1e-9 * c.base);
    // Takes the inner segments only, each as segment k + 1 between joints k and k + 1: segment 2
    // of three, segments 2 and 3 of four. An end segment has a support at one end and so no second
    // tension to compare.
    for (int k = 1; k < n - 1; ++k) {
        const cu::TVector shared = cu::vectors[k + 1];
        // Uses the loads in the global state and not those of c, because a solve with bars has
        // replaced them.
        const double left = jointTensions(cu::vectors[k], shared, cu::loads[k]).out;
        const double right = jointTensions(shared, cu::vectors[k + 2], cu::loads[k + 1]).in;
        // Turns a horizontal force into one along the segment: for (6.56, 4.58), of length 8, the
        // factor is 8 / 6.56 = 1.22. It grows without bound as the segment nears upright.
        const double slant = std::hypot(shared.x, shared.y) / std::fabs(shared.x);
        const double tolerance = (n == 3 ? 1e-4 : 1e-3 * slant) * (1 + 1e-9);
        // A segment that can only lie flat (0.1, 10, 0.1 on 10) may carry no pull at all.
        EXPECT_GE(left, -tolerance) << "joint " << k;
        EXPECT_NEAR(left, right, tolerance) << "segment " << k + 1;
    }
}

class Physics : public ::testing::TestWithParam<Chain> {};

// These chains have to be solved, unlike those of Edges, which may also be given up on.
TEST_P(Physics, SolvedShapeIsInEquilibrium) {
    const Chain c = GetParam();
    setChain(c, false);
    cu::solveChain();
    ASSERT_TRUE(cu::solved);
    expectHangingEquilibrium(c);
}

// The force tolerance is absolute while the loads differ widely: the bars of 650, 100 and 300 load
// their joints with 375 and 200, yet their tensions must agree to 1e-4 as well.
INSTANTIATE_TEST_SUITE_P(
    Chains, Physics,
    ::testing::Values(Chain{3, true, 20, {0, 10, 10, 10}, {0, 1, 1}},
                      Chain{3, true, 20, {0, 10, 10, 10}, {0, 1, 2}},
                      Chain{3, true, 12, {0, 10, 10, 10}, {0, 1, 1}},
                      Chain{3, true, 18.5, {0, 4, 12.5, 9}, {0, 7.5, 0.3}},
                      Chain{3, true, 0.5, {0, 0.2, 0.3, 0.4}, {0, 50, 0.1}},
                      Chain{3, false, 20, {0, 6, 10, 14}, {0, 1, 1}},
                      Chain{3, false, 700, {0, 650, 100, 300}, {0, 1, 1}},
                      Chain{4, true, 20, {0, 8, 8, 8, 8}, {0, 1, 1, 1}},
                      Chain{4, true, 20, {0, 5, 9, 7, 6}, {0, 2, 0.5, 3}},
                      Chain{4, true, 15, {0, 3, 10, 4, 2}, {0, 1, 4, 1}},
                      Chain{4, true, 3, {0, 1.5, 0.4, 0.4, 1.5}, {0, 0.1, 50, 0.1}},
                      Chain{4, false, 20, {0, 8, 8, 8, 8}, {0, 1, 1, 1}},
                      Chain{4, false, 30, {0, 12, 6, 9, 14}, {0, 1, 1, 1}}));

struct EdgeCase {
    const char *name;
    Chain chain;
};

class Edges : public ::testing::TestWithParam<EdgeCase> {};

// Chains at the rims of what stepping allows: each ends within its budget with finite vectors,
// and is either a hanging equilibrium or reported as not solved.
TEST_P(Edges, FiniteWithinBudgetAndHonest) {
    const Chain c = GetParam().chain;
    setChain(c, true);
    // Clears the shape of an earlier test, so that a refused start is not judged on old vectors.
    cu::vectors = {};
    cu::solveChain();
    EXPECT_LE(cu::loopsLeft, cu::loopBudget);
    for (int i = 1; i <= c.count; ++i) {
        EXPECT_TRUE(std::isfinite(cu::vectors[i].x) && std::isfinite(cu::vectors[i].y)) << i;
    }
    // Giving up is a valid end here; only a claim of solved has to stand up to the force balance.
    if (cu::solved) expectHangingEquilibrium(c);
}

// The two "LeftOver" cases fill slots that a chain of three does not use, lengths[4] and loads[3],
// so that a solver reading one slot too far would be thrown off. The nearly taut chains are just
// 0.1 longer than their base of 20.
INSTANTIATE_TEST_SUITE_P(
    Chains, Edges,
    ::testing::Values(
        EdgeCase{"FirstAsLongAsBase", {3, true, 20, {0, 20, 5, 5}, {0, 1, 1}}},
        EdgeCase{"FirstLongerThanBase", {3, true, 20, {0, 22, 5, 5}, {0, 1, 1}}},
        EdgeCase{"FirstLongerThanBaseBars", {3, false, 20, {0, 25, 3, 3}, {0, 1, 1}}},
        EdgeCase{"FourFirstAsLongAsBase", {4, true, 20, {0, 20, 5, 5, 5}, {0, 1, 1, 1}}},
        EdgeCase{"FourFirstLongerThanBase", {4, true, 20, {0, 25, 4, 4, 4}, {0, 1, 1, 1}}},
        EdgeCase{"NearlyTaut", {3, true, 20, {0, 6.7, 6.7, 6.7}, {0, 1, 1}}},
        EdgeCase{"NearlyTautHeavy", {3, true, 20, {0, 6.7, 6.7, 6.7}, {0, 50, 50}}},
        EdgeCase{"FourNearlyTaut", {4, true, 20, {0, 5.1, 5, 5, 5}, {0, 1, 1, 1}}},
        EdgeCase{"HundredfoldMiddle", {3, true, 10, {0, 0.1, 10, 0.1}, {0, 1, 1}}},
        EdgeCase{"HundredfoldEnd", {3, true, 15, {0, 0.1, 10, 10}, {0, 1, 1}}},
        EdgeCase{"FourHundredfold", {4, false, 15, {0, 0.1, 10, 10, 0.1}, {0, 1, 1, 1}}},
        EdgeCase{"LightAgainstHeavy", {3, true, 20, {0, 10, 10, 10}, {0, 0.1, 50}}},
        EdgeCase{"FourLightAgainstHeavy", {4, true, 20, {0, 8, 8, 8, 8}, {0, 50, 0.1, 50}}},
        EdgeCase{"FourHeavyMiddle", {4, true, 20, {0, 8, 8, 8, 8}, {0, 0.1, 50, 0.1}}},
        EdgeCase{"SmallestBase", {3, true, 0.2, {0, 0.1, 0.1, 0.1}, {0, 0.1, 0.1}}},
        EdgeCase{"FourSmallestBase", {4, true, 0.3, {0, 0.1, 0.1, 0.1, 0.1}, {0, 0.1, 50, 0.1}}},
        EdgeCase{"LargestBase", {3, true, 1000, {0, 950, 950, 950}, {0, 1, 1}}},
        EdgeCase{"LargestBaseShortChain", {3, false, 1000, {0, 500, 300, 250}, {0, 1, 1}}},
        EdgeCase{"FourLargestBase", {4, true, 1000, {0, 740, 740, 740, 740}, {0, 50, 1, 0.1}}},
        EdgeCase{"LeftOverFourthLength", {3, true, 20, {0, 10, 10, 10, 1e6}, {0, 1, 1, 1e6}}},
        EdgeCase{"LeftOverFourthLengthBars", {3, false, 12, {0, 10, 10, 10, 0.1}, {0, 1, 1, 0}}}),
    [](const ::testing::TestParamInfo<EdgeCase> &p) { return std::string(p.param.name); });

// Segment 1 of 34 outreaches the base of 30, so at angle 0 joint 1 lies 4 beyond support 2. At
// atan2(16, 30) it is exactly below the support, as 30² + 16² = 34², and segments 2 and 3 must
// stand upright and fully stretched, with no horizontal distance left to divide by.
TEST(PlaceThree, JointOneBeyondSupportTwoStaysFinite) {
    setChain({3, true, 30, {0, 34, 8, 8}, {0, 1, 1}}, true);
    for (const double alpha : {0.0, 0.2, std::atan2(16.0, 30.0)}) {
        cu::place3(alpha);
        for (int i = 1; i <= 3; ++i) {
            EXPECT_TRUE(std::isfinite(cu::vectors[i].x) && std::isfinite(cu::vectors[i].y)) << i;
        }
        EXPECT_NEAR(cu::jointPos(3).x, 30, 1e-12);
        EXPECT_NEAR(cu::jointPos(3).y, 0, 1e-12);
    }
    // No angle tried balances this chain, so the whole budget goes and the time-out is the only
    // line logged.
    cu::solveChain();
    EXPECT_FALSE(cu::solved);
    EXPECT_EQ(cu::loopsLeft, 0);
    EXPECT_EQ(logLines(), std::vector<std::string>{"time-out"});
}

// Any finite positive numbers, however extreme, leave finite loads and vectors behind, and a
// shape reported as solved is a real one.
TEST(Extremes, NothingNonFiniteLeavesASolve) {
    // From the smallest positive double to just under the largest: squares underflow to 0 or
    // overflow to infinity, and so can plain sums.
    const double values[] = {5e-324, 1e-300, 1e-9, 1, 20, 1e9, 1e300, 1.7e308};
    for (const int count : {3, 4})
        for (const bool mode : {true, false})
            for (const double b : values)
                for (const double l : values)
                    for (const double w : values) {
                        // The varied length goes to segments 1 and 3 and the varied load to joints
                        // 1 and 3, against ordinary numbers in between, so huge and tiny values
                        // meet within one chain.
                        setChain({count, mode, b, {0, l, 20, l, 7}, {0, w, 1, w}}, true);
                        cu::vectors = {};
                        cu::solveChain();
                        for (int i = 1; i <= count; ++i) {
                            ASSERT_TRUE(std::isfinite(cu::vectors[i].x) &&
                                        std::isfinite(cu::vectors[i].y))
                                << count << " " << b << " " << l << " " << w;
                            // A chain has one joint fewer than segments. With bars these are the
                            // loads the solve worked out itself, where adding two huge lengths
                            // could overflow.
                            if (i < count) {
                                ASSERT_TRUE(std::isfinite(cu::loads[i]));
                            }
                        }
                    }
}

}  // namespace
