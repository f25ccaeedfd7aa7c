// SPDX-License-Identifier: GPL-3.0-or-later
#include <QRegularExpression>
#include <QtTest>
#include <set>

#include "drawing/Unit1_drawing.h"
#include "model/calc_unit.h"
#include "model/chain_line.h"
#include "model/statics.h"
#include "tests/drawing/hanging.h"
#include "tests/drawing/pixels.h"
#include "tests/support/chains.h"

using Unit1::TBrushStyle;
using Unit1::TCanvas;

namespace {

/// A log of `count` entries "1", "2", ... as the step solver leaves it.
void fillLog(calc_unit::TInfoLog &log, int count) {
    log.clear();
    for (int i = 1; i <= count; ++i) log.add(std::to_string(i));
}

QRect cellOf(const Unit1::TPanelText &text) {
    return {text.at, text.size};
}

/// What the panel lists, read from its texts: per block (segments, then joints) the rows' numbers
/// from their headings or the table's first column, 0 for the line standing for rows between;
/// the tops of the rows holding each decimal part; and the line between as written.
struct Listing {
    std::array<QList<int>, 2> rows;
    std::array<QList<const Unit1::TPanelText *>, 2> decimals;
    QStringList between;
};

Listing listing(const QList<Unit1::TPanelText> &texts) {
    static const QRegularExpression heading(QStringLiteral(R"(^(vector|position)\[(\d+)\])"));
    static const QRegularExpression whole(QStringLiteral(R"(^-?\d+$)"));
    Listing out;
    int block = -1;
    int indexRight = -1;
    for (const Unit1::TPanelText &t : texts) {
        if (const auto m = heading.match(t.text); m.hasMatch()) {
            block = m.captured(1) == QStringLiteral("position") ? 1 : 0;
            out.rows[std::size_t(block)] << m.captured(2).toInt();
        } else if (t.text.startsWith(QStringLiteral("vectors"))) {
            block = 0;
        } else if (t.text.startsWith(QStringLiteral("positions"))) {
            block = 1;
        } else if (block < 0) {
            continue;
        } else if (t.text == QStringLiteral("k") || t.text == QStringLiteral("j")) {
            indexRight = cellOf(t).right();
        } else if (t.text.contains(QStringLiteral("Ctrl+Shift+C"))) {
            out.rows[std::size_t(block)] << 0;
            out.between << t.text;
        } else if (t.text.startsWith('.')) {
            out.decimals[std::size_t(block)] << &t;
        } else if (whole.match(t.text).hasMatch() && cellOf(t).right() == indexRight) {
            out.rows[std::size_t(block)] << t.text.toInt();
        }
    }
    return out;
}

/// Each number the panel writes, its whole part and its decimals joined, top down.
QStringList numbersOf(const QList<Unit1::TPanelText> &texts) {
    QStringList numbers;
    for (const Unit1::TPanelText &decimals : texts) {
        if (!decimals.text.startsWith('.')) continue;
        const auto whole =
            std::find_if(texts.begin(), texts.end(), [&](const Unit1::TPanelText &t) {
                return t.at.y() == decimals.at.y() && cellOf(t).right() + 1 == decimals.at.x();
            });
        numbers << (whole == texts.end() ? QString() : whole->text) + decimals.text;
    }
    return numbers;
}

/// The problem of a line of the batch tool.
calc_unit::TProblem chainOf(const QString &line) {
    calc_unit::TProblem problem;
    const std::string wrong = calc_unit::readChainLine(line.toStdString(), problem);
    if (!wrong.empty()) qFatal("%s: %s", qPrintable(line), wrong.c_str());
    return problem;
}

}  // namespace

class TestPanel : public QObject {
    Q_OBJECT
    /// The chain shown: a solved step solve of three segments unless a test says otherwise.
    calc_unit::TProblem problem;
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

    QList<Unit1::TPanelText> laidOut(QImage &image) const;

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
    void everyChain_data();
    void everyChain();
    void units_data();
    void units();
    void hugeNumbers_data();
    void hugeNumbers();
    void exactNumbersRound_data();
    void exactNumbersRound();
    void symmetricChain_data();
    void symmetricChain();
};

void TestPanel::init() {
    problem = calc_unit::TProblem{};
    step = calc_unit::TStepResult{};
    step.ran = true;
    step.solved = true;
    step.vectors = calc_unit::TSeries<calc_unit::TVector>(3, {0, 0});
    eq = calc_unit::TEquilibrium{};
    processInfo = false;
}

void TestPanel::writeNumber_data() {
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

void TestPanel::writeNumber() {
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

void TestPanel::linePositions_data() {
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<bool>("exact");
    QTest::addColumn<QList<int>>("vectorAt");
    QTest::addColumn<QList<int>>("positionAt");
    QTest::addColumn<int>("loopcountAt");

    QTest::newRow("three segments")
        << 3 << false << QList<int>{0, 102, 204} << QList<int>{306, 384} << 482;
    QTest::newRow("four segments")
        << 4 << false << QList<int>{0, 102, 204, 306} << QList<int>{408, 486, 564} << 662;
    // Where the step solver does not run, the exact equilibrium's shape in the same rows.
    QTest::newRow("two segments, exact")
        << 2 << true << QList<int>{0, 102} << QList<int>{204} << 302;
}

void TestPanel::linePositions() {
    QFETCH(int, lineCount);
    QFETCH(bool, exact);
    QFETCH(QList<int>, vectorAt);
    QFETCH(QList<int>, positionAt);
    QFETCH(int, loopcountAt);

    problem = chains::makeProblem(true, 20, std::vector<double>(std::size_t(lineCount), 10),
                                  std::vector<double>(std::size_t(lineCount - 1), 1));
    calc_unit::TSeries<calc_unit::TVector> shown;
    for (int r = 1; r <= lineCount; ++r) shown.push_back({1.0 * r, 0.5});
    step.loopsLeft = 983;
    processInfo = true;
    step.info.add("hidden while solved");
    if (exact) {
        // The step solver's zero vectors are not what is shown.
        step.ran = false;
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

void TestPanel::angleIsSlope() {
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

void TestPanel::limitsExceeded_data() {
    QTest::addColumn<bool>("ran");

    QTest::newRow("the step solver gave up") << true;
    QTest::newRow("no exact shape either") << false;
}

void TestPanel::limitsExceeded() {
    QFETCH(bool, ran);

    step.ran = ran;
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
    fillLog(step.info, 0);
    QCOMPARE(panel(), plain);
    fillLog(step.info, 3);
    processInfo = false;
    QCOMPARE(panel(), plain);
}

void TestPanel::infoLog_data() {
    QTest::addColumn<int>("entries");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("three") << 3 << QStringList{"1", "2", "3"};
    QStringList wrapped;
    for (int i = 6; i <= 25; ++i) wrapped << QString::number(i);
    QTest::newRow("wrapped, oldest first") << 25 << wrapped;
}

void TestPanel::infoLog() {
    QFETCH(int, entries);
    QFETCH(QStringList, lines);

    step.solved = false;
    processInfo = true;
    fillLog(step.info, entries);
    const QImage image = panel();
    int y = 50;
    for (const QString &line : lines) {
        pixels::compareText(image, {5, y}, line, 20, false);
        y += 20;
    }
    QCOMPARE(pixels::boundsOf(image, qRgb(255, 255, 255), QRect(0, y, 193, 841 - y)), QRect());
}

// The panel of the chain shown, painted on a larger picture: nothing lands beyond the panel,
// every text stands inside it, none over another, each drawn where it stands.
QList<Unit1::TPanelText> TestPanel::laidOut(QImage &image) const {
    const QRect panelRect(0, 0, Unit1::panelWidth, Unit1::panelHeight);
    image = QImage(Unit1::panelWidth + 40, Unit1::panelHeight + 40, QImage::Format_RGB32);
    image.fill(qRgb(128, 128, 128));
    QList<Unit1::TPanelText> texts;
    {
        TCanvas canvas(&image);
        Unit1::paintResults(canvas, problem, step, eq, false, Unit1::panelWidth, Unit1::panelHeight,
                            QStringLiteral("7.5"));
        texts =
            Unit1::panelTexts(canvas, problem, step, eq, Unit1::panelWidth, QStringLiteral("7.5"));
    }
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!panelRect.contains(x, y) && pixels::charOf(image.pixel(x, y)) != 'g') {
                QTest::qFail(qPrintable(QStringLiteral("drawn at %1, %2").arg(x).arg(y)), __FILE__,
                             __LINE__);
                return texts;
            }
    for (qsizetype a = 0; a < texts.size(); ++a) {
        const Unit1::TPanelText &t = texts[a];
        if (!panelRect.contains(cellOf(t))) {
            QTest::qFail(qPrintable(t.text + QStringLiteral(" passes the edge")), __FILE__,
                         __LINE__);
            return texts;
        }
        for (qsizetype b = a + 1; b < texts.size(); ++b)
            if (cellOf(t).intersects(cellOf(texts[b]))) {
                QTest::qFail(qPrintable(t.text + QStringLiteral(" over ") + texts[b].text),
                             __FILE__, __LINE__);
                return texts;
            }
        pixels::compareText(image, t.at, t.text, t.font.Height, t.font.Bold);
        if (QTest::currentTestFailed()) return texts;
    }
    return texts;
}

void TestPanel::everyChain_data() {
    hanging::addRows();
}

// Whatever the count, the panel lists every segment and joint up to twelve, else the first and
// last six with a line for those between; its texts stand inside it, none over another, with
// their decimal points aligned, and nothing is drawn beyond it.
void TestPanel::everyChain() {
    QFETCH(calc_unit::TProblem, stated);

    problem = stated;
    calc_unit::solveChain(problem, false, step);
    eq = calc_unit::trueEquilibrium(problem);
    QVERIFY(!step.ran);
    QVERIFY(calc_unit::hasShape(eq));
    const int n = calc_unit::lineCount(problem);
    QImage image;
    const QList<Unit1::TPanelText> texts = laidOut(image);
    if (QTest::currentTestFailed()) return;

    const Listing listed = listing(texts);
    QList<int> segments;
    QList<int> joints;
    for (int r = 1; r <= n; ++r)
        if (n <= 12 || r <= 6 || r > n - 6) segments << r;
    for (int r = 1; r < n; ++r)
        if (n - 1 <= 12 || r <= 6 || r > n - 7) joints << r;
    if (n > 12) {
        segments.insert(6, 0);
        joints.insert(6, 0);
        QCOMPARE(listed.between.size(), 2);
        QVERIFY(listed.between[0].contains(QStringLiteral("%1 more").arg(n - 12)));
        QVERIFY(listed.between[1].contains(QStringLiteral("%1 more").arg(n - 13)));
    }
    QCOMPARE(listed.rows[0], segments);
    QCOMPARE(listed.rows[1], joints);

    // One decimal point a value column (a single one where each value has its line), every
    // whole part ending on its row's point.
    const bool table = n > 4;
    for (std::size_t block = 0; block < 2; ++block) {
        std::set<int> points;
        for (const Unit1::TPanelText *decimal : listed.decimals[block]) {
            points.insert(decimal->at.x());
            QVERIFY(std::any_of(texts.begin(), texts.end(), [&](const Unit1::TPanelText &t) {
                return t.at.y() == decimal->at.y() && cellOf(t).right() + 1 == decimal->at.x();
            }));
        }
        QCOMPARE(points.size(), std::size_t(table ? 3 - block : 1));
    }

    pixels::compareText(image, {10, 800}, QStringLiteral("time"), 20, false);
    pixels::compareText(image, {10, 820}, QStringLiteral("7.5 usec."), 20, false);
    QVERIFY(std::any_of(texts.begin(), texts.end(), [](const Unit1::TPanelText &t) {
        return t.text == QStringLiteral("exact answer");
    }));
}

// The headings name the length unit the problem gives, cut short where it would pass the edge;
// a force unit alone names nothing here.
void TestPanel::units_data() {
    QTest::addColumn<calc_unit::TProblem>("stated");
    QTest::addColumn<calc_unit::TUnits>("units");
    /// Patterns of the first headings of each block.
    QTest::addColumn<QStringList>("headings");

    QTest::newRow("three lines") << calc_unit::TProblem{} << calc_unit::TUnits{"kN", "m"}
                                 << QStringList{R"(vector\[1\] \(m\))", R"(position\[2\] \(m\))"};
    QTest::newRow("twelve bars") << hanging::problem(false, 12, 0) << calc_unit::TUnits{"kN", "m"}
                                 << QStringList{R"(vectors \(m\))", R"(positions \(m\))"};
    QTest::newRow("a long unit") << hanging::problem(true, 5, 0.8)
                                 << calc_unit::TUnits{"", "furlongs of the realm"}
                                 << QStringList{"vectors \\(furlongs.*\u2026\\)",
                                                "positions \\(furlong.*\u2026\\)"};
    QTest::newRow("force alone") << calc_unit::TProblem{} << calc_unit::TUnits{"kN", ""}
                                 << QStringList{R"(vector\[1\])", R"(position\[2\])"};
}

void TestPanel::units() {
    QFETCH(calc_unit::TProblem, stated);
    QFETCH(calc_unit::TUnits, units);
    QFETCH(QStringList, headings);

    problem = stated;
    problem.units = units;
    calc_unit::solveChain(problem, false, step);
    eq = calc_unit::trueEquilibrium(problem);
    const QImage image = panel();
    QImage probe = pixels::blank(1, 1);
    TCanvas canvas(&probe);
    const QList<Unit1::TPanelText> texts =
        Unit1::panelTexts(canvas, problem, step, eq, Unit1::panelWidth, QStringLiteral("12.3"));
    for (const QString &heading : headings) {
        const QRegularExpression pattern(QRegularExpression::anchoredPattern(heading));
        const auto found = std::find_if(
            texts.begin(), texts.end(),
            [&](const Unit1::TPanelText &t) { return pattern.match(t.text).hasMatch(); });
        QVERIFY2(found != texts.end(), qPrintable(heading));
        QVERIFY(found->at.x() + found->size.width() <= Unit1::panelWidth);
        pixels::compareText(image, found->at, found->text, 20, true);
    }
}

// Numbers too long for the panel's columns are written with an exponent, the decimals kept on
// their point, rather than cut short, drawn over each other or beyond the edge.
void TestPanel::hugeNumbers_data() {
    QTest::addColumn<calc_unit::TProblem>("stated");

    // The same chains, each length a thousand billion times as long.
    const auto huge = [](calc_unit::TProblem chain) {
        constexpr double factor = 1e12;
        chain.base *= factor;
        chain.height *= factor;
        for (double &length : chain.lineLen) length *= factor;
        return chain;
    };
    QTest::newRow("two lines") << huge(hanging::problem(true, 2, 0));
    QTest::newRow("three lines, support 2 lower") << huge(hanging::problem(true, 3, -0.8));
    QTest::newRow("forty bars") << huge(hanging::problem(false, 40, 0.8));
}

void TestPanel::hugeNumbers() {
    QFETCH(calc_unit::TProblem, stated);

    problem = stated;
    calc_unit::solveChain(problem, false, step);
    eq = calc_unit::trueEquilibrium(problem);
    QVERIFY(calc_unit::hasShape(eq));
    QImage image;
    const QList<Unit1::TPanelText> texts = laidOut(image);
    QVERIFY(std::none_of(texts.begin(), texts.end(), [](const Unit1::TPanelText &t) {
        return t.text.contains(QChar(0x2026)) && !t.text.contains(QStringLiteral("Ctrl+Shift+C"));
    }));
    static const QRegularExpression exponent(QStringLiteral(R"(^-?\d(\.\d+)?e1[23]$)"));
    const QStringList numbers = numbersOf(texts);
    QVERIFY(!numbers.isEmpty());
    QVERIFY2(std::any_of(numbers.begin(), numbers.end(),
                         [](const QString &n) { return exponent.match(n).hasMatch(); }),
             qPrintable(numbers.join(' ')));
}

// The exact answer's numbers are rounded, so that a given depth or position, solved a rounding
// unit short, shows as given; a value that comes to zero shows without a sign.
void TestPanel::exactNumbersRound_data() {
    QTest::addColumn<QString>("line");
    /// The numbers listed first, top down.
    QTest::addColumn<QStringList>("first");

    // Joint 1 solved at (3.9999999999999996, 4.999999999999999), joint 2 at (8, 4.999...).
    QTest::newRow("stated by positions, depth 5")
        << QStringLiteral("mode=loads base=12 positions=4,8 loads=6,6 depth=1:5")
        << QStringList{"4.000",  "5.000",   "51.340", "4.000", "0.000", "0.000", "4.000",
                       "-5.000", "-51.340", "4.000",  "5.000", "8.000", "5.000"};
    QTest::newRow("three lines, support 2 lower")
        << QStringLiteral("mode=loads base=12 height=-3 positions=4,8 loads=6,6 depth=2:5")
        << QStringList{"4.000",  "4.000",   "45.000", "4.000", "1.000", "14.036", "4.000",
                       "-2.000", "-26.565", "4.000",  "4.000", "8.000", "5.000"};
}

void TestPanel::exactNumbersRound() {
    QFETCH(QString, line);
    QFETCH(QStringList, first);

    problem = chainOf(line);
    calc_unit::solveChain(problem, false, step);
    eq = calc_unit::trueEquilibrium(problem);
    QVERIFY(!step.ran);
    QVERIFY(calc_unit::hasShape(eq));
    QImage image;
    const QStringList numbers = numbersOf(laidOut(image));
    if (QTest::currentTestFailed()) return;
    QCOMPARE(numbers.mid(0, first.size()), first);
}

// A symmetric chain's exact numbers mirror each other, sign for sign: a segment's dx is its
// mirror's, its dy and slope its mirror's negated, a joint's depth its mirror's, and the level
// middle segment of an odd count shows 0.000 where it is solved a rounding unit below level.
void TestPanel::symmetricChain_data() {
    QTest::addColumn<QString>("line");

    // Each middle segment solved at dy = -1.8e-15 or -3.6e-15.
    QTest::newRow("five bars") << QStringLiteral(
        "mode=bars base=10.27 lengths=8.58,7.06,1.75,7.06,8.58");
    QTest::newRow("seven lines") << QStringLiteral(
        "mode=loads base=21.5 lengths=2.81,3.95,9.88,8.04,9.88,3.95,2.81 "
        "loads=1.46,3.54,4.27,4.27,3.54,1.46");
    QTest::newRow("nine lines") << QStringLiteral(
        "mode=loads base=44.55 lengths=1.69,9.54,2.56,7.99,9.86,7.99,2.56,9.54,1.69 "
        "loads=1.94,0.98,2.81,4.64,4.64,2.81,0.98,1.94");
}

void TestPanel::symmetricChain() {
    QFETCH(QString, line);

    problem = chainOf(line);
    calc_unit::solveChain(problem, false, step);
    eq = calc_unit::trueEquilibrium(problem);
    QVERIFY(calc_unit::hasShape(eq));
    QImage image;
    const QStringList numbers = numbersOf(laidOut(image));
    if (QTest::currentTestFailed()) return;
    const int n = calc_unit::lineCount(problem);
    QCOMPARE(numbers.size(), 3 * n + 2 * (n - 1));
    const auto negated = [](const QString &number) {
        return number.startsWith('-') ? number.mid(1) : QStringLiteral("-") + number;
    };
    const auto segment = [&](int k, int c) { return numbers[3 * (k - 1) + c]; };
    const auto joint = [&](int j, int c) { return numbers[3 * n + 2 * (j - 1) + c]; };
    for (int k = 1; k <= n / 2; ++k) {
        QCOMPARE(segment(k, 0), segment(n + 1 - k, 0));
        QCOMPARE(segment(k, 1), negated(segment(n + 1 - k, 1)));
        QCOMPARE(segment(k, 2), negated(segment(n + 1 - k, 2)));
    }
    for (int j = 1; j < n; ++j) QCOMPARE(joint(j, 1), joint(n - j, 1));
    QCOMPARE(segment(n / 2 + 1, 1), QStringLiteral("0.000"));
    QCOMPARE(segment(n / 2 + 1, 2), QStringLiteral("0.000"));
}

QTEST_MAIN(TestPanel)
#include "test_panel.moc"
