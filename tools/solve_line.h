#pragma once

#include <QJsonObject>
#include <array>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "calc_unit.h"
#include "stopwatch.h"

class QGuiApplication;
class QImage;

// The batch solver: chains read one per line as key=value words, each answered by one line of
// JSON. Everything a chain needs is on its own line, so no answer depends on the lines before.
namespace solve_tool {

/// Longest line kept, in bytes; the rest of a longer line is read and dropped.
inline constexpr std::size_t maxLineBytes = 65536;

/// One chain as a line describes it.
struct TChainLine {
    /// The chain's inputs, with the scale that goes with its base; nothing solved yet.
    calc_unit::TChain chain;
    /// Where to write the pictures as PNG; empty for none.
    std::string diagramPath;
    std::string panelPath;
};

/// Reads the next line (without its '\n' and a trailing '\r') into line, keeping at most
/// maxLineBytes and setting tooLong when more were dropped; false at the end of the input.
bool readLine(std::istream &in, std::string &line, bool &tooLong);

/// True for lines that carry no chain: empty, only blanks, or starting with '#'.
bool isSkipped(std::string_view line);

/// Reads the words of one line into chain; returns what is wrong with them, empty when nothing.
std::string parseChainLine(std::string_view text, TChainLine &line);

/// Writes image to path; false when it cannot. The tool saves PNG files; other writers let a
/// caller draw without touching the file system.
using TPictureWriter = bool (*)(const QImage &image, const std::string &path);
/// Saves image as a PNG file at path.
bool savePng(const QImage &image, const std::string &path);

/// Solves a copy of line's chain between stopwatch's Start and Stop; the answer or a write error.
QJsonObject solveChainLine(int lineNo, const TChainLine &line, TStopwatch &stopwatch,
                           TPictureWriter write = &savePng);

/// {"line":lineNo,"error":what}.
QJsonObject errorAnswer(int lineNo, std::string_view what);

/// Reads every line of in and writes one compact JSON line per chain or bad line to out;
/// returns the exit status, 1 when any line was bad, else 0.
int solveStream(std::istream &in, std::ostream &out, TStopwatch &stopwatch,
                TPictureWriter write = &savePng);

/// The application object that drawing text needs, on the offscreen platform: the tool never
/// shows a window and must run where there is no display.
std::unique_ptr<QGuiApplication> makeOffscreenApp(int &argc, char **argv);

}  // namespace solve_tool
