// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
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

/// Most characters of a scale number written in full.
inline constexpr std::size_t longestFixed = 12;

/// A number of a scale as mask writes it, or in exponent form, its shortest digits ("5e300",
/// "2.5e-12"), where that would take more than longestFixed characters or write it as 0: a
/// scale of far ranges keeps its numbers short.
std::string scaleText(std::string_view mask, double value);

/// A solve time in microseconds as the results panel writes it ("#####0.0###": 3 gives "3.0").
std::string elapsedText(double microseconds);

/// Decimals of the results panel's numbers, of the copied numbers and of the forces table.
inline constexpr int shownDecimals = 3;

/// How a shown number ends at its last decimal.
struct TLastDecimal {
    /// Rounded to it, halves away from zero; cut off after it otherwise.
    bool rounded = false;
    /// Share of its own size within which the value is vouched for, 0 for none: a rounded value
    /// is first taken to the significant digits this leaves (1e-9: nine), so that one within it
    /// of the next decimal is that decimal.
    double accuracy = 0;
};

/// A shown number split at its decimal point: the sign and the whole part left of it, the point,
/// the decimals and any exponent right of it.
struct PanelNumber {
    std::string left;
    std::string right;
};

/// value with `decimals` decimals, ended as `last` says: 2.3 gives "2" and ".299" cut off, "2"
/// and ".300" rounded. A rounded value that comes to zero has no sign (a cut one keeps it: -0.0004
/// gives "-0" and ".000"); one whose whole part would pass shownWholeDigits is written with an
/// exponent, 1.5e12 as "1" and ".500e12"; no decimals, no point.
PanelNumber panelSplit(double value, TLastDecimal last, int decimals = shownDecimals);

/// The same number in one piece: panelSplit's two parts joined.
std::string shownText(double value, TLastDecimal last, int decimals = shownDecimals);

/// Most digits of a whole part that a shown number writes out: the panel's narrowest table
/// column holds seven.
inline constexpr int shownWholeDigits = 7;

}  // namespace calc_unit
