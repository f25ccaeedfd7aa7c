// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <set>
#include <span>
#include <string>

#include "model/answer.h"

// Answers as CSV: one header, then a row an answer, the one table the batch tool writes and the
// window saves. Cells are apart by commas; a cell holding a comma, a quote or a line break goes in
// quotes with its quotes doubled, and every record ends in CRLF, as RFC 4180 says. A cell is empty
// where its value does not exist, and so are the step solver's joints and angles where it did not
// solve.
namespace calc_unit {

/// What a CSV run adds to the columns of its answers.
struct TCsvRun {
    /// A file column after the line's.
    bool file = false;
    /// An elapsed_us column.
    bool time = true;
};

/// The columns of a CSV table. They follow from all of its answers (the longest chain numbers
/// the segment columns, units name a unit in the header), so a table is written once its
/// answers are all in.
struct TCsvColumns {
    /// A file column after the line's.
    bool file = false;
    /// An elapsed_us column.
    bool time = true;
    /// Segments of the longest chain: L1..Ln, W1..Wn-1, the joints and the angles.
    int segments = 0;
    /// A units column: some answer gives its units.
    bool units = false;
    /// Columns of sideways loads, rings and stiffness, and of the members' lengths as they lie:
    /// some answer's chain gives them.
    bool sideLoads = false;
    bool rings = false;
    bool stiffness = false;
    bool memberLengths = false;
    /// The unit in the header of the force columns, empty for none: the word every answer that
    /// gives its units agrees on.
    std::string forceUnit{};
    /// The unit in the header of the length columns, empty for none, as forceUnit.
    std::string lengthUnit{};
    /// A cable's columns: some answer is a cable's under a distributed load.
    bool cable = false;
    /// The parabolic approximation's columns: some answer carries it.
    bool parabola = false;
    /// Points along the cable of the answer that asks for the most: P1_x..Pk_angle.
    int points = 0;
};

/// The columns of a run gathered one answer at a time, so that its answers need not be kept.
struct TCsvGathered {
    /// The columns so far, without their units.
    TCsvColumns columns;
    /// The force and the length units the answers give.
    std::set<std::string> forces{};
    std::set<std::string> lengths{};
};

/// Adds what answer asks of the columns to gathered.
void gatherColumns(TCsvGathered &gathered, const TChainAnswer &answer);

/// The columns gathered, with a unit in the header where the answers that give one agree on it.
TCsvColumns gatheredColumns(const TCsvGathered &gathered);

/// The columns of run over answers.
TCsvColumns csvColumns(std::span<const TChainAnswer> answers, TCsvRun run);

/// The CSV header of columns, ending in CRLF.
std::string csvHeader(const TCsvColumns &columns);

/// answer as a CSV row under csvHeader(columns), ending in CRLF.
std::string csvRow(const TChainAnswer &answer, const TCsvColumns &columns);

/// The CSV of run over answers: its header, then a row an answer.
std::string csvTable(std::span<const TChainAnswer> answers, TCsvRun run);

}  // namespace calc_unit
