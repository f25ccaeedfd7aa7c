// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "model/calc_unit.h"

namespace cu = calc_unit;

namespace {

// Checks the plane geometry under the chain: directions and slopes of vectors, angles of a
// triangle from its sides, a force split along two directions, lengths, sums and joint positions.
// Most of it is table driven, one row per case. The comparisons differ in strictness on purpose of
// each check: EXPECT_EQ wants the same double, EXPECT_DOUBLE_EQ allows a few last-place units, and
// EXPECT_NEAR allows the stated distance.
constexpr double pi = std::numbers::pi;

// The vector's y comes before its x, the argument order of std::atan2.
struct AngleCase {
    double y;
    double x;
    double angle;
};

class AngleOf : public ::testing::TestWithParam<AngleCase> {};

TEST_P(AngleOf, QuadrantCorrect) {
    const AngleCase c = GetParam();
    EXPECT_DOUBLE_EQ(cu::angleOf(c.y, c.x), c.angle);
}

// The zero vector has no direction and is expected to read pi / 2, where std::atan2 would give 0.
// The signs of both parts matter: {-1, -1} is -3 pi / 4, though its quotient is that of {1, 1}.
INSTANTIATE_TEST_SUITE_P(Vectors, AngleOf,
                         ::testing::Values(AngleCase{0, 0, pi / 2}, AngleCase{-1, 0, -pi / 2},
                                           AngleCase{1, 0, pi / 2}, AngleCase{0, -1, pi},
                                           AngleCase{-1, -1, -3 * pi / 4},
                                           AngleCase{1, -1, 3 * pi / 4}, AngleCase{1, 1, pi / 4},
                                           AngleCase{-1, 1, -pi / 4}));

struct TriCase {
    double opposite;
    double sideA;
    double sideB;
    double angle;
};

class TriAngle : public ::testing::TestWithParam<TriCase> {};

// Sides that close no triangle are clamped. For 10, 3, 4 the cosine would be (9 + 16 - 100) / 24 =
// -3.125, taken as -1, so pi; for 1, 5, 3 it would be 33 / 30 = 1.1, taken as 1, so 0.
TEST_P(TriAngle, CosineRuleClamped) {
    const TriCase c = GetParam();
    const double angle = cu::triAngle(c.opposite, c.sideA, c.sideB);
    EXPECT_NEAR(angle, c.angle, 1e-14);
    // The tolerance above would accept an angle a hair below 0 or above pi; these two bounds do
    // not.
    EXPECT_GE(angle, 0);
    EXPECT_LE(angle, pi);
}

// A zero enclosing side counts as a right angle; extreme sides are scaled before squaring.
INSTANTIATE_TEST_SUITE_P(
    Sides, TriAngle,
    ::testing::Values(TriCase{5, 3, 4, pi / 2}, TriCase{3, 3, 3, pi / 3},
                      TriCase{2, 3, 4, std::acos(21.0 / 24)}, TriCase{1, 5, 3, 0},
                      TriCase{10, 3, 4, pi}, TriCase{1, 0, 1, pi / 2}, TriCase{1, 1, 0, pi / 2},
                      TriCase{0, 0, 0, pi / 2}, TriCase{1e300, 1e300, 1e300, pi / 3},
                      TriCase{1e-300, 1e-300, 1e-300, pi / 3}, TriCase{1e300, 1e-300, 1, pi}));

struct SplitCase {
    cu::TVector a;
    cu::TVector b;
    cu::TVector f;
    cu::TVector partA;
    cu::TVector partB;
};

class SplitForce : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitForce, ComponentsAlongBothDirections) {
    const SplitCase c = GetParam();
    // splitForce writes the two components over the directions it is given, so it needs copies
    // that may change.
    cu::TVector a = c.a;
    cu::TVector b = c.b;
    cu::splitForce(a, b, c.f);
    EXPECT_NEAR(a.x, c.partA.x, 1e-12);
    EXPECT_NEAR(a.y, c.partA.y, 1e-12);
    EXPECT_NEAR(b.x, c.partB.x, 1e-12);
    EXPECT_NEAR(b.y, c.partB.y, 1e-12);
}

// The vector {5, 5 * root3} points 60 degrees up; the split and slope tables both use it.
const double root3 = std::sqrt(3.0);

// Directions need not have length 1. Where they differ, the parts add up to the force: (1 / root3,
// 1) and (-1 / root3, 0) give (0, 1). Parallel directions allow no such split, and the last two
// rows expect 10000 times the first and -10000 times the second, whatever the force.
INSTANTIATE_TEST_SUITE_P(
    Joints, SplitForce,
    ::testing::Values(SplitCase{{1, 0}, {0, 1}, {2, 3}, {2, 0}, {0, 3}},
                      SplitCase{{5, 5 * root3}, {10, 0}, {0, 1}, {1 / root3, 1}, {-1 / root3, 0}},
                      SplitCase{{1, 0}, {2, 0}, {0, 1}, {10000, 0}, {-20000, 0}},
                      SplitCase{{1, 0}, {2, 0}, {7, -3}, {10000, 0}, {-20000, 0}}));

TEST(VecOps, LengthAndSum) {
    EXPECT_DOUBLE_EQ(cu::vecLength({3, -4}), 5);
    const cu::TVector s = cu::vecAdd({1, 2}, {-3, 0.5});
    EXPECT_DOUBLE_EQ(s.x, -2);
    EXPECT_DOUBLE_EQ(s.y, 2.5);
}

// Where the squares overflow or underflow the length is still the length; in between it is the
// plain square root of the sum of squares, to the last bit.
TEST(VecOps, LengthSurvivesTheEndsOfTheRange) {
    EXPECT_DOUBLE_EQ(cu::vecLength({3e300, -4e300}), 5e300);
    EXPECT_DOUBLE_EQ(cu::vecLength({-3e-310, 4e-310}), 5e-310);
    EXPECT_EQ(cu::vecLength({1.7e308, 1.7e308}), std::hypot(1.7e308, 1.7e308));
    EXPECT_EQ(cu::vecLength({0, 0}), 0);
    for (const cu::TVector v : {cu::TVector{0.1, 0.7}, cu::TVector{1e149, 3e148},
                                cu::TVector{-2e-149, 7e-150}, cu::TVector{1, 1e-200}})
        EXPECT_EQ(cu::vecLength(v), std::sqrt(v.x * v.x + v.y * v.y)) << v.x << ", " << v.y;
}

struct SlopeCase {
    cu::TVector v;
    double degrees;
};

class SlopeDeg : public ::testing::TestWithParam<SlopeCase> {};

// The quotient forgets which way the vector points: {-1, 5} reads -78.690, not 101.310. The
// tolerance matches a table written to three decimals.
TEST_P(SlopeDeg, ArctanOfTheQuotient) {
    const SlopeCase c = GetParam();
    EXPECT_NEAR(cu::slopeDeg(c.v), c.degrees, 1e-3);
}

// A vertical segment reads +-90; the zero vector reads 0.
INSTANTIATE_TEST_SUITE_P(Segments, SlopeDeg,
                         ::testing::Values(SlopeCase{{-1, 5}, -78.690}, SlopeCase{{1, 5}, 78.690},
                                           SlopeCase{{5, 5 * root3}, 60}, SlopeCase{{0, 5}, 90},
                                           SlopeCase{{0, -5}, -90}, SlopeCase{{0, 0}, 0}));

TEST(JointPos, RunningSumsFromSupportOne) {
    // Joint k is the sum of the first k vectors, so joint 3 is (1.5 + 3 + 0.25, 2 - 1 - 1) =
    // (4.75, 0). The fourth vector is there to spoil the result if one too many is added.
    const cu::TSeries<cu::TVector> vectors{{1.5, 2}, {3, -1}, {0.25, -1}, {9, 9}};
    const double expected[][2] = {{0, 0}, {1.5, 2}, {4.5, 1}, {4.75, 0}};
    for (int k = 0; k <= 3; ++k) {
        EXPECT_DOUBLE_EQ(cu::jointPos(vectors, k).x, expected[k][0]) << k;
        EXPECT_DOUBLE_EQ(cu::jointPos(vectors, k).y, expected[k][1]) << k;
    }
}

}  // namespace
