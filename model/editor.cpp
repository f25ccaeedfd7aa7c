/*
 * Works out the next editor state from a state and one action, on a copy, so the caller's state
 * stays as it was. update passes both to act, which picks a branch by the action's type at compile
 * time. Most branches end in changed, which reports a change for undo when the problem differs, or
 * in unchanged, which reports none but may still carry a new selection, step or refusal. A typed
 * value gathers in state.typing until apply checks it and puts it into the problem. A drag moves
 * the problem itself while dragFrom holds the one it began with, and its end reports a single
 * change.
 */
#include "model/editor.h"
#include "model/problem_edits.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <type_traits>

#include "model/calc_unit.h"
#include "model/chain_line.h"
#include "model/positions.h"
#include "model/statics.h"

namespace calc_unit {

namespace {

using K = TFieldKind;

/// Three or four segments stated by lengths: the chains the value boxes describe.
bool boxesDescribe(const TProblem &problem) {
    const int n = lineCount(problem);
    return (n == 3 || n == 4) && !statedByPositions(problem);
}

/// The value nearest to x on the grid of step.
double nearestOnGrid(double x, double step) {
    // In the default rounding mode a tie goes to the even multiple: x 1.25 on a step of 0.5 is 2.5
    // steps, which rounds to 2 and gives 1.0.
    return step * std::nearbyint(x / step);
}

/// What a value of field is called where it may not be negative: "a length", "the base".
std::string valueWord(TField field) {
    switch (field.kind) {
        case K::base:
            return "the base";
        case K::delta:
            return "the step";
        case K::length:
            return "a length";
        case K::load:
            return "a load";
        case K::position:
            return "a position";
        case K::height:
            break;
    }
    return "the height";
}

// What is unchanged is the undo record, not the state: callers pass states with a new selection, a
// new step or, during a drag, even a new problem.
TEditorUpdate unchanged(TEditorState state, std::string refusal = {}) {
    return {std::move(state), std::move(refusal), std::nullopt};
}

// Whatever the caller set in state beforehand, such as deltaIndex or the sheet, is kept even when
// the problem turns out equal and no change is reported.
TEditorUpdate changed(TEditorState state, TProblem problem, TChange change) {
    if (problem == state.problem) return unchanged(std::move(state));
    state.problem = std::move(problem);
    return {std::move(state), {}, std::move(change)};
}

/// Appends c to the typed text where the number stays one.
void typeInto(TTyping &typing, char c) {
    if (c == ',') c = '.';
    std::string &text = typing.text;
    if (static_cast<int>(text.size()) >= maxTypedLength) return;
    // A minus counts only as the first character; later ones are dropped without a refusal.
    if (c == '-') {
        if (text.empty()) text.push_back(c);
        return;
    }
    // The size less the position of the point counts the point and the decimals after it. "1.23"
    // gives 3 and takes one more digit; "1.234" gives 4, which is over maxTypedDecimals, so the
    // next is dropped.
    const std::size_t point = text.find('.');
    if (point != std::string::npos &&
        (c == '.' || static_cast<int>(text.size() - point) > maxTypedDecimals))
        return;
    text.push_back(c);
}

// Takes the typed text through checks from narrow to wide: the text as a number, its sign, the
// value for its field, then the whole problem it would make. The first that fails supplies the
// refusal, and the problem stays as it was.
TEditorUpdate apply(TEditorState state) {
    if (!state.typing) return unchanged(std::move(state));
    // Copied out before the reset destroys it. Typing ends here whatever follows, so a refused
    // text is not left for further editing.
    const TTyping typing = *state.typing;
    state.typing.reset();
    const std::string name = fieldName(typing.field, state.problem.loadsMode);
    if (std::optional<std::string> why = cellRefusal(name, typing.text))
        return unchanged(std::move(state), *why);
    // The dereference relies on cellRefusal having turned away text that gives no number.
    const double value = *cellNumber(typing.text);
    if (value < 0 && typing.field.kind != K::height)
        return unchanged(std::move(state),
                         name + ": " + valueWord(typing.field) + " is never negative");
    // The step belongs to the editor state, not to the problem, so a typed step must match an
    // entry of deltas and leaves nothing to undo.
    if (typing.field.kind == K::delta) {
        const std::optional<std::uint8_t> index = deltaIndexOf(value);
        if (!index)
            return unchanged(std::move(state),
                             valueRefusal(state.problem, typing.field, value).value_or(""));
        state.deltaIndex = *index;
        return unchanged(std::move(state));
    }
    if (std::optional<std::string> why = fieldRefusal(typing.field, state.problem.loadsMode, value))
        return unchanged(std::move(state), *why);
    // The value is tried on a separate problem, since one that suits its field may still not fit
    // with the other values.
    TProblem next = withValue(state.problem, typing.field, value);
    if (std::optional<std::string> why = problemRefusal(next))
        return unchanged(std::move(state), *why);
    return changed(std::move(state), std::move(next), {name + " typed"});
}

/// Support 2 to the grid point nearest to (x, y), where the chain still has a shape there.
TEditorUpdate dragTo(TEditorState state, double x, double y) {
    if (!state.dragFrom) return unchanged(std::move(state));
    const double step = deltas[state.deltaIndex];
    TProblem next = state.problem;
    next.base = nearestOnGrid(x, step);
    // y runs downward and height upward, hence the sign: y of -2 asks for a height of 2.
    next.height = nearestOnGrid(-y, step);
    // Negative zero compares equal to 0, so this assignment replaces it with plain zero. A y of 0
    // would otherwise leave -0.0.
    if (next.height == 0) next.height = 0;  // no sign on a level support
    // A point the chain cannot take is skipped without a refusal, and the support stays at the
    // last point accepted.
    if (problemRefusal(next) || !hasShape(trueEquilibrium(next)))
        return unchanged(std::move(state));
    // Stored without a reported change, so a drag of many moves does not fill the undo history;
    // TDragEndAction reports it once.
    state.problem = std::move(next);
    return unchanged(std::move(state));
}

// Every action but typing, backspace, Enter and Escape ends an edit unapplied first, and then
// does what it always did.
TEditorUpdate act(TEditorState state, const TAction &action) {
    return std::visit(
        [&state](const auto &a) -> TEditorUpdate {
            using A = std::decay_t<decltype(a)>;
            if constexpr (std::is_same_v<A, TTypeAction>) {
                if (!isTypingChar(a.character)) return unchanged(std::move(state));
                if (!state.typing) {
                    // Typing starts only in a box on view. The field is then held in typing, and
                    // later characters go there.
                    if (!boxShown(state.problem, state.selected))
                        return unchanged(std::move(state));
                    state.typing = TTyping{state.selected, {}};
                }
                typeInto(*state.typing, a.character);
                return unchanged(std::move(state));
            } else if constexpr (std::is_same_v<A, TBackspaceAction>) {
                if (state.typing) {
                    // pop_back needs a text that is not empty. That holds because typing starts
                    // with a character typeInto accepts into an empty text, and is dropped below
                    // once its last one goes.
                    state.typing->text.pop_back();
                    if (state.typing->text.empty()) state.typing.reset();
                }
                return unchanged(std::move(state));
            } else if constexpr (std::is_same_v<A, TApplyAction>) {
                return apply(std::move(state));
            } else if constexpr (std::is_same_v<A, TEscapeAction>) {
                // One press ends one thing. Cancelling a drag puts the problem back without a
                // change, as the moves reported none.
                if (state.typing) {
                    state.typing.reset();
                } else if (state.dragFrom) {
                    state.problem = *state.dragFrom;
                    state.dragFrom.reset();
                } else {
                    state.kept.reset();
                }
                return unchanged(std::move(state));
            } else {
                state.typing.reset();
                if constexpr (std::is_same_v<A, TStepAction>) {
                    const std::optional<TStepped> next =
                        stepField(state.problem, state.deltaIndex, state.selected, a.input);
                    if (!next) return unchanged(std::move(state));
                    // Set before changed, which keeps it even if the step leaves the problem as it
                    // was.
                    state.deltaIndex = next->deltaIndex;
                    return changed(std::move(state), next->problem, {"step", state.selected});
                } else if constexpr (std::is_same_v<A, TNextAction>) {
                    state.selected = nextBox(state.problem, state.selected);
                    return unchanged(std::move(state));
                } else if constexpr (std::is_same_v<A, TPreviousAction>) {
                    state.selected = previousBox(state.problem, state.selected);
                    return unchanged(std::move(state));
                } else if constexpr (std::is_same_v<A, TSelectAction>) {
                    state.selected = a.field;
                    return unchanged(std::move(state));
                } else if constexpr (std::is_same_v<A, TModeAction>) {
                    // defaultsOf takes the mode from the problem it is given, so the new mode goes
                    // into a copy first.
                    TProblem mode = state.problem;
                    mode.loadsMode = a.loadsMode;
                    return changed(std::move(state), defaultsOf(mode, lineCount(state.problem)),
                                   {"mode"});
                } else if constexpr (std::is_same_v<A, TCountAction>) {
                    return changed(std::move(state), defaultsOf(state.problem, a.count), {"count"});
                } else if constexpr (std::is_same_v<A, TResetAction>) {
                    return changed(std::move(state),
                                   defaultsOf(state.problem, lineCount(state.problem)), {"reset"});
                } else if constexpr (std::is_same_v<A, TReplaceAction>) {
                    if (std::optional<std::string> why = problemRefusal(a.problem))
                        return unchanged(std::move(state), *why);
                    return changed(std::move(state), a.problem, {a.what});
                } else if constexpr (std::is_same_v<A, TKeepAction>) {
                    state.kept = state.problem;
                    return unchanged(std::move(state));
                } else if constexpr (std::is_same_v<A, TOpenAction>) {
                    if (a.chains.empty()) return unchanged(std::move(state), "no chain line");
                    // The old sheet goes even when the new file holds one chain; otherwise turning
                    // would walk through chains of a file no longer shown.
                    state.sheet.reset();
                    if (a.chains.size() > 1) state.sheet = TSheet{a.chains, 0};
                    TProblem first = a.chains.front().problem;
                    if (first == state.problem) {
                        // The same chain again: no change to undo, but the sheet is taken.
                        return unchanged(std::move(state));
                    }
                    return changed(std::move(state), std::move(first), {"open"});
                } else if constexpr (std::is_same_v<A, TTurnAction>) {
                    if (!state.sheet)
                        return unchanged(std::move(state), "no sheet of chains is open");
                    const int count = static_cast<int>(state.sheet->chains.size());
                    const int to = state.sheet->at + a.by;
                    // at counts from 0 and the words from 1: with 3 chains and at 2, a turn by 1
                    // gives "chain 3 of 3 is the last", and at stays 2.
                    if (to < 0 || to >= count)
                        return unchanged(std::move(state),
                                         "chain " + std::to_string(state.sheet->at + 1) + " of " +
                                             std::to_string(count) +
                                             (to < 0 ? " is the first" : " is the last"));
                    state.sheet->at = to;
                    TProblem turned = state.sheet->chains[static_cast<std::size_t>(to)].problem;
                    TEditorUpdate next = changed(std::move(state), std::move(turned),
                                                 {a.by > 0 ? "next chain" : "previous chain"});
                    // A turn to a chain like the one shown is still a turn of the sheet.
                    if (!next.change)
                        next.change = TChange{a.by > 0 ? "next chain" : "previous chain"};
                    return next;
                } else if constexpr (std::is_same_v<A, TDragStartAction>) {
                    // A second start during a drag keeps the first problem, so Escape and the
                    // drag's end still refer to where it began.
                    if (!state.dragFrom) state.dragFrom = state.problem;
                    return unchanged(std::move(state));
                } else if constexpr (std::is_same_v<A, TDragToAction>) {
                    return dragTo(std::move(state), a.x, a.y);
                } else {
                    // An action type added to TAction without a branch above fails to compile
                    // here.
                    static_assert(std::is_same_v<A, TDragEndAction>);
                    if (!state.dragFrom) return unchanged(std::move(state));
                    const TProblem from = *state.dragFrom;
                    state.dragFrom.reset();
                    if (from == state.problem) return unchanged(std::move(state));
                    // Built directly, because the moved problem already stands in state and
                    // changed would find nothing different.
                    return {std::move(state), {}, TChange{"drag"}};
                }
            }
        },
        action);
}

}  // namespace

// nextBox and previousBox walk this list by position, so its order is the order of selection. Base
// and step carry index 0, which a TField must match to be found.
const std::vector<TField> valueBoxes{{K::base, 0},   {K::delta, 0},  {K::length, 1},
                                     {K::length, 2}, {K::length, 3}, {K::length, 4},
                                     {K::load, 1},   {K::load, 2},   {K::load, 3}};

TEditorUpdate update(const TEditorState &state, const TAction &action) {
    return act(state, action);
}

// Base and step come first for any problem, so the order is never empty and the callers' front()
// holds. Three segments add lengths 1 to 3 and loads 1 and 2.
std::vector<TField> boxOrder(const TProblem &problem) {
    std::vector<TField> order{{K::base, 0}, {K::delta, 0}};
    if (!boxesDescribe(problem)) return order;
    const int n = lineCount(problem);
    for (int k = 1; k <= n; ++k) order.push_back({K::length, k});
    for (int j = 1; j < n; ++j) order.push_back({K::load, j});
    return order;
}

bool boxShown(const TProblem &problem, TField field) {
    const std::vector<TField> order = boxOrder(problem);
    if (std::find(order.begin(), order.end(), field) == order.end()) return false;
    // Loads stay in the order in bars mode, so the selection can rest on a box that is not shown;
    // typing there does nothing.
    return field.kind != K::load || problem.loadsMode;
}

// A field outside the order (a box the count hides) moves on from its place among the nine.
TField nextBox(const TProblem &problem, TField field) {
    const std::vector<TField> order = boxOrder(problem);
    auto at = std::find(valueBoxes.begin(), valueBoxes.end(), field);
    if (at == valueBoxes.end()) return order.front();
    // Walks all nine boxes round from field, passing those outside the order. With three segments,
    // the hidden length 4 leads to load 1, and load 2 passes load 3 and wraps to the base. The
    // last round comes back to field itself.
    for (std::size_t i = 1; i <= valueBoxes.size(); ++i) {
        const TField next =
            valueBoxes[(static_cast<std::size_t>(at - valueBoxes.begin()) + i) % valueBoxes.size()];
        if (std::find(order.begin(), order.end(), next) != order.end()) return next;
    }
    return order.front();
}

TField previousBox(const TProblem &problem, TField field) {
    const std::vector<TField> order = boxOrder(problem);
    auto at = std::find(valueBoxes.begin(), valueBoxes.end(), field);
    if (at == valueBoxes.end()) return order.front();
    const std::size_t size = valueBoxes.size();
    for (std::size_t i = 1; i <= size; ++i) {
        // size is added before i is taken off, since an unsigned index would wrap below zero: from
        // the base, (0 + 9 - 1) % 9 gives 8, the last load.
        const TField previous =
            valueBoxes[(static_cast<std::size_t>(at - valueBoxes.begin()) + size - i) % size];
        if (std::find(order.begin(), order.end(), previous) != order.end()) return previous;
    }
    return order.front();
}

// Tells only which characters may occur; typeInto decides whether one fits at its place.
bool isTypingChar(char c) {
    return (c >= '0' && c <= '9') || c == '.' || c == ',' || c == '-';
}

TEditorState restored(const TEditorState &current, const TEditorState &stored) {
    TEditorState state = current;
    state.problem = stored.problem;
    state.selected = stored.selected;
    state.deltaIndex = stored.deltaIndex;
    state.sheet = stored.sheet;
    // An unfinished edit or drag belongs to the problem being replaced. A dragFrom left in place
    // would let Escape put that older problem over the restored one.
    state.typing.reset();
    state.dragFrom.reset();
    return state;
}

TProblem defaultsOf(const TProblem &problem, int count) {
    // Starts from a fresh problem, so only the mode and the units carry over from the one given.
    TProblem defaults;
    defaults.loadsMode = problem.loadsMode;
    defaults.units = problem.units;
    resetBase(defaults);
    loadDefaults(defaults, count);
    return defaults;
}

}  // namespace calc_unit
