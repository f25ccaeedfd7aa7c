// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "model/calc_unit.h"
#include "model/catenary.h"
#include "model/problem.h"
#include "model/statics.h"

// A chain's answer as the batch tool gives it and the window saves it: the chain again, the step
// solver's shape, the exact equilibrium and the catenary, each value there or not by one rule, so
// that the tool's JSON, its CSV and the window's CSV say the same. Plain values; the writers turn
// them into text. Same frame as statics.h: support 1 at (0, 0), y downward.
namespace calc_unit {

/// A number of an answer that does not exist (JSON null, an empty CSV cell).
inline constexpr double noValue = std::numeric_limits<double>::quiet_NaN();

/// The step solver's answer, where it ran.
struct TStepAnswer {
    /// Its vectors form a shape in equilibrium.
    bool solved = false;
    /// Iterations it spent, 0..loopBudget.
    int loops = 0;
    /// Segment vectors 1..N of the last shape it laid out, model units; unfinished where it did
    /// not solve, as the window draws them.
    std::vector<TVector> vectors{};
    /// Inner joints 1..N-1, the running sums of the vectors, model units.
    std::vector<TVector> joints{};
    /// Each vector's angle below the horizontal, degrees.
    std::vector<double> angles{};
    /// Its process-info log, oldest line first; empty where it was not kept.
    std::vector<std::string> log{};
};

/// What a cable under a distributed load answers beyond a chain's: its pulls, its lowest
/// point and sags, and the points asked for.
struct TCableAnswer {
    /// The least pull along the cable, force units, and where it is, [x, y].
    double tmin = noValue;
    TVector tminAt{noValue, noValue};
    /// The cable's lowest point, between the supports or at one of them.
    TVector lowest{noValue, noValue};
    /// The vertex of the curve of the arc that holds the lowest point, which can lie beyond a
    /// support.
    TVector vertex{noValue, noValue};
    /// The sag below the chord at mid-span, model units.
    double sag = noValue;
    /// The largest sag below the chord, model units, and its x.
    double sagMax = noValue;
    double sagMaxAt = noValue;
    /// The angles at which the cable leaves support 1 and 2, degrees below the horizontal.
    std::vector<double> supportAngles{};
    /// H / q, model units, for a catenary; noValue for a parabola.
    double parameter = noValue;
    /// One row [x, depth, sag, pull, angle] at each x asked for: the depth below support 1,
    /// the sag below the chord, the pull and the angle below the horizontal towards support 2.
    std::vector<std::array<double, 5>> points{};
};

/// The parabola a cable under its own weight comes close to: the same load along the
/// horizontal and the same facts, and how far each of its numbers lies from the catenary's
/// (the parabola's less the catenary's).
struct TParabolaAnswer {
    double H = noValue;
    double sag = noValue;
    double tmax = noValue;
    double totalLength = noValue;
    double dH = noValue;
    double dSag = noValue;
    double dTmax = noValue;
    double dTotalLength = noValue;
};

/// The exact equilibrium as an answer gives it. A number that does not exist is noValue and a
/// list that does not exist is empty: without a shape only the status and the sentence exist, and
/// a taut chain has no bounded forces.
struct TEquilibriumAnswer {
    TEquilibriumStatus status = TEquilibriumStatus::none;
    /// What the forces view says (equilibriumSentence); empty where it says nothing.
    std::string sentence{};
    /// Inner joints 1..N-1, model units.
    std::vector<TVector> joints{};
    /// Member forces 1..N, load units, + pulling, - pushing.
    std::vector<double> tensions{};
    /// Horizontal pull on each support towards the other, load units.
    double H = noValue;
    /// Upward force of support 1 and of support 2 on the chain, load units.
    double V1 = noValue;
    double V2 = noValue;
    /// Largest force left over at a joint, a fraction of the largest joint load.
    double balance = noValue;
    /// Largest difference of a segment from its length, a fraction of the span.
    double lengthError = noValue;
    /// The answer misses the accuracy promise; nothing without a shape.
    std::optional<bool> inexact{};
    /// Largest distance of the step solver's joints from these, a fraction of the span; none
    /// where the step solver found no shape.
    double stepError = noValue;
    /// Each member's angle below the horizontal, degrees, from support 1 towards support 2.
    std::vector<double> memberAngles{};
    /// The chain's whole length, model units: its members' as they lie, a slack line's as given.
    double totalLength = noValue;
    /// Each inner joint's vertical distance below the chord, model units.
    std::vector<double> sags{};
    /// Each inner joint's depth below support 1 (its y), model units.
    std::vector<double> depths{};
    /// The size of each support's force on the chain, |(H, V)|, load units.
    std::vector<double> reactions{};
    /// The direction of each support's force on the chain, degrees (reactionAngle); noValue for
    /// a support that carries nothing.
    std::vector<double> reactionAngles{};
    /// The force of the member that carries the most by size, load units.
    double tmax = noValue;
    /// That member, from 1; 0 for none.
    int tmaxMember = 0;
    /// Each member's length as it lies, model units: where the chain has sideways loads, rings
    /// or stretch (empty without a shape); nothing otherwise.
    std::optional<std::vector<double>> memberLengths{};
    /// Each member's length as it pulls (a slack line's as given), model units: where the lines
    /// stretch (empty without a shape); nothing otherwise.
    std::optional<std::vector<double>> stretchedLengths{};
    /// How much longer each member is than unstretched, model units; as stretchedLengths.
    std::optional<std::vector<double>> extensions{};
    /// A cable's own answers; nothing for a chain, or without a shape.
    std::optional<TCableAnswer> cable{};
    /// The points asked for, along a hanging cable or chain of lines; see TCableAnswer.
    std::optional<std::vector<std::array<double, 5>>> points{};
};

/// The catenary of the chain's length between its supports, as an answer gives it.
struct TCatenaryAnswer {
    /// The curve; nothing where no catenary is that long (the chain is not longer than the span).
    std::optional<TCatenary> curve{};
    /// How far the exact equilibrium's inner joints lie from it at most, model units; noValue
    /// without a curve or a shape.
    double largestDistance = noValue;
};

/// One answer: a chain's, or an error of its line or input.
struct TChainAnswer {
    /// Its line of the input, from 1; 0 for an input that could not be read.
    int line = 0;
    /// The file its line comes from, as the command line names it; nothing where the run
    /// names no files apart.
    std::optional<std::string> file{};
    /// What is wrong with its line or input, without the line's number; where there is
    /// something, nothing below holds.
    std::string error{};
    /// The problem as its line states it: mode, base, height, statement by positions, units.
    TProblem problem{};
    /// Segment lengths 1..N: the problem's, or those a statement by positions comes to; empty
    /// where no chain meets the statement.
    std::vector<double> lengths{};
    /// The loads used at joints 1..N-1: the problem's, or in bars mode half of each bar beside.
    std::vector<double> loads{};
    /// The step solver's answer; nothing where it does not run.
    std::optional<TStepAnswer> step{};
    /// The step solver's time, microseconds, noValue where it did not run; nothing where the
    /// answer leaves the time out.
    std::optional<double> elapsedUs{};
    /// The exact equilibrium, where it is asked for.
    std::optional<TEquilibriumAnswer> equilibrium{};
    /// The catenary, where it is asked for.
    std::optional<TCatenaryAnswer> catenary{};
    /// The base found where the line leaves it out, model units; noValue where none was.
    double foundBase = noValue;
    /// The parabolic approximation of a cable under its own weight, where it is asked for.
    std::optional<TParabolaAnswer> parabola{};
};

/// What an answer carries besides its chain and the step solver's answer.
struct TAnswerParts {
    bool equilibrium = false;
    bool catenary = false;
    /// Horizontal distances from support 1 at which the cable is answered, model units.
    std::vector<double> at{};
    /// The parabolic approximation of a cable under its own weight.
    bool parabola = false;
};

/// The exact equilibrium eq of problem, whose step solve step has run, as an answer gives it.
TEquilibriumAnswer equilibriumAnswer(const TProblem &problem, const TStepResult &step,
                                     const TEquilibrium &eq);

/// The answer on line `line` to problem: its step solve step, which took elapsedUs
/// microseconds, and the parts asked for of its exact equilibrium eq (which those parts need
/// solved).
TChainAnswer chainAnswer(int line, const TProblem &problem, const TStepResult &step,
                         double elapsedUs, const TEquilibrium &eq, TAnswerParts parts);

/// The answer on line `line` (0 for none) that says what is wrong.
TChainAnswer errorAnswer(int line, std::string what);

/// The error of an answer in words that name its line: "line 2: unknown key 'lenghts'"; an
/// error of no line as it is.
std::string errorWords(const TChainAnswer &answer);

/// A finite number as every answer writes it, appended to text: a whole number up to 2^53 digit
/// for digit (0 for either zero); any other as the shortest decimal that reads back as the same
/// double, in the shorter of the plain and the exponent form, a whole number beyond 2^53 as its
/// shortest digits followed by zeros ("1152921504606847000").
void appendAnswerNumber(std::string &text, double value);

}  // namespace calc_unit
