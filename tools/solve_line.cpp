#include "solve_line.h"
#include "words.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QString>
#include <QStringDecoder>
#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "Unit1_drawing.h"
#include "chain_line.h"
#include "format.h"

namespace solve_tool {

namespace {

using calc_unit::quotedWord;

/// What keeps path from naming a picture file; empty when nothing.
std::string pathProblem(std::string_view path) {
    if (path.empty()) return "empty path";
    if (path.find('\0') != std::string_view::npos) return "path contains a NUL byte";
    // File names reach the system through QString, which holds Unicode: bytes that are not
    // UTF-8 could not name the same file again.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8(QByteArrayView(path.data(), static_cast<qsizetype>(path.size())));
    if (utf8.hasError()) return "path is not valid UTF-8";
    if (!pictureFormat(path).isEmpty()) return {};
    if (pathSuffix(path).empty()) return "no suffix naming the picture format, such as .png";
    return "unknown picture format " + quotedWord(pathSuffix(path));
}

/// Reads one of the tool's words into line, info into info; what is wrong, empty when nothing.
std::string readToolWord(const calc_unit::TLineWord &word, TChainLine &line, bool &info) {
    const std::string_view key = word.key;
    if (key == "info" || key == "forces" || key == "overlay") {
        if (word.value != "on" && word.value != "off")
            return std::string(key) + ": " + quotedWord(word.value) + " is not on or off";
        (key == "info" ? info : key == "forces" ? line.forces : line.overlay) = word.value == "on";
        return {};
    }
    if (const std::string problem = pathProblem(word.value); !problem.empty())
        return std::string(key) + ": " + problem;
    (key == "diagram" ? line.diagramPath
     : key == "panel" ? line.panelPath
                      : line.polygonPath) = word.value;
    return {};
}

QJsonArray vectorArray(calc_unit::TVector v) {
    return QJsonArray{v.x, v.y};
}

/// A number, or null where it has no value.
QJsonValue numberOrNull(double value) {
    return std::isfinite(value) ? QJsonValue(value) : QJsonValue(QJsonValue::Null);
}

/// The inputs of the chain as the answer repeats them.
void insertChain(QJsonObject &answer, const calc_unit::TProblem &problem) {
    QJsonArray lengths;
    for (const double length : problem.lineLen) lengths.append(length);
    answer.insert("mode", problem.loadsMode ? QStringLiteral("loads") : QStringLiteral("bars"));
    answer.insert("base", problem.base);
    answer.insert("lengths", lengths);
}

QJsonArray logArray(const calc_unit::TInfoLog &log) {
    QJsonArray lines;
    for (const std::string &line : log.lines()) lines.append(QString::fromStdString(line));
    return lines;
}

/// A fresh image of width by height with draw's drawing.
template <typename Draw>
QImage drawPicture(int width, int height, Draw draw) {
    QImage image(width, height, QImage::Format_RGB32);
    {
        Unit1::TCanvas canvas(&image);
        draw(canvas);
    }
    return image;
}

/// A CSV row being written: cells apart by commas, a cell holding a comma, a quote or a line
/// break in quotes with its quotes doubled, as RFC 4180 says.
struct TCsvRow {
    std::string text;
    bool first = true;

    void addText(std::string_view cell) {
        if (!first) text.push_back(',');
        first = false;
        if (cell.find_first_of(",\"\r\n") == std::string_view::npos) {
            text.append(cell);
            return;
        }
        text.push_back('"');
        for (const char c : cell) {
            if (c == '"') text.push_back('"');
            text.push_back(c);
        }
        text.push_back('"');
    }

    /// A value's cell: empty for null or none.
    void add(const QJsonValue &value) {
        if (value.isBool()) return addText(value.toBool() ? "true" : "false");
        if (value.isDouble()) return addText(calc_unit::shortestText(value.toDouble()));
        if (value.isString()) return addText(value.toString().toStdString());
        addText({});
    }

    /// The cells of the first `count` items of an array, empty beyond its end.
    void addItems(const QJsonValue &array, qsizetype count) {
        const QJsonArray items = array.toArray();
        for (qsizetype i = 0; i < count; ++i) add(items.at(i));
    }
};

}  // namespace

bool readLine(std::istream &in, std::string &line, bool &tooLong) {
    using traits = std::char_traits<char>;
    line.clear();
    tooLong = false;
    std::streambuf *buffer = in.rdbuf();
    traits::int_type c = buffer->sbumpc();
    if (traits::eq_int_type(c, traits::eof())) return false;
    while (!traits::eq_int_type(c, traits::eof()) && traits::to_char_type(c) != '\n') {
        if (line.size() < maxLineBytes)
            line.push_back(traits::to_char_type(c));
        else
            tooLong = true;
        c = buffer->sbumpc();
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

std::string parseChainLine(std::string_view text, TChainLine &line) {
    line = TChainLine{};
    calc_unit::TLineWords words;
    const std::string wrongWord = calc_unit::readLineWords(text, words);
    // The tool's words before a faulty word come first in the line, and so do their faults.
    bool info = false;
    for (const calc_unit::TLineWord &word : words.others)
        if (std::string wrong = readToolWord(word, line, info); !wrong.empty()) return wrong;
    if (!wrongWord.empty()) return wrongWord;
    if (std::string wrong = calc_unit::checkLineWords(words); !wrong.empty()) return wrong;
    if (!line.diagramPath.empty() && line.diagramPath == line.panelPath)
        return "panel: same path as the diagram";
    if (!line.polygonPath.empty() && line.polygonPath == line.diagramPath)
        return "polygon: same path as the diagram";
    if (!line.polygonPath.empty() && line.polygonPath == line.panelPath)
        return "polygon: same path as the panel";
    if (line.overlay && line.diagramPath.empty()) return "overlay: no diagram to draw on";
    if (std::string wrong = calc_unit::problemOfWords(words, line.problem); !wrong.empty())
        return wrong;
    line.processInfo = info;
    return {};
}

QJsonObject errorAnswer(int lineNo, std::string_view what) {
    QJsonObject answer = inputErrorAnswer(what);
    answer.insert("line", lineNo);
    return answer;
}

QJsonObject inputErrorAnswer(std::string_view what) {
    return QJsonObject{
        {"error", QString::fromUtf8(what.data(), static_cast<qsizetype>(what.size()))}};
}

// A chain without a shape, or whose solve failed, has nothing but its status and sentence.
QJsonObject equilibriumObject(const calc_unit::TProblem &chain, const calc_unit::TStepResult &step,
                              const calc_unit::TEquilibrium &eq) {
    using calc_unit::TEquilibriumStatus;
    const QJsonValue null(QJsonValue::Null);
    const bool shape = calc_unit::hasShape(eq);
    const QString sentence = QString::fromStdString(calc_unit::equilibriumSentence(chain, eq));
    QJsonArray joints, tensions;
    for (int k = 1; k < eq.lineCount; ++k) joints.append(vectorArray(eq.joints[k]));
    for (int k = 1; k <= eq.lineCount; ++k) tensions.append(numberOrNull(eq.tensions[k]));
    const bool bounded = shape && eq.status != TEquilibriumStatus::taut;
    return QJsonObject{
        {"status", QString::fromLatin1(calc_unit::statusName(eq.status))},
        {"sentence", sentence.isEmpty() ? null : QJsonValue(sentence)},
        {"joints", shape ? QJsonValue(joints) : null},
        {"tensions", bounded ? QJsonValue(tensions) : null},
        {"H", bounded ? numberOrNull(eq.H) : null},
        {"V1", shape ? numberOrNull(eq.V1) : null},
        {"V2", shape ? numberOrNull(eq.V2) : null},
        {"balance", bounded ? numberOrNull(eq.balance) : null},
        {"length_error", shape ? numberOrNull(eq.lengthError) : null},
        {"inexact", shape ? QJsonValue(eq.inexact) : null},
        {"step_error",
         shape && step.solved ? numberOrNull(calc_unit::stepError(chain, step, eq)) : null}};
}

QJsonObject solveChainLine(int lineNo, const TChainLine &line, TStopwatch &stopwatch,
                           TPictureWriter write) {
    using namespace calc_unit;
    const TProblem &problem = line.problem;
    TStepResult step;
    stopwatch.Start();
    solveChain(problem, line.processInfo, step);
    stopwatch.Stop();

    // The true equilibrium is solved outside the stopwatch, which times the step solver alone.
    TEquilibrium eq;
    if (line.forces || line.overlay || !line.polygonPath.empty() || !step.ran ||
        !line.diagramPath.empty())
        eq = trueEquilibrium(problem);
    const Unit1::TChainPicture chain = Unit1::chainPicture(problem, step, eq);
    std::vector<TPicture> pictures;
    if (!line.diagramPath.empty())
        pictures.push_back({"diagram", line.diagramPath,
                            drawPicture(Unit1::diagramWidth, Unit1::diagramHeight,
                                        [&chain, &step, &eq, &line](Unit1::TCanvas &canvas) {
                                            Unit1::drawDiagram(canvas, chain, Unit1::diagramWidth,
                                                               Unit1::diagramHeight);
                                            if (line.overlay)
                                                Unit1::drawTrueShape(canvas, chain, step.solved,
                                                                     eq);
                                        })});
    if (!line.panelPath.empty())
        pictures.push_back(
            {"panel", line.panelPath,
             drawPicture(Unit1::panelWidth, Unit1::panelHeight, [&](Unit1::TCanvas &canvas) {
                 Unit1::paintResults(canvas, problem, step, eq, line.processInfo, Unit1::panelWidth,
                                     Unit1::panelHeight, stopwatch.ElapsedText());
             })});
    if (!line.polygonPath.empty())
        pictures.push_back({"polygon", line.polygonPath,
                            drawPicture(Unit1::polygonSize, Unit1::polygonSize,
                                        [&problem, &eq](Unit1::TCanvas &canvas) {
                                            Unit1::drawForcePolygon(canvas, problem, eq,
                                                                    Unit1::polygonSize,
                                                                    Unit1::polygonSize, true);
                                        })});
    if (!pictures.empty()) {
        if (const auto failure = write(pictures)) {
            const TPicture &failed = pictures.at(failure->index);
            return errorAnswer(lineNo, "cannot write " + std::string(failed.name) + " to " +
                                           quotedWord(failed.path, std::string::npos) + ": " +
                                           failure->reason);
        }
    }

    const int n = lineCount(problem);
    QJsonArray usedLoads, vectorList, joints, angles;
    for (int i = 1; i < n; ++i) {
        usedLoads.append(step.loads[i]);
        joints.append(vectorArray(jointPos(step.vectors, i)));
    }
    for (int i = 1; i <= n; ++i) {
        vectorList.append(vectorArray(step.vectors[i]));
        angles.append(slopeDeg(step.vectors[i]));
    }
    QJsonObject answer{{"line", lineNo},
                       {"solved", step.solved},
                       {"loops", loopBudget - step.loopsLeft},
                       {"loads", usedLoads},
                       {"vectors", vectorList},
                       {"joints", joints},
                       {"angles", angles},
                       {"elapsed_us", stopwatch.Elapsed()},
                       {"log", logArray(step.info)}};
    insertChain(answer, problem);
    if (line.forces) answer.insert("equilibrium", equilibriumObject(problem, step, eq));
    return answer;
}

std::string csvHeader(const TRunOptions &options) {
    std::string header = options.file ? "line,file," : "line,";
    header += "mode,base,L1,L2,L3,L4,W1,W2,W3,solved,loops,x1,y1,x2,y2,x3,y3,a1,a2,a3,a4,";
    if (options.time) header += "elapsed_us,";
    header += "status,sentence,T1,T2,T3,T4,H,V1,V2,step_error,inexact,error\r\n";
    return header;
}

std::string formatAnswer(const QJsonObject &answer, const TRunOptions &options) {
    if (options.format == TFormat::json)
        return QJsonDocument(answer).toJson(QJsonDocument::Compact).toStdString() + '\n';
    TCsvRow row;
    row.add(answer["line"]);
    if (options.file) row.add(answer["file"]);
    row.add(answer["mode"]);
    row.add(answer["base"]);
    row.addItems(answer["lengths"], calc_unit::maxLines);
    row.addItems(answer["loads"], calc_unit::maxLines - 1);
    row.add(answer["solved"]);
    row.add(answer["loops"]);
    const QJsonArray joints = answer["joints"].toArray();
    for (qsizetype j = 0; j < calc_unit::maxLines - 1; ++j) row.addItems(joints.at(j), 2);
    row.addItems(answer["angles"], calc_unit::maxLines);
    if (options.time) row.add(answer["elapsed_us"]);
    const QJsonObject eq = answer["equilibrium"].toObject();
    row.add(eq["status"]);
    row.add(eq["sentence"]);
    row.addItems(eq["tensions"], calc_unit::maxLines);
    for (const char *key : {"H", "V1", "V2", "step_error", "inexact"}) row.add(eq[key]);
    row.add(answer["error"]);
    return row.text + "\r\n";
}

int solveStream(std::istream &in, std::ostream &out, TStopwatch &stopwatch,
                const TRunOptions &options, TPictureWriter write) {
    int status = statusSolved;
    int lineNo = 0;
    std::string line;
    bool tooLong = false;
    TChainLine parsed;
    const QString file = QString::fromLocal8Bit(options.file.value_or(std::string()));
    while (readLine(in, line, tooLong)) {
        ++lineNo;
        QJsonObject answer;
        if (tooLong) {
            answer =
                errorAnswer(lineNo, "line longer than " + std::to_string(maxLineBytes) + " bytes");
        } else if (calc_unit::isCommentLine(line)) {
            continue;
        } else if (const std::string wrong = parseChainLine(line, parsed); !wrong.empty()) {
            answer = errorAnswer(lineNo, wrong);
        } else {
            answer = solveChainLine(lineNo, parsed, stopwatch, write);
            if (!options.time) answer.remove(QStringLiteral("elapsed_us"));
        }
        if (answer.contains("error")) status = statusLineError;
        if (options.file) answer.insert("file", file);
        out << formatAnswer(answer, options);
        // An answer that cannot be written ends the run: later lines would go unanswered too.
        if (!out.flush()) return statusFailed;
    }
    return status;
}

std::unique_ptr<QGuiApplication> makeOffscreenApp(int &argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QGuiApplication>(argc, argv);
}

}  // namespace solve_tool
