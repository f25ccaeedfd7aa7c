// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <array>
#include <functional>
#include <utility>
#include <vector>

#include "drawing/Unit1_drawing.h"
#include "drawing/colours.h"
#include "model/format.h"
#include "model/shown_shape.h"

namespace Unit1 {

namespace {

/// x of every decimal point on the panel.
constexpr int pointX = 100;
/// x of every label.
constexpr int labelX = 10;
/// Text height of the headings and the value lines.
constexpr int textPx = 20;
/// Line advance after a block heading, pixels.
constexpr int headingStep = 30;
/// Line advance after a value line, pixels.
constexpr int valueStep = 24;
/// Room left above the loop count, pixels.
constexpr int loopGap = 20;
/// Line advance of the process-info lines, pixels.
constexpr int infoStep = 20;
/// Tops of the two lines of the solve time at the panel's foot.
constexpr int timeTop = 800;
constexpr int elapsedTop = 820;

/// Most rows a table lists; a longer one shows its first and last rowsAtEnds rows and a line
/// for those between.
constexpr int tableRowsMost = 12;
constexpr int rowsAtEnds = tableRowsMost / 2;
/// Left edge of a table's first column and the room kept at the panel's right edge.
constexpr int tableLeft = 6;
constexpr int tableRightRoom = 4;
/// Least room between two columns of a table.
constexpr int columnGap = 8;
/// A table row's advance beyond its text height.
constexpr int rowLeading = 4;

/// Theta written with the Greek letter of the text face: there is no "symbol" face whose q
/// would draw as theta here, and the Liberation faces carry the Greek block.
constexpr QStringView thetaLabel = u"\u03b8    = ";
constexpr QStringView thetaName = u"\u03b8";

/// A table's text height and the decimals it keeps, tried in turn until its columns fit.
struct TableStyle {
    int textPx;
    int decimals;
};
constexpr std::array<TableStyle, 5> tableStyles{{{14, 3}, {14, 2}, {12, 2}, {12, 1}, {12, 0}}};

TCanvas::TFont panelFont(int height, bool bold) {
    return {QString(textFace), height, bold, colours::black};
}

/// An ellipsis, standing for what a text too long for the panel leaves out.
constexpr QChar ellipsis(0x2026);

/// Collects the panel's texts, measured on the canvas. A text that would pass the panel's right
/// edge loses its end, one that would start left of it its start, to an ellipsis: a number too
/// long for the panel shows that it is, and Ctrl+Shift+C copies it whole.
class TextList {
  public:
    TextList(TCanvas &canvas, int width) : canvas_(canvas), width_(width) {}
    /// text with its cell's top-left corner at (x, y).
    void add(int x, int y, const QString &text, const TCanvas::TFont &font) {
        QString shown = text;
        QSize size = measure(shown, font);
        for (qsizetype keep = text.size() - 1; keep > 0 && x + size.width() > width_; --keep) {
            shown = text.left(keep) + ellipsis;
            size = measure(shown, font);
        }
        texts_.append({shown, QPoint(x, y), font, size});
    }
    /// text with its cell ending at x and starting no further left than `from`.
    void addEndingAt(int x, int y, const QString &text, const TCanvas::TFont &font, int from = 0) {
        QString shown = text;
        for (qsizetype keep = text.size() - 1; keep > 0 && width(shown, font) > x - from; --keep)
            shown = ellipsis + text.right(keep);
        add(x - width(shown, font), y, shown, font);
    }
    QSize measure(const QString &text, const TCanvas::TFont &font) {
        canvas_.Font = font;
        return {canvas_.TextWidth(text), canvas_.TextHeight(text)};
    }
    int width(const QString &text, const TCanvas::TFont &font) {
        return measure(text, font).width();
    }
    QList<TPanelText> take() { return std::move(texts_); }

  private:
    TCanvas &canvas_;
    int width_;
    QList<TPanelText> texts_;
};

/// A heading with the length unit after it, cut short with an ellipsis where it would pass the
/// panel's right edge.
QString headingText(TextList &texts, const QString &heading, const calc_unit::TProblem &problem,
                    const TCanvas::TFont &font, int room) {
    if (problem.units.length.empty()) return heading;
    const QString unit = QString::fromStdString(problem.units.length);
    for (qsizetype keep = unit.size(); keep > 0; --keep) {
        const QString shown = keep == unit.size() ? unit : unit.left(keep) + ellipsis;
        const QString text = heading + QStringLiteral(" (") + shown + QStringLiteral(")");
        if (texts.width(text, font) <= room) return text;
    }
    return heading;
}

/// One value line as writeNumber writes it: the label, then the number, ended as last says, on
/// the decimal point.
void addValueLine(TextList &texts, int &y, QStringView label, double value,
                  calc_unit::TLastDecimal last) {
    const TCanvas::TFont font = panelFont(textPx, false);
    const calc_unit::PanelNumber number = calc_unit::panelSplit(value, last);
    texts.add(labelX, y, label.toString(), font);
    texts.add(pointX, y, QString::fromStdString(number.right), font);
    texts.addEndingAt(pointX, y, QString::fromStdString(number.left), font);
    y += valueStep;
}

/// A heading naming the length unit, then the line advance after it.
void addHeading(TextList &texts, int &y, const QString &heading, const calc_unit::TProblem &problem,
                int width) {
    const TCanvas::TFont font = panelFont(textPx, true);
    texts.add(labelX, y, headingText(texts, heading, problem, font, width - labelX), font);
    y += headingStep;
}

/// The rows each segment and joint had first: a heading and a line per value.
void addFullRows(TextList &texts, const calc_unit::TProblem &problem,
                 const calc_unit::TShownShape &shown, int width, int &y) {
    const calc_unit::TSeries<calc_unit::TVector> &vectors = shown.vectors;
    for (int r = 1; r <= vectors.count(); ++r) {
        const calc_unit::TVector v = vectors[r];
        addHeading(texts, y, QStringLiteral("vector[%1]").arg(r), problem, width);
        addValueLine(texts, y, u"dx = ", v.x, shown.last);
        addValueLine(texts, y, u"dy = ", v.y, shown.last);
        addValueLine(texts, y, thetaLabel, calc_unit::slopeDeg(v), shown.last);
    }
    for (int r = 1; r < vectors.count(); ++r) {
        const calc_unit::TVector p = calc_unit::jointPos(vectors, r);
        addHeading(texts, y, QStringLiteral("position[%1]").arg(r), problem, width);
        addValueLine(texts, y, u"X = ", p.x, shown.last);
        addValueLine(texts, y, u"Y = ", p.y, shown.last);
    }
}

/// Height of the rows addFullRows writes for count segments.
int fullRowsHeight(int count) {
    return count * (headingStep + 3 * valueStep) + (count - 1) * (headingStep + 2 * valueStep);
}

/// Whether each value of the rows addFullRows writes fits between its label and the point.
bool fullRowsFitAcross(TextList &texts, const calc_unit::TShownShape &shown) {
    const calc_unit::TSeries<calc_unit::TVector> &vectors = shown.vectors;
    const TCanvas::TFont font = panelFont(textPx, false);
    const auto fits = [&](QStringView label, double value) {
        const QString left = QString::fromStdString(calc_unit::panelSplit(value, shown.last).left);
        return labelX + texts.width(label.toString(), font) + texts.width(left, font) <= pointX;
    };
    for (int r = 1; r <= vectors.count(); ++r) {
        const calc_unit::TVector v = vectors[r];
        const calc_unit::TVector p = calc_unit::jointPos(vectors, r);
        if (!fits(u"dx = ", v.x) || !fits(u"dy = ", v.y) ||
            (r < vectors.count() && (!fits(u"X = ", p.x) || !fits(u"Y = ", p.y))))
            return false;
    }
    return true;
}

/// One table: a heading, its columns' names, and a row per segment or joint of which those
/// shown are listed; each row is the number of its segment or joint and its values.
struct Table {
    QString heading;
    QStringList columns;
    int rowCount = 0;
    /// The values of row r, 1..rowCount.
    std::function<std::vector<double>(int)> values;
    /// How its numbers end.
    calc_unit::TLastDecimal last;

    /// The rows listed: all of a short table; the first and last rowsAtEnds of a long one, with
    /// 0 standing for the line between them.
    std::vector<int> shownRows() const {
        std::vector<int> rows;
        const bool cut = rowCount > tableRowsMost;
        for (int r = 1; r <= rowCount; ++r) {
            if (cut && r > rowsAtEnds && r <= rowCount - rowsAtEnds) {
                if (r == rowsAtEnds + 1) rows.push_back(0);
                continue;
            }
            rows.push_back(r);
        }
        return rows;
    }
};

/// A number's two parts at the decimal point, with decimals places kept, ended as last says.
std::pair<QString, QString> splitNumber(double value, int decimals, calc_unit::TLastDecimal last) {
    const calc_unit::PanelNumber number = calc_unit::panelSplit(value, last, decimals);
    return {QString::fromStdString(number.left), QString::fromStdString(number.right)};
}

/// Where a table's columns stand: the right edge of the row numbers, each decimal point and
/// where each column's widest number ends (its name ends there too).
struct TableColumns {
    int indexRight = 0;
    /// Room for the whole parts, left of each point.
    std::vector<int> lefts;
    std::vector<int> points;
    std::vector<int> ends;
    /// The columns end within the panel.
    bool fits = false;
};

/// The columns of table in font with decimals places, the room beyond the least spread
/// evenly between them.
TableColumns layColumns(TextList &texts, const Table &table, const TCanvas::TFont &font,
                        const TCanvas::TFont &names, int decimals, int width) {
    const std::size_t count = static_cast<std::size_t>(table.columns.size()) - 1;
    std::vector<int> lefts(count, 0);
    std::vector<int> rights(count, 0);
    int index = texts.width(table.columns[0], names);
    for (const int r : table.shownRows()) {
        if (r == 0) continue;
        index = std::max(index, texts.width(QString::number(r), font));
        const std::vector<double> values = table.values(r);
        for (std::size_t c = 0; c < count; ++c) {
            const auto [left, right] = splitNumber(values[c], decimals, table.last);
            lefts[c] = std::max(lefts[c], texts.width(left, font));
            rights[c] = std::max(rights[c], texts.width(right, font));
        }
    }
    for (std::size_t c = 0; c < count; ++c) {
        // A column's name ends where its widest number does, and may reach further left.
        const int name = texts.width(table.columns[static_cast<qsizetype>(c) + 1], names);
        lefts[c] = std::max(lefts[c], name - rights[c]);
    }
    TableColumns columns;
    columns.indexRight = tableLeft + index;
    int end = columns.indexRight;
    for (std::size_t c = 0; c < count; ++c) end += columnGap + lefts[c] + rights[c];
    int slack = width - tableRightRoom - end;
    columns.fits = slack >= 0;
    // Whole parts too long for the panel give up room, the longest first, and are cut short.
    for (; slack < 0; ++slack) {
        const auto longest = std::max_element(lefts.begin(), lefts.end());
        if (*longest == 0) break;
        --*longest;
    }
    columns.lefts = lefts;
    int x = columns.indexRight;
    for (std::size_t c = 0; c < count; ++c) {
        const int spread = std::max(slack, 0) * static_cast<int>(c + 1) / static_cast<int>(count) -
                           std::max(slack, 0) * static_cast<int>(c) / static_cast<int>(count);
        x += columnGap + spread + lefts[c];
        columns.points.push_back(x);
        x += rights[c];
        columns.ends.push_back(x);
    }
    return columns;
}

/// What the line between a long table's first and last rows says, as long as the panel has
/// room for.
QString betweenText(TextList &texts, int between, const TCanvas::TFont &font, int room) {
    const std::array<QString, 3> wordings{
        QStringLiteral("\u2026 %1 more; Ctrl+Shift+C copies all").arg(between),
        QStringLiteral("%1 more; Ctrl+Shift+C copies all").arg(between),
        QStringLiteral("+%1; Ctrl+Shift+C copies all").arg(between),
    };
    for (const QString &text : wordings)
        if (texts.width(text, font) <= room) return text;
    return wordings.back();
}

void addTable(TextList &texts, const Table &table, const calc_unit::TProblem &problem,
              const TableStyle &style, const TableColumns &columns, int width, int &y) {
    const TCanvas::TFont names = panelFont(style.textPx, true);
    const TCanvas::TFont font = panelFont(style.textPx, false);
    const int rowStep = style.textPx + rowLeading;
    addHeading(texts, y, table.heading, problem, width);
    texts.addEndingAt(columns.indexRight, y, table.columns[0], names);
    for (std::size_t c = 0; c < columns.ends.size(); ++c)
        texts.addEndingAt(columns.ends[c], y, table.columns[static_cast<qsizetype>(c) + 1], names);
    y += rowStep;
    for (const int r : table.shownRows()) {
        if (r == 0) {
            texts.add(tableLeft, y,
                      betweenText(texts, table.rowCount - 2 * rowsAtEnds, font,
                                  width - tableRightRoom - tableLeft),
                      font);
            y += rowStep;
            continue;
        }
        texts.addEndingAt(columns.indexRight, y, QString::number(r), font);
        const std::vector<double> values = table.values(r);
        for (std::size_t c = 0; c < values.size(); ++c) {
            const auto [left, right] = splitNumber(values[c], style.decimals, table.last);
            if (!right.isEmpty()) texts.add(columns.points[c], y, right, font);
            texts.addEndingAt(columns.points[c], y, left, font,
                              columns.points[c] - columns.lefts[c]);
        }
        y += rowStep;
    }
}

/// Every segment and joint as one table row each, in the first style whose columns fit.
void addTables(TextList &texts, const calc_unit::TProblem &problem,
               const calc_unit::TShownShape &shown, int width, int &y) {
    const calc_unit::TSeries<calc_unit::TVector> &vectors = shown.vectors;
    const Table segments{
        QStringLiteral("vectors"),
        {QStringLiteral("k"), QStringLiteral("dx"), QStringLiteral("dy"), thetaName.toString()},
        vectors.count(),
        [&vectors](int r) {
            const calc_unit::TVector v = vectors[r];
            return std::vector<double>{v.x, v.y, calc_unit::slopeDeg(v)};
        },
        shown.last};
    const Table joints{QStringLiteral("positions"),
                       {QStringLiteral("j"), QStringLiteral("X"), QStringLiteral("Y")},
                       vectors.count() - 1,
                       [&vectors](int r) {
                           const calc_unit::TVector p = calc_unit::jointPos(vectors, r);
                           return std::vector<double>{p.x, p.y};
                       },
                       shown.last};
    TableStyle style = tableStyles.back();
    for (const TableStyle &candidate : tableStyles) {
        const TCanvas::TFont font = panelFont(candidate.textPx, false);
        const TCanvas::TFont names = panelFont(candidate.textPx, true);
        if (layColumns(texts, segments, font, names, candidate.decimals, width).fits &&
            layColumns(texts, joints, font, names, candidate.decimals, width).fits) {
            style = candidate;
            break;
        }
    }
    const TCanvas::TFont font = panelFont(style.textPx, false);
    const TCanvas::TFont names = panelFont(style.textPx, true);
    for (const Table *table : {&segments, &joints}) {
        addTable(texts, *table, problem, style,
                 layColumns(texts, *table, font, names, style.decimals, width), width, y);
    }
}

}  // namespace

void writeNumber(TCanvas &canvas, int y, double value) {
    const calc_unit::PanelNumber number = calc_unit::panelSplit(value, calc_unit::stepDecimal);
    const QString left = QString::fromStdString(number.left);
    canvas.TextOut(pointX, y, QString::fromStdString(number.right));
    canvas.TextOut(pointX - canvas.TextWidth(left), y, left);
}

void showInfoLines(TCanvas &canvas, const calc_unit::TInfoLog &log) {
    canvas.Font.Height = 20;
    canvas.Font.Bold = false;
    canvas.Brush.Style = TBrushStyle::bsClear;
    int y = 50;
    for (const std::string &line : log.lines()) {
        canvas.TextOut(5, y, QString::fromStdString(line));
        y += infoStep;
    }
}

QList<TPanelText> panelTexts(TCanvas &canvas, const calc_unit::TProblem &problem,
                             const calc_unit::TStepResult &step, const calc_unit::TEquilibrium &eq,
                             int width, const QString &elapsedText) {
    const calc_unit::TShownShape shown = calc_unit::shownShape(problem, step, eq);
    if (!shown.solved) return {};
    const TCanvas::TFont saved = canvas.Font;
    TextList texts(canvas, width);
    int y = 0;
    // A heading and a line a value where those rows leave room for the loop count above the
    // time, and (but for the step solver's chains, whose rows stay as they are) room for each
    // number; a table otherwise.
    if (fullRowsHeight(shown.vectors.count()) + loopGap + textPx <= timeTop &&
        (!shown.exact || fullRowsFitAcross(texts, shown)))
        addFullRows(texts, problem, shown, width, y);
    else
        addTables(texts, problem, shown, width, y);
    y += loopGap;
    const TCanvas::TFont font = panelFont(textPx, false);
    texts.add(labelX, y,
              shown.exact ? QStringLiteral("exact answer")
                          : QStringLiteral("loopcount=%1").arg(calc_unit::loopsUsed(step)),
              font);
    // No time given, none shown: a picture of the same chain is then the same each time.
    if (!elapsedText.isEmpty()) {
        texts.add(labelX, timeTop, QStringLiteral("time"), font);
        texts.add(labelX, elapsedTop, elapsedText + QStringLiteral(" usec."), font);
    }
    canvas.Font = saved;
    return texts.take();
}

void paintResults(TCanvas &canvas, const calc_unit::TProblem &problem,
                  const calc_unit::TStepResult &step, const calc_unit::TEquilibrium &eq,
                  bool processInfo, int width, int height, const QString &elapsedText) {
    canvas.Brush = {colours::white, TBrushStyle::bsSolid};
    canvas.FillRect(0, 0, width, height);
    canvas.Font = panelFont(textPx, true);

    const QList<TPanelText> texts = panelTexts(canvas, problem, step, eq, width, elapsedText);
    if (texts.isEmpty()) {
        canvas.Pen = {colours::red, 3};
        canvas.Rectangle(5, 5, 180, 45);
        canvas.TextOut(30, 10, QStringLiteral("limits exceeded"));
        if (processInfo) showInfoLines(canvas, step.info);
        return;
    }
    // Each text on white, as the panel has always written them.
    for (const TPanelText &text : texts) {
        canvas.Font = text.font;
        canvas.TextOut(text.at.x(), text.at.y(), text.text);
    }
}

}  // namespace Unit1
