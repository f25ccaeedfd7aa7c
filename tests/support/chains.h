#pragma once

#include <array>
#include <charconv>
#include <cstdint>
#include <ostream>
#include <string>

#include "calc_unit.h"

// Chains for the tests and the benchmark: built from their inputs in one call, and written out
// as a line of the batch tool, so that a failing case can be pasted into quenbry-solve.
namespace chains {

/// Segment lengths 1..4 in model units; element 0 is unused.
using Lengths = std::array<double, calc_unit::maxLines + 1>;
/// Loads at joints 1..3 in load units; element 0 is unused.
using Loads = std::array<double, calc_unit::maxLines>;

/// An unsolved chain with these inputs; every other member keeps its default (scale and basePx
/// those of the default base). count is stored as it is given, like the window's lineCount.
inline calc_unit::TChain makeChain(bool loadsMode, int count, double base, Lengths lengths,
                                   Loads loads = {}) {
    calc_unit::TChain chain;
    chain.loadsMode = loadsMode;
    chain.lineCount = static_cast<std::uint8_t>(count);
    chain.base = base;
    chain.lineLen = lengths;
    chain.loads = loads;
    return chain;
}

/// x in the fewest digits that read back as x.
inline std::string numberText(double x) {
    std::array<char, 32> text{};
    const auto end = std::to_chars(text.data(), text.data() + text.size(), x).ptr;
    return std::string(text.data(), end);
}

/// The chain's inputs as the batch tool reads them, e.g. "mode=loads base=20 lengths=10,10,10
/// loads=1,2" or "mode=bars base=15 lengths=2,2,16"; the segments a solve uses, every digit.
inline std::string chainText(const calc_unit::TChain &chain) {
    const int n = chain.lineCount == 3 ? 3 : 4;
    std::string text = chain.loadsMode ? "mode=loads" : "mode=bars";
    text += " base=";
    text += numberText(chain.base);
    const auto list = [&](const char *key, const double *values, int count) {
        text += key;
        for (int i = 0; i < count; ++i) {
            if (i > 0) text += ',';
            text += numberText(values[i]);
        }
    };
    list(" lengths=", &chain.lineLen[1], n);
    if (chain.loadsMode) list(" loads=", &chain.loads[1], n - 1);
    return text;
}

}  // namespace chains

namespace calc_unit {

/// Lets GoogleTest print a chain that is a test's parameter as its batch-tool line.
inline void PrintTo(const TChain &chain, std::ostream *out) {
    *out << chains::chainText(chain);
}

}  // namespace calc_unit
