// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/problem_edits.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "model/calc_unit.h"
#include "model/chain_line.h"
#include "model/positions.h"
#include "model/statics.h"
#include "model/stepping.h"

namespace calc_unit {

namespace {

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
        case TFactKind::lowest: {
            double lowest = 0;
            for (const TVector at : eq.joints) lowest = std::max(lowest, at.y);
            return {kind, 0, lowest};
        }
        case TFactKind::pull1:
            return {kind, 0, std::hypot(eq.H, eq.V1)};
        case TFactKind::pull2:
            return {kind, 0, std::hypot(eq.H, eq.V2)};
        case TFactKind::angle1:
            return {kind, 0, std::atan2(eq.V1, eq.H) * degPerRad};
        case TFactKind::angle2:
            return {kind, 0, std::atan2(eq.V2, eq.H) * degPerRad};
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

int jointAfterSplit(int joint, int k) {
    return joint >= k ? joint + 1 : joint;
}

int jointAfterJoin(int joint, int k, int n) {
    const int gone = std::min(k, n - 1);
    return joint > gone || (joint == gone && gone == n - 1) ? joint - 1 : joint;
}

std::optional<TProblem> segmentSplit(const TProblem &problem, int k) {
    const int n = lineCount(problem);
    if (k < 1 || k > n || n + 1 > dialogMaxSegments) return {};
    TProblem split = problem;
    if (!problem.loads.empty())
        split.loads = inserted(problem.loads, k, problem.loads[std::min(k, n - 1)]);
    if (statedByPositions(problem)) {
        const double from = k == 1 ? 0 : problem.positions[k - 1];
        const double to = k == n ? problem.base : problem.positions[k];
        split.positions = inserted(problem.positions, k, from + 0.5 * (to - from));
        if (split.fact && split.fact->joint > 0)
            split.fact->joint = jointAfterSplit(split.fact->joint, k);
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
    // The joint between the two segments joined. The last row is taken away, not joined: its
    // segment goes with the joint at its start and that joint's load while support 2 stays, so
    // the other rows keep their values, and a chain stated by lengths is shorter by the last
    // length where one stated by positions only loses its last load.
    const int gone = std::min(k, n - 1);
    TProblem joined = problem;
    if (!problem.loads.empty()) joined.loads = erased(problem.loads, gone);
    if (statedByPositions(problem)) {
        joined.positions = erased(problem.positions, gone);
        if (joined.fact && joined.fact->joint > 0)
            joined.fact->joint = jointAfterJoin(joined.fact->joint, k, n);
    } else if (k == n) {
        joined.lineLen = erased(problem.lineLen, n);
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
