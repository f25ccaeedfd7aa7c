// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonObject>
#include <cstddef>
#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "drawing/Unit1_drawing.h"
#include "model/answer.h"
#include "model/answer_csv.h"
#include "model/calc_unit.h"
#include "model/statics.h"
#include "tools/pictures.h"
#include "tools/stopwatch.h"

class QGuiApplication;

// The batch solver: chains read one per line as key=value words (chain_line.h) with the tool's
// settings among them, each answered by one line of JSON or one row of CSV. Everything a chain
// needs is on its own line, so no answer depends on the lines before.
namespace solve_tool {

/// Longest line kept, in bytes; the rest of a longer line is read and dropped.
inline constexpr std::size_t maxLineBytes = 65536;

/// Exit status when every line was answered with its chain's answer, a chain without a shape
/// included.
inline constexpr int statusSolved = 0;
/// Exit status when some line was answered with an error.
inline constexpr int statusLineError = 1;
/// Exit status for wrong arguments, input that could not be read, or output that could not be
/// written.
inline constexpr int statusFailed = 2;

/// How answers are written: a JSON object a line, or a CSV row a line under one header.
enum class TFormat { json, csv };

/// What a run writes about each line besides its chain's answer.
struct TRunOptions {
    /// JSON lines or CSV rows.
    TFormat format = TFormat::json;
    /// The answer carries the step solver's time, elapsed_us; without it two runs over the same
    /// input write the same bytes.
    bool time = true;
    /// The file the lines come from as the command line names it, for the `file` key when the
    /// run reads several files (an empty name included); nothing for none.
    std::optional<std::string> file{};
    /// Pictures are drawn and written: not in the first pass of a CSV run, which only gathers
    /// its columns.
    bool pictures = true;
};

/// One chain as a line describes it.
struct TChainLine {
    /// The problem the line states.
    calc_unit::TProblem problem;
    /// The step solver keeps its process-info log (info=on).
    bool processInfo = false;
    /// Where to write the diagram, in the format its suffix names; empty for none.
    std::string diagramPath;
    /// Where to write the results panel, in the format its suffix names; empty for none.
    std::string panelPath;
    /// Where to write the force polygon, in the format its suffix names; empty for none.
    std::string polygonPath;
    /// The answer carries the true equilibrium.
    bool forces = false;
    /// The diagram also shows the true equilibrium's shape.
    bool overlay = false;
    /// The answer carries the catenary of the same length between the same supports.
    bool catenary = false;
    /// Horizontal distances from support 1 at which the equilibrium answers the cable (at=).
    std::vector<double> at;
    /// The answer carries the parabolic approximation of a cable under its own weight.
    bool parabola = false;
    /// The panel shows the solve time: not where answers leave it out, so that a run's
    /// pictures are the same bytes each time too.
    bool time = true;
};

/// Reads the next line (without its '\n' and a trailing '\r') into line, keeping at most
/// maxLineBytes and setting tooLong when more were dropped; false at the end of the input.
bool readLine(std::istream &in, std::string &line, bool &tooLong);

/// Reads the words of one line into chain; returns what is wrong with them, empty when nothing.
std::string parseChainLine(std::string_view text, TChainLine &line);

/// Writes all of a line's pictures or none and says which failed; other writers touch no files.
using TPictureWriter = std::optional<TWriteFailure> (*)(std::span<const TPicture> pictures);

/// Solves a copy of line's chain as solveTimed does, timed by stopwatch, and draws its pictures
/// with what cache keeps from earlier lines; the answer or a write error.
calc_unit::TChainAnswer solveChainLine(int lineNo, const TChainLine &line, TStopwatch &stopwatch,
                                       Unit1::TPictureCache &cache,
                                       TPictureWriter write = &savePictures);

/// The true equilibrium as an answer carries it: the same keys whatever the status, null where
/// a value does not exist.
QJsonObject equilibriumObject(const calc_unit::TEquilibriumAnswer &eq);

/// answer as its JSON object: {"line":N,"error":what} for an error (without the line for one of
/// no line), with "file" where it names one.
QJsonObject answerObject(const calc_unit::TChainAnswer &answer);

/// answer as one line of compact JSON ending in '\n'.
std::string jsonLine(const QJsonObject &answer);

/// Takes a run's answers one by one; false when the run must stop (its output failed).
using TAnswerTaker = std::function<bool(calc_unit::TChainAnswer &&answer)>;

/// Answers each line of in, handing each answer to take in turn and stopping when it refuses one
/// (statusFailed); the status. options.file, when given, marks every answer with it.
int answerLines(std::istream &in, TStopwatch &stopwatch, const TRunOptions &options,
                const TAnswerTaker &take, TPictureWriter write = &savePictures);

/// Where a run's answers go: in JSON a flushed line each, as it comes. In CSV the header's
/// columns follow from all of them, so a run reads its lines twice: a first pass gathers the
/// columns and keeps no answer, then startRows writes the header and a second pass a row each.
struct TAnswerOutput {
    std::ostream &out;
    TRunOptions options;
    /// CSV: the columns the first pass gathered.
    calc_unit::TCsvGathered gathered{};
    /// CSV: the columns under the header, once it is written.
    std::optional<calc_unit::TCsvColumns> columns{};

    /// Writes answer, or in a CSV run's first pass gathers its columns; false when out failed.
    bool take(calc_unit::TChainAnswer &&answer);
    /// Ends a CSV run's first pass: writes the header; false when out failed.
    bool startRows();
    /// Writes what is left: a CSV run's header where no row came; false when out failed.
    bool finish();
};

/// answerLines onto out through a TAnswerOutput: in JSON one flushed line an answer, stopping
/// when out fails; in CSV two passes over in (over a copy of it where in cannot go back), the
/// header and then a row an answer. The status.
int solveStream(std::istream &in, std::ostream &out, TStopwatch &stopwatch,
                const TRunOptions &options = {}, TPictureWriter write = &savePictures);

/// The application object that drawing text needs, on the offscreen platform: the tool never
/// shows a window and must run where there is no display.
std::unique_ptr<QGuiApplication> makeOffscreenApp(int &argc, char **argv);

}  // namespace solve_tool
