#include "solve_line.h"
#include "words.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QString>
#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "Unit1_drawing.h"
#include "catenary.h"
#include "chain_line.h"
#include "json_text.h"
#include "positions.h"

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
    if (key == "info" || key == "forces" || key == "overlay" || key == "catenary") {
        if (word.value != "on" && word.value != "off")
            return std::string(key) + ": " + quotedWord(word.value) + " is not on or off";
        (key == "info"      ? info
         : key == "forces"  ? line.forces
         : key == "overlay" ? line.overlay
                            : line.catenary) = word.value == "on";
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

QJsonArray numberArray(const calc_unit::TSeries<double> &values) {
    QJsonArray numbers;
    for (const double value : values) numbers.append(value);
    return numbers;
}

/// A series of values of 1..count, null where a value does not exist.
template <typename Value>
QJsonArray arrayOf(int count, Value value) {
    QJsonArray items;
    for (int i = 1; i <= count; ++i) items.append(numberOrNull(value(i)));
    return items;
}

/// The fact of a statement by positions as the answer repeats it, under the key the line gives
/// it: a depth or a sag as {"joint": J, "value": v}, a pull, a largest force or a length as the
/// number.
void insertFact(QJsonObject &answer, const calc_unit::TFact &fact) {
    using calc_unit::TFactKind;
    std::string key = calc_unit::factWord(fact);
    key.resize(key.find('='));
    const bool atJoint = fact.kind == TFactKind::depth || fact.kind == TFactKind::sag;
    answer.insert(QString::fromStdString(key),
                  atJoint ? QJsonValue(QJsonObject{{"joint", fact.joint}, {"value", fact.value}})
                          : QJsonValue(fact.value));
}

/// The chain as the answer repeats it: mode, base, height, the segment lengths (for a statement
/// by positions those it comes to, null where no chain meets it), and the statement by positions
/// and the units as the line gives them.
void insertChain(QJsonObject &answer, const calc_unit::TProblem &problem,
                 const calc_unit::TSeries<double> *lengths) {
    answer.insert("mode", problem.loadsMode ? QStringLiteral("loads") : QStringLiteral("bars"));
    answer.insert("base", problem.base);
    answer.insert("height", problem.height);
    answer.insert("lengths", lengths ? QJsonValue(numberArray(*lengths)) : QJsonValue());
    if (calc_unit::statedByPositions(problem)) {
        answer.insert("positions", numberArray(problem.positions));
        if (problem.fact) insertFact(answer, *problem.fact);
    }
    if (problem.units.given())
        answer.insert("units",
                      QJsonObject{{"force", QString::fromStdString(problem.units.force)},
                                  {"length", QString::fromStdString(problem.units.length)}});
}

/// The catenary of the chain's length between its supports: its parameter, its lowest point
/// and the largest distance of eq's inner joints from it, null without a shape; null when no
/// catenary is that long.
QJsonValue catenaryValue(const calc_unit::TProblem &problem,
                         const calc_unit::TSeries<double> *lengths,
                         const calc_unit::TEquilibrium &eq) {
    if (!lengths) return {};
    double length = 0;
    for (const double segment : *lengths) length += segment;
    const std::optional<calc_unit::TCatenary> curve =
        calc_unit::catenaryOf(problem.base, problem.height, length);
    if (!curve) return {};
    return QJsonObject{
        {"parameter", curve->parameter},
        {"lowest", vectorArray(curve->lowest)},
        {"largest_distance",
         calc_unit::hasShape(eq) ? numberOrNull(largestDistance(*curve, eq)) : QJsonValue()}};
}

QJsonArray logArray(const calc_unit::TInfoLog &log) {
    QJsonArray lines;
    for (const std::string &line : log.lines()) lines.append(QString::fromStdString(line));
    return lines;
}

/// The step solver's keys: its vectors, inner joints, angles, loop count, time and log; null
/// where it does not run.
void insertStep(QJsonObject &answer, const calc_unit::TStepResult &step, double elapsedUs) {
    using namespace calc_unit;
    const int n = step.ran ? step.vectors.count() : 0;
    QJsonArray vectors, joints, angles;
    for (int j = 1; j < n; ++j) joints.append(vectorArray(jointPos(step.vectors, j)));
    for (int k = 1; k <= n; ++k) {
        vectors.append(vectorArray(step.vectors[k]));
        angles.append(slopeDeg(step.vectors[k]));
    }
    const auto ran = [&step](const QJsonValue &value) { return step.ran ? value : QJsonValue(); };
    answer.insert("solved", ran(step.solved));
    answer.insert("loops", ran(loopBudget - step.loopsLeft));
    answer.insert("vectors", ran(vectors));
    answer.insert("joints", ran(joints));
    answer.insert("angles", ran(angles));
    answer.insert("elapsed_us", ran(elapsedUs));
    answer.insert("log", ran(logArray(step.info)));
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

/// What a CSV column's numbers are measured in, for the unit in its header.
enum class TMeasure { none, force, length };

/// A CSV record being written column by column: the header's names, each with its unit where
/// the run has one, or the cells of an answer's row. Cells are apart by commas; a cell holding a
/// comma, a quote or a line break goes in quotes with its quotes doubled, as RFC 4180 says.
struct TCsvRecord {
    const TCsvColumns &columns;
    /// The header's names, not an answer's cells.
    bool header = false;
    std::string text{};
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

    /// The column name, with its unit in the header; or the cell of value, empty for null or
    /// none.
    void add(std::string_view name, TMeasure measure, const QJsonValue &value) {
        if (header) return addName(std::string(name), measure);
        if (value.isBool()) return addText(value.toBool() ? "true" : "false");
        if (value.isDouble() && std::isfinite(value.toDouble())) {
            // As the JSON answer writes it, so that a cell reads as its key does.
            std::string number;
            appendJsonNumber(number, value.toDouble());
            return addText(number);
        }
        if (value.isString()) return addText(value.toString().toStdString());
        addText({});
    }

    void addName(std::string name, TMeasure measure) {
        const std::string &unit = measure == TMeasure::force    ? columns.forceUnit
                                  : measure == TMeasure::length ? columns.lengthUnit
                                                                : std::string();
        if (!unit.empty()) name.append(" (").append(unit).append(")");
        addText(name);
    }

    /// Columns name1..name`count` of the items of an array, empty beyond its end.
    void addItems(std::string_view name, int count, TMeasure measure, const QJsonValue &array) {
        const QJsonArray items = array.toArray();
        for (int i = 0; i < count; ++i)
            add(header ? std::string(name) + std::to_string(i + 1) : std::string(), measure,
                items.at(i));
    }

    /// Columns x1, y1, x2, y2, ... of an array of [x, y] points: `count` points.
    void addPoints(std::string_view x, std::string_view y, int count, const QJsonValue &array) {
        const QJsonArray points = array.toArray();
        for (int i = 0; i < count; ++i) {
            const QJsonArray point = points.at(i).toArray();
            const std::string number = header ? std::to_string(i + 1) : std::string();
            add(std::string(x) + number, TMeasure::length, point.at(0));
            add(std::string(y) + number, TMeasure::length, point.at(1));
        }
    }
};

/// "force,length" of an answer's units; nothing where it gives none.
QJsonValue unitsText(const QJsonValue &units) {
    if (!units.isObject()) return {};
    return units["force"].toString() + u',' + units["length"].toString();
}

// The one list of the CSV columns, for the header and for every row: the chain, the step
// solver's answer, the true equilibrium's, the catenary's and the error.
void writeColumns(TCsvRecord &record, const QJsonObject &answer) {
    using enum TMeasure;
    const TCsvColumns &c = record.columns;
    const int n = c.segments;
    record.add("line", none, answer["line"]);
    if (c.file) record.add("file", none, answer["file"]);
    record.add("mode", none, answer["mode"]);
    record.add("base", length, answer["base"]);
    record.add("height", length, answer["height"]);
    if (c.units) record.add("units", none, unitsText(answer["units"]));
    record.addItems("L", n, length, answer["lengths"]);
    record.addItems("W", n - 1, force, answer["loads"]);
    record.add("solved", none, answer["solved"]);
    record.add("loops", none, answer["loops"]);
    record.addPoints("x", "y", n - 1, answer["joints"]);
    record.addItems("a", n, none, answer["angles"]);
    if (c.time) record.add("elapsed_us", none, answer["elapsed_us"]);
    const QJsonObject eq = answer["equilibrium"].toObject();
    record.add("status", none, eq["status"]);
    record.add("sentence", none, eq["sentence"]);
    record.addItems("T", n, force, eq["tensions"]);
    for (const char *key : {"H", "V1", "V2"}) record.add(key, force, eq[key]);
    record.add("step_error", none, eq["step_error"]);
    record.add("inexact", none, eq["inexact"]);
    record.addPoints("X", "Y", n - 1, eq["joints"]);
    record.addItems("A", n, none, eq["member_angles"]);
    record.addItems("sag", n - 1, length, eq["sags"]);
    record.addItems("depth", n - 1, length, eq["depths"]);
    record.add("total_length", length, eq["total_length"]);
    record.add("tmax", force, eq["tmax"]);
    record.add("tmax_member", none, eq["tmax_member"]);
    record.addItems("reaction_angle", 2, none, eq["reaction_angles"]);
    const QJsonObject curve = answer["catenary"].toObject();
    record.add("catenary_parameter", length, curve["parameter"]);
    record.add("catenary_x", length, curve["lowest"][0]);
    record.add("catenary_y", length, curve["lowest"][1]);
    record.add("catenary_distance", length, curve["largest_distance"]);
    record.add("error", none, answer["error"]);
}

/// The segments of an answer's chain: its lengths, or one more than its positions where no
/// lengths meet the statement; 0 for an error.
int segmentsOf(const QJsonObject &answer) {
    const qsizetype positions = answer["positions"].toArray().size();
    return static_cast<int>(
        std::max(answer["lengths"].toArray().size(), positions > 0 ? positions + 1 : 0));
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

// A chain without a shape, or whose solve failed, has nothing but its status and sentence; a
// taut one has a shape but no bounded forces, though they still point along it.
QJsonObject equilibriumObject(const calc_unit::TProblem &chain, const calc_unit::TStepResult &step,
                              const calc_unit::TEquilibrium &eq) {
    using namespace calc_unit;
    const QJsonValue null(QJsonValue::Null);
    const bool shape = hasShape(eq);
    const bool bounded = shape && eq.status != TEquilibriumStatus::taut;
    const int n = eq.lineCount;
    const QString sentence = QString::fromStdString(equilibriumSentence(chain, eq));
    QJsonObject object{{"status", QString::fromLatin1(statusName(eq.status))},
                       {"sentence", sentence.isEmpty() ? null : QJsonValue(sentence)}};
    const auto insert = [&object](const char *key, bool exists, const auto &value) {
        object.insert(QLatin1String(key), exists ? QJsonValue(value()) : QJsonValue());
    };
    insert("joints", shape, [&] {
        QJsonArray joints;
        for (int j = 1; j < n; ++j) joints.append(vectorArray(eq.joints[j]));
        return joints;
    });
    insert("tensions", bounded, [&] { return arrayOf(n, [&](int k) { return eq.tensions[k]; }); });
    insert("H", bounded, [&] { return numberOrNull(eq.H); });
    insert("V1", shape, [&] { return numberOrNull(eq.V1); });
    insert("V2", shape, [&] { return numberOrNull(eq.V2); });
    insert("balance", bounded, [&] { return numberOrNull(eq.balance); });
    insert("length_error", shape, [&] { return numberOrNull(eq.lengthError); });
    insert("inexact", shape, [&] { return QJsonValue(eq.inexact); });
    insert("step_error", shape && step.solved,
           [&] { return numberOrNull(stepError(chain, step, eq)); });
    insert("member_angles", shape,
           [&] { return arrayOf(n, [&](int k) { return memberAngle(eq, k); }); });
    insert("total_length", shape, [&] { return numberOrNull(chainLength(chain, eq)); });
    insert("sags", shape, [&] { return arrayOf(n - 1, [&](int j) { return sagOf(eq, j); }); });
    insert("depths", shape, [&] {
        return arrayOf(n - 1, [&](int j) { return eq.joints[static_cast<std::size_t>(j)].y; });
    });
    const int strongest = largestForceMember(eq);
    insert("tmax", bounded, [&] { return numberOrNull(eq.tensions[strongest]); });
    insert("tmax_member", bounded, [&] { return QJsonValue(strongest); });
    insert("reaction_angles", shape,
           [&] { return arrayOf(2, [&](int support) { return reactionAngle(eq, support); }); });
    return object;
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
    if (line.forces || line.overlay || line.catenary || !line.polygonPath.empty() || !step.ran ||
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

    QJsonObject answer{{"line", lineNo}, {"loads", numberArray(step.loads)}};
    insertStep(answer, step, stopwatch.Elapsed());
    // A statement by positions answers with the lengths it comes to, so that its answer holds a
    // chain stated by lengths too.
    std::optional<TProblem> byLengths;
    if (statedByPositions(problem)) byLengths = lengthsStated(problem);
    const TSeries<double> *lengths = !statedByPositions(problem) ? &problem.lineLen
                                     : byLengths                 ? &byLengths->lineLen
                                                                 : nullptr;
    insertChain(answer, problem, lengths);
    if (line.forces) answer.insert("equilibrium", equilibriumObject(problem, step, eq));
    if (line.catenary) answer.insert("catenary", catenaryValue(problem, lengths, eq));
    return answer;
}

TCsvColumns csvColumns(std::span<const QJsonObject> answers, const TRunOptions &options) {
    TCsvColumns columns;
    columns.file = options.file.has_value();
    columns.time = options.time;
    std::set<QString> forces, lengths;
    for (const QJsonObject &answer : answers) {
        columns.segments = std::max(columns.segments, segmentsOf(answer));
        if (!answer["units"].isObject()) continue;
        forces.insert(answer["units"]["force"].toString());
        lengths.insert(answer["units"]["length"].toString());
    }
    columns.units = !forces.empty();
    // Answers that name different units leave their columns without one: no unit would hold for
    // every row.
    if (forces.size() == 1) columns.forceUnit = forces.begin()->toStdString();
    if (lengths.size() == 1) columns.lengthUnit = lengths.begin()->toStdString();
    return columns;
}

std::string csvHeader(const TCsvColumns &columns) {
    TCsvRecord record{columns, true};
    writeColumns(record, QJsonObject());
    return record.text + "\r\n";
}

std::string csvRow(const QJsonObject &answer, const TCsvColumns &columns) {
    TCsvRecord record{columns, false};
    writeColumns(record, answer);
    return record.text + "\r\n";
}

std::string csvTable(std::span<const QJsonObject> answers, const TRunOptions &options) {
    const TCsvColumns columns = csvColumns(answers, options);
    std::string table = csvHeader(columns);
    for (const QJsonObject &answer : answers) table += csvRow(answer, columns);
    return table;
}

std::string jsonLine(const QJsonObject &answer) {
    std::string line;
    appendJson(line, answer);
    line.push_back('\n');
    return line;
}

int answerLines(std::istream &in, TStopwatch &stopwatch, const TRunOptions &options,
                const TAnswerTaker &take, TPictureWriter write) {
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
        // An answer that cannot be taken ends the run: later lines would go unanswered too.
        if (!take(std::move(answer))) return statusFailed;
    }
    return status;
}

bool TAnswerOutput::take(QJsonObject &&answer) {
    if (options.format == TFormat::csv) {
        table.push_back(std::move(answer));
        return true;
    }
    return static_cast<bool>(out << jsonLine(answer) << std::flush);
}

bool TAnswerOutput::finish() {
    if (options.format == TFormat::csv) out << csvTable(table, options) << std::flush;
    return static_cast<bool>(out);
}

int solveStream(std::istream &in, std::ostream &out, TStopwatch &stopwatch,
                const TRunOptions &options, TPictureWriter write) {
    TAnswerOutput output{out, options};
    const int status = answerLines(
        in, stopwatch, options,
        [&output](QJsonObject &&answer) { return output.take(std::move(answer)); }, write);
    return output.finish() ? status : statusFailed;
}

std::unique_ptr<QGuiApplication> makeOffscreenApp(int &argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QGuiApplication>(argc, argv);
}

}  // namespace solve_tool
