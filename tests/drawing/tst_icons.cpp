/*
 * Checks the two tool icons and the frame around a control pixel by pixel. The icon tests paint
 * through a function pointer onto a red image, then compare the set of colours used and patches at
 * known points; the frame test paints on white and compares the whole picture.
 */
#include <QtTest>

#include "Unit1_drawing.h"
#include "pixels.h"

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

// Comparing the whole set fails on an extra colour as well as on a missing one, so a red pixel
// left over from the fill in icon() shows up as an unexpected 'r'.
QSet<QChar> coloursOf(const QImage &image) {
    QSet<QChar> set;
    for (const QString &row : pixels::art(image))
        for (QChar c : row) set.insert(c);
    return set;
}

}  // namespace

class tst_Icons : public QObject {
    Q_OBJECT
  private slots:
    void barIcon();
    void lineIcon();
    void frames_data();
    void frames();
};

void tst_Icons::barIcon() {
    const QImage image = icon(Unit1::drawBarIcon);
    QCOMPARE(coloursOf(image), (QSet<QChar>{'.', '#', 'b', 'g'}));
    // A gray disc with a blue rim on each point of the polyline.
    const QStringList disc{
        "...bbbb...", ".bbggggbb.", ".bggggggb.", "bggggggggb", "bggggggggb",
        "bggggggggb", "bggggggggb", ".bggggggb.", ".bbggggbb.", "...bbbb...",
    };
    for (QPoint p : {QPoint(10, 10), QPoint(20, 50), QPoint(40, 40), QPoint(50, 10)}) {
        QStringList found = pixels::art(image, QRect(p - QPoint(5, 5), QSize(10, 10)));
        // The dots in the pattern are skipped, since the bars leave the discs through those
        // corners and may blacken them.
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 10; ++c)
                if (disc[r][c] != '.') QCOMPARE(found[r][c], disc[r][c]);
    }
    // Five-pixel bars between them.
    QCOMPARE(pixels::art(image, QRect(8, 28, 14, 1)), QStringList{"....######...."});
    // The bar from (20, 50) to (40, 40) passes x = 30 at y = 45, so rows 43 to 47 are black. art
    // gives one string per pixel row, hence the join of the one-pixel column.
    QCOMPARE(pixels::art(image, QRect(30, 42, 1, 7)).join(QString()), QStringLiteral(".#####."));
    QCOMPARE(pixels::charOf(image.pixel(0, 0)), '.');
}

void tst_Icons::lineIcon() {
    const QImage image = icon(Unit1::drawLineIcon);
    QCOMPARE(coloursOf(image), (QSet<QChar>{'.', '#', 'g'}));
    // The weights: gray boxes with a two-pixel black rim, hanging on two-pixel strings.
    const QStringList box = [] {
        QStringList rows{"##########", "##########"};
        // Two rim rows, eleven gray ones and two rim rows make the 15 rows of the patches below.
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
        // The top row is compared in full, blank corners included, because nothing black may stand
        // beside the dot there. In the lower rows the lines leaving the dot may fill the corners.
        QCOMPARE(found[0], dot[0]);
    }
}

void tst_Icons::frames_data() {
    QTest::addColumn<bool>("overAnother");

    QTest::newRow("once") << false;
    QTest::newRow("over a frame of other colours") << true;
}

void tst_Icons::frames() {
    QFETCH(bool, overAnother);

    QImage image = pixels::blank(10, 9);
    {
        TCanvas canvas(&image);
        // The three rings fill the image exactly: 3 + 4 + 3 = 10 columns and 3 + 3 + 3 = 9 rows.
        // The dots expected in the middle show that the control's own area is not painted.
        const QRect control(3, 3, 4, 3);
        // With this first frame in other colours, the same expected picture proves that the second
        // one covers all of its pixels.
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

QTEST_MAIN(tst_Icons)
#include "tst_icons.moc"
