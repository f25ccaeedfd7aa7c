// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "model/chain_line.h"
#include "model/positions.h"
#include "model/problem_edits.h"
#include "model/statics.h"

// The problem dialog's rules without a dialog: what a cell's text is worth, what a row added or
// removed makes of a problem, and a problem stated anew.
namespace cu = calc_unit;

namespace {

cu::TProblem problemOf(const std::string &line) {
    cu::TProblem problem;
    EXPECT_EQ(cu::readChainLine(line, problem), "") << line;
    return problem;
}

std::string lineOf(const cu::TProblem &problem) {
    return cu::writeChainLine(problem);
}

// A cell's text: a number with either point and blanks around it, or words naming the cell.
TEST(Cells, NumberOrWhyNot) {
    struct Case {
        const char *text;
        std::optional<double> number;
        std::string refusal;
    };
    const Case cases[] = {
        {"12", 12, ""},
        {" 4,5\t", 4.5, ""},
        {"-3", -3, ""},
        {"1e3", 1000, ""},
        {"4.", 4, ""},
        {"", std::nullopt, "line-2: no number"},
        {"  ", std::nullopt, "line-2: no number"},
        {"abc", std::nullopt, "line-2: 'abc' is not a number"},
        {"4.5.1", std::nullopt, "line-2: '4.5.1' is not a number"},
        {"1 2", std::nullopt, "line-2: '1 2' is not a number"},
        {"+2", std::nullopt, "line-2: '+2' is not a number"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(cu::cellNumber(c.text), c.number) << c.text;
        EXPECT_EQ(cu::cellRefusal("line-2", c.text).value_or(""), c.refusal) << c.text;
    }
}

struct RowCase {
    const char *name;
    std::string line;
    /// +k splits segment k, -k joins segment k with its neighbour.
    int row;
    /// The problem after it; "" where the model refuses the row.
    std::string after;
};

void PrintTo(const RowCase &c, std::ostream *out) {
    *out << c.name;
}

class Rows : public ::testing::TestWithParam<RowCase> {};

// A split segment joined again gives the problem back: the two are each other's undoing.
TEST_P(Rows, SplitAndJoined) {
    const RowCase &c = GetParam();
    const cu::TProblem problem = problemOf(c.line);
    const int k = std::abs(c.row);
    const std::optional<cu::TProblem> after =
        c.row > 0 ? cu::segmentSplit(problem, k) : cu::segmentsJoined(problem, k);
    EXPECT_EQ(after ? lineOf(*after) : "", c.after);
    if (after && c.row > 0) {
        const std::optional<cu::TProblem> back = cu::segmentsJoined(*after, k);
        ASSERT_TRUE(back);
        EXPECT_EQ(lineOf(*back), c.line);
    }
}

const std::string hundred = [] {
    std::string line = "mode=bars base=20 lengths=1";
    for (int k = 2; k <= cu::dialogMaxSegments; ++k) line += ",1";
    return line;
}();

INSTANTIATE_TEST_SUITE_P(
    Table, Rows,
    ::testing::Values(
        // The new joint carries the load at the end of the segment split.
        RowCase{"splitMiddle", "mode=loads base=20 lengths=10,10,10 loads=1,2", 2,
                "mode=loads base=20 lengths=10,5,5,10 loads=1,2,2"},
        RowCase{"splitLast", "mode=loads base=20 lengths=10,10,10 loads=1,2", 3,
                "mode=loads base=20 lengths=10,10,5,5 loads=1,2,2"},
        RowCase{"splitBar", "mode=bars base=15 lengths=6,6,6,6", 1,
                "mode=bars base=15 lengths=3,3,6,6,6"},
        // Stated by positions: midway along the span of the segment; the depth keeps its joint.
        RowCase{"splitFirstByPositions", "mode=loads base=12 positions=4,8 loads=6,7 depth=2:5", 1,
                "mode=loads base=12 positions=2,4,8 loads=6,6,7 depth=3:5"},
        RowCase{"splitAtTheFactsJointByPositions",
                "mode=loads base=12 positions=4,8 loads=6,7 depth=2:5", 2,
                "mode=loads base=12 positions=4,6,8 loads=6,7,7 depth=3:5"},
        RowCase{"splitLastByPositions", "mode=loads base=12 positions=4,8 loads=6,7 depth=1:4", 3,
                "mode=loads base=12 positions=4,8,10 loads=6,7,7 depth=1:4"},
        RowCase{"splitBeyondTheTable", hundred, 1, ""},
        RowCase{"noSuchSegment", "mode=bars base=15 lengths=6,6,6,6", 5, ""},
        // Joined, the joint between the two goes with its load.
        RowCase{"joinMiddle", "mode=loads base=20 lengths=10,5,5,10 loads=1,2,3", -2,
                "mode=loads base=20 lengths=10,10,10 loads=1,3"},
        RowCase{"joinTheLastTwo", "mode=loads base=20 lengths=10,5,5,10 loads=1,2,3", -3,
                "mode=loads base=20 lengths=10,5,15 loads=1,2"},
        // The last row taken away with the joint before it; support 2 stays.
        RowCase{"removeLast", "mode=loads base=20 lengths=10,5,5,10 loads=1,2,3", -4,
                "mode=loads base=20 lengths=10,5,5 loads=1,2"},
        RowCase{"removeLastBar", "mode=bars base=15 lengths=6,6,6,6", -4,
                "mode=bars base=15 lengths=6,6,6"},
        RowCase{"removeLastByPositions", "mode=loads base=12 positions=2,4,8 loads=1,2,3 H=5", -4,
                "mode=loads base=12 positions=2,4 loads=1,2 H=5"},
        RowCase{"joinAtTheFactsJoint", "mode=loads base=12 positions=2,4,8 loads=1,2,3 sag=2:1", -2,
                "mode=loads base=12 positions=2,8 loads=1,3 sag=2:1"},
        RowCase{"joinLastAtTheFactsJoint",
                "mode=loads base=12 positions=2,4,8 loads=1,2,3 depth=3:5", -4,
                "mode=loads base=12 positions=2,4 loads=1,2 depth=2:5"},
        RowCase{"joinBeforeTheFactsJoint",
                "mode=loads base=12 positions=2,4,8 loads=1,2,3 depth=3:5", -1,
                "mode=loads base=12 positions=4,8 loads=2,3 depth=2:5"},
        RowCase{"joinTwoSegments", "mode=bars base=15 lengths=8,8", -1, ""}),
    [](const auto &p) { return std::string(p.param.name); });

/// The inner joints of problem's equilibrium, which must hang.
std::vector<cu::TVector> jointsOf(const cu::TProblem &problem) {
    const cu::TEquilibrium eq = cu::trueEquilibrium(problem);
    EXPECT_EQ(eq.status, cu::TEquilibriumStatus::hanging) << lineOf(problem);
    return {eq.joints.begin() + 1, eq.joints.end() - 1};
}

void expectNear(const std::vector<cu::TVector> &a, const std::vector<cu::TVector> &b,
                double within) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t j = 0; j < a.size(); ++j) {
        EXPECT_NEAR(a[j].x, b[j].x, within) << "joint " << j + 1;
        EXPECT_NEAR(a[j].y, b[j].y, within) << "joint " << j + 1;
    }
}

const std::string textbook = "mode=loads base=12 height=-3 positions=4,8 loads=6,6 depth=1:4";

// Each fact of the textbook chain's shape, joints (4, 4) and (8, 5): stated anew by it, the
// chain keeps its shape; a joint beyond the loaded ones is the last.
TEST(Restated, EveryFactKeepsTheShape) {
    const cu::TProblem problem = problemOf(textbook);
    const std::vector<cu::TVector> joints{{4, 4}, {8, 5}};
    expectNear(jointsOf(problem), joints, 1e-9);
    struct Case {
        cu::TFactKind kind;
        int joint;
        const char *fact;
    };
    using F = cu::TFactKind;
    for (const Case &c : {Case{F::depth, 2, "depth=2:5"}, Case{F::sag, 2, "sag=2:3"},
                          Case{F::sag, 7, "sag=2:3"}, Case{F::pull, 1, "H=8"},
                          Case{F::tmax, 0, "tmax=11.314"}, Case{F::length, 0, "length=14.252"}}) {
        const cu::TProblem stated = cu::statedByPositionsAs(problem, c.kind, c.joint);
        EXPECT_EQ(lineOf(stated),
                  "mode=loads base=12 height=-3 positions=4,8 loads=6,6 " + std::string(c.fact));
        expectNear(jointsOf(stated), joints, 1e-3);
    }
    const cu::TProblem lengths = cu::statedByLengthsAs(problem);
    EXPECT_EQ(lineOf(lengths), "mode=loads base=12 height=-3 lengths=5.657,4.123,4.472 loads=6,6");
    expectNear(jointsOf(lengths), joints, 1e-3);
    EXPECT_EQ(lineOf(cu::inMode(problem, false)),
              "mode=bars base=12 height=-3 lengths=5.657,4.123,4.472");
}

// A chain stated by lengths takes its joints' places as the positions of its loads.
TEST(Restated, LengthsToPositionsAndBack) {
    const cu::TProblem problem =
        problemOf("mode=loads base=16 height=2 lengths=6,8,6,3 loads=3,5,1");
    const cu::TProblem stated = cu::statedByPositionsAs(problem, cu::TFactKind::depth, 2);
    EXPECT_TRUE(cu::statedByPositions(stated));
    EXPECT_EQ(stated.fact->joint, 2);
    expectNear(jointsOf(stated), jointsOf(problem), 2e-3);
    expectNear(jointsOf(cu::statedByLengthsAs(stated)), jointsOf(problem), 5e-3);
    EXPECT_EQ(cu::statedByLengthsAs(problem), problem);
}

// Without a shape to keep the statement is made up: loads spread evenly with a sag of a quarter
// of the span at the middle, or lengths one and a half times the span; bars stay bars.
TEST(Restated, MadeUpWithoutAShape) {
    EXPECT_EQ(
        lineOf(cu::statedByPositionsAs(problemOf("mode=loads base=20 lengths=5,5,5 loads=1,1"),
                                       cu::TFactKind::depth, 1)),
        "mode=loads base=20 positions=6.667,13.333 loads=1,1 depth=1:5");
    cu::TProblem above = problemOf("mode=loads base=12 positions=4,8 loads=6,6 depth=1:4");
    above.fact->value = -1;
    EXPECT_EQ(lineOf(cu::statedByLengthsAs(above)), "mode=loads base=12 lengths=6,6,6 loads=6,6");
    const cu::TProblem bars = problemOf("mode=bars base=15 lengths=6,6,6,6");
    EXPECT_EQ(cu::statedByPositionsAs(bars, cu::TFactKind::pull, 0), bars);
    EXPECT_EQ(lineOf(cu::inMode(bars, true)), "mode=loads base=15 lengths=6,6,6,6 loads=1,1,1");
}

}  // namespace
