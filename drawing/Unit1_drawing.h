#pragma once

#include <QColor>
#include <QRect>
#include <QString>

#include "calc_unit.h"
#include "canvas.h"

// The pictures of the program: each procedure is a function of the values it is given (the
// chain it draws, the log it lists) into the canvas it is given.
namespace Unit1 {

/// Size of the diagram in pixels (the diagram paint box).
inline constexpr int diagramWidth = 1009;
inline constexpr int diagramHeight = 841;
/// Size of the results panel in pixels.
inline constexpr int panelWidth = 193;
inline constexpr int panelHeight = 841;
/// Size of each mode icon.
inline constexpr int iconSize = 60;
/// Diagram pixel of support 1 on both axes.
inline constexpr int originPx = 24;

/// Clears the canvas, draws the grid, the two axes and the scale numbers for chain.scale.
/// Leaves the pen red and 2 wide, the brush clear, the font "arial" 16 black.
void drawGrid(TCanvas &canvas, const calc_unit::TChain &chain, int width, int height);
/// Draws the two supports, the second chain.basePx to the right of the first. Leaves the pen
/// black and 1 wide, the brush white and solid.
void drawSupports(TCanvas &canvas, const calc_unit::TChain &chain);
/// A circle 10 pixels across centred on (x, y) with the current pen and brush.
void drawJoint(TCanvas &canvas, int x, int y);
/// The chain as 15-pixel bars with a disc on every joint; the discs take the brush style the
/// canvas has.
void drawBars(TCanvas &canvas, const calc_unit::TChain &chain);
/// The chain as 2-pixel lines with numbered joints and the loads in weight boxes.
void drawLinesLoads(TCanvas &canvas, const calc_unit::TChain &chain);
/// The whole diagram as recalc draws it: grid, supports, then bars or lines by the mode.
void drawDiagram(TCanvas &canvas, const calc_unit::TChain &chain, int width, int height);

/// Paints the whole results panel of chain; elapsedText is the stopwatch's reading of its solve.
void paintResults(TCanvas &canvas, const calc_unit::TChain &chain, int width, int height,
                  const QString &elapsedText);
/// Writes value at line y with its decimal point at x = 100, three truncated decimals.
void writeNumber(TCanvas &canvas, int y, double value);
/// Lists log from y = 50 down, oldest first.
void showInfoLines(TCanvas &canvas, const calc_unit::TInfoLog &log);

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
