/*
 * Paints the results panel from a problem, a step solver result and an exact equilibrium, and
 * compares its texts and frames with fixed positions. The tests change the fixture's members, call
 * panel() to get a finished image, and then check both what must be there and that the rest is
 * white. Which picture appears depends on whether the step solver ran and solved, on the
 * equilibrium where it did not run, and on processInfo together with the log.
 */
#include <QtTest>

#include "Unit1_drawing.h"
#include "calc_unit.h"
#include "chains.h"
#include "pixels.h"
#include "statics.h"

using Unit1::TBrushStyle;
using Unit1::TCanvas;

namespace {

/// A log of `count` entries "1", "2", ... as the step solver leaves it.
void fillLog(calc_unit::TInfoLog &log, int count) {
    // Clearing first lets a test refill the log in mid-run, and a count of 0 leaves it empty.
    log.clear();
    for (int i = 1; i <= count; ++i) log.add(std::to_string(i));
}

}  // namespace

class tst_Panel : public QObject {
    Q_OBJECT
    /// The chain shown: a solved step solve of three segments unless a test says otherwise.
    calc_unit::TProblem problem;
    // Holds what panel() paints. A test sets these members before the call, since the image is
    // made afresh from their current values each time.
    calc_unit::TStepResult step;
    calc_unit::TEquilibrium eq;
    bool processInfo = false;

    QImage panel(const QString &elapsed = QStringLiteral("12.3")) const {
        QImage image = pixels::blank(Unit1::panelWidth, Unit1::panelHeight);
        image.fill(Qt::gray);  // the panel must paint every pixel itself
        TCanvas canvas(&image);
        Unit1::paintResults(canvas, problem, step, eq, processInfo, image.width(), image.height(),
                            elapsed);
        canvas.Flush();
        return image;
    }

  private slots:
    void init();
    void writeNumber_data();
    void writeNumber();
    void linePositions_data();
    void linePositions();
    void angleIsSlope();
    void limitsExceeded_data();
    void limitsExceeded();
    void infoLog_data();
    void infoLog();
};

// Qt Test calls init() before each test function and before each data row, so the changes one run
// makes to the members do not reach the next. The result it leaves is a solved one with three zero
// vectors.
void tst_Panel::init() {
    problem = calc_unit::TProblem{};
    step = calc_unit::TStepResult{};
    step.ran = true;
    step.solved = true;
    step.vectors = calc_unit::TSeries<calc_unit::TVector>(3, {0, 0});
    eq = calc_unit::TEquilibrium{};
    processInfo = false;
}

void tst_Panel::writeNumber_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");

    QTest::newRow("7.5") << 7.5 << "7"
                         << ".500";
    // The third decimal is cut off and not rounded: 2.3 is stored slightly below its value, so the
    // fraction 0.29999... shows as .299.
    QTest::newRow("2.3 truncates") << 2.3 << "2"
                                   << ".299";
    // The sign must survive although the whole part is zero, so the left text is -0 and not 0.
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
    // The whole part is right-aligned on the decimal point, so its start depends on the measured
    // width. The check that follows finds stray ink further left, such as a longer number would
    // leave.
    pixels::compareText(image, {100 - w, 4}, left, 20, false);
    QCOMPARE(pixels::boundsOf(image, qRgb(255, 255, 255), QRect(0, 0, 100 - w, 30)), QRect());
}

void tst_Panel::linePositions_data() {
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<bool>("exact");
    QTest::addColumn<QList<int>>("vectorAt");
    QTest::addColumn<QList<int>>("positionAt");
    QTest::addColumn<int>("loopcountAt");

    // A vector block takes 102 pixels and a position block 78, with 20 more before the loop count.
    // Three segments give 3 * 102 = 306 for position 1, 384 for position 2, and 384 + 78 + 20 =
    // 482 for the count.
    QTest::newRow("three segments")
        << 3 << false << QList<int>{0, 102, 204} << QList<int>{306, 384} << 482;
    QTest::newRow("four segments")
        << 4 << false << QList<int>{0, 102, 204, 306} << QList<int>{408, 486, 564} << 662;
    // Where the step solver does not run, the exact equilibrium's shape in the same rows.
    QTest::newRow("two segments, exact")
        << 2 << true << QList<int>{0, 102} << QList<int>{204} << 302;
}

void tst_Panel::linePositions() {
    QFETCH(int, lineCount);
    QFETCH(bool, exact);
    QFETCH(QList<int>, vectorAt);
    QFETCH(QList<int>, positionAt);
    QFETCH(int, loopcountAt);

    problem = chains::makeProblem(true, 20, std::vector<double>(std::size_t(lineCount), 10),
                                  std::vector<double>(std::size_t(lineCount - 1), 1));
    calc_unit::TSeries<calc_unit::TVector> shown;
    for (int r = 1; r <= lineCount; ++r) shown.push_back({1.0 * r, 0.5});
    // The panel shows loops used and not loops left: 983 left must read as loopcount=17, counted
    // from 1000.
    step.loopsLeft = 983;
    processInfo = true;
    step.info.add("hidden while solved");
    if (exact) {
        // The step solver's zero vectors are not what is shown.
        step.ran = false;
        // If the panel took its numbers from these zero vectors, dy would read .000 and the
        // comparison with .500 below would fail.
        step.solved = false;
        step.vectors = calc_unit::TSeries<calc_unit::TVector>(lineCount, {0, 0});
        eq.status = calc_unit::TEquilibriumStatus::hanging;
        eq.lineCount = lineCount;
        eq.vectors = shown;
    } else {
        step.vectors = shown;
    }
    const QImage image = panel(QStringLiteral("48.7"));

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
        // Positions are running sums of the vectors: with dy = 0.5 each, position 1 has Y = 0.5,
        // position 2 has 1.0 and position 3 has 1.5, so the fraction alternates.
        pixels::compareText(image, {100, y + 54}, r % 2 == 0 ? ".000" : ".500", 20, false);
    }
    pixels::compareText(image, {10, loopcountAt},
                        exact ? QStringLiteral("exact answer") : QStringLiteral("loopcount=17"), 20,
                        false);
    pixels::compareText(image, {10, 800}, QStringLiteral("time"), 20, false);
    pixels::compareText(image, {10, 820}, QStringLiteral("48.7 usec."), 20, false);
    // Nothing else: below the loop count and above the time the panel is white.
    QCOMPARE(pixels::boundsOf(image, qRgb(255, 255, 255),
                              QRect(0, loopcountAt + 20, 193, 780 - loopcountAt)),
             QRect());
}

void tst_Panel::angleIsSlope() {
    // The angle is that of the slope dy / dx, between -90 and 90 degrees, not the vector's
    // direction. For (-1, 5) it is atan(-5) = -78.690, where a full-circle angle would be 101.310.
    step.vectors[1] = {-1, 5};
    step.vectors[2] = {1, 5};
    const QImage image = panel();
    QImage probe = pixels::blank(1, 1);
    TCanvas measure(&probe);
    measure.Font.Height = 20;
    for (int r = 0; r < 2; ++r) {
        const QString left = r == 0 ? QStringLiteral("-78") : QStringLiteral("78");
        pixels::compareText(image, {100 - measure.TextWidth(left), 102 * r + 78}, left, 20, false);
        pixels::compareText(image, {100, 102 * r + 78}, QStringLiteral(".690"), 20, false);
    }
}

void tst_Panel::limitsExceeded_data() {
    QTest::addColumn<bool>("ran");

    QTest::newRow("the step solver gave up") << true;
    QTest::newRow("no exact shape either") << false;
}

void tst_Panel::limitsExceeded() {
    QFETCH(bool, ran);

    step.ran = ran;
    // With ran true the unsolved result alone brings up the notice. With ran false the default
    // equilibrium from init() offers no shape either, and the vectors set below must not be taken
    // for one.
    step.solved = false;
    // Where the step solver does not run, a shape of its own does not count.
    if (!ran) step.vectors = calc_unit::TSeries<calc_unit::TVector>(3, {5, 5});
    const QImage plain = panel();
    // A red frame three pixels wide inside (5, 5, 180, 45), the notice inside it, white around.
    QCOMPARE(pixels::boundsOf(plain, qRgb(255, 255, 255), plain.rect()), QRect(5, 5, 175, 40));
    QCOMPARE(pixels::art(plain, QRect(4, 4, 5, 5)),
             (QStringList{".....", ".rrrr", ".rrrr", ".rrrr", ".rrr."}));
    QCOMPARE(pixels::art(plain, QRect(176, 41, 5, 5)),
             (QStringList{".rrr.", "rrrr.", "rrrr.", "rrrr.", "....."}));
    pixels::compareText(plain, {30, 10}, QStringLiteral("limits exceeded"), 20, true);

    // Logging on with an empty log, or off with a full one, shows the same picture.
    processInfo = true;
    // The log needs both processInfo and at least one entry to appear, so each of the two
    // comparisons withholds one of them and expects an identical image.
    fillLog(step.info, 0);
    QCOMPARE(panel(), plain);
    fillLog(step.info, 3);
    processInfo = false;
    QCOMPARE(panel(), plain);
}

void tst_Panel::infoLog_data() {
    QTest::addColumn<int>("entries");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("three") << 3 << QStringList{"1", "2", "3"};
    QStringList wrapped;
    // Of 25 entries the latest 20 are shown, 6 to 25, with the oldest of them on top. As each
    // entry's text is its own number, a wrong starting point or order shows at once.
    for (int i = 6; i <= 25; ++i) wrapped << QString::number(i);
    QTest::newRow("wrapped, oldest first") << 25 << wrapped;
}

void tst_Panel::infoLog() {
    QFETCH(int, entries);
    QFETCH(QStringList, lines);

    step.solved = false;
    processInfo = true;
    fillLog(step.info, entries);
    const QImage image = panel();
    // The log starts below the notice's frame, whose last row is 44, and moves down 20 pixels per
    // line. After the loop y is the first row past the log, where the blank area must begin: 50 +
    // 20 * 20 = 450 for a full one.
    int y = 50;
    for (const QString &line : lines) {
        pixels::compareText(image, {5, y}, line, 20, false);
        y += 20;
    }
    QCOMPARE(pixels::boundsOf(image, qRgb(255, 255, 255), QRect(0, y, 193, 841 - y)), QRect());
}

QTEST_MAIN(tst_Panel)
#include "tst_panel.moc"
