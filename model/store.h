// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "model/chain_file.h"
#include "model/problem.h"
#include "model/stepping.h"

// Everything the window edits and shows by choice, as one value, and every input as an action
// on it: a pure update(store, action) gives the next store, undo and redo included, and asks for
// what the window must do outside it (a file, the clipboard, a page, a link). Nothing here knows
// of widgets.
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

/// How the diagram stood when support 2 was grabbed: what turns its pixels into model units
/// while the drag goes on, so that the diagram does not move under the pointer.
struct TDragFrame {
    /// Model units per grid square.
    double scale = 1;
    /// Diagram pixel of support 1.
    int originX = 0;
    int originY = 0;
    bool operator==(const TDragFrame &) const = default;
};

/// A drag of support 2 under way.
struct TDrag {
    /// The problem as the drag found it, for Escape and for its one undo.
    TProblem from;
    TDragFrame frame;
    bool operator==(const TDrag &) const = default;
};

/// What the window shows beside the chain by choice.
struct TShown {
    /// The forces view beside the results panel.
    bool forces = false;
    /// The true shape over the diagram, while the forces view is open.
    bool trueShape = false;
    /// The catenary as long as the chain, while the forces view is open.
    bool catenary = false;
    bool operator==(const TShown &) const = default;
};

/// What an undo or a redo puts back.
struct TMark {
    TProblem problem;
    TField selected;
    std::uint8_t deltaIndex = 1;
    std::optional<TSheet> sheet;
    bool operator==(const TMark &) const = default;
};

/// One change to undo: what it is called and the marks on either side of it.
struct TChange {
    /// "step", "base typed", "mode", "count", "reset", "paste", "open", "edit", "drag", ...
    std::string what;
    TMark before;
    TMark after;
    bool operator==(const TChange &) const = default;
};

/// Changes the store keeps to undo: each holds two problems, and an afternoon of steps would
/// otherwise keep every one of them.
inline constexpr std::size_t undoLimit = 100;

/// The changes behind and ahead of the store, and the run of steps the last one is.
struct THistory {
    /// Oldest first; at most undoLimit.
    std::vector<TChange> past;
    /// The changes undone, the next to redo last.
    std::vector<TChange> future;
    /// The box the last change stepped, while its run goes on: a step of it merges into that
    /// change.
    std::optional<TField> run;
    bool operator==(const THistory &) const = default;
};

/// Everything the window edits and shows by choice.
struct TStore {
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
    /// The file of chains opened last, while it has more than one.
    std::optional<TSheet> sheet{};
    /// A drag of support 2, while one goes on.
    std::optional<TDrag> drag{};
    /// The step solver keeps its log for the panel.
    bool processInfo = false;
    TShown shown{};
    /// The problem the open problem dialog shows, while it is open and shows one.
    std::optional<TProblem> preview{};
    THistory history{};
    bool operator==(const TStore &) const = default;
};

/// The store the window starts with: three lines on the default base, loads of 1, the first
/// load selected, the finest step.
TStore startState();

/// The problem the window shows: the dialog's preview while there is one.
const TProblem &shownProblem(const TStore &store);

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
/// A mode icon: that mode at the count the chain has, on the supports it has where the model
/// takes them.
struct TModeAction {
    bool loadsMode;
};
/// A count button: the defaults of the mode at that count.
struct TCountAction {
    int count;
};
/// The reset button: the defaults of the mode and count.
struct TResetAction {};
/// A problem from elsewhere (opened whole) taken where the model takes it.
struct TReplaceAction {
    TProblem problem;
    /// What brought it, naming the change: "paste", "open", "edit".
    std::string what;
};
/// The clipboard's text pasted: its first chain line.
struct TPasteAction {
    std::string text;
};
/// Keeps the problem as it stands to compare with.
struct TKeepAction {};
/// A file of chains opened: its first chain shown, a sheet to work through where it has more.
struct TOpenAction {
    std::vector<TFileChain> chains;
};
/// The window starts with the chains of a file: opened, with nothing to undo.
struct TStartWithAction {
    std::vector<TFileChain> chains;
};
/// The next chain of the sheet (by 1) or the one before (by -1).
struct TTurnAction {
    int by;
};
/// Support 2 grabbed with the diagram as it stands, moved to (x, y) in model units (y
/// downward), and let go.
struct TDragStartAction {
    TDragFrame frame{};
};
struct TDragToAction {
    double x;
    double y;
};
struct TDragEndAction {};
/// Undo and redo of the last change.
struct TUndoAction {};
struct TRedoAction {};
/// The process info box ticked or not.
struct TProcessInfoAction {
    bool on;
};
/// The forces button: the forces view shown or hidden.
struct TForcesAction {};
/// A box of what goes over the diagram ticked or not.
struct TOverlayAction {
    bool trueShape;
    bool catenary;
};
/// The problem dialog asked for; it opens unless a drag goes on.
struct TEditAction {};
/// The open dialog shows problem (none: it shows nothing the model takes, or it closed).
struct TPreviewAction {
    std::optional<TProblem> problem;
};
/// The dialog's OK with the problem it holds: one change from the chain as it found it.
struct TEditedAction {
    TProblem problem;
};
/// Save to path, by its suffix: a chain file (the whole sheet while one is open), a picture,
/// a page or the numbers.
struct TSaveAction {
    std::string path;
};
/// Save the chain shown alone to path, even while a sheet is open.
struct TSaveChainAction {
    std::string path;
};
/// Copy the chain (with the diagram) or the numbers; print; open a page of help.
struct TCopyChainAction {};
struct TCopyNumbersAction {};
struct TPrintAction {};
struct THelpAction {};
struct TLogoAction {};
/// A click or a wheel turn: a value being typed ends unapplied.
struct TPointerAction {};
/// Which file the window is to ask the user for: one to open, or where to save the sheet or
/// the chain alone.
enum class TFileAsk { open, save, saveChain };
/// Ctrl+O, Ctrl+S or Ctrl+Shift+S: a file asked for.
struct TAskFileAction {
    TFileAsk ask;
};

using TAction =
    std::variant<TStepAction, TTypeAction, TBackspaceAction, TApplyAction, TEscapeAction,
                 TNextAction, TPreviousAction, TSelectAction, TModeAction, TCountAction,
                 TResetAction, TReplaceAction, TPasteAction, TKeepAction, TOpenAction,
                 TStartWithAction, TTurnAction, TDragStartAction, TDragToAction, TDragEndAction,
                 TUndoAction, TRedoAction, TProcessInfoAction, TForcesAction, TOverlayAction,
                 TEditAction, TPreviewAction, TEditedAction, TSaveAction, TSaveChainAction,
                 TCopyChainAction, TCopyNumbersAction, TPrintAction, THelpAction, TLogoAction,
                 TPointerAction, TAskFileAction>;

// ---- the effects ----

/// What a save writes, by the path's suffix.
enum class TSaveKind { chain, picture, pdf, numbers, unknown };
/// The kind a path's suffix asks for (its case does not count).
TSaveKind saveKindOf(std::string_view path);

/// Nothing for the window to do outside the store.
struct TNoEffect {
    bool operator==(const TNoEffect &) const = default;
};
/// Write text, a chain file, to path.
struct TWriteTextEffect {
    std::string path;
    std::string text;
    bool operator==(const TWriteTextEffect &) const = default;
};
/// Write what the window shows to path as kind (picture, pdf or numbers).
struct TWriteShownEffect {
    std::string path;
    TSaveKind kind;
    bool operator==(const TWriteShownEffect &) const = default;
};
/// Tell of a save that cannot be: a title and a line, in a box.
struct TTellEffect {
    std::string title;
    std::string text;
    bool operator==(const TTellEffect &) const = default;
};
/// Put the chain and its diagram, or the numbers, on the clipboard.
struct TCopyChainEffect {
    bool operator==(const TCopyChainEffect &) const = default;
};
struct TCopyNumbersEffect {
    bool operator==(const TCopyNumbersEffect &) const = default;
};
/// Print what the window shows.
struct TPrintEffect {
    bool operator==(const TPrintEffect &) const = default;
};
/// Open the page of the program's help, a path under its help folder.
struct TOpenLinkEffect {
    std::string page;
    bool operator==(const TOpenLinkEffect &) const = default;
};
/// Open the problem dialog on the problem.
struct TOpenDialogEffect {
    bool operator==(const TOpenDialogEffect &) const = default;
};

/// Ask the user for a file, by a dialog.
struct TAskFileEffect {
    TFileAsk ask;
    bool operator==(const TAskFileEffect &) const = default;
};

using TEffect = std::variant<TNoEffect, TWriteTextEffect, TWriteShownEffect, TTellEffect,
                             TCopyChainEffect, TCopyNumbersEffect, TPrintEffect, TOpenLinkEffect,
                             TOpenDialogEffect, TAskFileEffect>;

/// The next store, what the window says of the action and what it must do.
struct TStoreUpdate {
    TStore store;
    /// Why the action changed nothing, in one line for the line of words; empty when it did.
    std::string refusal;
    /// What the change kept for undo is called; empty when the action kept none.
    std::string change;
    TEffect effect = TNoEffect{};
};

/// Whether store takes action: while support 2 is dragged, only the drag's own actions and
/// Escape, which gives the support back; every other input waits for the release.
bool takes(const TStore &store, const TAction &action);
/// The one road from an input to the next store.
TStoreUpdate update(const TStore &store, const TAction &action);

// ---- what the window shows ----

/// The nine value boxes of the window, in their order: base, step, four lengths, three loads.
inline constexpr std::array<TField, 9> valueBoxes{{{TFieldKind::base, 0},
                                                   {TFieldKind::delta, 0},
                                                   {TFieldKind::length, 1},
                                                   {TFieldKind::length, 2},
                                                   {TFieldKind::length, 3},
                                                   {TFieldKind::length, 4},
                                                   {TFieldKind::load, 1},
                                                   {TFieldKind::load, 2},
                                                   {TFieldKind::load, 3}}};

/// The boxes the selection passes through, in valueBoxes order: for three or four segments
/// stated by lengths those of the count (the loads' too in bars mode, though hidden), for every
/// other problem the base and the step.
std::vector<TField> boxOrder(const TProblem &problem);

/// Whether the window shows the box of field for problem: one of boxOrder, and no load in bars
/// mode.
bool boxShown(const TProblem &problem, TField field);

/// The box by places after field in boxOrder (-1: before), after the last coming the first.
TField boxAfter(const TProblem &problem, TField field, int by);

/// The characters that start or extend a typed value.
bool isTypingChar(char c);
/// Whether character, typed as text, starts or extends a typed value in store.
bool startsTyping(const TStore &store, char character);
/// Most characters a typed value holds, its sign and point included.
inline constexpr int maxTypedLength = 8;
/// Most decimals a typed value has: the boxes show three.
inline constexpr int maxTypedDecimals = 3;

/// Eighths of a degree of one wheel notch.
inline constexpr int wheelNotch = 120;
/// The step a wheel turn of eighths asks for: one notch away or towards; nothing for any
/// other turn.
std::optional<TStepInput> wheelStep(int eighths);

/// The captions of a mode: the count label, the two count buttons and the segment headers'
/// start ("line-" before "1").
struct TModeCaptions {
    const char *count;
    const char *button1;
    const char *button2;
    const char *header;
};
/// The captions of lines/loads mode, which the window starts in, and of bars mode.
inline constexpr TModeCaptions loadsCaptions{"loads", "2", "3", "line-"};
inline constexpr TModeCaptions barsCaptions{"bars", "3", "4", "bar-"};
TModeCaptions modeCaptions(bool loadsMode);
/// The segments of count button 1 or 2: three or four.
int countOfButton(int button);
/// The count button, 1 or 2, of problem's count.
int buttonOfCount(const TProblem &problem);

/// The standing notes of the line of words while nothing else is said: the place on a sheet
/// and the count of a chain the boxes cannot describe; empty for none.
std::string standingNote(const TStore &store);
/// The window's title: the program's name, and the title of the sheet's chain shown.
std::string windowTitle(const TStore &store);

/// The chains a save of a chain file writes: the whole sheet, while one is open, with the chain
/// shown as it stands and every title; else the chain alone.
std::vector<TFileChain> chainsToSave(const TStore &store);
/// The text of a chain file holding chains, each under its title.
std::string chainFileText(const std::vector<TFileChain> &chains);

/// The defaults of problem's mode at count segments on the default base.
TProblem defaultsOf(const TProblem &problem, int count);

}  // namespace calc_unit
