#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "model/chain_file.h"
#include "model/problem.h"
#include "model/stepping.h"

// What the window edits, as one value, and every input as an action on it: a pure
// update(state, action) gives the next state, the window only shows it, and undo keeps past
// states. Nothing here knows of widgets.
namespace calc_unit {

/// A value being typed into a field: the characters so far, '.' as the decimal point.
struct TTyping {
    TField field;
    std::string text;
    bool operator==(const TTyping &) const = default;
};

/// The chains of a file being worked through, and which of them is shown.
struct TSheet {
    std::vector<TFileChain> chains;
    /// The chain shown, from 0.
    int at = 0;
    bool operator==(const TSheet &) const = default;
};

/// Everything the window edits.
struct TEditorState {
    /// The problem as it is stated.
    TProblem problem{};
    /// The selected value box; at start the first load's.
    TField selected{TFieldKind::load, 1};
    /// Index into deltas of the step, 1..stepCount.
    std::uint8_t deltaIndex = 1;
    /// The value being typed, if any.
    std::optional<TTyping> typing{};
    /// A problem kept to compare the live one with, if any.
    std::optional<TProblem> kept{};
    /// The problem as it was when a drag of support 2 began, while one goes on.
    std::optional<TProblem> dragFrom{};
    /// The file of chains opened last, while it has more than one.
    std::optional<TSheet> sheet{};
    bool operator==(const TEditorState &) const = default;
};

// ---- the actions ----

/// An arrow key or a wheel notch on the selected box.
struct TStepAction {
    TStepInput input;
};
/// A character typed: a digit, '.' or ',' (the decimal point), or '-' start or extend a value.
struct TTypeAction {
    char character;
};
/// Backspace while typing.
struct TBackspaceAction {};
/// Enter: the typed value is taken where the model takes the problem it makes.
struct TApplyAction {};
/// Escape: ends the innermost thing going on: typing, a drag, then the kept shape.
struct TEscapeAction {};
/// The right and left arrow keys.
struct TNextAction {};
struct TPreviousAction {};
/// A click on a value box.
struct TSelectAction {
    TField field;
};
/// A mode icon: the defaults of that mode at the count the chain has.
struct TModeAction {
    bool loadsMode;
};
/// A count button: the defaults of the mode at that count.
struct TCountAction {
    int count;
};
/// The reset button: the defaults of the mode and count.
struct TResetAction {};
/// A problem from elsewhere (pasted, opened, edited whole) taken where the model takes it.
struct TReplaceAction {
    TProblem problem;
    /// What brought it, naming the change: "paste", "open", "edit".
    std::string what;
};
/// Keeps the problem as it stands to compare with.
struct TKeepAction {};
/// A file of chains opened: its first chain shown, a sheet to work through where it has more.
struct TOpenAction {
    std::vector<TFileChain> chains;
};
/// The next chain of the sheet (by 1) or the one before (by -1).
struct TTurnAction {
    int by;
};
/// Support 2 grabbed, moved to (x, y) in model units (y downward), and let go.
struct TDragStartAction {};
struct TDragToAction {
    double x;
    double y;
};
struct TDragEndAction {};

using TAction =
    std::variant<TStepAction, TTypeAction, TBackspaceAction, TApplyAction, TEscapeAction,
                 TNextAction, TPreviousAction, TSelectAction, TModeAction, TCountAction,
                 TResetAction, TReplaceAction, TKeepAction, TOpenAction, TTurnAction,
                 TDragStartAction, TDragToAction, TDragEndAction>;

/// What an action did to the problem, naming it for undo.
struct TChange {
    /// "step", "base typed", "mode", "count", "reset", "paste", "open", "edit", "drag".
    std::string what;
    /// The field a step moved: steps of one field in a row make one change.
    std::optional<TField> stepped{};
};

/// The next state, and what the window says and keeps of the action.
struct TEditorUpdate {
    TEditorState state;
    /// Why the action changed nothing, in one line for the line of words; empty when it did.
    std::string refusal;
    /// The change of the problem, to keep for undo; none when the problem did not change or the
    /// change is not finished (a drag under way).
    std::optional<TChange> change;
};

/// The one road from an input to the next state.
TEditorUpdate update(const TEditorState &state, const TAction &action);

// ---- the value boxes ----

/// The nine value boxes of the window, in their order: base, step, four lengths, three loads.
extern const std::vector<TField> valueBoxes;

/// The boxes the selection passes through, in valueBoxes order: for three or four segments
/// stated by lengths those of the count (the loads' too in bars mode, though hidden), for every
/// other problem the base and the step.
std::vector<TField> boxOrder(const TProblem &problem);

/// Whether the window shows the box of field for problem: one of boxOrder, and no load in bars
/// mode.
bool boxShown(const TProblem &problem, TField field);

/// The box after (or before) field in boxOrder, after the last coming the first.
TField nextBox(const TProblem &problem, TField field);
TField previousBox(const TProblem &problem, TField field);

/// The characters that start or extend a typed value.
bool isTypingChar(char c);
/// Most characters a typed value holds, its sign and point included.
inline constexpr int maxTypedLength = 8;
/// Most decimals a typed value has: the boxes show three.
inline constexpr int maxTypedDecimals = 3;

/// The problem, the selection, the step and the sheet's place of stored, the rest of current:
/// what an undo or a redo puts back, with typing ended.
TEditorState restored(const TEditorState &current, const TEditorState &stored);

/// The defaults of problem's mode at count segments on the default base.
TProblem defaultsOf(const TProblem &problem, int count);

}  // namespace calc_unit
