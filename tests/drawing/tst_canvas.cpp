/*
 * Draws on small white images through TCanvas and compares the resulting pixels with pictures
 * written as rows of characters. The table-driven tests pair a _data slot, which fills named rows,
 * with a test slot that runs once per row and reads the columns by name with QFETCH. The drawing
 * tests share one path: pixels::blank makes the image, a TCanvas bound to it draws, and
 * pixels::art or pixels::boundsOf reads the image back. In those pictures '.' is untouched white,
 * '#' is pen or text black, 's' is the brush grey and 'b' is blue. The text tests check
 * measurements against each other and against the ink.
 */
#include <QtTest>

#include "canvas.h"
#include "pixels.h"

using Unit1::TBrushStyle;
using Unit1::TCanvas;

// Qt Test finds the private slots through the meta-object and pairs X with X_data by name, so both
// halves of a pair must be renamed together.
class tst_Canvas : public QObject {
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
};

enum class Shape { rectangle, ellipse };

void tst_Canvas::shapes_data() {
    QTest::addColumn<Shape>("shape");
    // Built from two points, a QRect hands the second one back unchanged from right() and
    // bottom(). Its width() would be one too large here: corners 1 and 5 give 5, while the shape
    // covers 4 columns.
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
    // The whole pen width lies inside the edge: columns 1 to 6 are covered, two on each side are
    // pen, and only columns 3 and 4 are left for the brush.
    QTest::newRow("wide pen stays inside the box")
        << Shape::rectangle << QRect(QPoint(1, 0), QPoint(7, 6)) << 2 << true
        << QStringList{".######", ".######", ".##ss##", ".##ss##", ".######", ".######", "......."};
    // X1 equals X2, so no column is covered, and the outline must vanish along with the fill even
    // though the box is 3 rows high.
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

void tst_Canvas::shapes() {
    QFETCH(Shape, shape);
    QFETCH(QRect, box);
    QFETCH(int, penWidth);
    QFETCH(bool, solid);
    QFETCH(QStringList, expected);

    // The expected picture sets the image size, so its rows must all be equally long.
    QImage image = pixels::blank(int(expected[0].size()), int(expected.size()));
    {
        // The inner block destroys the canvas before the image is read, so the comparison sees the
        // final state of the pixels.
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

void tst_Canvas::lines_data() {
    QTest::addColumn<QList<QPoint>>("path");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("right") << QList<QPoint>{{1, 1}, {5, 1}}
                           << QStringList{".......", ".####..", "......."};
    // The end point is left out whichever way the line runs: from 5 to 1 it inks columns 5 to 2.
    QTest::newRow("left") << QList<QPoint>{{5, 1}, {1, 1}}
                          << QStringList{".......", "..####.", "......."};
    // Each segment omits its end, but the next one starts there and inks it. Only the last point,
    // (3, 0), stays white.
    QTest::newRow("down then up covers the turn once")
        << QList<QPoint>{{1, 0}, {1, 2}, {3, 2}, {3, 0}}
        << QStringList{".#.....", ".#.#...", ".###..."};
    // One pixel per column, with y = x / 3 rounded: columns 0 and 1 fall in row 0, 2 to 4 in row
    // 1, and 5 in row 2. Column 6 is the omitted end.
    QTest::newRow("diagonal down-right")
        << QList<QPoint>{{0, 0}, {6, 2}} << QStringList{"##.....", "..###..", ".....#."};
    QTest::newRow("diagonal up-left keeps the start")
        << QList<QPoint>{{6, 2}, {0, 0}} << QStringList{".#.....", "..###..", ".....##"};
    QTest::newRow("steep") << QList<QPoint>{{1, 0}, {2, 3}}
                           << QStringList{".#.....", ".#.....", "..#...."};
    QTest::newRow("zero length") << QList<QPoint>{{3, 1}, {3, 1}}
                                 << QStringList{".......", ".......", "......."};
}

void tst_Canvas::lines() {
    QFETCH(QList<QPoint>, path);
    QFETCH(QStringList, expected);

    QImage image = pixels::blank(7, 3);
    {
        // No pen is set, so these rows also rely on the default pen being black and one pixel
        // wide.
        TCanvas canvas(&image);
        canvas.MoveTo(path[0].x(), path[0].y());
        for (qsizetype i = 1; i < path.size(); ++i) canvas.LineTo(path[i].x(), path[i].y());
    }
    QCOMPARE(pixels::art(image), expected);
}

void tst_Canvas::widePens_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<QList<QPoint>>("path");
    // Unlike the boxes in shapes_data, these corners are both inked pixels.
    QTest::addColumn<QRect>("bounds");

    // Round caps reach width/2 beyond each end; odd widths are centred on the pixel.
    QTest::newRow("string, 2 px") << 2 << QList<QPoint>{{10, 5}, {10, 15}}
                                  << QRect(QPoint(9, 4), QPoint(10, 15));
    // 15 / 2 is 7, so x runs from 20 - 7 = 13 to 30 + 7 = 37 and y from 13 to 27.
    QTest::newRow("bar, 15 px") << 15 << QList<QPoint>{{20, 20}, {30, 20}}
                                << QRect(QPoint(13, 13), QPoint(37, 27));
    // The corner check in widePens probes (8, 21), which suits a turn from down to right with this
    // width. A longer path that turns another way needs a different offset.
    QTest::newRow("icon bars, 5 px")
        << 5 << QList<QPoint>{{10, 10}, {10, 20}, {20, 20}} << QRect(QPoint(8, 8), QPoint(22, 22));
}

void tst_Canvas::widePens() {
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
    // Exactly two characters may occur, so a blended edge pixel that maps to a third one fails the
    // test.
    const QSet<QChar> colours = [&] {
        QSet<QChar> set;
        for (const QString &row : pixels::art(image))
            for (QChar c : row) set.insert(c);
        return set;
    }();
    QCOMPARE(colours, (QSet<QChar>{'.', '#'}));
}

void tst_Canvas::textCell_data() {
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QString>("text");

    QTest::newRow("scale number") << 16 << false << QStringLiteral("1000");
    QTest::newRow("panel heading") << 20 << true << QStringLiteral("vector[1]");
    // The trailing space leaves no ink, so only the solid brush cell can show that it is painted
    // as wide as TextWidth reports.
    QTest::newRow("theta label") << 20 << false << QStringLiteral(u"\u03b8    = ");
    QTest::newRow("load value") << 24 << true << QStringLiteral("1.25");
}

void tst_Canvas::textCell() {
    QFETCH(int, height);
    QFETCH(bool, bold);
    QFETCH(QString, text);

    const QPoint at(7, 5);
    // Both images must hold the whole cell with white around it, or boundsOf would return a
    // clipped rectangle.
    QImage solid = pixels::blank(160, 40);
    QImage clear = pixels::blank(160, 40);
    int w = 0;
    int h = 0;
    for (QImage *image : {&solid, &clear}) {
        TCanvas canvas(image);
        canvas.Font.Height = height;
        canvas.Font.Bold = bold;
        canvas.Brush = {QColor(192, 192, 192),
                        image == &solid ? TBrushStyle::bsSolid : TBrushStyle::bsClear};
        canvas.TextOut(at.x(), at.y(), text);
        w = canvas.TextWidth(text);
        h = canvas.TextHeight(text);
    }
    QVERIFY(h <= height);
    // With a solid brush the text sits on exactly its cell of brush colour.
    QCOMPARE(pixels::boundsOf(solid, qRgb(255, 255, 255), solid.rect()), QRect(at, QSize(w, h)));
    // The glyphs are plain black pixels inside the cell, and the clear brush adds nothing.
    const QRect ink = pixels::boundsOf(clear, qRgb(255, 255, 255), clear.rect());
    QVERIFY(!ink.isEmpty());
    // Ink may overhang the cell by one column on the right, up to x = 7 + w, but not on the other
    // sides.
    QVERIFY2(QRect(at, QSize(w + 1, h)).contains(ink), qPrintable(pixels::art(clear).join('\n')));
    for (const QString &row : pixels::art(clear, ink))
        for (QChar c : row) QVERIFY(c == '.' || c == '#');
}

void tst_Canvas::fontHeights_data() {
    QTest::addColumn<int>("requested");
    QTest::addColumn<int>("cell");

    QTest::newRow("16, the grid") << 16 << 16;
    QTest::newRow("20, the panel") << 20 << 20;
    // The requested height is an upper limit: when no size fits exactly, the cell comes out
    // smaller, here 23 for 24.
    QTest::newRow("24 has no exact cell") << 24 << 23;
}

void tst_Canvas::fontHeights() {
    QFETCH(int, requested);
    QFETCH(int, cell);

    // Nothing is drawn here; the canvas just needs an image to measure with.
    QImage image = pixels::blank(1, 1);
    TCanvas canvas(&image);
    canvas.Font.Height = requested;
    for (bool bold : {false, true}) {
        canvas.Font.Bold = bold;
        QCOMPARE(canvas.TextHeight(QStringLiteral("8")), cell);
    }
}

void tst_Canvas::missingFace() {
    QImage image = pixels::blank(60, 30);
    {
        TCanvas canvas(&image);
        canvas.Font.Name = QStringLiteral("no such face at all");
        // With a clear brush, the ink found at the end must come from glyphs and not from a filled
        // cell.
        canvas.Brush.Style = TBrushStyle::bsClear;
        QVERIFY(canvas.TextWidth(QStringLiteral("10")) > 0);
        QVERIFY(canvas.TextHeight(QStringLiteral("10")) <= canvas.Font.Height);
        canvas.TextOut(2, 2, QStringLiteral("10"));
    }
    QVERIFY(!pixels::boundsOf(image, qRgb(255, 255, 255), image.rect()).isEmpty());
}

void tst_Canvas::drawImage() {
    QImage stamp = pixels::blank(2, 2);
    // Drawn at (1, 1), the blue pixel at (1, 0) of the stamp lands on (2, 1). An off-centre mark
    // exposes swapped axes or a wrong offset.
    stamp.setPixel(1, 0, qRgb(0, 0, 255));
    QImage image = pixels::blank(4, 3);
    {
        TCanvas canvas(&image);
        canvas.Draw(1, 1, stamp);
    }
    QCOMPARE(pixels::art(image), (QStringList{"....", "..b.", "...."}));
}

// The class is declared in a .cpp file, so its moc output has to be included after it.
QTEST_MAIN(tst_Canvas)
#include "tst_canvas.moc"
