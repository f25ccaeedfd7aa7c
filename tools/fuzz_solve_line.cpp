// SPDX-License-Identifier: GPL-3.0-or-later
#include <QByteArray>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "model/cable.h"
#include "model/chain_file.h"
#include "model/chain_line.h"
#include "model/positions.h"
#include "tools/solve_line.h"

// Feeds arbitrary bytes to the batch tool's line reader and solve, and checks that every answer
// is one JSON object per line: an error, or numbers that are all finite; that every chain a line
// holds is written back as a line that reads as the same chain; and that every answer repeats the
// chain of its line.

namespace {

/// Draws as the tool does but saves nothing: a fuzzed path must not litter the disk. A path
/// containing "fail" takes the road of an unwritable file.
std::optional<solve_tool::TWriteFailure> drawOnly(std::span<const solve_tool::TPicture> pictures) {
    for (std::size_t i = 0; i < pictures.size(); ++i)
        if (pictures[i].path.find("fail") != std::string::npos)
            return solve_tool::TWriteFailure{i, "refused"};
    return std::nullopt;
}

bool allFinite(const QJsonValue &value) {
    if (value.isArray()) {
        for (const QJsonValue &item : value.toArray())
            if (!allFinite(item)) return false;
        return true;
    }
    return !value.isNull() && (!value.isDouble() || std::isfinite(value.toDouble()));
}

/// value with every number a double, as the tool makes its answers: Qt reads a whole number into
/// an integer, which it writes out in full where it writes the double in the exponent form
/// (1e+16).
QJsonValue asDoubles(const QJsonValue &value) {
    if (value.isArray()) {
        QJsonArray items;
        for (const QJsonValue &item : value.toArray()) items.append(asDoubles(item));
        return items;
    }
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        QJsonObject doubles;
        for (auto it = object.begin(); it != object.end(); ++it)
            doubles.insert(it.key(), asDoubles(it.value()));
        return doubles;
    }
    return value.isDouble() ? QJsonValue(value.toDouble()) : value;
}

void check(bool ok) {
    if (!ok) std::abort();
}

/// An array of count items, each finite or null.
bool finiteOrNullItems(const QJsonValue &value, qsizetype count) {
    if (!value.isArray() || value.toArray().size() != count) return false;
    for (const QJsonValue &item : value.toArray())
        if (!item.isNull() && !allFinite(item)) return false;
    return true;
}

/// The true equilibrium of n segments: the same keys whatever the status; finite numbers, null
/// only for the unbounded forces of a taut chain, the distance from a step solver that found
/// nothing and the direction of a support that carries nothing; nothing but the status and its
/// sentence when there is no shape or the solve failed, and a sentence where the chain does not
/// simply hang.
void checkEquilibrium(const QJsonObject &eq, qsizetype n) {
    const QString status = eq["status"].toString();
    check(status == "hanging" || status == "slack" || status == "folded" || status == "taut" ||
          status == "none" || status == "failed");
    check(eq.keys() ==
          QStringList({"H", "V1", "V2", "balance", "depths", "inexact", "joints", "length_error",
                       "member_angles", "reaction_angles", "reactions", "sags", "sentence",
                       "status", "step_error", "tensions", "tmax", "tmax_member", "total_length"}));
    // A chain that does not simply hang says why; one stated by positions may say how it is fixed.
    check(!eq["sentence"].isNull() || status == "hanging");
    if (status == "none" || status == "failed") {
        for (const QString &key : eq.keys())
            check(key == "status" || key == "sentence" || eq[key].isNull());
        return;
    }
    const bool taut = status == "taut";
    check(allFinite(eq["joints"]));
    // A taut chain between supports at different heights pulls them with unbounded forces, up and
    // down as well.
    const bool bothFinite = allFinite(eq["V1"]) && allFinite(eq["V2"]);
    check(taut ? bothFinite || (eq["V1"].isNull() && eq["V2"].isNull()) : bothFinite);
    check(allFinite(eq["length_error"]) && eq["inexact"].isBool());
    check(eq["joints"].toArray().size() == n - 1);
    for (const char *key : {"member_angles", "sags", "depths", "total_length"})
        check(allFinite(eq[key]));
    check(eq["member_angles"].toArray().size() == n && eq["sags"].toArray().size() == n - 1);
    for (const char *key : {"tensions", "H", "balance", "tmax"})
        check(taut ? eq[key].isNull() : allFinite(eq[key]));
    check(taut ? eq["reactions"].isNull()
               : eq["reactions"].toArray().size() == 2 && allFinite(eq["reactions"]));
    check(taut ? eq["tmax_member"].isNull()
               : eq["tmax_member"].toInt() >= 1 && eq["tmax_member"].toInt() <= n);
    check(finiteOrNullItems(eq["reaction_angles"], 2));
    check(eq["step_error"].isNull() || allFinite(eq["step_error"]));
}

/// The catenary: null, or a positive parameter, a lowest point and a distance, finite or null.
void checkCatenary(const QJsonValue &curve) {
    if (curve.isNull()) return;
    check(curve.isObject() && allFinite(curve["parameter"]) && curve["parameter"].toDouble() > 0);
    check(curve["lowest"].toArray().size() == 2 && allFinite(curve["lowest"]));
    check(curve["largest_distance"].isNull() || allFinite(curve["largest_distance"]));
}

bool sameNumbers(const QJsonValue &values, const calc_unit::TSeries<double> &series) {
    const QJsonArray items = values.toArray();
    if (items.size() != series.count()) return false;
    for (int i = 1; i <= series.count(); ++i)
        if (items.at(i - 1).toDouble() != series[i]) return false;
    return true;
}

/// The answer repeats the chain of its line: mode, base, height, the lengths (those a statement
/// by positions comes to), the positions and the fact under its key, and the units as given.
void checkChain(const QJsonObject &answer, const calc_unit::TProblem &problem) {
    check(answer["mode"].toString() == (problem.loadsMode ? "loads" : "bars"));
    // A base to be found is answered as the one found, or null where none was.
    check((problem.baseUnknown ? answer["base"].isNull() || allFinite(answer["base"])
                               : answer["base"].toDouble() == problem.base) &&
          answer["height"].toDouble() == problem.height);
    if (calc_unit::cableSolved(problem) && calc_unit::statedByPositions(problem)) {
        // A cable's lengths are those of its arcs as they hang.
        check(answer["lengths"].isNull() || allFinite(answer["lengths"]));
    } else {
        const std::optional<calc_unit::TProblem> byLengths =
            calc_unit::lengthsStated(calc_unit::withForces(problem));
        check(byLengths ? sameNumbers(answer["lengths"], byLengths->lineLen)
                        : answer["lengths"].isNull());
    }
    check(answer.contains("positions") == !problem.positions.empty());
    if (problem.fact) {
        check(sameNumbers(answer["positions"], problem.positions));
        std::string key = calc_unit::factWord(*problem.fact);
        key.resize(key.find('='));
        const QJsonValue fact = answer[QString::fromStdString(key)];
        const bool atJoint = fact.isObject();
        check((atJoint ? fact["value"] : fact).toDouble() == problem.fact->value);
        check(!atJoint || fact["joint"].toInt() == problem.fact->joint);
    }
    check(answer.contains("units") == problem.units.given());
    check(answer["units"]["force"].toString().toStdString() == problem.units.force);
    check(answer["units"]["length"].toString().toStdString() == problem.units.length);
}

/// The chain of a line, written as a line and read again, has the same inputs.
void checkRoundTrip(std::string_view line) {
    calc_unit::TProblem problem;
    if (!calc_unit::readChainLine(line, problem).empty()) return;
    const std::string written = calc_unit::writeChainLine(problem);
    calc_unit::TProblem back;
    check(calc_unit::readChainLine(written, back).empty());
    check(back == problem);
    check(calc_unit::writeChainLine(back) == written);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    static int argc = 1;
    static char name[] = "fuzz_solve_line";
    static char *argv[] = {name, nullptr};
    static const auto app = solve_tool::makeOffscreenApp(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char *>(data), size));
    std::ostringstream out;
    solve_tool::TStopwatch stopwatch;
    const int status = solve_tool::solveStream(in, out, stopwatch, {}, &drawOnly);
    check(status == solve_tool::statusSolved || status == solve_tool::statusLineError);
    std::istringstream inputLines(std::string(reinterpret_cast<const char *>(data), size));
    std::vector<std::string> input;
    for (std::string line; std::getline(inputLines, line);) {
        // The tool reads a file's first line without its byte order mark, and so does this.
        if (input.empty())
            line.erase(0, line.size() - calc_unit::withoutByteOrderMark(line).size());
        checkRoundTrip(line);
        input.push_back(std::move(line));
    }
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
        check(error.error == QJsonParseError::NoError && doc.isObject());
        // The tool's own JSON writer writes the bytes Qt's would.
        const QJsonDocument asWritten(asDoubles(doc.object()).toObject());
        check(asWritten.toJson(QJsonDocument::Compact) == QByteArray::fromStdString(line));
        const QJsonObject answer = doc.object();
        check(answer["line"].isDouble());
        if (answer.contains("error")) {
            check(status == solve_tool::statusLineError && answer["error"].isString());
            continue;
        }
        // Every line the tool answers reads as a chain, and the answer repeats it.
        const auto lineNo = static_cast<std::size_t>(answer["line"].toInt());
        check(lineNo >= 1 && lineNo <= input.size());
        calc_unit::TProblem problem;
        check(calc_unit::readChainLine(input[lineNo - 1], problem).empty());
        checkChain(answer, problem);
        const qsizetype n = calc_unit::lineCount(problem);
        check(answer["loads"].isArray() && allFinite(answer["loads"]));
        check(answer["lengths"].isNull() || allFinite(answer["lengths"]));
        check(allFinite(answer["base"]) && allFinite(answer["height"]));
        // The step solver's keys: all null where it does not run, all there where it does.
        const bool ran = !answer["solved"].isNull();
        for (const char *key : {"vectors", "joints", "angles", "loops", "elapsed_us", "log"})
            check(answer[key].isNull() != ran);
        if (ran) {
            for (const char *key : {"vectors", "joints", "angles", "elapsed_us"})
                check(allFinite(answer[key]));
            check(answer["vectors"].toArray().size() == n);
            check(answer["loops"].toInt() >= 0 && answer["loops"].toInt() <= calc_unit::loopBudget);
        }
        if (answer.contains("equilibrium")) checkEquilibrium(answer["equilibrium"].toObject(), n);
        if (answer.contains("catenary")) checkCatenary(answer["catenary"]);
    }
    return 0;
}
