// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/answer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <utility>

#include "model/cable.h"
#include "model/positions.h"
#include "model/words.h"

namespace calc_unit {

namespace {

/// Whole numbers up to this size are written digit for digit; beyond it, as doubles, with zeros
/// after their shortest digits.
constexpr double exactWholeNumbers = 9007199254740992.0;  // 2^53

/// Room for any double's shortest decimal.
constexpr std::size_t numberChars = 32;

TStepAnswer stepAnswer(const TStepResult &step) {
    TStepAnswer answer{.solved = step.solved, .loops = loopsUsed(step)};
    const int n = step.vectors.count();
    for (int k = 1; k <= n; ++k) {
        answer.vectors.push_back(step.vectors[k]);
        answer.angles.push_back(slopeDeg(step.vectors[k]));
        if (k < n) answer.joints.push_back(jointPos(step.vectors, k));
    }
    for (const std::string &line : step.info.lines()) answer.log.push_back(line);
    return answer;
}

/// The catenary as long as problem's chain between its supports, and how far eq's joints lie from
/// it.
TCatenaryAnswer catenaryAnswer(const TProblem &problem, const TEquilibrium &eq) {
    TCatenaryAnswer answer;
    answer.curve = chainCatenary(problem);
    if (answer.curve && hasShape(eq)) answer.largestDistance = largestDistance(*answer.curve, eq);
    return answer;
}

/// Whether the points along eq can be answered: a cable's, or a chain of lines that hangs with
/// every line pulling.
bool alongAnswerable(const TEquilibrium &eq) {
    return eq.status == TEquilibriumStatus::hanging && eq.supportLoad1 == 0 &&
           eq.supportLoad2 == 0 && eq.H > 0;
}

/// The row of the answer at x: x, depth, sag, pull, angle; all but x noValue off the span.
std::array<double, 5> pointRow(const TEquilibrium &eq, double x) {
    const TVector end = eq.joints.back();
    if (!(x >= 0 && x <= end.x)) return {x, noValue, noValue, noValue, noValue};
    const TCablePoint p = cablePoint(eq, x);
    return {x, p.at.y, p.at.y - end.y * (x / end.x), p.pull, std::atan2(p.V, eq.H) * degPerRad};
}

TCableAnswer cableAnswer(const TEquilibrium &eq) {
    TCableAnswer answer;
    const TVector end = eq.joints.back();
    const TCablePoint least = cableWhereV(eq, 0);
    answer.tmin = least.pull;
    answer.tminAt = least.at;
    answer.lowest = least.at;
    if (const std::optional<TVector> vertex = cableVertex(eq)) answer.vertex = *vertex;
    answer.sag = pointRow(eq, 0.5 * end.x)[2];
    const TCablePoint deepest = cableWhereV(eq, eq.H * end.y / end.x);
    answer.sagMax = deepest.at.y - end.y * (deepest.at.x / end.x);
    answer.sagMaxAt = deepest.at.x;
    answer.supportAngles = {std::atan2(eq.V1, eq.H) * degPerRad,
                            std::atan2(eq.V2, eq.H) * degPerRad};
    if (eq.cableKind == TCableKind::catenary) answer.parameter = eq.H / eq.spread;
    return answer;
}

/// The parabola of a cable under its own weight: the same problem with its load along the
/// horizontal.
std::optional<TParabolaAnswer> parabolaAnswer(const TProblem &problem,
                                              const TEquilibriumAnswer &exact) {
    if (cableKind(problem) != TCableKind::catenary) return {};
    TProblem flat = problem;
    flat.w = problem.q;
    flat.q = 0;
    const TEquilibrium eq = trueEquilibrium(flat);
    if (!hasShape(eq)) return TParabolaAnswer{};
    const TEquilibriumAnswer approx = equilibriumAnswer(flat, TStepResult{}, eq);
    TParabolaAnswer answer{.H = approx.H,
                           .sag = approx.cable ? approx.cable->sag : noValue,
                           .tmax = approx.tmax,
                           .totalLength = approx.totalLength};
    const double sag = exact.cable ? exact.cable->sag : noValue;
    answer.dH = answer.H - exact.H;
    answer.dSag = answer.sag - sag;
    answer.dTmax = answer.tmax - exact.tmax;
    answer.dTotalLength = answer.totalLength - exact.totalLength;
    return answer;
}

}  // namespace

// A chain without a shape, or whose solve failed, has nothing but its status and sentence; a
// taut one has a shape but no bounded forces, though they still point along it.
TEquilibriumAnswer equilibriumAnswer(const TProblem &problem, const TStepResult &step,
                                     const TEquilibrium &eq) {
    TEquilibriumAnswer answer{.status = eq.status, .sentence = equilibriumSentence(problem, eq)};
    const bool stretch = !problem.stiffness.empty();
    if (hasLineExtras(problem)) answer.memberLengths.emplace();
    if (stretch) {
        answer.stretchedLengths.emplace();
        answer.extensions.emplace();
    }
    if (!hasShape(eq)) return answer;
    const int n = eq.lineCount;
    for (int k = 1; k <= n && answer.memberLengths; ++k)
        answer.memberLengths->push_back(vecLength(eq.vectors[k]));
    for (int k = 1; k <= n && stretch && eq.stretched.count() == n; ++k) {
        // A member stretches by T / EA of its unstretched length, which is its length as it
        // pulls over 1 + T / EA: a ring's members share their strand's.
        const double ea = problem.stiffness[problem.stiffness.count() == 1 ? 1 : k];
        const double strain = std::max(eq.tensions[k], 0.0) / ea;
        answer.stretchedLengths->push_back(eq.stretched[k]);
        answer.extensions->push_back(k == eq.slackLine ? 0
                                                       : eq.stretched[k] * strain / (1 + strain));
    }
    for (int j = 1; j < n; ++j) {
        const TVector joint = eq.joints[static_cast<std::size_t>(j)];
        answer.joints.push_back(joint);
        answer.sags.push_back(sagOf(eq, j));
        answer.depths.push_back(joint.y);
    }
    for (int k = 1; k <= n; ++k) answer.memberAngles.push_back(memberAngle(eq, k));
    answer.V1 = eq.V1;
    answer.V2 = eq.V2;
    answer.lengthError = eq.lengthError;
    answer.inexact = eq.inexact;
    if (step.solved) answer.stepError = stepError(problem, step, eq);
    answer.totalLength = chainLength(problem, eq);
    if (eq.cable && eq.status == TEquilibriumStatus::hanging) {
        answer.totalLength = 0;
        for (const double length : arcLengths(eq)) answer.totalLength += length;
    }
    for (const int support : {1, 2}) answer.reactionAngles.push_back(reactionAngle(eq, support));
    if (eq.status == TEquilibriumStatus::taut) return answer;
    for (int k = 1; k <= n; ++k) answer.tensions.push_back(eq.tensions[k]);
    answer.H = eq.H;
    answer.balance = eq.balance;
    answer.reactions.push_back(std::hypot(eq.H, eq.V1));
    answer.reactions.push_back(std::hypot(eq.H2, eq.V2));
    answer.tmaxMember = largestForceMember(eq);
    answer.tmax = eq.tensions[answer.tmaxMember];
    if (eq.cable && eq.cableKind != TCableKind::none && eq.status == TEquilibriumStatus::hanging)
        answer.cable = cableAnswer(eq);
    return answer;
}

TChainAnswer chainAnswer(int line, const TProblem &problem, const TStepResult &step,
                         double elapsedUs, const TEquilibrium &eq, TAnswerParts parts) {
    TChainAnswer answer{.line = line, .problem = problem};
    answer.loads = step.loads.values();
    // A statement by positions is answered with the lengths it comes to, so that its answer
    // holds a chain stated by lengths too.
    if (!statedByPositions(problem))
        answer.lengths = problem.lineLen.values();
    else if (eq.cable)
        answer.lengths = hasShape(eq) ? arcLengths(eq) : std::vector<double>{};
    else if (cableSolved(problem) && !hasShape(eq))
        answer.lengths = {};
    else if (const std::optional<TProblem> byLengths = lengthsStated(withForces(problem)))
        answer.lengths = byLengths->lineLen.values();
    if (problem.baseUnknown && hasShape(eq)) answer.foundBase = eq.joints.back().x;
    answer.elapsedUs = noValue;
    if (step.ran) {
        answer.step = stepAnswer(step);
        answer.elapsedUs = elapsedUs;
    }
    if (parts.equilibrium) {
        answer.equilibrium = equilibriumAnswer(problem, step, eq);
        if (!parts.at.empty()) {
            answer.equilibrium->points.emplace();
            if (hasShape(eq) && alongAnswerable(eq))
                for (const double x : parts.at)
                    answer.equilibrium->points->push_back(pointRow(eq, x));
        }
        if (parts.parabola) answer.parabola = parabolaAnswer(problem, *answer.equilibrium);
    }
    if (parts.catenary) answer.catenary = catenaryAnswer(problem, eq);
    return answer;
}

TChainAnswer errorAnswer(int line, std::string what) {
    return TChainAnswer{.line = line, .error = std::move(what)};
}

std::string errorWords(const TChainAnswer &answer) {
    if (answer.line == 0) return answer.error;
    return "line " + std::to_string(answer.line) + ": " + answer.error;
}

void appendAnswerNumber(std::string &text, double value) {
    std::array<char, numberChars> buffer{};
    char *const first = buffer.data();
    char *const bufferEnd = first + buffer.size();
    if (std::fabs(value) <= exactWholeNumbers && std::trunc(value) == value) {
        text.append(first, std::to_chars(first, bufferEnd, static_cast<std::int64_t>(value)).ptr);
        return;
    }
    char *const last = std::to_chars(first, bufferEnd, value).ptr;
    const std::string_view shortest(first, static_cast<std::size_t>(last - first));
    if (shortest.find_first_of(".e") != std::string_view::npos) {
        text.append(shortest);
        return;
    }
    // A whole double beyond 2^53 written out in full: its shortest digits, then zeros.
    const char *const end =
        std::to_chars(first, bufferEnd, value, std::chars_format::scientific).ptr;
    const std::string_view scientific(first, static_cast<std::size_t>(end - first));
    const std::size_t e = scientific.find('e');
    int exponent = 0;
    std::from_chars(scientific.data() + e + (scientific[e + 1] == '+' ? 2 : 1), end, exponent);
    std::size_t digits = 0;
    for (const char c : scientific.substr(0, e)) {
        if (c == '.') continue;
        text.push_back(c);
        digits += c != '-';
    }
    text.append(static_cast<std::size_t>(exponent + 1) - digits, '0');
}

}  // namespace calc_unit
