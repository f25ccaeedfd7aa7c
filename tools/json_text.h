// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonValue>
#include <string>

// Compact JSON text, byte for byte as QJsonDocument::toJson(QJsonDocument::Compact) writes it:
// the batch tool writes an answer a line, and Qt's writer took longer over an answer than both
// solvers together, most of it in writing numbers.
namespace solve_tool {

/// value as compact JSON appended to text: an object's keys in its order, strings escaped as
/// Qt escapes them, a number as every answer writes it (appendAnswerNumber, which is how Qt
/// writes it), one that is not finite and an undefined value as null.
void appendJson(std::string &text, const QJsonValue &value);

}  // namespace solve_tool
