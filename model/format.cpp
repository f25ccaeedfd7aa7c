// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>

namespace calc_unit {

namespace {

// Digit counts of a mask; maxDec includes the places in minDec, so "#0.0##" gives 1, 1 and 3.
struct Mask {
    std::size_t minInt;
    std::size_t minDec;
    std::size_t maxDec;
};

Mask readMask(std::string_view mask) {
    Mask m{0, 0, 0};
    const std::size_t point = mask.find('.');
    const std::string_view whole = mask.substr(0, point);
    for (const char c : whole)
        if (c == '0') ++m.minInt;
    // Without a point both decimal counts stay 0, and the value is rounded to a whole number.
    if (point == std::string_view::npos) return m;
    for (const char c : mask.substr(point + 1)) {
        if (c == '0') ++m.minDec;
        if (c == '0' || c == '#') ++m.maxDec;
    }
    return m;
}

std::string nonFinite(double value) {
    if (std::isnan(value)) return "NAN";
    return value < 0 ? "-INF" : "INF";
}

/// |value| as a decimal: its digits, the first not zero but for a zero, and the power of ten of
/// the first.
struct Decimal {
    std::string digits;
    int exponent = 0;
};

/// |value| as the shortest decimal that reads back as it, or rounded to `significant` digits.
Decimal decimalOf(double value, int significant = 0) {
    std::array<char, 40> buf{};
    char *const first = buf.data();
    char *const last = first + buf.size();
    const double a = std::fabs(value);
    const char *const end =
        significant > 0
            ? std::to_chars(first, last, a, std::chars_format::scientific, significant - 1).ptr
            : std::to_chars(first, last, a, std::chars_format::scientific).ptr;
    Decimal d;
    const char *p = first;
    for (; p != end && *p != 'e'; ++p)
        if (*p != '.') d.digits += *p;
    const char *e = p + 1;
    if (e != end && *e == '+') ++e;
    std::from_chars(e, end, d.exponent);
    return d;
}

/// The digits of d * 10^decimals rounded to a whole number, halves away from zero.
std::string scaledDigits(const Decimal &d, std::size_t decimals) {
    std::string digits = d.digits;
    const long keep = d.exponent + 1 + static_cast<long>(decimals);
    if (keep <= 0) return keep == 0 && digits[0] >= '5' ? "1" : "0";
    const auto kept = static_cast<std::size_t>(keep);
    if (kept >= digits.size()) return digits + std::string(kept - digits.size(), '0');
    const bool roundUp = digits[kept] >= '5';
    digits.resize(kept);
    if (!roundUp) return digits;
    for (std::size_t i = kept; i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return digits;
        }
        digits[i] = '0';
    }
    return "1" + digits;
}

/// The digits of |value| * 10^decimals cut off to a whole number, worked out in doubles from
/// the whole part as the step solver's panel always has: 2.3 gives 2299 for three decimals.
std::string cutDigits(double value, std::size_t decimals) {
    const double a = std::fabs(value);
    const double n = std::trunc(a);
    const double places = std::pow(10.0, static_cast<double>(decimals));
    const auto fraction = static_cast<long>(std::trunc((a - n) * places));
    std::array<char, 400> buf{};
    const auto end =
        std::to_chars(buf.data(), buf.data() + buf.size(), n, std::chars_format::fixed, 0).ptr;
    std::string digits(buf.data(), end);
    if (decimals == 0) return digits;
    const std::string tail = std::to_string(fraction);
    return digits + std::string(decimals - tail.size(), '0') + tail;
}

/// The significant digits a share of accuracy leaves, 0 for a value taken as it is.
int significantDigits(double accuracy) {
    if (!(accuracy > 0)) return 0;
    return static_cast<int>(std::clamp(std::lround(-std::log10(accuracy)), 1L, 17L));
}

/// value as its sign and d, one digit before the point, decimals after it and an exponent.
PanelNumber exponentSplit(bool negative, Decimal d, TLastDecimal last, std::size_t decimals) {
    std::string mantissa;
    if (last.rounded) {
        mantissa = scaledDigits({d.digits, 0}, decimals);
    } else {
        mantissa = d.digits.substr(0, decimals + 1);
        mantissa.append(decimals + 1 - mantissa.size(), '0');
    }
    if (mantissa.size() > decimals + 1) {
        mantissa.pop_back();
        ++d.exponent;
    }
    PanelNumber out{negative ? "-" : "", {}};
    out.left += mantissa[0];
    if (decimals > 0) out.right = "." + mantissa.substr(1);
    out.right += "e" + std::to_string(d.exponent);
    return out;
}

}  // namespace

// A number that rounds to zero is written without a minus sign. A mask with no required digit
// ("#.##") writes a zero as "0" rather than as nothing, so a value never vanishes from view.
std::string formatFloat(std::string_view mask, double value) {
    if (!std::isfinite(value)) return nonFinite(value);
    const Mask m = readMask(mask);
    std::string digits = scaledDigits(decimalOf(value), m.maxDec);
    if (digits.size() < m.maxDec) digits.insert(0, m.maxDec - digits.size(), '0');
    std::string whole = digits.substr(0, digits.size() - m.maxDec);
    std::string fraction = digits.substr(digits.size() - m.maxDec);
    const bool zero = digits.find_first_not_of('0') == std::string::npos;
    whole.erase(0, whole.find_first_not_of('0'));
    if (whole.size() < m.minInt) whole.insert(0, m.minInt - whole.size(), '0');
    while (fraction.size() > m.minDec && fraction.back() == '0') fraction.pop_back();
    if (whole.empty() && fraction.empty()) whole += '0';
    std::string text;
    if (value < 0 && !zero) text += '-';
    text += whole;
    if (!fraction.empty()) text += "." + fraction;
    return text;
}

std::string elapsedText(double microseconds) {
    return formatFloat("#####0.0###", microseconds);
}

// A whole part longer than shownWholeDigits is written as one digit, the decimals and an
// exponent ("1.235e12"): it stays as readable in a narrow column as in a wide one, keeps its
// point in line with the others, and reads back as the same number in a spreadsheet.
PanelNumber panelSplit(double value, TLastDecimal last, int decimals) {
    if (!std::isfinite(value)) return {nonFinite(value), ""};
    const auto places = static_cast<std::size_t>(std::max(decimals, 0));
    const int significant = last.rounded ? significantDigits(last.accuracy) : 0;
    std::string digits = last.rounded ? scaledDigits(decimalOf(value, significant), places)
                                      : cutDigits(value, places);
    if (digits.size() <= places) digits.insert(0, places + 1 - digits.size(), '0');
    // What is cut off keeps the sign of what it was cut from, as the step solver's panel always
    // has; a rounded value that comes to zero has none, whatever rounding left below it.
    const bool negative =
        value < 0 && (!last.rounded || digits.find_first_not_of('0') != std::string::npos);
    const std::size_t whole = digits.size() - places;
    if (whole > static_cast<std::size_t>(shownWholeDigits))
        return exponentSplit(negative, decimalOf(value, significant), last, places);
    PanelNumber out{negative ? "-" : "", {}};
    out.left += digits.substr(0, whole);
    if (places > 0) out.right = "." + digits.substr(whole);
    return out;
}

std::string shownText(double value, TLastDecimal last, int decimals) {
    const PanelNumber number = panelSplit(value, last, decimals);
    return number.left + number.right;
}

std::string shortestText(double value) {
    // The longest shortest form of a double has 24 characters; without a format argument, to_chars
    // picks fixed or scientific notation, whichever is shorter.
    std::array<char, 32> buf{};
    const auto end = std::to_chars(buf.data(), buf.data() + buf.size(), value).ptr;
    return std::string(buf.data(), end);
}

std::string scaleText(std::string_view mask, double value) {
    std::string fixed = formatFloat(mask, value);
    const bool lost = value != 0 && fixed.find_first_not_of("-0.") == std::string::npos;
    if (fixed.size() <= longestFixed && !lost) return fixed;
    std::array<char, 32> buf{};
    const auto end =
        std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::scientific)
            .ptr;
    std::string text(buf.data(), end);
    if (const std::size_t plus = text.find("e+"); plus != std::string::npos)
        text.erase(plus + 1, 1);
    return text;
}

}  // namespace calc_unit
