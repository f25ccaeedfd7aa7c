#include <QtTest>

#include "Unit1_drawing.h"
#include "calc_unit.h"
#include "pixels.h"

using Unit1::TBrushStyle;
using Unit1::TCanvas;

namespace {

QImage panel(const calc_unit::TChain &chain, const QString &elapsed = QStringLiteral("12.3")) {
    QImage image = pixels::blank(Unit1::panelWidth, Unit1::panelHeight);
    image.fill(Qt::gray);  // the panel must paint every pixel itself
    TCanvas canvas(&image);
    Unit1::paintResults(canvas, chain, image.width(), image.height(), elapsed);
    canvas.Flush();
    return image;
}

/// A log of `count` entries "1", "2", ... as addInfo leaves it.
void fillLog(calc_unit::TChain &chain, int count) {
    chain.processInfo = true;
    calc_unit::clearInfo(chain);
    for (int i = 1; i <= count; ++i) calc_unit::addInfo(chain, std::to_string(i));
}

}  // namespace

class tst_Panel : public QObject {
    Q_OBJECT
    calc_unit::TChain chain;

  private slots:
    void init();
    void writeNumber_data();
    void writeNumber();
    void linePositions_data();
    void linePositions();
    void angleIsSlope();
    void limitsExceeded();
    void infoLog_data();
    void infoLog();
};

void tst_Panel::init() {
    chain = calc_unit::TChain{};
    chain.solved = true;
}

void tst_Panel::writeNumber_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");

    QTest::newRow("7.5") << 7.5 << "7"
                         << ".500";
    QTest::newRow("2.3 truncates") << 2.3 << "2"
                                   << ".299";
    QTest::newRow("-0.5") << -0.5 << "-0"
                          << ".500";
    QTest::newRow("1.05") << 1.05 << "1"
                          << ".050";
    QTest::newRow("wide whole part") << -12345.6789 << "-12345"
                                     << ".678";
}

void tst_Panel::writeNumber() {
    QFETCH(double, value);
    QFETCH(QString, left);
    QFETCH(QString, right);

    QImage image = pixels::blank(Unit1::panelWidth, 30);
    int w = 0;
    {
        TCanvas canvas(&image);
        canvas.Font.Height = 20;
        Unit1::writeNumber(canvas, 4, value);
        w = canvas.TextWidth(left);
    }
    // The decimal point stands at x = 100, the whole part ends there.
    pixels::compareText(image, {100, 4}, right, 20, false);
    pixels::compareText(image, {100 - w, 4}, left, 20, false);
    QCOMPARE(pixels::boundsOf(image, qRgb(255, 255, 255), QRect(0, 0, 100 - w, 30)), QRect());
}

void tst_Panel::linePositions_data() {
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<QList<int>>("vectorAt");
    QTest::addColumn<QList<int>>("positionAt");
    QTest::addColumn<int>("loopcountAt");

    QTest::newRow("three segments") << 3 << QList<int>{0, 102, 204} << QList<int>{306, 384} << 482;
    QTest::newRow("four segments")
        << 4 << QList<int>{0, 102, 204, 306} << QList<int>{408, 486, 564} << 662;
}

void tst_Panel::linePositions() {
    QFETCH(int, lineCount);
    QFETCH(QList<int>, vectorAt);
    QFETCH(QList<int>, positionAt);
    QFETCH(int, loopcountAt);

    chain.lineCount = static_cast<std::uint8_t>(lineCount);
    for (int r = 1; r <= 4; ++r) chain.vectors[std::size_t(r)] = {1.0 * r, 0.5};
    chain.loopsLeft = 983;
    chain.processInfo = true;
    calc_unit::addInfo(chain, "hidden while solved");
    const QImage image = panel(chain, QStringLiteral("48.7"));

    for (int r = 1; r <= lineCount; ++r) {
        const int y = vectorAt[r - 1];
        pixels::compareText(image, {10, y}, QStringLiteral("vector[%1]").arg(r), 20, true);
        pixels::compareText(image, {10, y + 30}, QStringLiteral("dx = "), 20, false);
        pixels::compareText(image, {100, y + 30}, QStringLiteral(".000"), 20, false);
        pixels::compareText(image, {10, y + 54}, QStringLiteral("dy = "), 20, false);
        pixels::compareText(image, {100, y + 54}, QStringLiteral(".500"), 20, false);
        pixels::compareText(image, {10, y + 78}, QStringLiteral(u"\u03b8    = "), 20, false);
    }
    for (int r = 1; r < lineCount; ++r) {
        const int y = positionAt[r - 1];
        pixels::compareText(image, {10, y}, QStringLiteral("position[%1]").arg(r), 20, true);
        pixels::compareText(image, {10, y + 30}, QStringLiteral("X = "), 20, false);
        pixels::compareText(image, {10, y + 54}, QStringLiteral("Y = "), 20, false);
        pixels::compareText(image, {100, y + 54}, r % 2 == 0 ? ".000" : ".500", 20, false);
    }
    pixels::compareText(image, {10, loopcountAt}, QStringLiteral("loopcount=17"), 20, false);
    pixels::compareText(image, {10, 800}, QStringLiteral("time"), 20, false);
    pixels::compareText(image, {10, 820}, QStringLiteral("48.7 usec."), 20, false);
    // Nothing else: below the loop count and above the time the panel is white.
    QCOMPARE(pixels::boundsOf(image, qRgb(255, 255, 255),
                              QRect(0, loopcountAt + 20, 193, 780 - loopcountAt)),
             QRect());
}

void tst_Panel::angleIsSlope() {
    chain.vectors[1] = {-1, 5};
    chain.vectors[2] = {1, 5};
    const QImage image = panel(chain);
    QImage probe = pixels::blank(1, 1);
    TCanvas measure(&probe);
    measure.Font.Height = 20;
    for (int r = 0; r < 2; ++r) {
        const QString left = r == 0 ? QStringLiteral("-78") : QStringLiteral("78");
        pixels::compareText(image, {100 - measure.TextWidth(left), 102 * r + 78}, left, 20, false);
        pixels::compareText(image, {100, 102 * r + 78}, QStringLiteral(".690"), 20, false);
    }
}

void tst_Panel::limitsExceeded() {
    chain.solved = false;
    const QImage plain = panel(chain);
    // A red frame three pixels wide inside (5, 5, 180, 45), the notice inside it, white around.
    QCOMPARE(pixels::boundsOf(plain, qRgb(255, 255, 255), plain.rect()), QRect(5, 5, 175, 40));
    QCOMPARE(pixels::art(plain, QRect(4, 4, 5, 5)),
             (QStringList{".....", ".rrrr", ".rrrr", ".rrrr", ".rrr."}));
    QCOMPARE(pixels::art(plain, QRect(176, 41, 5, 5)),
             (QStringList{".rrr.", "rrrr.", "rrrr.", "rrrr.", "....."}));
    pixels::compareText(plain, {30, 10}, QStringLiteral("limits exceeded"), 20, true);

    // Logging on with an empty log, or off with a full one, shows the same picture.
    fillLog(chain, 0);
    QCOMPARE(panel(chain), plain);
    fillLog(chain, 3);
    chain.processInfo = false;
    QCOMPARE(panel(chain), plain);
}

void tst_Panel::infoLog_data() {
    QTest::addColumn<int>("entries");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("three") << 3 << QStringList{"1", "2", "3"};
    QStringList wrapped;
    for (int i = 6; i <= 25; ++i) wrapped << QString::number(i);
    QTest::newRow("wrapped, oldest first") << 25 << wrapped;
}

void tst_Panel::infoLog() {
    QFETCH(int, entries);
    QFETCH(QStringList, lines);

    chain.solved = false;
    fillLog(chain, entries);
    const QImage image = panel(chain);
    int y = 50;
    for (const QString &line : lines) {
        pixels::compareText(image, {5, y}, line, 20, false);
        y += 20;
    }
    QCOMPARE(pixels::boundsOf(image, qRgb(255, 255, 255), QRect(0, y, 193, 841 - y)), QRect());
}

QTEST_MAIN(tst_Panel)
#include "tst_panel.moc"
