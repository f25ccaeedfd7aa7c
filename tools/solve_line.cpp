#include "solve_line.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QString>
#include <QStringDecoder>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "Unit1_drawing.h"

namespace solve_tool {

namespace {

/// Longest part of a word repeated in an error text, in bytes.
constexpr std::size_t maxQuotedBytes = 40;
/// The keys a line may use, each at most once.
constexpr std::array<std::string_view, 9> keys{"mode",    "base",  "lengths", "loads",  "info",
                                               "diagram", "panel", "forces",  "polygon"};

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string quoted(std::string_view word, std::size_t most = maxQuotedBytes) {
    const bool cut = word.size() > most;
    std::string text(1, '\'');
    text.append(word.substr(0, most));
    text.append(cut ? "...'" : "'");
    return text;
}

bool parsePositive(std::string_view text, double &value) {
    const char *end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && std::isfinite(value) && value > 0;
}

/// Splits text at commas into finite positive numbers; returns what is wrong, empty when nothing.
std::string parseList(std::string_view key, std::string_view text, std::vector<double> &values) {
    values.clear();
    while (true) {
        const std::size_t comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        double value = 0;
        if (!parsePositive(item, value))
            return std::string(key) + ": " + quoted(item) + " is not a finite positive number";
        values.push_back(value);
        if (comma == std::string_view::npos) return {};
        text.remove_prefix(comma + 1);
    }
}

/// Takes the value at the front of text into value: up to the next blank, or a string in double
/// quotes where \" and \\ stand for a quote and a backslash. Returns what is wrong, empty when
/// nothing.
std::string takeValue(std::string_view &text, std::string &value) {
    value.clear();
    if (text.empty() || text.front() != '"') {
        std::size_t end = 0;
        while (end < text.size() && !isBlank(text[end])) ++end;
        value = text.substr(0, end);
        text.remove_prefix(end);
        if (value.find('"') != std::string::npos) return "quote inside an unquoted value";
        return {};
    }
    std::size_t at = 1;
    for (; at < text.size() && text[at] != '"'; ++at) {
        if (text[at] != '\\') {
            value.push_back(text[at]);
            continue;
        }
        if (++at == text.size()) break;
        if (text[at] != '"' && text[at] != '\\')
            return "unknown escape " + quoted(text.substr(at - 1, 2)) + " (only \\\" and \\\\)";
        value.push_back(text[at]);
    }
    if (at >= text.size()) return "unterminated quote";
    text.remove_prefix(at + 1);
    if (!text.empty() && !isBlank(text.front())) return "text after the closing quote";
    return {};
}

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
    return "unknown picture format " + quoted(pathSuffix(path));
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

bool isSkipped(std::string_view line) {
    std::size_t first = 0;
    while (first < line.size() && isBlank(line[first])) ++first;
    return first == line.size() || line[first] == '#';
}

std::string parseChainLine(std::string_view text, TChainLine &line) {
    line = TChainLine{};
    calc_unit::TChain &chain = line.chain;
    double base = 0;
    std::array<bool, keys.size()> seen{};
    std::vector<double> lengths;
    std::vector<double> loadList;
    std::string value;
    while (true) {
        while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
        if (text.empty()) break;
        std::size_t equals = 0;
        while (equals < text.size() && text[equals] != '=' && !isBlank(text[equals])) ++equals;
        if (equals == text.size() || text[equals] != '=')
            return "word " + quoted(text.substr(0, equals)) + " is not key=value";
        const std::string_view key = text.substr(0, equals);
        text.remove_prefix(equals + 1);
        std::size_t k = 0;
        while (k < keys.size() && keys[k] != key) ++k;
        if (k == keys.size()) return "unknown key " + quoted(key);
        if (seen[k]) return "repeated key " + quoted(key);
        seen[k] = true;
        if (const std::string wrong = takeValue(text, value); !wrong.empty())
            return std::string(key) + ": " + wrong;

        std::string wrong;
        if (key == "mode") {
            if (value != "loads" && value != "bars")
                return "mode: " + quoted(value) + " is not loads or bars";
            chain.loadsMode = value == "loads";
        } else if (key == "info" || key == "forces") {
            if (value != "on" && value != "off")
                return std::string(key) + ": " + quoted(value) + " is not on or off";
            (key == "info" ? chain.processInfo : line.forces) = value == "on";
        } else if (key == "base") {
            if (!parsePositive(value, base))
                return "base: " + quoted(value) + " is not a finite positive number";
        } else if (key == "lengths") {
            wrong = parseList(key, value, lengths);
        } else if (key == "loads") {
            wrong = parseList(key, value, loadList);
        } else {
            if (const std::string problem = pathProblem(value); !problem.empty())
                return std::string(key) + ": " + problem;
            (key == "diagram" ? line.diagramPath
             : key == "panel" ? line.panelPath
                              : line.polygonPath) = value;
        }
        if (!wrong.empty()) return wrong;
    }

    if (!seen[1]) return "missing key 'base'";
    if (!seen[2]) return "missing key 'lengths'";
    if (lengths.size() < 3 || lengths.size() > calc_unit::maxLines)
        return "lengths: 3 or 4 numbers needed, not " + std::to_string(lengths.size());
    chain.lineCount = static_cast<std::uint8_t>(lengths.size());
    for (std::size_t i = 0; i < lengths.size(); ++i) chain.lineLen[i + 1] = lengths[i];
    if (chain.loadsMode) {
        if (!seen[3]) return "missing key 'loads'";
        if (loadList.size() != lengths.size() - 1)
            return "loads: " + std::to_string(lengths.size() - 1) + " numbers needed, not " +
                   std::to_string(loadList.size());
        for (std::size_t i = 0; i < loadList.size(); ++i) chain.loads[i + 1] = loadList[i];
    } else if (seen[3]) {
        return "loads are not allowed in bars mode";
    }
    if (!line.diagramPath.empty() && line.diagramPath == line.panelPath)
        return "panel: same path as the diagram";
    if (!line.polygonPath.empty() && line.polygonPath == line.diagramPath)
        return "polygon: same path as the diagram";
    if (!line.polygonPath.empty() && line.polygonPath == line.panelPath)
        return "polygon: same path as the panel";
    if (calc_unit::scaleIndex(base) == 0) return "base above 1000 has no drawing scale";
    calc_unit::setBase(chain, base);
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
                                           quoted(failed.path, std::string::npos) + ": " +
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
        } else if (isSkipped(line)) {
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
