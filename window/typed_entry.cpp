/*
 * Collects a number character by character: start() opens the edit, add() stores commas as points,
 * and value() parses the text afresh on each call.
 */
#include "typed_entry.h"

#include <charconv>
#include <string>

namespace Unit1 {

namespace {

/// ',' is the decimal point of many keyboards; the window writes '.'.
QChar point(QChar c) {
    return c == QLatin1Char(',') ? QLatin1Char('.') : c;
}

}  // namespace

bool TTypedEntry::isEntryChar(QChar c) {
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') ||
           c == QLatin1Char(',');
}

void TTypedEntry::start(std::uint8_t box, QChar c) {
    box_ = box;
    text_.clear();
    // box_ must already be set, as add() refuses while inactive.
    add(c);
}

bool TTypedEntry::add(QChar c) {
    if (!active() || !isEntryChar(c) || text_.size() >= maxLength) return false;
    c = point(c);
    const qsizetype at = text_.indexOf(QLatin1Char('.'));
    // The difference counts the point and its decimals: "1.23" gives 3 and takes another digit,
    // "1.234" gives 4 and refuses.
    if (at >= 0 && (c == QLatin1Char('.') || text_.size() - at > maxDecimals)) return false;
    text_ += c;
    return true;
}

void TTypedEntry::backspace() {
    text_.chop(1);
    if (text_.isEmpty()) end();
}

void TTypedEntry::end() {
    box_.reset();
    text_.clear();
}

std::optional<double> TTypedEntry::value() const {
    const std::string digits = text_.toStdString();
    double value = 0;
    const char *end = digits.data() + digits.size();
    const auto [ptr, ec] = std::from_chars(digits.data(), end, value);
    // A lone "." fails here, while "5." reads as 5.
    if (ec != std::errc() || ptr != end) return {};
    return value;
}

}  // namespace Unit1
