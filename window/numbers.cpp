// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/numbers.h"
#include "model/words.h"

#include <optional>

#include "drawing/Unit1_drawing.h"
#include "model/answer_csv.h"
#include "model/chain_line.h"
#include "model/format.h"
#include "model/positions.h"
#include "model/shown_shape.h"

namespace Unit1 {

// Flattens a solved chain into rows of text cells, which tabSeparated joins into one text, while
// chainCsv builds its table from the model's answer instead. The rows come in a fixed order: the
// statement, the shape, then the equilibrium and forces. Rows differ in length, and blocks with
// nothing to tell are left out, so a reader must go by the first cell and not by row number.
QList<QStringList> numberRows(const calc_unit::TSolvedChain &chain) {
    const calc_unit::TStepResult &step = chain.step;
    const calc_unit::TEquilibrium &eq = chain.eq;
    QList<QStringList> rows{{QStringLiteral("chain"),
                             QString::fromStdString(calc_unit::writeChainLine(chain.problem))}};
    // A statement by positions lists the lengths it comes to, as a line of the batch tool
    // writes them.
    if (calc_unit::statedByPositions(chain.problem)) {
        // Where no lengths come of the positions, the row is left out and the rest still follows.
        if (const std::optional<calc_unit::TProblem> byLengths =
                calc_unit::lengthsStated(chain.problem)) {
            QStringList lengths{QStringLiteral("lengths")};
            for (const double length : byLengths->lineLen)
                lengths << QString::fromStdString(calc_unit::shortestText(length));
            rows.append(lengths);
        }
    }
    // The panel's numbers, written as the panel writes them.
    const calc_unit::TShownShape shown = calc_unit::shownShape(chain.problem, step, eq);
    // Every number of the shape is rounded by the same shown.last, so the columns agree with each
    // other.
    const auto text = [&shown](double value) {
        return QString::fromStdString(calc_unit::shownText(value, shown.last));
    };
    if (shown.solved) {
        const calc_unit::TSeries<calc_unit::TVector> &vectors = shown.vectors;
        rows.append({QStringLiteral("segment"), QStringLiteral("dx"), QStringLiteral("dy"),
                     QStringLiteral("\u03b8 (\u00b0)")});
        for (int k = 1; k <= vectors.count(); ++k) {
            const calc_unit::TVector v = vectors[k];
            rows.append({QString::number(k), text(v.x), text(v.y), text(calc_unit::slopeDeg(v))});
        }
        rows.append({QStringLiteral("joint"), QStringLiteral("X"), QStringLiteral("Y")});
        // The last segment ends at support 2, which is no inner joint: 3 segments give rows for
        // joints 1 and 2, and a single segment only the headings.
        for (int k = 1; k < vectors.count(); ++k) {
            const calc_unit::TVector p = calc_unit::jointPos(vectors, k);
            rows.append({QString::number(k), text(p.x), text(p.y)});
        }
        if (shown.exact)
            rows.append({QStringLiteral("exact answer")});
        else
            rows.append(
                {QStringLiteral("loop count"), QString::number(calc_unit::loopsUsed(step))});
    } else {
        rows.append({QStringLiteral("step solver"), QStringLiteral("limits exceeded")});
    }
    // From here on the rows rest on eq and not on shown.solved, so they can also follow "limits
    // exceeded".
    const QString sentence =
        QString::fromStdString(calc_unit::equilibriumSentence(chain.problem, eq));
    if (!sentence.isEmpty()) rows.append({QStringLiteral("equilibrium"), sentence});
    const std::vector<calc_unit::TForceRow> forces = calc_unit::forceRows(chain.problem, eq);
    if (!forces.empty())
        rows.append({QStringLiteral("quantity"), QStringLiteral("value"), QStringLiteral("note")});
    for (const calc_unit::TForceRow &force : forces)
        rows.append({QString::fromStdString(force.name), QString::fromStdString(force.value),
                     QString::fromStdString(force.note)});
    return rows;
}

QString tabSeparated(const QList<QStringList> &rows) {
    QString text;
    // Each row ends in a newline, the last one too: the cells joint, X, Y become "joint\tX\tY\n".
    // No rows give an empty text.
    for (const QStringList &row : rows) text += row.join(QLatin1Char('\t')) + QLatin1Char('\n');
    return text;
}

std::string chainCsv(const calc_unit::TSolvedChain &chain, double elapsedUs) {
    const calc_unit::TChainAnswer answer = calc_unit::chainAnswer(
        1, chain.problem, chain.step, elapsedUs, chain.eq, {.equilibrium = true, .catenary = true});
    // The table is given a pointer to the local answer and a count of 1, so answer has to live
    // until the call returns.
    return calc_unit::csvTable({&answer, 1}, {});
}

}  // namespace Unit1
