// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "model/calc_unit.h"
#include "model/problem.h"
#include "model/statics.h"

// The program's words about an equilibrium: its sentence, its forces table and how far the step
// solver lies from it, as the forces view, the copied numbers, the saved files, the printed page
// and the batch tool all say them. UTF-8.
namespace calc_unit {

/// "line" in lines mode, "bar" in bars mode.
std::string memberWord(const TProblem &problem);

/// number, then unit after a blank where there is one: "3.456 kN".
std::string withUnit(const std::string &number, const std::string &unit);

/// A force as the force polygon and its table write it: three decimals.
std::string forceText(double force);
/// A force, then the problem's force unit where it gives one: "3.456 kN".
std::string forceText(double force, const TUnits &units);

/// What H of its sign does to the supports: "pulls the supports together" when full, "pulls
/// together" when not; "pushes ... apart"; "neither pulls nor pushes ...".
std::string whatHDoes(double H, bool full);

/// What happens to a chain that does not simply hang ("line 3 is slack: ..."), in the words of
/// its mode, or how a problem stated by load positions is fixed ("stated by load positions and
/// the depth of joint 2"); empty for a chain stated by lengths that hangs.
std::string equilibriumSentence(const TProblem &problem, const TEquilibrium &eq);

/// One row of the forces table: the force's name ("T1", "H"), its value as text, and what it
/// does ("tension"), empty where there is nothing to say.
struct TForceRow {
    std::string name;
    std::string value;
    std::string note;
};

/// The forces table of eq (of problem): a row a member, then H (with what its sign does to the
/// supports), V1, V2, the total load, and "inexact" when the answer misses its accuracy; then
/// what the shape answers: each member's angle, each inner joint's depth below support 1 and
/// sag below the chord, each support's reaction and its angle, the largest force and where it
/// is, and the total length. Where the problem gives units, every number carries its own
/// (angles in degrees, "°"). No rows when there is no equilibrium to show.
std::vector<TForceRow> forceRows(const TProblem &problem, const TEquilibrium &eq);

/// The rows of forceRows in the order a reader looks for them first: the forces, the largest
/// force last; then what the shape answers, the total length last.
struct TForceTable {
    std::vector<TForceRow> forces;
    std::vector<TForceRow> shape;
};
/// forceRows of eq as the forces view lists them.
TForceTable forceTable(const TProblem &problem, const TEquilibrium &eq);

/// How far the step solver's joints lie from eq's, in one line: to two significant digits of
/// the span, or agreeing to the results panel's digits.
std::string stepSolverComparison(const TProblem &problem, const TStepResult &step,
                                 const TEquilibrium &eq);

}  // namespace calc_unit
