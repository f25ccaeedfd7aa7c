// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/calc_unit.h"

// The values of a problem: which a problem holds, stepping one by an arrow key or a wheel notch
// within the limits, and the bounds a value given whole (typed, pasted or read) must meet.
namespace calc_unit {

/// Number of step sizes: deltas[1..stepCount].
inline constexpr std::uint8_t stepCount = deltas.size() - 1;
/// The largest base the scale table has a scale for: scaleIndex is 0 above it.
inline constexpr double maxBase = 1000;

/// What a value of a problem, or the step, is.
enum class TFieldKind : std::uint8_t {
    base,      ///< the distance between the supports
    delta,     ///< the step, deltas[deltaIndex]; no value of the problem
    height,    ///< how far support 2 stands above support 1
    length,    ///< the length of segment `index`
    load,      ///< the load at joint `index`
    position,  ///< the horizontal distance of loaded joint `index` from support 1
};

/// A value of a problem, or the step: its kind and, for a length, load or position, which one
/// (from 1).
struct TField {
    TFieldKind kind = TFieldKind::base;
    int index = 0;
    bool operator==(const TField &) const = default;
};

/// An input that steps the selected value.
enum class TStepInput { arrowUp, arrowDown, wheelAway, wheelTowards };

/// What an accepted step leaves: the problem and the step index, 1..stepCount.
struct TStepped {
    TProblem problem;
    std::uint8_t deltaIndex;
};

/// +1 if input moves the value of field up, -1 if down: the arrows move base and step one way
/// and the lengths and loads the other; the wheel moves every value the same way.
int stepDirection(TField field, TStepInput input);

/// The problem and step index after input on field with the step deltas[deltaIndex], or nothing
/// when the step is refused (or deltaIndex is outside 1..stepCount). For three or four segments
/// the limit functions decide, at any height; for other problems a base step is refused only
/// where problemRefusal refuses the stepped problem. The step box moves deltaIndex one place
/// and leaves the problem as it is; a field the problem does not hold is not stepped.
std::optional<TStepped> stepField(const TProblem &problem, std::uint8_t deltaIndex, TField field,
                                  TStepInput input);

/// problem with value in field as it is given, not snapped; the step box holds no value of the
/// problem, which it leaves as it is, nor does a field the problem does not hold.
TProblem withValue(TProblem problem, TField field, double value);

/// The value of field in problem; nothing for the step and for a field it does not hold.
std::optional<double> valueOf(const TProblem &problem, TField field);

/// Calls visit(field, value) with each value a problem holds, in the order the problem states
/// them: base, height, the lengths (or the positions), then the loads. The one place that says
/// which fields a problem uses; it lists nothing on the heap, for the solves that check every
/// problem.
template <class Visit>
void visitFields(const TProblem &problem, Visit &&visit) {
    visit(TField{TFieldKind::base, 0}, problem.base);
    visit(TField{TFieldKind::height, 0}, problem.height);
    if (statedByPositions(problem)) {
        for (int j = 1; j <= problem.positions.count(); ++j)
            visit(TField{TFieldKind::position, j}, problem.positions[j]);
    } else {
        for (int k = 1; k <= problem.lineLen.count(); ++k)
            visit(TField{TFieldKind::length, k}, problem.lineLen[k]);
    }
    for (int j = 1; j <= problem.loads.count(); ++j)
        visit(TField{TFieldKind::load, j}, problem.loads[j]);
}

/// The fields visitFields visits, as a list.
std::vector<TField> problemFields(const TProblem &problem);

/// The place of value among the step sizes deltas[1..stepCount]; nothing when it is none of them.
std::optional<std::uint8_t> deltaIndexOf(double value);

/// What a segment's name starts with, before its number: "line-", or "bar-" in bars mode.
const char *segmentWord(bool loadsMode);

/// The field's name as the window shows it: "base", "delta", "height", "line-2" ("bar-2" in bars
/// mode), "load-1", "position-1".
std::string fieldName(TField field, bool loadsMode);

/// Why value may not stand in field of any problem: a base, length, load or position that is
/// not a finite positive number, a height that is not finite. One line naming the field
/// ("line-2: a finite positive number"); nothing when it may.
std::optional<std::string> fieldRefusal(TField field, bool loadsMode, double value);

/// Why the model takes no problem like this one: a count of segments outside
/// minSegments..maxSegments, loads that do not match the segments (N - 1 in lines mode, none
/// for bars), a value that fieldRefusal refuses, positions that do not increase strictly within
/// the base, a distributed load or masses on bars, or a fact no chain or cable meets. One line;
/// nothing when the model takes it.
std::optional<std::string> problemRefusal(const TProblem &problem);
/// problemRefusal short of the fact: what the values and their counts alone refuse.
std::optional<std::string> statementRefusal(const TProblem &problem);

/// Why value may not stand in field of chain, one line naming the box ("line-2: less than 20
/// while the base is 20"); nothing when it may. value is taken as given, not snapped.
/// A value is allowed where steps of the finest size (0.1) towards it would be taken at its end,
/// so that every chain stepping reaches stays allowed: it is finite; a length is at least 0.1,
/// and the lengths with it in place add up to at least base + 0.1 and less than 3 * base; a
/// base is at most 1000, at most the lengths' sum - 0.1 and more than a third of it; a load is
/// 0.1..50; the step box takes one of the nine deltas. A value that moves meets what stepping
/// checks on the way: a longer length stays below the base and a shorter one at least the
/// scale; a longer base stays below the sum - 0.2 and a shorter one above 0.39 of it. These
/// are not asked of a value that stays where it is, since stepping the base or another length
/// can break them and go on. The sum bounds allow a slack of 1e-9 of their size for the
/// rounding of binary sums; the directional ones compare exactly as stepping does.
std::optional<std::string> valueRefusal(const TProblem &problem, TField field, double value);

/// Why problem may not stand in the value boxes as they are: a count other than 3 or 4, or else
/// the first value that valueRefusal refuses where it stands, with its reason; nothing when it
/// may. Only the fields the problem holds are looked at (no loads in bars mode).
std::optional<std::string> chainRefusal(const TProblem &problem);

}  // namespace calc_unit
