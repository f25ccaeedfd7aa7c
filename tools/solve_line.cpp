// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/solve_line.h"
#include "model/words.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QString>
#include <QStringDecoder>
#include <charconv>
#include <cmath>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "drawing/Unit1_drawing.h"
#include "model/answer_csv.h"
#include "model/chain_file.h"
#include "model/chain_line.h"
#include "model/positions.h"
#include "model/solved_chain.h"
#include "tools/json_text.h"

namespace solve_tool {

namespace {

using calc_unit::quotedWord;

/// What keeps path from naming a picture file; empty when nothing.
std::string pathProblem(std::string_view path) {
    if (path.empty()) return "empty path";
    // A NUL inside the path would end it early in system calls that take C strings, so a different
    // file would be written from the one the line names.
    if (path.find('\0') != std::string_view::npos) return "path contains a NUL byte";
    // File names reach the system through QString, which holds Unicode: bytes that are not
    // UTF-8 could not name the same file again.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The text itself is not used: building the QString is what runs the decoder, so hasError()
    // has an answer only after this line.
    const QString decoded = utf8(QByteArrayView(path.data(), static_cast<qsizetype>(path.size())));
    if (utf8.hasError()) return "path is not valid UTF-8";
    // From here on the path is refused, and the two returns only choose the message. "plot" and
    // "plot." have no suffix, and neither has "v1.2/plot", because only the last component counts;
    // "plot.xyz" has one that no image writer knows.
    if (!pictureFormat(path).isEmpty()) return {};
    if (pathSuffix(path).empty()) return "no suffix naming the picture format, such as .png";
    return "unknown picture format " + quotedWord(pathSuffix(path));
}

/// Reads at=X1,...: finite numbers, horizontal distances from support 1.
std::string readPlaces(std::string_view text, std::vector<double> &places) {
    places.clear();
    // Each round takes the text up to the next comma. For "0.5,2" the comma is at 3, so 0.5 is
    // stored, four characters go, and "2" is read as the last item. An empty text, a doubled comma
    // or a trailing comma leaves an empty item, which from_chars refuses, so success means at
    // least one place.
    while (true) {
        const std::size_t comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        double x = 0;
        const char *end = item.data() + item.size();
        // from_chars ignores the locale and stops at the first character that does not fit.
        // Comparing ptr with end therefore refuses "3m", and the isfinite test is needed because
        // "inf" and "nan" parse without an error.
        const auto [ptr, ec] = std::from_chars(item.data(), end, x);
        if (ec != std::errc() || ptr != end || !std::isfinite(x))
            return "at: " + quotedWord(item) + " is not a finite number";
        // Places keep the order of the line, and repeated ones stay.
        places.push_back(x);
        if (comma == std::string_view::npos) return {};
        text.remove_prefix(comma + 1);
    }
}

/// Reads one of the tool's words into line, info into info; what is wrong, empty when nothing.
std::string readToolWord(const calc_unit::TLineWord &word, TChainLine &line, bool &info) {
    const std::string_view key = word.key;
    if (key == "info" || key == "forces" || key == "overlay" || key == "catenary" ||
        key == "parabola") {
        // Only the exact lower-case words count; anything else is an error rather than off.
        if (word.value != "on" && word.value != "off")
            return std::string(key) + ": " + quotedWord(word.value) + " is not on or off";
        (key == "info"       ? info
         : key == "forces"   ? line.forces
         : key == "overlay"  ? line.overlay
         : key == "parabola" ? line.parabola
                             : line.catenary) = word.value == "on";
        return {};
    }
    if (key == "at") return readPlaces(word.value, line.at);
    // Whatever key is left is taken for a picture path, and one that is neither diagram nor panel
    // ends up in polygonPath. A new tool word has to be handled above this line.
    if (const std::string problem = pathProblem(word.value); !problem.empty())
        return std::string(key) + ": " + problem;
    (key == "diagram" ? line.diagramPath
     : key == "panel" ? line.panelPath
                      : line.polygonPath) = word.value;
    return {};
}

// The coordinates go in unchecked; appendJson turns one that is not finite into null on its own.
// Use pointOrNull where the whole point should be null instead.
QJsonArray vectorArray(calc_unit::TVector v) {
    return QJsonArray{v.x, v.y};
}

/// A number, or null where it does not exist.
QJsonValue numberOrNull(double value) {
    return std::isfinite(value) ? QJsonValue(value) : QJsonValue(QJsonValue::Null);
}

/// Numbers, each null where it does not exist; null for a list that does not exist.
QJsonValue numberArray(const std::vector<double> &values) {
    // A default QJsonValue is null, so an empty list and a missing one look the same here. Callers
    // that need [] for an empty list add toArray(), which turns null into an empty array.
    if (values.empty()) return {};
    QJsonArray numbers;
    for (const double value : values) numbers.append(numberOrNull(value));
    return numbers;
}

/// [x, y] points; null for a list that does not exist.
QJsonValue pointArray(const std::vector<calc_unit::TVector> &points) {
    if (points.empty()) return {};
    QJsonArray items;
    for (const calc_unit::TVector p : points) items.append(vectorArray(p));
    return items;
}

/// The fact of a statement by positions as the answer repeats it, under the key the line gives
/// it: a depth or a sag as {"joint": J, "value": v}, a pull, a largest force or a length as the
/// number.
void insertFact(QJsonObject &answer, const calc_unit::TFact &fact) {
    using calc_unit::TFactKind;
    std::string key = calc_unit::factWord(fact);
    // Keeps what stands before the equals sign as the key. factWord has to return a word with an
    // equals sign in it: without one, find gives npos and resize throws.
    key.resize(key.find('='));
    // Both conditions matter: a depth or sag whose joint is 0 belongs to no particular joint and
    // is written as a plain number.
    const bool atJoint =
        (fact.kind == TFactKind::depth || fact.kind == TFactKind::sag) && fact.joint > 0;
    answer.insert(QString::fromStdString(key),
                  atJoint ? QJsonValue(QJsonObject{{"joint", fact.joint}, {"value", fact.value}})
                          : QJsonValue(fact.value));
}

/// The chain as the answer repeats it: mode, base, height, the segment lengths (for a statement
/// by positions those it comes to, null where no chain meets it), the loads used, and the
/// statement by positions and the units as the line gives them.
void insertChain(QJsonObject &object, const calc_unit::TChainAnswer &answer) {
    const calc_unit::TProblem &problem = answer.problem;
    object.insert("mode", problem.loadsMode ? QStringLiteral("loads") : QStringLiteral("bars"));
    // An unknown base is answered with the one found, or null when foundBase is not finite; a
    // given base is repeated as it is.
    object.insert("base",
                  problem.baseUnknown ? numberOrNull(answer.foundBase) : QJsonValue(problem.base));
    object.insert("height", problem.height);
    object.insert("lengths", numberArray(answer.lengths));
    // toArray() makes this [] rather than null when there are no loads, so readers can count on an
    // array here, unlike "lengths" just above.
    object.insert("loads", numberArray(answer.loads).toArray());
    // From here on a key appears only when the line gave something for it; it is left out rather
    // than set to null.
    if (!problem.positions.empty())
        object.insert("positions", numberArray(problem.positions.values()));
    if (calc_unit::statedByPositions(problem) && problem.fact) insertFact(object, *problem.fact);
    // Zero stands for not given, so w, q and g appear only when positive.
    for (const auto &[key, value] :
         {std::pair{"w", problem.w}, std::pair{"q", problem.q}, std::pair{"g", problem.g}})
        if (value > 0) object.insert(QString::fromLatin1(key), value);
    // Each fact goes in under its own key, and insert replaces an existing one, so the two facts
    // must be of kinds with different keys for both to show.
    if (problem.secondFact) insertFact(object, *problem.secondFact);
    if (!problem.sideLoads.empty())
        object.insert("hloads", numberArray(problem.sideLoads.values()));
    if (!problem.rings.empty()) {
        QJsonArray rings;
        for (const int j : problem.rings) rings.append(j);
        object.insert("rings", rings);
    }
    if (!problem.stiffness.empty()) object.insert("ea", numberArray(problem.stiffness.values()));
    if (problem.units.given())
        object.insert("units",
                      QJsonObject{{"force", QString::fromStdString(problem.units.force)},
                                  {"length", QString::fromStdString(problem.units.length)}});
}

/// The step solver's keys: its vectors, inner joints, angles, loop count, time and log; null
/// where it does not run, the time left out where the answer leaves it out.
void insertStep(QJsonObject &object, const calc_unit::TChainAnswer &answer) {
    const calc_unit::TStepAnswer *step = answer.step ? &*answer.step : nullptr;
    // Takes a function rather than a value, so that step is dereferenced only when there is one.
    // Without a step answer each key still appears, as null.
    const auto ran = [step](const auto &value) {
        return step ? QJsonValue(value()) : QJsonValue();
    };
    object.insert("solved", ran([step] { return step->solved; }));
    object.insert("loops", ran([step] { return step->loops; }));
    // toArray() keeps an empty result of a solver that ran as [], which leaves null to mean that
    // it did not run. The joints and angles below do the same.
    object.insert("vectors", ran([step] { return pointArray(step->vectors).toArray(); }));
    object.insert("joints", ran([step] { return pointArray(step->joints).toArray(); }));
    object.insert("angles", ran([step] { return numberArray(step->angles).toArray(); }));
    object.insert("log", ran([step] {
                      QJsonArray lines;
                      for (const std::string &line : step->log)
                          lines.append(QString::fromStdString(line));
                      return lines;
                  }));
    // Three outcomes: no key when the time was left out, null when it is not finite, otherwise the
    // number.
    if (answer.elapsedUs) object.insert("elapsed_us", numberOrNull(*answer.elapsedUs));
}

/// The catenary: its parameter, its lowest point and the largest distance of the exact joints
/// from it; null where no catenary is that long.
QJsonValue catenaryValue(const calc_unit::TCatenaryAnswer &catenary) {
    if (!catenary.curve) return {};
    return QJsonObject{{"parameter", catenary.curve->parameter},
                       {"lowest", vectorArray(catenary.curve->lowest)},
                       {"largest_distance", numberOrNull(catenary.largestDistance)}};
}

/// A point, or null where it does not exist.
QJsonValue pointOrNull(calc_unit::TVector p) {
    return std::isfinite(p.x) && std::isfinite(p.y) ? QJsonValue(vectorArray(p)) : QJsonValue();
}

/// A cable's own keys, after a chain's.
void insertCable(QJsonObject &object, const calc_unit::TCableAnswer &cable) {
    // These keys go straight into the equilibrium object, beside those of equilibriumObject. A
    // name used there must not be used again here, since insert would replace its value: "sag" is
    // one number, while "sags" is the chain's list.
    object.insert("tmin", numberOrNull(cable.tmin));
    object.insert("tmin_at", pointOrNull(cable.tminAt));
    object.insert("lowest", pointOrNull(cable.lowest));
    object.insert("vertex", pointOrNull(cable.vertex));
    object.insert("sag", numberOrNull(cable.sag));
    object.insert("sag_max", numberOrNull(cable.sagMax));
    object.insert("sag_max_at", numberOrNull(cable.sagMaxAt));
    object.insert("support_angles", numberArray(cable.supportAngles));
    object.insert("parameter", numberOrNull(cable.parameter));
}

/// The parabolic approximation and how far each of its numbers lies from the catenary's.
QJsonValue parabolaValue(const calc_unit::TParabolaAnswer &p) {
    // The nested "difference" object uses the same four names as the approximation, so each number
    // is found under the same key in both.
    return QJsonObject{{"H", numberOrNull(p.H)},
                       {"sag", numberOrNull(p.sag)},
                       {"tmax", numberOrNull(p.tmax)},
                       {"total_length", numberOrNull(p.totalLength)},
                       {"difference", QJsonObject{{"H", numberOrNull(p.dH)},
                                                  {"sag", numberOrNull(p.dSag)},
                                                  {"tmax", numberOrNull(p.dTmax)},
                                                  {"total_length", numberOrNull(p.dTotalLength)}}}};
}

/// A fresh image of width by height with draw's drawing, its fonts resolved in fonts.
template <typename Draw>
QImage drawPicture(int width, int height, Unit1::TFontCache &fonts, Draw draw) {
    // A new QImage starts with undefined pixels, so draw has to paint the whole area itself.
    QImage image(width, height, QImage::Format_RGB32);
    {
        // The canvas works on image through a pointer; the inner block destroys it before image is
        // returned.
        Unit1::TCanvas canvas(&image, fonts);
        draw(canvas);
    }
    return image;
}

}  // namespace

// Reads through the stream buffer, so the flags of in are neither checked nor set. False means
// that no byte was left: "a\nb" gives two lines, "a\n" gives one, and an empty line still returns
// true.
bool readLine(std::istream &in, std::string &line, bool &tooLong) {
    using traits = std::char_traits<char>;
    line.clear();
    tooLong = false;
    std::streambuf *buffer = in.rdbuf();
    traits::int_type c = buffer->sbumpc();
    if (traits::eq_int_type(c, traits::eof())) return false;
    // A line over the limit is read to its end and the excess dropped. Memory stays bounded, and
    // the next call starts at the next line instead of in the middle of this one.
    while (!traits::eq_int_type(c, traits::eof()) && traits::to_char_type(c) != '\n') {
        if (line.size() < maxLineBytes)
            line.push_back(traits::to_char_type(c));
        else
            tooLong = true;
        c = buffer->sbumpc();
    }
    // Takes off one carriage return, so files with CRLF line ends read like those with LF.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

// Returns the first fault found, or an empty string when line is complete. After a fault line may
// be partly filled and should not be solved.
std::string parseChainLine(std::string_view text, TChainLine &line) {
    // Callers reuse one TChainLine for many lines; without this reset, paths and switches of the
    // previous line would carry over.
    line = TChainLine{};
    calc_unit::TLineWords words;
    // The fault is held back, not returned at once, so that the tool words collected before it can
    // report theirs first.
    const std::string wrongWord = calc_unit::readLineWords(text, words);
    // The tool's words before a faulty word come first in the line, and so do their faults.
    bool info = false;
    for (const calc_unit::TLineWord &word : words.others)
        if (std::string wrong = readToolWord(word, line, info); !wrong.empty()) return wrong;
    if (!wrongWord.empty()) return wrongWord;
    if (std::string wrong = calc_unit::checkLineWords(words); !wrong.empty()) return wrong;
    // The test for an empty path is needed because two paths that were not given are equal as
    // well. Without different paths, one picture would replace the other.
    if (!line.diagramPath.empty() && line.diagramPath == line.panelPath)
        return "panel: same path as the diagram";
    if (!line.polygonPath.empty() && line.polygonPath == line.diagramPath)
        return "polygon: same path as the diagram";
    if (!line.polygonPath.empty() && line.polygonPath == line.panelPath)
        return "polygon: same path as the panel";
    if (line.overlay && line.diagramPath.empty()) return "overlay: no diagram to draw on";
    if (std::string wrong = calc_unit::problemOfWords(words, line.problem); !wrong.empty())
        return wrong;
    // The kind of cable is known only once problemOfWords has filled line.problem, so this check
    // comes last. It names the first path given, in the order diagram, panel, polygon.
    if (calc_unit::cableKind(line.problem) != calc_unit::TCableKind::none)
        for (const auto &[key, path] :
             {std::pair{"diagram", &line.diagramPath}, std::pair{"panel", &line.panelPath},
              std::pair{"polygon", &line.polygonPath}})
            if (!path->empty())
                return std::string(key) +
                       ": a cable under a distributed load is answered in "
                       "numbers only";
    line.processInfo = info;
    return {};
}

// Nothing but the status and the sentence where there is no shape; a taut chain without its
// unbounded forces.
QJsonObject equilibriumObject(const calc_unit::TEquilibriumAnswer &eq) {
    // A named null gives both arms of the conditional expressions below the type QJsonValue.
    const QJsonValue null;
    // These keys are present whatever the status, with null for what does not exist, so a reader
    // need not test for them. Members count from 1, and a tmaxMember of 0 means there is none.
    QJsonObject object{
        {"status", QString::fromLatin1(calc_unit::statusName(eq.status))},
        {"sentence", eq.sentence.empty() ? null : QJsonValue(QString::fromStdString(eq.sentence))},
        {"joints", pointArray(eq.joints)},
        {"tensions", numberArray(eq.tensions)},
        {"H", numberOrNull(eq.H)},
        {"V1", numberOrNull(eq.V1)},
        {"V2", numberOrNull(eq.V2)},
        {"balance", numberOrNull(eq.balance)},
        {"length_error", numberOrNull(eq.lengthError)},
        {"inexact", eq.inexact ? QJsonValue(*eq.inexact) : null},
        {"step_error", numberOrNull(eq.stepError)},
        {"member_angles", numberArray(eq.memberAngles)},
        {"total_length", numberOrNull(eq.totalLength)},
        {"sags", numberArray(eq.sags)},
        {"depths", numberArray(eq.depths)},
        {"tmax", numberOrNull(eq.tmax)},
        {"tmax_member", eq.tmaxMember > 0 ? QJsonValue(eq.tmaxMember) : null},
        {"reactions", numberArray(eq.reactions)},
        {"reaction_angles", numberArray(eq.reactionAngles)}};
    // From here on the keys depend on the problem: a part that was not worked out has no key at
    // all.
    if (eq.memberLengths) object.insert("member_lengths", numberArray(*eq.memberLengths));
    if (eq.stretchedLengths) object.insert("stretched_lengths", numberArray(*eq.stretchedLengths));
    if (eq.extensions) object.insert("extensions", numberArray(*eq.extensions));
    if (eq.cable) insertCable(object, *eq.cable);
    if (eq.points) {
        QJsonArray rows;
        for (const std::array<double, 5> &row : *eq.points) {
            QJsonArray cells;
            // Cells are checked one by one, so a row keeps its five columns even when some of them
            // are null.
            for (const double cell : row) cells.append(numberOrNull(cell));
            rows.append(cells);
        }
        object.insert("points", rows);
    }
    return object;
}

// QJsonObject keeps its keys sorted, so the order of the inserts does not show in the output.
QJsonObject answerObject(const calc_unit::TChainAnswer &answer) {
    QJsonObject object;
    if (answer.line > 0) object.insert("line", answer.line);
    if (answer.file)
        object.insert("file", QString::fromLocal8Bit(QByteArray::fromStdString(*answer.file)));
    // A failed line carries its error and, where set, its line and file, but none of the solver
    // keys. Readers can tell the two kinds of answer apart by the "error" key.
    if (!answer.error.empty()) {
        object.insert("error", QString::fromStdString(answer.error));
        return object;
    }
    insertStep(object, answer);
    insertChain(object, answer);
    // These three blocks are left out when they were not asked for. A "catenary" that is present
    // but null means that it was asked for and no curve exists.
    if (answer.equilibrium) object.insert("equilibrium", equilibriumObject(*answer.equilibrium));
    if (answer.catenary) object.insert("catenary", catenaryValue(*answer.catenary));
    if (answer.parabola) object.insert("parabola", parabolaValue(*answer.parabola));
    return object;
}

// Solves first, then draws every picture in memory, then writes them in a single call, and builds
// the answer last. A failed write therefore costs the line its numbers too: the answer holds only
// the error.
calc_unit::TChainAnswer solveChainLine(int lineNo, const TChainLine &line, TStopwatch &stopwatch,
                                       Unit1::TPictureCache &cache, TPictureWriter write) {
    using namespace calc_unit;
    const TProblem &problem = line.problem;
    TStepResult step;
    TEquilibrium eq;
    // Places and the parabola are reported along with the equilibrium, so asking for either one
    // turns it on even without forces=on.
    const bool forces = line.forces || !line.at.empty() || line.parabola;
    // The third argument is true as soon as one of the outputs that use eq is wanted: the
    // equilibrium, the overlay, the catenary, the polygon or the diagram.
    solveTimed(problem, line.processInfo,
               forces || line.overlay || line.catenary || !line.polygonPath.empty() ||
                   !line.diagramPath.empty(),
               step, eq, stopwatch);
    const Unit1::TChainPicture chain = Unit1::chainPicture(problem, step, eq);
    std::vector<TPicture> pictures;
    if (!line.diagramPath.empty())
        pictures.push_back(
            {"diagram", line.diagramPath,
             drawPicture(Unit1::diagramWidth, Unit1::diagramHeight, cache.fonts,
                         [&chain, &step, &eq, &line, &cache](Unit1::TCanvas &canvas) {
                             Unit1::drawDiagram(canvas, chain, Unit1::diagramWidth,
                                                Unit1::diagramHeight, cache.grid);
                             // Drawn after the diagram so that the true shape lies on top of it.
                             if (line.overlay) Unit1::drawTrueShape(canvas, chain, step, eq);
                         })});
    if (!line.panelPath.empty())
        pictures.push_back({"panel", line.panelPath,
                            drawPicture(Unit1::panelWidth, Unit1::panelHeight, cache.fonts,
                                        [&](Unit1::TCanvas &canvas) {
                                            Unit1::paintResults(
                                                canvas, problem, step, eq, line.processInfo,
                                                Unit1::panelWidth, Unit1::panelHeight,
                                                line.time ? stopwatch.ElapsedText() : QString());
                                        })});
    if (!line.polygonPath.empty())
        pictures.push_back({"polygon", line.polygonPath,
                            drawPicture(Unit1::polygonSize, Unit1::polygonSize, cache.fonts,
                                        [&problem, &eq](Unit1::TCanvas &canvas) {
                                            Unit1::drawForcePolygon(canvas, problem, eq,
                                                                    Unit1::polygonSize,
                                                                    Unit1::polygonSize, true);
                                        })});
    // The writer is called only when there is something to write. It gets all the pictures
    // together, so it can save all or none.
    if (!pictures.empty()) {
        if (const auto failure = write(pictures)) {
            // The writer's index counts within this list, which holds only the pictures asked for:
            // with a panel and a polygon but no diagram, index 0 is the panel.
            const TPicture &failed = pictures.at(failure->index);
            return calc_unit::errorAnswer(
                lineNo, "cannot write " + std::string(failed.name) + " to " +
                            quotedWord(failed.path, std::string::npos) + ": " + failure->reason);
        }
    }

    return chainAnswer(lineNo, problem, step, stopwatch.Elapsed(), eq,
                       {.equilibrium = forces,
                        .catenary = line.catenary,
                        .at = line.at,
                        .parabola = line.parabola});
}

// appendJson escapes control characters inside strings, so the line feed added here is the only
// one and an answer always fills exactly one line.
std::string jsonLine(const QJsonObject &answer) {
    std::string line;
    appendJson(line, answer);
    line.push_back('\n');
    return line;
}

// Solves the lines one at a time and hands over each answer before reading the next. Returns
// statusSolved, statusLineError if at least one line failed, or statusFailed when take refuses an
// answer.
int answerLines(std::istream &in, TStopwatch &stopwatch, const TRunOptions &options,
                const TAnswerTaker &take, TPictureWriter write) {
    using calc_unit::errorAnswer;
    int status = statusSolved;
    int lineNo = 0;
    std::string line;
    bool tooLong = false;
    // Shared by all lines, as is the picture cache, so fonts and grid can be reused from one line
    // to the next.
    TChainLine parsed;
    Unit1::TPictureCache pictures;
    while (readLine(in, line, tooLong)) {
        ++lineNo;
        // Erases as many bytes as the call took off the front: with a 3-byte mark and a line of
        // 40, 40 - 37 = 3; without a mark, 0.
        if (lineNo == 1) line.erase(0, line.size() - calc_unit::withoutByteOrderMark(line).size());
        calc_unit::TChainAnswer answer;
        // Tested first because line then holds only the beginning of the text; an overlong comment
        // is reported as an error as well.
        if (tooLong) {
            answer =
                errorAnswer(lineNo, "line longer than " + std::to_string(maxLineBytes) + " bytes");
        } else if (calc_unit::isCommentLine(line)) {
            continue;
        } else if (std::string wrong = parseChainLine(line, parsed); !wrong.empty()) {
            answer = errorAnswer(lineNo, std::move(wrong));
        } else {
            // Set after parsing, since parseChainLine resets the whole line.
            parsed.time = options.time;
            // Clearing the paths skips both drawing and writing. They are cleared only after
            // parsing, so faults in them are still reported.
            if (!options.pictures) {
                parsed.diagramPath.clear();
                parsed.panelPath.clear();
                parsed.polygonPath.clear();
            }
            answer = solveChainLine(lineNo, parsed, stopwatch, pictures, write);
            if (!options.time) answer.elapsedUs.reset();
        }
        // Once a line has failed, the status stays that way, but the run goes on.
        if (!answer.error.empty()) status = statusLineError;
        answer.file = options.file;
        // An answer that cannot be taken ends the run: later lines would go unanswered too.
        if (!take(std::move(answer))) return statusFailed;
    }
    return status;
}

// JSON answers go out at once and are flushed one by one, so a program at the other end of a pipe
// gets each answer before it sends the next line. For CSV, answers are only gathered until
// startRows fixes the columns; after that each one becomes a row.
bool TAnswerOutput::take(calc_unit::TChainAnswer &&answer) {
    if (options.format == TFormat::json)
        return static_cast<bool>(out << jsonLine(answerObject(answer)) << std::flush);
    if (!columns) {
        // Nothing is written while gathering, so this pass cannot fail and goes through every
        // line.
        calc_unit::gatherColumns(gathered, answer);
        return true;
    }
    return static_cast<bool>(out << calc_unit::csvRow(answer, *columns));
}

// Ends the gathering and writes the header. A second call, or one for JSON, writes nothing and
// only reports whether the stream still works, which is why finish can call it every time.
bool TAnswerOutput::startRows() {
    if (options.format == TFormat::json || columns) return static_cast<bool>(out);
    gathered.columns.file = options.file.has_value();
    gathered.columns.time = options.time;
    columns = calc_unit::gatheredColumns(gathered);
    return static_cast<bool>(out << calc_unit::csvHeader(*columns));
}

// The flush brings out rows still in the buffer, so a write error that shows up only at the end
// still makes the run fail.
bool TAnswerOutput::finish() {
    if (!startRows()) return false;
    return static_cast<bool>(out << std::flush);
}

// JSON needs one pass. The CSV header depends on all the answers, so the lines are solved twice:
// once to find the columns and once to write the rows.
int solveStream(std::istream &in, std::ostream &out, TStopwatch &stopwatch,
                const TRunOptions &options, TPictureWriter write) {
    TAnswerOutput output{out, options};
    const TAnswerTaker take = [&output](calc_unit::TChainAnswer &&answer) {
        return output.take(std::move(answer));
    };
    if (options.format == TFormat::json) {
        const int status = answerLines(in, stopwatch, options, take, write);
        return output.finish() ? status : statusFailed;
    }
    // A stream that cannot go back is copied, so that the second pass reads the same lines.
    std::stringstream copy;
    // tellg gives -1 for a buffer that cannot seek. TDescriptorReader is one, as it does not
    // override seeking, so standard input is copied whole before the first line is solved.
    const std::streampos start = in.tellg();
    const bool rewinds = start != std::streampos(-1);
    if (!rewinds) copy << in.rdbuf();
    std::istream &lines = rewinds ? in : copy;
    TRunOptions gathering = options;
    // Pictures wait for the second pass; otherwise each would be drawn and written twice.
    gathering.pictures = false;
    // The status is dropped on purpose: the second pass works it out again, with picture failures
    // included.
    answerLines(lines, stopwatch, gathering, take, write);
    if (!output.startRows()) return statusFailed;
    // Copying an empty input sets the fail bit on copy, and seekg does nothing on a failed stream,
    // so the flags are cleared before going back.
    lines.clear();
    // Goes back to where in stood when the call began, which need not be its beginning; the copy
    // starts at 0.
    lines.seekg(rewinds ? start : std::streampos(0));
    const int status = answerLines(lines, stopwatch, options, take, write);
    return output.finish() ? status : statusFailed;
}

// QGuiApplication keeps a reference to argc, so argc and argv must outlive the returned object.
std::unique_ptr<QGuiApplication> makeOffscreenApp(int &argc, char **argv) {
    // Has to come before the constructor, which reads the variable to choose its platform plugin.
    // With "offscreen" no display is needed, and a value set by the caller is replaced.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QGuiApplication>(argc, argv);
}

}  // namespace solve_tool
