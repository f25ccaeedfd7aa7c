#pragma once

#include <QJsonValue>
#include <string>

// Compact JSON text, byte for byte as QJsonDocument::toJson(QJsonDocument::Compact) writes it:
// the batch tool writes an answer a line, and Qt's writer took longer over an answer than both
// solvers together, most of it in writing numbers.
namespace solve_tool {

/// A number as Qt's JSON writes it: a whole number up to 2^53 digit for digit (0 for either
/// zero); any other as the shortest decimal that reads back as the same double, in the shorter of
/// the plain and the exponent form, a whole number beyond 2^53 as its shortest digits followed by
/// zeros ("1152921504606847000"). value is finite. An integer is written as its double: answers
/// hold none beyond 2^53, where the two would differ.
void appendJsonNumber(std::string &text, double value);

/// value as compact JSON appended to text: an object's keys in its order, strings escaped as
/// Qt escapes them, a number that is not finite and an undefined value as null.
void appendJson(std::string &text, const QJsonValue &value);

}  // namespace solve_tool
