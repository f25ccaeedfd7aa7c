// SPDX-License-Identifier: GPL-3.0-or-later
#include <QtTest>
#include <cmath>
#include <tuple>
#include <vector>

#include "drawing/Unit1_drawing.h"
#include "drawing/colours.h"
#include "drawing/diagram_geometry.h"
#include "model/calc_unit.h"
#include "model/catenary.h"
#include "model/statics.h"
#include "tests/drawing/hanging.h"
#include "tests/drawing/pixels.h"
#include "tests/support/chains.h"

using Unit1::TBrushStyle;
using Unit1::TCanvas;

namespace {

/// A chain on base 20 in its view (scale 1, support 1 at (24, 24)) with the shape given: the
/// drawing shows whatever vectors it is handed. With 48 pixels to the unit, the shapes below put
/// their joints on whole pixels, worked out by hand in the comments.
Unit1::TChainPicture shapedPicture(bool loadsMode, int lineCount) {
    const std::vector<double> lengths(static_cast<std::size_t>(lineCount), 10);
    const std::vector<double> loads(static_cast<std::size_t>(lineCount - 1), 1);
    const calc_unit::TProblem problem = chains::makeProblem(loadsMode, 20, lengths, loads);
    calc_unit::TSeries<calc_unit::TVector> vectors;
    if (lineCount == 3)
        vectors = {{5, 5}, {10, 2.5}, {5, -7.5}};
    else
        vectors = {{2.5, 5}, {7.5, 2.5}, {7.5, -2.5}, {2.5, -5}};
    return {problem, vectors, Unit1::diagramView(problem, calc_unit::TEquilibrium{})};
}

/// The points of shapedPicture in pixels, support 1 first.
QList<QPoint> shapedPixels(int lineCount) {
    // (5, 5), (15, 7.5), (20, 0) and (2.5, 5), (10, 7.5), (17.5, 5), (20, 0) in model units.
    if (lineCount == 3) return {{24, 24}, {264, 264}, {744, 384}, {984, 24}};
    return {{24, 24}, {144, 264}, {504, 384}, {864, 264}, {984, 24}};
}

QImage diagram(const Unit1::TChainPicture &chain) {
    QImage image = pixels::blank(Unit1::diagramWidth, Unit1::diagramHeight);
    TCanvas canvas(&image);
    Unit1::drawDiagram(canvas, chain, image.width(), image.height());
    canvas.Flush();
    return image;
}

/// The 10-pixel white disc with a black rim on black, as the supports and bar joints show it.
const QStringList disc{
    "##########", "###....###", "##......##", "#........#", "#........#",
    "#........#", "#........#", "##......##", "###....###", "##########",
};

/// The rim of the 10-pixel circle.
const QStringList ring{
    "...####...", ".##....##.", ".#......#.", "#........#", "#........#",
    "#........#", "#........#", ".#......#.", ".##....##.", "...####...",
};

}  // namespace

namespace Unit1 {

/// A view as QCOMPARE shows it when two differ.
char *toString(const TDiagramView &view) {
    return QTest::toString(QStringLiteral("scale %1, origin (%2, %3), base %4 px, height %5 px")
                               .arg(view.scale)
                               .arg(view.origin.x())
                               .arg(view.origin.y())
                               .arg(view.basePx)
                               .arg(view.heightPx));
}

}  // namespace Unit1

class TestDiagram : public QObject {
    Q_OBJECT
  private slots:
    void gridLines();
    void sidewaysLoadsLeanTheirStrings();
    void gridAfterOtherViews_data();
    void gridAfterOtherViews();
    void axes_data();
    void axes();
    void scaleNumbers_data();
    void scaleNumbers();
    void supports_data();
    void supports();
    void settingsLeftBehind();
    void bars_data();
    void bars();
    void tiesToEven();
    void linesLoads_data();
    void linesLoads();
    void laterJointOnTop();
    void viewOfTheBase_data();
    void viewOfTheBase();
    void viewHoldsTheChain_data();
    void viewHoldsTheChain();
    void numberRoom();
    void everyChain_data();
    void everyChain();
    void thinning_data();
    void thinning();
    void unitsCaption_data();
    void unitsCaption();
    void catenary_data();
    void catenary();
    void outsideJoints_data();
    void outsideJoints();
};

void TestDiagram::gridLines() {
    QImage image = pixels::blank(Unit1::diagramWidth, Unit1::diagramHeight);
    {
        TCanvas canvas(&image);
        Unit1::drawGrid(canvas, Unit1::TDiagramView{}, image.width(), image.height());
    }
    // Column 1 and row 1 lie between the vertical and between the horizontal lines.
    const auto expected = [](int at) {
        return at % 24 != 0 ? '.' : (at + 24) % 48 == 0 ? 'M' : 'm';
    };
    int rows = 0;
    for (int y = 0; y < image.height(); ++y) {
        QCOMPARE(pixels::charOf(image.pixel(1, y)), expected(y));
        rows += y % 24 == 0;
    }
    int columns = 0;
    for (int x = 0; x < image.width(); ++x) {
        QCOMPARE(pixels::charOf(image.pixel(x, 1)), expected(x));
        columns += x % 24 == 0;
    }
    QCOMPARE(rows, 36);
    QCOMPARE(columns, 43);
    // The vertical line's colour shows at every crossing.
    QCOMPARE(pixels::charOf(image.pixel(48, 72)), 'm');
    QCOMPARE(pixels::charOf(image.pixel(72, 48)), 'M');
    QCOMPARE(pixels::charOf(image.pixel(1008, 840)), 'm');
}

void TestDiagram::gridAfterOtherViews_data() {
    QTest::addColumn<double>("zoom");
    QTest::newRow("1") << 1.0;
    QTest::newRow("1.5") << 1.5;
    QTest::newRow("2") << 2.0;
}

// A redraw copies the grid its cache kept from the last one at its view: the grid of one view is
// what a first drawing without a cache gives, whatever views, sizes and zooms came before it.
void TestDiagram::gridAfterOtherViews() {
    QFETCH(double, zoom);
    const auto grid = [](const Unit1::TDiagramView &view, QSize size, double scale,
                         Unit1::TGridCache *cache) {
        QImage image(static_cast<int>(std::lround(size.width() * scale)),
                     static_cast<int>(std::lround(size.height() * scale)), QImage::Format_RGB32);
        image.setDevicePixelRatio(scale);
        image.fill(Qt::black);
        TCanvas canvas(&image);
        if (cache)
            Unit1::drawGrid(canvas, view, size.width(), size.height(), *cache);
        else
            Unit1::drawGrid(canvas, view, size.width(), size.height());
        canvas.Flush();
        return image;
    };
    const Unit1::TDiagramView view{0.5, {24, 24}, 960, 0};
    Unit1::TDiagramView moved = view;
    moved.origin = {72, 120};
    Unit1::TDiagramView coarser = view;
    coarser.scale = 2;
    const QSize full(Unit1::diagramWidth, Unit1::diagramHeight);
    // Each differs from the one before it in one way only.
    const QSize small(400, 300);
    const auto sequence = {std::tuple{view, full, zoom}, std::tuple{moved, full, zoom},
                           std::tuple{view, full, zoom}, std::tuple{coarser, full, zoom},
                           std::tuple{view, full, zoom}, std::tuple{view, full, 2 * zoom},
                           std::tuple{view, full, zoom}, std::tuple{moved, small, zoom},
                           std::tuple{moved, full, zoom}};
    Unit1::TGridCache kept;
    for (const auto &[shown, size, scale] : sequence)
        QCOMPARE(grid(shown, size, scale, &kept), grid(shown, size, scale, nullptr));
}

void TestDiagram::axes_data() {
    QTest::addColumn<QPoint>("origin");

    QTest::newRow("support 1 in the corner") << QPoint(Unit1::originPx, Unit1::originPx);
    QTest::newRow("support 1 moved in") << QPoint(120, 216);
}

void TestDiagram::axes() {
    QFETCH(QPoint, origin);

    Unit1::TDiagramView view;
    view.origin = origin;
    QImage image = pixels::blank(Unit1::diagramWidth, Unit1::diagramHeight);
    {
        TCanvas canvas(&image);
        Unit1::drawGrid(canvas, view, image.width(), image.height());
    }
    const int ox = origin.x();
    const int oy = origin.y();
    // Two pixels wide, from support 1 along both axes to the far edges.
    QCOMPARE(pixels::art(image, QRect(610, oy - 2, 1, 4)), (QStringList{".", "r", "r", "."}));
    QCOMPARE(pixels::art(image, QRect(1006, oy - 1, 3, 2)), (QStringList{"rrr", "rrr"}));
    QCOMPARE(pixels::art(image, QRect(ox - 2, 610, 4, 1)), QStringList{".rr."});
    QCOMPARE(pixels::art(image, QRect(ox - 1, 838, 2, 3)), (QStringList{"rr", "rr", "rr"}));
    // Nothing red left of or above support 1.
    for (int x = 0; x < ox - 2; ++x) QVERIFY(pixels::charOf(image.pixel(x, oy)) != 'r');
    for (int y = 0; y < oy - 2; ++y) QVERIFY(pixels::charOf(image.pixel(ox, y)) != 'r');
}

void TestDiagram::scaleNumbers_data() {
    QTest::addColumn<double>("scale");
    QTest::addColumn<QPoint>("origin");
    QTest::addColumn<QStringList>("labels");

    const QPoint corner(Unit1::originPx, Unit1::originPx);
    QTest::newRow("1") << 1.0 << corner << QStringList{"5", "10", "15", "20"};
    QTest::newRow("0.1") << 0.1 << corner << QStringList{"0.5", "1", "1.5", "2"};
    QTest::newRow("0.2") << 0.2 << corner << QStringList{"1", "2", "3", "4"};
    // Finer than a tenth, as a fitted view may be: each number with the places it needs.
    QTest::newRow("0.05") << 0.05 << corner << QStringList{"0.25", "0.5", "0.75", "1"};
    QTest::newRow("0.001") << 0.001 << corner << QStringList{"0.005", "0.01", "0.015", "0.02"};
    QTest::newRow("50") << 50.0 << corner << QStringList{"250", "500", "750", "1000"};
    // Beyond the steps' table, for a base above 1000.
    QTest::newRow("500") << 500.0 << corner << QStringList{"2500", "5000", "7500", "10000"};
    QTest::newRow("moved in") << 2.0 << QPoint(72, 120) << QStringList{"10", "20", "30", "40"};
}

void TestDiagram::scaleNumbers() {
    QFETCH(double, scale);
    QFETCH(QPoint, origin);
    QFETCH(QStringList, labels);

    Unit1::TDiagramView view;
    view.scale = scale;
    view.origin = origin;
    QImage image = pixels::blank(Unit1::diagramWidth, Unit1::diagramHeight);
    {
        TCanvas canvas(&image);
        Unit1::drawGrid(canvas, view, image.width(), image.height());
    }
    // Labels that would start beyond the picture's edge are not looked for.
    for (int i = 1; i <= 4; ++i) {
        const QPoint along = origin + QPoint(240 * i + 3, -17);
        const QPoint down = origin + QPoint(3, 240 * i - 15);
        if (along.x() < image.width()) pixels::compareText(image, along, labels[i - 1], 16, false);
        if (down.y() < image.height()) pixels::compareText(image, down, labels[i - 1], 16, false);
    }
    // The text has no background: the grid shows through the label's cell.
    QCOMPARE(pixels::charOf(image.pixel(origin + QPoint(243, -24))), 'm');
}

void TestDiagram::supports_data() {
    QTest::addColumn<Unit1::TDiagramView>("view");

    QTest::newRow("after a reset") << Unit1::TDiagramView{};
    QTest::newRow("short base") << Unit1::TDiagramView{1, {24, 24}, 101, 0};
    QTest::newRow("support 2 higher") << Unit1::TDiagramView{1, {72, 408}, 480, 312};
    QTest::newRow("support 2 lower") << Unit1::TDiagramView{1, {24, 72}, 700, -500};
}

void TestDiagram::supports() {
    QFETCH(Unit1::TDiagramView, view);

    QImage image = pixels::blank(Unit1::diagramWidth, Unit1::diagramHeight);
    {
        TCanvas canvas(&image);
        Unit1::drawGrid(canvas, view, image.width(), image.height());
        Unit1::drawSupports(canvas, view);
    }
    const QStringList blockRow(5, QStringLiteral("####################"));
    QStringList block = blockRow;
    for (const QString &row : disc) block << "#####" + row + "#####";
    block << blockRow;
    for (const QPoint b : {view.origin, view.origin + QPoint(view.basePx, -view.heightPx)}) {
        const int top = b.y() - 10;
        QCOMPARE(pixels::art(image, QRect(b.x() - 10, top, 20, 20)), block);
        // Nothing black just outside the block.
        QCOMPARE(pixels::ink(image, QRect(b.x() - 11, top + 20, 22, 1)),
                 QStringList(QString(22, '.')));
        QCOMPARE(pixels::ink(image, QRect(b.x() + 10, top, 1, 20)), QStringList(20, "."));
        QCOMPARE(pixels::ink(image, QRect(b.x() - 11, top, 1, 20)), QStringList(20, "."));
    }
}

void TestDiagram::settingsLeftBehind() {
    QImage image = pixels::blank(100, 100);
    TCanvas canvas(&image);
    canvas.Font.Bold = true;
    const Unit1::TDiagramView view;
    Unit1::drawGrid(canvas, view, image.width(), image.height());
    QCOMPARE(canvas.Pen.Color, QColor(Qt::red));
    QCOMPARE(canvas.Pen.Width, 2);
    QCOMPARE(canvas.Brush.Color, QColor(Qt::white));
    QCOMPARE(canvas.Brush.Style, TBrushStyle::bsClear);
    QCOMPARE(canvas.Font.Name, QStringLiteral("arial"));
    QCOMPARE(canvas.Font.Height, 16);
    QCOMPARE(canvas.Font.Bold, false);
    QCOMPARE(canvas.Font.Color, QColor(Qt::black));
    Unit1::drawSupports(canvas, view);
    QCOMPARE(canvas.Pen.Color, QColor(Qt::black));
    QCOMPARE(canvas.Pen.Width, 1);
    QCOMPARE(canvas.Brush.Color, QColor(Qt::white));
    QCOMPARE(canvas.Brush.Style, TBrushStyle::bsSolid);
}

void TestDiagram::bars_data() {
    QTest::addColumn<int>("lineCount");

    QTest::newRow("three bars") << 3;
    QTest::newRow("four bars") << 4;
}

void TestDiagram::bars() {
    QFETCH(int, lineCount);

    const Unit1::TChainPicture chain = shapedPicture(false, lineCount);
    const QImage image = diagram(chain);
    const QList<QPoint> points = shapedPixels(lineCount);
    for (QPoint p : points)
        QCOMPARE(pixels::art(image, QRect(p - QPoint(5, 5), QSize(10, 10))), disc);
    for (int k = 1; k < points.size(); ++k) {
        // Half-way along each bar it is solid black for 15 pixels across its middle.
        const QPoint mid = (points[k - 1] + points[k]) / 2;
        const calc_unit::TVector v = chain.vectors[k];
        const double len = std::hypot(v.x, v.y);
        for (int s = -7; s <= 7; ++s) {
            const QPoint across(int(std::lround(mid.x() - s * v.y / len)),
                                int(std::lround(mid.y() + s * v.x / len)));
            QCOMPARE(pixels::charOf(image.pixel(across)), '#');
        }
    }
}

void TestDiagram::tiesToEven() {
    const Unit1::TChainPicture chain{
        calc_unit::TProblem{}, calc_unit::TSeries<calc_unit::TVector>(3, {10.5 / 48, 0}), {}};
    QImage image = pixels::blank(120, 60);
    {
        TCanvas canvas(&image);
        canvas.Brush.Style = TBrushStyle::bsSolid;
        Unit1::drawBars(canvas, chain);
    }
    // Discs at x = 24, 34, 45 and 56 (34.5, 45.0 and 55.5 rounded to even): the white insides
    // of the middle row are x - 4 .. x + 3.
    QString row;
    for (int x = 14; x < 68; ++x) {
        bool inside = x < 24 - 7 || x > 56 + 7;
        for (int c : {24, 34, 45, 56}) inside = inside || (x >= c - 4 && x <= c + 3);
        row += inside ? '.' : '#';
    }
    QCOMPARE(pixels::art(image, QRect(14, 24, 54, 1)), QStringList{row});
}

void TestDiagram::linesLoads_data() {
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<QList<double>>("loads");
    QTest::addColumn<QStringList>("texts");

    QTest::newRow("default three") << 3 << QList<double>{1, 1} << QStringList{"1", "1"};
    QTest::newRow("default four") << 4 << QList<double>{1, 1, 1} << QStringList{"1", "1", "1"};
    QTest::newRow("decimals") << 4 << QList<double>{0.5, 1.25, 2.5}
                              << QStringList{".5", "1.25", "2.5"};
    QTest::newRow("wider than the box")
        << 3 << QList<double>{123456.25, 7} << QStringList{"123456.25", "7"};
}

void TestDiagram::linesLoads() {
    QFETCH(int, lineCount);
    QFETCH(QList<double>, loads);
    QFETCH(QStringList, texts);

    Unit1::TChainPicture chain = shapedPicture(true, lineCount);
    for (int j = 1; j <= loads.size(); ++j) chain.problem.loads[j] = loads[j - 1];
    const QImage image = diagram(chain);
    const QList<QPoint> points = shapedPixels(lineCount);
    for (int j = 1; j < lineCount; ++j) {
        const QPoint p = points[j];
        // Hollow circle: a black rim, and the paper or the grid inside beside the chain line.
        const QStringList circle = pixels::art(image, QRect(p - QPoint(5, 5), QSize(10, 10)));
        bool open = false;
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 10; ++c) {
                if (ring[r][c] == '#') QCOMPARE(circle[r][c], QChar('#'));
                if (r >= 2 && r < 8 && c >= 2 && c < 8) open = open || circle[r][c] != '#';
            }
        QVERIFY(open);
        pixels::compareText(image, p + QPoint(-6, -24), QStringLiteral("[%1]").arg(j), 16, false,
                            true);
        // The string, two pixels wide, down to the box.
        for (int y = p.y() + 6; y < p.y() + 48; ++y)
            QCOMPARE(pixels::art(image, QRect(p.x() - 2, y, 4, 1)),
                     QStringList{"?##?"}.replaceInStrings(
                         "?", QString(pixels::charOf(image.pixel(p.x() - 2, y)))));
        // The box: silver, black rim, 48 x 48 under the joint.
        const QRect box(p.x() - 24, p.y() + 48, 48, 48);
        QCOMPARE(pixels::ink(image, QRect(box.left(), box.top(), 48, 1)),
                 QStringList{QString(48, '#')});
        QCOMPARE(pixels::art(image, QRect(box.left(), box.top() + 1, 3, 1)), QStringList{"#ss"});
        QCOMPARE(pixels::art(image, QRect(box.right() - 1, box.bottom(), 3, 1)).first().left(2),
                 QStringLiteral("##"));
        QCOMPARE(pixels::charOf(image.pixel(box.right() + 1, box.top() + 1)) == 's', false);
        // The load's text centred in the box, halves rounded down.
        QImage probe = pixels::blank(1, 1);
        TCanvas measure(&probe);
        measure.Font.Height = 24;
        measure.Font.Bold = true;
        const QString text = texts[j - 1];
        const int w = measure.TextWidth(text);
        const int h = measure.TextHeight(text);
        const QPoint at(box.left() + int(std::floor((48 - w) / 2.0)),
                        box.top() + int(std::floor((48 - h) / 2.0)));
        pixels::compareText(image, at, text, 24, true, w > 48);
    }
}

void TestDiagram::laterJointOnTop() {
    const Unit1::TChainPicture chain{calc_unit::TProblem{},
                                     {
                                         {2, 2},             // joint 1 at (120, 120)
                                         {0.25, 20.0 / 48},  // joint 2 at (132, 140)
                                         {1, -2},
                                     },
                                     {}};
    QImage image = pixels::blank(300, 300);
    {
        TCanvas canvas(&image);
        Unit1::drawLinesLoads(canvas, chain);
    }
    // Box 2's rims and its string lie over box 1's inside.
    QCOMPARE(pixels::art(image, QRect(107, 200, 3, 1)), QStringList{"s#s"});
    QCOMPARE(pixels::art(image, QRect(140, 187, 1, 3)), (QStringList{"s", "#", "s"}));
    QCOMPARE(pixels::art(image, QRect(130, 176, 4, 1)), QStringList{"s##s"});
}

// A chain the step solver draws is seen in the view of its base, whatever its shape: the base
// 20 squares at most, support 1 in the corner.
void TestDiagram::viewOfTheBase_data() {
    QTest::addColumn<calc_unit::TProblem>("problem");
    QTest::addColumn<Unit1::TDiagramView>("view");

    const QPoint corner(Unit1::originPx, Unit1::originPx);
    QTest::newRow("start-up chain")
        << calc_unit::TProblem{} << Unit1::TDiagramView{1, corner, 960, 0};
    QTest::newRow("four bars, base 1000") << chains::makeProblem(false, 1000, {300, 300, 300, 300})
                                          << Unit1::TDiagramView{50, corner, 960, 0};
    QTest::newRow("small base") << chains::makeProblem(true, 0.3, {0.2, 0.2, 0.2}, {1, 1})
                                << Unit1::TDiagramView{0.1, corner, 144, 0};
    // 600.5 pixels at scale 1 rounds to the even 600.
    QTest::newRow("half a pixel") << chains::makeProblem(true, 600.5 / 48, {5, 5, 5}, {1, 1})
                                  << Unit1::TDiagramView{1, corner, 600, 0};
    // Beyond the steps' table the scales go on.
    QTest::newRow("base 5000") << chains::makeProblem(true, 5000, {2000, 2000, 2000}, {1, 1})
                               << Unit1::TDiagramView{500, corner, 480, 0};
}

void TestDiagram::viewOfTheBase() {
    QFETCH(calc_unit::TProblem, problem);
    QFETCH(Unit1::TDiagramView, view);

    QVERIFY(calc_unit::stepSolverRuns(problem));
    QCOMPARE(Unit1::diagramView(problem, calc_unit::trueEquilibrium(problem)), view);
    QCOMPARE(Unit1::diagramView(problem, calc_unit::TEquilibrium{}), view);
}

/// An equilibrium of problem standing on the inner joints given, model units: a shape for the
/// view to hold whichever solver would find it.
calc_unit::TEquilibrium shapeThrough(const calc_unit::TProblem &problem,
                                     const QList<QPointF> &inner) {
    calc_unit::TEquilibrium eq;
    eq.status = calc_unit::TEquilibriumStatus::hanging;
    eq.lineCount = calc_unit::lineCount(problem);
    eq.joints = {{0, 0}};
    for (const QPointF &p : inner) eq.joints.push_back({p.x(), p.y()});
    eq.joints.push_back({problem.base, -problem.height});
    eq.vectors.clear();
    for (std::size_t k = 1; k < eq.joints.size(); ++k)
        eq.vectors.push_back(
            {eq.joints[k].x - eq.joints[k - 1].x, eq.joints[k].y - eq.joints[k - 1].y});
    return eq;
}

// Any other chain is fitted to the diagram: both supports, every joint, the bars' width and the
// loads' boxes and numbers stand inside it, support 1 on a major grid line so that the grid is
// that of every view, the scale one of 1, 2, 5, 10, ... and not so coarse that the chain is lost
// in a corner. Shapes made by hand put joints where a view must reach for them (left of support
// 1, above both supports, a hundred of them); two rows take the exact solver's own answer.
void TestDiagram::viewHoldsTheChain_data() {
    QTest::addColumn<calc_unit::TProblem>("problem");
    QTest::addColumn<QList<QPointF>>("inner");
    QTest::addColumn<bool>("solverShape");

    using chains::makeProblem;
    QTest::newRow("two lines") << makeProblem(true, 20, {12, 12}, {1})
                               << QList<QPointF>{{10, 6.633}} << false;
    QTest::newRow("two lines, deep")
        << makeProblem(true, 2, {30, 30}, {1}) << QList<QPointF>{{1, 29.983}} << false;
    QTest::newRow("five bars") << makeProblem(false, 20, {5, 5, 5, 5, 5})
                               << QList<QPointF>{{3, 4}, {7, 6.5}, {13, 6.5}, {17, 4}} << false;
    QTest::newRow("support 2 higher") << makeProblem(true, 20, {10, 10, 10}, {1, 1}, 6)
                                      << QList<QPointF>{{5, 8}, {15, 5}} << false;
    QTest::newRow("support 2 lower, bars") << makeProblem(false, 20, {10, 10, 10}, {}, -15)
                                           << QList<QPointF>{{6, 7}, {14, 16}} << false;
    // A joint left of support 1 and one above it.
    QTest::newRow("support 2 far above") << makeProblem(true, 3, {10, 10, 10}, {1, 1}, 25)
                                         << QList<QPointF>{{-3, 5}, {1, -8}} << false;
    QTest::newRow("joint far left, bars")
        << makeProblem(false, 4, {30, 30, 5}, {}, 1) << QList<QPointF>{{-25, 16}, {2, 3}} << false;
    QList<QPointF> parabola;
    for (int k = 1; k < 100; ++k) parabola << QPointF(5 * k, 0.0012 * 5 * k * (500 - 5 * k));
    QTest::newRow("a hundred lines")
        << makeProblem(true, 500, std::vector<double>(100, 6), std::vector<double>(99, 1))
        << parabola << false;
    QTest::newRow("tiny") << makeProblem(true, 1e-3, {6e-4, 6e-4}, {1})
                          << QList<QPointF>{{5e-4, 3.3e-4}} << false;
    // The exact solver's own answers, with and without a shape.
    QTest::newRow("no shape") << makeProblem(true, 31, {10, 10}, {1}) << QList<QPointF>{} << true;
    QTest::newRow("solver's answer, two lines")
        << makeProblem(true, 20, {12, 12}, {1}) << QList<QPointF>{} << true;
}

void TestDiagram::viewHoldsTheChain() {
    QFETCH(calc_unit::TProblem, problem);
    QFETCH(QList<QPointF>, inner);
    QFETCH(bool, solverShape);

    QVERIFY(!calc_unit::stepSolverRuns(problem));
    calc_unit::TStepResult step;
    calc_unit::solveChain(problem, false, step);
    QVERIFY(!step.ran);
    const calc_unit::TEquilibrium eq =
        solverShape ? calc_unit::trueEquilibrium(problem) : shapeThrough(problem, inner);
    const Unit1::TChainPicture chain = Unit1::chainPicture(problem, step, eq);
    const Unit1::TDiagramView &view = chain.view;
    QCOMPARE(view, Unit1::diagramView(problem, eq));

    // Support 2 where the view puts it, and the shape's last point within a pixel of it.
    const QPoint support2 = view.origin + QPoint(view.basePx, -view.heightPx);
    QVERIFY(std::fabs(view.basePx - problem.base / view.scale * 48) <= 0.5);
    QVERIFY(std::fabs(view.heightPx - problem.height / view.scale * 48) <= 0.5);
    QList<QPoint> points{view.origin, support2};
    if (calc_unit::hasShape(eq)) {
        // The picture shows the exact shape: the step solver drew none.
        QCOMPARE(chain.vectors.count(), eq.vectors.count());
        for (int k = 1; k <= eq.vectors.count(); ++k) {
            QCOMPARE(chain.vectors[k].x, eq.vectors[k].x);
            QCOMPARE(chain.vectors[k].y, eq.vectors[k].y);
        }
        points = Unit1::chainPixels(chain.vectors, view);
        QVERIFY((points.last() - support2).manhattanLength() <= 2);
    }
    // What is drawn around a point: a support's block, a bar's width, or a load's number above
    // and its box below.
    const int side = problem.loadsMode ? 24 : 8;
    const int below = problem.loadsMode ? 96 : 8;
    const int above = problem.loadsMode ? 24 : 8;
    const QRect diagram(0, 0, Unit1::diagramWidth, Unit1::diagramHeight);
    QRect held;
    for (int k = 0; k < points.size(); ++k) {
        const QPoint p = points[k];
        const bool joint = k > 0 && k + 1 < points.size();
        const QRect reach =
            joint ? QRect(p.x() - side, p.y() - above, 2 * side + 1, above + below + 1)
                  : QRect(p.x() - 10, p.y() - 10, 21, 21);
        held |= reach;
        QVERIFY2(diagram.contains(reach),
                 qPrintable(QStringLiteral("point %1 at %2, %3").arg(k).arg(p.x()).arg(p.y())));
    }
    QCOMPARE((view.origin.x() + 24) % 48, 0);
    QCOMPARE((view.origin.y() + 24) % 48, 0);
    const double decade = std::pow(10.0, std::floor(std::log10(view.scale)));
    const double mantissa = view.scale / decade;
    QVERIFY2(std::fabs(mantissa - 1) < 1e-9 || std::fabs(mantissa - 2) < 1e-9 ||
                 std::fabs(mantissa - 5) < 1e-9,
             qPrintable(QString::number(view.scale)));
    QVERIFY2(held.width() > Unit1::diagramWidth / 4 || held.height() > Unit1::diagramHeight / 4,
             qPrintable(QStringLiteral("%1 x %2").arg(held.width()).arg(held.height())));
}

// The fit and the thinning keep room for a joint's number from constants: the widest numbers
// there are must fit in them.
void TestDiagram::numberRoom() {
    QImage probe = pixels::blank(1, 1);
    TCanvas measure(&probe);
    measure.Font.Height = 16;
    QVERIFY(measure.TextWidth(QStringLiteral("[999]")) <= Unit1::numberWidestPx);
    QVERIFY(measure.TextWidth(QStringLiteral("[99]")) - Unit1::numberLeftPx <=
            Unit1::weightHalfWidthPx);
}

namespace {

/// The parts of a mark that must clear every other mark.
QList<QRect> partsOf(const Unit1::TJointMark &mark) {
    QList<QRect> parts;
    for (const QRect &r : {mark.number, mark.string, mark.box, mark.load, mark.disc})
        if (!r.isEmpty()) parts << r;
    return parts;
}

/// The solved picture of problem with the marks the diagram keeps.
struct Solved {
    Unit1::TChainPicture chain;
    calc_unit::TEquilibrium eq;
};

Solved solved(const calc_unit::TProblem &problem) {
    calc_unit::TStepResult step;
    calc_unit::solveChain(problem, false, step);
    const calc_unit::TEquilibrium eq = calc_unit::trueEquilibrium(problem);
    return {Unit1::chainPicture(problem, step, eq), eq};
}

}  // namespace

// A load that pulls sideways hangs its box on a string along the load, its size written in it;
// a load that hangs straight down keeps its string plumb.
void TestDiagram::sidewaysLoadsLeanTheirStrings() {
    calc_unit::TProblem problem = chains::makeProblem(true, 20, {6, 6, 6, 6}, {1, 1, 1});
    problem.sideLoads = {1, 0, -2};
    const Solved s = solved(problem);
    QImage image(Unit1::diagramWidth, Unit1::diagramHeight, QImage::Format_RGB32);
    TCanvas canvas(&image);
    const QList<Unit1::TJointMark> marks = Unit1::jointMarks(canvas, s.chain);
    QCOMPARE(marks.size(), 3);
    for (const Unit1::TJointMark &mark : marks) {
        const int j = mark.joint;
        const QPoint hook(mark.box.left() + mark.box.width() / 2, mark.box.top());
        const QPoint string = hook - mark.at;
        // The string's direction is the load's, y downward, within a pixel's rounding.
        const double across = problem.sideLoads[j] * string.y() - problem.loads[j] * string.x();
        QVERIFY2(std::fabs(across) <= 1.5 * std::hypot(problem.sideLoads[j], problem.loads[j]),
                 qPrintable(QStringLiteral("joint %1").arg(j)));
        QVERIFY(string.y() > 0);
    }
    QCOMPARE(marks[1].box.left() + marks[1].box.width() / 2, marks[1].at.x());
    QVERIFY(marks[0].box.center().x() > marks[0].at.x());
    QVERIFY(marks[2].box.center().x() < marks[2].at.x());
}

void TestDiagram::everyChain_data() {
    hanging::addRows();
}

// Whatever the count and the heights of the supports, the diagram holds the whole chain: nothing
// is drawn beyond it, every joint and what it carries stands inside, and no two numbers or boxes
// (or, for bars, discs) meet.
void TestDiagram::everyChain() {
    QFETCH(calc_unit::TProblem, stated);

    const calc_unit::TProblem &problem = stated;

    const Solved s = solved(problem);
    QVERIFY(calc_unit::hasShape(s.eq));
    const Unit1::TChainPicture &chain = s.chain;
    const int n = calc_unit::lineCount(problem);
    const QRect diagram(0, 0, Unit1::diagramWidth, Unit1::diagramHeight);

    // Drawn on a larger picture, nothing lands beyond the diagram but what the grid alone puts
    // there (a scale number cut by the edge).
    QImage image(Unit1::diagramWidth + 64, Unit1::diagramHeight + 64, QImage::Format_RGB32);
    image.fill(Qt::gray);
    QImage grid = image.copy();
    QList<Unit1::TJointMark> marks;
    {
        TCanvas canvas(&image);
        Unit1::drawDiagram(canvas, chain, Unit1::diagramWidth, Unit1::diagramHeight);
        marks = Unit1::jointMarks(canvas, chain);
    }
    {
        TCanvas canvas(&grid);
        Unit1::drawGrid(canvas, chain.view, Unit1::diagramWidth, Unit1::diagramHeight);
    }
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!diagram.contains(x, y) && image.pixel(x, y) != grid.pixel(x, y))
                QFAIL(qPrintable(QStringLiteral("drawn at %1, %2").arg(x).arg(y)));

    // Both supports and every joint with its block, circle or bar inside.
    const QList<QPoint> points = Unit1::chainPixels(chain.vectors, chain.view);
    const QPoint support2 = chain.view.origin + QPoint(chain.view.basePx, -chain.view.heightPx);
    QVERIFY((points.last() - support2).manhattanLength() <= 2);
    for (const QPoint p : points)
        QVERIFY(diagram.contains(QRect(p - QPoint(10, 10), QSize(21, 21))));

    // Marks at joints k, 2k, ... up to the last joint, inside, none meeting another.
    QVERIFY(!marks.isEmpty());
    const int k = marks.first().joint;
    for (qsizetype i = 0; i < marks.size(); ++i) QCOMPARE(marks[i].joint, k * int(i + 1));
    QVERIFY(marks.last().joint + k >= n);
    for (qsizetype a = 0; a < marks.size(); ++a) {
        for (const QRect &part : partsOf(marks[a])) QVERIFY(diagram.contains(part));
        for (qsizetype b = a + 1; b < marks.size(); ++b)
            for (const QRect &pa : partsOf(marks[a]))
                for (const QRect &pb : partsOf(marks[b]))
                    QVERIFY2(!pa.intersects(pb), qPrintable(QStringLiteral("joints %1 and %2")
                                                                .arg(marks[a].joint)
                                                                .arg(marks[b].joint)));
    }
    // Two and five segments leave room at every joint; forty lines do not; the discs of these
    // bars never meet.
    if (n <= 5 || !problem.loadsMode) QCOMPARE(k, 1);
    if (n == 40 && problem.loadsMode) QVERIFY(k > 1);

    // Each mark drawn where it stands: a number and a framed box, or a white disc.
    for (const Unit1::TJointMark &mark : marks) {
        if (problem.loadsMode) {
            pixels::compareText(image, mark.number.topLeft(),
                                QStringLiteral("[%1]").arg(mark.joint), 16, false, true);
            for (const QPoint corner : {mark.box.topLeft(), mark.box.topRight(),
                                        mark.box.bottomLeft(), mark.box.bottomRight()})
                QCOMPARE(pixels::charOf(image.pixel(corner)), '#');
        } else {
            QCOMPARE(pixels::charOf(image.pixel(mark.at)), '.');
            QCOMPARE(pixels::charOf(image.pixel(mark.at - QPoint(5, 0))), '#');
        }
    }
}

// Joints on a level line so close that their marks meet are marked every k-th, k the smallest
// that gives room: boxes 48 wide, discs 10 wide, and the discs at both ends are always there.
void TestDiagram::thinning_data() {
    QTest::addColumn<bool>("loadsMode");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("spacing");
    QTest::addColumn<int>("step");

    QTest::newRow("boxes with room") << true << 10 << 60 << 1;
    QTest::newRow("boxes 30 apart") << true << 10 << 30 << 2;
    QTest::newRow("boxes 20 apart") << true << 10 << 20 << 3;
    QTest::newRow("boxes 13 apart") << true << 12 << 13 << 4;
    QTest::newRow("discs with room") << false << 10 << 12 << 1;
    QTest::newRow("discs 6 apart") << false << 10 << 6 << 2;
    // Every second would leave joint 10 against the end's disc.
    QTest::newRow("discs 6 apart, the end in the way") << false << 11 << 6 << 3;
}

void TestDiagram::thinning() {
    QFETCH(bool, loadsMode);
    QFETCH(int, count);
    QFETCH(int, spacing);
    QFETCH(int, step);

    const double each = spacing / 48.0;
    const calc_unit::TProblem problem =
        chains::makeProblem(loadsMode, count * each, std::vector<double>(std::size_t(count), each),
                            std::vector<double>(std::size_t(count - 1), 1));
    QVERIFY(!calc_unit::stepSolverRuns(problem));
    const Unit1::TChainPicture chain{problem,
                                     calc_unit::TSeries<calc_unit::TVector>(count, {each, 0}),
                                     {1, {24, 120}, count * spacing, 0}};
    QImage image = pixels::blank(Unit1::diagramWidth, Unit1::diagramHeight);
    TCanvas canvas(&image);
    const QList<Unit1::TJointMark> marks = Unit1::jointMarks(canvas, chain);
    QList<int> joints;
    for (const Unit1::TJointMark &mark : marks) joints << mark.joint;
    QList<int> expected;
    for (int j = step; j < count; j += step) expected << j;
    QCOMPARE(joints, expected);
}

// The units the problem gives are named after the horizontal scale numbers: the length unit, and
// the loads' unit where the diagram shows loads. Nothing else changes.
void TestDiagram::unitsCaption_data() {
    QTest::addColumn<calc_unit::TProblem>("problem");
    QTest::addColumn<calc_unit::TUnits>("units");
    QTest::addColumn<QString>("caption");

    QTest::newRow("lines, both units")
        << hanging::problem(true, 40, 0) << calc_unit::TUnits{"kN", "m"} << "m, loads in kN";
    QTest::newRow("bars show no loads")
        << hanging::problem(false, 12, 0.8) << calc_unit::TUnits{"kN", "m"} << "m";
    QTest::newRow("the loads' unit alone")
        << hanging::problem(true, 5, -0.8) << calc_unit::TUnits{"kN", ""} << "loads in kN";
    QTest::newRow("the start-up chain")
        << calc_unit::TProblem{} << calc_unit::TUnits{"", "ft"} << "ft";
}

void TestDiagram::unitsCaption() {
    QFETCH(calc_unit::TProblem, problem);
    QFETCH(calc_unit::TUnits, units);
    QFETCH(QString, caption);

    const QImage plain = diagram(solved(problem).chain);
    problem.units = units;
    const Unit1::TChainPicture chain = solved(problem).chain;
    const QImage named = diagram(chain);
    QRect diff;
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x)
            if (plain.pixel(x, y) != named.pixel(x, y)) diff |= QRect(x, y, 1, 1);
    // Only the caption's ink, in the row of the numbers above the horizontal axis.
    QVERIFY(!diff.isEmpty());
    const int axis = chain.view.origin.y();
    QVERIFY2(diff.top() >= axis - 17 && diff.bottom() < axis,
             qPrintable(QStringLiteral("%1..%2 by the axis at %3")
                            .arg(diff.top())
                            .arg(diff.bottom())
                            .arg(axis)));
    QImage alone = pixels::blank(400, 40);
    {
        TCanvas canvas(&alone);
        canvas.Font.Height = 14;
        canvas.Brush.Style = TBrushStyle::bsClear;
        canvas.TextOut(0, 0, caption);
    }
    const QRect ink = pixels::boundsOf(alone, qRgb(255, 255, 255), alone.rect());
    QCOMPARE(diff.size(), ink.size());
    QCOMPARE(pixels::ink(named, diff), pixels::ink(alone, ink));
}

// The catenary of the chain's length runs as a thin line of its own colour from support 1's
// pixel to support 2's, in the diagram's mapping, without a gap.
void TestDiagram::catenary_data() {
    QTest::addColumn<calc_unit::TProblem>("problem");

    QTest::newRow("the start-up chain") << calc_unit::TProblem{};
    QTest::newRow("40 lines") << hanging::problem(true, 40, 0);
    QTest::newRow("40 bars, support 2 higher") << hanging::problem(false, 40, 0.8);
    QTest::newRow("12 lines, support 2 lower") << hanging::problem(true, 12, -0.8);
}

void TestDiagram::catenary() {
    QFETCH(calc_unit::TProblem, problem);

    const Unit1::TChainPicture chain = solved(problem).chain;
    const std::optional<calc_unit::TCatenary> curve =
        calc_unit::catenaryOf(problem.base, problem.height, calc_unit::lineSum(problem));
    QVERIFY(curve);
    QImage image = pixels::blank(Unit1::diagramWidth, Unit1::diagramHeight);
    {
        TCanvas canvas(&image);
        Unit1::drawCatenary(canvas, chain, *curve);
    }
    const QRgb colour = Unit1::colours::catenary.rgb();
    const Unit1::TDiagramView &view = chain.view;
    const QPoint support1 = view.origin;
    const QPoint support2 = view.origin + QPoint(view.basePx, -view.heightPx);
    QCOMPARE(image.pixel(support1), colour);
    QCOMPARE(image.pixel(support2), colour);

    const double perUnit = 48 / view.scale;
    int drawn = 0;
    for (int x = 0; x < image.width(); ++x) {
        int inColumn = 0;
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixel(x, y) == Unit1::colours::white.rgb()) continue;
            QCOMPARE(image.pixel(x, y), colour);
            ++inColumn;
            // Within a pixel and a half of the curve.
            const calc_unit::TVector at{(x - support1.x()) / perUnit, (y - support1.y()) / perUnit};
            QVERIFY2(calc_unit::catenaryDistance(*curve, at) * perUnit <= 1.5,
                     qPrintable(QStringLiteral("%1, %2").arg(x).arg(y)));
        }
        // Every column between the supports holds the curve.
        if (x >= support1.x() && x <= support2.x()) QVERIFY(inColumn > 0);
        drawn += inColumn;
    }
    // Thin: where it runs flat, a pixel or two a column.
    const int flat = support1.x() + int(std::lround(curve->lowest.x * perUnit));
    if (flat > support1.x() && flat < support2.x()) {
        int inColumn = 0;
        for (int y = 0; y < image.height(); ++y) inColumn += image.pixel(flat, y) == colour;
        QVERIFY(inColumn <= 2);
    }
    QVERIFY(drawn >= support2.x() - support1.x());
}

// The step solver's view of a 3- or 4-segment chain is fixed by its base, so the true shape
// drawn over it can leave the diagram: each true joint outside it is shown by an arrow at the
// edge, pointing towards it, and the legend says what the arrow means. A chain whose true
// joints are all inside has no arrow and no such row.
void TestDiagram::outsideJoints_data() {
    QTest::addColumn<calc_unit::TProblem>("chain");
    QTest::addColumn<bool>("outside");
    QTest::newRow("folded bars, a joint at x = -0.69")
        << chains::makeProblem(false, 16, {2, 18, 2, 2}) << true;
    QTest::newRow("three lines") << calc_unit::TProblem{} << false;
    QTest::newRow("four bars") << chains::makeProblem(false, 20, {8, 8, 8, 8}) << false;
}

void TestDiagram::outsideJoints() {
    QFETCH(calc_unit::TProblem, chain);
    QFETCH(bool, outside);
    calc_unit::TStepResult step;
    calc_unit::solveChain(chain, false, step);
    const calc_unit::TEquilibrium eq = calc_unit::trueEquilibrium(chain);
    const Unit1::TChainPicture picture = Unit1::chainPicture(chain, step, eq);
    QImage image = pixels::blank(Unit1::diagramWidth, Unit1::diagramHeight);
    {
        TCanvas canvas(&image);
        Unit1::drawDiagram(canvas, picture, Unit1::diagramWidth, Unit1::diagramHeight);
        Unit1::drawTrueShape(canvas, picture, step, eq);
    }
    const QRect diagram = image.rect();
    const QList<QPoint> joints = Unit1::chainPixels(eq.vectors, picture.view);
    int away = 0;
    for (qsizetype k = 1; k + 1 < joints.size(); ++k) {
        const QPoint joint = joints[k];
        if (diagram.contains(joint)) continue;
        ++away;
        // Halfway along the arrow, from a tip a few pixels inside the edge nearest the joint
        // back into the diagram, the arrow is filled in the true shape's colour, wider than a
        // line of the shape.
        const QPoint tip(std::clamp(joint.x(), 3, diagram.right() - 3),
                         std::clamp(joint.y(), 3, diagram.bottom() - 3));
        const QPointF d = QPointF(joint - tip) / QLineF(tip, joint).length();
        const QPointF middle = QPointF(tip) - d * 10;
        for (const double across : {-2.0, 0.0, 2.0})
            QCOMPARE(image.pixelColor((middle + QPointF(-d.y(), d.x()) * across).toPoint()),
                     Unit1::colours::trueShape);
    }
    QCOMPARE(away > 0, outside);
    // No other ink of the true shape's colour stands along the edges.
    int edgeInk = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!diagram.adjusted(20, 20, -20, -20).contains(x, y) &&
                image.pixelColor(x, y) == Unit1::colours::trueShape)
                ++edgeInk;
    QCOMPARE(edgeInk > 0, outside);
    const QStringList legend = Unit1::trueShapeLegend(picture, step, eq);
    QCOMPARE(legend.size(), outside ? 3 : 2);
    QCOMPARE(legend.back() == QStringLiteral("true joint outside the diagram"), outside);
}

QTEST_MAIN(TestDiagram)
#include "test_diagram.moc"
