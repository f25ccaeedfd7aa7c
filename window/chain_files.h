// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "model/chain_file.h"
#include "model/problem.h"

class QFileDialog;
class QIODevice;
class QWidget;

// Chain files, and saving what the window shows. A chain file holds the batch tool's lines:
// '#' comments, and the first chain line is the chain. A save is whole or not at all: it is
// written beside its target and takes the target's name only once it is complete.
namespace Unit1 {

/// The suffix of chain files.
inline constexpr QLatin1StringView chainSuffix("chain");
/// The largest chain file read, bytes: a chain is one short line.
inline constexpr qint64 maxChainFileBytes = 1 << 20;

/// The chains of the file at path, every chain line of it; nothing, and why in one line that
/// names the line at fault, when it holds none or a line that is no chain, or cannot be read.
std::optional<std::vector<calc_unit::TFileChain>> readChainFile(const QString &path, QString &why);
/// Writes path whole by write, or leaves it as it was; why it failed, empty when written.
QString writeWhole(const QString &path, const std::function<bool(QIODevice &)> &write);

/// A dialog, not yet shown, that asks for a chain file to open.
QFileDialog *openDialog(QWidget *owner);
/// A dialog, not yet shown, that asks where to save and as what: a chain, a picture or the
/// numbers; a name without a suffix takes the chosen type's.
QFileDialog *saveDialog(QWidget *owner);
/// A message box over owner that does not wait for its answer.
void tellProblem(QWidget *owner, const QString &title, const QString &text);

}  // namespace Unit1
