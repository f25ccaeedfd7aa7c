// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/words.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <utility>

#include "model/cable.h"
#include "model/format.h"
#include "model/positions.h"
#include "model/shown_shape.h"
#include "model/stepping.h"

namespace calc_unit {

namespace {

/// Within this many model units of the exact joints the step solver's joints agree with them to
/// half a unit of the results panel's last decimal.
constexpr double panelPrecision = 0.0005;
/// The power of ten of the smallest share of the span that the step solver's distance is
/// written as a percentage of; below it, as a power of ten.
constexpr int percentFrom = -3;
/// Significant digits of the step solver's distance.
constexpr int distanceDigits = 2;

/// The parts one after the other. Built by appending, which GCC 12 follows without the false
/// warnings it gives for chains of string + string.
std::string joined(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (const std::string_view part : parts) text.append(part);
    return text;
}

std::string memberName(const TProblem &problem, int k) {
    return joined({memberWord(problem), " ", std::to_string(k)});
}

/// A number of the table, of the exact answer: as the results panel writes the exact answer's.
std::string decimals(double value) {
    return shownText(value, exactDecimal);
}

std::string lengthText(double length, const TUnits &units) {
    return withUnit(decimals(length), units.length);
}

/// An angle in degrees, with the degree sign where the problem gives units.
std::string angleText(double degrees, const TUnits &units) {
    return joined({decimals(degrees), units.given() ? "\u00b0" : ""});
}

/// The note of an angle: where it is measured from, and in what where the value does not say.
std::string angleNote(std::string_view from, const TUnits &units) {
    return units.given() ? std::string(from) : joined({"degrees ", from});
}

/// Which side a value below something lies on, shown as size: a size that shows as zero is
/// below, so that no row says "above" of a level member or a joint level with its support.
std::string_view sideWord(double below, const std::string &size, const std::string &zero) {
    return below < 0 && size != zero ? "above" : "below";
}

/// An angle from the horizontal as a row says it: its size, then whether it is below or above
/// ("14.036", "degrees above the horizontal" for -14.036 below), and what else the note says.
std::pair<std::string, std::string> angleFromHorizontal(double below, std::string_view rest,
                                                        const TUnits &units) {
    const std::string size = angleText(std::fabs(below), units);
    return {size,
            angleNote(joined({sideWord(below, size, angleText(0, units)), " the horizontal", rest}),
                      units)};
}

/// A length below a level as a row says it: its size, then whether it is below or above
/// ("1.000 m", "above support 1" for -1 below).
std::pair<std::string, std::string> lengthBelow(double below, std::string_view level,
                                                const TUnits &units) {
    const std::string size = lengthText(std::fabs(below), units);
    return {size, joined({sideWord(below, size, lengthText(0, units)), " ", level})};
}

/// Where the members of the largest force stand: "line 1, at support 1", "lines 1 and 3, at
/// both supports", "line 2 and 4 others as large".
std::string largestPlace(const TProblem &problem, const std::vector<int> &members, int n) {
    const int first = members.front();
    if (members.size() == 1) {
        const std::string name = memberName(problem, first);
        if (first == 1) return joined({name, ", at support 1"});
        if (first == n) return joined({name, ", at support 2"});
        return name;
    }
    if (members.size() == 2)
        return joined({memberWord(problem), "s ", std::to_string(first), " and ",
                       std::to_string(members.back()),
                       first == 1 && members.back() == n ? ", at both supports" : ""});
    return joined({memberName(problem, first), " and ", std::to_string(members.size() - 1),
                   " others as large"});
}

/// How a problem stated by load positions is fixed, and which of two chains that meet its
/// fact it is.
std::string statementWords(const TProblem &problem) {
    const std::optional<TFunicular> funicular = funicularOf(problem);
    return joined({"stated by load positions and ", factWords(*problem.fact),
                   funicular && funicular->twoChains
                       ? ": of the two chains that meet it, the one of the larger pull"
                       : ""});
}

/// How a cable is fixed: its curve and load, whether its loads are masses, its facts, and which
/// of two cables that meet its fact it is.
std::string cableWords(const TProblem &problem) {
    const TCableKind kind = cableKind(problem);
    std::string words =
        kind == TCableKind::none
            ? "stated by load positions"
            : joined(
                  {kind == TCableKind::parabola ? "a parabola under w = " : "a catenary under q = ",
                   shortestText(kind == TCableKind::parabola ? problem.w : problem.q),
                   problem.positions.empty() ? "" : " and point loads"});
    if (problem.g > 0) words = joined({words, " (masses, g = ", shortestText(problem.g), ")"});
    words = joined(
        {words, kind == TCableKind::none ? " and " : ", stated by ", factWords(*problem.fact)});
    if (problem.secondFact)
        words = joined({words, " and ", factWords(*problem.secondFact), ", the base found"});
    if (twoCablesMeet(problem))
        words = joined({words, ": of the two cables that meet it, the one of the larger pull"});
    return words;
}

/// The rows of what the shape answers, after the forces: the members' angles, the joints'
/// depths and sags, the reactions and their angles.
void appendShapeRows(const TProblem &problem, const TEquilibrium &eq,
                     std::vector<TForceRow> &rows) {
    const TUnits &units = problem.units;
    const int n = eq.lineCount;
    const bool unbounded = eq.status == TEquilibriumStatus::taut;
    const std::string endless = "unbounded";
    for (int k = 1; k <= n; ++k) {
        const auto [size, note] = angleFromHorizontal(memberAngle(eq, k), {}, units);
        rows.push_back({joined({memberName(problem, k), " angle"}), size, note});
    }
    for (int j = 1; j < n; ++j) {
        const std::string joint = joined({"joint ", std::to_string(j)});
        const auto [depth, depthNote] =
            lengthBelow(eq.joints[static_cast<std::size_t>(j)].y, "support 1", units);
        rows.push_back({joined({joint, " depth"}), depth, depthNote});
        const auto [sag, sagNote] = lengthBelow(sagOf(eq, j), "the chord", units);
        rows.push_back({joined({joint, " sag"}), sag, sagNote});
    }
    for (const int support : {1, 2}) {
        const std::string name = joined({"R", std::to_string(support)});
        const double V = support == 1 ? eq.V1 : eq.V2;
        const double angle = reactionAngle(eq, support);
        rows.push_back({name, unbounded ? endless : forceText(std::hypot(eq.H, V), units),
                        joined({"support ", std::to_string(support), "'s force on the chain"})});
        if (std::isnan(angle)) {
            rows.push_back({joined({name, " angle"}), "none", "a force of 0 has no direction"});
            continue;
        }
        // The reaction's angle is measured upwards.
        const auto [size, note] = angleFromHorizontal(
            -angle, support == 1 ? ", away from support 2" : ", away from support 1", units);
        rows.push_back({joined({name, " angle"}), size, note});
    }
}

/// The largest force and where it is.
TForceRow largestRow(const TProblem &problem, const TEquilibrium &eq) {
    if (eq.status == TEquilibriumStatus::taut) return {"largest force", "unbounded", {}};
    // The members as large as the largest to the digits shown.
    const int n = eq.lineCount;
    const double largest = eq.tensions[largestForceMember(eq)];
    std::vector<int> members;
    for (int k = 1; k <= n; ++k)
        if (decimals(eq.tensions[k]) == decimals(largest)) members.push_back(k);
    return {"largest force", forceText(largest, problem.units), largestPlace(problem, members, n)};
}

TForceRow lengthRow(const TProblem &problem, const TEquilibrium &eq) {
    return {"total length", lengthText(chainLength(problem, eq), problem.units), {}};
}

/// What the distance between the supports is called: the base between level supports.
std::string spanWord(const TProblem &problem) {
    return problem.height == 0 ? "base" : "span";
}

/// n as a superscript: the exponent of a power of ten.
std::string superscript(int n) {
    static constexpr const char *digits[] = {"\u2070", "\u00b9", "\u00b2", "\u00b3", "\u2074",
                                             "\u2075", "\u2076", "\u2077", "\u2078", "\u2079"};
    std::string text = n < 0 ? "\u207b" : "";
    for (const char c : std::to_string(std::abs(n))) text += digits[c - '0'];
    return text;
}

/// A share of the span to distanceDigits significant digits: as a percentage ("0.23 %",
/// "15 %"), or below a thousandth as a power of ten ("2.3·10⁻⁶").
std::string shareText(double share) {
    // share is about digits x 10^(exponent - distanceDigits + 1), digits a whole number of
    // distanceDigits digits; rounding may carry into one digit more.
    const double least = std::pow(10.0, distanceDigits - 1);
    int exponent = static_cast<int>(std::floor(std::log10(share)));
    double digits = std::round(share / std::pow(10.0, exponent - distanceDigits + 1));
    if (digits >= 10 * least) {
        digits /= 10;
        ++exponent;
    }
    const double value = digits * std::pow(10.0, exponent - distanceDigits + 1);
    if (exponent < percentFrom) {
        const std::string mask = "0." + std::string(distanceDigits - 1, '0');
        return joined({formatFloat(mask, digits / least), "\u00b710", superscript(exponent)});
    }
    const int decimals = std::max(0, distanceDigits - 3 - exponent);
    const std::string mask = decimals > 0 ? "#0." + std::string(decimals, '0') : "#0";
    return joined({formatFloat(mask, 100 * value), " %"});
}

}  // namespace

std::string memberWord(const TProblem &problem) {
    return problem.loadsMode ? "line" : "bar";
}

std::string withUnit(const std::string &number, const std::string &unit) {
    return unit.empty() ? number : joined({number, " ", unit});
}

std::string forceText(double force) {
    return decimals(force);
}

std::string forceText(double force, const TUnits &units) {
    return withUnit(forceText(force), units.force);
}

std::string whatHDoes(double H, bool full) {
    if (H > 0) return full ? "pulls the supports together" : "pulls together";
    if (H < 0) return full ? "pushes the supports apart" : "pushes apart";
    return full ? "neither pulls nor pushes the supports" : "neither pulls nor pushes";
}

std::string equilibriumSentence(const TProblem &problem, const TEquilibrium &eq) {
    if (statedByPositions(problem) && problem.fact) {
        if (eq.status == TEquilibriumStatus::hanging)
            return eq.cable ? cableWords(problem) : statementWords(problem);
        if (eq.status == TEquilibriumStatus::none) {
            std::optional<std::string> why = problemRefusal(problem);
            if (!why) why = positionsRefusal(problem);
            if (why) return joined({"no shape: ", *why});
        }
    }
    switch (eq.status) {
        case TEquilibriumStatus::hanging:
            return {};
        case TEquilibriumStatus::slack:
            return joined(
                {memberName(problem, eq.slackLine), " is slack: the others hang straight down"});
        case TEquilibriumStatus::folded:
            return joined({memberName(problem, eq.pushingLine), " pushes: the chain folds"});
        case TEquilibriumStatus::taut:
            return joined(
                {"the ", memberWord(problem), "s lie straight: the forces are unbounded"});
        case TEquilibriumStatus::failed:
            return joined({"no answer: ", eq.failure});
        case TEquilibriumStatus::none:
            break;
    }
    if (eq.longLine == 0) return joined({"no shape: the ", memberWord(problem), "s are too short"});
    return joined({"no shape: ", memberName(problem, eq.longLine),
                   " is longer than the others and the ", spanWord(problem), " together"});
}

TForceTable forceTable(const TProblem &problem, const TEquilibrium &eq) {
    TForceTable table;
    if (!hasShape(eq)) return table;
    std::vector<TForceRow> &rows = table.forces;
    const bool unbounded = eq.status == TEquilibriumStatus::taut;
    const std::string endless = "unbounded";
    const TUnits &units = problem.units;
    for (int k = 1; k <= eq.lineCount; ++k) {
        const double T = eq.tensions[k];
        std::string state;
        if (!unbounded) state = eq.slackLine == k ? "slack" : T < 0 ? "compression" : "tension";
        rows.push_back(
            {joined({"T", std::to_string(k)}), unbounded ? endless : forceText(T, units), state});
    }
    double total = eq.supportLoad1 + eq.supportLoad2;
    for (int j = 1; j < eq.lineCount; ++j) total += eq.jointLoads[j];
    rows.push_back({"H", unbounded ? endless : forceText(eq.H, units),
                    unbounded ? std::string() : whatHDoes(eq.H, true)});
    // Between supports at different heights a taut chain's reactions grow with its pull.
    const bool reactions = std::isfinite(eq.V1) && std::isfinite(eq.V2);
    rows.push_back({"V1", reactions ? forceText(eq.V1, units) : endless, {}});
    rows.push_back({"V2", reactions ? forceText(eq.V2, units) : endless, {}});
    rows.push_back({"total load", forceText(total, units), {}});
    if (eq.inexact)
        rows.push_back({"accuracy", "inexact",
                        joined({"beyond 10\u207b\u2079 of the ", spanWord(problem),
                                " or of the heaviest load"})});
    rows.push_back(largestRow(problem, eq));
    appendShapeRows(problem, eq, table.shape);
    table.shape.push_back(lengthRow(problem, eq));
    return table;
}

std::vector<TForceRow> forceRows(const TProblem &problem, const TEquilibrium &eq) {
    TForceTable table = forceTable(problem, eq);
    if (table.forces.empty()) return {};
    // The largest force stands among what the shape answers, before the total length.
    std::vector<TForceRow> rows = std::move(table.forces);
    TForceRow largest = std::move(rows.back());
    rows.pop_back();
    rows.insert(rows.end(), table.shape.begin(), table.shape.end() - 1);
    rows.push_back(std::move(largest));
    rows.push_back(std::move(table.shape.back()));
    return rows;
}

std::string stepSolverComparison(const TProblem &problem, const TStepResult &step,
                                 const TEquilibrium &eq) {
    if (eq.status == TEquilibriumStatus::none) return "step solver: no shape either";
    if (eq.status == TEquilibriumStatus::failed)
        return "step solver: no true equilibrium to compare with";
    if (!step.ran)
        return "step solver: it takes three or four segments on level supports; the exact answer "
               "is shown";
    if (!step.solved) return "step solver: limits exceeded; true equilibrium shown";
    const double share = stepError(problem, step, eq);
    if (share * span(problem) < panelPrecision) return "step solver: agrees to display precision";
    return joined({"step solver: within ", shareText(share), " of the ", spanWord(problem)});
}

}  // namespace calc_unit
