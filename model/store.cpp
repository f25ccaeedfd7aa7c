// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/store.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "model/calc_unit.h"
#include "model/chain_line.h"
#include "model/positions.h"
#include "model/problem_edits.h"
#include "model/statics.h"

namespace calc_unit {

namespace {

using K = TFieldKind;

/// Three or four segments stated by lengths: the chains the value boxes describe.
bool boxesDescribe(const TProblem &problem) {
    const int n = lineCount(problem);
    return (n == 3 || n == 4) && !statedByPositions(problem);
}

/// The value nearest to x on the grid of step, as the decimal it is: every step is a whole
/// number of tenths, and a whole number of tenths divided by ten is the double nearest to it.
double nearestOnGrid(double x, double step) {
    return std::nearbyint(std::nearbyint(x / step) * step * 10) / 10;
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

TStoreUpdate unchanged(TStore store, std::string refusal = {}) {
    return {std::move(store), std::move(refusal), {}};
}

TStoreUpdate asking(TStore store, TEffect effect) {
    return {std::move(store), {}, {}, std::move(effect)};
}

TStoreUpdate changed(TStore store, TProblem problem, std::string what) {
    if (problem == store.problem) return unchanged(std::move(store));
    store.problem = std::move(problem);
    return {std::move(store), {}, std::move(what)};
}

TMark markOf(const TStore &store) {
    return {store.problem, store.selected, store.deltaIndex, store.sheet};
}

/// store with the problem, the selection, the step and the sheet's place of mark, typing and a
/// drag ended: what an undo or a redo leaves.
TStore restored(TStore store, const TMark &mark) {
    store.problem = mark.problem;
    store.selected = mark.selected;
    store.deltaIndex = mark.deltaIndex;
    store.sheet = mark.sheet;
    store.typing.reset();
    store.drag.reset();
    return store;
}

/// Appends c to the typed text where the number stays one.
void typeInto(TTyping &typing, char c) {
    if (c == ',') c = '.';
    std::string &text = typing.text;
    if (static_cast<int>(text.size()) >= maxTypedLength) return;
    if (c == '-') {
        if (text.empty()) text.push_back(c);
        return;
    }
    const std::size_t point = text.find('.');
    if (point != std::string::npos &&
        (c == '.' || static_cast<int>(text.size() - point) > maxTypedDecimals))
        return;
    text.push_back(c);
}

// ---- one function an action ----

TStoreUpdate act(TStore store, const TStepAction &a) {
    const std::optional<TStepped> next =
        stepField(store.problem, store.deltaIndex, store.selected, a.input);
    if (!next) return unchanged(std::move(store));
    store.deltaIndex = next->deltaIndex;
    return changed(std::move(store), next->problem, "step");
}

TStoreUpdate act(TStore store, const TTypeAction &a) {
    if (!startsTyping(store, a.character)) return unchanged(std::move(store));
    if (!store.typing) store.typing = TTyping{store.selected, {}};
    typeInto(*store.typing, a.character);
    return unchanged(std::move(store));
}

TStoreUpdate act(TStore store, const TBackspaceAction &) {
    if (store.typing) {
        store.typing->text.pop_back();
        if (store.typing->text.empty()) store.typing.reset();
    }
    return unchanged(std::move(store));
}

TStoreUpdate act(TStore store, const TApplyAction &) {
    if (!store.typing) return unchanged(std::move(store));
    const TTyping typing = *store.typing;
    store.typing.reset();
    const std::string name = fieldName(typing.field, store.problem.loadsMode);
    if (std::optional<std::string> why = cellRefusal(name, typing.text))
        return unchanged(std::move(store), *why);
    const double value = *cellNumber(typing.text);
    if (value < 0 && typing.field.kind != K::height)
        return unchanged(std::move(store),
                         name + ": " + valueWord(typing.field) + " is never negative");
    if (typing.field.kind == K::delta) {
        const std::optional<std::uint8_t> index = deltaIndexOf(value);
        if (!index)
            return unchanged(std::move(store),
                             valueRefusal(store.problem, typing.field, value).value_or(""));
        store.deltaIndex = *index;
        return unchanged(std::move(store));
    }
    if (std::optional<std::string> why = fieldRefusal(typing.field, store.problem.loadsMode, value))
        return unchanged(std::move(store), *why);
    TProblem next = withValue(store.problem, typing.field, value);
    if (std::optional<std::string> why = problemRefusal(next))
        return unchanged(std::move(store), *why);
    return changed(std::move(store), std::move(next), name + " typed");
}

TStoreUpdate act(TStore store, const TEscapeAction &) {
    if (store.typing) {
        store.typing.reset();
    } else if (store.drag) {
        store.problem = store.drag->from;
        store.drag.reset();
    } else {
        store.kept.reset();
    }
    return unchanged(std::move(store));
}

TStoreUpdate act(TStore store, const TNextAction &) {
    store.selected = boxAfter(store.problem, store.selected, 1);
    return unchanged(std::move(store));
}

TStoreUpdate act(TStore store, const TPreviousAction &) {
    store.selected = boxAfter(store.problem, store.selected, -1);
    return unchanged(std::move(store));
}

TStoreUpdate act(TStore store, const TSelectAction &a) {
    store.selected = a.field;
    return unchanged(std::move(store));
}

// A switch of the mode of a chain the boxes describe keeps the supports where they stand
// (dragged, say) where the other mode's chain stays within the limits of the boxes and has a
// shape on them; the icon of the mode the chain has resets it.
TStoreUpdate act(TStore store, const TModeAction &a) {
    TProblem mode = store.problem;
    mode.loadsMode = a.loadsMode;
    TProblem next = defaultsOf(mode, lineCount(store.problem));
    if (a.loadsMode != store.problem.loadsMode && boxesDescribe(store.problem)) {
        TProblem kept = next;
        kept.base = store.problem.base;
        kept.height = store.problem.height;
        if (!chainRefusal(kept) && hasShape(trueEquilibrium(kept))) next = std::move(kept);
    }
    return changed(std::move(store), std::move(next), "mode");
}

TStoreUpdate act(TStore store, const TCountAction &a) {
    TProblem next = defaultsOf(store.problem, a.count);
    return changed(std::move(store), std::move(next), "count");
}

TStoreUpdate act(TStore store, const TResetAction &) {
    TProblem next = defaultsOf(store.problem, lineCount(store.problem));
    return changed(std::move(store), std::move(next), "reset");
}

TStoreUpdate act(TStore store, const TReplaceAction &a) {
    if (std::optional<std::string> why = problemRefusal(a.problem))
        return unchanged(std::move(store), *why);
    return changed(std::move(store), a.problem, a.what);
}

TStoreUpdate act(TStore store, const TPasteAction &a) {
    TProblem pasted;
    if (std::string why = readFirstChain(a.text, pasted); !why.empty())
        return unchanged(std::move(store), "paste: " + why);
    return act(std::move(store), TReplaceAction{std::move(pasted), "paste"});
}

TStoreUpdate act(TStore store, const TKeepAction &) {
    store.kept = store.problem;
    return unchanged(std::move(store));
}

TStoreUpdate act(TStore store, const TOpenAction &a) {
    if (a.chains.empty()) return unchanged(std::move(store), "no chain line");
    store.sheet.reset();
    if (a.chains.size() > 1) store.sheet = TSheet{a.chains, 0};
    // The same chain again is no change to undo, but the sheet is taken.
    return changed(std::move(store), a.chains.front().problem, "open");
}

TStoreUpdate act(TStore store, const TStartWithAction &a) {
    TStoreUpdate next = act(std::move(store), TOpenAction{a.chains});
    next.change.clear();
    next.store.history = {};
    return next;
}

TStoreUpdate act(TStore store, const TTurnAction &a) {
    if (!store.sheet) return unchanged(std::move(store), "no sheet of chains is open");
    const int count = static_cast<int>(store.sheet->chains.size());
    const int to = store.sheet->at + a.by;
    if (to < 0 || to >= count)
        return unchanged(std::move(store), "chain " + std::to_string(store.sheet->at + 1) + " of " +
                                               std::to_string(count) +
                                               (to < 0 ? " is the first" : " is the last"));
    store.sheet->at = to;
    store.problem = store.sheet->chains[static_cast<std::size_t>(to)].problem;
    // A turn to a chain like the one shown is still a turn of the sheet.
    return {std::move(store), {}, a.by > 0 ? "next chain" : "previous chain"};
}

TStoreUpdate act(TStore store, const TDragStartAction &a) {
    if (!store.drag) store.drag = TDrag{store.problem, a.frame};
    return unchanged(std::move(store));
}

/// Support 2 to the grid point nearest to (x, y), where the chain still has a shape there.
TStoreUpdate act(TStore store, const TDragToAction &a) {
    if (!store.drag) return unchanged(std::move(store));
    const double step = deltas[store.deltaIndex];
    TProblem next = store.problem;
    next.base = nearestOnGrid(a.x, step);
    next.height = nearestOnGrid(-a.y, step);
    if (next.height == 0) next.height = 0;  // no sign on a level support
    if (problemRefusal(next) || !hasShape(trueEquilibrium(next)))
        return unchanged(std::move(store));
    store.problem = std::move(next);
    return unchanged(std::move(store));
}

TStoreUpdate act(TStore store, const TDragEndAction &) {
    if (!store.drag) return unchanged(std::move(store));
    const TProblem from = store.drag->from;
    store.drag.reset();
    if (from == store.problem) return unchanged(std::move(store));
    return {std::move(store), {}, "drag"};
}

TStoreUpdate act(TStore store, const TUndoAction &) {
    THistory &history = store.history;
    if (history.past.empty()) return unchanged(std::move(store));
    const TMark back = history.past.back().before;
    history.future.push_back(std::move(history.past.back()));
    history.past.pop_back();
    return unchanged(restored(std::move(store), back));
}

TStoreUpdate act(TStore store, const TRedoAction &) {
    THistory &history = store.history;
    if (history.future.empty()) return unchanged(std::move(store));
    const TMark again = history.future.back().after;
    history.past.push_back(std::move(history.future.back()));
    history.future.pop_back();
    return unchanged(restored(std::move(store), again));
}

TStoreUpdate act(TStore store, const TProcessInfoAction &a) {
    store.processInfo = a.on;
    return unchanged(std::move(store));
}

TStoreUpdate act(TStore store, const TForcesAction &) {
    store.shown.forces = !store.shown.forces;
    return unchanged(std::move(store));
}

TStoreUpdate act(TStore store, const TOverlayAction &a) {
    store.shown.trueShape = a.trueShape;
    store.shown.catenary = a.catenary;
    return unchanged(std::move(store));
}

// Not while support 2 is dragged: the release that ends the drag would not reach the window
// under the dialog.
TStoreUpdate act(TStore store, const TEditAction &) {
    if (store.drag) return unchanged(std::move(store));
    return asking(std::move(store), TOpenDialogEffect{});
}

TStoreUpdate act(TStore store, const TPreviewAction &a) {
    store.preview = a.problem;
    return unchanged(std::move(store));
}

TStoreUpdate act(TStore store, const TEditedAction &a) {
    store.preview.reset();
    return act(std::move(store), TReplaceAction{a.problem, "edit"});
}

/// What a save to path of chains, or of what the window shows, asks the window for.
TEffect saveEffect(const std::string &path, const std::vector<TFileChain> &chains) {
    const TSaveKind kind = saveKindOf(path);
    if (kind == TSaveKind::chain) return TWriteTextEffect{path, chainFileText(chains)};
    if (kind == TSaveKind::unknown)
        return TTellEffect{"Not saved", path + ": save as .chain, .png, .jpg, .pdf or .csv"};
    return TWriteShownEffect{path, kind};
}

TStoreUpdate act(TStore store, const TSaveAction &a) {
    TEffect effect = saveEffect(a.path, chainsToSave(store));
    return asking(std::move(store), std::move(effect));
}

TStoreUpdate act(TStore store, const TSaveChainAction &a) {
    TEffect effect = saveEffect(a.path, {TFileChain{store.problem, {}, 0}});
    return asking(std::move(store), std::move(effect));
}

TStoreUpdate act(TStore store, const TCopyChainAction &) {
    return asking(std::move(store), TCopyChainEffect{});
}

TStoreUpdate act(TStore store, const TCopyNumbersAction &) {
    return asking(std::move(store), TCopyNumbersEffect{});
}

TStoreUpdate act(TStore store, const TPrintAction &) {
    return asking(std::move(store), TPrintEffect{});
}

TStoreUpdate act(TStore store, const THelpAction &) {
    return asking(std::move(store), TOpenLinkEffect{"math/staticshelp.html"});
}

TStoreUpdate act(TStore store, const TLogoAction &) {
    return asking(std::move(store), TOpenLinkEffect{"math/index.html"});
}

TStoreUpdate act(TStore store, const TPointerAction &) {
    return unchanged(std::move(store));
}

TStoreUpdate act(TStore store, const TAskFileAction &a) {
    return asking(std::move(store), TAskFileEffect{a.ask});
}

/// Actions that go on with a value being typed; every other one ends it unapplied first.
template <class A>
constexpr bool keepsTyping =
    std::is_same_v<A, TTypeAction> || std::is_same_v<A, TBackspaceAction> ||
    std::is_same_v<A, TApplyAction> || std::is_same_v<A, TEscapeAction> ||
    std::is_same_v<A, TProcessInfoAction> || std::is_same_v<A, TOverlayAction>;

// The grouping of changes into undos. A change the action made is one to undo, except that a
// step of the box the last change stepped merges into it; a run of steps that ends where it
// began is no change at all. A selection, a change of the step, an undo or a redo, and every
// change but a step, start a new run. A drag is one change from where it found the problem.
void remember(const TStore &before, const TAction &action, TStoreUpdate &next) {
    THistory &history = next.store.history;
    const bool undoing =
        std::holds_alternative<TUndoAction>(action) || std::holds_alternative<TRedoAction>(action);
    if (next.change.empty()) {
        if (undoing || std::holds_alternative<TSelectAction>(action) ||
            next.store.selected != before.selected || next.store.deltaIndex != before.deltaIndex)
            history.run.reset();
        return;
    }
    TMark from = markOf(before);
    if (before.drag) from.problem = before.drag->from;
    const bool step = std::holds_alternative<TStepAction>(action);
    history.future.clear();
    if (step && history.run == before.selected && !history.past.empty()) {
        TChange &last = history.past.back();
        last.after = markOf(next.store);
        if (last.before.problem == last.after.problem) {
            history.past.pop_back();
            history.run.reset();
        }
        return;
    }
    history.past.push_back({next.change, std::move(from), markOf(next.store)});
    if (history.past.size() > undoLimit) history.past.erase(history.past.begin());
    history.run = step ? std::optional<TField>(before.selected) : std::nullopt;
}

}  // namespace

TStore startState() {
    TStore store;
    store.problem.loadsMode = true;
    resetBase(store.problem);
    loadDefaults(store.problem, 3);
    return store;
}

const TProblem &shownProblem(const TStore &store) {
    return store.preview ? *store.preview : store.problem;
}

bool takes(const TStore &store, const TAction &action) {
    return !store.drag || std::holds_alternative<TDragToAction>(action) ||
           std::holds_alternative<TDragEndAction>(action) ||
           std::holds_alternative<TEscapeAction>(action);
}

TStoreUpdate update(const TStore &store, const TAction &action) {
    if (!takes(store, action)) return {store, {}, {}};
    TStoreUpdate next = std::visit(
        [&store](const auto &a) {
            TStore from = store;
            if constexpr (!keepsTyping<std::decay_t<decltype(a)>>) from.typing.reset();
            return act(std::move(from), a);
        },
        action);
    remember(store, action, next);
    return next;
}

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
    return field.kind != K::load || problem.loadsMode;
}

// A field outside the order (a box the count hides) moves on from its place among the nine.
TField boxAfter(const TProblem &problem, TField field, int by) {
    const std::vector<TField> order = boxOrder(problem);
    const auto at = std::find(valueBoxes.begin(), valueBoxes.end(), field);
    if (at == valueBoxes.end()) return order.front();
    const int size = static_cast<int>(valueBoxes.size());
    const int from = static_cast<int>(at - valueBoxes.begin());
    for (int i = 1; i <= size; ++i) {
        const TField next =
            valueBoxes[static_cast<std::size_t>(((from + by * i) % size + size) % size)];
        if (std::find(order.begin(), order.end(), next) != order.end()) return next;
    }
    return order.front();
}

bool isTypingChar(char c) {
    return (c >= '0' && c <= '9') || c == '.' || c == ',' || c == '-';
}

// A hidden box (a load in bars mode, the fourth segment's with three) takes no typing: it could
// not show what is typed.
bool startsTyping(const TStore &store, char character) {
    return isTypingChar(character) && takes(store, TTypeAction{character}) &&
           (store.typing.has_value() || boxShown(store.problem, store.selected));
}

std::optional<TStepInput> wheelStep(int eighths) {
    if (eighths == wheelNotch) return TStepInput::wheelAway;
    if (eighths == -wheelNotch) return TStepInput::wheelTowards;
    return {};
}

TModeCaptions modeCaptions(bool loadsMode) {
    return loadsMode ? loadsCaptions : barsCaptions;
}

int countOfButton(int button) {
    return button == 2 ? 4 : 3;
}

int buttonOfCount(const TProblem &problem) {
    return lineCount(problem) == 4 ? 2 : 1;
}

std::string standingNote(const TStore &store) {
    const TProblem &problem = shownProblem(store);
    std::vector<std::string> notes;
    if (const std::optional<TSheet> &sheet = store.sheet) {
        const TFileChain &shown = sheet->chains[static_cast<std::size_t>(sheet->at)];
        std::string place = "chain " + std::to_string(sheet->at + 1) + " of " +
                            std::to_string(sheet->chains.size());
        if (!shown.title.empty()) place += ": " + shown.title;
        notes.push_back(place + " (Ctrl+Page Down: the next)");
    }
    if (statedByPositions(problem))
        notes.push_back(
            "the chain is stated by load positions: Ctrl+E edits it, the boxes step its base "
            "and the step");
    else if (!boxShown(problem, {K::length, 1}))
        notes.push_back("the chain has " + std::to_string(lineCount(problem)) +
                        " segments: Ctrl+E edits it, the boxes step its base and the step");
    std::string joined;
    for (const std::string &note : notes) joined += (joined.empty() ? "" : "; ") + note;
    return joined;
}

std::string windowTitle(const TStore &store) {
    std::string title = "Quenbry";
    if (const std::optional<TSheet> &sheet = store.sheet) {
        const TFileChain &shown = sheet->chains[static_cast<std::size_t>(sheet->at)];
        if (!shown.title.empty()) title += " \u2013 " + shown.title;
    }
    return title;
}

TSaveKind saveKindOf(std::string_view path) {
    const std::size_t dot = path.find_last_of("./");
    if (dot == std::string_view::npos || path[dot] != '.') return TSaveKind::unknown;
    std::string suffix(path.substr(dot + 1));
    for (char &c : suffix)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (suffix == "chain") return TSaveKind::chain;
    if (suffix == "png" || suffix == "jpg" || suffix == "jpeg") return TSaveKind::picture;
    if (suffix == "pdf") return TSaveKind::pdf;
    if (suffix == "csv") return TSaveKind::numbers;
    return TSaveKind::unknown;
}

std::vector<TFileChain> chainsToSave(const TStore &store) {
    if (!store.sheet) return {TFileChain{store.problem, {}, 0}};
    std::vector<TFileChain> chains = store.sheet->chains;
    chains[static_cast<std::size_t>(store.sheet->at)].problem = store.problem;
    return chains;
}

// Each chain of a sheet stands under its title line; a bare '#' keeps an untitled chain from
// taking the line above as its title.
std::string chainFileText(const std::vector<TFileChain> &chains) {
    std::string text = "# Quenbry chain: quenbry-solve reads it too\n";
    const bool sheet = chains.size() > 1;
    for (const TFileChain &chain : chains) {
        if (sheet) text += chain.title.empty() ? "#\n" : "# " + chain.title + "\n";
        text += writeChainLine(chain.problem) + '\n';
    }
    return text;
}

TProblem defaultsOf(const TProblem &problem, int count) {
    TProblem defaults;
    defaults.loadsMode = problem.loadsMode;
    defaults.units = problem.units;
    resetBase(defaults);
    loadDefaults(defaults, count);
    return defaults;
}

}  // namespace calc_unit
