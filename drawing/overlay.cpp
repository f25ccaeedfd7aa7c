// SPDX-License-Identifier: GPL-3.0-or-later
#include <QLineF>
#include <QPolygonF>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "drawing/Unit1_drawing.h"
#include "drawing/colours.h"
#include "drawing/diagram_geometry.h"
#include "drawing/label_placer.h"

// The true equilibrium drawn over the diagram, with its legend.
namespace Unit1 {

namespace {

/// Width of the true shape's lines, of a slack line's dotted one, and half the side of the
/// circle on each of its joints.
constexpr int trueWidthPx = 2;
constexpr int idleWidthPx = 1;
constexpr int trueJointHalfPx = 4;
/// Height of the legend's texts, the room inside its frame and the length of its line samples.
constexpr int legendPx = 14;
constexpr int legendPad = 6;
constexpr int legendSample = 24;
/// Width of the legend's sample of the diagram's bars.
constexpr int barSampleWidth = 4;
/// Distance of the legend from the diagram's edges.
constexpr int legendEdge = 12;
/// How far the legend keeps from a line of either shape.
constexpr double legendClearance = 6;
/// The arrow towards a joint outside the diagram: its length, half its width at the back, and how
/// far its tip stands inside the diagram's edge.
constexpr double arrowLengthPx = 16;
constexpr double arrowHalfWidthPx = 6;
constexpr double arrowInsetPx = 3;

/// The arrow at the diagram's edge towards the point `at` outside it, from its tip back along its
/// length; none where `at` lies inside. The tip stands where `at` would be, brought inside.
std::optional<QLineF> arrowTowards(QPoint at) {
    const QRectF inside(arrowInsetPx, arrowInsetPx, diagramWidth - 1 - 2 * arrowInsetPx,
                        diagramHeight - 1 - 2 * arrowInsetPx);
    if (QRect(0, 0, diagramWidth, diagramHeight).contains(at)) return std::nullopt;
    const QPointF tip(std::clamp<double>(at.x(), inside.left(), inside.right()),
                      std::clamp<double>(at.y(), inside.top(), inside.bottom()));
    const QLineF towards(tip, at);
    if (towards.length() <= 0) return std::nullopt;
    const QPointF d = (towards.p2() - towards.p1()) / towards.length();
    return QLineF(tip, tip - d * arrowLengthPx);
}

/// The arrows towards the true joints outside the diagram.
QList<QLineF> outsideArrows(const QList<QPoint> &truePoints) {
    QList<QLineF> arrows;
    for (qsizetype k = 1; k + 1 < truePoints.size(); ++k)
        if (const std::optional<QLineF> arrow = arrowTowards(truePoints[k])) arrows << *arrow;
    return arrows;
}

/// Fills the arrow from its tip (p1) back to p2 in the true shape's colour.
void drawArrow(TCanvas &canvas, const QLineF &arrow) {
    const QPointF back = arrow.p2();
    const QPointF across = QPointF(-(back - arrow.p1()).y(), (back - arrow.p1()).x()) /
                           arrow.length() * arrowHalfWidthPx;
    canvas.Brush = {colours::trueShape, TBrushStyle::bsSolid};
    canvas.SmoothPolygon(QPolygonF{arrow.p1(), back + across, back - across});
}

/// What a row of the legend shows beside its words.
enum class TSample { trueShape, chain, catenary, arrow };

struct TLegendRow {
    TSample sample;
    QString text;
};

/// What the chain under the true shape is: the step solver's answer where it ran, the exact
/// answer the panel shows where it did not.
QString chainRow(const calc_unit::TStepResult &step) {
    if (!step.ran) return QStringLiteral("exact answer");
    return step.solved ? QStringLiteral("step solver")
                       : QStringLiteral("step solver: limits exceeded");
}

/// The rows of the legend of what goes over the diagram, from the top.
QList<TLegendRow> legendRows(const calc_unit::TStepResult &step, bool trueShape, bool catenary,
                             bool outside) {
    QList<TLegendRow> rows;
    if (trueShape) {
        rows.append({TSample::trueShape, QStringLiteral("true equilibrium")});
        rows.append({TSample::chain, chainRow(step)});
    }
    if (catenary) rows.append({TSample::catenary, QStringLiteral("catenary of the same length")});
    if (outside) rows.append({TSample::arrow, QStringLiteral("true joint outside the diagram")});
    return rows;
}

/// Every how many of the catenary's points the legend keeps clear of a chord through them.
constexpr qsizetype catenaryStride = 8;

/// The legend of what goes over the diagram, in the first corner where it covers neither shape,
/// the catenary, an arrow nor the kept shape's legend: which line is the true equilibrium, which
/// the chain drawn under it, which the catenary, and what an arrow at the edge means.
void drawLegend(TCanvas &canvas, const TChainPicture &chain, const QList<TLegendRow> &rows,
                const QList<QPoint> &truePoints, const QList<QLineF> &arrows,
                const QList<QPoint> &curve) {
    if (rows.isEmpty()) return;
    const bool loadsMode = chain.problem.loadsMode;
    const double lineHalfWidth = lineWidthPx / 2.0;
    TLabelPlacer placer(QRectF(0, 0, diagramWidth, diagramHeight), legendClearance, 0);
    const QList<QPoint> stepPoints = chainPixels(chain.vectors, chain.view);
    for (qsizetype k = 1; k < stepPoints.size(); ++k)
        placer.addStroke(
            {QLineF(stepPoints[k - 1], stepPoints[k]), loadsMode ? lineHalfWidth : barHalfWidthPx});
    for (qsizetype k = 1; k < truePoints.size(); ++k)
        placer.addStroke({QLineF(truePoints[k - 1], truePoints[k]), trueWidthPx / 2.0});
    for (const QLineF &arrow : arrows) placer.addStroke({arrow, arrowHalfWidthPx});
    for (qsizetype k = 0; k + 1 < curve.size(); k += catenaryStride)
        placer.addStroke(
            {QLineF(curve[k], curve[std::min(k + catenaryStride, curve.size() - 1)]), 1});
    // A weight box hangs under each joint, as wide as the box, down to its bottom.
    if (loadsMode)
        for (qsizetype j = 1; j + 1 < stepPoints.size(); ++j)
            placer.addStroke({QLineF(stepPoints[j], stepPoints[j] + QPointF(0, weightReachPx)),
                              weightHalfWidthPx});
    if (chain.kept) placer.addBox(keptLegendBox(canvas, *chain.kept, diagramWidth, diagramHeight));

    canvas.Font = {QString(textFace), legendPx, false, colours::black};
    const int rowHeight = canvas.TextHeight(rows[0].text) + legendPad / 2;
    int widest = 0;
    for (const TLegendRow &row : rows) widest = std::max(widest, canvas.TextWidth(row.text));
    const int w = 3 * legendPad + legendSample + widest;
    const int h = 2 * legendPad + static_cast<int>(rows.size()) * rowHeight;
    const int right = diagramWidth - legendEdge - w;
    const int bottom = diagramHeight - legendEdge - h;
    const int left = 2 * originPx + legendEdge;
    const int below = 3 * originPx;
    const std::array<QRectF, 4> corners{QRectF(right, bottom, w, h), QRectF(left, bottom, w, h),
                                        QRectF(right, below, w, h), QRectF(left, below, w, h)};
    // Where every corner covers a line, the last one is taken all the same: it is clear of the
    // kept shape's legend, which stands at the bottom.
    const QRect box =
        placer.firstFitting(corners).value_or(TPlacement{corners.back(), {}}).box.toRect();
    canvas.Pen = {colours::gray, 1};
    canvas.Brush = {colours::white, TBrushStyle::bsSolid};
    canvas.Rectangle(box.left(), box.top(), box.left() + w, box.top() + h);
    const int sampleX = box.left() + legendPad;
    const int textX = sampleX + legendSample + legendPad;
    for (int row = 0; row < rows.size(); ++row) {
        const int y = box.top() + legendPad + row * rowHeight;
        const int middle = y + rowHeight / 2;
        const TSample sample = rows[row].sample;
        if (sample == TSample::arrow) {
            // An arrow pointing away to the right, as at the diagram's right edge.
            drawArrow(canvas, QLineF(QPointF(sampleX + legendSample, middle),
                                     QPointF(sampleX + legendSample - arrowLengthPx, middle)));
        } else {
            canvas.Pen =
                sample == TSample::trueShape ? TCanvas::TPen{colours::trueShape, trueWidthPx}
                : sample == TSample::catenary
                    ? TCanvas::TPen{colours::catenary, 1}
                    : TCanvas::TPen{colours::black, loadsMode ? lineWidthPx : barSampleWidth};
            canvas.MoveTo(sampleX, middle);
            canvas.LineTo(sampleX + legendSample, middle);
        }
        canvas.Brush.Style = TBrushStyle::bsClear;
        canvas.TextOut(textX, y, rows[row].text);
    }
}

/// The true shape's lines, joint circles and arrows; the pixels of its points.
QList<QPoint> drawShape(TCanvas &canvas, const TChainPicture &chain,
                        const calc_unit::TEquilibrium &eq) {
    const QList<QPoint> points = chainPixels(eq.vectors, chain.view);
    for (int k = 1; k <= eq.lineCount; ++k) {
        const bool idle = eq.slackLine == k;
        canvas.Pen = {colours::trueShape, idle ? idleWidthPx : trueWidthPx,
                      idle ? TPenStyle::psDot : TPenStyle::psSolid};
        canvas.MoveTo(points[k - 1].x(), points[k - 1].y());
        canvas.LineTo(points[k].x(), points[k].y());
    }
    canvas.Pen = {colours::trueShape, trueWidthPx};
    canvas.Brush.Style = TBrushStyle::bsClear;
    for (int k = 1; k < eq.lineCount; ++k) {
        const QPoint p = points[k];
        canvas.Ellipse(p.x() - trueJointHalfPx, p.y() - trueJointHalfPx, p.x() + trueJointHalfPx,
                       p.y() + trueJointHalfPx);
    }
    return points;
}

}  // namespace

// The true shape over the diagram, in the diagram's own mapping and pixel rules. Its joints can
// lie outside the diagram, which is fitted to the step solver's shape: an arrow at the edge
// points towards each. One legend names all that is drawn, so that no two legends meet.
void drawOverDiagram(TCanvas &canvas, const TChainPicture &chain,
                     const calc_unit::TStepResult &step, const calc_unit::TEquilibrium &eq,
                     const TOverDiagram &over) {
    QList<QPoint> curve;
    if (over.catenary) curve = drawCatenary(canvas, chain, *over.catenary);
    const bool shape = over.trueShape && calc_unit::hasShape(eq);
    QList<QPoint> points;
    QList<QLineF> arrows;
    if (shape) {
        points = drawShape(canvas, chain, eq);
        arrows = outsideArrows(points);
        for (const QLineF &arrow : arrows) drawArrow(canvas, arrow);
    }
    drawLegend(canvas, chain, legendRows(step, shape, over.catenary != nullptr, !arrows.isEmpty()),
               points, arrows, curve);
}

void drawTrueShape(TCanvas &canvas, const TChainPicture &chain, const calc_unit::TStepResult &step,
                   const calc_unit::TEquilibrium &eq) {
    drawOverDiagram(canvas, chain, step, eq, {nullptr, true});
}

QStringList overDiagramLegend(const TChainPicture &chain, const calc_unit::TStepResult &step,
                              const calc_unit::TEquilibrium &eq, const TOverDiagram &over) {
    const bool shape = over.trueShape && calc_unit::hasShape(eq);
    const bool outside = shape && !outsideArrows(chainPixels(eq.vectors, chain.view)).isEmpty();
    QStringList texts;
    for (const TLegendRow &row : legendRows(step, shape, over.catenary != nullptr, outside))
        texts << row.text;
    return texts;
}

QStringList trueShapeLegend(const TChainPicture &chain, const calc_unit::TStepResult &step,
                            const calc_unit::TEquilibrium &eq) {
    return overDiagramLegend(chain, step, eq, {nullptr, true});
}

}  // namespace Unit1
