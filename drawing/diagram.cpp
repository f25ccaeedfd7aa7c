#include <algorithm>
#include <cmath>

#include "Unit1_drawing.h"
#include "calc_unit.h"
#include "colours.h"
#include "diagram_geometry.h"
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

/// A shape's points in diagram pixels, as running sums in double from support 1, so that
/// rounding never accumulates along the chain.
class JointWalk {
  public:
    JointWalk(const calc_unit::TSeries<calc_unit::TVector> &vectors, const TDiagramView &view)
        : vectors_(vectors), scale_(view.scale), x_(view.origin.x()), y_(view.origin.y()) {}
    /// Point k, after points 1 .. k-1 have been taken.
    QPoint next(int k) {
        const calc_unit::TVector v = vectors_[k];
        x_ += calc_unit::squarePx * v.x / scale_;
        y_ += calc_unit::squarePx * v.y / scale_;
        return {toPixel(x_), toPixel(y_)};
    }

  private:
    const calc_unit::TSeries<calc_unit::TVector> &vectors_;
    double scale_;
    double x_;
    double y_;
};

/// Room kept between the diagram's edges and what a fitted view shows, pixels: as far as
/// support 1 stands from the top-left corner.
constexpr int fitMargin = originPx;
/// The largest pixel count a view's distances take.
constexpr double maxViewPx = 65535;

int viewPixels(double value, double scale) {
    return static_cast<int>(
        std::clamp(std::nearbyint(value / scale * calc_unit::squarePx), -maxViewPx, maxViewPx));
}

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

TDiagramView diagramView(const calc_unit::TProblem &problem, const calc_unit::TEquilibrium &eq) {
    TDiagramView view;
    if (calc_unit::stepSolverRuns(problem)) {
        view.scale = calc_unit::baseScale(problem.base);
        view.basePx = viewPixels(problem.base, view.scale);
        return view;
    }
    // The box of the supports and the joints, model units, y downward.
    double left = 0;
    double right = problem.base;
    double top = std::min(0.0, -problem.height);
    double bottom = std::max(0.0, -problem.height);
    if (calc_unit::hasShape(eq)) {
        for (const calc_unit::TVector p : eq.joints) {
            left = std::min(left, p.x);
            right = std::max(right, p.x);
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
    }
    const int below = problem.loadsMode ? weightReachPx : barHalfWidthPx;
    const int above = problem.loadsMode ? numberReachPx : barHalfWidthPx;
    const double roomW = diagramWidth - 2 * fitMargin;
    const double roomH = diagramHeight - 2 * fitMargin - below;
    double scale = calc_unit::seriesAtLeast(
        std::max({(right - left) / roomW, (bottom - top) / roomH, 1e-300}) * calc_unit::squarePx);
    // The origin stands on a major grid line, so the grid is the same at every view; that may
    // take up to a square of the room, and then the next scale holds it.
    for (;;) {
        const auto squaresBefore = [&](double extent) {
            return std::ceil(std::max(0.0, -extent) / scale);
        };
        const double ox = fitMargin + calc_unit::squarePx * squaresBefore(left);
        const double oy = fitMargin + calc_unit::squarePx *
                                          squaresBefore(top - above * scale / calc_unit::squarePx);
        const bool fits =
            ox + right / scale * calc_unit::squarePx <= diagramWidth - fitMargin &&
            oy + bottom / scale * calc_unit::squarePx + below <= diagramHeight - fitMargin;
        if (fits || !std::isfinite(scale)) {
            view.scale = scale;
            view.origin = QPoint(static_cast<int>(ox), static_cast<int>(oy));
            break;
        }
        scale = calc_unit::seriesAtLeast(scale * 1.5);
    }
    view.basePx = viewPixels(problem.base, view.scale);
    view.heightPx = viewPixels(problem.height, view.scale);
    return view;
}

TChainPicture chainPicture(const calc_unit::TProblem &problem, const calc_unit::TStepResult &step,
                           const calc_unit::TEquilibrium &eq) {
    TChainPicture picture{problem, step.vectors, diagramView(problem, eq)};
    if (!step.ran) {
        picture.vectors = calc_unit::hasShape(eq)
                              ? eq.vectors
                              : calc_unit::TSeries<calc_unit::TVector>(
                                    calc_unit::lineCount(problem), calc_unit::TVector{0, 0});
    }
    return picture;
}

void drawGrid(TCanvas &canvas, const TDiagramView &view, int width, int height) {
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
    const int ox = view.origin.x();
    const int oy = view.origin.y();
    canvas.Brush = {colours::white, TBrushStyle::bsSolid};
    canvas.Pen = {colours::red, 2};
    canvas.MoveTo(ox, oy);
    canvas.LineTo(width, oy);
    canvas.MoveTo(ox, oy);
    canvas.LineTo(ox, height);

    canvas.Font = {QString(textFace), 16, false, colours::black};
    canvas.Brush.Style = TBrushStyle::bsClear;
    for (int i = 1; i <= 4; ++i) {
        const double value = static_cast<double>(5 * i) * view.scale;
        const QString label = QString::fromStdString(calc_unit::formatFloat("#0.#", value));
        canvas.TextOut(ox + labelStepPx * i + 3, oy - 17, label);
        canvas.TextOut(ox + 3, oy + labelStepPx * i - 15, label);
    }
}

void drawSupports(TCanvas &canvas, const TDiagramView &view) {
    const int ax = view.origin.x();
    const int ay = view.origin.y();
    const int bx = ax + view.basePx;
    const int by = ay - view.heightPx;
    canvas.Pen = {colours::black, 1};
    canvas.Brush = {colours::black, TBrushStyle::bsSolid};
    canvas.Rectangle(ax - 10, ay - 10, ax + 10, ay + 10);
    canvas.Rectangle(bx - 10, by - 10, bx + 10, by + 10);
    canvas.Brush.Color = colours::white;
    canvas.Ellipse(ax - 5, ay - 5, ax + 5, ay + 5);
    canvas.Ellipse(bx - 5, by - 5, bx + 5, by + 5);
}

void drawJoint(TCanvas &canvas, int x, int y) {
    canvas.Ellipse(x - 5, y - 5, x + 5, y + 5);
}

void drawBars(TCanvas &canvas, const TChainPicture &chain) {
    const int n = chain.vectors.count();
    const QPoint origin = chain.view.origin;
    canvas.Pen = {colours::black, barWidthPx};
    canvas.Brush.Color = colours::white;
    canvas.MoveTo(origin.x(), origin.y());
    JointWalk bar(chain.vectors, chain.view);
    for (int k = 1; k <= n; ++k) {
        const QPoint p = bar.next(k);
        canvas.LineTo(p.x(), p.y());
    }
    canvas.Pen.Width = 1;
    drawJoint(canvas, origin.x(), origin.y());
    JointWalk joint(chain.vectors, chain.view);
    for (int k = 1; k <= n; ++k) {
        const QPoint p = joint.next(k);
        drawJoint(canvas, p.x(), p.y());
    }
}

void drawLinesLoads(TCanvas &canvas, const TChainPicture &chain) {
    const int n = chain.vectors.count();
    canvas.Font.Color = colours::black;
    canvas.Font.Name = textFace;
    canvas.Pen = {colours::black, 2};
    canvas.MoveTo(chain.view.origin.x(), chain.view.origin.y());
    JointWalk line(chain.vectors, chain.view);
    for (int k = 1; k <= n; ++k) {
        const QPoint p = line.next(k);
        canvas.LineTo(p.x(), p.y());
    }
    JointWalk joint(chain.vectors, chain.view);
    for (int j = 1; j < n; ++j) {
        canvas.Pen.Width = 1;
        canvas.Font.Height = 16;
        canvas.Font.Bold = false;
        canvas.Brush.Style = TBrushStyle::bsClear;
        const QPoint p = joint.next(j);
        const int x = p.x();
        const int y = p.y();
        canvas.Ellipse(x - 5, y - 5, x + 5, y + 5);
        canvas.TextOut(x - 6, y - numberReachPx, QStringLiteral("[%1]").arg(j));
        canvas.Pen.Width = 2;
        canvas.MoveTo(x, y);
        canvas.LineTo(x, y + stringPx);
        canvas.Brush = {colours::silver, TBrushStyle::bsSolid};
        canvas.Pen.Width = 1;
        canvas.Rectangle(x - weightHalfWidthPx, y + stringPx, x + weightHalfWidthPx,
                         y + weightReachPx);
        canvas.Font.Height = 24;
        canvas.Font.Bold = true;
        const QString text =
            QString::fromStdString(calc_unit::formatFloat("#.##", chain.problem.loads[j]));
        const int w = canvas.TextWidth(text);
        const int h = canvas.TextHeight(text);
        canvas.Brush.Style = TBrushStyle::bsClear;
        // Floor halving keeps an over-wide text centred on the box instead of shifting it.
        canvas.TextOut(
            x - weightHalfWidthPx + static_cast<int>(std::floor((weightBoxPx - w) / 2.0)),
            y + stringPx + static_cast<int>(std::floor((weightBoxPx - h) / 2.0)), text);
    }
}

QList<QPoint> chainPixels(const calc_unit::TSeries<calc_unit::TVector> &vectors,
                          const TDiagramView &view) {
    QList<QPoint> points{view.origin};
    JointWalk walk(vectors, view);
    for (int k = 1; k <= vectors.count(); ++k) points << walk.next(k);
    return points;
}

void drawDiagram(TCanvas &canvas, const TChainPicture &chain, int width, int height) {
    drawGrid(canvas, chain.view, width, height);
    drawSupports(canvas, chain.view);
    if (chain.problem.loadsMode) {
        drawLinesLoads(canvas, chain);
    } else {
        // The bars' joint discs are filled: they keep the solid brush the supports leave.
        drawBars(canvas, chain);
    }
}

}  // namespace Unit1
