// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/chain_line.h"
#include "model/statics.h"
#include "model/words.h"

// The forces table and the sentence of an equilibrium, worked by hand where the books ask for
// them: the depths and sags of the joints, the members' forces and angles, the reactions and
// their angles, the largest force and where it is, the whole length.
namespace cu = calc_unit;

namespace {

cu::TProblem problemOf(const std::string &line) {
    cu::TProblem problem;
    EXPECT_EQ(cu::readChainLine(line, problem), "") << line;
    return problem;
}

std::vector<cu::TForceRow> rowsOf(const std::string &line) {
    const cu::TProblem problem = problemOf(line);
    return cu::forceRows(problem, cu::trueEquilibrium(problem));
}

std::string sentenceOf(const std::string &line) {
    const cu::TProblem problem = problemOf(line);
    return cu::equilibriumSentence(problem, cu::trueEquilibrium(problem));
}

/// The rows as "name | value | note" lines, to compare whole tables and show them on failure.
std::vector<std::string> linesOf(const std::vector<cu::TForceRow> &rows) {
    std::vector<std::string> lines;
    for (const cu::TForceRow &row : rows)
        lines.push_back(row.name + " | " + row.value + " | " + row.note);
    return lines;
}

/// The row called name; an empty row if there is none.
cu::TForceRow rowNamed(const std::vector<cu::TForceRow> &rows, const std::string &name) {
    for (const cu::TForceRow &row : rows)
        if (row.name == name) return row;
    ADD_FAILURE() << "no row " << name;
    return {};
}

}  // namespace

// Loads of 6 at a third and two thirds of a base of 12, support 2 six higher, joint 1 three
// below the chord: a simple beam's moment there is 6 x 4 = 24, so H = 24 / 3 = 8, and joint 2,
// of the same moment, also lies 3 below the chord. The chord rises 2 over each third: the joints
// lie 1 below and 1 above support 1, and the members run (4, 1), (4, -2) and (4, -5): forces
// 8 sqrt(1 + 1/16), 8 sqrt(1 + 1/4), 8 sqrt(1 + 25/16), V1 = 8 / 4 and V2 = 8 x 5 / 4.
TEST(ForceRows, EveryNumberTheBooksAskFor) {
    const std::vector<std::string> expected{
        "T1 | 8.246 kN | tension",
        "T2 | 8.944 kN | tension",
        "T3 | 12.806 kN | tension",
        "H | 8.000 kN | pulls the supports together",
        "V1 | 2.000 kN | ",
        "V2 | 10.000 kN | ",
        "total load | 12.000 kN | ",
        "line 1 angle | 14.036\u00b0 | below the horizontal",
        "line 2 angle | 26.565\u00b0 | above the horizontal",
        "line 3 angle | 51.340\u00b0 | above the horizontal",
        "joint 1 depth | 1.000 m | below support 1",
        "joint 1 sag | 3.000 m | below the chord",
        "joint 2 depth | 1.000 m | above support 1",
        "joint 2 sag | 3.000 m | below the chord",
        "R1 | 8.246 kN | support 1's force on the chain",
        "R1 angle | 14.036\u00b0 | above the horizontal, away from support 2",
        "R2 | 12.806 kN | support 2's force on the chain",
        "R2 angle | 51.340\u00b0 | above the horizontal, away from support 1",
        "largest force | 12.806 kN | line 3, at support 2",
        "total length | 14.998 m | ",
    };
    EXPECT_EQ(linesOf(rowsOf("base=12 height=6 positions=4,8 loads=6,6 sag=1:3 units=kN,m")),
              expected);
}

// Without units the numbers stand alone, as they always have, and the angles' notes say they are
// degrees; the rows of the forces come first as they always have.
TEST(ForceRows, WithoutUnitsTheNumbersStandAlone) {
    const std::vector<cu::TForceRow> rows = rowsOf("base=20 lengths=10,10,10 loads=1,1");
    const std::vector<std::string> lines = linesOf(rows);
    const std::vector<std::string> forces{
        "T1 | 1.155 | tension", "T2 | 0.577 | tension",
        "T3 | 1.155 | tension", "H | 0.577 | pulls the supports together",
        "V1 | 1.000 | ",        "V2 | 1.000 | ",
        "total load | 2.000 | "};
    ASSERT_GT(lines.size(), forces.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 7), forces);
    for (const cu::TForceRow &row : rows) {
        EXPECT_EQ(row.value.find_first_not_of("-0123456789."), std::string::npos) << row.name;
        if (row.name.ends_with(" angle")) {
            EXPECT_TRUE(row.note.starts_with("degrees ")) << row.name;
        }
    }
    EXPECT_EQ(rowNamed(rows, "largest force").note, "lines 1 and 3, at both supports");
    EXPECT_EQ(rowNamed(rows, "R2 angle").value, "60.000");
}

struct StatusCase {
    const char *name;
    std::string line;
    /// Rows and the value and note each must have.
    std::vector<cu::TForceRow> rows;
};

class ForceRowsOfAStatus : public testing::TestWithParam<StatusCase> {};

// What the rows say where the chain does not simply hang: a slack line counts its whole length
// and leaves its support without a force, whose direction is none; a taut chain's reactions and
// largest force have no bound, its reactions run along the straight chain.
TEST_P(ForceRowsOfAStatus, SaysWhatItCan) {
    const std::vector<cu::TForceRow> rows = rowsOf(GetParam().line);
    for (const cu::TForceRow &want : GetParam().rows) {
        const cu::TForceRow row = rowNamed(rows, want.name);
        EXPECT_EQ(row.value, want.value) << want.name;
        EXPECT_EQ(row.note, want.note) << want.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, ForceRowsOfAStatus,
    testing::Values(
        StatusCase{"slack",
                   "base=15 lengths=2,2,16 loads=1,1",
                   {{"R2", "0.000", "support 2's force on the chain"},
                    {"R2 angle", "none", "a force of 0 has no direction"},
                    {"R1 angle", "90.000", "degrees above the horizontal, away from support 2"},
                    {"largest force", "2.000", "line 1, at support 1"},
                    {"total length", "20.000", ""}}},
        // Support 2 four above and three across, joined by lines of 2 and 3: the chain lies
        // straight along the 3-4-5 triangle's long side.
        StatusCase{"tautBetweenHeights",
                   "base=3 height=4 lengths=2,3 loads=1",
                   {{"R1", "unbounded", "support 1's force on the chain"},
                    {"R1 angle", "53.130", "degrees below the horizontal, away from support 2"},
                    {"R2 angle", "53.130", "degrees above the horizontal, away from support 1"},
                    {"line 2 angle", "53.130", "degrees above the horizontal"},
                    {"joint 1 sag", "0.000", "below the chord"},
                    {"joint 1 depth", "1.600", "above support 1"},
                    {"largest force", "unbounded", ""},
                    {"total length", "5.000", ""}}}),
    [](const auto &p) { return std::string(p.param.name); });

// An angle is said by its size and which side of the horizontal it lies on, never with a minus
// before "below"; a level member is below by 0, however its angle rounds.
TEST(ForceRows, AnglesSayAboveOrBelowWithoutAMinus) {
    for (const char *line :
         {"base=12 height=6 positions=4,8 loads=6,6 sag=1:3", "base=3 height=4 lengths=2,3 loads=1",
          "base=20 lengths=10,10,10 loads=1,1", "mode=bars base=16 lengths=2,18,2,2"})
        for (const cu::TForceRow &row : rowsOf(line))
            if (row.name.ends_with(" angle") && row.value != "none") {
                EXPECT_NE(row.value.front(), '-') << line << ": " << row.name;
                EXPECT_TRUE(row.note.find("above the horizontal") != std::string::npos ||
                            row.note.find("below the horizontal") != std::string::npos)
                    << line << ": " << row.name;
            }
    const cu::TForceRow level =
        rowNamed(rowsOf("base=20 lengths=10,10,10 loads=1,1"), "line 2 angle");
    EXPECT_EQ(level.value, "0.000");
    EXPECT_EQ(level.note, "degrees below the horizontal");
}

// A depth and a sag are said the same way: the book's chain turned upside down stands above
// support 1 where it hung below it, and above the chord by the sags it hung below it.
TEST(ForceRows, DepthsAndSagsSayAboveOrBelowWithoutAMinus) {
    const cu::TProblem problem = problemOf("base=12 height=6 positions=4,8 loads=6,6 sag=1:3");
    cu::TEquilibrium eq = cu::trueEquilibrium(problem);
    for (cu::TVector &joint : eq.joints) joint.y = -joint.y;
    const std::vector<cu::TForceRow> rows = cu::forceRows(problem, eq);
    const std::vector<std::pair<std::string, std::string>> expected{{"1.000", "above support 1"},
                                                                    {"3.000", "above the chord"},
                                                                    {"1.000", "below support 1"},
                                                                    {"3.000", "above the chord"}};
    const char *names[] = {"joint 1 depth", "joint 1 sag", "joint 2 depth", "joint 2 sag"};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const cu::TForceRow row = rowNamed(rows, names[i]);
        EXPECT_EQ(std::pair(row.value, row.note), expected[i]) << names[i];
    }
}

struct SentenceCase {
    const char *name;
    std::string line;
    std::string sentence;
};

class Sentences : public testing::TestWithParam<SentenceCase> {};

// A problem stated by load positions says what fixes it; one of two chains that meet its largest
// force says which it is; a chain stated by lengths that hangs says nothing.
TEST_P(Sentences, NameTheStatement) {
    EXPECT_EQ(sentenceOf(GetParam().line), GetParam().sentence);
}

INSTANTIATE_TEST_SUITE_P(
    Statements, Sentences,
    testing::Values(
        SentenceCase{"byLengths", "base=20 lengths=10,10,10 loads=1,1", ""},
        SentenceCase{"depth", "base=12 positions=4,8 loads=6,6 depth=2:3",
                     "stated by load positions and the depth of joint 2"},
        SentenceCase{"sag", "base=12 height=6 positions=4,8 loads=6,6 sag=1:3",
                     "stated by load positions and the sag of joint 1"},
        SentenceCase{"pull", "base=12 positions=4,8 loads=6,6 H=8",
                     "stated by load positions and the horizontal pull"},
        SentenceCase{"length", "base=12 positions=4,8 loads=6,6 length=14",
                     "stated by load positions and the length"},
        SentenceCase{"oneChainOfTheLargestForce", "base=12 positions=4,8 loads=6,6 tmax=10",
                     "stated by load positions and the largest force"},
        // Support 2 half a base higher: a largest force of 9.5 is met at two pulls.
        SentenceCase{"twoChainsOfTheLargestForce",
                     "base=101 height=50.5 positions=1 loads=10.1 tmax=9.5",
                     "stated by load positions and the largest force: of the two chains that "
                     "meet it, the one of the larger pull"}),
    [](const auto &p) { return std::string(p.param.name); });
