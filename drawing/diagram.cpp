// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "drawing/Unit1_drawing.h"
#include "drawing/colours.h"
#include "drawing/diagram_geometry.h"
#include "model/calc_unit.h"
#include "model/format.h"
#include "model/shown_shape.h"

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
        x_ += squarePx * v.x / scale_;
        y_ += squarePx * v.y / scale_;
        return {toPixel(x_), toPixel(y_)};
    }

  private:
    const calc_unit::TSeries<calc_unit::TVector> &vectors_;
    double scale_;
    double x_;
    double y_;
};

/// Room a fitted view keeps between the diagram's edges and every support and joint, pixels:
/// half of what support 1 has in the corner, so that a support a little above it still shares
/// the corner.
constexpr int pointMargin = originPx / 2;
/// How far a drawn point may stand from its exact place, pixels.
constexpr double roundingPx = 0.5;
/// The largest pixel count a view's distances take.
constexpr double maxViewPx = 65535;

int viewPixels(double value, double scale) {
    return static_cast<int>(
        std::clamp(std::nearbyint(value / scale * squarePx), -maxViewPx, maxViewPx));
}

/// How far what is drawn at a point reaches beyond it on each side, pixels: every drawn pixel
/// lies at most `left` left of it, at most `right` right of it, and so on.
struct Reach {
    int left;
    int right;
    int up;
    int down;
};

/// The room a point with reach needs between its exact place and the edge's pixel.
double roomFor(int reach) {
    return std::max(static_cast<double>(pointMargin), reach + roundingPx);
}

/// Points of one kind, the box they fill in model units (y downward) and what each one draws.
struct PointBox {
    double left;
    double right;
    double top;
    double bottom;
    Reach reach;
};

/// What a view holds: the supports and, where eq has a shape, its inner joints.
std::vector<PointBox> pointBoxes(const calc_unit::TProblem &problem,
                                 const calc_unit::TEquilibrium &eq) {
    constexpr Reach block{supportHalfPx, supportHalfPx, supportHalfPx, supportHalfPx};
    std::vector<PointBox> boxes{
        {0, problem.base, std::min(0.0, -problem.height), std::max(0.0, -problem.height), block}};
    if (!calc_unit::hasShape(eq) || eq.joints.size() < 3) return boxes;
    // A joint of lines carries its box below and its number above, which from three digits on
    // passes the box on the right; one of bars the bar's width all round.
    const int numberRight = static_cast<int>(eq.joints.size()) - 2 >= firstWideNumber
                                ? numberWidestPx - numberLeftPx
                                : weightHalfWidthPx;
    const Reach joint = problem.loadsMode
                            ? Reach{weightHalfWidthPx, std::max(weightHalfWidthPx, numberRight),
                                    numberReachPx, weightReachPx}
                            : Reach{barHalfWidthPx, barHalfWidthPx, barHalfWidthPx, barHalfWidthPx};
    const calc_unit::TVector first = eq.joints[1];
    PointBox inner{first.x, first.x, first.y, first.y, joint};
    for (std::size_t j = 1; j + 1 < eq.joints.size(); ++j) {
        const calc_unit::TVector p = eq.joints[j];
        inner.left = std::min(inner.left, p.x);
        inner.right = std::max(inner.right, p.x);
        inner.top = std::min(inner.top, p.y);
        inner.bottom = std::max(inner.bottom, p.y);
    }
    if (std::isfinite(inner.left + inner.right + inner.top + inner.bottom)) boxes.push_back(inner);
    return boxes;
}

/// The first major grid line at or after `least` pixels: the origin stands on one, so the grid
/// is that of every view.
double majorLineFrom(double least) {
    return originPx + squarePx * std::ceil(std::max(0.0, least - originPx) / squarePx);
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
/// crosses it, which halves the cost of a redraw. The cache keeps the band, drawn at the
/// canvas's scale.
const QImage &gridBand(TGridCache::TBand &band, int width, double scale) {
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

/// Text heights of the scale numbers, the units caption, the joint numbers and the loads.
constexpr int scaleNumberPx = 16;
constexpr int captionPx = 14;
constexpr int numberPx = 16;
constexpr int loadPx = 24;
/// Scale numbers along each axis, one every labelStepPx.
constexpr int scaleNumberCount = 4;
/// Most decimals a scale number shows.
constexpr int scaleNumberPlaces = 17;
/// Room between a scale number and the units caption after it, pixels.
constexpr int captionGap = 6;

/// Scale number i (1..scaleNumberCount), the model length of 5 i squares: with one decimal from
/// a scale of a tenth up, as many as a finer scale's own below.
QString scaleNumber(const TDiagramView &view, int i) {
    const double value = static_cast<double>(5 * i) * view.scale;
    const int places = std::clamp(static_cast<int>(std::ceil(-std::log10(view.scale) - 1e-9)) + 1,
                                  1, scaleNumberPlaces);
    const std::string mask = "#0." + std::string(static_cast<std::size_t>(places), '#');
    return QString::fromStdString(calc_unit::scaleText(mask, value));
}

/// Top-left corner of scale number i along the horizontal axis, above the axis.
QPoint scaleNumberAlong(const TDiagramView &view, int i) {
    return view.origin + QPoint(labelStepPx * i + 3, -17);
}

/// Where scale number i stands down the vertical axis, right of it.
QPoint scaleNumberDown(const TDiagramView &view, int i) {
    return view.origin + QPoint(3, labelStepPx * i - 15);
}

/// Where scale number i stands: along the horizontal axis, or down the vertical one.
QPoint scaleNumberAt(const TDiagramView &view, int i, bool along) {
    return along ? scaleNumberAlong(view, i) : scaleNumberDown(view, i);
}

/// The two supports' pixels, support 1 first.
std::array<QPoint, 2> supportPixels(const TDiagramView &view) {
    return {view.origin, view.origin + QPoint(view.basePx, -view.heightPx)};
}

/// The pixels a support's block covers.
QRect supportBlock(QPoint p) {
    return {p.x() - supportHalfPx, p.y() - supportHalfPx, 2 * supportHalfPx, 2 * supportHalfPx};
}

QString numberText(int joint) {
    return QStringLiteral("[%1]").arg(joint);
}

/// The sideways load at joint j, 0 where the problem has none.
double sideLoad(const calc_unit::TProblem &problem, int joint) {
    return joint <= problem.sideLoads.count() ? problem.sideLoads[joint] : 0;
}

/// The load at joint j as its weight box shows it, the size of its vector where it pulls
/// sideways; nothing where the problem has none there.
QString loadText(const calc_unit::TProblem &problem, int joint) {
    if (joint > problem.loads.count()) return {};
    const double size = calc_unit::vecLength({sideLoad(problem, joint), problem.loads[joint]});
    return QString::fromStdString(calc_unit::formatFloat("#.##", size));
}

/// Where the string from a joint to its weight box ends, from the joint: straight down, or along
/// a load that pulls sideways.
QPoint stringEnd(const calc_unit::TProblem &problem, int joint) {
    const double side = sideLoad(problem, joint);
    if (side == 0) return {0, stringPx};
    const double size = calc_unit::vecLength({side, problem.loads[joint]});
    return {toPixel(stringPx * side / size), toPixel(stringPx * problem.loads[joint] / size)};
}

/// What a mark is drawn with, each part of which must clear every part of another mark.
std::array<QRect, 4> markParts(const TJointMark &mark) {
    return {mark.number, mark.string, mark.box.united(mark.load), mark.disc};
}

/// The smallest k for which the marks of joints k, 2k, ... meet neither each other nor `fixed`;
/// marks holds joints 1, 2, ... in order.
int roomyStep(const QList<TJointMark> &marks, const QList<QRect> &fixed) {
    struct Piece {
        QRect rect;
        int owner;
    };
    const int count = static_cast<int>(marks.size());
    std::vector<Piece> pieces;
    for (int k = 1; k < count; ++k) {
        pieces.clear();
        for (const QRect &r : fixed) pieces.push_back({r, 0});
        for (int j = k; j <= count; j += k)
            for (const QRect &r : markParts(marks[j - 1]))
                if (!r.isEmpty()) pieces.push_back({r, j});
        // A sweep from left to right: only pieces that start before one ends can meet it.
        std::sort(pieces.begin(), pieces.end(),
                  [](const Piece &a, const Piece &b) { return a.rect.left() < b.rect.left(); });
        bool clear = true;
        for (std::size_t a = 0; a < pieces.size() && clear; ++a)
            for (std::size_t b = a + 1;
                 b < pieces.size() && pieces[b].rect.left() <= pieces[a].rect.right() && clear; ++b)
                clear = pieces[a].owner == pieces[b].owner ||
                        !pieces[a].rect.intersects(pieces[b].rect);
        if (clear) return k;
    }
    return std::max(count, 1);
}

/// The marks of the inner joints at points (the chain's pixels, support 1 first), thinned to
/// every k-th where they would meet; a chain the step solver draws keeps every one, as it always
/// has. Its numbers' cells are measured only when `measured` asks (empty otherwise, at their
/// places): drawing does not need them, and a redraw of such a chain spends no time on them.
QList<TJointMark> marksOf(TCanvas &canvas, const TChainPicture &chain, const QList<QPoint> &points,
                          bool measured) {
    QList<TJointMark> marks;
    const bool loadsMode = chain.problem.loadsMode;
    const bool thinned = !calc_unit::stepSolverRuns(chain.problem);
    const TCanvas::TFont saved = canvas.Font;
    if (canvas.Font.Name != textFace) canvas.Font.Name = textFace;
    marks.reserve(points.size());
    for (int j = 1; j + 1 < points.size(); ++j) {
        TJointMark mark;
        mark.joint = j;
        mark.at = points[j];
        const int x = mark.at.x();
        const int y = mark.at.y();
        if (loadsMode) {
            if (thinned || measured) {
                canvas.Font.Height = numberPx;
                canvas.Font.Bold = false;
                const QString number = numberText(j);
                mark.number = QRect(x - numberLeftPx, y - numberReachPx, canvas.TextWidth(number),
                                    canvas.TextHeight(number));
            } else {
                mark.number = QRect(x - numberLeftPx, y - numberReachPx, 0, 0);
            }
            // The string's two pixels and its round ends.
            const QPoint end = stringEnd(chain.problem, j);
            mark.string = end.x() == 0 ? QRect(x - 1, y - 1, 2, stringPx + 2)
                                       : QRect(QPoint(x, y), QPoint(x + end.x(), y + end.y()))
                                             .normalized()
                                             .adjusted(-1, -1, 1, 1);
            const int bx = x + end.x();
            const int by = y + end.y();
            mark.box = QRect(bx - weightHalfWidthPx, by, weightBoxPx, weightBoxPx);
            canvas.Font.Height = loadPx;
            canvas.Font.Bold = true;
            const QString load = loadText(chain.problem, j);
            const int w = canvas.TextWidth(load);
            const int h = canvas.TextHeight(load);
            // Floor halving keeps an over-wide text centred on the box instead of shifting it.
            mark.load = QRect(
                bx - weightHalfWidthPx + static_cast<int>(std::floor((weightBoxPx - w) / 2.0)),
                by + static_cast<int>(std::floor((weightBoxPx - h) / 2.0)), w, h);
        } else {
            mark.disc = QRect(x - jointHalfPx, y - jointHalfPx, 2 * jointHalfPx, 2 * jointHalfPx);
        }
        marks.append(mark);
    }
    canvas.Font = saved;
    if (!thinned || marks.isEmpty()) return marks;
    // The discs at the ends are drawn whatever the joints between show.
    QList<QRect> fixed;
    if (!loadsMode) {
        for (const QPoint end : {points.first(), points.last()})
            fixed.append(QRect(end.x() - jointHalfPx, end.y() - jointHalfPx, 2 * jointHalfPx,
                               2 * jointHalfPx));
    }
    const int k = roomyStep(marks, fixed);
    if (k == 1) return marks;
    QList<TJointMark> kept;
    for (int j = k; j <= marks.size(); j += k) kept.append(marks[j - 1]);
    return kept;
}

/// The units the diagram's numbers are in: the length unit, and the loads' unit where it shows
/// loads; empty where the problem gives none.
QString unitsCaption(const calc_unit::TProblem &problem) {
    if (!problem.units.given()) return {};
    QStringList parts;
    if (!problem.units.length.empty()) parts << QString::fromStdString(problem.units.length);
    if (problem.loadsMode && !problem.units.force.empty())
        parts << QStringLiteral("loads in ") + QString::fromStdString(problem.units.force);
    return parts.join(QStringLiteral(", "));
}

/// The units caption in the row of the horizontal scale numbers: after the last number it fits
/// behind, meeting no other number nor a support and inside the picture; before the first one
/// where none leaves room.
void drawUnitsCaption(TCanvas &canvas, const TChainPicture &chain, int width, int height) {
    const QString caption = unitsCaption(chain.problem);
    if (caption.isEmpty()) return;
    const TDiagramView &view = chain.view;
    QList<QRect> taken;
    const int row = scaleNumberAlong(view, 1).y();
    for (const TScaleNumber &number : scaleNumbers(canvas, view, width, height))
        if (number.box.top() == row) taken.append(number.box);
    QList<int> starts;
    for (qsizetype i = taken.size() - 1; i >= 0; --i) starts.append(taken[i].right() + captionGap);
    starts.append(view.origin.x() + supportHalfPx + captionGap);
    for (const QPoint p : supportPixels(view)) taken.append(supportBlock(p));
    canvas.Font.Height = captionPx;
    const QSize size(canvas.TextWidth(caption), canvas.TextHeight(caption));
    // Its foot on the numbers' foot.
    const int top = scaleNumberAlong(view, 1).y() + scaleNumberPx - size.height();
    QPoint at(std::max(0, width - size.width() - captionGap), top);
    for (const int x : starts) {
        const QRect box(QPoint(x, top), size);
        if (x >= 0 && box.right() < width &&
            std::none_of(taken.begin(), taken.end(),
                         [&box](const QRect &r) { return r.intersects(box); })) {
            at = box.topLeft();
            break;
        }
    }
    canvas.Brush.Style = TBrushStyle::bsClear;
    canvas.TextOut(at.x(), at.y(), caption);
}

}  // namespace

TDiagramView supportsIn(TDiagramView view, const calc_unit::TProblem &problem) {
    view.basePx = viewPixels(problem.base, view.scale);
    view.heightPx = viewPixels(problem.height, view.scale);
    return view;
}

TDiagramView diagramView(const calc_unit::TProblem &problem, const calc_unit::TEquilibrium &eq) {
    TDiagramView view;
    if (calc_unit::stepSolverRuns(problem)) {
        view.scale = calc_unit::baseScale(problem.base);
        view.basePx = viewPixels(problem.base, view.scale);
        return view;
    }
    const std::vector<PointBox> boxes = pointBoxes(problem, eq);
    double left = 0;
    double right = 0;
    double top = 0;
    double bottom = 0;
    for (const PointBox &b : boxes) {
        left = std::min(left, b.left);
        right = std::max(right, b.right);
        top = std::min(top, b.top);
        bottom = std::max(bottom, b.bottom);
    }
    // No scale below this holds the points themselves, let alone what is drawn around them; a
    // box without a size (not a number) is held by no scale at all.
    double least = std::max({(right - left) / (diagramWidth - 2 * pointMargin),
                             (bottom - top) / (diagramHeight - 2 * pointMargin), 1e-300}) *
                   squarePx;
    if (!(least <= std::numeric_limits<double>::max())) least = std::numeric_limits<double>::max();
    double scale = calc_unit::seriesAtLeast(least);
    for (;;) {
        const double perUnit = squarePx / scale;
        double leftmost = 0;
        double topmost = 0;
        for (const PointBox &b : boxes) {
            leftmost = std::max(leftmost, roomFor(b.reach.left) - b.left * perUnit);
            topmost = std::max(topmost, roomFor(b.reach.up) - b.top * perUnit);
        }
        const double ox = majorLineFrom(leftmost);
        const double oy = majorLineFrom(topmost);
        bool fits = true;
        for (const PointBox &b : boxes) {
            fits = fits && ox + b.right * perUnit + roomFor(b.reach.right) <= diagramWidth - 1 &&
                   oy + b.bottom * perUnit + roomFor(b.reach.down) <= diagramHeight - 1;
        }
        if (fits || !std::isfinite(scale)) {
            view.scale = scale;
            view.origin = QPoint(static_cast<int>(std::min(ox, maxViewPx)),
                                 static_cast<int>(std::min(oy, maxViewPx)));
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
    return {problem, calc_unit::shownShape(problem, step, eq).vectors, diagramView(problem, eq)};
}

namespace {

/// The axes' pen, from which the rest of the diagram starts too.
void axesPen(TCanvas &canvas) {
    canvas.Brush = {colours::white, TBrushStyle::bsSolid};
    canvas.Pen = {colours::red, 2};
}

/// The scale numbers' font, on no ground of their own.
void scaleNumberFont(TCanvas &canvas) {
    canvas.Font = {QString(textFace), scaleNumberPx, false, colours::black};
    canvas.Brush.Style = TBrushStyle::bsClear;
}

/// Steps 4 and 5 of the grid: the axes through support 1, then their scale numbers.
void drawAxes(TCanvas &canvas, const TDiagramView &view, int width, int height) {
    const int ox = view.origin.x();
    const int oy = view.origin.y();
    axesPen(canvas);
    canvas.MoveTo(ox, oy);
    canvas.LineTo(width, oy);
    canvas.MoveTo(ox, oy);
    canvas.LineTo(ox, height);

    // Drawn where they stand, unmeasured: text beyond the picture is clipped, and measuring
    // each number would cost more than drawing it.
    scaleNumberFont(canvas);
    for (const bool along : {true, false})
        for (int i = 1; i <= scaleNumberCount; ++i) {
            const QPoint at = scaleNumberAt(view, i, along);
            canvas.TextOut(at.x(), at.y(), scaleNumber(view, i));
        }
}

/// The grid with its axes and scale numbers, which stay as they are while a chain is stepped at
/// one view: the cache keeps the last one, drawn at the canvas's scale, and a redraw copies it
/// whole, its text and wide lines drawn once. Its pixels live in one buffer that only grows, so
/// that zooming back and forth leaves no holes in the heap.
const QImage &background(TGridCache &cache, const TDiagramView &view, int width, int height,
                         double scale) {
    TGridCache::TBackground &kept = cache.background;
    const QSize size(width, height);
    if (kept.origin != view.origin || kept.viewScale != view.scale || kept.size != size ||
        kept.scale != scale) {
        const int w = static_cast<int>(std::lround(width * scale));
        const int h = static_cast<int>(std::lround(height * scale));
        const std::size_t count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
        if (kept.pixels.size() < count) kept.pixels.resize(count);
        kept.image = QImage(reinterpret_cast<uchar *>(kept.pixels.data()), w, h,
                            static_cast<qsizetype>(w) * 4, QImage::Format_RGB32);
        kept.image.setDevicePixelRatio(scale);
        TCanvas canvas(&kept.image);
        const QImage &band = gridBand(cache.band, width, scale);
        for (int y = 0; y < height; y += bandHeight)
            canvas.Draw(0, y, band, QRect(0, 0, width, std::min(bandHeight, height - y)));
        drawAxes(canvas, view, width, height);
        kept.origin = view.origin;
        kept.viewScale = view.scale;
        kept.size = size;
        kept.scale = scale;
    }
    return kept.image;
}

}  // namespace

QList<TScaleNumber> scaleNumbers(TCanvas &canvas, const TDiagramView &view, int width, int height) {
    canvas.Font = {QString(textFace), scaleNumberPx, false, colours::black};
    const QRect picture(0, 0, width, height);
    QList<TScaleNumber> numbers;
    for (const bool along : {true, false})
        for (int i = 1; i <= scaleNumberCount; ++i) {
            const QString label = scaleNumber(view, i);
            const QRect box(scaleNumberAt(view, i, along),
                            QSize(canvas.TextWidth(label), scaleNumberPx));
            if (box.intersects(picture)) numbers.append({label, box});
        }
    return numbers;
}

void drawGrid(TCanvas &canvas, const TDiagramView &view, int width, int height) {
    TGridCache fresh;
    drawGrid(canvas, view, width, height, fresh);
}

void drawGrid(TCanvas &canvas, const TDiagramView &view, int width, int height, TGridCache &cache) {
    // Copies of the band tile the picture only where a band is a whole number of device pixels
    // high; elsewhere, and on paper, which takes the lines themselves, they are drawn one by one.
    const double bandPixels = bandHeight * canvas.Scale();
    if (!canvas.OnPaper() && bandPixels == std::round(bandPixels)) {
        canvas.Draw(0, 0, background(cache, view, width, height, canvas.Scale()));
        // The pen, brush and font as the axes leave them.
        axesPen(canvas);
        scaleNumberFont(canvas);
    } else {
        drawGridLines(canvas, width, height);
        drawAxes(canvas, view, width, height);
    }
}

void drawSupports(TCanvas &canvas, const TDiagramView &view) {
    canvas.Pen = {colours::black, 1};
    canvas.Brush = {colours::black, TBrushStyle::bsSolid};
    for (const QPoint p : supportPixels(view)) {
        const QRect block = supportBlock(p);
        canvas.Rectangle(block.left(), block.top(), block.right() + 1, block.bottom() + 1);
    }
    canvas.Brush.Color = colours::white;
    for (const QPoint p : supportPixels(view)) drawJoint(canvas, p.x(), p.y());
}

void drawJoint(TCanvas &canvas, int x, int y) {
    canvas.Ellipse(x - jointHalfPx, y - jointHalfPx, x + jointHalfPx, y + jointHalfPx);
}

QList<TJointMark> jointMarks(TCanvas &canvas, const TChainPicture &chain) {
    return marksOf(canvas, chain, chainPixels(chain.vectors, chain.view), true);
}

void drawBars(TCanvas &canvas, const TChainPicture &chain) {
    const QList<QPoint> points = chainPixels(chain.vectors, chain.view);
    canvas.Pen = {colours::black, barWidthPx};
    canvas.Brush.Color = colours::white;
    canvas.MoveTo(points.first().x(), points.first().y());
    for (qsizetype k = 1; k < points.size(); ++k) canvas.LineTo(points[k].x(), points[k].y());
    canvas.Pen.Width = 1;
    drawJoint(canvas, points.first().x(), points.first().y());
    for (const TJointMark &mark : marksOf(canvas, chain, points, false))
        drawJoint(canvas, mark.at.x(), mark.at.y());
    drawJoint(canvas, points.last().x(), points.last().y());
}

void drawLinesLoads(TCanvas &canvas, const TChainPicture &chain) {
    const QList<QPoint> points = chainPixels(chain.vectors, chain.view);
    const QList<TJointMark> marks = marksOf(canvas, chain, points, false);
    canvas.Font.Color = colours::black;
    canvas.Font.Name = textFace;
    canvas.Pen = {colours::black, 2};
    canvas.MoveTo(points.first().x(), points.first().y());
    for (qsizetype k = 1; k < points.size(); ++k) canvas.LineTo(points[k].x(), points[k].y());
    auto mark = marks.cbegin();
    for (int j = 1; j + 1 < points.size(); ++j) {
        canvas.Pen.Width = 1;
        canvas.Font.Height = numberPx;
        canvas.Font.Bold = false;
        canvas.Brush.Style = TBrushStyle::bsClear;
        const QPoint p = points[j];
        const int x = p.x();
        const int y = p.y();
        drawJoint(canvas, x, y);
        if (mark == marks.cend() || mark->joint != j) continue;
        canvas.TextOut(mark->number.left(), mark->number.top(), numberText(j));
        canvas.Pen.Width = 2;
        canvas.MoveTo(x, y);
        canvas.LineTo(mark->box.left() + weightHalfWidthPx, mark->box.top());
        canvas.Brush = {colours::silver, TBrushStyle::bsSolid};
        canvas.Pen.Width = 1;
        canvas.Rectangle(mark->box.left(), mark->box.top(), mark->box.right() + 1,
                         mark->box.bottom() + 1);
        canvas.Font.Height = loadPx;
        canvas.Font.Bold = true;
        canvas.Brush.Style = TBrushStyle::bsClear;
        canvas.TextOut(mark->load.left(), mark->load.top(), loadText(chain.problem, j));
        ++mark;
    }
}

QList<QPoint> chainPixels(const calc_unit::TSeries<calc_unit::TVector> &vectors,
                          const TDiagramView &view) {
    QList<QPoint> points{view.origin};
    points.reserve(vectors.count() + 1);
    JointWalk walk(vectors, view);
    for (int k = 1; k <= vectors.count(); ++k) points << walk.next(k);
    return points;
}

QPoint diagramPixel(const TDiagramView &view, calc_unit::TVector p) {
    return {toPixel(view.origin.x() + squarePx * p.x / view.scale),
            toPixel(view.origin.y() + squarePx * p.y / view.scale)};
}

calc_unit::TVector modelPoint(const TDiagramView &view, QPointF pixel) {
    const QPointF at = pixel - QPointF(view.origin);
    return {at.x() * view.scale / squarePx, at.y() * view.scale / squarePx};
}

calc_unit::TDragFrame dragFrame(const TDiagramView &view) {
    return {view.scale, view.origin.x(), view.origin.y()};
}

TDiagramView heldView(const calc_unit::TDragFrame &frame, const calc_unit::TProblem &problem) {
    TDiagramView view;
    view.scale = frame.scale;
    view.origin = {frame.originX, frame.originY};
    return supportsIn(view, problem);
}

void drawDiagram(TCanvas &canvas, const TChainPicture &chain, int width, int height) {
    TGridCache fresh;
    drawDiagram(canvas, chain, width, height, fresh);
}

void drawDiagram(TCanvas &canvas, const TChainPicture &chain, int width, int height,
                 TGridCache &grid) {
    drawGrid(canvas, chain.view, width, height, grid);
    drawUnitsCaption(canvas, chain, width, height);
    drawSupports(canvas, chain.view);
    if (chain.kept) drawKeptShape(canvas, chain.view, *chain.kept);
    // Zero vectors throughout are a chain without a shape: nothing of it is drawn.
    const calc_unit::TSeries<calc_unit::TVector> &vectors = chain.vectors;
    bool shaped = false;
    for (int k = 1; k <= vectors.count(); ++k)
        shaped = shaped || vectors[k].x != 0 || vectors[k].y != 0;
    if (shaped && chain.problem.loadsMode) {
        drawLinesLoads(canvas, chain);
    } else if (shaped) {
        // The bars' joint discs are filled: they keep the solid brush the supports leave.
        drawBars(canvas, chain);
    }
    drawHeightMark(canvas, chain, width, height);
    if (chain.kept) drawKeptLegend(canvas, *chain.kept, width, height);
}

}  // namespace Unit1
