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

#include "chain_line.h"
#include "solve_line.h"

// Feeds arbitrary bytes to the batch tool's line reader and solve, and checks that every answer
// is one JSON object per line: an error, or numbers that are all finite; and that every chain a
// line holds is written back as a line that reads as the same chain.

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

void check(bool ok) {
    if (!ok) std::abort();
}

/// The true equilibrium: the same keys whatever the status; finite numbers, null only for the
/// unbounded forces of a taut chain and for the distance from a step solver that found nothing;
/// nothing but the status and its sentence when there is no shape or the solve failed, and a
/// sentence exactly when the chain does not simply hang.
void checkEquilibrium(const QJsonObject &eq) {
    const QString status = eq["status"].toString();
    check(status == "hanging" || status == "slack" || status == "folded" || status == "taut" ||
          status == "none" || status == "failed");
    check(eq.keys() == QStringList({"H", "V1", "V2", "balance", "inexact", "joints", "length_error",
                                    "sentence", "status", "step_error", "tensions"}));
    check(eq["sentence"].isNull() == (status == "hanging"));
    if (status == "none" || status == "failed") {
        for (const QString &key : eq.keys())
            check(key == "status" || key == "sentence" || eq[key].isNull());
        return;
    }
    const bool taut = status == "taut";
    check(allFinite(eq["joints"]) && allFinite(eq["V1"]) && allFinite(eq["V2"]));
    check(allFinite(eq["length_error"]) && eq["inexact"].isBool());
    for (const char *key : {"tensions", "H", "balance"})
        check(taut ? eq[key].isNull() : allFinite(eq[key]));
    check(eq["step_error"].isNull() || allFinite(eq["step_error"]));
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
    for (std::string line; std::getline(inputLines, line);) checkRoundTrip(line);
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
        check(error.error == QJsonParseError::NoError && doc.isObject());
        const QJsonObject answer = doc.object();
        check(answer["line"].isDouble());
        if (answer.contains("error")) {
            check(status == solve_tool::statusLineError && answer["error"].isString());
            continue;
        }
        for (const char *key : {"lengths", "loads", "vectors", "joints", "angles"})
            check(answer[key].isArray() && allFinite(answer[key]));
        check(answer["mode"].toString() == "loads" || answer["mode"].toString() == "bars");
        check(allFinite(answer["base"]));
        check(allFinite(answer["elapsed_us"]));
        check(answer["loops"].toInt() >= 0 && answer["loops"].toInt() <= calc_unit::loopBudget);
        if (answer.contains("equilibrium")) checkEquilibrium(answer["equilibrium"].toObject());
    }
    return 0;
}
