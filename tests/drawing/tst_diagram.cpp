/*
 * Draws the chain diagram into an in-memory image and compares single pixels, small patches and
 * labels with values worked out by hand. The tests build a calc_unit::TChain, let a TCanvas paint
 * it, and read the image once the canvas has been flushed or has gone out of scope. Some run the
 * whole of drawDiagram, others call one drawing routine to pin a single layer. Those routines
 * share the canvas's pen, brush and font, so the settings one leaves behind are tested too.
 */
#include <QtTest>
#include <cmath>

#include "Unit1_drawing.h"
#include "calc_unit.h"
#include "chains.h"
#include "pixels.h"

using Unit1::TBrushStyle;
using Unit1::TCanvas;

namespace {

/// A chain on base 20 at scale 1 with the shape given, unsolved: the drawing shows whatever
/// vectors it is handed. With 48 pixels to the unit from (24, 24), the shapes below put their
/// joints on whole pixels, worked out by hand in the comments.
calc_unit::TChain shapedChain(bool loadsMode, int lineCount) {
    calc_unit::TChain chain =
        chains::makeChain(loadsMode, lineCount, 20, {0, 10, 10, 10}, {0, 1, 1});
    // Both shapes end on support 2 because the vectors add up to (20, 0): for three segments 5 +
    // 10 + 5 = 20 and 5 + 2.5 - 7.5 = 0. Index 0 is filler; vectors[k] leads from point k - 1 to
    // point k.
    if (lineCount == 3)
        chain.vectors = {calc_unit::TVector{}, {5, 5}, {10, 2.5}, {5, -7.5}};
    else
        chain.vectors = {calc_unit::TVector{}, {2.5, 5}, {7.5, 2.5}, {7.5, -2.5}, {2.5, -5}};
    return chain;
}

/// The points of shapedChain in pixels, support 1 first.
QList<QPoint> shapedPixels(int lineCount) {
    // (5, 5), (15, 7.5), (20, 0) and (2.5, 5), (10, 7.5), (17.5, 5), (20, 0) in model units.
    if (lineCount == 3) return {{24, 24}, {264, 264}, {744, 384}, {984, 24}};
    return {{24, 24}, {144, 264}, {504, 384}, {864, 264}, {984, 24}};
}

// Flush has to come before the return: the canvas is still open on the image at that point, and
// the callers read pixels straight away.
QImage diagram(const calc_unit::TChain &chain) {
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

// Qt Test runs a slot with a _data twin once for each row the twin adds. QFETCH finds a column by
// name and type, so both must match the addColumn call.
class tst_Diagram : public QObject {
    Q_OBJECT
  private slots:
    void gridLines();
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
};

// Reads a column and a row that run between grid lines, so each line crossing them shows its own
// colour. Column 1 must show a grid colour at y = 24, which also pins that the red axis does not
// reach that far left.
void tst_Diagram::gridLines() {
    QImage image = pixels::blank(Unit1::diagramWidth, Unit1::diagramHeight);
    {
        TCanvas canvas(&image);
        Unit1::drawGrid(canvas, calc_unit::TChain{}, image.width(), image.height());
    }
    // Column 1 and row 1 lie between the vertical and between the horizontal lines.
    const auto expected = [](int at) {
        // Lines stand 24 pixels apart in alternating colours: 24 and 72 give 'M' because at + 24
        // divides by 48, while 0 and 48 give 'm'.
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
    // The loops follow the image's own size, so these counts pin it: the multiples of 24 from 0 to
    // 840 make 36 rows, those from 0 to 1008 make 43 columns.
    QCOMPARE(rows, 36);
    QCOMPARE(columns, 43);
    // The vertical line's colour shows at every crossing.
    QCOMPARE(pixels::charOf(image.pixel(48, 72)), 'm');
    QCOMPARE(pixels::charOf(image.pixel(72, 48)), 'M');
    QCOMPARE(pixels::charOf(image.pixel(1008, 840)), 'm');
}

// Two patches cut across an axis with a blank pixel on either side, which fixes it at pixels 23
// and 24. The other two sit at the far ends, where a line one pixel short would show.
void tst_Diagram::axes() {
    QImage image = pixels::blank(Unit1::diagramWidth, Unit1::diagramHeight);
    {
        TCanvas canvas(&image);
        Unit1::drawGrid(canvas, calc_unit::TChain{}, image.width(), image.height());
    }
    // Two pixels wide, along both axes to the far edges.
    QCOMPARE(pixels::art(image, QRect(610, 22, 1, 4)), (QStringList{".", "r", "r", "."}));
    QCOMPARE(pixels::art(image, QRect(1006, 23, 3, 2)), (QStringList{"rrr", "rrr"}));
    QCOMPARE(pixels::art(image, QRect(22, 610, 4, 1)), QStringList{".rr."});
    QCOMPARE(pixels::art(image, QRect(23, 838, 2, 3)), (QStringList{"rr", "rr", "rr"}));
}

void tst_Diagram::scaleNumbers_data() {
    QTest::addColumn<double>("scale");
    QTest::addColumn<QStringList>("labels");

    // Labels stand five units, or 240 pixels, apart and read 5 * i * scale: at scale 0.2 the third
    // is 15 * 0.2 = 3. Trailing zeros go, so 10 * 0.1 shows as 1.
    QTest::newRow("1") << 1.0 << QStringList{"5", "10", "15", "20"};
    QTest::newRow("0.1") << 0.1 << QStringList{"0.5", "1", "1.5", "2"};
    QTest::newRow("0.2") << 0.2 << QStringList{"1", "2", "3", "4"};
    QTest::newRow("50") << 50.0 << QStringList{"250", "500", "750", "1000"};
}

void tst_Diagram::scaleNumbers() {
    QFETCH(double, scale);
    QFETCH(QStringList, labels);

    calc_unit::TChain chain;
    chain.scale = scale;
    QImage image = pixels::blank(Unit1::diagramWidth, Unit1::diagramHeight);
    {
        TCanvas canvas(&image);
        Unit1::drawGrid(canvas, chain, image.width(), image.height());
    }
    for (int i = 1; i <= 4; ++i) {
        pixels::compareText(image, {240 * i + 27, 7}, labels[i - 1], 16, false);
        // Down the side the fourth label would begin at 969, below the picture's last row, so it
        // is not compared.
        if (240 * i + 9 < image.height())
            pixels::compareText(image, {27, 240 * i + 9}, labels[i - 1], 16, false);
    }
    // The text has no background: the grid shows through the label's cell.
    QCOMPARE(pixels::charOf(image.pixel(267, 0)), 'm');
}

void tst_Diagram::supports_data() {
    QTest::addColumn<int>("basePx");

    QTest::newRow("after a reset") << 960;
    QTest::newRow("short base") << 101;
}

void tst_Diagram::supports() {
    QFETCH(int, basePx);

    calc_unit::TChain chain;
    chain.basePx = static_cast<std::uint16_t>(basePx);
    QImage image = pixels::blank(Unit1::diagramWidth, Unit1::diagramHeight);
    {
        TCanvas canvas(&image);
        Unit1::drawGrid(canvas, chain, image.width(), image.height());
        Unit1::drawSupports(canvas, chain);
    }
    const QStringList blockRow(5, QStringLiteral("####################"));
    QStringList block = blockRow;
    for (const QString &row : disc) block << "#####" + row + "#####";
    block << blockRow;
    for (int bx : {24, 24 + basePx}) {
        QCOMPARE(pixels::art(image, QRect(bx - 10, 14, 20, 20)), block);
        // Nothing black just outside the block.
        QCOMPARE(pixels::ink(image, QRect(bx - 11, 34, 22, 1)), QStringList(QString(22, '.')));
        // These strips use ink and not art because they can cross the grid, as the one below the
        // first block does at column 24. The dots expected there mean that ink reports grid
        // colours as blank.
        QCOMPARE(pixels::ink(image, QRect(bx + 10, 14, 1, 20)), QStringList(20, "."));
        QCOMPARE(pixels::ink(image, QRect(bx - 11, 14, 1, 20)), QStringList(20, "."));
    }
}

void tst_Diagram::settingsLeftBehind() {
    QImage image = pixels::blank(100, 100);
    TCanvas canvas(&image);
    canvas.Font.Bold = true;
    const calc_unit::TChain chain;
    Unit1::drawGrid(canvas, chain, image.width(), image.height());
    // Red at width 2 is the pen of the axes, so they come after the thin grid lines. Bold was
    // switched on beforehand so that the false expected below has to come from drawGrid.
    QCOMPARE(canvas.Pen.Color, QColor(Qt::red));
    QCOMPARE(canvas.Pen.Width, 2);
    QCOMPARE(canvas.Brush.Color, QColor(Qt::white));
    QCOMPARE(canvas.Brush.Style, TBrushStyle::bsClear);
    QCOMPARE(canvas.Font.Name, QStringLiteral("arial"));
    QCOMPARE(canvas.Font.Height, 16);
    QCOMPARE(canvas.Font.Bold, false);
    QCOMPARE(canvas.Font.Color, QColor(Qt::black));
    Unit1::drawSupports(canvas, chain);
    QCOMPARE(canvas.Pen.Color, QColor(Qt::black));
    QCOMPARE(canvas.Pen.Width, 1);
    QCOMPARE(canvas.Brush.Color, QColor(Qt::white));
    QCOMPARE(canvas.Brush.Style, TBrushStyle::bsSolid);
}

void tst_Diagram::bars_data() {
    QTest::addColumn<int>("lineCount");

    QTest::newRow("three bars") << 3;
    QTest::newRow("four bars") << 4;
}

void tst_Diagram::bars() {
    QFETCH(int, lineCount);

    const calc_unit::TChain chain = shapedChain(false, lineCount);
    const QImage image = diagram(chain);
    const QList<QPoint> points = shapedPixels(lineCount);
    for (QPoint p : points)
        QCOMPARE(pixels::art(image, QRect(p - QPoint(5, 5), QSize(10, 10))), disc);
    for (qsizetype k = 1; k < points.size(); ++k) {
        // Half-way along each bar it is solid black for 15 pixels across its middle.
        const QPoint mid = (points[k - 1] + points[k]) / 2;
        const calc_unit::TVector v = chain.vectors[std::size_t(k)];
        const double len = std::hypot(v.x, v.y);
        // Steps along the normal (-v.y, v.x) / len, so the 15 samples span the thickness whatever
        // the slope. For v = (5, 5) around (144, 144), s = 7 moves 4.95 each way and lands on
        // (139, 149).
        for (int s = -7; s <= 7; ++s) {
            const QPoint across(int(std::lround(mid.x() - s * v.y / len)),
                                int(std::lround(mid.y() + s * v.x / len)));
            QCOMPARE(pixels::charOf(image.pixel(across)), '#');
        }
    }
}

void tst_Diagram::tiesToEven() {
    calc_unit::TChain chain;
    // 10.5 / 48 is 7/32, exact in binary, so the joints fall on true ties. Positions are rounded
    // after adding up: rounding each step to 10 first would give 34, 44 and 54, and rounding
    // halves up would put the second disc at 35.
    for (std::size_t k = 1; k <= 3; ++k) chain.vectors[k] = {10.5 / 48, 0};
    QImage image = pixels::blank(120, 60);
    {
        TCanvas canvas(&image);
        // drawBars runs here without drawSupports before it, so the test sets the solid brush that
        // drawSupports would have left.
        canvas.Brush.Style = TBrushStyle::bsSolid;
        Unit1::drawBars(canvas, chain);
    }
    // Discs at x = 24, 34, 45 and 56 (34.5, 45.0 and 55.5 rounded to even): the white insides
    // of the middle row are x - 4 .. x + 3.
    QString row;
    for (int x = 14; x < 68; ++x) {
        // True means white here: inside a disc, or beyond the bars' ends, which reach 7 pixels
        // past the outer joints. Columns 17 to 63 are therefore black apart from the discs'
        // insides.
        bool inside = x < 24 - 7 || x > 56 + 7;
        for (int c : {24, 34, 45, 56}) inside = inside || (x >= c - 4 && x <= c + 3);
        row += inside ? '.' : '#';
    }
    QCOMPARE(pixels::art(image, QRect(14, 24, 54, 1)), QStringList{row});
}

void tst_Diagram::linesLoads_data() {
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

void tst_Diagram::linesLoads() {
    QFETCH(int, lineCount);
    QFETCH(QList<double>, loads);
    QFETCH(QStringList, texts);

    calc_unit::TChain chain = shapedChain(true, lineCount);
    for (qsizetype j = 0; j < loads.size(); ++j) chain.loads[std::size_t(j + 1)] = loads[j];
    const QImage image = diagram(chain);
    const QList<QPoint> points = shapedPixels(lineCount);
    for (int j = 1; j < lineCount; ++j) {
        const QPoint p = points[j];
        // Hollow circle: a black rim, and the paper or the grid inside beside the chain line.
        const QStringList circle = pixels::art(image, QRect(p - QPoint(5, 5), QSize(10, 10)));
        bool open = false;
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 10; ++c) {
                // The rim must be black, but other pixels may be crossed by the chain line or the
                // grid and are not compared. One pixel of the inner 6 by 6 that is not black is
                // enough to rule out a filled disc.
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
        // QRect's right() and bottom() are the last pixels inside, here left + 47 and top + 47.
        // The patch's third pixel lies outside the box, so left(2) drops it.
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
        // Integer division would round toward zero, which differs for texts wider than the box: a
        // width of 61 gives (48 - 61) / 2 = -6.5, so the text starts 7 pixels left of the box and
        // not 6.
        const QPoint at(box.left() + int(std::floor((48 - w) / 2.0)),
                        box.top() + int(std::floor((48 - h) / 2.0)));
        pixels::compareText(image, at, text, 24, true, w > 48);
    }
}

// The boxes overlap: box 1 covers x 96 to 143 and y 168 to 215, and box 2 starts at (108, 188).
// Drawn in the other order, box 1's silver would hide box 2's rims at x = 108 and y = 188 and its
// string at x = 131 and 132.
void tst_Diagram::laterJointOnTop() {
    calc_unit::TChain chain;
    chain.loads = {0, 1, 1, 1};
    chain.vectors[1] = {2, 2};             // joint 1 at (120, 120)
    chain.vectors[2] = {0.25, 20.0 / 48};  // joint 2 at (132, 140)
    chain.vectors[3] = {1, -2};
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

QTEST_MAIN(tst_Diagram)
#include "tst_diagram.moc"
