// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/problem.h"

// A chain file: the batch tool's lines, '#' comments among them, and each chain line one chain
// of the sheet a class works through, titled by the comment line just above it.
namespace calc_unit {

/// One chain of a file.
struct TFileChain {
    TProblem problem;
    /// The comment line just above its line, without its '#' and the blanks around; empty for
    /// none.
    std::string title;
    /// Its line in the file, from 1.
    int line = 0;
    bool operator==(const TFileChain &) const = default;
};

/// The chains of a file, in their order; or why it holds none, naming the line at fault.
struct TChainFile {
    std::vector<TFileChain> chains;
    /// "line 2: unknown key 'lenghts'", or "no chain line"; empty when every chain line is one.
    std::string error;
};

/// text without the UTF-8 byte order mark some editors put at the start of a file.
std::string_view withoutByteOrderMark(std::string_view text);

/// Reads every chain line of text (lines end at '\n', a '\r' before it is a blank); the first
/// line that is not a chain, or whose problem is answered in numbers only (numbersOnly), ends
/// the reading with its error, named by its line.
TChainFile readChainFile(std::string_view text);

}  // namespace calc_unit
