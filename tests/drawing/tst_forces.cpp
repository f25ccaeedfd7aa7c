#include <QtTest>
#include <cmath>
#include <numbers>

#include "Unit1_drawing.h"
#include "calc_unit.h"
#include "chains.h"
#include "pixels.h"
#include "statics.h"

using Unit1::TCanvas;

namespace {

/// Antialiased ink of the rays: blue for tension, red for compression.
bool tensionInk(QRgb c) {
    return qBlue(c) > qRed(c) + 60 && qBlue(c) > qGreen(c) + 40;
}
bool compressionInk(QRgb c) {
    return qRed(c) > qBlue(c) + 60 && qRed(c) > qGreen(c) + 60;
}

QImage polygon(const calc_unit::TChain &chain, int size = Unit1::polygonSize) {
    QImage image = pixels::blank(size, size);
    TCanvas canvas(&image);
    Unit1::drawForcePolygon(canvas, chain, calc_unit::trueEquilibrium(chain), size, size, true);
    canvas.Flush();
    return image;
}

/// Least-squares slope dx/dy of the points (x, y).
double slope(const QList<QPointF> &points) {
    double sy = 0, sx = 0, syy = 0, sxy = 0;
    for (const QPointF &p : points) {
        sy += p.y();
        sx += p.x();
        syy += p.y() * p.y();
        sxy += p.x() * p.y();
    }
    const double n = double(points.size());
    return (n * sxy - sx * sy) / (n * syy - sy * sy);
}

}  // namespace

class tst_Forces : public QObject {
    Q_OBJECT
  private slots:
    void raysParallelToSegments();
    void compressionHasItsColour();
    void sentences_data();
    void sentences();
    void fillsAnySize();
};

// The default chain hangs at 60 degrees: the force polygon's rays to the top and bottom of the
// load line run as segments 1 and 3 do (dx/dy = 1/tan 60 = 0.577 and -0.577), the middle ray is
// level like segment 2, and the outer rays are twice as long as the middle one (T1 = 2 H).
void tst_Forces::raysParallelToSegments() {
    const QImage image = polygon(calc_unit::TChain{});
    // The pole is the row with the longest run of tension ink: the level middle ray.
    int poleY = 0;
    int longest = 0;
    int runStart = 0;
    for (int y = 0; y < image.height(); ++y) {
        int run = 0;
        int first = -1;
        for (int x = 0; x < image.width(); ++x)
            if (tensionInk(image.pixel(x, y))) {
                ++run;
                if (first < 0) first = x;
            }
        if (run > longest) {
            longest = run;
            poleY = y;
            runStart = first;
        }
    }
    QVERIFY(longest > 50);
    // Above and below the pole the leftmost tension ink of each row is the ray's own edge: the
    // labels stand on the rays' far sides.
    QList<QPointF> upper, lower;
    int top = poleY, bottom = poleY;
    for (int y = 0; y < image.height(); ++y) {
        // Rows next to the level ray hold its label.
        if (std::abs(y - poleY) < 30) continue;
        for (int x = runStart + 4; x < image.width(); ++x)
            if (tensionInk(image.pixel(x, y))) {
                (y < poleY ? upper : lower) << QPointF(x, y);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                break;
            }
    }
    QVERIFY(upper.size() > 50 && lower.size() > 50);
    const double cot60 = 1 / std::tan(std::numbers::pi / 3);
    QVERIFY2(std::fabs(slope(upper) - cot60) < 0.02, qPrintable(QString::number(slope(upper))));
    QVERIFY2(std::fabs(slope(lower) + cot60) < 0.02, qPrintable(QString::number(slope(lower))));
    // Each outer ray drops V = H tan 60 while running H: its length is 2 H.
    const double middle = longest;
    QVERIFY2(std::fabs((poleY - top) / std::sin(std::numbers::pi / 3) / middle - 2) < 0.1,
             qPrintable(QStringLiteral("%1 %2 %3").arg(poleY).arg(top).arg(middle)));
    QVERIFY2(std::fabs((bottom - poleY) / std::sin(std::numbers::pi / 3) / middle - 2) < 0.1,
             qPrintable(QStringLiteral("%1 %2 %3").arg(poleY).arg(bottom).arg(middle)));
}

// A folded chain's pushing bar is drawn in the colour of compression, a hanging one has none.
void tst_Forces::compressionHasItsColour() {
    const auto count = [](const QImage &image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) n += compressionInk(image.pixel(x, y));
        return n;
    };
    QCOMPARE(count(polygon(calc_unit::TChain{})), 0);
    QVERIFY(count(polygon(chains::makeChain(false, 3, 15, {0, 2, 2, 16}))) > 20);
}

void tst_Forces::sentences_data() {
    QTest::addColumn<bool>("loadsMode");
    QTest::addColumn<double>("base");
    QTest::addColumn<QList<double>>("lengths");
    QTest::addColumn<QString>("sentence");
    QTest::newRow("hanging") << true << 20.0 << QList<double>{10, 10, 10} << QString();
    QTest::newRow("slack") << true << 15.0 << QList<double>{2, 2, 16}
                           << "string 3 is slack: the others hang straight down";
    QTest::newRow("folded") << false << 15.0 << QList<double>{2, 2, 16}
                            << "bar 3 pushes: the chain folds";
    QTest::newRow("taut") << true << 30.0 << QList<double>{10, 10, 10}
                          << "the chain is taut: the forces are unbounded";
    QTest::newRow("too short") << true << 31.0 << QList<double>{10, 10, 10}
                               << "no shape: the segments are too short";
    QTest::newRow("bar too long") << false << 5.0 << QList<double>{1, 2, 10}
                                  << "no shape: bar 3 is longer than the others and the base "
                                     "together";
}

void tst_Forces::sentences() {
    QFETCH(bool, loadsMode);
    QFETCH(double, base);
    QFETCH(QList<double>, lengths);
    QFETCH(QString, sentence);
    const calc_unit::TChain chain =
        chains::makeChain(loadsMode, 3, base, {0, lengths[0], lengths[1], lengths[2]}, {0, 1, 1});
    QCOMPARE(Unit1::equilibriumSentence(chain, calc_unit::trueEquilibrium(chain)), sentence);
    // The picture says it at its top-left, in black.
    const QImage image = polygon(chain);
    const QRect ink = pixels::boundsOf(image, qRgb(255, 255, 255), QRect(0, 0, 600, 30));
    QCOMPARE(ink.isEmpty(), sentence.isEmpty());
}

// The polygon fills the room it is given, whatever its size: the load line (the longest column
// of ink, which the level ray crosses) spans most of the picture's height.
void tst_Forces::fillsAnySize() {
    for (const int size : {400, 600, 1200}) {
        const QImage image = polygon(calc_unit::TChain{}, size);
        int longest = 0;
        for (int x = 0; x < image.width(); ++x) {
            int run = 0;
            for (int y = 0; y < image.height(); ++y) {
                run = qGray(image.pixel(x, y)) < 160 ? run + 1 : 0;
                longest = std::max(longest, run);
            }
        }
        QVERIFY2(longest > 0.6 * size,
                 qPrintable(QStringLiteral("%1 of %2").arg(longest).arg(size)));
    }
}

QTEST_MAIN(tst_Forces)
#include "tst_forces.moc"
