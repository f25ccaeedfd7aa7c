// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <string>

#include "model/solved_chain.h"

// The chain's numbers: as a table for the clipboard (tab-separated), the results panel's vectors,
// angles and joints, then the forces table of the exact equilibrium; and for a file as the batch
// tool's CSV of the chain.
namespace Unit1 {

/// The rows of the numbers of chain: the chain line (and for a statement by positions the lengths
/// it comes to), a row a segment (dx, dy, angle), a row an inner joint (X, Y), the loop count,
/// then the forces table of its exact equilibrium; each block under a row of headings. Numbers
/// as the panel and the forces view write them.
QList<QStringList> numberRows(const calc_unit::TSolvedChain &chain);
/// rows with tabs between the cells, a line each.
QString tabSeparated(const QList<QStringList> &rows);
/// The CSV that quenbry-solve writes for chain's line with forces=on and catenary=on, its step
/// solve having taken elapsedUs microseconds: its header and its row, UTF-8, CRLF.
std::string chainCsv(const calc_unit::TSolvedChain &chain, double elapsedUs);

}  // namespace Unit1
