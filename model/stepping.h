#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "calc_unit.h"

// The value boxes of the chain: stepping one by an arrow key or a wheel notch within the limits
// above, and the bounds a value given whole (typed, pasted or read) must meet.
namespace calc_unit {

/// Number of step sizes: deltas[1..stepCount].
inline constexpr std::uint8_t stepCount = deltas.size() - 1;
/// The largest base the scale table has a scale for: scaleIndex is 0 above it.
inline constexpr double maxBase = 1000;

/// The nine value boxes, in the window's order.
enum class TField : std::uint8_t {
    base = 1,
    delta,  ///< the step, deltas[deltaIndex]
    line1,
    line2,
    line3,
    line4,
    load1,
    load2,
    load3
};
/// Number of value boxes: fields 1..fieldCount.
inline constexpr std::uint8_t fieldCount = 9;

/// An input that steps the selected value.
enum class TStepInput { arrowUp, arrowDown, wheelAway, wheelTowards };

/// What an accepted step leaves: the chain (not solved) and the step index, 1..stepCount.
struct TStepped {
    TChain chain;
    std::uint8_t deltaIndex;
};

/// +1 if input moves the value of field up, -1 if down: the arrows move base and step one way
/// and the lengths and loads the other; the wheel moves every value the same way.
int stepDirection(TField field, TStepInput input);

/// The chain and step index after input on field with the step deltas[deltaIndex], or nothing
/// when the limit functions refuse the step (or deltaIndex is outside 1..stepCount). A base
/// step sets scale and basePx as setBase does; the step box moves deltaIndex one place and
/// leaves the chain as it is.
std::optional<TStepped> stepField(const TChain &chain, std::uint8_t deltaIndex, TField field,
                                  TStepInput input);

/// chain with value in field as it is given, not snapped: a base takes the scale and basePx that
/// go with it (setBase); the step box holds no value of the chain, which it leaves as it is.
TChain withValue(TChain chain, TField field, double value);

/// The place of value among the step sizes deltas[1..stepCount]; nothing when it is none of them.
std::optional<std::uint8_t> deltaIndexOf(double value);

/// The box's name as the window shows it: "base", "delta", "line-2" ("bar-2" in bars mode),
/// "load-1".
std::string fieldName(TField field, bool loadsMode);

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
std::optional<std::string> valueRefusal(const TChain &chain, TField field, double value);

/// Why chain may not stand as it is: a count other than 3 or 4, or else the first value that
/// valueRefusal refuses where it stands, with its reason; nothing when it may. Only the boxes
/// the chain uses are looked at (no loads in bars mode); scale and basePx are taken to follow
/// the base.
std::optional<std::string> chainRefusal(const TChain &chain);

}  // namespace calc_unit
