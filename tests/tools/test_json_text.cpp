// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "tools/json_text.h"

// The tool's JSON writer against Qt's, whose bytes the answers have always had.
namespace {

using solve_tool::appendJson;

std::string ours(const QJsonValue &value) {
    std::string text;
    appendJson(text, value);
    return text;
}

std::string qts(const QJsonArray &array) {
    return QJsonDocument(array).toJson(QJsonDocument::Compact).toStdString();
}

// Numbers where the forms part: either zero, whole numbers on both sides of 2^53 (integers to
// Qt up to it, doubles with zeros after their shortest digits beyond), the switch to the
// exponent form, the ends of the double range; then doubles of every bit pattern.
TEST(JsonText, NumbersAsQtWritesThem) {
    const double exact = 9007199254740992.0;
    QJsonArray numbers{0.0,
                       -0.0,
                       1.0,
                       -20.0,
                       0.1,
                       1.0 / 3,
                       exact - 1,
                       exact,
                       -exact,
                       exact + 2,
                       -exact - 2,
                       std::ldexp(1.0, 60),
                       -std::ldexp(1.0, 63),
                       std::ldexp(1.0, 64),
                       123456789012345678.0,
                       1e15,
                       1.23e14,
                       -4e10,
                       1e16,
                       1e17,
                       1e21,
                       1e22,
                       0.0001,
                       0.00001,
                       1.5e-5,
                       5e-324,
                       std::numeric_limits<double>::min(),
                       std::numeric_limits<double>::max(),
                       -std::numeric_limits<double>::max(),
                       std::numeric_limits<double>::infinity(),
                       std::numeric_limits<double>::quiet_NaN(),
                       7,
                       -3};
    EXPECT_EQ(ours(numbers), qts(numbers));
    std::mt19937_64 random(99);
    QJsonArray patterns;
    for (int i = 0; i < 20000; ++i) {
        const std::uint64_t bits = random();
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        patterns.append(value);
        patterns.append(
            std::ldexp(static_cast<double>(bits >> 11), static_cast<int>(bits % 140) - 70));
        patterns.append(
            std::round(std::ldexp(static_cast<double>(bits >> 11), static_cast<int>(bits % 20))));
    }
    EXPECT_EQ(ours(patterns), qts(patterns));
}

// Strings: quotes, backslashes and control characters escaped, the rest as UTF-8, a lone
// surrogate escaped; object keys the same way, in the object's order; nesting, null, booleans.
TEST(JsonText, StringsObjectsAndArraysAsQtWritesThem) {
    const QString tricky = QStringLiteral("a\"b\\c/\b\f\n\r\t") + QChar(0) + QChar(0x1f) +
                           QChar(0x7f) + QStringLiteral("\u00e9\u20ac") +
                           QString::fromUcs4(U"\U0001F600") + QChar(0xd800) + QStringLiteral("x") +
                           QChar(0xdc00);
    const QJsonArray values{
        tricky,
        QString(),
        QJsonObject{{"b", 1}, {"a", QJsonArray{}}, {"B", QJsonObject{}}, {tricky, true}},
        QJsonValue(),
        false,
        QJsonArray{QJsonArray{1.5, QJsonValue()}, QJsonObject{{"x", "y"}}}};
    EXPECT_EQ(ours(values), qts(values));
    const QJsonObject object{{"line", 3}, {"error", tricky}};
    EXPECT_EQ(ours(object), QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString());
}

}  // namespace
