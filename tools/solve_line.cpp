#include "solve_line.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QString>
#include <QStringDecoder>
#include <cmath>
#include <string>
#include <vector>

#include "Unit1_drawing.h"
#include "chain_line.h"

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
    if (key == "info" || key == "forces") {
        if (word.value != "on" && word.value != "off")
            return std::string(key) + ": " + quotedWord(word.value) + " is not on or off";
        (key == "info" ? info : line.forces) = word.value == "on";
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

/// A number, or null where it has no value (the forces of a taut chain).
QJsonValue numberOrNull(double value) {
    return std::isfinite(value) ? QJsonValue(value) : QJsonValue(QJsonValue::Null);
}

/// The true equilibrium as the answer carries it: only the status when there is no shape.
QJsonObject equilibriumObject(const calc_unit::TChain &chain, const calc_unit::TEquilibrium &eq) {
    using calc_unit::TEquilibriumStatus;
    QJsonObject answer{{"status", QString::fromLatin1(calc_unit::statusName(eq.status))}};
    if (eq.status == TEquilibriumStatus::none) return answer;
    const bool taut = eq.status == TEquilibriumStatus::taut;
    QJsonArray joints, tensions;
    for (int k = 1; k < eq.lineCount; ++k)
        joints.append(vectorArray(eq.joints[static_cast<std::size_t>(k)]));
    for (int k = 1; k <= eq.lineCount; ++k)
        tensions.append(numberOrNull(eq.tensions[static_cast<std::size_t>(k)]));
    answer.insert("joints", joints);
    answer.insert("tensions", taut ? QJsonValue(QJsonValue::Null) : QJsonValue(tensions));
    answer.insert("H", numberOrNull(eq.H));
    answer.insert("V1", eq.V1);
    answer.insert("V2", eq.V2);
    answer.insert("balance", numberOrNull(eq.balance));
    answer.insert("step_error", chain.solved ? numberOrNull(calc_unit::stepError(chain, eq))
                                             : QJsonValue(QJsonValue::Null));
    return answer;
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
    if (std::string wrong = calc_unit::chainOfWords(words, line.chain); !wrong.empty())
        return wrong;
    line.chain.processInfo = info;
    return {};
}

QJsonObject errorAnswer(int lineNo, std::string_view what) {
    return QJsonObject{
        {"line", lineNo},
        {"error", QString::fromUtf8(what.data(), static_cast<qsizetype>(what.size()))}};
}

QJsonObject solveChainLine(int lineNo, const TChainLine &line, TStopwatch &stopwatch,
                           TPictureWriter write) {
    using namespace calc_unit;
    TChain chain = line.chain;
    stopwatch.Start();
    solveChain(chain);
    stopwatch.Stop();

    std::vector<TPicture> pictures;
    if (!line.diagramPath.empty())
        pictures.push_back({"diagram", line.diagramPath,
                            drawPicture(Unit1::diagramWidth, Unit1::diagramHeight,
                                        [&chain](Unit1::TCanvas &canvas) {
                                            Unit1::drawDiagram(canvas, chain, Unit1::diagramWidth,
                                                               Unit1::diagramHeight);
                                        })});
    if (!line.panelPath.empty())
        pictures.push_back({"panel", line.panelPath,
                            drawPicture(Unit1::panelWidth, Unit1::panelHeight,
                                        [&chain, &stopwatch](Unit1::TCanvas &canvas) {
                                            Unit1::paintResults(canvas, chain, Unit1::panelWidth,
                                                                Unit1::panelHeight,
                                                                stopwatch.ElapsedText());
                                        })});
    // The true equilibrium is solved outside the stopwatch, which times the step solver alone.
    TEquilibrium eq;
    if (line.forces || !line.polygonPath.empty()) eq = trueEquilibrium(chain);
    if (!line.polygonPath.empty())
        pictures.push_back({"polygon", line.polygonPath,
                            drawPicture(Unit1::polygonSize, Unit1::polygonSize,
                                        [&chain, &eq](Unit1::TCanvas &canvas) {
                                            Unit1::drawForcePolygon(canvas, chain, eq,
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

    QJsonArray usedLoads, vectorList, joints, angles;
    for (int i = 1; i < chain.lineCount; ++i) {
        usedLoads.append(chain.loads[i]);
        joints.append(vectorArray(jointPos(chain, i)));
    }
    for (int i = 1; i <= chain.lineCount; ++i) {
        vectorList.append(vectorArray(chain.vectors[i]));
        angles.append(slopeDeg(chain.vectors[i]));
    }
    QJsonObject answer{{"line", lineNo},
                       {"solved", chain.solved},
                       {"loops", loopBudget - chain.loopsLeft},
                       {"loads", usedLoads},
                       {"vectors", vectorList},
                       {"joints", joints},
                       {"angles", angles},
                       {"elapsed_us", stopwatch.Elapsed()},
                       {"log", logArray(chain.info)}};
    if (line.forces) answer.insert("equilibrium", equilibriumObject(chain, eq));
    return answer;
}

int solveStream(std::istream &in, std::ostream &out, TStopwatch &stopwatch, TPictureWriter write) {
    int status = statusSolved;
    int lineNo = 0;
    std::string line;
    bool tooLong = false;
    TChainLine parsed;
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
        }
        if (answer.contains("error")) status = statusLineError;
        out << QJsonDocument(answer).toJson(QJsonDocument::Compact).toStdString() << '\n';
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
