// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtTest>
#include <cmath>
#include <vector>

#include "model/problem.h"
#include "tests/support/chains.h"

// Chains of any count between supports at any height, as the diagram and the panel must show
// them: the same rows for both pictures.
namespace hanging {

/// Base of every chain here.
inline constexpr double base = 20;

/// count equal segments 1.3 times as long together as the span, between supports standing
/// heightShare of the base apart (support 2 higher when positive), with unit loads in lines mode.
inline calc_unit::TProblem problem(bool loadsMode, int count, double heightShare) {
    const double height = heightShare * base;
    const double each = 1.3 * std::hypot(base, height) / count;
    return chains::makeProblem(loadsMode, base,
                               std::vector<double>(static_cast<std::size_t>(count), each),
                               std::vector<double>(static_cast<std::size_t>(count - 1), 1), height);
}

/// Adds a "stated" column and a row for each count of 2, 5, 12 and 40 segments, level and with
/// support 2 0.8 of the base above and below support 1, in both modes.
inline void addRows() {
    QTest::addColumn<calc_unit::TProblem>("stated");
    for (const int count : {2, 5, 12, 40})
        for (const double share : {0.0, 0.8, -0.8})
            for (const bool loadsMode : {true, false})
                QTest::addRow("%d %s, height %+.1f base", count, loadsMode ? "lines" : "bars",
                              share)
                    << problem(loadsMode, count, share);
}

}  // namespace hanging
