#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "model/chain_line.h"
#include "model/editor.h"
#include "model/positions.h"
#include "model/statics.h"
#include "tests/support/chains.h"

// The editor as a table of actions and the states they leave, without a window: the problem as
// its chain line, the selection, the step, what is being typed and the shape kept; and what the
// last action said or changed.
namespace cu = calc_unit;

namespace {

using K = cu::TFieldKind;
const cu::TField base{K::base, 0};
const cu::TField delta{K::delta, 0};
cu::TField line(int k) {
    return {K::length, k};
}
cu::TField load(int j) {
    return {K::load, j};
}

cu::TProblem problemOf(const std::string &line) {
    cu::TProblem problem;
    EXPECT_EQ(cu::readChainLine(line, problem), "") << line;
    return problem;
}

std::string lineOf(const cu::TProblem &problem) {
    return cu::writeChainLine(problem);
}

const std::string start = "mode=loads base=20 lengths=10,10,10 loads=1,1";

/// The characters of text typed, then Enter.
std::vector<cu::TAction> typed(const std::string &text) {
    std::vector<cu::TAction> actions;
    for (const char c : text) actions.push_back(cu::TTypeAction{c});
    actions.push_back(cu::TApplyAction{});
    return actions;
}

std::vector<cu::TAction> operator+(std::vector<cu::TAction> a, const std::vector<cu::TAction> &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct EditCase {
    const char *name;
    /// The start: the problem's line, the selected field and the step index.
    std::string line;
    cu::TField selected;
    std::uint8_t deltaIndex;
    std::vector<cu::TAction> actions;
    /// After them: the problem's line, the selection, the step, the typed text and the kept
    /// problem's line ("" for none), what the last action said and how it named its change.
    std::string lineAfter;
    cu::TField selectedAfter;
    std::uint8_t deltaAfter;
    std::string typing;
    std::string kept;
    std::string refusal;
    std::string change;
};

void PrintTo(const EditCase &c, std::ostream *out) {
    *out << c.name;
}

class Editor : public ::testing::TestWithParam<EditCase> {};

TEST_P(Editor, ActionsLeaveTheState) {
    const EditCase &c = GetParam();
    cu::TEditorState state;
    state.problem = problemOf(c.line);
    state.selected = c.selected;
    state.deltaIndex = c.deltaIndex;
    cu::TEditorUpdate last{state, {}, {}};
    for (const cu::TAction &action : c.actions) {
        last = cu::update(state, action);
        state = last.state;
    }
    EXPECT_EQ(lineOf(state.problem), c.lineAfter);
    EXPECT_EQ(state.selected, c.selectedAfter);
    EXPECT_EQ(state.deltaIndex, c.deltaAfter);
    EXPECT_EQ(state.typing ? state.typing->text : "", c.typing);
    EXPECT_EQ(state.kept ? lineOf(*state.kept) : "", c.kept);
    EXPECT_EQ(last.refusal, c.refusal);
    EXPECT_EQ(last.change ? last.change->what : "", c.change);
}

using cu::TStepInput;
const cu::TAction up = cu::TStepAction{TStepInput::arrowUp};
const cu::TAction down = cu::TStepAction{TStepInput::arrowDown};
const cu::TAction next = cu::TNextAction{};
const cu::TAction previous = cu::TPreviousAction{};
const cu::TAction escape = cu::TEscapeAction{};
const cu::TAction keep = cu::TKeepAction{};

INSTANTIATE_TEST_SUITE_P(
    Table, Editor,
    ::testing::Values(
        // Steps keep the limits of the boxes; the arrows move a load against its value.
        EditCase{"stepLoad",
                 start,
                 load(1),
                 1,
                 {up},
                 "mode=loads base=20 lengths=10,10,10 loads=0.9,1",
                 load(1),
                 1,
                 "",
                 "",
                 "",
                 "step"},
        EditCase{"stepRefusedSilently",
                 "mode=loads base=27 lengths=10,10,10 loads=1,1",
                 base,
                 4,
                 {up},
                 "mode=loads base=27 lengths=10,10,10 loads=1,1",
                 base,
                 4,
                 "",
                 "",
                 "",
                 ""},
        EditCase{"stepOfTheStep", start, delta, 3, {up}, start, delta, 4, "", "", "", ""},
        // A hidden load box of bars takes no step and no typing.
        EditCase{"hiddenLoadOfBars", "mode=bars base=20 lengths=10,10,10", load(1), 1,
                 std::vector<cu::TAction>{up, cu::TTypeAction{'5'}},
                 "mode=bars base=20 lengths=10,10,10", load(1), 1, "", "", "", ""},
        // Typed values meet what the model takes, not the step limits: the base first, then
        // the lengths, through a taut chain on the way.
        EditCase{"typingInAnyOrder", start, line(1), 1,
                 typed("6") + std::vector<cu::TAction>{next} + typed("8") +
                     std::vector<cu::TAction>{next} + typed("6") +
                     std::vector<cu::TAction>{previous, previous, previous, previous} + typed("16"),
                 "mode=loads base=16 lengths=6,8,6 loads=1,1", base, 1, "", "", "", "base typed"},
        EditCase{"typingDeepSag", start, base, 1, typed("2"),
                 "mode=loads base=2 lengths=10,10,10 loads=1,1", base, 1, "", "", "", "base typed"},
        EditCase{
            "typingShowsTheText",
            start,
            line(2),
            1,
            {cu::TTypeAction{'1'}, cu::TTypeAction{','}, cu::TTypeAction{'2'}, cu::TTypeAction{'5'},
             cu::TTypeAction{'5'}, cu::TTypeAction{'5'}, cu::TTypeAction{'.'}},
            start,
            line(2),
            1,
            "1.255",
            "",
            "",
            ""},
        EditCase{"backspaceToNothingEnds",
                 start,
                 line(2),
                 1,
                 {cu::TTypeAction{'4'}, cu::TBackspaceAction{}},
                 start,
                 line(2),
                 1,
                 "",
                 "",
                 "",
                 ""},
        EditCase{"negativeLength", start, line(2), 1, typed("-5"), start, line(2), 1, "", "",
                 "line-2: a length is never negative", ""},
        EditCase{"minusOnlyFirst",
                 start,
                 line(2),
                 1,
                 {cu::TTypeAction{'5'}, cu::TTypeAction{'-'}},
                 start,
                 line(2),
                 1,
                 "5",
                 "",
                 "",
                 ""},
        EditCase{"notANumber", start, load(2), 1, typed("."), start, load(2), 1, "", "",
                 "load-2: '.' is not a number", ""},
        EditCase{"zeroLength", start, line(3), 1, typed("0"), start, line(3), 1, "", "",
                 "line-3: a finite positive number", ""},
        EditCase{"stepTyped", start, delta, 1, typed("5"), start, delta, 6, "", "", "", ""},
        EditCase{"stepNotOneOfThem", start, delta, 1, typed("0.3"), start, delta, 1, "", "",
                 "delta: one of 0.1, 0.2, 0.5, 1, 2, 5, 10, 20, 50", ""},
        EditCase{"arrowEndsTypingUnapplied",
                 start,
                 line(2),
                 4,
                 {cu::TTypeAction{'7'}, up},
                 "mode=loads base=20 lengths=10,9,10 loads=1,1",
                 line(2),
                 4,
                 "",
                 "",
                 "",
                 "step"},
        // The order of the boxes: three segments pass by the fourth's and the third load's;
        // bars pass through their hidden loads; other counts have the base and the step.
        EditCase{
            "nextSkipsTheFourth", start, line(3), 1, {next}, start, load(1), 1, "", "", "", ""},
        EditCase{
            "nextWrapsAfterTheLastLoad", start, load(2), 1, {next}, start, base, 1, "", "", "", ""},
        EditCase{"previousFromTheBase",
                 "mode=loads base=20 lengths=8,8,8,8 loads=1,1,1",
                 base,
                 1,
                 {previous},
                 "mode=loads base=20 lengths=8,8,8,8 loads=1,1,1",
                 load(3),
                 1,
                 "",
                 "",
                 "",
                 ""},
        EditCase{"barsPassThroughLoads",
                 "mode=bars base=20 lengths=10,10,10",
                 line(3),
                 1,
                 {next},
                 "mode=bars base=20 lengths=10,10,10",
                 load(1),
                 1,
                 "",
                 "",
                 "",
                 ""},
        EditCase{"fiveSegmentsBaseAndStep",
                 "mode=bars base=20 lengths=6,6,6,6,6",
                 line(2),
                 1,
                 {next, next},
                 "mode=bars base=20 lengths=6,6,6,6,6",
                 delta,
                 1,
                 "",
                 "",
                 "",
                 ""},
        // Mode, count and reset bring the defaults of the count; the mode keeps it.
        EditCase{"barsKeepFour",
                 "mode=loads base=13 lengths=8,8,8,9 loads=1,2,1",
                 line(1),
                 2,
                 {cu::TModeAction{false}},
                 "mode=bars base=20 lengths=8,8,8,8",
                 line(1),
                 2,
                 "",
                 "",
                 "",
                 "mode"},
        EditCase{"countThree",
                 "mode=loads base=13 height=2 lengths=8,8,8,9 loads=1,2,1",
                 line(1),
                 2,
                 {cu::TCountAction{3}},
                 start,
                 line(1),
                 2,
                 "",
                 "",
                 "",
                 "count"},
        EditCase{"resetFive",
                 "mode=bars base=12 lengths=1,2,3,4,5",
                 base,
                 1,
                 {cu::TResetAction{}},
                 "mode=bars base=20 lengths=6,6,6,6,6",
                 base,
                 1,
                 "",
                 "",
                 "",
                 "reset"},
        EditCase{"resetOfTheStartChainIsNoChange",
                 start,
                 base,
                 1,
                 {cu::TResetAction{}},
                 start,
                 base,
                 1,
                 "",
                 "",
                 "",
                 ""},
        // A problem from elsewhere, where the model takes it.
        EditCase{"paste",
                 start,
                 load(1),
                 1,
                 {cu::TReplaceAction{problemOf("base=10 height=-2 lengths=3,3,3,3,3 loads=1,2,3,4"),
                                     "paste"}},
                 "mode=loads base=10 height=-2 lengths=3,3,3,3,3 loads=1,2,3,4",
                 load(1),
                 1,
                 "",
                 "",
                 "",
                 "paste"},
        EditCase{"pasteRefused",
                 start,
                 load(1),
                 1,
                 {cu::TReplaceAction{chains::makeProblem(true, 10, {3, 3, 3}, {1}), "paste"}},
                 start,
                 load(1),
                 1,
                 "",
                 "",
                 "loads: 2 needed, not 1",
                 ""},
        // A kept shape stays while values change; Escape clears it once nothing else is on.
        EditCase{"keepThenStep",
                 start,
                 load(1),
                 1,
                 {keep, up},
                 "mode=loads base=20 lengths=10,10,10 loads=0.9,1",
                 load(1),
                 1,
                 "",
                 start,
                 "",
                 "step"},
        EditCase{"escapeEndsTypingFirst",
                 start,
                 load(1),
                 1,
                 {keep, cu::TTypeAction{'3'}, escape},
                 start,
                 load(1),
                 1,
                 "",
                 start,
                 "",
                 ""},
        EditCase{"escapeClearsTheKept",
                 start,
                 load(1),
                 1,
                 {keep, escape},
                 start,
                 load(1),
                 1,
                 "",
                 "",
                 "",
                 ""},
        // Support 2 follows the pointer on the step's grid, stops where the chain would have no
        // shape, and Escape gives it back.
        EditCase{"drag",
                 start,
                 base,
                 4,
                 {cu::TDragStartAction{}, cu::TDragToAction{24.6, -5.3}, cu::TDragEndAction{}},
                 "mode=loads base=25 height=5 lengths=10,10,10 loads=1,1",
                 base,
                 4,
                 "",
                 "",
                 "",
                 "drag"},
        EditCase{"dragStopsWithTheShape",
                 start,
                 base,
                 4,
                 {cu::TDragStartAction{}, cu::TDragToAction{25, -5}, cu::TDragToAction{40, 0}},
                 "mode=loads base=25 height=5 lengths=10,10,10 loads=1,1",
                 base,
                 4,
                 "",
                 "",
                 "",
                 ""},
        EditCase{"dragEscaped",
                 start,
                 base,
                 4,
                 {cu::TDragStartAction{}, cu::TDragToAction{25, -5}, escape},
                 start,
                 base,
                 4,
                 "",
                 "",
                 "",
                 ""},
        EditCase{"dragBackToItsStartIsNoChange",
                 start,
                 base,
                 4,
                 {cu::TDragStartAction{}, cu::TDragToAction{25, -5}, cu::TDragToAction{20, 0},
                  cu::TDragEndAction{}},
                 start,
                 base,
                 4,
                 "",
                 "",
                 "",
                 ""}),
    [](const auto &p) { return std::string(p.param.name); });

// An undo puts back the problem, the selection and the step it kept, and leaves the shape kept
// to compare and ends what is being typed.
TEST(Restored, ProblemSelectionAndStepComeBack) {
    cu::TEditorState stored;
    stored.problem = problemOf("mode=bars base=15 lengths=2,2,16");
    stored.selected = base;
    stored.deltaIndex = 5;
    cu::TEditorState current;
    current.kept = problemOf(start);
    current.typing = cu::TTyping{line(1), "4"};
    const cu::TEditorState back = cu::restored(current, stored);
    EXPECT_EQ(back.problem, stored.problem);
    EXPECT_EQ(back.selected, base);
    EXPECT_EQ(back.deltaIndex, 5);
    EXPECT_EQ(back.kept, current.kept);
    EXPECT_FALSE(back.typing);
}

// The boxes a problem shows: the loads of lines only, three or four segments by lengths only.
TEST(Boxes, ShownByTheProblem) {
    const cu::TProblem lines = problemOf(start);
    EXPECT_TRUE(cu::boxShown(lines, load(2)));
    EXPECT_FALSE(cu::boxShown(lines, load(3)));
    EXPECT_FALSE(cu::boxShown(lines, line(4)));
    EXPECT_FALSE(cu::boxShown(problemOf("mode=bars base=20 lengths=10,10,10"), load(1)));
    const cu::TProblem five = problemOf("base=20 lengths=5,5,5,5,5 loads=1,1,1,1");
    EXPECT_TRUE(cu::boxShown(five, base));
    EXPECT_TRUE(cu::boxShown(five, delta));
    EXPECT_FALSE(cu::boxShown(five, line(1)));
    EXPECT_FALSE(cu::boxShown(problemOf("base=10 positions=3,6 loads=1,1 H=2"), line(1)));
}

}  // namespace

// ---- units ----

namespace {

// Units that a chain line writes and reads back: both words of letters, or neither.
TEST(Units, WordsALineHolds) {
    EXPECT_EQ(cu::unitsRefusal({}), std::nullopt);
    EXPECT_EQ(cu::unitsRefusal({"kN", "m"}), std::nullopt);
    EXPECT_EQ(cu::unitsRefusal({"kN", ""}), "units: a force word and a length word, or neither");
    EXPECT_EQ(cu::unitsRefusal({"", "ft"}), "units: a force word and a length word, or neither");
    EXPECT_EQ(cu::unitsRefusal({"kilonewton", "m"}), "units: 'kilonewton' is not 1 to 8 letters");
    EXPECT_EQ(cu::unitsRefusal({"kN", "m2"}), "units: 'm2' is not 1 to 8 letters");
}

}  // namespace
