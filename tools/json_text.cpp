// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/json_text.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <cmath>
#include <string_view>

#include "model/answer.h"

namespace solve_tool {

namespace {

char hexDigit(unsigned value) {
    return static_cast<char>(value < 10 ? '0' + value : 'a' + value - 10);
}

/// \uXXXX of a UTF-16 unit, in lowercase hex as Qt writes it.
void appendEscape(std::string &text, unsigned unit) {
    text.append("\\u");
    for (const int shift : {12, 8, 4, 0}) text.push_back(hexDigit((unit >> shift) & 0xf));
}

/// The letter of a character's short escape, as n for a line feed; 0 where it has none.
char shortEscape(char16_t u) {
    constexpr std::string_view escaped = "\"\\\b\f\n\r\t";
    constexpr std::string_view letters = "\"\\bfnrt";
    const std::size_t at = u < 0x80 ? escaped.find(static_cast<char>(u)) : std::string_view::npos;
    return at == std::string_view::npos ? 0 : letters[at];
}

/// c, above 0x7f, in UTF-8: a lead byte marking how many follow, then six bits in each.
void appendUtf8(std::string &text, char32_t c) {
    const int following = c < 0x800 ? 1 : c < 0x10000 ? 2 : 3;
    const unsigned lead = (0xff00u >> (following + 1)) & 0xffu;
    text.push_back(static_cast<char>(lead | (c >> (6 * following))));
    for (int i = following - 1; i >= 0; --i)
        text.push_back(static_cast<char>(0x80u | ((c >> (6 * i)) & 0x3fu)));
}

/// s in quotes: a quote, a backslash and the control characters escaped, the rest in UTF-8; a
/// lone surrogate, which has no UTF-8, as \uXXXX.
void appendString(std::string &text, const QString &s) {
    text.push_back('"');
    const QChar *at = s.constData();
    const QChar *const end = at + s.size();
    while (at != end) {
        const char16_t u = (at++)->unicode();
        if (u >= 0x20 && u < 0x80 && u != '"' && u != '\\') {
            text.push_back(static_cast<char>(u));
        } else if (const char letter = shortEscape(u)) {
            text.push_back('\\');
            text.push_back(letter);
        } else if (u < 0x80) {
            appendEscape(text, u);
        } else if (!QChar::isSurrogate(u)) {
            appendUtf8(text, u);
        } else if (QChar::isHighSurrogate(u) && at != end && at->isLowSurrogate()) {
            appendUtf8(text, QChar::surrogateToUcs4(u, (at++)->unicode()));
        } else {
            appendEscape(text, u);
        }
    }
    text.push_back('"');
}

}  // namespace

void appendJson(std::string &text, const QJsonValue &value) {
    switch (value.type()) {
        case QJsonValue::Bool:
            text.append(value.toBool() ? "true" : "false");
            return;
        case QJsonValue::Double: {
            const double number = value.toDouble();
            if (std::isfinite(number))
                calc_unit::appendAnswerNumber(text, number);
            else
                text.append("null");
            return;
        }
        case QJsonValue::String:
            appendString(text, value.toString());
            return;
        case QJsonValue::Array: {
            text.push_back('[');
            bool first = true;
            for (const QJsonValue &item : value.toArray()) {
                if (!first) text.push_back(',');
                first = false;
                appendJson(text, item);
            }
            text.push_back(']');
            return;
        }
        case QJsonValue::Object: {
            text.push_back('{');
            const QJsonObject object = value.toObject();
            for (auto it = object.begin(); it != object.end(); ++it) {
                if (it != object.begin()) text.push_back(',');
                appendString(text, it.key());
                text.push_back(':');
                appendJson(text, it.value());
            }
            text.push_back('}');
            return;
        }
        case QJsonValue::Null:
        case QJsonValue::Undefined:
            break;
    }
    text.append("null");
}

}  // namespace solve_tool
