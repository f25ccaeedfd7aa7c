// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/chain_line.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>
#include <utility>

#include "model/cable.h"
#include "model/format.h"
#include "model/positions.h"
#include "model/stepping.h"

namespace calc_unit {

namespace {

/// The keys a line may use, each at most once: the chain's, then the tool's.
constexpr std::array<std::string_view, chainKeys.size() + toolKeys.size()> lineKeys = [] {
    std::array<std::string_view, chainKeys.size() + toolKeys.size()> keys{};
    // Chain keys come first, so an index into lineKeys also tells the two kinds apart: 0 to 22 are
    // chain keys, 23 ("info") and up are tool keys. readLineWords relies on this order.
    std::copy(chainKeys.begin(), chainKeys.end(), keys.begin());
    std::copy(toolKeys.begin(), toolKeys.end(), keys.begin() + chainKeys.size());
    return keys;
}();

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

bool parseFinite(std::string_view text, double &value) {
    // The whole text must be the number: "1.5x" stops before the x and fails, as does an empty
    // text. from_chars also reads "inf" and "nan", which isfinite turns away. Use value only when
    // this returns true.
    const char *end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && std::isfinite(value);
}

bool parsePositive(std::string_view text, double &value) {
    return parseFinite(text, value) && value > 0;
}

/// What a number too large or too small for a double is, in words; empty for any other text.
std::string beyondDoubles(std::string_view key, std::string_view text) {
    double value = 0;
    const char *end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Only a complete number that overflows or underflows passes here. "1e400x" leaves characters
    // over and "abc" is no number at all, so both get the caller's general message.
    if (ec != std::errc::result_out_of_range || ptr != end) return {};
    // A number that leaves the doubles reads as 0 or as infinite: which way it left.
    const bool small = std::fabs(std::strtod(std::string(text).c_str(), nullptr)) < 1;
    return std::string(key) + ": " + quotedWord(text) +
           (small ? " is too small for a double: nearer 0 than 5e-324"
                  : " is too large for a double: beyond 1.7976931348623157e308");
}

std::string notPositive(std::string_view key, std::string_view text) {
    // The range message goes first, since "1e-400" is a positive number as written and calling it
    // not positive would mislead.
    if (std::string beyond = beyondDoubles(key, text); !beyond.empty()) return beyond;
    return std::string(key) + ": " + quotedWord(text) + " is not a finite positive number";
}

/// Splits text at commas into items, each read by read(item, value), which says what is wrong
/// with it; what is wrong, empty when nothing.
template <class Item, class Read>
std::string parseItems(std::string_view text, std::vector<Item> &values, Read read) {
    // On a fault the items read before it stay in values, so the list is good only when the
    // returned text is empty.
    values.clear();
    while (true) {
        // With no comma left, substr takes the rest as the last item. Empty items are handed to
        // read as well: "1,2," gives "1", "2" and "", and the empty one is refused by the number
        // readers below.
        const std::size_t comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        Item value{};
        if (std::string wrong = read(item, value); !wrong.empty()) return wrong;
        values.push_back(value);
        if (comma == std::string_view::npos) return {};
        text.remove_prefix(comma + 1);
    }
}

/// Splits text at commas into finite positive numbers; what is wrong, empty when nothing.
std::string parseList(std::string_view key, std::string_view text, std::vector<double> &values) {
    return parseItems(text, values, [key](std::string_view item, double &value) {
        return parsePositive(item, value) ? std::string() : notPositive(key, item);
    });
}

/// Splits text at commas into finite numbers; what is wrong, empty when nothing.
std::string parseFiniteList(std::string_view key, std::string_view text,
                            std::vector<double> &values) {
    return parseItems(text, values, [key](std::string_view item, double &value) {
        if (parseFinite(item, value)) return std::string();
        if (std::string beyond = beyondDoubles(key, item); !beyond.empty()) return beyond;
        return std::string(key) + ": " + quotedWord(item) + " is not a finite number";
    });
}

/// Splits text at commas into joint numbers; what is wrong, empty when nothing.
std::string parseJoints(std::string_view key, std::string_view text, std::vector<int> &joints) {
    return parseItems(text, joints, [key](std::string_view item, int &joint) {
        const char *end = item.data() + item.size();
        const auto [ptr, ec] = std::from_chars(item.data(), end, joint);
        // from_chars reads "-1" and "0" as integers, so the lower bound is tested apart; a number
        // too large for an int fails through ec. Whether the chain has such a joint is not tested
        // here.
        return !item.empty() && ec == std::errc() && ptr == end && joint >= 1
                   ? std::string()
                   : std::string(key) + ": " + quotedWord(item) + " is not an inner joint's number";
    });
}

/// Takes the value at the front of text into value: up to the next blank, or a string in double
/// quotes where \" and \\ stand for a quote and a backslash. What is wrong, empty when nothing.
std::string takeValue(std::string_view &text, std::string &value) {
    value.clear();
    if (text.empty() || text.front() != '"') {
        // An unquoted value may be empty, as in "base= height=1"; the reader of that key then
        // refuses it. A quote further in, as in 10"20, is a fault rather than part of the value.
        std::size_t end = 0;
        while (end < text.size() && !isBlank(text[end])) ++end;
        value = text.substr(0, end);
        text.remove_prefix(end);
        if (value.find('"') != std::string::npos) return "quote inside an unquoted value";
        return {};
    }
    // Starts behind the opening quote. The loop ends on the closing quote, which an escaped quote
    // cannot be, because its backslash branch has already stepped over it.
    std::size_t at = 1;
    for (; at < text.size() && text[at] != '"'; ++at) {
        if (text[at] != '\\') {
            value.push_back(text[at]);
            continue;
        }
        // A backslash as the last character leaves nothing to escape; leaving the loop with at at
        // the end reports it as an unterminated quote.
        if (++at == text.size()) break;
        if (text[at] != '"' && text[at] != '\\')
            return "unknown escape " + quotedWord(text.substr(at - 1, 2)) + " (only \\\" and \\\\)";
        value.push_back(text[at]);
    }
    if (at >= text.size()) return "unterminated quote";
    text.remove_prefix(at + 1);
    // The next word must be set apart by a blank, so "10"height=1 is refused instead of being read
    // as two words.
    if (!text.empty() && !isBlank(text.front())) return "text after the closing quote";
    return {};
}

/// Reads a fact, "J:value" for a depth or a sag, a finite positive number for the others.
std::string readFact(std::string_view key, std::string_view value, TLineWords &words) {
    TFact fact;
    // The position of the key in factKeys is the kind's number, "lowest" being 5, so both lists
    // must keep the same order. readChainValue calls this only for keys it found in factKeys, so
    // find cannot reach the end.
    fact.kind =
        static_cast<TFactKind>(std::find(factKeys.begin(), factKeys.end(), key) - factKeys.begin());
    const bool angle = fact.kind == TFactKind::angle1 || fact.kind == TFactKind::angle2;
    if (fact.kind == TFactKind::sag && value.find(':') == std::string_view::npos) {
        // A sag of no joint: the cable's at mid-span.
        if (!parsePositive(value, fact.value)) return notPositive(key, value);
    } else if (angle) {
        // Any finite angle passes, zero and negative ones included, unlike the forces and lengths
        // in the last branch.
        if (!parseFinite(value, fact.value))
            return std::string(key) + ": " + quotedWord(value) + " is not a number of degrees";
    } else if (fact.kind == TFactKind::depth || fact.kind == TFactKind::sag) {
        const std::size_t colon = value.find(':');
        const std::string_view joint = value.substr(0, colon);
        const char *end = joint.data() + joint.size();
        const auto [ptr, ec] = std::from_chars(joint.data(), end, fact.joint);
        // For "2:1.5" the joint is 2 and the value 1.5. The test for a missing colon stands first,
        // so the later parts run only where there is one. The value after the colon may be zero or
        // negative at this point.
        if (colon == std::string_view::npos || ec != std::errc() || ptr != end || fact.joint < 1 ||
            !parseFinite(value.substr(colon + 1), fact.value))
            return std::string(key)
                .append(": ")
                .append(quotedWord(value))
                .append(" is not joint:")
                .append(key)
                .append(", such as 2:1.5");
    } else if (!parsePositive(value, fact.value)) {
        return notPositive(key, value);
    }
    words.facts.push_back(fact);
    return {};
}

/// Reads "force,length", each a word of up to maxUnitLetters letters.
std::string readUnits(std::string_view value, TLineWords &words) {
    const std::size_t comma = value.find(',');
    const std::string_view force = value.substr(0, comma);
    const std::string_view length =
        comma == std::string_view::npos ? std::string_view() : value.substr(comma + 1);
    // Without a comma length is empty. A second comma stays inside length, so "kN,m,s" hands "m,s"
    // to isUnitWord as one word.
    if (!isUnitWord(force) || !isUnitWord(length))
        return std::string("units: ")
            .append(quotedWord(value))
            .append(" is not force,length such as kN,m (up to ")
            .append(std::to_string(maxUnitLetters))
            .append(" letters each)");
    words.units = {std::string(force), std::string(length)};
    return {};
}

/// Reads the value of a chain key into words; what is wrong, empty when nothing.
std::string readChainValue(std::string_view key, const std::string &value, TLineWords &words) {
    if (key == "mode") {
        // Exact words only: "Loads" or an empty value is a fault, while a line without the key
        // keeps the default of loads.
        if (value != "loads" && value != "bars")
            return "mode: " + quotedWord(value) + " is not loads or bars";
        words.loadsMode = value == "loads";
        return {};
    }
    if (key == "base") {
        double base = 0;
        if (!parsePositive(value, base)) return notPositive(key, value);
        words.base = base;
        return {};
    }
    if (key == "height") {
        double height = 0;
        // Zero and negative heights are allowed, so parsePositive would be too strict here; the
        // text for a number out of range is still preferred over the general one.
        if (!parseFinite(value, height)) {
            std::string beyond = beyondDoubles(key, value);
            return beyond.empty() ? "height: not a number" : beyond;
        }
        words.height = height;
        return {};
    }
    if (std::find(factKeys.begin(), factKeys.end(), key) != factKeys.end())
        return readFact(key, value, words);
    if (key == "w" || key == "q" || key == "g") {
        double number = 0;
        if (!parsePositive(value, number)) return notPositive(key, value);
        (key == "w" ? words.w : key == "q" ? words.q : words.g) = number;
        return {};
    }
    if (key == "units") return readUnits(value, words);
    // emplace makes the optional hold a list before the values are read into it, so that a key
    // given on the line differs from one left out. Horizontal loads may be negative or zero, hence
    // the finite reader.
    if (key == "hloads") return parseFiniteList(key, value, words.sideLoads.emplace());
    if (key == "rings") return parseJoints(key, value, words.rings.emplace());
    if (key == "ea") return parseList(key, value, words.stiffness.emplace());
    // Every other chain key has returned by now, so what is neither lengths nor loads is
    // positions. A new chain key needs its own branch above, or its values would land in
    // positions.
    std::optional<std::vector<double>> &list = key == "lengths" ? words.lengths
                                               : key == "loads" ? words.loads
                                                                : words.positions;
    list.emplace();
    return parseList(key, value, *list);
}

/// " key=a,b,c" of values.
void appendList(std::string &line, std::string_view key, const TSeries<double> &values) {
    // The leading blank parts this word from the one before. TSeries is read from index 1 here, so
    // the first value has no comma before it: 10 and 20 under "lengths" give " lengths=10,20".
    line.append(" ").append(key).append("=");
    for (int i = 1; i <= values.count(); ++i) {
        if (i > 1) line.push_back(',');
        line += shortestText(values[i]);
    }
}

std::string segments(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " segment" : " segments");
}

}  // namespace

std::string quotedWord(std::string_view word, std::size_t most) {
    // The cut text runs longer than most by the quotes and dots: with the default of 40, a word of
    // 45 bytes shows 40 of them, then "...".
    const bool cut = word.size() > most;
    std::string text(1, '\'');
    text.append(word.substr(0, most));
    text.append(cut ? "...'" : "'");
    return text;
}

bool isCommentLine(std::string_view line) {
    std::size_t first = 0;
    while (first < line.size() && isBlank(line[first])) ++first;
    // The test for the end comes first, so a blank or empty line is settled before line[first] is
    // read.
    return first == line.size() || line[first] == '#';
}

std::string readLineWords(std::string_view text, TLineWords &words) {
    // Starts from a fresh TLineWords, so nothing from an earlier line remains when the caller uses
    // the same object again.
    words = TLineWords{};
    std::array<bool, lineKeys.size()> seen{};
    std::string value;
    while (true) {
        while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
        if (text.empty()) return {};
        std::size_t equals = 0;
        while (equals < text.size() && text[equals] != '=' && !isBlank(text[equals])) ++equals;
        // The scan stops at a blank too, so "base = 20" fails with 'base' as its word: no blank
        // may stand before the '='.
        if (equals == text.size() || text[equals] != '=')
            return "word " + quotedWord(text.substr(0, equals)) + " is not key=value";
        const std::string_view word = text.substr(0, equals);
        text.remove_prefix(equals + 1);
        const auto known = std::find(lineKeys.begin(), lineKeys.end(), word);
        if (known == lineKeys.end()) return "unknown key " + quotedWord(word);
        const auto k = static_cast<std::size_t>(known - lineKeys.begin());
        // Tested before the value is read, so a repeated key is reported even where its second
        // value is broken too. Tool keys count as well.
        if (seen[k]) return "repeated key " + quotedWord(word);
        seen[k] = true;
        // Points at the constant key table, not into text, so the key stored in words.others stays
        // valid after the line's text is gone.
        const std::string_view key = *known;
        if (const std::string wrong = takeValue(text, value); !wrong.empty())
            return std::string(key) + ": " + wrong;
        if (k >= chainKeys.size()) {
            // Tool values are stored unread; only the quoting has been checked, and judging them
            // is left to whoever uses them.
            words.others.push_back({key, value});
            continue;
        }
        if (std::string wrong = readChainValue(key, value, words); !wrong.empty()) return wrong;
    }
}

std::string checkLineWords(const TLineWords &words) {
    const bool cable = words.w || words.q;
    // A cable alone, with neither positions nor lengths. It is the one form that may leave out the
    // base, which its facts then fix.
    const bool plain = cable && !words.positions && !words.lengths;
    if (!words.base && !plain) return "missing key 'base'";
    if (!words.loadsMode && (cable || words.g))
        return "bars weigh their length: w, q and g go with loads";
    if (plain) {
        if (words.loads) return "loads: give positions= or lengths= with them";
        // Each fact settles one unknown: with the base given one is enough, and without it a
        // second is needed. Any other count is refused, so problemOfWords can take the facts by
        // their place in the list.
        if (words.base && words.facts.size() != 1)
            return "give one of sag, lowest, H, tmax, T1, T2, angle1, angle2, length";
        if (!words.base && words.facts.size() != 2)
            return "base: left out, two facts fix it; give two of sag, lowest, H, tmax, T1, T2, "
                   "angle1, angle2, length";
        return {};
    }
    if (words.positions) {
        if (words.lengths) return "give lengths or positions, not both";
        if (!words.loadsMode) return "bars are stated by their lengths";
        if (words.facts.size() != 1)
            return cable ? "give one of depth, sag, lowest, H, tmax, T1, T2, angle1, angle2, length"
                         : "give one of depth, sag, H, tmax, length";
        const std::size_t count = words.positions->size();
        // K loaded joints part the chain into K + 1 segments, so the limit on segments allows one
        // load fewer: 999 loads where 1000 segments are the most.
        if (count + 1 > maxSegments)
            return "positions: " + std::to_string(count) + " loads; at most " +
                   std::to_string(maxSegments - 1);
        if (!words.loads) return "missing key 'loads'";
        if (words.loads->size() != count)
            return loadsForPositions(static_cast<int>(count),
                                     static_cast<int>(words.loads->size()));
        return {};
    }
    if (!words.facts.empty()) {
        // From here on the line is stated by lengths, which fix the shape themselves. The fact's
        // word is cut at its '=', so "H=5" is named as "H".
        std::string word = factWord(words.facts.front());
        word.resize(word.find('='));
        return word.append(": a fact goes with positions=");
    }
    if (!words.lengths) return "missing key 'lengths'";
    const std::size_t count = words.lengths->size();
    if (count < minSegments)
        return "lengths: " + segments(count) + "; at least " + std::to_string(minSegments);
    if (count > maxSegments)
        return "lengths: " + segments(count) + "; at most " + std::to_string(maxSegments);
    // Bars end here: they take no loads, and the count below would otherwise ask for them.
    if (!words.loadsMode) return words.loads ? "loads are not allowed in bars mode" : "";
    if (!words.loads) return "missing key 'loads'";
    // Loads hang at the inner joints, one fewer than the segments: lengths=10,10,10 needs two
    // loads.
    if (words.loads->size() != count - 1)
        return "loads: " + std::to_string(count - 1) + " numbers needed, not " +
               std::to_string(words.loads->size());
    return {};
}

std::string problemOfWords(const TLineWords &words, TProblem &problem) {
    // Built apart and moved into problem only after problemRefusal accepts it, which is what
    // leaves the caller's problem untouched on an error.
    TProblem made;
    made.loadsMode = words.loadsMode;
    // A base to be found holds 1, which no solve reads and which keeps every value a value.
    made.base = words.base.value_or(1);
    made.baseUnknown = !words.base;
    // 0 stands for not given. A line cannot state w, q or g as 0, since these must be positive, so
    // nothing is lost, and writeChainLine leaves zeros out again.
    made.w = words.w.value_or(0);
    made.q = words.q.value_or(0);
    made.g = words.g.value_or(0);
    made.height = words.height.value_or(0);
    // Emptied before filling, so that no length a default TProblem may hold gets in front of the
    // line's own; the loads are treated the same way.
    made.lineLen.clear();
    if (words.lengths)
        for (const double length : *words.lengths) made.lineLen.push_back(length);
    if (words.positions) {
        for (const double x : *words.positions) made.positions.push_back(x);
        // Needs words that passed checkLineWords: it made sure of exactly one fact, and front() on
        // an empty list is undefined.
        made.fact = words.facts.front();
    }
    if (!words.positions && !words.lengths && !words.facts.empty()) {
        made.fact = words.facts.front();
        if (words.facts.size() > 1) made.secondFact = words.facts[1];
    }
    made.loads.clear();
    if (made.loadsMode && words.loads)
        for (const double load : *words.loads) made.loads.push_back(load);
    made.units = words.units;
    if (words.sideLoads)
        for (const double h : *words.sideLoads) made.sideLoads.push_back(h);
    if (words.rings) made.rings = *words.rings;
    if (words.stiffness)
        for (const double ea : *words.stiffness) made.stiffness.push_back(ea);
    if (std::optional<std::string> refusal = problemRefusal(made)) return *refusal;
    problem = std::move(made);
    return {};
}

std::string readChainLine(std::string_view line, TProblem &problem) {
    TLineWords words;
    // The order matters: checkLineWords looks only at which keys are there and how many values
    // they have, and problemOfWords relies on both checks having passed.
    if (std::string wrong = readLineWords(line, words); !wrong.empty()) return wrong;
    if (std::string wrong = checkLineWords(words); !wrong.empty()) return wrong;
    return problemOfWords(words, problem);
}

std::string readFirstChain(std::string_view text, TProblem &problem) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (isCommentLine(line)) continue;
        // The window takes what it can show: a chain.
        TProblem read;
        // The first chain line decides: a fault in it ends the reading, and later lines are not
        // tried. Reading into a local keeps problem unchanged on this return and the next.
        if (std::string wrong = readChainLine(line, read); !wrong.empty()) return wrong;
        if (const std::optional<std::string> only = numbersOnly(read)) return *only;
        problem = std::move(read);
        return {};
    }
    return "no chain line";
}

std::string writeChainLine(const TProblem &problem) {
    std::string line = problem.loadsMode ? "mode=loads" : "mode=bars";
    // An unknown base holds only a placeholder; writing it would turn a problem with two facts
    // into one that checkLineWords refuses.
    if (!problem.baseUnknown) line += " base=" + shortestText(problem.base);
    if (problem.height != 0) line += " height=" + shortestText(problem.height);
    // Positions and lengths exclude each other on a line, so at most one is written. A cable alone
    // has neither and gets no such word.
    if (!problem.positions.empty())
        appendList(line, "positions", problem.positions);
    else if (!problem.lineLen.empty())
        appendList(line, "lengths", problem.lineLen);
    if (problem.loadsMode && !problem.loads.empty()) appendList(line, "loads", problem.loads);
    for (const auto &[key, value] :
         {std::pair{" w=", problem.w}, std::pair{" q=", problem.q}, std::pair{" g=", problem.g}})
        if (value > 0) line.append(key).append(shortestText(value));
    if (problem.fact) line.append(" ").append(factWord(*problem.fact));
    if (problem.secondFact) line.append(" ").append(factWord(*problem.secondFact));
    if (!problem.sideLoads.empty()) appendList(line, "hloads", problem.sideLoads);
    if (!problem.rings.empty()) {
        line.append(" rings=");
        for (std::size_t i = 0; i < problem.rings.size(); ++i)
            line.append(i > 0 ? "," : "").append(std::to_string(problem.rings[i]));
    }
    if (!problem.stiffness.empty()) appendList(line, "ea", problem.stiffness);
    // Written without quotes, which reads back as long as the unit words hold no blank and no
    // quote.
    if (problem.units.given())
        line.append(" units=").append(problem.units.force).append(",").append(problem.units.length);
    return line;
}

}  // namespace calc_unit
