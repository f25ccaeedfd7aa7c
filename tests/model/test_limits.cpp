/*
 * Pins the edges of the stepping rules for a chain's base, segment lengths and loads, and the
 * arithmetic that moves a value by one step. A limit case builds the chain as it stands before the
 * step, passes the proposed value separately through one switch, and compares the yes or no. The
 * snapping cases check how such proposed values come about, and the last test checks the sum of
 * lengths. The tests share no mutable state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <string>

#include "calc_unit.h"
#include "chains.h"

namespace cu = calc_unit;

namespace {

enum class Limit { baseDown, baseUp, lineUp, lineDown, loadUp, loadDown };

// The lengths and base describe the chain before the step, and candidate is the value after it:
// the case with lengths 19, 19, 19, 2 proposes 3 for a segment that still holds 2.
struct LimitCase {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits or underscores.
    const char *name;
    Limit limit;
    std::array<double, 5> lengths;  ///< three segments unless the fourth is set
    double base;
    double candidate;
    double step;
    bool allowed;
};

bool allowed(const LimitCase &c) {
    const cu::TProblem chain =
        chains::problemOf(chains::makeChain(true, c.lengths[4] > 0 ? 4 : 3, c.base, c.lengths));
    switch (c.limit) {
        case Limit::baseDown:
            return cu::baseDownAllowed(chain, c.candidate);
        case Limit::baseUp:
            return cu::baseUpAllowed(chain, c.candidate, c.step);
        case Limit::lineUp:
            // The call gets no segment index, so its answer rests on the candidate, the step and
            // the chain as a whole.
            return cu::lineUpAllowed(chain, c.candidate, c.step);
        case Limit::lineDown:
            return cu::lineDownAllowed(chain, c.candidate, c.step);
        case Limit::loadUp:
            return cu::loadUpAllowed(c.candidate);
        case Limit::loadDown:
            return cu::loadDownAllowed(c.candidate, c.step);
    }
    return false;
}

class StepLimits : public ::testing::TestWithParam<LimitCase> {};

// The last value each limit takes and the first it refuses, from the default chain (10, 10, 10
// on base 20) unless a case says otherwise.
TEST_P(StepLimits, LastTakenFirstRefused) {
    const LimitCase c = GetParam();
    EXPECT_EQ(allowed(c), c.allowed);
}

// Slot 0 is filler because segments count from 1, and the zero in slot 4 makes allowed() build
// three segments.
constexpr std::array<double, 5> three{0, 10, 10, 10, 0};

// The base has two upper limits. Against the sum of 30, 27 + 2 = 29 stays below and 28 + 2 = 30
// does not; with a sum of 2700 there is ample room, yet 1000.5 is refused because the base ends at
// 1000.
INSTANTIATE_TEST_SUITE_P(
    Values, StepLimits,
    ::testing::Values(
        // 0.39 of 30 is 11.7.
        LimitCase{"baseDownTo12", Limit::baseDown, three, 13, 12, 1, true},
        LimitCase{"baseDownTo11", Limit::baseDown, three, 12, 11, 1, false},
        // Two steps short of 30.
        LimitCase{"baseUpTo27", Limit::baseUp, three, 26, 27, 1, true},
        LimitCase{"baseUpTo28", Limit::baseUp, three, 27, 28, 1, false},
        LimitCase{"baseUpTo1000", Limit::baseUp, {0, 900, 900, 900, 0}, 950, 1000, 50, true},
        LimitCase{
            "baseUpPastTheTable", Limit::baseUp, {0, 900, 900, 900, 0}, 1000, 1000.5, 0.5, false},
        LimitCase{"lineUpTo19", Limit::lineUp, {0, 18, 10, 10, 0}, 20, 19, 1, true},
        LimitCase{"lineUpToTheBase", Limit::lineUp, {0, 19, 10, 10, 0}, 20, 20, 1, false},
        // 59 + 1 is not below three bases.
        LimitCase{"lineUpToThreeBases", Limit::lineUp, {0, 19, 19, 19, 2}, 20, 3, 1, false},
        LimitCase{"lineUpBelowThreeBases", Limit::lineUp, {0, 19, 19, 19, 1}, 20, 2, 1, true},
        // base + 1 = 21 <= 22 - 1.
        LimitCase{"lineDownTo1", Limit::lineDown, {0, 2, 10, 10, 0}, 20, 1, 1, true},
        LimitCase{"lineDownBelowTheScale", Limit::lineDown, {0, 1, 20, 10, 0}, 20, 0.9, 0.1, false},
        LimitCase{"lineDownTooShort", Limit::lineDown, {0, 1, 10, 10, 0}, 20, 0, 1, false},
        LimitCase{"lineDownToScale", Limit::lineDown, {0, 2.5, 10, 10, 0}, 20, 2, 0.5, true},
        LimitCase{"lineDownToScaleFour", Limit::lineDown, {0, 3, 1, 1, 20}, 20, 2, 1, true},
        LimitCase{"loadUpTo50", Limit::loadUp, three, 20, 50, 1, true},
        LimitCase{"loadUpPast50", Limit::loadUp, three, 20, 50.1, 0.1, false},
        LimitCase{"loadDownToStep", Limit::loadDown, three, 20, 0.1, 0.1, true},
        LimitCase{"loadDownToZero", Limit::loadDown, three, 20, 0, 1, false},
        LimitCase{"loadDownBelowStep", Limit::loadDown, three, 20, 0.5, 1, false}),
    [](const auto &p) { return std::string(p.param.name); });

struct SnapCase {
    double old;
    double step;
    int direction;
    double expected;
};

class Stepped : public ::testing::TestWithParam<SnapCase> {};

// A value off the step's grid is pulled down onto it, and a quotient a hair below a whole
// number counts as that number.
TEST_P(Stepped, SnapsDownToTheStepGrid) {
    // 20.3 on a step of 1 drops to 20 first, hence 21 and 19 instead of 21.3 and 19.3. In binary
    // 0.3 / 0.1 comes out just under 3, and a plain floor would lead back to 0.3 instead of 0.4.
    const SnapCase c = GetParam();
    EXPECT_DOUBLE_EQ(cu::stepped(c.old, c.step, c.direction), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Values, Stepped,
                         ::testing::Values(SnapCase{20.3, 1, +1, 21}, SnapCase{20.3, 1, -1, 19},
                                           SnapCase{0.3, 0.1, +1, 0.4}, SnapCase{0.7, 0.1, -1, 0.6},
                                           SnapCase{49.7, 0.1, +1, 49.8}, SnapCase{20, 50, +1, 50},
                                           SnapCase{20, 50, -1, 0}));

TEST(LineSum, AddsEverySegment) {
    EXPECT_EQ(cu::lineSum(chains::makeProblem(true, 20, {1, 2, 3}, {1, 1})), 6);
    // Bars are summed like lines, beyond four segments too; 106.5 is exact in binary, so plain
    // equality holds.
    EXPECT_EQ(cu::lineSum(chains::makeProblem(false, 20, {1, 2, 3, 100, 0.5})), 106.5);
}

}  // namespace
