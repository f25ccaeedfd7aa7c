#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc_unit.h"

// A chain as one line of text, the form the batch tool reads and the clipboard and chain files
// carry: key=value words apart by blanks, in any order, each key at most once, such as
//     mode=loads base=20 lengths=10,10,10 loads=1,1
// A value runs to the next blank, or is a string in double quotes in which \" and \\ stand for a
// quote and a backslash. mode is loads (when left out) or bars; base, every length and every
// load are finite positive numbers; three lengths take two loads, four take three, bars none.
// The batch tool's settings are words of the same line: a reader that has no use for them
// passes them by, so that any line the tool reads is a chain everywhere.
namespace calc_unit {

/// The keys that describe the chain.
inline constexpr std::array<std::string_view, 4> chainKeys{"mode", "base", "lengths", "loads"};
/// The other keys a chain line may carry: the batch tool's settings.
inline constexpr std::array<std::string_view, 6> toolKeys{"info",  "forces",  "diagram",
                                                          "panel", "polygon", "overlay"};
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
    /// lengths, model units, in segment order; none when the line has no lengths.
    std::optional<std::vector<double>> lengths;
    /// loads, force units, in joint order; none when the line has no loads.
    std::optional<std::vector<double>> loads;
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

/// What keeps the words of a line from making a chain: a missing key, a count of lengths or
/// loads, loads in bars mode. An error text, empty when nothing.
std::string checkLineWords(const TLineWords &words);

/// Writes the chain of checked words into chain: a default chain with the line's mode, lengths,
/// loads and base, and the scale of that base. Refuses a base above 1000, which has no drawing
/// scale, with an error text and leaves chain as it was; empty when done.
std::string chainOfWords(const TLineWords &words, TChain &chain);

/// readLineWords, checkLineWords and chainOfWords in one: the chain of a line, the tool's words
/// passed by. An error text, chain left as it was; empty when done.
std::string readChainLine(std::string_view line, TChain &chain);

/// The chain of the first line of text that is not a comment (isCommentLine): the text of a
/// chain file. Lines end at '\n'; a '\r' before it is a blank like any other. An error text,
/// chain left as it was; "no chain line" when every line is a comment; empty when done.
std::string readFirstChain(std::string_view text, TChain &chain);

/// The chain's inputs as one line that readChainLine reads back to the same values: mode, base,
/// the lineCount lengths and, in loads mode, the lineCount - 1 loads, each number the shortest
/// decimal that reads back as the same double. Its values must be ones a line holds: finite
/// and positive, the base at most 1000.
std::string writeChainLine(const TChain &chain);

}  // namespace calc_unit
