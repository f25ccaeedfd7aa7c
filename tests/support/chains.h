#pragma once

#include <array>
#include <cstdint>
#include <ostream>
#include <string>

#include "calc_unit.h"
#include "chain_line.h"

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

/// makeChain with the scale and basePx of its base, as a chain line or a typed base sets them.
inline calc_unit::TChain scaledChain(bool loadsMode, int count, double base, Lengths lengths,
                                     Loads loads = {}) {
    calc_unit::TChain chain = makeChain(loadsMode, count, base, lengths, loads);
    calc_unit::setBase(chain, base);
    return chain;
}

/// The chain's inputs as the batch tool reads them, e.g. "mode=loads base=20 lengths=10,10,10
/// loads=1,2" or "mode=bars base=15 lengths=2,2,16"; the segments a solve uses, every digit.
inline std::string chainText(calc_unit::TChain chain) {
    if (chain.lineCount != 3) chain.lineCount = 4;
    return calc_unit::writeChainLine(chain);
}

}  // namespace chains

namespace calc_unit {

/// Lets GoogleTest print a chain that is a test's parameter as its batch-tool line.
inline void PrintTo(const TChain &chain, std::ostream *out) {
    *out << chains::chainText(chain);
}

}  // namespace calc_unit
