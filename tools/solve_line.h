#pragma once

#include <QJsonObject>
#include <cstddef>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "calc_unit.h"
#include "pictures.h"
#include "stopwatch.h"

class QGuiApplication;

// The batch solver: chains read one per line as key=value words (chain_line.h) with the tool's
// settings among them, each answered by one line of JSON. Everything a chain needs is on its own
// line, so no answer depends on the lines before.
namespace solve_tool {

/// Longest line kept, in bytes; the rest of a longer line is read and dropped.
inline constexpr std::size_t maxLineBytes = 65536;

/// Exit status when every line was answered with a chain.
inline constexpr int statusSolved = 0;
/// Exit status when some line was answered with an error.
inline constexpr int statusLineError = 1;
/// Exit status when the tool cannot go on: wrong arguments, unreadable input, unwritable output.
inline constexpr int statusFailed = 2;

/// One chain as a line describes it.
struct TChainLine {
    /// The chain's inputs, with the scale that goes with its base; nothing solved yet.
    calc_unit::TChain chain;
    /// Where to write the diagram, in the format its suffix names; empty for none.
    std::string diagramPath;
    /// Where to write the results panel, in the format its suffix names; empty for none.
    std::string panelPath;
    /// Where to write the force polygon, in the format its suffix names; empty for none.
    std::string polygonPath;
    /// The answer carries the true equilibrium.
    bool forces = false;
};

/// Reads the next line (without its '\n' and a trailing '\r') into line, keeping at most
/// maxLineBytes and setting tooLong when more were dropped; false at the end of the input.
bool readLine(std::istream &in, std::string &line, bool &tooLong);

/// Reads the words of one line into chain; returns what is wrong with them, empty when nothing.
std::string parseChainLine(std::string_view text, TChainLine &line);

/// Writes all of a line's pictures or none and says which failed; other writers touch no files.
using TPictureWriter = std::optional<TWriteFailure> (*)(std::span<const TPicture> pictures);

/// Solves a copy of line's chain between stopwatch's Start and Stop; the answer or a write error.
QJsonObject solveChainLine(int lineNo, const TChainLine &line, TStopwatch &stopwatch,
                           TPictureWriter write = &savePictures);

/// {"line":lineNo,"error":what}.
QJsonObject errorAnswer(int lineNo, std::string_view what);

/// Answers each line of in with one flushed JSON line on out, stopping when out fails; the status.
int solveStream(std::istream &in, std::ostream &out, TStopwatch &stopwatch,
                TPictureWriter write = &savePictures);

/// The application object that drawing text needs, on the offscreen platform: the tool never
/// shows a window and must run where there is no display.
std::unique_ptr<QGuiApplication> makeOffscreenApp(int &argc, char **argv);

}  // namespace solve_tool
