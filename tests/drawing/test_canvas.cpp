// SPDX-License-Identifier: GPL-3.0-or-later
#include <QtTest>

#include "drawing/canvas.h"
#include "tests/drawing/pixels.h"

using Unit1::TBrushStyle;
using Unit1::TCanvas;
using Unit1::TPenStyle;

/// Something drawn on a canvas, for the tables that draw it at several scales.
using Drawing = void (*)(TCanvas &);
Q_DECLARE_METATYPE(Drawing)

namespace {

/// A white image at pixel ratio `ratio` that holds `width` x `height` logical pixels under a
/// zoom of `zoom`.
QImage scaledBlank(int width, int height, double ratio, double zoom = 1) {
    const double scale = ratio * zoom;
    QImage image = pixels::blank(int(std::lround(width * scale)), int(std::lround(height * scale)));
    image.setDevicePixelRatio(ratio);
    return image;
}

}  // namespace

class TestCanvas : public QObject {
    Q_OBJECT
  private slots:
    void shapes_data();
    void shapes();
    void lines_data();
    void lines();
    void widePens_data();
    void widePens();
    void textCell_data();
    void textCell();
    void fontHeights_data();
    void fontHeights();
    void missingFace();
    void drawImage();
    void dottedLines_data();
    void dottedLines();
    void scaleTwo_data();
    void scaleTwo();
    void pixelsAtScale_data();
    void pixelsAtScale();
    void imagesAtScale();
    void imagePartsTile_data();
    void imagePartsTile();
    void wordsAtZoom_data();
    void wordsAtZoom();
    void givenPainter();
};

enum class Shape { rectangle, ellipse };

void TestCanvas::shapes_data() {
    QTest::addColumn<Shape>("shape");
    QTest::addColumn<QRect>("box");  // as (X1, Y1, X2, Y2) in left/top/right/bottom
    QTest::addColumn<int>("penWidth");
    QTest::addColumn<bool>("solid");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("rectangle covers X1..X2-1")
        << Shape::rectangle << QRect(QPoint(1, 1), QPoint(5, 4)) << 1 << true
        << QStringList{".......", ".####..", ".#ss#..", ".####..", "......."};
    QTest::newRow("clear brush leaves the inside")
        << Shape::rectangle << QRect(QPoint(1, 1), QPoint(5, 5)) << 1 << false
        << QStringList{".......", ".####..", ".#..#..", ".#..#..", ".####..", "......."};
    QTest::newRow("wide pen stays inside the box")
        << Shape::rectangle << QRect(QPoint(1, 0), QPoint(7, 6)) << 2 << true
        << QStringList{".######", ".######", ".##ss##", ".##ss##", ".######", ".######", "......."};
    QTest::newRow("empty box draws nothing")
        << Shape::rectangle << QRect(QPoint(2, 2), QPoint(2, 5)) << 1 << true
        << QStringList{".......", ".......", ".......", ".......", ".......", "......."};
    QTest::newRow("10-pixel circle")
        << Shape::ellipse << QRect(QPoint(1, 1), QPoint(11, 11)) << 1 << true
        << QStringList{
               "............", "....####....", "..##ssss##..", "..#ssssss#..",
               ".#ssssssss#.", ".#ssssssss#.", ".#ssssssss#.", ".#ssssssss#.",
               "..#ssssss#..", "..##ssss##..", "....####....", "............",
           };
    QTest::newRow("6-pixel dot, clear brush")
        << Shape::ellipse << QRect(QPoint(0, 0), QPoint(6, 6)) << 1 << false
        << QStringList{".####..", "#....#.", "#....#.", "#....#.", "#....#.", ".####..", "......."};
}

void TestCanvas::shapes() {
    QFETCH(Shape, shape);
    QFETCH(QRect, box);
    QFETCH(int, penWidth);
    QFETCH(bool, solid);
    QFETCH(QStringList, expected);

    QImage image = pixels::blank(int(expected[0].size()), int(expected.size()));
    {
        TCanvas canvas(&image);
        canvas.Pen = {Qt::black, penWidth};
        canvas.Brush = {QColor(192, 192, 192), solid ? TBrushStyle::bsSolid : TBrushStyle::bsClear};
        if (shape == Shape::rectangle)
            canvas.Rectangle(box.left(), box.top(), box.right(), box.bottom());
        else
            canvas.Ellipse(box.left(), box.top(), box.right(), box.bottom());
    }
    QCOMPARE(pixels::art(image), expected);
}

void TestCanvas::lines_data() {
    QTest::addColumn<QList<QPoint>>("path");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("right") << QList<QPoint>{{1, 1}, {5, 1}}
                           << QStringList{".......", ".####..", "......."};
    QTest::newRow("left") << QList<QPoint>{{5, 1}, {1, 1}}
                          << QStringList{".......", "..####.", "......."};
    QTest::newRow("down then up covers the turn once")
        << QList<QPoint>{{1, 0}, {1, 2}, {3, 2}, {3, 0}}
        << QStringList{".#.....", ".#.#...", ".###..."};
    QTest::newRow("diagonal down-right")
        << QList<QPoint>{{0, 0}, {6, 2}} << QStringList{"##.....", "..###..", ".....#."};
    QTest::newRow("diagonal up-left keeps the start")
        << QList<QPoint>{{6, 2}, {0, 0}} << QStringList{".#.....", "..###..", ".....##"};
    QTest::newRow("steep") << QList<QPoint>{{1, 0}, {2, 3}}
                           << QStringList{".#.....", ".#.....", "..#...."};
    QTest::newRow("zero length") << QList<QPoint>{{3, 1}, {3, 1}}
                                 << QStringList{".......", ".......", "......."};
}

void TestCanvas::lines() {
    QFETCH(QList<QPoint>, path);
    QFETCH(QStringList, expected);

    QImage image = pixels::blank(7, 3);
    {
        TCanvas canvas(&image);
        canvas.MoveTo(path[0].x(), path[0].y());
        for (qsizetype i = 1; i < path.size(); ++i) canvas.LineTo(path[i].x(), path[i].y());
    }
    QCOMPARE(pixels::art(image), expected);
}

void TestCanvas::widePens_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<QList<QPoint>>("path");
    QTest::addColumn<QRect>("bounds");

    // Round caps reach width/2 beyond each end; odd widths are centred on the pixel.
    QTest::newRow("string, 2 px") << 2 << QList<QPoint>{{10, 5}, {10, 15}}
                                  << QRect(QPoint(9, 4), QPoint(10, 15));
    QTest::newRow("bar, 15 px") << 15 << QList<QPoint>{{20, 20}, {30, 20}}
                                << QRect(QPoint(13, 13), QPoint(37, 27));
    QTest::newRow("icon bars, 5 px")
        << 5 << QList<QPoint>{{10, 10}, {10, 20}, {20, 20}} << QRect(QPoint(8, 8), QPoint(22, 22));
}

void TestCanvas::widePens() {
    QFETCH(int, width);
    QFETCH(QList<QPoint>, path);
    QFETCH(QRect, bounds);

    QImage image = pixels::blank(50, 50);
    {
        TCanvas canvas(&image);
        canvas.Pen = {Qt::black, width};
        canvas.MoveTo(path[0].x(), path[0].y());
        for (qsizetype i = 1; i < path.size(); ++i) canvas.LineTo(path[i].x(), path[i].y());
    }
    QCOMPARE(pixels::boundsOf(image, qRgb(255, 255, 255), image.rect()), bounds);
    // Every point of the path, including the corners between segments, is inked.
    for (QPoint p : path) QCOMPARE(pixels::charOf(image.pixel(p)), '#');
    // Corners of a polyline meet without a gap: the outside of the turn is inked too.
    if (path.size() > 2) QCOMPARE(pixels::charOf(image.pixel(path[1] + QPoint(-2, 1))), '#');
    const QSet<QChar> colours = [&] {
        QSet<QChar> set;
        for (const QString &row : pixels::art(image))
            for (QChar c : row) set.insert(c);
        return set;
    }();
    QCOMPARE(colours, (QSet<QChar>{'.', '#'}));
}

void TestCanvas::textCell_data() {
    QTest::addColumn<double>("ratio");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QString>("text");

    QTest::newRow("scale number") << 1.0 << 1.0 << 16 << false << QStringLiteral("1000");
    QTest::newRow("panel heading") << 1.0 << 1.0 << 20 << true << QStringLiteral("vector[1]");
    QTest::newRow("theta label") << 1.0 << 1.0 << 20 << false << QStringLiteral(u"\u03b8    = ");
    QTest::newRow("load value") << 1.0 << 1.0 << 24 << true << QStringLiteral("1.25");
    QTest::newRow("pixel ratio 2, scale number")
        << 2.0 << 1.0 << 16 << false << QStringLiteral("1000");
    QTest::newRow("zoom 2, panel heading")
        << 1.0 << 2.0 << 20 << true << QStringLiteral("vector[1]");
    QTest::newRow("pixel ratio 1.5, theta label")
        << 1.5 << 1.0 << 20 << false << QStringLiteral(u"\u03b8    = ");
    QTest::newRow("pixel ratio 1.5, load value")
        << 1.5 << 1.0 << 24 << true << QStringLiteral("1.25");
    QTest::newRow("zoom 0.75 on pixel ratio 2")
        << 2.0 << 0.75 << 16 << false << QStringLiteral("1000");
}

// A text's cell starts at its place on the device's pixels and is as high as the font's height
// allows there; the size read back in logical pixels is the cell's. At 100 % that is exactly
// the cell at the place; at a scale of 2 the glyphs are drawn at that height, not enlarged.
void TestCanvas::textCell() {
    QFETCH(double, ratio);
    QFETCH(double, zoom);
    QFETCH(int, height);
    QFETCH(bool, bold);
    QFETCH(QString, text);

    const double scale = ratio * zoom;
    const QPoint at(7, 5);
    QImage solid = scaledBlank(160, 40, ratio, zoom);
    QImage clear = scaledBlank(160, 40, ratio, zoom);
    int w = 0;
    int h = 0;
    for (QImage *image : {&solid, &clear}) {
        TCanvas canvas(image, zoom);
        canvas.Font.Height = height;
        canvas.Font.Bold = bold;
        canvas.Brush = {QColor(192, 192, 192),
                        image == &solid ? TBrushStyle::bsSolid : TBrushStyle::bsClear};
        canvas.TextOut(at.x(), at.y(), text);
        w = canvas.TextWidth(text);
        h = canvas.TextHeight(text);
    }
    // With a solid brush the text sits on exactly its cell of brush colour.
    const QRect cell = pixels::boundsOf(solid, qRgb(255, 255, 255), solid.rect());
    QCOMPARE(cell.topLeft(),
             QPoint(int(std::lround(at.x() * scale)), int(std::lround(at.y() * scale))));
    QVERIFY(cell.height() <= std::lround(height * scale));
    QVERIFY2(cell.height() >= std::lround(height * scale) - 3,
             qPrintable(QString::number(cell.height())));
    QCOMPARE(w, int(std::lround(cell.width() / scale)));
    QCOMPARE(h, int(std::lround(cell.height() / scale)));
    // The glyphs are plain black pixels inside the cell, and the clear brush adds nothing.
    const QRect ink = pixels::boundsOf(clear, qRgb(255, 255, 255), clear.rect());
    QVERIFY(!ink.isEmpty());
    QVERIFY2(cell.adjusted(0, 0, 1, 0).contains(ink), qPrintable(pixels::art(clear).join('\n')));
    for (const QString &row : pixels::art(clear, ink))
        for (QChar c : row) QVERIFY(c == '.' || c == '#');
    if (scale == 2) {
        // Somewhere a 2 x 2 block of the ink is not one colour.
        bool finer = false;
        for (int y = ink.top() & ~1; y + 1 <= ink.bottom() && !finer; y += 2)
            for (int x = ink.left() & ~1; x + 1 <= ink.right() && !finer; x += 2) {
                const QRgb c = clear.pixel(x, y);
                finer = clear.pixel(x + 1, y) != c || clear.pixel(x, y + 1) != c ||
                        clear.pixel(x + 1, y + 1) != c;
            }
        QVERIFY(finer);
    }
}

void TestCanvas::fontHeights_data() {
    QTest::addColumn<int>("requested");
    QTest::addColumn<int>("cell");

    QTest::newRow("16, the grid") << 16 << 16;
    QTest::newRow("20, the panel") << 20 << 20;
    QTest::newRow("24 has no exact cell") << 24 << 23;
}

void TestCanvas::fontHeights() {
    QFETCH(int, requested);
    QFETCH(int, cell);

    QImage image = pixels::blank(1, 1);
    TCanvas canvas(&image);
    canvas.Font.Height = requested;
    for (bool bold : {false, true}) {
        canvas.Font.Bold = bold;
        QCOMPARE(canvas.TextHeight(QStringLiteral("8")), cell);
    }
}

void TestCanvas::missingFace() {
    QImage image = pixels::blank(60, 30);
    {
        TCanvas canvas(&image);
        canvas.Font.Name = QStringLiteral("no such face at all");
        canvas.Brush.Style = TBrushStyle::bsClear;
        QVERIFY(canvas.TextWidth(QStringLiteral("10")) > 0);
        QVERIFY(canvas.TextHeight(QStringLiteral("10")) <= canvas.Font.Height);
        canvas.TextOut(2, 2, QStringLiteral("10"));
    }
    QVERIFY(!pixels::boundsOf(image, qRgb(255, 255, 255), image.rect()).isEmpty());
}

void TestCanvas::drawImage() {
    QImage stamp = pixels::blank(2, 2);
    stamp.setPixel(1, 0, qRgb(0, 0, 255));
    QImage image = pixels::blank(4, 3);
    {
        TCanvas canvas(&image);
        canvas.Draw(1, 1, stamp);
    }
    QCOMPARE(pixels::art(image), (QStringList{"....", "..b.", "...."}));
}

void TestCanvas::dottedLines_data() {
    QTest::addColumn<QList<QPoint>>("path");
    QTest::addColumn<QStringList>("expected");

    // Runs of two pixels of ink and two of gap, counted along the line from its start.
    QTest::newRow("right") << QList<QPoint>{{0, 1}, {9, 1}}
                           << QStringList{"..........", "##..##..#.", ".........."};
    QTest::newRow("left starts its run at the start")
        << QList<QPoint>{{9, 1}, {0, 1}} << QStringList{"..........", ".#..##..##", ".........."};
    QTest::newRow("down") << QList<QPoint>{{1, 0}, {1, 6}}
                          << QStringList{".#.", ".#.", "...", "...", ".#.", ".#.", "..."};
    QTest::newRow("diagonal counts along its longer axis")
        << QList<QPoint>{{0, 0}, {8, 2}} << QStringList{"##.......", "....##...", "........."};
    QTest::newRow("one pixel") << QList<QPoint>{{4, 1}, {5, 1}}
                               << QStringList{"..........", "....#.....", ".........."};
}

void TestCanvas::dottedLines() {
    QFETCH(QList<QPoint>, path);
    QFETCH(QStringList, expected);

    QImage image = pixels::blank(int(expected[0].size()), int(expected.size()));
    {
        TCanvas canvas(&image);
        canvas.Pen.Style = TPenStyle::psDot;
        canvas.MoveTo(path[0].x(), path[0].y());
        canvas.LineTo(path[1].x(), path[1].y());
    }
    QCOMPARE(pixels::art(image), expected);
}

namespace {

/// The picture with every pixel made a 2 x 2 block.
QStringList doubled(const QStringList &rows) {
    QStringList out;
    for (const QString &row : rows) {
        QString wide;
        for (QChar c : row) wide += QString(2, c);
        out << wide << wide;
    }
    return out;
}

/// A sunken frame's outer ring as the window draws it: top and left from the top-right corner,
/// then bottom and right in another colour, back to the start.
void frameRing(TCanvas &canvas) {
    canvas.Pen.Color = Qt::black;
    canvas.MoveTo(7, 1);
    canvas.LineTo(1, 1);
    canvas.LineTo(1, 4);
    canvas.Pen.Color = Qt::blue;
    canvas.LineTo(7, 4);
    canvas.LineTo(7, 1);
}

void line(TCanvas &canvas, QPoint from, QPoint to) {
    canvas.MoveTo(from.x(), from.y());
    canvas.LineTo(to.x(), to.y());
}

void dotted(TCanvas &canvas, QPoint from, QPoint to) {
    canvas.Pen.Style = TPenStyle::psDot;
    line(canvas, from, to);
}

void circle(TCanvas &canvas) {
    canvas.Brush.Color = QColor(192, 192, 192);
    canvas.Ellipse(0, 0, 6, 6);
}

void box(TCanvas &canvas, int penWidth, TBrushStyle brush) {
    canvas.Pen.Width = penWidth;
    canvas.Brush = {QColor(192, 192, 192), brush};
    canvas.Rectangle(1, 1, 7, 5);
}

void solidBox(TCanvas &canvas) {
    box(canvas, 1, TBrushStyle::bsSolid);
}

}  // namespace

void TestCanvas::scaleTwo_data() {
    QTest::addColumn<Drawing>("drawing");

    QTest::newRow("line right") << +[](TCanvas &c) { line(c, {1, 1}, {6, 1}); };
    QTest::newRow("line left") << +[](TCanvas &c) { line(c, {6, 1}, {1, 1}); };
    QTest::newRow("line down") << +[](TCanvas &c) { line(c, {2, 0}, {2, 4}); };
    QTest::newRow("line up") << +[](TCanvas &c) { line(c, {2, 4}, {2, 0}); };
    QTest::newRow("frame ring closes its corners") << &frameRing;
    QTest::newRow("dotted right") << +[](TCanvas &c) { dotted(c, {0, 1}, {9, 1}); };
    QTest::newRow("dotted left") << +[](TCanvas &c) { dotted(c, {9, 1}, {0, 1}); };
    QTest::newRow("dotted down") << +[](TCanvas &c) { dotted(c, {3, 0}, {3, 5}); };
    QTest::newRow("dotted up") << +[](TCanvas &c) { dotted(c, {3, 5}, {3, 0}); };
    QTest::newRow("rectangle, pen 1") << &solidBox;
    QTest::newRow("rectangle, pen 2, clear")
        << +[](TCanvas &c) { box(c, 2, TBrushStyle::bsClear); };
    QTest::newRow("fill") << +[](TCanvas &c) {
        c.Brush.Color = Qt::blue;
        c.FillRect(2, 1, 5, 4);
    };
}

// At a scale of 2, on a device of pixel ratio 2 or under a zoom of 2, straight lines, boxes and
// fills cover exactly the 2 x 2 blocks of the pixels they cover at 100 %.
void TestCanvas::scaleTwo() {
    QFETCH(Drawing, drawing);

    QImage plain = pixels::blank(10, 6);
    {
        TCanvas canvas(&plain);
        drawing(canvas);
    }
    QImage dense = scaledBlank(10, 6, 2);
    {
        TCanvas canvas(&dense);
        QCOMPARE(canvas.Scale(), 2.0);
        drawing(canvas);
    }
    QImage zoomed = pixels::blank(20, 12);
    {
        TCanvas canvas(&zoomed, 2);
        drawing(canvas);
    }
    QCOMPARE(pixels::art(dense), doubled(pixels::art(plain)));
    QCOMPARE(pixels::art(zoomed), pixels::art(dense));
}

void TestCanvas::pixelsAtScale_data() {
    QTest::addColumn<double>("ratio");
    QTest::addColumn<Drawing>("drawing");
    QTest::addColumn<QStringList>("expected");

    // At 1.5 logical pixel n starts at device pixel round(1.5 n): 0, 2, 3, 5, 6, 8, 9, 11, 12;
    // a 1-pixel pen strokes 2 device pixels, wider than some pixels, and dots run 3.
    QTest::newRow("1.5: line right, blocks of pixels 1 to 4")
        << 1.5 << +[](TCanvas &c) { line(c, {1, 1}, {5, 1}); }
        << QStringList{"............", "............", "..######....", "..######....",
                       "............"};
    QTest::newRow("1.5: line left, pixels 5 to 2, the first one a full stroke")
        << 1.5 << +[](TCanvas &c) { line(c, {5, 1}, {1, 1}); }
        << QStringList{"............", "............", "...#######..", "...#######..",
                       "............"};
    QTest::newRow("1.5: frame ring closes its corners")
        << 1.5 << &frameRing
        << QStringList{"...............", "...............", "..###########..",
                       "..#########bb..", "..##.......bb..", "..##.......bb..",
                       "..bbbbbbbbbbb..", "..bbbbbbbbbbb..", "..............."};
    QTest::newRow("1.5: rectangle covers its box, pen 2 device pixels")
        << 1.5 << &solidBox << QStringList{"............", "............", "..#########.",
                                           "..#########.", "..##sssss##.", "..##sssss##.",
                                           "..#########.", "..#########.", "............"};
    QTest::newRow("1.5: 6-pixel circle covers its 9-pixel box")
        << 1.5 << &circle
        << QStringList{"..#####.....", ".#######....", "##sssss##...", "##sssss##...",
                       "##sssss##...", "##sssss##...", "##sssss##...", ".#######....",
                       "..#####.....", "............"};
    QTest::newRow("1.5: dotted, runs and gaps of 3")
        << 1.5 << +[](TCanvas &c) { dotted(c, {0, 1}, {8, 1}); }
        << QStringList{"...............", "...............", "###...###...#..", "###...###...#..",
                       "..............."};
    // At 2 a diagonal is finer than its 100 % pixels doubled: its steps fall on device pixels,
    // and its dots run 4 device pixels along its longer axis.
    QTest::newRow("2: dotted diagonal") << 2.0 << +[](TCanvas &c) {
        dotted(c, {0, 0}, {8, 2});
    } << QStringList{"##................", "####..............", "..##....##........",
                     "........####......", "..........##......", ".................."};
    // At 1.25 pixels start at 0, 1, 3, 4, 5, 6, 8, 9, 10; a 1-pixel pen strokes 1 device pixel,
    // narrower than some pixels.
    QTest::newRow("1.25: frame ring closes its corners")
        << 1.25 << &frameRing
        << QStringList{"............", ".#########..", ".#.......b..", ".#.......b..",
                       ".#.......b..", ".bbbbbbbbb..", "............"};
}

void TestCanvas::pixelsAtScale() {
    QFETCH(double, ratio);
    QFETCH(Drawing, drawing);
    QFETCH(QStringList, expected);

    QImage image = pixels::blank(int(expected[0].size()), int(expected.size()));
    image.setDevicePixelRatio(ratio);
    {
        TCanvas canvas(&image);
        drawing(canvas);
    }
    QCOMPARE(pixels::art(image), expected);
}

// An image is copied pixel for pixel from its own device pixels to the device's, whatever the
// two pixel ratios; a part is given in the image's logical pixels.
void TestCanvas::imagesAtScale() {
    QImage stamp = pixels::blank(4, 4);
    stamp.setPixel(0, 0, qRgb(0, 0, 0));
    stamp.setPixel(3, 0, qRgb(0, 0, 255));
    stamp.setPixel(2, 1, qRgb(255, 0, 0));
    stamp.setPixel(1, 3, qRgb(192, 192, 192));
    stamp.setDevicePixelRatio(2);
    const QStringList stampArt{"#..b", "..r.", "....", ".s.."};

    QImage whole = scaledBlank(4, 4, 2);
    QImage part = scaledBlank(4, 4, 2);
    QImage plain = pixels::blank(8, 8);
    QImage plainStamp = stamp.copy();
    plainStamp.setDevicePixelRatio(1);
    {
        TCanvas canvas(&whole);
        canvas.Draw(1, 1, stamp);
    }
    {
        TCanvas canvas(&part);
        canvas.Draw(1, 1, stamp, QRect(1, 0, 1, 2));
    }
    {
        TCanvas canvas(&plain, 2);
        canvas.Draw(1, 1, plainStamp);
    }
    QCOMPARE(pixels::art(whole, QRect(2, 2, 4, 4)), stampArt);
    QCOMPARE(pixels::boundsOf(whole, qRgb(255, 255, 255), whole.rect()), QRect(2, 2, 4, 4));
    QCOMPARE(pixels::art(part, QRect(2, 2, 2, 4)), (QStringList{".b", "r.", "..", ".."}));
    QCOMPARE(pixels::boundsOf(part, qRgb(255, 255, 255), part.rect()), QRect(2, 2, 2, 2));
    // An image of pixel ratio 1 under a zoom of 2 is not enlarged either.
    QCOMPARE(pixels::art(plain, QRect(2, 2, 4, 4)), stampArt);
    QCOMPARE(pixels::boundsOf(plain, qRgb(255, 255, 255), plain.rect()), QRect(2, 2, 4, 4));
}

void TestCanvas::imagePartsTile_data() {
    QTest::addColumn<double>("ratio");

    QTest::newRow("2") << 2.0;
    QTest::newRow("1.5") << 1.5;
    QTest::newRow("1.25") << 1.25;
}

// Copied in bands, as the diagram copies its grid, an image is the image copied whole: the
// parts neither overlap nor leave a gap, even where logical pixels are of uneven device widths.
void TestCanvas::imagePartsTile() {
    QFETCH(double, ratio);

    const QList<QRgb> colours{qRgb(0, 0, 0), qRgb(0, 0, 255), qRgb(255, 0, 0), qRgb(192, 192, 192),
                              qRgb(128, 128, 128)};
    QImage source = scaledBlank(7, 5, ratio);
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x)
            source.setPixel(x, y, colours[(x * 3 + y) % colours.size()]);
    QImage whole = scaledBlank(7, 5, ratio);
    QImage columns = scaledBlank(7, 5, ratio);
    QImage rows = scaledBlank(7, 5, ratio);
    {
        TCanvas canvas(&whole);
        canvas.Draw(0, 0, source);
    }
    {
        TCanvas canvas(&columns);
        for (int x = 0; x < 7; ++x) canvas.Draw(x, 0, source, QRect(x, 0, 1, 5));
    }
    {
        TCanvas canvas(&rows);
        for (int y = 0; y < 5; y += 2)
            canvas.Draw(0, y, source, QRect(0, y, 7, std::min(2, 5 - y)));
    }
    QCOMPARE(pixels::art(whole), pixels::art(source));
    QCOMPARE(pixels::art(columns), pixels::art(source));
    QCOMPARE(pixels::art(rows), pixels::art(source));
}

/// How a text is drawn: as the diagram draws its words, or smooth as the force polygon's names.
enum class TextWay { pixels, smooth };

/// The columns of image that hold ink: a pixel darker than halfway to black.
QList<bool> inkColumns(const QImage &image) {
    QList<bool> ink(image.width(), false);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) ink[x] = ink[x] || qGray(image.pixel(x, y)) < 128;
    return ink;
}

/// A word's ink: its first and last column and the widest run of blank columns inside it.
struct WordInk {
    int first;
    int last;
    int widestGap;
};

/// The ink of each of `words` words in a line of text: the words are parted at the words - 1
/// widest runs of blank columns.
QList<WordInk> wordInks(const QImage &image, qsizetype words) {
    const QList<bool> ink = inkColumns(image);
    QList<QPair<int, int>> gaps;  // (first blank column, width), between two inked columns
    const auto first = std::find(ink.begin(), ink.end(), true) - ink.begin();
    const auto last = ink.rend() - std::find(ink.rbegin(), ink.rend(), true) - 1;
    for (qsizetype x = first; x <= last;) {
        qsizetype end = x;
        while (end <= last && !ink[end]) ++end;
        if (end > x) gaps.append({int(x), int(end - x)});
        x = end + 1;
    }
    QList<QPair<int, int>> parting = gaps;
    std::stable_sort(parting.begin(), parting.end(),
                     [](auto a, auto b) { return a.second > b.second; });
    parting.resize(std::min(parting.size(), words - 1));
    std::sort(parting.begin(), parting.end());
    QList<WordInk> inks;
    int from = int(first);
    const auto word = [&](int to) {
        int widest = 0;
        for (const auto &[gap, width] : gaps)
            if (gap > from && gap + width <= to) widest = std::max(widest, width);
        inks.append({from, to, widest});
    };
    for (const auto &[gap, width] : parting) {
        word(gap - 1);
        from = gap + width;
    }
    word(int(last));
    return inks;
}

void TestCanvas::wordsAtZoom_data() {
    QTest::addColumn<TextWay>("way");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("zoom");

    for (const double zoom : {0.6, 0.8, 1.25}) {
        QTest::addRow("diagram legend at %g", zoom)
            << TextWay::pixels << 14 << false << QStringLiteral("step solver: limits exceeded")
            << zoom;
        QTest::addRow("polygon name at %g", zoom)
            << TextWay::smooth << 14 << true << QStringLiteral("H = 4.500 pulls together") << zoom;
    }
}

// Under a zoom a line of text keeps its words whole and apart: each word's ink is as wide, and
// each gap between words as wide, as where QPainter lays the same text out whole in a face of
// the same cell, within a pixel for each glyph of the word, with no gap inside a word wider than
// there.
void TestCanvas::wordsAtZoom() {
    QFETCH(TextWay, way);
    QFETCH(int, height);
    QFETCH(bool, bold);
    QFETCH(QString, text);
    QFETCH(double, zoom);

    QImage drawn = scaledBlank(400, 24, 1, zoom);
    int cell = 0;
    {
        TCanvas canvas(&drawn, zoom);
        canvas.Font = {QString(Unit1::textFace), height, bold, Qt::black};
        canvas.Brush.Style = TBrushStyle::bsClear;
        if (way == TextWay::pixels)
            canvas.TextOut(2, 2, text);
        else
            canvas.SmoothText(QPointF(2, 2), text, Qt::AlignLeft | Qt::AlignTop);
        cell = int(std::lround(canvas.TextHeight(text) * zoom));
    }
    // The largest face whose cell fits the cell drawn.
    QFont face = Unit1::controlFont(1, bold);
    for (int size = cell + 1; size >= 1; --size) {
        face = Unit1::controlFont(size, bold);
        const QFontMetrics metrics(face);
        if (metrics.ascent() + metrics.descent() <= cell) break;
    }
    QImage whole = scaledBlank(400, 24, 1, zoom);
    {
        QPainter painter(&whole);
        painter.setFont(face);
        painter.drawText(QPointF(2, 2 + QFontMetricsF(face).ascent()), text);
    }

    const QStringList words = text.split(QLatin1Char(' '));
    const QList<WordInk> ours = wordInks(drawn, words.size());
    const QList<WordInk> theirs = wordInks(whole, words.size());
    const auto pictures = [&] {
        return pixels::art(drawn).join('\n') + "\n" + pixels::art(whole).join('\n');
    };
    QCOMPARE(ours.size(), theirs.size());
    for (qsizetype i = 0; i < words.size(); ++i) {
        const WordInk a = ours[i];
        const WordInk b = theirs[i];
        QVERIFY2(std::abs((a.last - a.first) - (b.last - b.first)) <= words[i].size() &&
                     a.widestGap <= b.widestGap + 1,
                 qPrintable(QStringLiteral("%1: %2 wide, a gap of %3 in it; whole %4 and %5\n%6")
                                .arg(words[i])
                                .arg(a.last - a.first)
                                .arg(a.widestGap)
                                .arg(b.last - b.first)
                                .arg(b.widestGap)
                                .arg(pictures())));
        if (i > 0)
            QVERIFY2(std::abs((a.first - ours[i - 1].last) - (b.first - theirs[i - 1].last)) <= 1,
                     qPrintable(QStringLiteral("before %1: a gap of %2, whole %3\n%4")
                                    .arg(words[i])
                                    .arg(a.first - ours[i - 1].last)
                                    .arg(b.first - theirs[i - 1].last)
                                    .arg(pictures())));
    }
}

// A canvas drawing with a painter it is given draws from the painter's origin, within its clip,
// the pixels a canvas of its own draws, and leaves the painter as it found it.
void TestCanvas::givenPainter() {
    const auto draw = [](TCanvas &canvas) {
        canvas.Pen = {Qt::blue, 1};
        canvas.Brush = {QColor(192, 192, 192), TBrushStyle::bsSolid};
        canvas.Rectangle(0, 0, 5, 4);
        canvas.MoveTo(0, 5);
        canvas.LineTo(9, 5);
    };
    QImage own = pixels::blank(12, 8);
    {
        TCanvas canvas(&own);
        draw(canvas);
    }
    QImage given = pixels::blank(14, 9);
    {
        QPainter painter(&given);
        painter.setPen(Qt::red);
        painter.translate(2, 1);
        painter.setClipRect(0, 0, 7, 8);
        {
            TCanvas canvas(painter, 1);
            draw(canvas);
        }
        QCOMPARE(painter.pen().color(), QColor(Qt::red));
        QCOMPARE(painter.transform(), QTransform::fromTranslate(2, 1));
    }
    QCOMPARE(pixels::art(given, QRect(2, 1, 7, 8)), pixels::art(own, QRect(0, 0, 7, 8)));
    // The line, 9 pixels long, is cut at the clip.
    QCOMPARE(pixels::boundsOf(given, qRgb(255, 255, 255), given.rect()), QRect(2, 1, 7, 6));
}

QTEST_MAIN(TestCanvas)
#include "test_canvas.moc"
