// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cmath>

#include "drawing/Unit1_drawing.h"
#include "drawing/colours.h"
#include "model/catenary.h"

namespace Unit1 {

namespace {

/// Most points the curve is drawn through: bounds the cost of a curve far beyond the diagram.
constexpr double mostPoints = 8192;

}  // namespace

QList<QPoint> drawCatenary(TCanvas &canvas, const TChainPicture &chain,
                           const calc_unit::TCatenary &curve) {
    const TDiagramView &view = chain.view;
    const double base = chain.problem.base;
    const QPoint first = view.origin;
    const QPoint last = view.origin + QPoint(view.basePx, -view.heightPx);
    // About a point a pixel of the way, across and down, so that the curve is smooth where it is
    // steep as well as where it is flat.
    const double lowest = curve.lowest.x > 0 && curve.lowest.x < base
                              ? curve.lowest.y
                              : std::max(0.0, -chain.problem.height);
    const double across = std::abs(view.basePx);
    const double down =
        std::abs(lowest - std::min(0.0, -chain.problem.height)) * squarePx / view.scale;
    const int points = static_cast<int>(std::clamp(across + down, 1.0, mostPoints));
    canvas.Pen = {colours::catenary, 1};
    canvas.MoveTo(first.x(), first.y());
    QList<QPoint> drawn{first};
    drawn.reserve(points + 1);
    for (int i = 1; i < points; ++i) {
        const double x = base * i / points;
        const QPoint p = diagramPixel(view, {x, calc_unit::catenaryY(curve, x)});
        canvas.LineTo(p.x(), p.y());
        drawn << p;
    }
    // Both ends on the supports' own pixels: a line leaves its last pixel open, so the curve
    // closes with a line back from support 2.
    canvas.LineTo(last.x(), last.y());
    canvas.MoveTo(last.x(), last.y());
    canvas.LineTo(last.x() - 1, last.y());
    drawn << last;
    return drawn;
}

}  // namespace Unit1
