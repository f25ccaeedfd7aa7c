// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/problem.h"

// A problem edited whole, as the problem dialog's table holds it: what a cell's text is worth, and
// what a row added or removed, a statement changed or a mode switched makes of a problem.
namespace calc_unit {

/// Most segments the problem dialog's table holds: a table filled by hand.
inline constexpr int dialogMaxSegments = 100;

/// The number a cell holds: a decimal number, '.' or ',' its point, an exponent allowed, with
/// blanks around it; nothing where the text holds none.
std::optional<double> cellNumber(std::string_view text);

/// Why the text of the cell named name makes no value: "line-2: 'abc' is not a number",
/// "base: no number"; nothing where it holds one.
std::optional<std::string> cellRefusal(const std::string &name, std::string_view text);

/// The number joint (1..N-1) of a chain of n segments has once segment k is split in two: one
/// more where the joint ends segment k or lies beyond it, so that a fact stays with its joint.
int jointAfterSplit(int joint, int k);

/// The number joint (1..N-1) of a chain of n segments has once segmentsJoined takes its row k
/// away; the joint gone is followed by the one now in its place, or the one before it.
int jointAfterJoin(int joint, int k, int n);

/// problem with segment k (1..N) split into two halves and a new joint between them, which
/// carries the load of the joint at the end of segment k (of the one before it for the last
/// segment). Stated by positions, the new joint lies midway along segment k's span and a depth
/// or a sag stays with its joint. Nothing where k is no segment or the problem would have more
/// than dialogMaxSegments segments.
std::optional<TProblem> segmentSplit(const TProblem &problem, int k);

/// problem with segment k (1..N-1) and the next one joined into one, the joint between them
/// gone with its load, or for k = N without its last segment and the joint before it, support 2
/// where it stands; a depth or a sag of the joint gone goes to the joint now in its place, or
/// the one before it. Nothing where k is no segment or fewer than minSegments would be left.
std::optional<TProblem> segmentsJoined(const TProblem &problem, int k);

/// problem stated by its load positions and a fact of kind (of joint, clamped to the loaded
/// joints, for a depth or a sag): where the model takes it and it hangs, the horizontal places
/// of its joints (kept as they are when it is stated by positions already) and the fact its
/// shape meets, so that the shape stays. Otherwise the positions spread evenly over the base
/// (or kept) and the fact of the shape that sags a quarter of the span at the middle joint.
/// Values found from a shape are rounded to thousandths where the model still takes the
/// problem. Bars are stated by lengths only: a problem of bars comes back as it is.
TProblem statedByPositionsAs(const TProblem &problem, TFactKind kind, int joint);

/// problem stated by its lengths: where the model takes it, the members' lengths of the shape
/// its positions and fact give, rounded to thousandths where the model still takes them;
/// otherwise equal lengths that add up to one and a half times the span. A problem stated by
/// lengths comes back as it is.
TProblem statedByLengthsAs(const TProblem &problem);

/// problem as weightless lines with unit loads (loadsMode) or as bars, its lengths kept; a
/// statement by positions, which bars do not have, is stated by lengths first.
TProblem inMode(const TProblem &problem, bool loadsMode);

}  // namespace calc_unit
