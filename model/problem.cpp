#include "model/problem.h"

#include <algorithm>

#include "model/chain_line.h"

namespace calc_unit {

namespace {

constexpr double defaultBase = 20;
/// Length of each default segment of three and of four; other counts share the three's 30.
constexpr double threeLength = 10;
constexpr double fourLength = 8;
constexpr double otherTotal = 30;

double defaultLength(int count) {
    if (count == 3) return threeLength;
    if (count == 4) return fourLength;
    return otherTotal / count;
}

}  // namespace

int lineCount(const TProblem &problem) {
    return statedByPositions(problem) ? problem.positions.count() + 1 : problem.lineLen.count();
}

bool statedByPositions(const TProblem &problem) {
    return !problem.positions.empty() || plainCable(problem);
}

TCableKind cableKind(const TProblem &problem) {
    if (problem.q > 0) return TCableKind::catenary;
    if (problem.w > 0) return TCableKind::parabola;
    return TCableKind::none;
}

bool plainCable(const TProblem &problem) {
    return cableKind(problem) != TCableKind::none && problem.positions.empty() &&
           problem.lineLen.empty();
}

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

void resetBase(TProblem &problem) {
    problem.base = defaultBase;
    problem.height = 0;
}

}  // namespace calc_unit
