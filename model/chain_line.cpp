#include "chain_line.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

#include "format.h"
#include "stepping.h"

namespace calc_unit {

namespace {

/// The keys a line may use, each at most once: the chain's, then the tool's.
constexpr std::array<std::string_view, chainKeys.size() + toolKeys.size()> lineKeys = [] {
    std::array<std::string_view, chainKeys.size() + toolKeys.size()> keys{};
    std::copy(chainKeys.begin(), chainKeys.end(), keys.begin());
    std::copy(toolKeys.begin(), toolKeys.end(), keys.begin() + chainKeys.size());
    return keys;
}();

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

bool parsePositive(std::string_view text, double &value) {
    const char *end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && std::isfinite(value) && value > 0;
}

std::string notPositive(std::string_view key, std::string_view text) {
    return std::string(key) + ": " + quotedWord(text) + " is not a finite positive number";
}

/// Splits text at commas into finite positive numbers; what is wrong, empty when nothing.
std::string parseList(std::string_view key, std::string_view text, std::vector<double> &values) {
    values.clear();
    while (true) {
        const std::size_t comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        double value = 0;
        if (!parsePositive(item, value)) return notPositive(key, item);
        values.push_back(value);
        if (comma == std::string_view::npos) return {};
        text.remove_prefix(comma + 1);
    }
}

/// Takes the value at the front of text into value: up to the next blank, or a string in double
/// quotes where \" and \\ stand for a quote and a backslash. What is wrong, empty when nothing.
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
            return "unknown escape " + quotedWord(text.substr(at - 1, 2)) + " (only \\\" and \\\\)";
        value.push_back(text[at]);
    }
    if (at >= text.size()) return "unterminated quote";
    text.remove_prefix(at + 1);
    if (!text.empty() && !isBlank(text.front())) return "text after the closing quote";
    return {};
}

/// Reads the value of a chain key into words; what is wrong, empty when nothing.
std::string readChainValue(std::string_view key, const std::string &value, TLineWords &words) {
    if (key == "mode") {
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
    std::optional<std::vector<double>> &list = key == "lengths" ? words.lengths : words.loads;
    list.emplace();
    return parseList(key, value, *list);
}

/// " key=a,b,c" of the entries first..last of values.
template <std::size_t N>
void appendList(std::string &line, std::string_view key, const std::array<double, N> &values,
                int first, int last) {
    line.append(" ").append(key).append("=");
    for (int i = first; i <= last; ++i) {
        if (i > first) line.push_back(',');
        line += shortestText(values[static_cast<std::size_t>(i)]);
    }
}

}  // namespace

std::string quotedWord(std::string_view word, std::size_t most) {
    const bool cut = word.size() > most;
    std::string text(1, '\'');
    text.append(word.substr(0, most));
    text.append(cut ? "...'" : "'");
    return text;
}

bool isCommentLine(std::string_view line) {
    std::size_t first = 0;
    while (first < line.size() && isBlank(line[first])) ++first;
    return first == line.size() || line[first] == '#';
}

std::string readLineWords(std::string_view text, TLineWords &words) {
    words = TLineWords{};
    std::array<bool, lineKeys.size()> seen{};
    std::string value;
    while (true) {
        while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
        if (text.empty()) return {};
        std::size_t equals = 0;
        while (equals < text.size() && text[equals] != '=' && !isBlank(text[equals])) ++equals;
        if (equals == text.size() || text[equals] != '=')
            return "word " + quotedWord(text.substr(0, equals)) + " is not key=value";
        const std::string_view word = text.substr(0, equals);
        text.remove_prefix(equals + 1);
        const auto known = std::find(lineKeys.begin(), lineKeys.end(), word);
        if (known == lineKeys.end()) return "unknown key " + quotedWord(word);
        const auto k = static_cast<std::size_t>(known - lineKeys.begin());
        if (seen[k]) return "repeated key " + quotedWord(word);
        seen[k] = true;
        const std::string_view key = *known;
        if (const std::string wrong = takeValue(text, value); !wrong.empty())
            return std::string(key) + ": " + wrong;
        if (k >= chainKeys.size()) {
            words.others.push_back({key, value});
            continue;
        }
        if (std::string wrong = readChainValue(key, value, words); !wrong.empty()) return wrong;
    }
}

std::string checkLineWords(const TLineWords &words) {
    if (!words.base) return "missing key 'base'";
    if (!words.lengths) return "missing key 'lengths'";
    const std::size_t count = words.lengths->size();
    if (count < 3 || count > maxLines)
        return "lengths: 3 or 4 numbers needed, not " + std::to_string(count);
    if (!words.loadsMode) return words.loads ? "loads are not allowed in bars mode" : "";
    if (!words.loads) return "missing key 'loads'";
    if (words.loads->size() != count - 1)
        return "loads: " + std::to_string(count - 1) + " numbers needed, not " +
               std::to_string(words.loads->size());
    return {};
}

std::string chainOfWords(const TLineWords &words, TChain &chain) {
    if (scaleIndex(*words.base) == 0)
        return "base above " + shortestText(maxBase) + " has no drawing scale";
    TChain made;
    made.loadsMode = words.loadsMode;
    made.lineCount = static_cast<std::uint8_t>(words.lengths->size());
    std::copy(words.lengths->begin(), words.lengths->end(), made.lineLen.begin() + 1);
    if (made.loadsMode) std::copy(words.loads->begin(), words.loads->end(), made.loads.begin() + 1);
    setBase(made, *words.base);
    chain = std::move(made);
    return {};
}

std::string readChainLine(std::string_view line, TChain &chain) {
    TLineWords words;
    if (std::string wrong = readLineWords(line, words); !wrong.empty()) return wrong;
    if (std::string wrong = checkLineWords(words); !wrong.empty()) return wrong;
    return chainOfWords(words, chain);
}

std::string readFirstChain(std::string_view text, TChain &chain) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!isCommentLine(line)) return readChainLine(line, chain);
    }
    return "no chain line";
}

std::string writeChainLine(const TChain &chain) {
    std::string line = chain.loadsMode ? "mode=loads base=" : "mode=bars base=";
    line += shortestText(chain.base);
    appendList(line, "lengths", chain.lineLen, 1, chain.lineCount);
    if (chain.loadsMode) appendList(line, "loads", chain.loads, 1, chain.lineCount - 1);
    return line;
}

}  // namespace calc_unit
