// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/answer_csv.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "model/positions.h"

namespace calc_unit {

namespace {

/// What a column's numbers are measured in, for the unit in its header.
enum class TMeasure { none, force, length, spread };

/// A number's cell: empty where it does not exist.
std::string numberCell(double value) {
    std::string digits;
    // An infinity leaves the cell empty just as noValue does, since appendAnswerNumber is meant
    // for finite numbers only.
    if (std::isfinite(value)) appendAnswerNumber(digits, value);
    return digits;
}

/// A CSV record being written column by column: the header's names, each with its unit where
/// the table has one, or the cells of an answer's row.
struct TCsvRecord {
    // Held by reference, so the column set has to outlive the record; csvHeader and csvRow keep
    // the record inside one call for that reason.
    const TCsvColumns &columns;
    /// The header's names, not an answer's cells.
    bool header = false;
    /// The cells written now are empty: the answer has no such part.
    bool blank = false;
    std::string text{};
    bool first = true;

    void cell(std::string_view value) {
        if (!first) text.push_back(',');
        first = false;
        // A comma, a quote or a line break inside a value would otherwise split the record. The
        // value is then put in quotes with its own quotes doubled, so a"b becomes "a""b"; anything
        // else goes in as it is.
        if (value.find_first_of(",\"\r\n") == std::string_view::npos) {
            text.append(value);
            return;
        }
        text.push_back('"');
        for (const char c : value) {
            if (c == '"') text.push_back('"');
            text.push_back(c);
        }
        text.push_back('"');
    }

    /// The column's name with its unit in the header; its value in a row.
    void column(std::string_view name, TMeasure measure, std::string_view value) {
        // The header is checked before blank, so the names come out in full however writeColumns
        // has set blank for the parts an answer lacks.
        if (!header) return cell(blank ? std::string_view() : value);
        // A load per length in force over length, where the table names both.
        const bool perLength = !columns.forceUnit.empty() && !columns.lengthUnit.empty();
        // With force unit kN and length unit m, a spread column such as w is headed "w (kN/m)";
        // with only one of the two units it gets none, while pure force or length columns still
        // show theirs.
        const std::string unit = measure == TMeasure::force    ? columns.forceUnit
                                 : measure == TMeasure::length ? columns.lengthUnit
                                 : measure == TMeasure::spread && perLength
                                     ? columns.forceUnit + "/" + columns.lengthUnit
                                     : std::string();
        cell(unit.empty() ? std::string(name) : std::string(name) + " (" + unit + ")");
    }

    void number(std::string_view name, TMeasure measure, double value) {
        // The temporary cell string lives until column returns, so handing it on as a view is
        // sound.
        column(name, measure, numberCell(value));
    }

    void flag(std::string_view name, std::optional<bool> value) {
        // Three outcomes: an absent value gives an empty cell, which a reader can tell from
        // "false".
        column(name, TMeasure::none, value ? (*value ? "true" : "false") : "");
    }

    /// Columns name1..name`count` of values, empty beyond their end.
    void numbers(std::string_view name, int count, TMeasure measure,
                 const std::vector<double> &values) {
        // The count, not the list, decides how many cells are written, so a shorter chain stays
        // aligned with the header: with count 4 and three lengths, L4 is empty. A count of 0 or
        // -1, as n - 1 gives for a table without chains, writes nothing.
        for (int i = 0; i < count; ++i) {
            const auto at = static_cast<std::size_t>(i);
            number(std::string(name) + std::to_string(i + 1), measure,
                   at < values.size() ? values[at] : noValue);
        }
    }

    /// Columns x1, y1, x2, y2, ... of `count` points, empty beyond their end.
    void points(std::string_view x, std::string_view y, int count,
                const std::vector<TVector> &values) {
        for (int i = 0; i < count; ++i) {
            const auto at = static_cast<std::size_t>(i);
            const TVector p = at < values.size() ? values[at] : TVector{noValue, noValue};
            number(std::string(x) + std::to_string(i + 1), TMeasure::length, p.x);
            number(std::string(y) + std::to_string(i + 1), TMeasure::length, p.y);
        }
    }
};

// A cable's columns: its distributed load and g, its own answers, the points asked for and the
// parabolic approximation; empty for a chain's answer.
void writeCableColumns(TCsvRecord &record, const TChainAnswer &answer) {
    using enum TMeasure;
    const TCsvColumns &c = record.columns;
    const TProblem &problem = answer.problem;
    const bool chain = answer.error.empty();
    record.blank = !chain;
    // A zero load or g is written as an empty cell, not as 0.
    record.number("w", spread, problem.w > 0 ? problem.w : noValue);
    record.number("q", spread, problem.q > 0 ? problem.q : noValue);
    record.number("g", none, problem.g > 0 ? problem.g : noValue);
    const TCableAnswer noCable;
    const bool has = chain && answer.equilibrium && answer.equilibrium->cable;
    const TCableAnswer &cable = has ? *answer.equilibrium->cable : noCable;
    // From here on the cells depend on the cable's own answer, not just on there being a chain; an
    // answer without one writes the same number of empty cells.
    record.blank = !has;
    record.number("tmin", force, cable.tmin);
    record.number("tmin_x", length, cable.tminAt.x);
    record.number("tmin_y", length, cable.tminAt.y);
    record.number("lowest_x", length, cable.lowest.x);
    record.number("lowest_y", length, cable.lowest.y);
    record.number("vertex_x", length, cable.vertex.x);
    record.number("vertex_y", length, cable.vertex.y);
    record.number("sag_mid", length, cable.sag);
    record.number("sag_max", length, cable.sagMax);
    record.number("sag_max_at", length, cable.sagMaxAt);
    record.numbers("support_angle", 2, none, cable.supportAngles);
    record.number("parameter", length, cable.parameter);
    const std::vector<std::array<double, 5>> noPoints;
    const bool along = chain && answer.equilibrium && answer.equilibrium->points;
    const std::vector<std::array<double, 5>> &points =
        along ? *answer.equilibrium->points : noPoints;
    // The largest number of points in any gathered answer sets the columns. An answer with fewer,
    // or with a list left empty because its points could not be answered, fills the rest with
    // noValue rows, x included.
    for (int i = 0; i < c.points; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const std::array<double, 5> row =
            at < points.size() ? points[at]
                               : std::array<double, 5>{noValue, noValue, noValue, noValue, noValue};
        const std::string name = "P" + std::to_string(i + 1) + "_";
        // Blank has to be set anew because it still holds !has from the cable's cells: a hanging
        // chain of lines has points but no cable answer, and its points would be lost.
        record.blank = !chain;
        record.number(name + "x", length, row[0]);
        record.number(name + "depth", length, row[1]);
        record.number(name + "sag", length, row[2]);
        record.number(name + "pull", force, row[3]);
        record.number(name + "angle", none, row[4]);
    }
    // This depends on the column set alone, never on the answer, so header and rows stop at the
    // same place. An answer without a parabola in a table that has those columns goes on and
    // writes empty cells.
    if (!c.parabola) return;
    const TParabolaAnswer noParabola;
    const TParabolaAnswer &p = chain && answer.parabola ? *answer.parabola : noParabola;
    record.blank = !chain || !answer.parabola;
    record.number("parabola_H", force, p.H);
    record.number("parabola_sag", length, p.sag);
    record.number("parabola_tmax", force, p.tmax);
    record.number("parabola_total_length", length, p.totalLength);
    record.number("parabola_dH", force, p.dH);
    record.number("parabola_dsag", length, p.dSag);
    record.number("parabola_dtmax", force, p.dTmax);
    record.number("parabola_dtotal_length", length, p.dTotalLength);
}

// The one list of the CSV columns, for the header and for every row: the chain, the step
// solver's answer, the true equilibrium's, the catenary's and the error. An error answer fills
// its line, its file and its error alone.
void writeColumns(TCsvRecord &record, const TChainAnswer &answer) {
    using enum TMeasure;
    const TCsvColumns &c = record.columns;
    const int n = c.segments;
    const TProblem &problem = answer.problem;
    record.number("line", none, answer.line > 0 ? answer.line : noValue);
    if (c.file) record.column("file", none, answer.file.value_or(std::string()));
    const bool chain = answer.error.empty();
    record.blank = !chain;
    record.column("mode", none, problem.loadsMode ? "loads" : "bars");
    // Where the statement leaves the base out, the found one stands in its place; without a shape
    // that is noValue, so the cell is empty.
    record.number("base", length, problem.baseUnknown ? answer.foundBase : problem.base);
    record.number("height", length, problem.height);
    if (c.units)
        record.column("units", none,
                      problem.units.given() ? problem.units.force + "," + problem.units.length
                                            : std::string());
    record.numbers("L", n, length, answer.lengths);
    record.numbers("W", n - 1, force, answer.loads);
    if (c.sideLoads) record.numbers("HW", n - 1, force, problem.sideLoads.values());
    if (c.rings) {
        std::string joints;
        // Joined by spaces so that the list needs no quoting: rings at joints 1 and 3 give "1 3".
        for (const int j : problem.rings)
            joints.append(joints.empty() ? "" : " ").append(std::to_string(j));
        record.column("rings", none, joints);
    }
    if (c.stiffness) {
        std::vector<double> each;
        // A single stiffness holds for every line, so it is repeated: one value of 500 on a chain
        // of three lines fills EA1 to EA3 with 500. The test for an empty list comes first, so
        // that nothing is indexed in it.
        for (int k = 1; !problem.stiffness.empty() && k <= lineCount(problem); ++k)
            each.push_back(problem.stiffness[problem.stiffness.count() == 1 ? 1 : k]);
        record.numbers("EA", n, force, each);
    }

    // Where the step solver did not solve, its unfinished shape is no answer.
    const TStepAnswer noStep;
    const TStepAnswer &step = answer.step ? *answer.step : noStep;
    // Solved and loops come from the step itself, joints and angles from shape: a failed solve
    // shows "false" and the iterations it spent, with its x, y and a cells empty.
    const TStepAnswer &shape = step.solved ? step : noStep;
    record.blank = !chain || !answer.step;
    record.flag("solved", step.solved);
    record.number("loops", none, step.loops);
    record.points("x", "y", n - 1, shape.joints);
    record.numbers("a", n, none, shape.angles);
    record.blank = !chain;
    if (c.time) record.number("elapsed_us", none, answer.elapsedUs.value_or(noValue));

    const TEquilibriumAnswer noEquilibrium;
    const TEquilibriumAnswer &eq = answer.equilibrium ? *answer.equilibrium : noEquilibrium;
    // Blank is what keeps the defaults of noEquilibrium out of the row; its status would otherwise
    // be written as if it were an answer.
    record.blank = !chain || !answer.equilibrium;
    record.column("status", none, statusName(eq.status));
    record.column("sentence", none, eq.sentence);
    record.numbers("T", n, force, eq.tensions);
    record.number("H", force, eq.H);
    record.number("V1", force, eq.V1);
    record.number("V2", force, eq.V2);
    record.number("step_error", none, eq.stepError);
    record.flag("inexact", eq.inexact);
    record.points("X", "Y", n - 1, eq.joints);
    record.numbers("A", n, none, eq.memberAngles);
    record.numbers("sag", n - 1, length, eq.sags);
    record.numbers("depth", n - 1, length, eq.depths);
    record.number("total_length", length, eq.totalLength);
    record.number("tmax", force, eq.tmax);
    // Member numbers start at 1, so 0 means no member and becomes an empty cell.
    record.number("tmax_member", none, eq.tmaxMember > 0 ? eq.tmaxMember : noValue);
    record.numbers("R", 2, force, eq.reactions);
    record.numbers("reaction_angle", 2, none, eq.reactionAngles);
    const std::vector<double> noList;
    if (c.memberLengths)
        record.numbers("member_length", n, length, eq.memberLengths.value_or(noList));
    if (c.stiffness) {
        record.numbers("stretched_length", n, length, eq.stretchedLengths.value_or(noList));
        record.numbers("extension", n, length, eq.extensions.value_or(noList));
    }

    const TCatenaryAnswer noCatenary;
    const TCatenaryAnswer &curve = answer.catenary ? *answer.catenary : noCatenary;
    // Tests the curve inside the answer, not only the answer: a catenary that was asked for but
    // does not exist would otherwise show the numbers of the default TCatenary below.
    record.blank = !chain || !curve.curve;
    const TCatenary lowest = curve.curve.value_or(TCatenary{});
    record.number("catenary_parameter", length, lowest.parameter);
    record.number("catenary_x", length, lowest.lowest.x);
    record.number("catenary_y", length, lowest.lowest.y);
    record.number("catenary_distance", length, curve.largestDistance);
    if (c.cable) writeCableColumns(record, answer);
    record.blank = chain;
    record.column("error", none, errorWords(answer));
}

/// The segments of an answer's chain: its lengths, or one more than its positions where no
/// lengths meet the statement; 0 for an error.
int segmentsOf(const TChainAnswer &answer) {
    // Returning 0 keeps an error from widening the table, as gatherColumns takes the maximum.
    if (!answer.error.empty()) return 0;
    return std::max(static_cast<int>(answer.lengths.size()), lineCount(answer.problem));
}

}  // namespace

// Flags are only ever switched on and counts only raised, so answers can be gathered one at a time
// in any order, without keeping them.
void gatherColumns(TCsvGathered &gathered, const TChainAnswer &answer) {
    TCsvColumns &columns = gathered.columns;
    columns.segments = std::max(columns.segments, segmentsOf(answer));
    if (answer.error.empty()) {
        const TProblem &p = answer.problem;
        // A points list that is present but empty still opens the cable columns, so points that
        // were asked for but could not be answered show as empty cells.
        columns.cable = columns.cable || p.w > 0 || p.q > 0 || p.g > 0 ||
                        (answer.equilibrium && answer.equilibrium->points);
        columns.parabola = columns.parabola || answer.parabola.has_value();
        if (answer.equilibrium && answer.equilibrium->points)
            columns.points =
                std::max(columns.points, static_cast<int>(answer.equilibrium->points->size()));
        columns.sideLoads = columns.sideLoads || !p.sideLoads.empty();
        columns.rings = columns.rings || !p.rings.empty();
        columns.stiffness = columns.stiffness || !p.stiffness.empty();
        columns.memberLengths = columns.memberLengths || hasLineExtras(p);
    }
    if (!answer.error.empty() || !answer.problem.units.given()) return;
    // Sets drop repeats, so their size later tells whether the answers agree on one unit.
    gathered.forces.insert(answer.problem.units.force);
    gathered.lengths.insert(answer.problem.units.length);
}

TCsvColumns gatheredColumns(const TCsvGathered &gathered) {
    TCsvColumns columns = gathered.columns;
    // The units column appears as soon as one answer names units, even where they differ. With
    // forces kN and N but only m for length, lengths are headed "(m)", forces have no unit, and
    // each row's units cell tells them apart.
    columns.units = !gathered.forces.empty();
    // Answers that name different units leave their columns without one: no unit would hold for
    // every row.
    if (gathered.forces.size() == 1) columns.forceUnit = *gathered.forces.begin();
    if (gathered.lengths.size() == 1) columns.lengthUnit = *gathered.lengths.begin();
    return columns;
}

TCsvColumns csvColumns(std::span<const TChainAnswer> answers, TCsvRun run) {
    // File and time come from the run and not from the answers, so they are set before gathering,
    // which leaves them alone.
    TCsvGathered gathered{.columns = {.file = run.file, .time = run.time}};
    for (const TChainAnswer &answer : answers) gatherColumns(gathered, answer);
    return gatheredColumns(gathered);
}

std::string csvHeader(const TCsvColumns &columns) {
    TCsvRecord record{columns, true};
    // A default answer will do, since in a header the values are ignored and the column set alone
    // decides which names appear. Sharing writeColumns with csvRow keeps names and cells in step.
    writeColumns(record, TChainAnswer{});
    return record.text + "\r\n";
}

// The columns must be the ones the header was written with, and gathered with this answer among
// them; values beyond their counts are dropped without notice.
std::string csvRow(const TChainAnswer &answer, const TCsvColumns &columns) {
    TCsvRecord record{columns, false};
    writeColumns(record, answer);
    return record.text + "\r\n";
}

std::string csvTable(std::span<const TChainAnswer> answers, TCsvRun run) {
    // Goes through the answers twice: the widest chain and the optional columns must be known
    // before the header can be written.
    const TCsvColumns columns = csvColumns(answers, run);
    std::string table = csvHeader(columns);
    for (const TChainAnswer &answer : answers) table += csvRow(answer, columns);
    return table;
}

}  // namespace calc_unit
