// SPDX-License-Identifier: GPL-3.0-or-later
#include <QIcon>
#include <QtTest>

#include "drawing/Unit1_drawing.h"
#include "tests/drawing/pixels.h"

using Unit1::TCanvas;

namespace {

QImage icon(void (*draw)(TCanvas &)) {
    QImage image = pixels::blank(Unit1::iconSize, Unit1::iconSize);
    image.fill(Qt::red);  // the icon must paint every pixel itself
    TCanvas canvas(&image);
    draw(canvas);
    canvas.Flush();
    return image;
}

QSet<QChar> coloursOf(const QImage &image) {
    QSet<QChar> set;
    for (const QString &row : pixels::art(image))
        for (QChar c : row) set.insert(c);
    return set;
}

}  // namespace

class TestIcons : public QObject {
    Q_OBJECT
  private slots:
    void barIcon();
    void lineIcon();
    void frames_data();
    void frames();
    void logo();
    void programIcon();
};

void TestIcons::barIcon() {
    const QImage image = icon(Unit1::drawBarIcon);
    QCOMPARE(coloursOf(image), (QSet<QChar>{'.', '#', 'b', 'g'}));
    // A gray disc with a blue rim on each point of the polyline.
    const QStringList disc{
        "...bbbb...", ".bbggggbb.", ".bggggggb.", "bggggggggb", "bggggggggb",
        "bggggggggb", "bggggggggb", ".bggggggb.", ".bbggggbb.", "...bbbb...",
    };
    for (QPoint p : {QPoint(10, 10), QPoint(20, 50), QPoint(40, 40), QPoint(50, 10)}) {
        QStringList found = pixels::art(image, QRect(p - QPoint(5, 5), QSize(10, 10)));
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 10; ++c)
                if (disc[r][c] != '.') QCOMPARE(found[r][c], disc[r][c]);
    }
    // Five-pixel bars between them.
    QCOMPARE(pixels::art(image, QRect(8, 28, 14, 1)), QStringList{"....######...."});
    QCOMPARE(pixels::art(image, QRect(30, 42, 1, 7)).join(QString()), QStringLiteral(".#####."));
    QCOMPARE(pixels::charOf(image.pixel(0, 0)), '.');
}

void TestIcons::lineIcon() {
    const QImage image = icon(Unit1::drawLineIcon);
    QCOMPARE(coloursOf(image), (QSet<QChar>{'.', '#', 'g'}));
    // The weights: gray boxes with a two-pixel black rim, hanging on two-pixel strings.
    const QStringList box = [] {
        QStringList rows{"##########", "##########"};
        for (int i = 0; i < 11; ++i) rows << "##gggggg##";
        rows << "##########"
             << "##########";
        return rows;
    }();
    QCOMPARE(pixels::art(image, QRect(15, 40, 10, 15)), box);
    QCOMPARE(pixels::art(image, QRect(35, 35, 10, 15)), box);
    QCOMPARE(pixels::art(image, QRect(14, 55, 12, 1)), QStringList{"............"});
    QCOMPARE(pixels::art(image, QRect(18, 34, 4, 1)), QStringList{".##."});
    QCOMPARE(pixels::art(image, QRect(38, 31, 4, 1)), QStringList{".##."});
    // Black dots on the two top points.
    const QStringList dot{".####.", "######", "######", "######", "######", ".####."};
    for (QPoint corner : {QPoint(7, 7), QPoint(47, 7)}) {
        const QStringList found = pixels::ink(image, QRect(corner, QSize(6, 6)));
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 6; ++c)
                if (dot[r][c] == '#') QCOMPARE(found[r][c], QChar('#'));
        QCOMPARE(found[0], dot[0]);
    }
}

void TestIcons::frames_data() {
    QTest::addColumn<bool>("overAnother");

    QTest::newRow("once") << false;
    QTest::newRow("over a frame of other colours") << true;
}

void TestIcons::frames() {
    QFETCH(bool, overAnother);

    QImage image = pixels::blank(10, 9);
    {
        TCanvas canvas(&image);
        const QRect control(3, 3, 4, 3);
        if (overAnother) Unit1::frameControl(canvas, control, Qt::blue, Qt::red);
        Unit1::frameControl(canvas, control, Qt::black, QColor(128, 128, 128));
    }
    // Three rings just outside the control; top-right corners take the top-left colour,
    // bottom-left ones the bottom-right colour.
    QCOMPARE(pixels::art(image), (QStringList{
                                     "##########",
                                     "#########g",
                                     "########gg",
                                     "###....ggg",
                                     "###....ggg",
                                     "###....ggg",
                                     "##gggggggg",
                                     "#ggggggggg",
                                     "gggggggggg",
                                 }));
}

// The name in navy on a transparent ground, underlined from the first letter to the last, the
// underline centred.
void TestIcons::logo() {
    const QSize size(79, 19);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::red);  // the logo must clear its ground itself
    Unit1::drawLogo(image, size);
    const QRgb navy = qRgb(0, 0, 128);
    int first = -1;
    int last = -1;
    for (int x = 0; x < size.width(); ++x) {
        const QRgb p = image.pixel(x, size.height() - 1);
        QVERIFY2(p == navy || qAlpha(p) == 0, qPrintable(QString::number(x)));
        if (p != navy) continue;
        if (first < 0) first = x;
        if (last >= 0) QCOMPARE(x, last + 1);  // one unbroken run
        last = x;
    }
    QVERIFY(last - first > 40);
    QCOMPARE(first + last, size.width() - 1);
    int ink = 0;
    for (int y = 0; y + 1 < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qAlpha(p) == 0) continue;
            // Navy, or navy faded at a glyph's edge.
            QVERIFY2(qRed(p) == 0 && qGreen(p) == 0 && qBlue(p) <= 128,
                     qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
            QVERIFY(x >= first && x <= last);
            ++ink;
        }
    QVERIFY2(ink > 100, qPrintable(QString::number(ink)));
}

// Every size a desktop may ask for, each the bars icon drawn at that size: a white ground and a
// gray disc at the first point.
void TestIcons::programIcon() {
    const QIcon icon = Unit1::programIcon();
    QList<QSize> sizes;
    for (const int size : Unit1::programIconSizes) sizes << QSize(size, size);
    QCOMPARE(icon.availableSizes(), sizes);
    for (const int size : Unit1::programIconSizes) {
        const QImage image = icon.pixmap(size).toImage();
        QCOMPARE(image.size(), QSize(size, size));
        QCOMPARE(pixels::charOf(image.pixel(0, 0)), '.');
        if (size >= 48) QCOMPARE(pixels::charOf(image.pixel(size / 6, size / 6)), 'g');
    }
}

QTEST_MAIN(TestIcons)
#include "test_icons.moc"
