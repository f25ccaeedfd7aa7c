#include <gtest/gtest.h>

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
                      CurveCase{"vertexBeyondSupport1", 10, 30, 31.7}),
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

}  // namespace
