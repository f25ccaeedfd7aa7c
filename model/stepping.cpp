// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/stepping.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "model/cable.h"
#include "model/format.h"
#include "model/positions.h"
#include "model/store.h"

namespace calc_unit {

namespace {

/// The finest step: a value given whole meets the bounds that steps of this size keep.
constexpr double finest = deltas[1];
/// Relative slack of the sum bounds, in favour of the chain.
constexpr long double sumSlack = 1e-9L;

/// How each input moves a value: base and step, and lengths and loads.
struct TStepRule {
    // The key that stepDirection looks up; each input needs its own row, since the search has no
    // end check.
    TStepInput input;
    // +1 raises and -1 lowers. For the step it is the index into deltas that moves, not the step's
    // value.
    int baseAndStep;
    int lengthOrLoad;
};
// The arrows move lengths and loads against the base, while the wheel moves both groups the same
// way: arrowUp gives +1 for the base and -1 for a length, wheelTowards gives +1 for both.
constexpr TStepRule stepRules[] = {
    {TStepInput::arrowUp, +1, -1},
    {TStepInput::arrowDown, -1, +1},
    {TStepInput::wheelAway, -1, -1},
    {TStepInput::wheelTowards, +1, +1},
};

using TKind = TFieldKind;

/// The value of field in problem, which holds it; const for a const problem.
template <class Problem>
auto &valueIn(Problem &problem, TField field) {
    // Indices are used unchecked, so callers ask holds first. A delta would come out as the base
    // here, which is why holds denies it.
    switch (field.kind) {
        case TKind::height:
            return problem.height;
        case TKind::length:
            return problem.lineLen[field.index];
        case TKind::load:
            return problem.loads[field.index];
        case TKind::position:
            return problem.positions[field.index];
        case TKind::base:
        case TKind::delta:
            break;
    }
    return problem.base;
}

/// Whether problem holds a value in field.
bool holds(const TProblem &problem, TField field) {
    // Guards valueIn: a field that passes here has its own place in the problem and an index
    // within its series. The step is no part of a problem, so delta never passes.
    switch (field.kind) {
        case TKind::base:
        case TKind::height:
            return true;
        case TKind::delta:
            return false;
        case TKind::length:
            // Series count from 1, so index 0 is refused, and an empty series refuses every index.
            return field.index >= 1 && field.index <= problem.lineLen.count();
        case TKind::load:
            return field.index >= 1 && field.index <= problem.loads.count();
        case TKind::position:
            return field.index >= 1 && field.index <= problem.positions.count();
    }
    return false;
}

/// Three or four segments stated by lengths: the value boxes and their limits.
bool boxesDescribe(const TProblem &problem) {
    // Decides which rules apply in stepField and valueRefusal: the tighter bounds of the value
    // boxes, or only what the model takes.
    const int n = lineCount(problem);
    return (n == 3 || n == 4) && !statedByPositions(problem);
}

// Narrowing to double happens for the words alone; the comparisons of sums stay in long double.
std::string text(long double value) {
    return formatFloat("#0.###", static_cast<double>(value));
}

/// value >= bound, allowing the slack.
bool atLeast(long double value, long double bound) {
    // With a bound of 100 the slack is 1e-7, so 99.99999995 still passes. The absolute value makes
    // the slack loosen the test for a negative bound too.
    return value >= bound - sumSlack * std::fabs(bound);
}

/// value < bound, allowing the slack.
bool below(long double value, long double bound) {
    // The slack lets a value equal to a nonzero bound pass: 100 against 100 is tested as 100 <
    // 100.0000001.
    return value < bound + sumSlack * std::fabs(bound);
}

std::string whileBase(long double base) {
    return " while the base is " + text(base);
}

std::string whileLengths(long double sum) {
    return " while the lengths add up to " + text(sum);
}

using TReason = std::optional<std::string>;

/// The bounds of a value by itself.
TReason ownRefusal(TField field, double value) {
    // Comes first because the range tests below are meant for finite numbers. The text returned is
    // only the reason; named puts the field before it.
    if (!std::isfinite(value)) return "a finite number";
    switch (field.kind) {
        case TKind::base:
            if (scaleIndex(value) == 0) return "at most " + text(maxBase);
            break;
        case TKind::delta:
            // Only an exact member of deltas is accepted; nothing is rounded to the nearest step.
            if (!deltaIndexOf(value)) {
                std::string list;
                for (std::uint8_t i = 1; i <= stepCount; ++i)
                    list += (i == 1 ? "" : ", ") + text(deltas[i]);
                return "one of " + list;
            }
            break;
        case TKind::length:
            if (value < finest) return "at least " + text(finest);
            break;
        case TKind::load:
            // The predicates that stepField uses are asked here with the finest step, so a typed
            // load meets the loosest lower bound that stepping knows.
            if (!loadDownAllowed(value, finest)) return "at least " + text(finest);
            if (!loadUpAllowed(value)) return "at most " + text(maxLoad);
            break;
        case TKind::height:
        case TKind::position:
            break;
    }
    return {};
}

/// What stepping checks on a value that moves from where it stands in chain.
TReason movingRefusal(const TProblem &problem, TField field, double value) {
    // A value equal to the present one passes both directions below, so chainRefusal, which hands
    // in each value as it stands, gets no refusal from here. A field the problem lacks counts as
    // 0.
    const double now = valueOf(problem, field).value_or(0);
    const long double sum = lineSum(problem);
    switch (field.kind) {
        case TKind::base:
            // Only the bound in the direction of the move is tested, so a base already outside the
            // other bound can still be moved back.
            if (value > now && !baseUpAllowed(problem, value, finest))
                return "less than " + text(sum - 2.0L * finest) + whileLengths(sum);
            if (value < now && !baseDownAllowed(problem, value))
                return "more than " + text(baseDownShare * sum) + whileLengths(sum);
            break;
        case TKind::length: {
            // The scale follows from the base as it stands: a growing length must stay below the
            // base, and a shrinking one must not fall under the scale.
            const double scale = baseScale(problem.base);
            if (value > now && !(value < problem.base))
                return "less than " + text(problem.base) + whileBase(problem.base);
            if (value < now && !(value >= scale))
                return "at least " + text(scale) + " while the scale is " + text(scale);
            break;
        }
        case TKind::delta:
        case TKind::load:
        case TKind::height:
        case TKind::position:
            break;
    }
    return {};
}

/// The bounds between the lengths' sum and the base that every chain stepping reaches meets.
TReason sumRefusal(const TProblem &problem, TField field, double value) {
    // The sum is that of the problem before the change. For a new base it stays as it is; for a
    // new length the old one is taken out and the new one put in.
    const long double sum = lineSum(problem);
    const long double base = problem.base;
    switch (field.kind) {
        case TKind::base: {
            // Keeps the chain longer than the base by at least the finest step, within the slack.
            if (!atLeast(sum, value + static_cast<long double>(finest)))
                return "at most " + text(sum - finest) + whileLengths(sum);
            if (!below(sum, lineUpBases * value))
                return "more than " + text(sum / lineUpBases) + whileLengths(sum);
            break;
        }
        case TKind::length: {
            // A length the problem lacks has nothing to take out of the sum, and valueIn would
            // index outside the series.
            if (!holds(problem, field)) break;
            // For lengths 4, 5 and 6 and a new value of 7 for the second, the sum is 15, the
            // others 10, and the bounds are tested on 17.
            const long double others = sum - valueIn(problem, field);
            // A lambda, so that the words are put together only when a bound refuses.
            const auto context = [base, others] {
                return whileBase(base) + " and the other lengths add up to " + text(others);
            };
            if (!atLeast(others + value, base + finest))
                return "at least " + text(base + finest - others) + context();
            if (!below(others + value, lineUpBases * base))
                return "less than " + text(lineUpBases * base - others) + context();
            break;
        }
        case TKind::delta:
        case TKind::load:
        case TKind::height:
        case TKind::position:
            break;
    }
    return {};
}

// No reason in gives none out, so callers can pass a check's answer straight through.
std::optional<std::string> named(bool loadsMode, TField field, TReason reason) {
    if (!reason) return {};
    return fieldName(field, loadsMode) + ": " + *reason;
}

/// What a problem may hold in field whatever the other values: why not, or nullptr when it may.
/// Plain words, not a string: every solve asks it of every value.
const char *modelRefusal(TField field, double value) {
    // The height alone may be zero or negative, since support 2 may lie level with support 1 or on
    // either side of that level.
    if (field.kind == TKind::height) return std::isfinite(value) ? nullptr : "a finite number";
    if (!std::isfinite(value) || !(value > 0)) return "a finite positive number";
    return nullptr;
}

}  // namespace

int stepDirection(TField field, TStepInput input) {
    const TStepRule *rule = std::begin(stepRules);
    while (rule->input != input) ++rule;
    // The step shares the base's column, so the same input raises the base and moves to the next
    // higher index in deltas.
    return field.kind == TKind::base || field.kind == TKind::delta ? rule->baseAndStep
                                                                   : rule->lengthOrLoad;
}

std::optional<TStepped> stepField(const TProblem &problem, std::uint8_t deltaIndex, TField field,
                                  TStepInput input) {
    // Checked before deltas is read with the index.
    if (deltaIndex < 1 || deltaIndex > stepCount) return {};
    const int direction = stepDirection(field, input);
    const bool up = direction > 0;
    const double step = deltas[deltaIndex];
    // All changes go into this copy; the problem passed in stays as it was, and a refused step
    // just drops the copy.
    TStepped next{problem, deltaIndex};
    if (field.kind == TKind::delta) {
        // Worked out as an int, so that leaving the range shows before the cast: index 1 with
        // direction -1 gives 0 and is refused.
        const int index = deltaIndex + direction;
        if (index < 1 || index > stepCount) return {};
        next.deltaIndex = static_cast<std::uint8_t>(index);
        return next;
    }
    if (!holds(problem, field)) return {};
    // A reference into the copy. The checks below still read the old problem beside newValue, so
    // the write waits until they pass.
    double &value = valueIn(next.problem, field);
    const double newValue = stepped(value, step, direction);
    if (!boxesDescribe(problem)) {
        // Beyond the boxes' chains only the base steps, as far as the model takes the problem.
        if (field.kind != TKind::base) return {};
        // Written before the check here, because problemRefusal judges a whole problem rather than
        // one value.
        value = newValue;
        if (problemRefusal(next.problem)) return {};
        return next;
    }
    switch (field.kind) {
        case TKind::base:
            // The upward test needs the step as well as the new value; the downward one goes by
            // the new value alone.
            if (!(up ? baseUpAllowed(problem, newValue, step) : baseDownAllowed(problem, newValue)))
                return {};
            break;
        case TKind::length:
            if (!(up ? lineUpAllowed(problem, newValue, step)
                     : lineDownAllowed(problem, newValue, step)))
                return {};
            break;
        case TKind::load:
            if (!(up ? loadUpAllowed(newValue) : loadDownAllowed(newValue, step))) return {};
            break;
        case TKind::delta:
        case TKind::height:
        case TKind::position:
            return {};
    }
    value = newValue;
    return next;
}

TProblem withValue(TProblem problem, TField field, double value) {
    // A field the problem lacks leaves the copy unchanged, without any sign to the caller.
    if (holds(problem, field)) valueIn(problem, field) = value;
    return problem;
}

std::optional<double> valueOf(const TProblem &problem, TField field) {
    if (!holds(problem, field)) return {};
    return valueIn(problem, field);
}

std::vector<TField> problemFields(const TProblem &problem) {
    std::vector<TField> fields;
    visitFields(problem, [&fields](TField field, double) { fields.push_back(field); });
    return fields;
}

std::string fieldName(TField field, bool loadsMode) {
    const std::string number = std::to_string(field.index);
    switch (field.kind) {
        case TKind::base:
            return "base";
        case TKind::delta:
            return "delta";
        case TKind::height:
            return "height";
        case TKind::length:
            return segmentWord(loadsMode) + number;
        case TKind::load:
            return "load-" + number;
        case TKind::position:
            return "position-" + number;
    }
    return {};
}

std::optional<std::string> fieldRefusal(TField field, bool loadsMode, double value) {
    const char *why = modelRefusal(field, value);
    return why ? named(loadsMode, field, why) : std::nullopt;
}

std::optional<std::string> problemRefusal(const TProblem &problem) {
    // The statement is checked first, so the refusals of the cable and the positions are asked
    // only of a problem that is well formed.
    if (std::optional<std::string> why = statementRefusal(problem)) return why;
    return cableSolved(problem) ? cableRefusal(problem) : positionsRefusal(problem);
}

std::optional<std::string> statementRefusal(const TProblem &problem) {
    const bool byPositions = statedByPositions(problem);
    if (byPositions && !problem.lineLen.empty()) return "give lengths or positions, not both";
    if (byPositions && !problem.loadsMode) return "bars are stated by their lengths";
    // The test is written as a negated acceptance, so that a NaN is refused along with negative
    // and infinite values.
    for (const auto &[key, value] :
         {std::pair{"w", problem.w}, std::pair{"q", problem.q}, std::pair{"g", problem.g}})
        if (!(value >= 0 && std::isfinite(value)))
            return std::string(key) + ": a finite number, 0 or more";
    if (!problem.loadsMode && (problem.w > 0 || problem.q > 0 || problem.g > 0))
        return "bars weigh their length: w, q and g go with loads";
    const int n = lineCount(problem);
    if (n < minSegments && !plainCable(problem))
        return "segments: at least " + std::to_string(minSegments);
    if (n > maxSegments) return "segments: at most " + std::to_string(maxSegments);
    // Each joint between two segments carries one load: 4 segments need 3 loads. Bars must come
    // with none.
    const int loads = problem.loadsMode ? n - 1 : 0;
    if (byPositions && problem.loads.count() != loads)
        return loadsForPositions(loads, problem.loads.count());
    if (problem.loads.count() != loads)
        return "loads: " + std::to_string(loads) + " needed, not " +
               std::to_string(problem.loads.count());
    if (!byPositions && problem.fact) return "a fact belongs to a statement by positions";
    // Words are made only for a value refused: the solves check every problem they are given.
    TField refusedField;
    const char *refusedWhy = nullptr;
    // The visit cannot be stopped from inside, so once a field is refused the later ones are
    // passed over and the first refusal stands.
    visitFields(problem, [&](TField field, double value) {
        if (refusedWhy) return;
        refusedWhy = modelRefusal(field, value);
        refusedField = field;
    });
    if (refusedWhy) return named(problem.loadsMode, refusedField, refusedWhy);
    for (int j = 1; j <= problem.positions.count(); ++j) {
        const double x = problem.positions[j];
        // Strictly increasing: positions 2, 5, 5 are refused at the third. The first has no
        // predecessor and is only held against the base.
        if (j > 1 && !(x > problem.positions[j - 1]))
            return "positions: " + text(x) + " does not lie beyond " +
                   text(problem.positions[j - 1]) + ", the position before it";
        // A position on support 2 itself is refused too: with a base of 9, the position 9 fails.
        if (!(x < problem.base))
            return "positions: " + text(x) + " does not lie before support 2, at " +
                   text(problem.base);
    }
    if (problem.fact && !std::isfinite(problem.fact->value)) return "the fact: a finite number";
    if (problem.secondFact && !std::isfinite(problem.secondFact->value))
        return "the second fact: a finite number";
    if (std::optional<std::string> extras = extrasRefusal(problem)) return extras;
    return {};
}

std::optional<std::uint8_t> deltaIndexOf(double value) {
    // Exact equality; a NaN equals no step and so finds no index.
    for (std::uint8_t i = 1; i <= stepCount; ++i)
        if (deltas[i] == value) return i;
    return std::nullopt;
}

std::optional<std::string> valueRefusal(const TProblem &problem, TField field, double value) {
    // Beyond the boxes' chains a value is held to what the model takes, as a step is.
    if (!boxesDescribe(problem) && field.kind != TKind::delta) {
        // The value alone is tried before the whole problem, so that a bad number is named under
        // its own field.
        if (std::optional<std::string> why = fieldRefusal(field, problem.loadsMode, value))
            return why;
        return problemRefusal(withValue(problem, field, value));
    }
    if (TReason reason = ownRefusal(field, value)) return named(problem.loadsMode, field, reason);
    // Runs only after the value's own bounds hold, and before the sum bounds, so a move is refused
    // first by the rule that stepping itself applies.
    if (TReason reason = movingRefusal(problem, field, value))
        return named(problem.loadsMode, field, reason);
    return named(problem.loadsMode, field, sumRefusal(problem, field, value));
}

// Every value's own bounds come before the bounds between values, so that a length that is no
// number is named as such and not as a base that its sum cannot hold.
std::optional<std::string> chainRefusal(const TProblem &problem) {
    if (!boxesDescribe(problem)) return "segments: 3 or 4";
    std::vector<TField> used = problemFields(problem);
    // The height takes no part in either pass below.
    std::erase(used, TField{TKind::height, 0});
    for (const TField field : used)
        if (TReason reason = ownRefusal(field, *valueOf(problem, field)))
            return named(problem.loadsMode, field, reason);
    // Each value is tried where it already stands, so nothing counts as moving and this pass comes
    // down to the bounds between the sum and the base.
    for (const TField field : used)
        if (TReason reason = valueRefusal(problem, field, *valueOf(problem, field))) return reason;
    return {};
}

const char *segmentWord(bool loadsMode) {
    return modeCaptions(loadsMode).header;
}

}  // namespace calc_unit
