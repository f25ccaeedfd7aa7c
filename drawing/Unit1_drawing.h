// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include <QLineF>
#include <QList>
#include <QPoint>
#include <QRectF>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "drawing/canvas.h"
#include "model/calc_unit.h"
#include "model/solved_chain.h"
#include "model/statics.h"
#include "model/store.h"

class QIcon;

namespace calc_unit {
struct TCatenary;
}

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
/// Pixels per grid square of the diagram.
inline constexpr int squarePx = 48;
/// Diagram pixel of support 1 on both axes.
inline constexpr int originPx = 24;
/// Size of a force polygon picture written by the batch tool.
inline constexpr int polygonSize = 600;
/// Sizes of the program's icon, pixels: each one a desktop may ask for.
inline constexpr std::array<int, 7> programIconSizes{16, 24, 32, 48, 64, 128, 256};

/// How the diagram shows a chain: model units per grid square and where the supports stand.
struct TDiagramView {
    /// Model units per 48-pixel grid square.
    double scale = 1;
    /// Pixel of support 1; the grid's major lines pass through it.
    QPoint origin{originPx, originPx};
    /// Support 2 right of support 1, pixels: base / scale * 48, ties to even.
    int basePx = 960;
    /// Support 2 above support 1, pixels: height / scale * 48, ties to even.
    int heightPx = 0;
    bool operator==(const TDiagramView &) const = default;
};

/// The view of problem: for three or four segments on level supports stated by lengths that of
/// its base (baseScale, support 1 at (24, 24)); for every other problem the smallest scale of
/// the series ..., 0.1, 0.2, 0.5, 1, 2, 5, 10, ... that holds both supports and every joint of
/// eq, with what is drawn around each, a margin inside the diagram, support 1 on a major grid
/// line.
TDiagramView diagramView(const calc_unit::TProblem &problem, const calc_unit::TEquilibrium &eq);
/// view with its scale and origin kept and the supports where problem puts them: the view held
/// while support 2 is dragged, so that the diagram does not move under the pointer.
TDiagramView supportsIn(TDiagramView view, const calc_unit::TProblem &problem);

/// What the diagram and the results panel draw of a chain.
struct TChainPicture {
    /// The chain as it is stated.
    calc_unit::TProblem problem;
    /// The shape drawn, segment vectors 1..N: the step solver's where it runs, the exact
    /// equilibrium's otherwise (zero vectors where there is none).
    calc_unit::TSeries<calc_unit::TVector> vectors;
    TDiagramView view;
    /// A shape kept to compare with, drawn faintly under the chain; none when nothing is kept.
    std::optional<calc_unit::TKeptShape> kept{};
};

/// The picture of problem: the step solver's shape where it ran, else eq's, in diagramView.
TChainPicture chainPicture(const calc_unit::TProblem &problem, const calc_unit::TStepResult &step,
                           const calc_unit::TEquilibrium &eq);

/// The grid a run of diagrams keeps between redraws: its lines drawn once into a band two lines
/// high, and the whole background of the last view with its axes and scale numbers, each at the
/// last canvas scale. Whoever redraws diagrams (the window, a page, the batch tool) keeps one; a
/// diagram drawn without one draws a grid of its own, to the same pixels.
struct TGridCache {
    struct TBand {
        QImage image;
        int width = 0;
        double scale = 0;
    };
    struct TBackground {
        /// The image's pixels, in one buffer that only grows.
        std::vector<std::uint32_t> pixels;
        QImage image;
        QPoint origin;
        double viewScale = 0;
        QSize size;
        double scale = 0;
    };
    TBand band;
    TBackground background;
};

/// What one drawer of pictures keeps from one picture to the next: the fonts its texts resolved
/// and its diagram's grid. The window, a page and the batch tool each hold their own, so that a
/// picture is a function of what it is given.
struct TPictureCache {
    TFontCache fonts;
    TGridCache grid;
};

/// A scale number as the grid draws it: its words and its box, diagram pixels.
struct TScaleNumber {
    QString label;
    QRect box;
};
/// The scale numbers of view along both axes, the horizontal axis's first, that meet a picture
/// of width by height pixels; canvas measures them (its font is left as the numbers take it).
QList<TScaleNumber> scaleNumbers(TCanvas &canvas, const TDiagramView &view, int width, int height);
/// Clears the canvas, draws the grid, the two axes and the scale numbers for view.scale.
/// Leaves the pen red and 2 wide, the brush clear, the font "arial" 16 black.
void drawGrid(TCanvas &canvas, const TDiagramView &view, int width, int height);
/// The same, copying what cache keeps of the grid where the canvas allows, and keeping it there.
void drawGrid(TCanvas &canvas, const TDiagramView &view, int width, int height, TGridCache &cache);
/// Draws the two supports where view puts them. Leaves the pen black and 1 wide, the brush white
/// and solid.
void drawSupports(TCanvas &canvas, const TDiagramView &view);
/// A circle 10 pixels across centred on (x, y) with the current pen and brush.
void drawJoint(TCanvas &canvas, int x, int y);
/// What the diagram draws beside an inner joint, diagram pixels: in lines mode its number above
/// it, the string down to its weight box, the box and the load's text in it; in bars mode its
/// disc. The parts it has not are empty.
struct TJointMark {
    /// The joint, 1..N-1, and its pixel.
    int joint = 0;
    QPoint at;
    QRect number;
    QRect string;
    QRect box;
    QRect load;
    QRect disc;
};
/// The marks the diagram draws, joint by joint: one at every inner joint where no two meet, else
/// at joints k, 2k, ... for the smallest k that lets none meet (nor, for bars, the discs at the
/// ends). A chain the step solver draws keeps a mark at every joint. Texts are measured on
/// canvas.
QList<TJointMark> jointMarks(TCanvas &canvas, const TChainPicture &chain);
/// The chain as 15-pixel bars with a disc on each end and on each joint jointMarks keeps; the
/// discs take the brush style the canvas has.
void drawBars(TCanvas &canvas, const TChainPicture &chain);
/// The chain as 2-pixel lines with a circle on every joint, and the numbers and the loads in
/// weight boxes of the joints jointMarks keeps.
void drawLinesLoads(TCanvas &canvas, const TChainPicture &chain);
/// The whole diagram as recalc draws it: grid, the units the problem gives (after the scale
/// numbers), supports, then bars or lines by the mode.
void drawDiagram(TCanvas &canvas, const TChainPicture &chain, int width, int height);
/// The same, with the grid that grid keeps.
void drawDiagram(TCanvas &canvas, const TChainPicture &chain, int width, int height,
                 TGridCache &grid);
/// The kept shape in view: its members dashed, its joints small rings, in the colour of kept
/// shapes; a shape the kept chain does not have draws nothing. Leaves the pen black and 1 wide,
/// the brush white and solid, as the supports do.
void drawKeptShape(TCanvas &canvas, const TDiagramView &view, const calc_unit::TKeptShape &kept);
/// A line naming the kept chain at the diagram's lower left, cut to its width.
void drawKeptLegend(TCanvas &canvas, const calc_unit::TKeptShape &kept, int width, int height);
/// "height 3" by support 2 of chain's width x height diagram, where the supports differ in
/// height; nothing between level supports.
void drawHeightMark(TCanvas &canvas, const TChainPicture &chain, int width, int height);
/// Where drawKeptLegend draws on a width x height diagram, frame included; measured on canvas.
QRect keptLegendBox(TCanvas &canvas, const calc_unit::TKeptShape &kept, int width, int height);
/// The diagram pixels of the points 0..N (support 1 first) of the shape vectors, as a chain is
/// drawn in view.
QList<QPoint> chainPixels(const calc_unit::TSeries<calc_unit::TVector> &vectors,
                          const TDiagramView &view);
/// The diagram pixel of the model point p in view.
QPoint diagramPixel(const TDiagramView &view, calc_unit::TVector p);
/// The model point (y downward) at diagram pixel in view: the inverse of diagramPixel, unrounded.
calc_unit::TVector modelPoint(const TDiagramView &view, QPointF pixel);
/// What a drag of support 2 keeps of view to turn pixels into model units.
calc_unit::TDragFrame dragFrame(const TDiagramView &view);
/// The view a drag holds: frame's scale and origin, the supports where problem puts them.
TDiagramView heldView(const calc_unit::TDragFrame &frame, const calc_unit::TProblem &problem);
/// The catenary curve over chain's diagram, in the diagram's mapping, as a thin line of its own
/// colour from support 1's pixel to support 2's; the pixels it passes through, in order.
QList<QPoint> drawCatenary(TCanvas &canvas, const TChainPicture &chain,
                           const calc_unit::TCatenary &curve);
/// What goes over the diagram besides the chain.
struct TOverDiagram {
    /// The catenary as long as the chain, between its supports; none when null.
    const calc_unit::TCatenary *catenary = nullptr;
    /// The true equilibrium.
    bool trueShape = false;
};
/// Over chain's diagram: the catenary, then the true equilibrium eq in a colour of its own, a
/// slack line dotted, each of its joints that lies outside the diagram shown by an arrow at the
/// edge pointing towards it; then one legend of what is drawn where it crosses neither shape,
/// the curve nor the kept shape's legend. step is what the step solver made of the chain.
void drawOverDiagram(TCanvas &canvas, const TChainPicture &chain,
                     const calc_unit::TStepResult &step, const calc_unit::TEquilibrium &eq,
                     const TOverDiagram &over);
/// The rows of the legend drawOverDiagram draws, from the top.
QStringList overDiagramLegend(const TChainPicture &chain, const calc_unit::TStepResult &step,
                              const calc_unit::TEquilibrium &eq, const TOverDiagram &over);
/// drawOverDiagram of the true shape alone.
void drawTrueShape(TCanvas &canvas, const TChainPicture &chain, const calc_unit::TStepResult &step,
                   const calc_unit::TEquilibrium &eq);
/// The rows of the legend drawTrueShape draws, from the top.
QStringList trueShapeLegend(const TChainPicture &chain, const calc_unit::TStepResult &step,
                            const calc_unit::TEquilibrium &eq);

/// A text of the force polygon as placed: its lines from the top down, each in its own font and
/// of its measured size (logical pixels), the box they fill, and the leader line from what it
/// names where the text stands away from it (null otherwise).
struct TPolygonLabel {
    struct TLine {
        QString text;
        TCanvas::TFont font;
        QSizeF size;
    };
    QList<TLine> lines;
    /// How the lines stand in the box: Qt::AlignLeft, Qt::AlignRight or Qt::AlignHCenter.
    Qt::Alignment align = Qt::AlignLeft;
    QRectF box;
    QLineF leader;
};
/// A straight line of the force polygon, what it stands for and its pen.
struct TPolygonStroke {
    enum class TKind { load, ray, tick, guide, leader, scale };
    TKind kind;
    QLineF line;
    QColor colour;
    int width;
    TPenStyle style = TPenStyle::psSolid;
};
/// The force polygon laid out on a picture, logical pixels: its lines in drawing order, the
/// pole's dot and the texts.
struct TForcePolygon {
    QList<TPolygonStroke> strokes;
    /// The pole's dot; empty where there is no pole (a taut chain, or no equilibrium).
    QRectF pole;
    QList<TPolygonLabel> labels;
    /// The least picture height, logical pixels, at which the polygon stands as large as here:
    /// a taller picture leaves room under it unused.
    double height = 0;
};
/// The force polygon of eq (of chain's inputs) laid out on a width x height picture, true to one
/// force scale: the load line, the pole at distance H, a ray per segment parallel to it and as
/// long as its force; the names of the forces (T, W, V, H), the force scale and a title naming
/// the chain, with the sentence of a chain that does not simply hang below it when withSentence.
/// No text meets another, a ray, the load line or the pole; one that finds no room beside what it
/// names stands a little away with a leader line to it. Texts are measured on canvas.
TForcePolygon layoutForcePolygon(TCanvas &canvas, const calc_unit::TProblem &problem,
                                 const calc_unit::TEquilibrium &eq, int width, int height,
                                 bool withSentence);
/// The force polygon of layoutForcePolygon drawn on a white width x height picture: tension and
/// compression in their colours, a slack line's ray dotted.
void drawForcePolygon(TCanvas &canvas, const calc_unit::TProblem &problem,
                      const calc_unit::TEquilibrium &eq, int width, int height, bool withSentence);
/// A text of the results panel as placed: the top-left corner of its cell, its font and the
/// cell's measured size.
struct TPanelText {
    QString text;
    QPoint at;
    TCanvas::TFont font;
    QSize size;
};
/// The results panel's texts, top down, of the step solver's answer where it ran and of the
/// exact equilibrium eq otherwise; none where there is no answer. Each segment and joint has a
/// heading and a line a value where those rows fit above the time, one row in a table
/// otherwise; a table longer than 12 rows lists its first and last six and a line for those
/// between. Headings name the problem's length unit. Texts are measured on canvas.
QList<TPanelText> panelTexts(TCanvas &canvas, const calc_unit::TProblem &problem,
                             const calc_unit::TStepResult &step, const calc_unit::TEquilibrium &eq,
                             int width, const QString &elapsedText);
/// Paints the whole results panel: panelTexts, or "limits exceeded" and the step solver's log
/// of a failed solve when processInfo; elapsedText is the stopwatch's reading of the solve
/// shown, and empty for no time row at all.
void paintResults(TCanvas &canvas, const calc_unit::TProblem &problem,
                  const calc_unit::TStepResult &step, const calc_unit::TEquilibrium &eq,
                  bool processInfo, int width, int height, const QString &elapsedText);
/// Writes value at line y with its decimal point at x = 100, three truncated decimals.
void writeNumber(TCanvas &canvas, int y, double value);
/// Lists log from y = 50 down, oldest first.
void showInfoLines(TCanvas &canvas, const calc_unit::TInfoLog &log);

/// Width of the frame frameControl draws around a control, pixels.
inline constexpr int frameWidth = 3;
/// The frameWidth frame just outside bounds: topLeft colour on top and left, bottomRight below
/// and right.
void frameControl(TCanvas &canvas, QRect bounds, QColor topLeft, QColor bottomRight);
/// The bars mode icon, 60 x 60.
void drawBarIcon(TCanvas &canvas);
/// The lines/loads mode icon, 60 x 60.
void drawLineIcon(TCanvas &canvas);
/// One small weight of the lines icon hanging from (x, y).
void drawHangingWeight(TCanvas &canvas, int x, int y);
/// The program's icon: the bars icon, drawn afresh at each of programIconSizes.
QIcon programIcon();
/// Fills picture with the logo: the program's name, underlined as a link, centred on a
/// transparent ground of size logical pixels (the picture's pixel ratio gives its resolution).
void drawLogo(QImage &picture, QSize size);

}  // namespace Unit1
