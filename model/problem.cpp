// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/problem.h"

#include <algorithm>
#include <cmath>

#include "model/chain_line.h"

namespace calc_unit {

namespace {

// Decides how a problem is stated and supplies its default values. A problem counts as stated by
// positions when it has load positions or is a plain cable, and by lengths otherwise; the line
// count and the checks on extras follow from that choice. The refusal functions return the text of
// the first rule broken, or nothing when the input passes, so the order of their tests decides
// which message is given.
constexpr double defaultBase = 20;
/// Length of each default segment of three and of four; other counts share the three's 30.
constexpr double threeLength = 10;
constexpr double fourLength = 8;
constexpr double otherTotal = 30;

// Any count but three and four divides the shared total, so 5 segments get 6 each; count must not
// be 0.
double defaultLength(int count) {
    if (count == 3) return threeLength;
    if (count == 4) return fourLength;
    return otherTotal / count;
}

}  // namespace

// K positions cut the chain into K + 1 members. A plain cable has no positions and so counts as
// one.
int lineCount(const TProblem &problem) {
    return statedByPositions(problem) ? problem.positions.count() + 1 : problem.lineLen.count();
}

bool statedByPositions(const TProblem &problem) {
    return !problem.positions.empty() || plainCable(problem);
}

// q is tested first, so a problem with both q and w above 0 is a catenary.
TCableKind cableKind(const TProblem &problem) {
    if (problem.q > 0) return TCableKind::catenary;
    if (problem.w > 0) return TCableKind::parabola;
    return TCableKind::none;
}

bool plainCable(const TProblem &problem) {
    return cableKind(problem) != TCableKind::none && problem.positions.empty() &&
           problem.lineLen.empty();
}

// Leaves base, height, w and q as they are. With loadsMode on, a count of 3 gives three lengths of
// 10 and two loads of 1, one for each inner joint.
void loadDefaults(TProblem &problem, int count) {
    problem.positions.clear();
    problem.fact.reset();
    problem.lineLen = TSeries<double>(count, defaultLength(count));
    problem.loads = TSeries<double>(problem.loadsMode ? count - 1 : 0, 1.0);
}

std::string loadsForPositions(int count, int loads) {
    const std::string n = std::to_string(count);
    return "loads: " + n + (count == 1 ? " position takes " : " positions take ") + n +
           (count == 1 ? " load, not " : " loads, not ") + std::to_string(loads);
}

// The letter ranges are spelled out, so the answer does not depend on the locale.
bool isUnitWord(std::string_view word) {
    return !word.empty() && word.size() <= maxUnitLetters &&
           std::all_of(word.begin(), word.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

std::optional<std::string> unitsRefusal(const TUnits &units) {
    if (!units.given()) return {};
    for (const std::string *word : {&units.force, &units.length}) {
        if (word->empty()) return "units: a force word and a length word, or neither";
        if (!isUnitWord(*word))
            return "units: " + quotedWord(*word) + " is not 1 to " +
                   std::to_string(maxUnitLetters) + " letters";
    }
    return {};
}

bool hasLineExtras(const TProblem &problem) {
    return !problem.sideLoads.empty() || !problem.rings.empty() || !problem.stiffness.empty();
}

// Statement and mode are settled before the counts, so that n below is the number of lengths
// given.
std::optional<std::string> extrasRefusal(const TProblem &problem) {
    if (!hasLineExtras(problem)) return {};
    const std::string_view key = !problem.sideLoads.empty() ? "hloads"
                                 : !problem.rings.empty()   ? "rings"
                                                            : "ea";
    if (!problem.loadsMode) return std::string(key) + ": for lines only; bars are rigid";
    if (problem.w > 0 || problem.q > 0 || problem.g > 0 || problem.baseUnknown)
        return std::string(key) + ": for chains of lines, not with w, q or g";
    if (statedByPositions(problem))
        return std::string(key) + ": a chain stated by lengths takes it, not one by positions";
    const int n = lineCount(problem);
    const std::string joints = "the inner joints are 1 to " + std::to_string(n - 1);
    if (!problem.sideLoads.empty() && problem.sideLoads.count() != n - 1)
        return "hloads: " + std::to_string(n - 1) + " numbers needed, not " +
               std::to_string(problem.sideLoads.count());
    for (const double h : problem.sideLoads)
        if (!std::isfinite(h)) return std::string("hloads: a finite number each");
    // Starting from 0 and demanding a strict rise refuses duplicates too: 2, 2 fails as "2 after
    // 2".
    int before = 0;
    for (const int j : problem.rings) {
        if (j < 1 || j >= n)
            return "rings: joint " + std::to_string(j) + " does not exist; " + joints;
        if (j <= before)
            return "rings: " + std::to_string(j) + " after " + std::to_string(before) +
                   "; each joint once, in order";
        before = j;
    }
    // One value serves the whole chain and can't differ at a ring, so only a list of n is compared
    // there. The range check on rings above keeps j + 1 within that list.
    const int stiff = problem.stiffness.count();
    if (stiff != 0 && stiff != 1 && stiff != n)
        return "ea: " + std::to_string(stiff) + " values; give one or " + std::to_string(n);
    for (const double ea : problem.stiffness)
        if (!(std::isfinite(ea) && ea > 0)) return std::string("ea: a finite positive number each");
    // A ring slides along one string, which stretches as one.
    for (const int j : problem.rings)
        if (stiff == n && problem.stiffness[j] != problem.stiffness[j + 1])
            return "ea: the lines at ring " + std::to_string(j) + " are one string and take one EA";
    return {};
}

void resetBase(TProblem &problem) {
    problem.base = defaultBase;
    problem.height = 0;
}

}  // namespace calc_unit
