// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/problem.h"

// A chain as one line of text, the form the batch tool reads and the clipboard and chain files
// carry: key=value words apart by blanks, in any order, each key at most once, such as
//     mode=loads base=20 lengths=10,10,10 loads=1,1
// A value runs to the next blank, or is a string in double quotes in which \" and \\ stand for a
// quote and a backslash. mode is loads (when left out) or bars; base, every length and every
// load are finite positive numbers and height any finite number (0 when left out); N lengths,
// 2 to 1000 of them, take N - 1 loads, bars none. A problem stated by load positions gives
// positions=x1,...,xK with K loads and one fact: depth=J:d, sag=J:s, H=h, tmax=t, length=l,
// lowest=d, T1=t, T2=t, angle1=a or angle2=a; units=force,length names its units. A cable
// carries w=W (per horizontal length) or q=Q (per its own length), with positions and loads,
// with lengths and loads, or alone with one fact, or two and no base; g=G makes loads masses.
// Lines stated by lengths may also give hloads=h1,...,hN-1, the loads' horizontal components
// (any finite numbers), rings=J,... the joints that slide, and ea=EA or ea=EA1,...,EAN their
// stiffness.
// The batch tool's settings are words of the same line: a reader that has no use for them
// passes them by, so that any line the tool reads is a chain everywhere.
namespace calc_unit {

/// The keys that describe the chain.
inline constexpr std::array<std::string_view, 23> chainKeys{
    "mode", "base", "height", "lengths", "loads",  "positions", "depth", "sag",
    "H",    "tmax", "length", "units",   "w",      "q",         "g",     "lowest",
    "T1",   "T2",   "angle1", "angle2",  "hloads", "rings",     "ea"};
/// The keys of the facts that fix the shape of a problem stated by load positions, in
/// TFactKind order.
inline constexpr std::array<std::string_view, 10> factKeys{
    "depth", "sag", "H", "tmax", "length", "lowest", "T1", "T2", "angle1", "angle2"};
/// The other keys a chain line may carry: the batch tool's settings.
inline constexpr std::array<std::string_view, 9> toolKeys{
    "info", "forces", "diagram", "panel", "polygon", "overlay", "catenary", "at", "parabola"};
/// Longest part of a word that an error text repeats, bytes.
inline constexpr std::size_t maxQuotedBytes = 40;

/// A word of a line whose key is one of toolKeys; its value with the quotes resolved.
struct TLineWord {
    std::string_view key;
    std::string value;
};

/// The words of a chain line, each checked on its own.
struct TLineWords {
    /// mode: true for loads, also when the line has no mode.
    bool loadsMode = true;
    /// base, model units; none when the line has no base.
    std::optional<double> base;
    /// height, model units; none when the line has no height.
    std::optional<double> height;
    /// lengths, model units, in segment order; none when the line has no lengths.
    std::optional<std::vector<double>> lengths;
    /// loads, force units, in joint order; none when the line has no loads.
    std::optional<std::vector<double>> loads;
    /// positions of the loaded joints, model units; none when the line has no positions.
    std::optional<std::vector<double>> positions;
    /// The facts the line gives, in line order; a problem takes exactly one, a cable whose base
    /// is found two.
    std::vector<TFact> facts;
    /// w, q and g; none when the line has none.
    std::optional<double> w;
    std::optional<double> q;
    std::optional<double> g;
    /// units: the force's and the length's words; none given when the line has no units.
    TUnits units;
    /// hloads, force units, in joint order; none when the line has no hloads.
    std::optional<std::vector<double>> sideLoads;
    /// rings, the joints in line order; none when the line has no rings.
    std::optional<std::vector<int>> rings;
    /// ea, force units; none when the line has no ea.
    std::optional<std::vector<double>> stiffness;
    /// The tool's words, in line order.
    std::vector<TLineWord> others;
};

/// word in single quotes for an error text, cut to its first `most` bytes and "..." if longer.
std::string quotedWord(std::string_view word, std::size_t most = maxQuotedBytes);

/// True for lines that carry no chain: empty, only blanks, or a '#' comment after any blanks.
bool isCommentLine(std::string_view line);

/// Reads the words of text into words, stopping at the first fault: a word that is not
/// key=value, a key that is neither a chain key nor a tool key, a repeated key, a broken quote,
/// a chain key's value. The fault as an error text, empty when none; the tool's words before a
/// fault are kept, so a caller that checks them in order reports the first fault of the line.
std::string readLineWords(std::string_view text, TLineWords &words);

/// What keeps the words of a line from making a problem: a missing key, a count of lengths
/// (minSegments..maxSegments) or loads, loads in bars mode, lengths and positions together,
/// positions without one fact or with more. An error text, empty when nothing.
std::string checkLineWords(const TLineWords &words);

/// Writes the problem of checked words into problem: the line's mode, base, height, lengths and
/// loads. An error text where the model takes no such problem (problemRefusal), problem left as
/// it was; empty when done.
std::string problemOfWords(const TLineWords &words, TProblem &problem);

/// readLineWords, checkLineWords and problemOfWords in one: the problem of a line, the tool's
/// words passed by. An error text, problem left as it was; empty when done.
std::string readChainLine(std::string_view line, TProblem &problem);

/// The problem of the first line of text that is not a comment (isCommentLine): the text of a
/// chain file. Lines end at '\n'; a '\r' before it is a blank like any other. An error text,
/// problem left as it was; "no chain line" when every line is a comment; a problem answered in
/// numbers only (numbersOnly) is one; empty when done.
std::string readFirstChain(std::string_view text, TProblem &problem);

/// The problem as one line that readChainLine reads back to the same values: mode, base, the
/// height where it is not 0, the lengths or the positions, in loads mode the loads, the fact of
/// a statement by positions and the units where given; each number the shortest decimal that
/// reads back as the same double. Its values must be ones a line holds.
std::string writeChainLine(const TProblem &problem);

}  // namespace calc_unit
