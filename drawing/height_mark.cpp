// SPDX-License-Identifier: GPL-3.0-or-later
#include <array>
#include <cmath>

#include "drawing/Unit1_drawing.h"
#include "drawing/colours.h"
#include "drawing/diagram_geometry.h"
#include "model/format.h"

// The height of support 2 above support 1, written by support 2 where the supports differ.
namespace Unit1 {

namespace {

/// Text height of the mark and its distance from the support's block.
constexpr int markPx = 14;
constexpr int markGap = 4;

}  // namespace

// Above support 2 first, then to its right, where the chain seldom runs, below it and to its
// left: the first place inside the diagram.
void drawHeightMark(TCanvas &canvas, const TChainPicture &chain, int width, int height) {
    const calc_unit::TProblem &problem = chain.problem;
    if (problem.height == 0) return;
    const TCanvas::TFont saved = canvas.Font;
    const TCanvas::TBrush brush = canvas.Brush;
    canvas.Font = {QString(textFace), markPx, false, colours::black};
    // A bare number, as the scale numbers are: the caption after them names the unit.
    const QString text = QStringLiteral("height ") +
                         QString::fromStdString(calc_unit::formatFloat("#0.###", problem.height));
    const QSize size(canvas.TextWidth(text), canvas.TextHeight(text));
    const QPoint at = chain.view.origin + QPoint(chain.view.basePx, -chain.view.heightPx);
    const int reach = supportHalfPx + markGap;
    const std::array<QPoint, 4> corners{
        QPoint(at.x() - size.width() / 2, at.y() - reach - size.height()),
        QPoint(at.x() + reach, at.y() - size.height() / 2),
        QPoint(at.x() - size.width() / 2, at.y() + reach),
        QPoint(at.x() - reach - size.width(), at.y() - size.height() / 2)};
    const QRect diagram(0, 0, width, height);
    for (const QPoint corner : corners)
        if (diagram.contains(QRect(corner, size))) {
            canvas.Brush.Style = TBrushStyle::bsClear;
            canvas.TextOut(corner.x(), corner.y(), text);
            break;
        }
    canvas.Font = saved;
    canvas.Brush = brush;
}

}  // namespace Unit1
