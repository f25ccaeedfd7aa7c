// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawing/Unit1_drawing.h"
#include "drawing/colours.h"

namespace Unit1 {

// Draws the frame as nested one-pixel rings just outside bounds, working inward, so the control's
// own area stays unpainted. With frameWidth 2, left 10 and width 20, the rings' sides lie at x = 8
// and 31, then 9 and 30, around columns 10 to 29.
void frameControl(TCanvas &canvas, QRect bounds, QColor topLeft, QColor bottomRight) {
    const int l = bounds.left() - frameWidth;
    const int t = bounds.top() - frameWidth;
    const int r = bounds.left() + bounds.width() + frameWidth - 1;
    const int b = bounds.top() + bounds.height() + frameWidth - 1;
    canvas.Pen.Width = 1;
    for (int i = 0; i < frameWidth; ++i) {
        canvas.Pen.Color = topLeft;
        canvas.MoveTo(r - i, t + i);
        canvas.LineTo(l + i, t + i);
        canvas.LineTo(l + i, b - i);
        // The path goes on from the bottom left corner, so only the colour changes before the ring
        // closes at its start.
        canvas.Pen.Color = bottomRight;
        canvas.LineTo(r - i, b - i);
        canvas.LineTo(r - i, t + i);
    }
}

void drawBarIcon(TCanvas &canvas) {
    canvas.Brush = {colours::white, TBrushStyle::bsSolid};
    canvas.FillRect(0, 0, iconSize, iconSize);
    canvas.Pen = {colours::black, 5};
    canvas.MoveTo(10, 10);
    canvas.LineTo(20, 50);
    canvas.LineTo(40, 40);
    canvas.LineTo(50, 10);
    canvas.Pen = {colours::blue, 1};
    canvas.Brush.Color = colours::gray;
    // The discs come after the thick bars to cover their ends and corners; each is centred on a
    // point of the line above.
    canvas.Ellipse(5, 5, 15, 15);
    canvas.Ellipse(15, 45, 25, 55);
    canvas.Ellipse(35, 35, 45, 45);
    canvas.Ellipse(45, 5, 55, 15);
}

void drawLineIcon(TCanvas &canvas) {
    canvas.Brush = {colours::white, TBrushStyle::bsSolid};
    canvas.FillRect(0, 0, iconSize, iconSize);
    canvas.Pen = {colours::black, 2};
    canvas.MoveTo(10, 10);
    canvas.LineTo(20, 30);
    canvas.LineTo(40, 25);
    canvas.LineTo(50, 10);
    drawHangingWeight(canvas, 20, 30);
    drawHangingWeight(canvas, 40, 25);
    // The weights left the brush gray.
    canvas.Brush.Color = colours::black;
    canvas.Pen = {colours::black, 1};
    canvas.Ellipse(7, 7, 13, 13);
    canvas.Ellipse(47, 7, 53, 13);
}

// Pen width and brush style come from the caller, and both colours stay changed afterwards. From
// (20, 30) the box spans (15, 40) to (25, 55).
void drawHangingWeight(TCanvas &canvas, int x, int y) {
    canvas.Pen.Color = colours::black;
    canvas.Brush.Color = colours::gray;
    canvas.MoveTo(x, y);
    canvas.LineTo(x, y + 10);
    canvas.Rectangle(x - 5, y + 10, x + 5, y + 25);
}

}  // namespace Unit1
