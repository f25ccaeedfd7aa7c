#include <algorithm>
#include <cmath>

#include "Unit1_drawing.h"
#include "calc_unit.h"
#include "colours.h"
#include "format.h"

namespace Unit1 {

namespace {

/// Grid line spacing, pixels.
constexpr int gridStepPx = 24;
/// Height of the repeating band of the grid: one major and one minor line.
constexpr int bandHeight = 2 * gridStepPx;
/// Distance between scale numbers along an axis, pixels (five squares).
constexpr int labelStepPx = 240;
/// Farthest a drawn point may lie from the origin, pixels; keeps a wild shape inside int range.
constexpr double farPx = 30000.0;

/// A running pixel sum rounded to a whole pixel, ties to even; NaN and far values are pinned
/// outside the picture.
int toPixel(double v) {
    if (!(v > -farPx)) v = -farPx;
    if (!(v < farPx)) v = farPx;
    return static_cast<int>(std::nearbyint(v));
}

/// The chain's points in diagram pixels, as running sums in double from support 1, so that
/// rounding never accumulates along the chain.
class JointWalk {
  public:
    explicit JointWalk(const calc_unit::TChain &chain) : chain_(chain) {}
    /// Point k, after points 1 .. k-1 have been taken.
    QPoint next(int k) {
        const calc_unit::TVector v = chain_.vectors[static_cast<std::size_t>(k)];
        x_ += calc_unit::squarePx * v.x / chain_.scale;
        y_ += calc_unit::squarePx * v.y / chain_.scale;
        return {toPixel(x_), toPixel(y_)};
    }

  private:
    const calc_unit::TChain &chain_;
    double x_ = originPx;
    double y_ = originPx;
};

/// Steps 1 to 3 of the grid: paper, horizontal lines, then vertical lines over them.
void drawGridLines(TCanvas &canvas, int width, int height) {
    canvas.Brush = {colours::white, TBrushStyle::bsSolid};
    canvas.FillRect(0, 0, width, height);
    canvas.Pen.Width = 1;
    const auto gridColour = [](int at) {
        return (at + gridStepPx) % (2 * gridStepPx) == 0 ? colours::majorGrid : colours::minorGrid;
    };
    for (int y = 0; y < height; y += gridStepPx) {
        canvas.Pen.Color = gridColour(y);
        canvas.MoveTo(0, y);
        canvas.LineTo(width, y);
    }
    for (int x = 0; x < width; x += gridStepPx) {
        canvas.Pen.Color = gridColour(x);
        canvas.MoveTo(x, 0);
        canvas.LineTo(x, height);
    }
}

/// The grid repeats every two lines down the picture, so it is drawn once into a band of that
/// height and the band is copied down: each pixel is then written once, not once per line that
/// crosses it, which halves the cost of a redraw. Each thread keeps its own band, drawn at the
/// canvas's scale.
const QImage &gridBand(int width, double scale) {
    struct Band {
        QImage image;
        int width = 0;
        double scale = 0;
    };
    thread_local Band band;
    if (band.width != width || band.scale != scale) {
        band.image =
            QImage(static_cast<int>(std::lround(width * scale)),
                   static_cast<int>(std::lround(bandHeight * scale)), QImage::Format_RGB32);
        band.image.setDevicePixelRatio(scale);
        band.width = width;
        band.scale = scale;
        TCanvas bandCanvas(&band.image);
        drawGridLines(bandCanvas, width, bandHeight);
    }
    return band.image;
}

}  // namespace

void drawGrid(TCanvas &canvas, const calc_unit::TChain &chain, int width, int height) {
    // Copies of the band tile the picture only where a band is a whole number of device pixels
    // high; elsewhere the lines are drawn one by one.
    const double bandPixels = bandHeight * canvas.Scale();
    if (bandPixels == std::round(bandPixels)) {
        const QImage &band = gridBand(width, canvas.Scale());
        for (int y = 0; y < height; y += bandHeight)
            canvas.Draw(0, y, band, QRect(0, 0, width, std::min(bandHeight, height - y)));
    } else {
        drawGridLines(canvas, width, height);
    }
    canvas.Brush = {colours::white, TBrushStyle::bsSolid};
    canvas.Pen = {colours::red, 2};
    canvas.MoveTo(originPx, originPx);
    canvas.LineTo(width, originPx);
    canvas.MoveTo(originPx, originPx);
    canvas.LineTo(originPx, height);

    canvas.Font = {QString(textFace), 16, false, colours::black};
    canvas.Brush.Style = TBrushStyle::bsClear;
    for (int i = 1; i <= 4; ++i) {
        const double value = static_cast<double>(5 * i) * chain.scale;
        const QString label = QString::fromStdString(calc_unit::formatFloat("#0.#", value));
        canvas.TextOut(labelStepPx * i + 27, 7, label);
        canvas.TextOut(27, labelStepPx * i + 9, label);
    }
}

void drawSupports(TCanvas &canvas, const calc_unit::TChain &chain) {
    const int bx = originPx + chain.basePx;
    canvas.Pen = {colours::black, 1};
    canvas.Brush = {colours::black, TBrushStyle::bsSolid};
    canvas.Rectangle(14, 14, 34, 34);
    canvas.Rectangle(bx - 10, 14, bx + 10, 34);
    canvas.Brush.Color = colours::white;
    canvas.Ellipse(19, 19, 29, 29);
    canvas.Ellipse(bx - 5, 19, bx + 5, 29);
}

void drawJoint(TCanvas &canvas, int x, int y) {
    canvas.Ellipse(x - 5, y - 5, x + 5, y + 5);
}

void drawBars(TCanvas &canvas, const calc_unit::TChain &chain) {
    canvas.Pen = {colours::black, 15};
    canvas.Brush.Color = colours::white;
    canvas.MoveTo(originPx, originPx);
    JointWalk bar(chain);
    for (int k = 1; k <= chain.lineCount; ++k) {
        const QPoint p = bar.next(k);
        canvas.LineTo(p.x(), p.y());
    }
    canvas.Pen.Width = 1;
    drawJoint(canvas, originPx, originPx);
    JointWalk joint(chain);
    for (int k = 1; k <= chain.lineCount; ++k) {
        const QPoint p = joint.next(k);
        drawJoint(canvas, p.x(), p.y());
    }
}

void drawLinesLoads(TCanvas &canvas, const calc_unit::TChain &chain) {
    canvas.Font.Color = colours::black;
    canvas.Font.Name = textFace;
    canvas.Pen = {colours::black, 2};
    canvas.MoveTo(originPx, originPx);
    JointWalk line(chain);
    for (int k = 1; k <= chain.lineCount; ++k) {
        const QPoint p = line.next(k);
        canvas.LineTo(p.x(), p.y());
    }
    JointWalk joint(chain);
    for (int j = 1; j < chain.lineCount; ++j) {
        canvas.Pen.Width = 1;
        canvas.Font.Height = 16;
        canvas.Font.Bold = false;
        canvas.Brush.Style = TBrushStyle::bsClear;
        const QPoint p = joint.next(j);
        const int x = p.x();
        const int y = p.y();
        canvas.Ellipse(x - 5, y - 5, x + 5, y + 5);
        canvas.TextOut(x - 6, y - 24, QStringLiteral("[%1]").arg(j));
        canvas.Pen.Width = 2;
        canvas.MoveTo(x, y);
        canvas.LineTo(x, y + 48);
        canvas.Brush = {colours::silver, TBrushStyle::bsSolid};
        canvas.Pen.Width = 1;
        canvas.Rectangle(x - 24, y + 48, x + 24, y + 96);
        canvas.Font.Height = 24;
        canvas.Font.Bold = true;
        const QString text = QString::fromStdString(
            calc_unit::formatFloat("#.##", chain.loads[static_cast<std::size_t>(j)]));
        const int w = canvas.TextWidth(text);
        const int h = canvas.TextHeight(text);
        canvas.Brush.Style = TBrushStyle::bsClear;
        // Floor halving keeps an over-wide text centred on the box instead of shifting it.
        canvas.TextOut(x - 24 + static_cast<int>(std::floor((48 - w) / 2.0)),
                       y + 48 + static_cast<int>(std::floor((48 - h) / 2.0)), text);
    }
}

QList<QPoint> chainPixels(const calc_unit::TChain &chain) {
    QList<QPoint> points{{originPx, originPx}};
    JointWalk walk(chain);
    for (int k = 1; k <= chain.lineCount; ++k) points << walk.next(k);
    return points;
}

void drawDiagram(TCanvas &canvas, const calc_unit::TChain &chain, int width, int height) {
    drawGrid(canvas, chain, width, height);
    drawSupports(canvas, chain);
    if (chain.loadsMode) {
        drawLinesLoads(canvas, chain);
    } else {
        // The bars' joint discs are filled: they keep the solid brush the supports leave.
        drawBars(canvas, chain);
    }
}

}  // namespace Unit1
