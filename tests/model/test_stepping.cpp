// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "model/stepping.h"
#include "tests/support/chains.h"

namespace cu = calc_unit;
using cu::TField;
using cu::TStepInput;

namespace {

using K = cu::TFieldKind;
// The kind alone picks out the base or the step, so the index is 0 and carries no number of its
// own. In the tables below, the bare names base and delta mean these constants, not the base
// members of the case structs.
constexpr TField base{K::base, 0};
constexpr TField delta{K::delta, 0};
// The number counts from 1 as on the boxes, so line(1) matches element 1 of Setup's lengths and
// not element 0.
constexpr TField line(int k) {
    return {K::length, k};
}
constexpr TField load(int j) {
    return {K::load, j};
}
/// The fields of the nine value boxes, in their order.
constexpr std::array<TField, 9> boxes{base,    delta,   line(1), line(2), line(3),
                                      line(4), load(1), load(2), load(3)};

/// The inputs of a chain; lengths and loads from index 1, a fourth length making four segments.
struct Setup {
    // Cases fill these members by position and leave the rest to the defaults: {} is the start
    // chain, and {20.3} changes the base alone. Reordering the members would silently change what
    // the cases mean.
    double base = 20;
    // Element 0 is only a filler that lets the index equal the line number. The three tens add up
    // to 30, the sum from which most base limits in the tables are worked out.
    std::array<double, 5> lengths{0, 10, 10, 10, 0};
    std::array<double, 4> loads{0, 1, 1, 1};
    // False makes a chain of bars: refusals then say bar-2 in place of line-2, and the loads are
    // not checked.
    bool loadsMode = true;
};

// Only a fourth length above zero gives four segments. Zero or a negative number leaves three,
// which is how the case unusedLength can carry -5 there and still expect no refusal.
cu::TProblem chainOf(const Setup &s) {
    return chains::problemOf(
        chains::makeChain(s.loadsMode, s.lengths[4] > 0 ? 4 : 3, s.base, s.lengths, s.loads));
}

// Four eights add up to 32, which over a base of 20 leaves room to step each length by 1 in either
// direction.
constexpr std::array<double, 5> four{0, 8, 8, 8, 8};

struct StepCase {
    const char *name;
    Setup setup;
    // A position in cu::deltas, not a step size: 1 stands for 0.1, 3 for 0.5, 4 for 1 and 9 for
    // 50. Both 0 and 10 lie outside the usable steps, and the last two cases of the table expect
    // them to be refused.
    std::uint8_t deltaIndex;
    TField field;
    TStepInput input;
    // When this is false the test returns before it reads the expected value, so the refused cases
    // just put 0 there.
    bool taken;
    /// The field's value after the step; for the step box, the new step.
    double after;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the same
// namespace as StepCase. Failures then show the case's name instead of a dump of its bytes.
void PrintTo(const StepCase &c, std::ostream *os) {
    *os << c.name;
}

class StepField : public ::testing::TestWithParam<StepCase> {};

// An accepted step changes its own value and nothing else; a refused one gives nothing.
TEST_P(StepField, MovesOneValueOrNothing) {
    const StepCase c = GetParam();
    const cu::TProblem chain = chainOf(c.setup);
    // The limits depend on the step chosen as well as on the chain. With lengths adding up to 30
    // and a step of 1, the base has to stay below 30 - 2 * 1 = 28, so 26 goes to 27 but 27 may not
    // go to 28. valueRefusal measures the same gap with the finest step, 0.1, and so allows a
    // typed base up to just below 29.8.
    const auto next = cu::stepField(chain, c.deltaIndex, c.field, c.input);
    ASSERT_EQ(next.has_value(), c.taken);
    if (!next) return;
    std::uint8_t deltaIndex = c.deltaIndex;
    // For the step box withValue hands back the chain unchanged, so the expected problem is then
    // the starting one and only the index below may differ.
    const cu::TProblem expected = cu::withValue(chain, c.field, c.after);
    // The step box holds a size while the result holds an index, so the size is looked up: 0.2 is
    // found at position 2. The search compares exactly, and a size that is not in the table would
    // give the position past the end and fail the comparison below.
    if (c.field == delta)
        deltaIndex = static_cast<std::uint8_t>(
            std::find(cu::deltas.begin(), cu::deltas.end(), c.after) - cu::deltas.begin());
    EXPECT_EQ(next->deltaIndex, deltaIndex);
    // The two field lists are compared before any value is read, because the loop dereferences
    // valueOf on both problems and relies on each field being present in both.
    const std::vector<TField> fields = cu::problemFields(chain);
    ASSERT_EQ(cu::problemFields(next->problem), fields);
    // The comparison allows a few units in the last place, since a result such as 20 + 0.1 need
    // not have the same bits as the literal 20.1.
    for (const TField field : fields)
        EXPECT_DOUBLE_EQ(*cu::valueOf(next->problem, field), *cu::valueOf(expected, field))
            << cu::fieldName(field, true);
    // The mode is not one of the fields, so the loop above would not notice if it changed.
    EXPECT_EQ(next->problem.loadsMode, chain.loadsMode);
}

constexpr auto up = TStepInput::arrowUp;
constexpr auto down = TStepInput::arrowDown;
// Turning the wheel towards raises the field whatever its kind, and turning it away lowers it. The
// arrows differ by kind: arrowUp takes the base from 20 to 20.1 but a length from 10 to 9.
constexpr auto away = TStepInput::wheelAway;
constexpr auto towards = TStepInput::wheelTowards;

// The one table of the step limits: for each limit the last value it takes and the first it
// refuses, with the directions of the arrows and the wheel. From the start chain (10, 10, 10 on
// base 20, unit loads) unless a case says otherwise; the arrows move base and step against the
// lengths and loads, the wheel moves all alike.
INSTANTIATE_TEST_SUITE_P(
    Table, StepField,
    ::testing::Values(
        StepCase{"baseArrowUp", {}, 1, base, up, true, 20.1},
        StepCase{"baseArrowDown", {}, 1, base, down, true, 19.9},
        StepCase{"baseWheelAway", {}, 1, base, away, true, 19.9},
        StepCase{"baseWheelTowards", {}, 1, base, towards, true, 20.1},
        StepCase{"baseOffTheGridUp", {20.3}, 4, base, up, true, 21},
        StepCase{"baseOffTheGridDown", {20.3}, 4, base, down, true, 19},
        // Two steps short of 30.
        StepCase{"baseUpTo27", {26}, 4, base, up, true, 27},
        StepCase{"baseUpTo28", {27}, 4, base, up, false, 0},
        // 0.39 of 30 is 11.7.
        StepCase{"baseDownTo12", {13}, 4, base, down, true, 12},
        StepCase{"baseDownTo11", {12}, 4, base, down, false, 0},
        StepCase{"baseUpTo1000", {950, {0, 900, 900, 900, 0}}, 9, base, up, true, 1000},
        StepCase{"baseUpPastTheTable", {1000, {0, 900, 900, 900, 0}}, 3, base, up, false, 0},
        StepCase{"stepArrowUp", {}, 1, delta, up, true, 0.2},
        StepCase{"stepArrowDown", {}, 2, delta, down, true, 0.1},
        StepCase{"stepWheelAway", {}, 5, delta, away, true, 1},
        StepCase{"stepWheelTowards", {}, 5, delta, towards, true, 5},
        StepCase{"stepArrowUpAt50", {}, 9, delta, up, false, 0},
        StepCase{"stepWheelTowardsAt50", {}, 9, delta, towards, false, 0},
        StepCase{"stepArrowDownAt01", {}, 1, delta, down, false, 0},
        StepCase{"stepWheelAwayAt01", {}, 1, delta, away, false, 0},
        StepCase{"line1ArrowUp", {}, 4, line(1), up, true, 9},
        StepCase{"line2ArrowDown", {}, 4, line(2), down, true, 11},
        StepCase{"line3WheelAway", {}, 4, line(3), away, true, 9},
        StepCase{"line4WheelTowards", {20, four}, 4, line(4), towards, true, 9},
        StepCase{"line4ArrowUp", {20, four}, 4, line(4), up, true, 7},
        // Three segments hold no fourth length for the hidden box to step.
        StepCase{"hiddenLine4OfThree", {20, {0, 10, 10, 10, 0}}, 1, line(4), towards, false, 0},
        StepCase{"lineUpTo19", {20, {0, 18, 10, 10, 0}}, 4, line(1), down, true, 19},
        StepCase{"lineUpToTheBase", {20, {0, 19, 10, 10, 0}}, 4, line(1), down, false, 0},
        // 59 + 1 is not below three bases; 58 + 1 is.
        StepCase{"lineUpToThreeBases", {20, {0, 19, 19, 19, 2}}, 4, line(4), down, false, 0},
        StepCase{"lineUpBelowThreeBases", {20, {0, 19, 19, 19, 1}}, 4, line(4), down, true, 2},
        // 59.9 + 0.1 lies below 60 in binary: the finest step reaches three bases.
        StepCase{"lineUpToThreeBasesByTheFinestStep",
                 {20, {0, 19, 19, 19, 2.9}},
                 1,
                 line(4),
                 down,
                 true,
                 3},
        // base + 1 = 21 <= 22 - 1.
        StepCase{"lineDownTo1", {20, {0, 2, 10, 10, 0}}, 4, line(1), up, true, 1},
        StepCase{"lineDownByAHalf", {20, {0, 2.5, 10, 10, 0}}, 3, line(1), up, true, 2},
        // The fourth length counts in the sum the shorter chain must keep.
        StepCase{"lineDownWithTheFourth", {20, {0, 3, 1, 1, 20}}, 4, line(1), up, true, 2},
        StepCase{"lineDownBelowTheScale", {20, {0, 1, 20, 10, 0}}, 1, line(1), up, false, 0},
        StepCase{"lineDownTooShortAChain", {20, {0, 5, 8, 8, 0}}, 4, line(1), up, false, 0},
        StepCase{"lineDownToZero", {20, {0, 1, 10, 10, 0}}, 4, line(1), up, false, 0},
        StepCase{"load1ArrowUp", {}, 1, load(1), up, true, 0.9},
        StepCase{"load1ArrowDown", {}, 1, load(1), down, true, 1.1},
        StepCase{"load2WheelAway", {}, 1, load(2), away, true, 0.9},
        StepCase{"load3WheelTowards", {20, four}, 1, load(3), towards, true, 1.1},
        StepCase{"loadTakes50",
                 {20, {0, 10, 10, 10, 0}, {0, 49.9, 1, 1}},
                 1,
                 load(1),
                 towards,
                 true,
                 50},
        StepCase{
            "loadPast50", {20, {0, 10, 10, 10, 0}, {0, 50, 1, 1}}, 1, load(1), towards, false, 0},
        StepCase{"loadDownToTheStep",
                 {20, {0, 10, 10, 10, 0}, {0, 0.2, 1, 1}},
                 1,
                 load(1),
                 away,
                 true,
                 0.1},
        StepCase{"loadDownToZero", {}, 4, load(1), away, false, 0},
        StepCase{"loadDownBelowTheStep",
                 {20, {0, 10, 10, 10, 0}, {0, 1.5, 1, 1}},
                 4,
                 load(1),
                 away,
                 false,
                 0},
        StepCase{"noStepIndex0", {}, 0, base, up, false, 0},
        StepCase{"noStepIndex10", {}, 10, load(1), up, false, 0}),
    [](const auto &p) { return std::string(p.param.name); });

// The direction is +1 or -1 and counts whole steps from the grid point at or below the old value.
// For 20.3 with step 1 that point is 20, so the results are 21 and 19. Going down skips the nearer
// 20.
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
    const SnapCase c = GetParam();
    EXPECT_DOUBLE_EQ(cu::stepped(c.old, c.step, c.direction), c.expected);
}

// In binary 0.3 / 0.1 comes out just under 3. Plain rounding down would give 2, and one step up
// would land on 0.3 again instead of 0.4; 0.7 / 0.1 falls just under 7 in the same way. The last
// case pins the lower end: 20 with step 50 sits on grid point 0, and a step down is expected to
// give 0 and not -50.
INSTANTIATE_TEST_SUITE_P(Values, Stepped,
                         ::testing::Values(SnapCase{20.3, 1, +1, 21}, SnapCase{20.3, 1, -1, 19},
                                           SnapCase{0.3, 0.1, +1, 0.4}, SnapCase{0.7, 0.1, -1, 0.6},
                                           SnapCase{49.7, 0.1, +1, 49.8}, SnapCase{20, 50, +1, 50},
                                           SnapCase{20, 50, -1, 0}));

// The second sum has five segments, more than the boxes can show, so it would catch a sum that
// stops at the fourth. Exact comparison works because these lengths, 0.5 included, have exact
// binary forms.
TEST(LineSum, AddsEverySegment) {
    EXPECT_EQ(cu::lineSum(chains::makeProblem(true, 20, {1, 2, 3}, {1, 1})), 6);
    EXPECT_EQ(cu::lineSum(chains::makeProblem(false, 20, {1, 2, 3, 100, 0.5})), 106.5);
}

// The case carries a finished problem because Setup can describe only three or four segments and
// has no place for a support height.
struct OtherStepCase {
    const char *name;
    cu::TProblem problem;
    TField field;
    TStepInput input;
    /// The base after the step; 0 when it is refused.
    double base;
};

class StepOtherChains : public ::testing::TestWithParam<OtherStepCase> {};

// A support at any height keeps the boxes' limits and its height; beyond three or four segments
// only the base steps, as far as the model takes the problem.
TEST_P(StepOtherChains, StepTheBaseAndKeepTheRest) {
    const OtherStepCase c = GetParam();
    // Index 4 is a step of 1, so an accepted step moves these whole-numbered bases to the next
    // whole number.
    const auto next = cu::stepField(c.problem, 4, c.field, c.input);
    // An expected base of 0 doubles as the mark for a refusal. That works because 0 is not a base
    // a step may reach: twoSegmentsBaseToZero goes from 1 towards 0 and is refused.
    ASSERT_EQ(next.has_value(), c.base != 0);
    if (!next) return;
    // Comparing the whole problem, with only the base replaced, also covers the support height and
    // the lengths and loads that have no box.
    cu::TProblem expected = c.problem;
    expected.base = c.base;
    EXPECT_EQ(next->problem, expected);
}

// In heightKeepsTheLimits, 27 + 1 = 28 is not below 30 - 2 * 1, so the height of -5 does not
// loosen the limit. Five segments are not held to it: their lengths also add up to 30, yet the
// base goes from 40 to 41.
INSTANTIATE_TEST_SUITE_P(
    Table, StepOtherChains,
    ::testing::Values(
        OtherStepCase{"heightKept", chains::makeProblem(true, 20, {10, 10, 10}, {1, 1}, 5), base,
                      TStepInput::arrowUp, 21},
        OtherStepCase{"heightKeepsTheLimits",
                      chains::makeProblem(true, 27, {10, 10, 10}, {1, 1}, -5), base,
                      TStepInput::arrowUp, 0},
        OtherStepCase{"fiveSegmentsBase", chains::makeProblem(false, 20, {6, 6, 6, 6, 6}), base,
                      TStepInput::arrowDown, 19},
        OtherStepCase{"fiveSegmentsBaseBeyondTheBoxLimits",
                      chains::makeProblem(false, 40, {6, 6, 6, 6, 6}), base, TStepInput::arrowUp,
                      41},
        OtherStepCase{"fiveSegmentsLength", chains::makeProblem(false, 20, {6, 6, 6, 6, 6}),
                      line(2), TStepInput::arrowUp, 0},
        OtherStepCase{"twoSegmentsBaseToZero", chains::makeProblem(true, 1, {6, 6}, {1}), base,
                      TStepInput::arrowDown, 0}),
    [](const auto &p) { return std::string(p.param.name); });

// Each case offers one value to one box of the chain. The reason is the full text expected, so a
// change to the wording, or to how a limit is printed, has to be made here too.
struct RefusalCase {
    const char *name;
    Setup setup;
    TField field;
    double value;
    /// Empty when the value is allowed.
    const char *reason;
};

void PrintTo(const RefusalCase &c, std::ostream *os) {
    *os << c.name;
}

class ValueRefusal : public ::testing::TestWithParam<RefusalCase> {};

// An allowed value yields no reason, and value_or turns that into the empty text which the table
// uses for such cases.
TEST_P(ValueRefusal, SaysWhyInOneLine) {
    const RefusalCase c = GetParam();
    EXPECT_EQ(cu::valueRefusal(chainOf(c.setup), c.field, c.value).value_or(""),
              std::string(c.reason));
}

// NaN compares false with any bound, so range checks written as comparisons could let it through.
// The table therefore expects the finite-number refusal, and for infinity expects it ahead of the
// limits of 1000 and 50.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();
/// Chains stepping reaches: the base stepped down under a length made long before; lengths
/// stepped up until the base is short of 0.39 of their sum; a base small enough for the scale
/// 0.1.
constexpr Setup lowBase{19.4, {0, 29.6, 10, 10, 0}};
// The lengths add up to 59.7, and 0.39 of that is 23.283, above the base of 20. The base may stay
// at 20 or rise to 21, though 21 is still short of the limit, but it may not drop to 19.9.
constexpr Setup longLines{20, {0, 19.9, 19.9, 19.9, 0}};
// The first two lengths add up to 1.9 and the chain has to exceed the base by a finest step: 2 +
// 0.1 - 1.9 leaves 0.2 as the least third length, and 0.15 is refused.
constexpr Setup small{2, {0, 1, 0.9, 0.5, 0}};

// A limit already overstepped binds in one direction only. In lowBase the first length, 29.6, is
// above the base of 19.4: it may stay or shrink to 25, which is still too long, but may not grow
// to 29.7. For the base of the start chain the open range runs from 0.39 * 30 = 11.7 to 30 - 2 *
// 0.1 = 29.8, and both ends are refused.
INSTANTIATE_TEST_SUITE_P(
    Table, ValueRefusal,
    ::testing::Values(
        RefusalCase{"lengthAsItStands", {}, line(2), 10, ""},
        RefusalCase{"lengthJustBelowTheBase", {}, line(2), 19.99, ""},
        RefusalCase{
            "lengthAtTheBase", {}, line(2), 20, "line-2: less than 20 while the base is 20"},
        RefusalCase{"barAtTheBase",
                    {20, {0, 10, 10, 10, 0}, {0, 1, 1, 1}, false},
                    line(2),
                    20,
                    "bar-2: less than 20 while the base is 20"},
        RefusalCase{"lengthAtTheScale", {}, line(1), 1, ""},
        RefusalCase{
            "lengthBelowTheScale", {}, line(1), 0.95, "line-1: at least 1 while the scale is 1"},
        RefusalCase{"lengthKeepsTheChainAFinestStepLonger", small, line(3), 0.2, ""},
        RefusalCase{"lengthTooShortForTheBase", small, line(3), 0.15,
                    "line-3: at least 0.2 while the base is 2 and the other lengths add up to "
                    "1.9"},
        RefusalCase{"lengthsAtThreeBases", {20, {0, 19, 19, 19, 1}}, line(4), 3, ""},
        RefusalCase{"lengthsPastThreeBases",
                    {20, {0, 19, 19, 19, 1}},
                    line(4),
                    3.01,
                    "line-4: less than 3 while the base is 20 and the other lengths add up to 57"},
        RefusalCase{"lengthBelowTheFinestStep", {}, line(1), 0.05, "line-1: at least 0.1"},
        RefusalCase{"longLengthStaysWhereItIs", lowBase, line(1), 29.6, ""},
        RefusalCase{"longLengthMayShorten", lowBase, line(1), 25, ""},
        RefusalCase{"longLengthMayNotLengthen", lowBase, line(1), 29.7,
                    "line-1: less than 19.4 while the base is 19.4"},
        RefusalCase{
            "hiddenLine4OnlyItself", {}, line(4), 30, "line-4: less than 20 while the base is 20"},
        RefusalCase{"lengthNaN", {}, line(1), nan, "line-1: a finite number"},
        RefusalCase{"baseAsItStands", {}, base, 20, ""},
        RefusalCase{"baseDownAbove039", {}, base, 11.75, ""},
        RefusalCase{
            "baseDownTo039", {}, base, 11.7, "base: more than 11.7 while the lengths add up to 30"},
        RefusalCase{"baseUpBelowTwoFinestSteps", {}, base, 29.79, ""},
        RefusalCase{"baseUpToTwoFinestSteps",
                    {},
                    base,
                    29.8,
                    "base: less than 29.8 while the lengths add up to 30"},
        RefusalCase{"base1000", {950, {0, 900, 900, 900, 0}}, base, 1000, ""},
        RefusalCase{
            "basePast1000", {950, {0, 900, 900, 900, 0}}, base, 1000.01, "base: at most 1000"},
        RefusalCase{"baseBelow039StaysWhereItIs", longLines, base, 20, ""},
        RefusalCase{"baseBelow039MayNotShorten", longLines, base, 19.9,
                    "base: more than 23.283 while the lengths add up to 59.7"},
        RefusalCase{"baseBelow039MayLengthen", longLines, base, 21, ""},
        RefusalCase{"baseInfinite", {}, base, inf, "base: a finite number"},
        RefusalCase{"load50", {}, load(1), 50, ""},
        RefusalCase{"loadPast50", {}, load(1), 50.01, "load-1: at most 50"},
        RefusalCase{"load01", {}, load(2), 0.1, ""},
        RefusalCase{"loadBelow01", {}, load(2), 0.09, "load-2: at least 0.1"},
        RefusalCase{"loadNegativeInfinity", {}, load(3), -inf, "load-3: a finite number"},
        RefusalCase{"deltaOneOfTheSteps", {}, delta, 0.5, ""},
        RefusalCase{
            "deltaNotAStep", {}, delta, 0.3, "delta: one of 0.1, 0.2, 0.5, 1, 2, 5, 10, 20, 50"}),
    [](const auto &p) { return std::string(p.param.name); });

struct ChainCase {
    const char *name;
    Setup setup;
    // Zero keeps the number of segments the setup gives; any other number replaces it.
    int lineCount;
    const char *reason;
};

void PrintTo(const ChainCase &c, std::ostream *os) {
    *os << c.name;
}

class ChainRefusal : public ::testing::TestWithParam<ChainCase> {};

// This judges a chain as it stands, with no old value to compare against. Single values are
// reported before the sum: with a NaN length the reason names line-2, although the sum is spoilt
// as well.
TEST_P(ChainRefusal, NamesTheFirstValueNotAllowed) {
    const ChainCase c = GetParam();
    cu::TProblem chain = chainOf(c.setup);
    // Setup yields at least three segments, so a chain of two can only be had by cutting the list
    // afterwards.
    chain.lineLen.resize(c.lineCount != 0 ? c.lineCount : chain.lineLen.count(), 10);
    EXPECT_EQ(cu::chainRefusal(chain).value_or(""), std::string(c.reason));
}

// These limits are wider than those for a typed value. Four lengths of 15 reach exactly three
// bases of 20 and pass, though 0.39 of 60 is 23.4; at 60.1 the base would need 60.1 / 3, about
// 20.033. At the other end the sum has to exceed the base by one finest step, so 20.1 passes and
// 20 does not. Three segments use two loads, which is why a zero third load passes while a zero
// second one is refused.
INSTANTIATE_TEST_SUITE_P(
    Table, ChainRefusal,
    ::testing::Values(
        ChainCase{"startChain", {}, 0, ""}, ChainCase{"fourSegments", {20, four}, 0, ""},
        ChainCase{"twoSegments", {}, 2, "segments: 3 or 4"},
        ChainCase{"lengthLongerThanTheBase", lowBase, 0, ""},
        ChainCase{"lengthBelowTheScale", {20.7, {0, 1, 10, 10, 0}}, 0, ""},
        ChainCase{"sumAtThreeBases", {20, {0, 15, 15, 15, 15}}, 0, ""},
        ChainCase{"sumPastThreeBases",
                  {20, {0, 15, 15, 15, 15.1}},
                  0,
                  "base: more than 20.033 while the lengths add up to 60.1"},
        ChainCase{"sumAFinestStepPastTheBase", {20, {0, 10, 10, 0.1, 0}}, 0, ""},
        ChainCase{"sumAtTheBase",
                  {20, {0, 10, 9.9, 0.1, 0}},
                  0,
                  "base: at most 19.9 while the lengths add up to 20"},
        ChainCase{"lengthNotANumberBeforeTheSum",
                  {20, {0, 10, nan, 10, 0}},
                  0,
                  "line-2: a finite number"},
        ChainCase{
            "lengthTooShortBeforeTheSum", {20, {0, -10, 10, 10, 0}}, 0, "line-1: at least 0.1"},
        ChainCase{"basePast1000", {1001, {0, 900, 900, 900, 0}}, 0, "base: at most 1000"},
        ChainCase{
            "loadOfLoadsMode", {20, {0, 10, 10, 10, 0}, {0, 1, 0, 1}}, 0, "load-2: at least 0.1"},
        ChainCase{"unusedLoad", {20, {0, 10, 10, 10, 0}, {0, 1, 1, 0}}, 0, ""},
        ChainCase{"loadsOfBarsMode", {20, {0, 10, 10, 10, 0}, {0, 0, 0, 0}, false}, 0, ""},
        ChainCase{"unusedLength", {20, {0, 10, 10, 10, -5}}, 0, ""}),
    [](const auto &p) { return std::string(p.param.name); });

// The expected inputs are written out in full, so a value that lands in the wrong box shows up as
// two differences.
struct ValueCase {
    const char *name;
    TField field;
    double value;
    /// The chain's inputs after: base, lengths 1..4, loads 1..3.
    double base;
    std::array<double, 5> lengths;
    std::array<double, 4> loads;
};

void PrintTo(const ValueCase &c, std::ostream *os) {
    *os << c.name;
}

class WithValue : public ::testing::TestWithParam<ValueCase> {};

// A value given whole lands in its box unsnapped, and nothing else moves.
TEST_P(WithValue, PutsTheValueInItsBox) {
    const ValueCase c = GetParam();
    // The starting chain has base 20, four lengths of 8 and unit loads. The delta case expects it
    // back untouched, because the step is not part of the problem.
    const cu::TProblem chain = cu::withValue(chainOf({20, four}), c.field, c.value);
    EXPECT_EQ(chain, chainOf({c.base, c.lengths, c.loads}));
}

// Values such as 16.25 and 6.125 lie off the 0.1 grid, so snapping to any of the steps would
// change them and fail the comparison.
INSTANTIATE_TEST_SUITE_P(
    Table, WithValue,
    ::testing::Values(ValueCase{"baseUnsnapped", base, 16.25, 16.25, four, {0, 1, 1, 1}},
                      ValueCase{"delta", delta, 5, 20, four, {0, 1, 1, 1}},
                      ValueCase{"line2", line(2), 6.125, 20, {0, 8, 6.125, 8, 8}, {0, 1, 1, 1}},
                      ValueCase{"line4", line(4), 9, 20, {0, 8, 8, 8, 9}, {0, 1, 1, 1}},
                      ValueCase{"load1", load(1), 3, 20, four, {0, 3, 1, 1}},
                      ValueCase{"load3", load(3), 0.25, 20, four, {0, 1, 1, 0.25}}),
    [](const auto &p) { return std::string(p.param.name); });

/// Which way a walk leans for a while, and how it steps.
struct Mood {
    // Near 0.5 the walk hovers, while 0.95 drives the values up to their limits and 0.1 drives
    // them down.
    double up;           ///< chance that a step goes up
    // The other draws pick from all the steps, the finest among them, so the finest turns up
    // somewhat more often than this share.
    double finestShare;  ///< chance that the step is the finest, else any
};

// Random walks of steps from the start chains, leaning one way for long runs so that they reach
// bases near 1000 and near the finest step: every chain a step reaches may stand as it is, and
// the value a step gives would be allowed if given whole.
TEST(StepWalk, EveryReachedChainIsAllowed) {
    // The fixed seed makes a failure repeatable with the same standard library. The distributions
    // are not specified bit for bit, so another library may walk a different path.
    std::mt19937 random(20240611);
    const Mood moods[] = {{0.5, 0.5}, {0.8, 0.3}, {0.2, 0.3}, {0.95, 0.1}, {0.5, 1}, {0.1, 0.5}};
    for (const int count : {3, 4})
        for (const bool loadsMode : {true, false}) {
            // Each combination starts from its own default chain, but the generator runs on, so
            // the four walks do not repeat the same draws.
            cu::TProblem chain;
            chain.loadsMode = loadsMode;
            cu::loadDefaults(chain, count);
            for (int i = 0; i < 40000; ++i) {
                // A mood lasts 2000 passes and the six of them fill 12000, so the 40000 passes go
                // round three times and then repeat the first two moods.
                const Mood mood = moods[(i / 2000) % std::size(moods)];
                const TField field =
                    boxes[std::uniform_int_distribution<std::size_t>(0, boxes.size() - 1)(random)];
                const bool finest = std::bernoulli_distribution(mood.finestShare)(random);
                // The draw starts at 1 because index 0 is not a usable step and would only produce
                // refusals.
                const auto deltaIndex = static_cast<std::uint8_t>(
                    finest ? 1 : std::uniform_int_distribution<int>(1, cu::stepCount)(random));
                // The wheel is used because it moves all kinds of field the same way, so the
                // mood's chance of going up means the same for each. With arrows the base would
                // rise while the lengths fell.
                const auto input = std::bernoulli_distribution(mood.up)(random)
                                       ? TStepInput::wheelTowards
                                       : TStepInput::wheelAway;
                // A value typed into any box that the model allows leaves a chain it allows.
                const double typed = std::exp(std::uniform_real_distribution<double>(
                    std::log(0.05), std::log(1100.0))(random));
                // The typed value is spread evenly over the logarithm from 0.05 to 1100, so small
                // and large sizes are both tried, including some beyond the limits of 0.1 and
                // 1000. It goes into a copy only: the walk itself advances by steps alone.
                if (!cu::valueRefusal(chain, field, typed)) {
                    ASSERT_EQ(cu::chainRefusal(cu::withValue(chain, field, typed)).value_or(""), "")
                        << cu::fieldName(field, loadsMode) << " typed " << typed << " into "
                        << chains::problemText(chain);
                }
                const auto next = cu::stepField(chain, deltaIndex, field, input);
                // A step of the step box leaves the problem as it was, and the index is drawn
                // afresh on each pass, so there is nothing to check or carry over.
                if (!next || field == delta) continue;
                const double value = *cu::valueOf(next->problem, field);
                SCOPED_TRACE(testing::Message()
                             << count << " segments, loads mode " << loadsMode << ", step " << i
                             << ": " << cu::fieldName(field, loadsMode) << " to " << value << " by "
                             << cu::deltas[deltaIndex] << " on " << chains::problemText(chain));
                // This has to run against the chain before the step. A value that already stands
                // in its box is allowed to stay, so after the assignment below the check could
                // pass without testing anything.
                ASSERT_EQ(cu::valueRefusal(chain, field, value).value_or(""), "");
                chain = next->problem;
                ASSERT_EQ(cu::chainRefusal(chain).value_or(""), "");
            }
        }
}

}  // namespace
