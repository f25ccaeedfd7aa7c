#include "words.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <string_view>

#include "format.h"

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

std::string forceText(double force) {
    return formatFloat("#0.000", force);
}

std::string whatHDoes(double H, bool full) {
    if (H > 0) return full ? "pulls the supports together" : "pulls together";
    if (H < 0) return full ? "pushes the supports apart" : "pushes apart";
    return full ? "neither pulls nor pushes the supports" : "neither pulls nor pushes";
}

std::string equilibriumSentence(const TProblem &problem, const TEquilibrium &eq) {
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

std::vector<TForceRow> forceRows(const TProblem &problem, const TEquilibrium &eq) {
    std::vector<TForceRow> rows;
    if (!hasShape(eq)) return rows;
    const bool unbounded = eq.status == TEquilibriumStatus::taut;
    const std::string endless = "unbounded";
    for (int k = 1; k <= eq.lineCount; ++k) {
        const double T = eq.tensions[k];
        std::string state;
        if (!unbounded) state = eq.slackLine == k ? "slack" : T < 0 ? "compression" : "tension";
        rows.push_back(
            {joined({"T", std::to_string(k)}), unbounded ? endless : forceText(T), state});
    }
    double total = eq.supportLoad1 + eq.supportLoad2;
    for (int j = 1; j < eq.lineCount; ++j) total += eq.jointLoads[j];
    rows.push_back({"H", unbounded ? endless : forceText(eq.H),
                    unbounded ? std::string() : whatHDoes(eq.H, true)});
    // Between supports at different heights a taut chain's reactions grow with its pull.
    const bool reactions = std::isfinite(eq.V1) && std::isfinite(eq.V2);
    rows.push_back({"V1", reactions ? forceText(eq.V1) : endless, {}});
    rows.push_back({"V2", reactions ? forceText(eq.V2) : endless, {}});
    rows.push_back({"total load", forceText(total), {}});
    if (eq.inexact)
        rows.push_back({"accuracy", "inexact",
                        joined({"beyond 10\u207b\u2079 of the ", spanWord(problem),
                                " or of the heaviest load"})});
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
