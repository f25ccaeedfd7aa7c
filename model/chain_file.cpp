// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/chain_file.h"

#include "model/cable.h"
#include "model/chain_line.h"

namespace calc_unit {

namespace {

/// line without its blanks at both ends.
std::string_view trimmed(std::string_view line) {
    const auto blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
    };
    while (!line.empty() && blank(line.front())) line.remove_prefix(1);
    while (!line.empty() && blank(line.back())) line.remove_suffix(1);
    return line;
}

}  // namespace

std::string_view withoutByteOrderMark(std::string_view text) {
    constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    if (text.starts_with(byteOrderMark)) text.remove_prefix(byteOrderMark.size());
    return text;
}

// A blank line between a comment and its chain keeps the comment its title; a chain line
// between them does not.
TChainFile readChainFile(std::string_view text) {
    TChainFile file;
    std::string title;
    text = withoutByteOrderMark(text);
    for (int number = 1; !text.empty(); ++number) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        // Takes the '\n' along with the line. A last line without one empties text and so ends the
        // loop, and a final '\n' adds no empty line.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (isCommentLine(line)) {
            const std::string_view words = trimmed(line);
            // A comment line that is not blank begins with '#' once trimmed, so substr(1) drops
            // just that sign: "  # Bridge " gives "Bridge". A later comment replaces an earlier
            // one.
            if (!words.empty()) title = trimmed(words.substr(1));
            continue;
        }
        TFileChain chain{TProblem{}, title, number};
        // The chain has its own copy by now; without this the next chain line would inherit the
        // title.
        title.clear();
        std::string wrong = readChainLine(line, chain.problem);
        // A fault found by readChainLine keeps its own text; this refusal counts only for a line
        // that read well.
        if (const std::optional<std::string> only = numbersOnly(chain.problem);
            wrong.empty() && only)
            wrong = *only;
        if (!wrong.empty()) {
            // One faulty line voids the file: the chains read before it go too, so an error comes
            // with no chains.
            file.chains.clear();
            file.error = "line " + std::to_string(number) + ": " + wrong;
            return file;
        }
        file.chains.push_back(std::move(chain));
    }
    if (file.chains.empty()) file.error = "no chain line";
    return file;
}

}  // namespace calc_unit
