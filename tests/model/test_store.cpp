// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "model/chain_line.h"
#include "model/positions.h"
#include "model/statics.h"
#include "model/store.h"
#include "tests/support/chains.h"

// The editor as a table of actions and the states they leave, without a window: the problem as
// its chain line, the selection, the step, what is being typed and the shape kept; and what the
// last action said or changed.
namespace cu = calc_unit;

namespace {

using K = cu::TFieldKind;
// The base and the step are single boxes, so their index stays 0; the length and load boxes are
// told apart by the index that `line` and `load` below fill in.
const cu::TField base{K::base, 0};
const cu::TField delta{K::delta, 0};
// Counts from 1, like the refusals that name the box: `line(2)` is the box of "line-2: a length is
// never negative".
cu::TField line(int k) {
    return {K::length, k};
}
// Counts from 1 as well. A chain of n segments has n - 1 loads, so with three segments `load(2)`
// is the last one and `load(3)` names a box that isn't shown.
cu::TField load(int j) {
    return {K::load, j};
}

// The reader returns its complaint as text, "" when the line was read. The check is not fatal, so
// a line with a slip in it is reported with its text and the caller still gets a problem and goes
// on.
cu::TProblem problemOf(const std::string &line) {
    cu::TProblem problem;
    EXPECT_EQ(cu::readChainLine(line, problem), "") << line;
    return problem;
}

// States are compared as written lines, which makes a failure readable and fixes one form for each
// problem: the paste row reads "base=10 height=-2 ..." and gets it back with "mode=loads" in
// front, and a height of 0 isn't written at all.
std::string lineOf(const cu::TProblem &problem) {
    return cu::writeChainLine(problem);
}

// This has to equal the default chain of three segments with loads, because the `countThree` and
// `resetOfTheStartChainIsNoChange` rows expect count and reset to land exactly here. It has slack:
// 30 of length over a base of 20.
const std::string start = "mode=loads base=20 lengths=10,10,10 loads=1,1";

/// The characters of text typed, then Enter.
std::vector<cu::TAction> typed(const std::string &text) {
    // One action per character, as keys arrive, so the filtering of single characters is tested
    // too: typed("16") makes three actions, '1', '5' or the like being no shortcut for a whole
    // value.
    std::vector<cu::TAction> actions;
    for (const char c : text) actions.push_back(cu::TTypeAction{c});
    actions.push_back(cu::TApplyAction{});
    return actions;
}

// Lets the tables join typed values and single actions in the order they happen. A bare brace list
// can't be an operand of +, which is why the rows spell out `std::vector<cu::TAction>{next}`. The
// left side is taken by value and extended, so a long sum keeps passing its own temporary along.
std::vector<cu::TAction> operator+(std::vector<cu::TAction> a, const std::vector<cu::TAction> &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// One row of the table: a start, the actions and the whole outcome. The state is judged after the
// last action only, and so are `refusal` and `change`; a refusal in the middle of a row would show
// only through the state it leaves.
struct EditCase {
    const char *name;
    /// The start: the problem's line, the selected field and the step index.
    std::string line;
    // May be a box that the problem hides: `hiddenLoadOfBars` selects a load of a chain that has
    // none.
    cu::TField selected;
    // Counts from 1 through 0.1, 0.2, 0.5, 1, 2, 5, 10, 20, 50. With 1 an arrow moves a load from
    // 1 to 0.9, with 4 it moves a length from 10 to 9, and typing 5 into the step's box gives 6.
    std::uint8_t deltaIndex;
    std::vector<cu::TAction> actions;
    /// After them: the problem's line, the selection, the step, the typed text and the kept
    /// problem's line ("" for none), what the last action said and how it named its change.
    std::string lineAfter;
    cu::TField selectedAfter;
    std::uint8_t deltaAfter;
    std::string typing;
    std::string kept;
    // Stays "" both when the action was taken and when it was passed over without a word, as a
    // step beyond a box's limit is; the state columns tell the two apart.
    std::string refusal;
    // Stays "" when the problem is the same afterwards, so moving the selection or changing the
    // step has no name. A drag is named on its release: `dragStopsWithTheShape` ends while the
    // support is still held and expects "".
    std::string change;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of `EditCase`.
// Without it a failing row would be printed as the bytes of the struct.
void PrintTo(const EditCase &c, std::ostream *out) {
    *out << c.name;
}

// Holds nothing itself: each row builds its own store in the test body, so rows can't influence
// one another.
class Editor : public ::testing::TestWithParam<EditCase> {};

// Feeds the actions through `update` one by one, each on the store the one before returned, then
// compares every part of the outcome that the row names.
TEST_P(Editor, ActionsLeaveTheState) {
    const EditCase &c = GetParam();
    // Begins with an empty store instead of `startState()`, so only the three fields set below
    // come from the row, and nothing is typed, kept or in the history.
    cu::TStore state;
    state.problem = problemOf(c.line);
    state.selected = c.selected;
    state.deltaIndex = c.deltaIndex;
    // Seeded with the start, so the checks after the loop have something to read even for a row
    // without actions.
    cu::TStoreUpdate last{state, {}, {}};
    for (const cu::TAction &action : c.actions) {
        // `update` hands back a new store together with what it said. `last` outlives the loop,
        // which is how the refusal and the change of the final action are still there to check.
        last = cu::update(state, action);
        state = last.store;
    }
    EXPECT_EQ(lineOf(state.problem), c.lineAfter);
    EXPECT_EQ(state.selected, c.selectedAfter);
    EXPECT_EQ(state.deltaIndex, c.deltaAfter);
    // Nothing being typed counts as "", which is also how the rows write it: after typing '4' and
    // a backspace, `backspaceToNothingEnds` expects "".
    EXPECT_EQ(state.typing ? state.typing->text : "", c.typing);
    EXPECT_EQ(state.kept ? lineOf(*state.kept) : "", c.kept);
    EXPECT_EQ(last.refusal, c.refusal);
    EXPECT_EQ(last.change, c.change);
}

using cu::TStepInput;
// Up lowers a load or a length by the step (1 to 0.9, 10 to 9) but raises the step itself, from
// index 3 to 4. The loads follow the picture, where up is against their pull.
const cu::TAction up = cu::TStepAction{TStepInput::arrowUp};
const cu::TAction down = cu::TStepAction{TStepInput::arrowDown};
const cu::TAction next = cu::TNextAction{};
const cu::TAction previous = cu::TPreviousAction{};
// Does one thing at a time: it takes back a held drag or ends the typing, and clears the kept
// shape only when neither is on.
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
        // Mode, count and reset bring the defaults of the count; the mode keeps it, and the
        // supports where the other mode's chain hangs on them.
        EditCase{"barsKeepFourAndTheBase",
                 "mode=loads base=13 lengths=8,8,8,9 loads=1,2,1",
                 line(1),
                 2,
                 {cu::TModeAction{false}},
                 "mode=bars base=13 lengths=8,8,8,8",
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
TEST(Undo, ProblemSelectionAndStepComeBack) {
    // The history entry is put together by hand here, so the test covers what undo restores
    // without depending on how an edit records itself.
    cu::TStore current = cu::startState();
    // Differs from the start state in problem and step, so each value that comes back can only
    // have come from this mark.
    const cu::TMark stored{problemOf("mode=bars base=15 lengths=2,2,16"), base, 5, {}};
    // An entry is a name, the mark before the change and the mark after it. Undo goes back to the
    // first mark; the second is what a redo would need.
    current.history.past.push_back({"edit", stored, {current.problem, current.selected, 1, {}}});
    // Set after the entry was made and in neither mark: undo must leave this one alone, whereas
    // the typing set next must end.
    current.kept = problemOf(start);
    current.typing = cu::TTyping{line(1), "4"};
    // The result goes into a store of its own, so `current` is still there to compare the kept
    // shape with.
    const cu::TStore back = cu::update(current, cu::TUndoAction{}).store;
    EXPECT_EQ(back.problem, stored.problem);
    EXPECT_EQ(back.selected, base);
    EXPECT_EQ(back.deltaIndex, 5);
    EXPECT_EQ(back.kept, current.kept);
    EXPECT_FALSE(back.typing);
    // The entry has moved across, not vanished: one fewer behind, one more ahead to redo.
    EXPECT_TRUE(back.history.past.empty());
    EXPECT_EQ(back.history.future.size(), 1u);
}

// The boxes a problem shows: the loads of lines only, three or four segments by lengths only.
TEST(Boxes, ShownByTheProblem) {
    const cu::TProblem lines = problemOf(start);
    // Three segments meet at two joints, so there are two loads: the second box is shown, while
    // the third load and the fourth length are not.
    EXPECT_TRUE(cu::boxShown(lines, load(2)));
    EXPECT_FALSE(cu::boxShown(lines, load(3)));
    EXPECT_FALSE(cu::boxShown(lines, line(4)));
    // Hidden here, although the selection can still pass through it, as the `barsPassThroughLoads`
    // row shows; being shown and being reachable are separate rules.
    EXPECT_FALSE(cu::boxShown(problemOf("mode=bars base=20 lengths=10,10,10"), load(1)));
    // With five segments the length boxes go, even those of segments 1 to 4, and the base and the
    // step remain to be changed.
    const cu::TProblem five = problemOf("base=20 lengths=5,5,5,5,5 loads=1,1,1,1");
    EXPECT_TRUE(cu::boxShown(five, base));
    EXPECT_TRUE(cu::boxShown(five, delta));
    EXPECT_FALSE(cu::boxShown(five, line(1)));
    // This chain is given by the positions of its loads and by H, not by lengths, so there is no
    // length for a box to show.
    EXPECT_FALSE(cu::boxShown(problemOf("base=10 positions=3,6 loads=1,1 H=2"), line(1)));
}

}  // namespace

// ---- units ----

namespace {

// Units that a chain line writes and reads back: both words of letters, or neither.
TEST(Units, WordsALineHolds) {
    // No units at all is a valid choice. The answer is nullopt for a pair that is taken, otherwise
    // the text to show.
    EXPECT_EQ(cu::unitsRefusal({}), std::nullopt);
    EXPECT_EQ(cu::unitsRefusal({"kN", "m"}), std::nullopt);
    // One word without the other is refused from either side, so this and the next check differ
    // only in which one is missing.
    EXPECT_EQ(cu::unitsRefusal({"kN", ""}), "units: a force word and a length word, or neither");
    EXPECT_EQ(cu::unitsRefusal({"", "ft"}), "units: a force word and a length word, or neither");
    // Ten letters, two more than allowed; the next pair fails on its digit instead, being short
    // enough. The message quotes the word at fault, not the pair.
    EXPECT_EQ(cu::unitsRefusal({"kilonewton", "m"}), "units: 'kilonewton' is not 1 to 8 letters");
    EXPECT_EQ(cu::unitsRefusal({"kN", "m2"}), "units: 'm2' is not 1 to 8 letters");
}

}  // namespace

// ---- the history: what each run of actions leaves to undo and redo ----

namespace {

// Sets the fields directly instead of through actions, so the history is still empty and undoing
// everything ends at exactly this problem.
cu::TStore storeAt(const std::string &line, cu::TField selected, std::uint8_t deltaIndex) {
    cu::TStore store = cu::startState();
    store.problem = problemOf(line);
    store.selected = selected;
    store.deltaIndex = deltaIndex;
    return store;
}

// Keeps just the store of each update and drops refusals, change names and effects. A test that
// needs one of those calls `update` itself for its last action.
cu::TStore run(cu::TStore store, const std::vector<cu::TAction> &actions) {
    for (const cu::TAction &action : actions) store = cu::update(store, action).store;
    return store;
}

// Zero repeats give no actions. Used for the row that has to outgrow the undo limit.
std::vector<cu::TAction> times(int n, const std::vector<cu::TAction> &actions) {
    std::vector<cu::TAction> all;
    for (int i = 0; i < n; ++i) all = all + actions;
    return all;
}

// A line that can't be read is reported by `problemOf`, here as for a single problem.
cu::TFileChain titled(const std::string &line, const std::string &title) {
    return {problemOf(line), title, 0};
}

// Order and titles count: two turns from the first chain must reach "three", `Save` compares by
// index and `Shown` expects the second to be called "two". The sheet mixes modes and segment
// counts, so a turn replaces the whole problem and not just its numbers.
const std::vector<cu::TFileChain> fiveChains{
    titled("mode=loads base=20 lengths=9,9,9 loads=1,1", "one"),
    titled("mode=loads base=18 lengths=8,8,8 loads=1,2", "two"),
    titled("mode=bars base=20 lengths=8,8,8,8", "three"),
    titled("mode=loads base=16 lengths=6,6,6,6 loads=1,1,1", "four"),
    titled("mode=bars base=12 lengths=5,5,5", "five")};

// A row always begins at `start` with load 1 selected and a step of 0.1. It tells how actions are
// grouped into changes, which the state after them alone would not show.
struct HistoryCase {
    const char *name;
    std::vector<cu::TAction> actions;
    /// After them: the problem's line, what the changes behind are called (oldest first) and
    /// how many are ahead to redo; then the problem's line once every change is undone.
    std::string lineAfter;
    std::vector<std::string> past;
    // When this isn't 0, the redo walk runs past the state after the actions, so the test skips
    // its last comparison.
    std::size_t future;
    // The start chain in all rows but the one that goes over the undo limit, where the oldest
    // changes are gone.
    std::string lineUndone;
};

void PrintTo(const HistoryCase &c, std::ostream *out) {
    *out << c.name;
}

// For the table only; the test with random actions further down shares the name but is a plain
// TEST and doesn't use this fixture.
class History : public ::testing::TestWithParam<HistoryCase> {};

// Starts from the start chain with load 1 selected and the finest step; every undo then every
// redo walks the whole way back and forth.
TEST_P(History, ChangesToUndo) {
    const HistoryCase &c = GetParam();
    const cu::TStore after = run(storeAt(start, load(1), 1), c.actions);
    EXPECT_EQ(lineOf(after.problem), c.lineAfter);
    // Only the names are compared, oldest first. They show both how many changes a run left and
    // which action each one came from.
    std::vector<std::string> past;
    for (const cu::TChange &change : after.history.past) past.push_back(change.what);
    EXPECT_EQ(past, c.past);
    EXPECT_EQ(after.history.future.size(), c.future);
    EXPECT_LE(after.history.past.size(), cu::undoLimit);

    // Walks on a copy, since `after` is needed again at the end. The loop relies on every undo
    // taking one change off `past`.
    cu::TStore undone = after;
    while (!undone.history.past.empty()) undone = cu::update(undone, cu::TUndoAction{}).store;
    EXPECT_EQ(lineOf(undone.problem), c.lineUndone);
    cu::TStore redone = undone;
    while (!redone.history.future.empty()) redone = cu::update(redone, cu::TRedoAction{}).store;
    // Example: `undoLeavesRedo` ends with two changes ahead. Redoing everything goes on through
    // the reset to the count of four, which is not the state the row ended in, so equality is
    // asked for only if nothing was ahead.
    if (c.future == 0) {
        EXPECT_EQ(redone.problem, after.problem);
    }
}

const cu::TAction undo = cu::TUndoAction{};
const cu::TAction redo = cu::TRedoAction{};
// Three steps of 0.1 down from 1 in doubles: 0.9, 0.8, 0.7000000000000001. Steps aren't rounded,
// and the line writes every digit needed to read the same value back.
const std::string stepped3 = "mode=loads base=20 lengths=10,10,10 loads=0.7000000000000001,1";

INSTANTIATE_TEST_SUITE_P(
    Table, History,
    ::testing::Values(
        HistoryCase{"runOfStepsIsOne", {up, up, up}, stepped3, {"step"}, 0, start},
        HistoryCase{"runBackWhereItBeganIsNone", {up, up, down, down}, start, {}, 0, start},
        HistoryCase{"runGoesOnAfterItCameBack",
                    {up, down, up},
                    "mode=loads base=20 lengths=10,10,10 loads=0.9,1",
                    {"step"},
                    0,
                    start},
        HistoryCase{"clickOnTheSameBoxStartsARun",
                    {up, cu::TSelectAction{load(1)}, up},
                    "mode=loads base=20 lengths=10,10,10 loads=0.8,1",
                    {"step", "step"},
                    0,
                    start},
        HistoryCase{"anotherBoxIsAnotherRun",
                    {up, next, up, previous, up},
                    "mode=loads base=20 lengths=10,10,10 loads=0.8,0.9",
                    {"step", "step", "step"},
                    0,
                    start},
        HistoryCase{"aChangeOfTheStepStartsARun",
                    {up, cu::TSelectAction{delta}, up, cu::TSelectAction{load(1)}, up},
                    "mode=loads base=20 lengths=10,10,10 loads=0.6000000000000001,1",
                    {"step", "step"},
                    0,
                    start},
        HistoryCase{"dragIsOne",
                    {cu::TDragStartAction{}, cu::TDragToAction{24, -3}, cu::TDragToAction{25, -4},
                     cu::TDragEndAction{}},
                    "mode=loads base=25 height=4 lengths=10,10,10 loads=1,1",
                    {"drag"},
                    0,
                    start},
        HistoryCase{"dialogOkIsOne",
                    {cu::TPreviewAction{problemOf("mode=loads base=20 lengths=10,10,10 loads=2,1")},
                     cu::TPreviewAction{problemOf("mode=loads base=20 lengths=10,10,10 loads=2,3")},
                     cu::TEditedAction{problemOf("mode=loads base=20 lengths=10,10,10 loads=2,3")}},
                    "mode=loads base=20 lengths=10,10,10 loads=2,3",
                    {"edit"},
                    0,
                    start},
        HistoryCase{"dialogCancelledIsNone",
                    {cu::TPreviewAction{problemOf("mode=loads base=20 lengths=10,10,10 loads=2,1")},
                     cu::TPreviewAction{}},
                    start,
                    {},
                    0,
                    start},
        HistoryCase{"typedValueIsOne",
                    typed("2.5") + std::vector<cu::TAction>{up},
                    "mode=loads base=20 lengths=10,10,10 loads=2.4000000000000004,1",
                    {"load-1 typed", "step"},
                    0,
                    start},
        HistoryCase{"sheetTurnsAreChanges",
                    {cu::TOpenAction{fiveChains}, cu::TTurnAction{1}, cu::TTurnAction{1}},
                    "mode=bars base=20 lengths=8,8,8,8",
                    {"open", "next chain", "next chain"},
                    0,
                    start},
        HistoryCase{"undoLeavesRedo",
                    {up, cu::TResetAction{}, cu::TCountAction{4}, undo, undo},
                    "mode=loads base=20 lengths=10,10,10 loads=0.9,1",
                    {"step"},
                    2,
                    start},
        HistoryCase{"redoAfterUndo",
                    {up, cu::TCountAction{4}, undo, redo},
                    "mode=loads base=20 lengths=8,8,8,8 loads=1,1,1",
                    {"step", "count"},
                    0,
                    start},
        HistoryCase{"aChangeAfterUndoDropsTheRedo",
                    {up, undo, next, up},
                    "mode=loads base=20 lengths=10,10,10 loads=1,0.9",
                    {"step"},
                    0,
                    start},
        HistoryCase{"undoOfNothingIsNothing", {undo, redo}, start, {}, 0, start},
        // A hundred changes are kept: of 137, undo takes back the last hundred, to the chain
        // after the 37th.
        HistoryCase{"aHundredChangesKept",
                    times(34, {up, cu::TSelectAction{load(1)}, up, cu::TSelectAction{load(1)}, down,
                               cu::TSelectAction{load(1)}, down, cu::TSelectAction{load(1)}}) +
                        std::vector<cu::TAction>{next, up},
                    "mode=loads base=20 lengths=10,10,10 loads=1,0.9",
                    std::vector<std::string>(100, "step"), 0,
                    "mode=loads base=20 lengths=10,10,10 loads=0.9,1"}),
    [](const auto &p) { return std::string(p.param.name); });

// Random actions from seeds: every state reached is one the model takes; undoing every change
// gives back the start, and redoing them all the end.
TEST(History, RandomActionsUndoAndRedo) {
    // Drawn from evenly, so an entry listed twice, like undo, comes up twice as often. Drags,
    // typing and previews can be left open at any point and be met by any other action, and some
    // entries, like the paste of "no chain", are there to be turned down.
    const std::vector<cu::TAction> pool{
        up,
        down,
        cu::TStepAction{cu::TStepInput::wheelAway},
        cu::TStepAction{cu::TStepInput::wheelTowards},
        next,
        previous,
        cu::TSelectAction{base},
        cu::TSelectAction{delta},
        cu::TSelectAction{line(4)},
        cu::TTypeAction{'1'},
        cu::TTypeAction{'5'},
        cu::TTypeAction{'.'},
        cu::TTypeAction{'-'},
        cu::TTypeAction{'0'},
        cu::TBackspaceAction{},
        cu::TApplyAction{},
        escape,
        cu::TModeAction{false},
        cu::TModeAction{true},
        cu::TCountAction{3},
        cu::TCountAction{4},
        cu::TResetAction{},
        keep,
        cu::TDragStartAction{},
        cu::TDragToAction{23.3, -2.6},
        cu::TDragToAction{17.1, 4.4},
        cu::TDragEndAction{},
        undo,
        redo,
        undo,
        cu::TOpenAction{fiveChains},
        cu::TTurnAction{1},
        cu::TTurnAction{-1},
        cu::TPasteAction{"base=10 positions=3,6 loads=1,1 H=2"},
        cu::TPasteAction{"no chain"},
        cu::TPreviewAction{problemOf("base=20 lengths=9,9,9 loads=1,3")},
        cu::TEditedAction{problemOf("base=20 lengths=9,9,9 loads=1,3")}};
    for (unsigned seed = 1; seed <= 40; ++seed) {
        // The standard fixes the numbers this engine yields for a seed, so the seed in a failure
        // message is enough to repeat the run.
        std::mt19937 random(seed);
        cu::TStore store = cu::startState();
        const cu::TProblem first = store.problem;
        // Stays true while the history has been below its limit after each action. Once it is
        // full, the oldest change may have been dropped and undo need not reach the first problem
        // any more.
        bool whole = true;
        for (int i = 0; i < 150; ++i) {
            // The remainder, not a standard distribution, picks the action: distributions may
            // differ between libraries, and the same seed would then give other runs.
            const cu::TAction &action = pool[random() % pool.size()];
            store = cu::update(store, action).store;
            // Checked after every action, not just at the end, so the failure comes at the action
            // that broke the state and not many steps later.
            ASSERT_EQ(cu::problemRefusal(store.problem), std::nullopt) << "seed " << seed;
            ASSERT_GE(store.deltaIndex, 1) << "seed " << seed;
            ASSERT_LE(store.deltaIndex, cu::stepCount) << "seed " << seed;
            ASSERT_LE(store.history.past.size(), cu::undoLimit) << "seed " << seed;
            whole = whole && store.history.past.size() < cu::undoLimit;
            if (store.typing) {
                // Typing must never go on in a box that has disappeared, for instance when the
                // mode or the count changes under it.
                ASSERT_TRUE(cu::boxShown(store.problem, store.typing->field));
            }
        }
        // A held support makes the store pass over undo, and the loop below would then never
        // finish. The release comes first because Escape during a drag would take the drag back;
        // after it, Escape ends any typing.
        store = run(store, {cu::TDragEndAction{}, escape});
        const cu::TStore end = store;
        while (!store.history.past.empty()) store = cu::update(store, undo).store;
        if (whole) {
            EXPECT_EQ(store.problem, first) << "seed " << seed;
        }
        while (!store.history.future.empty()) store = cu::update(store, redo).store;
        // If the random run stopped after an undo, redoing everything goes beyond `end`, so the
        // two are compared only when nothing was ahead.
        if (end.history.future.empty()) {
            EXPECT_EQ(store.problem, end.problem) << "seed " << seed;
        }
    }
}

// A save of a chain file while a sheet is open keeps every chain of it with its title, the one
// shown as it stands; "save this chain" writes that chain alone.
TEST(Save, TheWholeSheetWithItsTitles) {
    // Ends on the third chain with its base stepped, so the sheet holds a change made since it was
    // opened. The save must take that chain as it is now.
    cu::TStore store = run(cu::startState(), {cu::TOpenAction{fiveChains}, cu::TTurnAction{1},
                                              cu::TTurnAction{1}, cu::TSelectAction{base}, up});
    // `update` writes no file; it returns the text and leaves the writing to whoever carries out
    // the effect, so the path needn't exist. The suffix counts in capitals too.
    const cu::TEffect effect = cu::update(store, cu::TSaveAction{"/tmp/class.CHAIN"}).effect;
    ASSERT_TRUE(std::holds_alternative<cu::TWriteTextEffect>(effect));
    // Read back instead of compared as text, so the test holds the content to account and not the
    // layout of the file.
    const cu::TChainFile back = cu::readChainFile(std::get<cu::TWriteTextEffect>(effect).text);
    ASSERT_EQ(back.error, "");
    ASSERT_EQ(back.chains.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(back.chains[i].title, fiveChains[i].title);
        // Index 2 is the chain on show and must come from the store; the other four must be as
        // they were opened.
        EXPECT_EQ(back.chains[i].problem, i == 2 ? store.problem : fiveChains[i].problem);
    }
    // Makes sure the step really changed the shown chain. Otherwise the loop above would also pass
    // for a save that wrote the old one.
    EXPECT_NE(store.problem, fiveChains[2].problem);

    const cu::TEffect alone = cu::update(store, cu::TSaveChainAction{"/tmp/one.chain"}).effect;
    // `std::get` throws when the effect is of another kind, so a refused save fails the test here.
    const cu::TChainFile one = cu::readChainFile(std::get<cu::TWriteTextEffect>(alone).text);
    ASSERT_EQ(one.chains.size(), 1u);
    EXPECT_EQ(one.chains[0].problem, store.problem);

    // Untitled chains of a sheet stay untitled.
    store.sheet->chains[0].title.clear();
    const cu::TEffect untitled = cu::update(store, cu::TSaveAction{"a.chain"}).effect;
    EXPECT_EQ(cu::readChainFile(std::get<cu::TWriteTextEffect>(untitled).text).chains[0].title, "");
}

// What a save asks of the window by the path's suffix.
TEST(Save, ByTheSuffix) {
    const cu::TStore store = cu::startState();
    // Gives the effect alone, for a path that is never touched: each check below is about the
    // choice made from the suffix.
    const auto saving = [&store](const std::string &path) {
        return cu::update(store, cu::TSaveAction{path}).effect;
    };
    // A picture, a PDF or a table of numbers needs what the window shows, so the effect carries
    // just the path and the kind, with no text as a chain file has. Capitals in the suffix make no
    // difference.
    EXPECT_EQ(saving("a/b.png"),
              cu::TEffect(cu::TWriteShownEffect{"a/b.png", cu::TSaveKind::picture}));
    EXPECT_EQ(saving("b.JPEG"),
              cu::TEffect(cu::TWriteShownEffect{"b.JPEG", cu::TSaveKind::picture}));
    EXPECT_EQ(saving("b.pdf"), cu::TEffect(cu::TWriteShownEffect{"b.pdf", cu::TSaveKind::pdf}));
    EXPECT_EQ(saving("b.csv"), cu::TEffect(cu::TWriteShownEffect{"b.csv", cu::TSaveKind::numbers}));
    // The ".chain" belongs to the folder here and the file "x" has no suffix, so nothing is
    // written and the user is told which ones will do.
    EXPECT_EQ(saving("b.chain/x"),
              cu::TEffect(cu::TTellEffect{"Not saved",
                                          "b.chain/x: save as .chain, .png, .jpg, .pdf or .csv"}));
}

// A dragged support lands on the step's grid as the decimal it is: copied, it reads as typed.
TEST(Drag, LandsOnTheStepExactly) {
    // Values on the 0.1 grid, one beside it (3.79) and both signs, since the sign turns over
    // between pointer and height.
    for (const double y : {3.8, 3.79, -1.3, 0.7, 2.2}) {
        const cu::TStore store =
            run(storeAt(start, base, 1),
                {cu::TDragStartAction{}, cu::TDragToAction{20.3, y}, cu::TDragEndAction{}});
        // For 3.79 this is round(-37.9) / 10 = -38 / 10 = -3.8. Dividing a whole number by 10
        // gives the double nearest to the decimal, while multiplying by 0.1 may miss it: 3 * 0.1
        // is 0.30000000000000004. The comparison is exact, so the store has to arrive at the same
        // double.
        const double height = std::round(-y * 10) / 10;
        EXPECT_EQ(store.problem.height, height == 0 ? 0.0 : height) << y;
        EXPECT_EQ(store.problem.base, 20.3);
    }
    const cu::TStore dragged =
        run(storeAt(start, base, 1),
            {cu::TDragStartAction{}, cu::TDragToAction{20, 3.8}, cu::TDragEndAction{}});
    // The same seen from outside: a height off by its last bit would be written here with a long
    // tail of digits.
    EXPECT_EQ(lineOf(dragged.problem), "mode=loads base=20 height=-3.8 lengths=10,10,10 loads=1,1");
}

// While support 2 is held, every input but the drag's own and Escape waits for the release:
// nothing changes, nothing is asked of the window, nothing is kept for undo.
TEST(Drag, TakesOnlyItsOwnInputs) {
    // Left in the middle of a drag, with a shape kept and a length box selected, so that a digit,
    // an undo or a turn would have something to act on if it got through.
    cu::TStore held = run(storeAt(start, line(2), 1),
                          {cu::TKeepAction{}, cu::TDragStartAction{}, cu::TDragToAction{24, -3}});
    for (const cu::TAction &action : std::vector<cu::TAction>{
             cu::TStepAction{cu::TStepInput::arrowUp}, cu::TStepAction{cu::TStepInput::wheelAway},
             cu::TTypeAction{'7'}, cu::TNextAction{}, cu::TSelectAction{base},
             cu::TModeAction{false}, cu::TCountAction{4}, cu::TResetAction{}, cu::TUndoAction{},
             cu::TPasteAction{"base=30 lengths=10,10,10"}, cu::TTurnAction{1}, cu::TForcesAction{},
             cu::TEditAction{}, cu::TSaveAction{"a.chain"}, cu::TAskFileAction{cu::TFileAsk::open},
             cu::THelpAction{}, cu::TPointerAction{}}) {
        // `takes` answers beforehand what `update` then does, and the two must agree. The number
        // in a failure is the place of the action's type in the variant.
        EXPECT_FALSE(cu::takes(held, action)) << action.index();
        const cu::TStoreUpdate ignored = cu::update(held, action);
        // Compares the whole store, so the drag itself, the selection and the history must be
        // untouched as well as the problem.
        EXPECT_EQ(ignored.store, held) << action.index();
        EXPECT_EQ(ignored.effect, cu::TEffect(cu::TNoEffect{})) << action.index();
    }
    EXPECT_FALSE(cu::startsTyping(held, '7'));
    // Escape puts support 2 back where it was picked up but spends itself on that: the kept shape
    // is still there.
    const cu::TStore back = cu::update(held, cu::TEscapeAction{}).store;
    EXPECT_EQ(back.problem, storeAt(start, line(2), 1).problem);
    EXPECT_TRUE(back.kept.has_value());
    // The second way out of the same held state: the drag goes on from where it was and its
    // release makes the new place stay. 23, -2 becomes base 23, height 2.
    const cu::TStore let = run(held, {cu::TDragToAction{23, -2}, cu::TDragEndAction{}});
    EXPECT_EQ(lineOf(let.problem), "mode=loads base=23 height=2 lengths=10,10,10 loads=1,1");
    // With the support let go, an action that was passed over while it was held is answered again.
    EXPECT_EQ(cu::update(let, cu::TAskFileAction{cu::TFileAsk::save}).effect,
              cu::TEffect(cu::TAskFileEffect{cu::TFileAsk::save}));
}

// A click or a wheel turn ends a value being typed unapplied and leaves the kept shape.
TEST(Typing, EndedByThePointer) {
    const cu::TStore typing =
        run(storeAt(start, line(2), 1), {cu::TKeepAction{}, cu::TTypeAction{'7'}});
    ASSERT_TRUE(typing.typing.has_value());
    const cu::TStore clicked = cu::update(typing, cu::TPointerAction{}).store;
    EXPECT_FALSE(clicked.typing.has_value());
    // The typed 7 is gone without having reached the length.
    EXPECT_EQ(clicked.problem, typing.problem);
    EXPECT_TRUE(clicked.kept.has_value());
    // With nothing being typed, a further click changes nothing. In this it differs from Escape,
    // which would now clear the kept shape.
    EXPECT_EQ(cu::update(clicked, cu::TPointerAction{}).store, clicked);
}

// The mode icon keeps where support 2 was dragged to.
TEST(Drag, KeptByASwitchOfMode) {
    const cu::TStore bars =
        run(storeAt(start, base, 1), {cu::TDragStartAction{}, cu::TDragToAction{24, -3},
                                      cu::TDragEndAction{}, cu::TModeAction{false}});
    // Base, height and lengths carry over. The loads have no place in bars, so on the way back
    // they return as the default 1,1.
    EXPECT_EQ(lineOf(bars.problem), "mode=bars base=24 height=3 lengths=10,10,10");
    EXPECT_EQ(lineOf(cu::update(bars, cu::TModeAction{true}).store.problem),
              "mode=loads base=24 height=3 lengths=10,10,10 loads=1,1");
}

// The words and captions the window shows of a store.
TEST(Shown, CaptionsNotesAndTitle) {
    // Captions are C strings, so they are compared by their characters; a plain equality check
    // would compare pointers.
    EXPECT_STREQ(cu::modeCaptions(false).header, "bar-");
    EXPECT_STREQ(cu::modeCaptions(true).button2, "3");
    EXPECT_EQ(cu::wheelStep(120), cu::TStepInput::wheelAway);
    EXPECT_EQ(cu::wheelStep(-120), cu::TStepInput::wheelTowards);
    // A turn of 120 is one step and its sign gives the direction; 240 is taken as no step, not as
    // two.
    EXPECT_EQ(cu::wheelStep(240), std::nullopt);
    const cu::TStore sheet =
        run(cu::startState(), {cu::TOpenAction{fiveChains}, cu::TTurnAction{1}});
    // The note counts from 1: one turn from the first chain is chain 2 of 5. The window title adds
    // the title of the chain on show.
    EXPECT_EQ(cu::standingNote(sheet), "chain 2 of 5: two (Ctrl+Page Down: the next)");
    EXPECT_EQ(cu::windowTitle(sheet), "Quenbry \u2013 two");
    cu::TStore five = cu::startState();
    five.problem = problemOf("base=20 lengths=5,5,5,5,5 loads=1,1,1,1");
    // Five segments have no length boxes, so the standing note says where they can be edited
    // instead.
    EXPECT_EQ(cu::standingNote(five),
              "the chain has 5 segments: Ctrl+E edits it, the boxes step its base and the step");
    // With no sheet open there is no chain title to add, and the name stands alone.
    EXPECT_EQ(cu::windowTitle(cu::startState()), "Quenbry");
}

}  // namespace
