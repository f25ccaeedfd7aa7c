#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "Unit1_drawing.h"

// The chain's numbers as a table, for the clipboard (tab-separated) and for a file (CSV): the
// results panel's vectors, angles and joints, then the forces table of the exact equilibrium.
namespace Unit1 {

/// The rows of the numbers of chain: the chain line, a row a segment (dx, dy, angle), a row an
/// inner joint (X, Y), the loop count, then the forces table of its exact equilibrium; each
/// block under a row of headings. Numbers as the panel and the forces view write them.
QList<QStringList> numberRows(const TSolvedChain &chain);
/// rows with tabs between the cells, a line each.
QString tabSeparated(const QList<QStringList> &rows);
/// rows as comma-separated values, a cell holding a comma, a quote or a line break in quotes.
QString commaSeparated(const QList<QStringList> &rows);

}  // namespace Unit1
