#include "model/editor.h"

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

TEditorUpdate unchanged(TEditorState state, std::string refusal = {}) {
    return {std::move(state), std::move(refusal), std::nullopt};
}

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

TEditorUpdate apply(TEditorState state) {
    if (!state.typing) return unchanged(std::move(state));
    const TTyping typing = *state.typing;
    state.typing.reset();
    const std::string name = fieldName(typing.field, state.problem.loadsMode);
    if (std::optional<std::string> why = cellRefusal(name, typing.text))
        return unchanged(std::move(state), *why);
    const double value = *cellNumber(typing.text);
    if (value < 0 && typing.field.kind != K::height)
        return unchanged(std::move(state),
                         name + ": " + valueWord(typing.field) + " is never negative");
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
    next.height = nearestOnGrid(-y, step);
    if (next.height == 0) next.height = 0;  // no sign on a level support
    if (problemRefusal(next) || !hasShape(trueEquilibrium(next)))
        return unchanged(std::move(state));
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
                    if (!boxShown(state.problem, state.selected))
                        return unchanged(std::move(state));
                    state.typing = TTyping{state.selected, {}};
                }
                typeInto(*state.typing, a.character);
                return unchanged(std::move(state));
            } else if constexpr (std::is_same_v<A, TBackspaceAction>) {
                if (state.typing) {
                    state.typing->text.pop_back();
                    if (state.typing->text.empty()) state.typing.reset();
                }
                return unchanged(std::move(state));
            } else if constexpr (std::is_same_v<A, TApplyAction>) {
                return apply(std::move(state));
            } else if constexpr (std::is_same_v<A, TEscapeAction>) {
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
                    if (!state.dragFrom) state.dragFrom = state.problem;
                    return unchanged(std::move(state));
                } else if constexpr (std::is_same_v<A, TDragToAction>) {
                    return dragTo(std::move(state), a.x, a.y);
                } else {
                    static_assert(std::is_same_v<A, TDragEndAction>);
                    if (!state.dragFrom) return unchanged(std::move(state));
                    const TProblem from = *state.dragFrom;
                    state.dragFrom.reset();
                    if (from == state.problem) return unchanged(std::move(state));
                    return {std::move(state), {}, TChange{"drag"}};
                }
            }
        },
        action);
}

// ---- the problem editor ----

/// Unit loads, as the defaults have.
constexpr double defaultLoad = 1;
/// A chain made up without a shape to keep is one and a half times as long as its span, as the
/// start-up chain is.
constexpr double madeUpLength = 1.5;
/// A statement made up without a shape to keep sags a quarter of the span at its middle joint.
constexpr double madeUpSag = 0.25;
/// Values found from a shape are rounded to this many parts of a unit, as a student writes them.
constexpr double entryParts = 1000;

/// values with value inserted before place k (1..count + 1).
TSeries<double> inserted(const TSeries<double> &values, int k, double value) {
    TSeries<double> out;
    for (int i = 1; i <= values.count(); ++i) {
        if (i == k) out.push_back(value);
        out.push_back(values[i]);
    }
    if (k == values.count() + 1) out.push_back(value);
    return out;
}

/// values without place k.
TSeries<double> erased(const TSeries<double> &values, int k) {
    TSeries<double> out;
    for (int i = 1; i <= values.count(); ++i)
        if (i != k) out.push_back(values[i]);
    return out;
}

/// x rounded to thousandths, unless that makes it 0.
double roundedForEntry(double x) {
    const double rounded = std::round(x * entryParts) / entryParts;
    return rounded != 0 ? rounded : x;
}

/// stated with the values found from a shape rounded, where the model takes it so.
TProblem roundedWhereTaken(TProblem stated, bool positions, bool lengths) {
    TProblem rounded = stated;
    if (positions)
        for (double &x : rounded.positions) x = roundedForEntry(x);
    if (lengths)
        for (double &length : rounded.lineLen) length = roundedForEntry(length);
    if (rounded.fact) rounded.fact->value = roundedForEntry(rounded.fact->value);
    return problemRefusal(rounded) ? stated : rounded;
}

/// The fact of kind, of joint for a depth or a sag, that the shape of eq meets.
TFact factOfShape(const TEquilibrium &eq, TFactKind kind, int joint) {
    switch (kind) {
        case TFactKind::depth:
            return {kind, joint, eq.joints[static_cast<std::size_t>(joint)].y};
        case TFactKind::sag:
            return {kind, joint, sagOf(eq, joint)};
        case TFactKind::pull:
            return {kind, 0, eq.H};
        case TFactKind::tmax:
            return {kind, 0, std::fabs(eq.tensions[largestForceMember(eq)])};
        case TFactKind::length:
            break;
    }
    return {kind, 0, totalLength(eq)};
}

/// The shape problem hangs in, where the model takes it and it hangs.
std::optional<TEquilibrium> hangingShape(const TProblem &problem) {
    if (problemRefusal(problem)) return {};
    TEquilibrium eq = trueEquilibrium(problem);
    if (eq.status != TEquilibriumStatus::hanging) return {};
    return eq;
}

}  // namespace

const std::vector<TField> valueBoxes{{K::base, 0},   {K::delta, 0},  {K::length, 1},
                                     {K::length, 2}, {K::length, 3}, {K::length, 4},
                                     {K::load, 1},   {K::load, 2},   {K::load, 3}};

TEditorUpdate update(const TEditorState &state, const TAction &action) {
    return act(state, action);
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
TField nextBox(const TProblem &problem, TField field) {
    const std::vector<TField> order = boxOrder(problem);
    auto at = std::find(valueBoxes.begin(), valueBoxes.end(), field);
    if (at == valueBoxes.end()) return order.front();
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
        const TField previous =
            valueBoxes[(static_cast<std::size_t>(at - valueBoxes.begin()) + size - i) % size];
        if (std::find(order.begin(), order.end(), previous) != order.end()) return previous;
    }
    return order.front();
}

bool isTypingChar(char c) {
    return (c >= '0' && c <= '9') || c == '.' || c == ',' || c == '-';
}

TEditorState restored(const TEditorState &current, const TEditorState &stored) {
    TEditorState state = current;
    state.problem = stored.problem;
    state.selected = stored.selected;
    state.deltaIndex = stored.deltaIndex;
    state.sheet = stored.sheet;
    state.typing.reset();
    state.dragFrom.reset();
    return state;
}

TProblem defaultsOf(const TProblem &problem, int count) {
    TProblem defaults;
    defaults.loadsMode = problem.loadsMode;
    defaults.units = problem.units;
    resetBase(defaults);
    loadDefaults(defaults, count);
    return defaults;
}

std::optional<double> cellNumber(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    std::string number(text);
    std::replace(number.begin(), number.end(), ',', '.');
    double value = 0;
    const char *end = number.data() + number.size();
    const auto [ptr, ec] = std::from_chars(number.data(), end, value);
    if (number.empty() || ec != std::errc() || ptr != end) return {};
    return value;
}

std::optional<std::string> cellRefusal(const std::string &name, std::string_view text) {
    if (cellNumber(text)) return {};
    if (text.find_first_not_of(" \t") == std::string_view::npos) return name + ": no number";
    return name + ": " + quotedWord(text) + " is not a number";
}

std::optional<TProblem> segmentSplit(const TProblem &problem, int k) {
    const int n = lineCount(problem);
    if (k < 1 || k > n || n + 1 > editorMaxSegments) return {};
    TProblem split = problem;
    if (!problem.loads.empty())
        split.loads = inserted(problem.loads, k, problem.loads[std::min(k, n - 1)]);
    if (statedByPositions(problem)) {
        const double from = k == 1 ? 0 : problem.positions[k - 1];
        const double to = k == n ? problem.base : problem.positions[k];
        split.positions = inserted(problem.positions, k, from + 0.5 * (to - from));
        if (split.fact && split.fact->joint >= k) ++split.fact->joint;
    } else {
        const double half = 0.5 * problem.lineLen[k];
        split.lineLen[k] = half;
        split.lineLen = inserted(split.lineLen, k + 1, half);
    }
    return split;
}

std::optional<TProblem> segmentsJoined(const TProblem &problem, int k) {
    const int n = lineCount(problem);
    if (k < 1 || k > n || n - 1 < minSegments) return {};
    // The joint between the two segments joined.
    const int gone = std::min(k, n - 1);
    TProblem joined = problem;
    if (!problem.loads.empty()) joined.loads = erased(problem.loads, gone);
    if (statedByPositions(problem)) {
        joined.positions = erased(problem.positions, gone);
        if (joined.fact &&
            (joined.fact->joint > gone || (joined.fact->joint == gone && gone == n - 1)))
            --joined.fact->joint;
    } else {
        joined.lineLen[gone] = problem.lineLen[gone] + problem.lineLen[gone + 1];
        joined.lineLen = erased(joined.lineLen, gone + 1);
    }
    return joined;
}

TProblem statedByPositionsAs(const TProblem &problem, TFactKind kind, int joint) {
    if (!problem.loadsMode) return problem;
    const int n = lineCount(problem);
    const bool joined = kind == TFactKind::depth || kind == TFactKind::sag;
    joint = joined ? std::clamp(joint, 1, n - 1) : 0;
    TProblem stated = problem;
    stated.lineLen.clear();
    const bool found = !statedByPositions(problem);
    if (const std::optional<TEquilibrium> eq = hangingShape(problem)) {
        if (found)
            for (int j = 1; j < n; ++j) stated.positions.push_back(eq->joints[j].x);
        stated.fact = factOfShape(*eq, kind, joint);
        return roundedWhereTaken(stated, found, false);
    }
    if (found)
        for (int j = 1; j < n; ++j) stated.positions.push_back(problem.base * j / n);
    TProblem madeUp = stated;
    madeUp.fact = TFact{TFactKind::sag, n / 2, madeUpSag * span(problem)};
    stated.fact = TFact{kind, joint, madeUp.fact->value};
    if (const std::optional<TEquilibrium> eq = hangingShape(madeUp))
        stated.fact = factOfShape(*eq, kind, joint);
    return roundedWhereTaken(stated, found, false);
}

TProblem statedByLengthsAs(const TProblem &problem) {
    if (!statedByPositions(problem)) return problem;
    if (!problemRefusal(problem))
        if (const std::optional<TProblem> stated = lengthsStated(problem))
            return roundedWhereTaken(*stated, false, true);
    TProblem stated = problem;
    const int n = lineCount(problem);
    stated.positions.clear();
    stated.fact.reset();
    stated.lineLen = TSeries<double>(n, madeUpLength * span(problem) / n);
    return stated;
}

TProblem inMode(const TProblem &problem, bool loadsMode) {
    if (problem.loadsMode == loadsMode) return problem;
    TProblem moved = statedByLengthsAs(problem);
    moved.loadsMode = loadsMode;
    moved.loads = TSeries<double>(loadsMode ? lineCount(moved) - 1 : 0, defaultLoad);
    return moved;
}

}  // namespace calc_unit
