// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cmath>

#include "drawing/Unit1_drawing.h"
#include "drawing/colours.h"
#include "drawing/diagram_geometry.h"
#include "model/chain_line.h"

// A shape kept to compare with: drawn faintly under the live chain, in the live diagram's view.
namespace Unit1 {

namespace {

/// Radius of a kept joint's ring, pixels: smaller than a live joint's disc.
constexpr int keptJointPx = 3;
/// Text height of the legend, the room inside its frame and its distance from the edges.
constexpr int legendPx = 13;
constexpr int legendPad = 5;
constexpr int legendEdge = 12;

}  // namespace

void drawKeptShape(TCanvas &canvas, const TDiagramView &view, const calc_unit::TKeptShape &kept) {
    if (!calc_unit::hasShape(kept.eq)) return;
    const QList<QPoint> points = chainPixels(kept.eq.vectors, view);
    canvas.Pen = {colours::kept, 1, TPenStyle::psDash};
    canvas.Brush.Style = TBrushStyle::bsClear;
    for (qsizetype k = 1; k < points.size(); ++k) {
        canvas.MoveTo(points[k - 1].x(), points[k - 1].y());
        canvas.LineTo(points[k].x(), points[k].y());
    }
    canvas.Pen.Style = TPenStyle::psSolid;
    for (qsizetype k = 1; k + 1 < points.size(); ++k)
        canvas.Ellipse(points[k].x() - keptJointPx, points[k].y() - keptJointPx,
                       points[k].x() + keptJointPx + 1, points[k].y() + keptJointPx + 1);
    // The chain drawn next finds the pen and brush the supports leave.
    canvas.Pen = {colours::black, 1};
    canvas.Brush = {colours::white, TBrushStyle::bsSolid};
}

namespace {

/// The legend's words, cut to the room the diagram's width leaves; the canvas has its font.
QString keptLegendText(TCanvas &canvas, const calc_unit::TKeptShape &kept, int width) {
    const QString line =
        QStringLiteral("kept: ") + QString::fromStdString(calc_unit::writeChainLine(kept.problem));
    const int room = width - 4 * legendEdge - 2 * legendPad;
    QString text = line;
    for (qsizetype keep = line.size() - 1; keep > 0 && canvas.TextWidth(text) > room; --keep)
        text = line.left(keep) + QChar(0x2026);
    return text;
}

void keptLegendFont(TCanvas &canvas) {
    canvas.Font = {QString(textFace), legendPx, false, colours::kept};
}

}  // namespace

// The legend names the kept chain by its line, in the lower left corner above the grid's edge,
// cut to the diagram's width.
QRect keptLegendBox(TCanvas &canvas, const calc_unit::TKeptShape &kept, int width, int height) {
    const TCanvas::TFont saved = canvas.Font;
    keptLegendFont(canvas);
    const QString text = keptLegendText(canvas, kept, width);
    const int w = canvas.TextWidth(text) + 2 * legendPad;
    const int h = canvas.TextHeight(text) + 2 * legendPad;
    canvas.Font = saved;
    const int left = legendEdge + 2 * originPx;
    const int top = height - legendEdge - h;
    return QRect(QPoint(left, top), QPoint(std::min(left + w, width - legendEdge), top + h));
}

void drawKeptLegend(TCanvas &canvas, const calc_unit::TKeptShape &kept, int width, int height) {
    const QRect box = keptLegendBox(canvas, kept, width, height);
    keptLegendFont(canvas);
    canvas.Pen = {colours::kept, 1};
    canvas.Brush = {colours::white, TBrushStyle::bsSolid};
    canvas.Rectangle(box.left(), box.top(), box.right(), box.bottom());
    canvas.Brush.Style = TBrushStyle::bsClear;
    canvas.TextOut(box.left() + legendPad, box.top() + legendPad,
                   keptLegendText(canvas, kept, width));
}

}  // namespace Unit1
