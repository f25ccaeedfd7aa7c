// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "model/catenary.h"
#include "model/statics.h"
#include "tests/support/chains.h"

namespace cu = calc_unit;

namespace {

struct CurveCase {
    const char *name;
    double base;
    double height;
    double length;
};

class Catenary : public ::testing::TestWithParam<CurveCase> {};

// The curve passes through both supports and is as long as asked: its length between them is
// a (sinh((B - x0) / a) + sinh(x0 / a)), written as a product that keeps its digits when the
// curve is nearly straight.
TEST_P(Catenary, MeetsBothSupportsWithItsLength) {
    const CurveCase c = GetParam();
    const auto curve = cu::catenaryOf(c.base, c.height, c.length);
    ASSERT_TRUE(curve);
    const double a = curve->parameter;
    EXPECT_NEAR(cu::catenaryY(*curve, 0), 0, 1e-12 * c.length);
    EXPECT_NEAR(cu::catenaryY(*curve, c.base), -c.height, 1e-12 * c.length);
    const double arc =
        2 * a * std::cosh((c.base - 2 * curve->lowest.x) / (2 * a)) * std::sinh(c.base / (2 * a));
    EXPECT_NEAR(arc, c.length, 1e-12 * c.length);
    // The vertex is the lowest point of the curve.
    for (double x = -c.base; x <= 2 * c.base; x += c.base / 50)
        EXPECT_LE(cu::catenaryY(*curve, x), curve->lowest.y + 1e-12 * c.length);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Catenary,
    ::testing::Values(CurveCase{"level", 20, 0, 30}, CurveCase{"supportAbove", 20, 15, 40},
                      CurveCase{"supportBelow", 10, -12, 16},
                      CurveCase{"hardlyLongerThanItsSpan", 20, 5, 20.6155281280883 + 1e-9},
                      CurveCase{"farLongerThanItsSpan", 1, 0, 1e4},
                      CurveCase{"vertexBeyondSupport1", 10, 30, 31.7},
                      CurveCase{"nearTheLargestDoubles", 1e300, 0, 1.5e300},
                      CurveCase{"nearTheSmallestDoubles", 1e-300, 2e-300, 4e-300}),
    [](const auto &p) { return std::string(p.param.name); });

TEST(Catenary, NoCurveWithoutSpareLength) {
    EXPECT_FALSE(cu::catenaryOf(3, 4, 5));
    EXPECT_FALSE(cu::catenaryOf(3, 4, 4.9));
    EXPECT_FALSE(cu::catenaryOf(0, 4, 10));
}

// A chain of equal bars hangs ever closer to the catenary of its length as it is cut finer: each
// halving of the bars takes the joints at least twice as close.
TEST(Catenary, EqualBarsComeCloserAsTheyAreCutFiner) {
    for (const double height : {0.0, 6.0, -9.0}) {
        SCOPED_TRACE(height);
        double before = 0;
        for (const int count : {4, 8, 16, 32, 64}) {
            const std::vector<double> lengths(static_cast<std::size_t>(count), 30.0 / count);
            const cu::TEquilibrium eq =
                cu::trueEquilibrium(chains::makeProblem(false, 20, lengths, {}, height));
            ASSERT_EQ(eq.status, cu::TEquilibriumStatus::hanging);
            const auto curve = cu::catenaryOf(20, height, 30);
            ASSERT_TRUE(curve);
            const double distance = cu::largestDistance(*curve, eq);
            if (count > 4) {
                EXPECT_LT(distance, before / 2) << count;
            }
            before = distance;
        }
        EXPECT_LT(before, 1e-2);
    }
}

/// The distance of p from the curve, found apart from the solver by sampling the whole arc in
/// long double, evenly in its length s from the vertex, x = x0 + a asinh(s / a), out to `reach`
/// on either side: every point further along lies further from the vertex than that.
long double sampledDistance(const cu::TCatenary &curve, cu::TVector p, long double reach) {
    const long double a = curve.parameter;
    const long double x0 = curve.lowest.x;
    const long double y0 = curve.lowest.y;
    constexpr int samples = 200000;
    long double nearest = INFINITY;
    for (int i = -samples; i <= samples; ++i) {
        const long double s = reach * i / samples;
        const long double x = x0 + a * std::asinh(s / a);
        const long double y = y0 - a * (std::sqrt(1 + (s / a) * (s / a)) - 1);
        nearest = std::min(nearest, std::hypot(x - p.x, y - p.y));
    }
    return nearest;
}

// The distance from the curve is the distance, not the vertical gap: a chain of bars far beside
// a curve that rises steeply between close supports lies some 29 from it, and the curve at the
// joints' own x lies 1e176 away. The sampled distance is a bound from above within its spacing,
// and the distance is never more than it.
TEST(Catenary, DistanceIsToTheNearestPointOfTheCurve) {
    const cu::TProblem problem = chains::makeProblem(false, 1, {30, 40, 20}, {}, 50);
    const cu::TEquilibrium eq = cu::trueEquilibrium(problem);
    ASSERT_TRUE(cu::hasShape(eq));
    const auto curve = cu::catenaryOf(1, 50, 90);
    ASSERT_TRUE(curve);
    for (int j = 1; j < eq.lineCount; ++j) {
        const cu::TVector p = eq.joints[static_cast<std::size_t>(j)];
        const double distance = cu::catenaryDistance(*curve, p);
        const long double sampled = sampledDistance(*curve, p, 200);
        EXPECT_LE(distance, sampled + 1e-12) << j;
        EXPECT_GE(distance, sampled - 1e-3) << j;
    }
    EXPECT_NEAR(cu::largestDistance(*curve, eq), 29.02, 0.01);
}

// Lengths summed beyond the largest double still make a curve: its sum is taken over a power of
// two, and its vertex lies at mid-span between level supports.
TEST(Catenary, LengthsSummedBeyondTheDoubles) {
    const auto curve = cu::catenaryOfLengths(1e308, 0, {1e308, 1e308});
    ASSERT_TRUE(curve);
    EXPECT_NEAR(curve->lowest.x, 5e307, 1e-12 * 5e307);
    EXPECT_GT(curve->lowest.y, 0);
    const auto small = cu::catenaryOfLengths(1, 0, {1, 1});
    ASSERT_TRUE(small);
    EXPECT_NEAR(curve->parameter, small->parameter * 1e308, 1e-12 * curve->parameter);
    EXPECT_NEAR(curve->lowest.y, small->lowest.y * 1e308, 1e-12 * curve->lowest.y);
}

}  // namespace
