#pragma once

#include <string>
#include <string_view>

// The one number formatter of the program. Masks are of the form [#...][0...][.[0...][#...]]:
// the zeros before the point give the least number of integer digits, the zeros after it the
// least number of decimals and all places after it the most. The value is rounded to the last
// place shown, halves away from zero, on the shortest decimal that reads back as the same
// double. The separator is always '.'; there is no grouping.
namespace calc_unit {

/// `value` written with `mask`, e.g. formatFloat("#0.#", 7.5) == "7.5", ("#.##", 0.5) == ".5".
std::string formatFloat(std::string_view mask, double value);

/// The shortest decimal that reads back as the same double, as chain lines and JSON write it.
std::string shortestText(double value);

/// A solve time in microseconds as the results panel writes it ("#####0.0###": 3 gives "3.0").
std::string elapsedText(double microseconds);

/// A number as the results panel writes it: sign and whole part left of the point, "." and
/// exactly three truncated decimals right of it.
struct PanelNumber {
    std::string left;
    std::string right;
};

/// Splits value for the results panel: 2.3 gives "2" and ".299", -0.5 gives "-0" and ".500".
PanelNumber panelSplit(double value);

}  // namespace calc_unit
