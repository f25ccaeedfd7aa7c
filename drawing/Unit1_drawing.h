#pragma once

#include <QColor>
#include <QRect>
#include <QString>

#include "canvas.h"

// The pictures of the program: each procedure is a function of the chain state
// (calc_unit) into the canvas it is given.
namespace Unit1 {

/// Size of the diagram in pixels (the diagram paint box).
inline constexpr int diagramWidth = 1009;
inline constexpr int diagramHeight = 841;
/// Size of the results panel in pixels.
inline constexpr int panelWidth = 193;
inline constexpr int panelHeight = 841;
/// Size of each mode icon.
inline constexpr int iconSize = 60;

/// Clears the canvas, draws the grid, the two axes and the scale numbers for calc_unit::scale.
void drawGrid(TCanvas &canvas, int width, int height);
/// Draws the two supports, the second basePx to the right of the first.
void drawSupports(TCanvas &canvas);
/// A circle 10 pixels across centred on (x, y) with the current pen and brush.
void drawJoint(TCanvas &canvas, int x, int y);
/// The chain as 15-pixel bars with a disc on every joint.
void drawBars(TCanvas &canvas);
/// The chain as 2-pixel lines with numbered joints and the loads in weight boxes.
void drawLinesLoads(TCanvas &canvas);
/// The whole diagram as recalc draws it: grid, supports, then bars or lines by the mode.
void drawDiagram(TCanvas &canvas, int width, int height);

/// Paints the whole results panel; elapsedText is the stopwatch's reading of the solve.
void paintResults(TCanvas &canvas, int width, int height, const QString &elapsedText);
/// Writes value at line y with its decimal point at x = 100, three truncated decimals.
void writeNumber(TCanvas &canvas, int y, double value);
/// Lists the process-info log from y = 50 down, oldest first.
void showInfoLines(TCanvas &canvas);

/// The 3-pixel frame just outside bounds: topLeft colour on top and left, bottomRight below
/// and right.
void frameControl(TCanvas &canvas, QRect bounds, QColor topLeft, QColor bottomRight);
/// The bars mode icon, 60 x 60.
void drawBarIcon(TCanvas &canvas);
/// The lines/loads mode icon, 60 x 60.
void drawLineIcon(TCanvas &canvas);
/// One small weight of the lines icon hanging from (x, y).
void drawHangingWeight(TCanvas &canvas, int x, int y);

}  // namespace Unit1
