#include "model/format.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>

namespace calc_unit {

namespace {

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

// The digits of |value| * 10^decimals rounded to a whole number, halves away from zero, taken
// from the shortest decimal that reads back as value.
std::string scaledDigits(double value, std::size_t decimals) {
    std::array<char, 32> buf{};
    const auto end = std::to_chars(buf.data(), buf.data() + buf.size(), std::fabs(value),
                                   std::chars_format::scientific)
                         .ptr;
    std::string digits;
    const char *p = buf.data();
    for (; p != end && *p != 'e'; ++p)
        if (*p != '.') digits += *p;
    int exponent = 0;
    const char *e = p + 1;
    if (e != end && *e == '+') ++e;
    std::from_chars(e, end, exponent);
    const long keep = exponent + 1 + static_cast<long>(decimals);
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

}  // namespace

// A number that rounds to zero is written without a minus sign. A mask with no required digit
// ("#.##") writes a zero as "0" rather than as nothing, so a value never vanishes from view.
std::string formatFloat(std::string_view mask, double value) {
    if (!std::isfinite(value)) return nonFinite(value);
    const Mask m = readMask(mask);
    std::string digits = scaledDigits(value, m.maxDec);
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

PanelNumber panelSplit(double value) {
    if (!std::isfinite(value)) return {nonFinite(value), ""};
    const bool negative = value < 0;
    const double a = std::fabs(value);
    const double n = std::trunc(a);
    const int t = static_cast<int>(std::trunc((a - n) * 1000));
    std::array<char, 400> buf{};
    const auto end =
        std::to_chars(buf.data(), buf.data() + buf.size(), n, std::chars_format::fixed, 0).ptr;
    PanelNumber out;
    if (negative) out.left += '-';
    out.left.append(buf.data(), end);
    const std::array<char, 3> thousandths{static_cast<char>('0' + t / 100),
                                          static_cast<char>('0' + t / 10 % 10),
                                          static_cast<char>('0' + t % 10)};
    out.right += '.';
    out.right.append(thousandths.data(), thousandths.size());
    return out;
}

std::string shortestText(double value) {
    std::array<char, 32> buf{};
    const auto end = std::to_chars(buf.data(), buf.data() + buf.size(), value).ptr;
    return std::string(buf.data(), end);
}

}  // namespace calc_unit
