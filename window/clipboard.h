// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include "model/problem.h"

// The clipboard: the chain goes out as the batch tool's line with its diagram as a picture, the
// numbers as tab-separated text, and a chain comes in as a line.
namespace Unit1 {

/// The picture format the diagram goes out in.
inline constexpr QLatin1StringView pictureMime("image/png");

/// Puts chain on the clipboard as its line, with diagram, its picture, in the same copy.
void copyChain(const calc_unit::TProblem &chain, const QImage &diagram);
/// Puts text on the clipboard, alone.
void copyText(const QString &text);
/// The clipboard's text, as bytes.
QByteArray clipboardText();

}  // namespace Unit1
