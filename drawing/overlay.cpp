#include <algorithm>
#include <array>

#include "Unit1_drawing.h"
#include "colours.h"
#include "diagram_geometry.h"
#include "label_placer.h"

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

/// The legend of the diagram with the true shape on it, in the first corner where it covers
/// neither shape: which line is the true equilibrium, which the step solver's answer.
void drawShapeLegend(TCanvas &canvas, const TChainPicture &chain, bool stepSolved,
                     const QList<QPoint> &truePoints) {
    const bool loadsMode = chain.problem.loadsMode;
    const double lineHalfWidth = lineWidthPx / 2.0;
    TLabelPlacer placer(QRectF(0, 0, diagramWidth, diagramHeight), legendClearance, 0);
    const QList<QPoint> stepPoints = chainPixels(chain.vectors, chain.view);
    for (qsizetype k = 1; k < stepPoints.size(); ++k)
        placer.addStroke(
            {QLineF(stepPoints[k - 1], stepPoints[k]), loadsMode ? lineHalfWidth : barHalfWidthPx});
    for (qsizetype k = 1; k < truePoints.size(); ++k)
        placer.addStroke({QLineF(truePoints[k - 1], truePoints[k]), trueWidthPx / 2.0});
    // A weight box hangs under each joint, as wide as the box, down to its bottom.
    if (loadsMode)
        for (qsizetype j = 1; j + 1 < stepPoints.size(); ++j)
            placer.addStroke({QLineF(stepPoints[j], stepPoints[j] + QPointF(0, weightReachPx)),
                              weightHalfWidthPx});

    canvas.Font = {QString(textFace), legendPx, false, colours::black};
    const QString trueText = QStringLiteral("true equilibrium");
    const QString stepText =
        stepSolved ? QStringLiteral("step solver") : QStringLiteral("step solver: limits exceeded");
    const int rowHeight = canvas.TextHeight(trueText) + legendPad / 2;
    const int w = 3 * legendPad + legendSample +
                  std::max(canvas.TextWidth(trueText), canvas.TextWidth(stepText));
    const int h = 2 * legendPad + 2 * rowHeight;
    const int right = diagramWidth - legendEdge - w;
    const int bottom = diagramHeight - legendEdge - h;
    const int left = 2 * originPx + legendEdge;
    const int below = 3 * originPx;
    const std::array<QRectF, 4> corners{QRectF(right, bottom, w, h), QRectF(left, bottom, w, h),
                                        QRectF(right, below, w, h), QRectF(left, below, w, h)};
    // Where every corner covers a line, the last one is taken all the same.
    const QRect box =
        placer.firstFitting(corners).value_or(TPlacement{corners.back(), {}}).box.toRect();
    canvas.Pen = {colours::gray, 1};
    canvas.Brush = {colours::white, TBrushStyle::bsSolid};
    canvas.Rectangle(box.left(), box.top(), box.left() + w, box.top() + h);
    canvas.Brush.Style = TBrushStyle::bsClear;
    const int sampleX = box.left() + legendPad;
    const int textX = sampleX + legendSample + legendPad;
    for (int row = 0; row < 2; ++row) {
        const int y = box.top() + legendPad + row * rowHeight;
        const int middle = y + rowHeight / 2;
        canvas.Pen = row == 0
                         ? TCanvas::TPen{colours::trueShape, trueWidthPx}
                         : TCanvas::TPen{colours::black, loadsMode ? lineWidthPx : barSampleWidth};
        canvas.MoveTo(sampleX, middle);
        canvas.LineTo(sampleX + legendSample, middle);
        canvas.TextOut(textX, y, row == 0 ? trueText : stepText);
    }
}

}  // namespace

// The true shape over the diagram, in the diagram's own mapping and pixel rules.
void drawTrueShape(TCanvas &canvas, const TChainPicture &chain, bool stepSolved,
                   const calc_unit::TEquilibrium &eq) {
    if (!calc_unit::hasShape(eq)) return;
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
    drawShapeLegend(canvas, chain, stepSolved, points);
}

}  // namespace Unit1
