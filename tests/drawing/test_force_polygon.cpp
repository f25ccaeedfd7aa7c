// SPDX-License-Identifier: GPL-3.0-or-later
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "drawing/Unit1_drawing.h"
#include "model/calc_unit.h"
#include "model/chain_line.h"
#include "model/statics.h"
#include "model/words.h"
#include "tests/drawing/distances.h"
#include "tests/drawing/pixels.h"
#include "tests/support/chains.h"

using distances::distance;
using Unit1::TCanvas;
using Unit1::TPolygonStroke;

namespace {

/// The model's words as the window shows them.
QString words(const std::string &text) {
    return QString::fromStdString(text);
}

/// Antialiased ink of the rays: blue for tension, red for compression.
bool tensionInk(QRgb c) {
    return qBlue(c) > qRed(c) + 60 && qBlue(c) > qGreen(c) + 40;
}
bool compressionInk(QRgb c) {
    return qRed(c) > qBlue(c) + 60 && qRed(c) > qGreen(c) + 60;
}

QImage polygon(const calc_unit::TProblem &problem, int size = Unit1::polygonSize) {
    QImage image = pixels::blank(size, size);
    TCanvas canvas(&image);
    Unit1::drawForcePolygon(canvas, problem, calc_unit::trueEquilibrium(problem), size, size, true);
    canvas.Flush();
    return image;
}

/// The layout of problem's force polygon on a width x height picture.
Unit1::TForcePolygon layout(const calc_unit::TProblem &problem, int width, int height) {
    QImage image = pixels::blank(width, height);
    TCanvas canvas(&image);
    return Unit1::layoutForcePolygon(canvas, problem, calc_unit::trueEquilibrium(problem), width,
                                     height, true);
}

/// The first text of polygon that leaves the picture of size, meets another, a ray, the load
/// line or the pole, or whose leader misses it; empty if none.
QString collision(const Unit1::TForcePolygon &polygon, QSize size) {
    const QRectF picture(0, 0, size.width(), size.height());
    for (qsizetype i = 0; i < polygon.labels.size(); ++i) {
        const Unit1::TPolygonLabel &a = polygon.labels[i];
        const QString text = a.lines.at(0).text;
        if (!picture.contains(a.box)) return text + QStringLiteral(" leaves the picture");
        for (qsizetype j = i + 1; j < polygon.labels.size(); ++j)
            if (a.box.intersects(polygon.labels[j].box))
                return text + QStringLiteral(" over ") + polygon.labels[j].lines.at(0).text;
        for (const TPolygonStroke &s : polygon.strokes)
            if ((s.kind == TPolygonStroke::TKind::ray || s.kind == TPolygonStroke::TKind::load) &&
                distance(s.line, a.box) <= s.width / 2.0)
                return text + QStringLiteral(" on a line");
        if (!polygon.pole.isEmpty() && polygon.pole.intersects(a.box))
            return text + QStringLiteral(" on the pole");
        if (!a.leader.isNull() && distance(QLineF(a.leader.p2(), a.leader.p2()), a.box) >= 3)
            return text + QStringLiteral(" away from its leader");
    }
    return {};
}

/// All the texts of a laid out polygon, one line after another.
QStringList texts(const Unit1::TForcePolygon &polygon) {
    QStringList all;
    for (const Unit1::TPolygonLabel &label : polygon.labels)
        for (const auto &line : label.lines) all << line.text;
    return all;
}

/// A solved step solve of the default chain with its joints moved off the true ones: joint 1 by
/// dx across.
calc_unit::TStepResult misplaced(double dx) {
    calc_unit::TStepResult step;
    step.ran = true;
    step.vectors = calc_unit::trueEquilibrium(calc_unit::TProblem{}).vectors;
    step.vectors[1].x += dx;
    step.vectors[2].x -= dx;
    step.solved = true;
    return step;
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

class TestForces : public QObject {
    Q_OBJECT
  private slots:
    void raysParallelToSegments();
    void sidewaysLoadsHeadToTail();
    void compressionHasItsColour();
    void sentences_data();
    void sentences();
    void fillsAnySize();
    void labelsKeepClear_data();
    void labelsKeepClear();
    void labelsKeepClearOnAnyChain();
    void comparison_data();
    void comparison();
    void pullOrPush_data();
    void pullOrPush();
    void inexactAndFailed();
    void namesCarryUnits();
    void legibleAtAnyZoom_data();
    void legibleAtAnyZoom();
};

// The default chain hangs at 60 degrees: the force polygon's rays to the top and bottom of the
// load line run as segments 1 and 3 do (dx/dy = 1/tan 60 = 0.577 and -0.577), the middle ray is
// level like segment 2, and the outer rays are twice as long as the middle one (T1 = 2 H).
void TestForces::raysParallelToSegments() {
    const QImage image = polygon(calc_unit::TProblem{});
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
// Loads that pull sideways lie head to tail as the vectors they are, and each ray from the pole
// still runs along its member, as long as its force on the one scale of the loads.
void TestForces::sidewaysLoadsHeadToTail() {
    calc_unit::TProblem chain = chains::makeProblem(true, 20, {6, 6, 6, 6}, {1, 1, 1});
    chain.sideLoads = {1, 0, -2};
    const calc_unit::TEquilibrium eq = calc_unit::trueEquilibrium(chain);
    const Unit1::TForcePolygon polygon = layout(chain, 600, 600);
    QList<QLineF> loads, rays;
    for (const TPolygonStroke &s : polygon.strokes) {
        if (s.kind == TPolygonStroke::TKind::load) loads << s.line;
        if (s.kind == TPolygonStroke::TKind::ray) rays << s.line;
    }
    QCOMPARE(loads.size(), 3);
    QCOMPARE(rays.size(), 4);
    const double scale = loads[0].length() / std::hypot(1.0, 1.0);
    for (int j = 1; j <= 3; ++j) {
        const QLineF load = loads[j - 1];
        QVERIFY(std::fabs(load.dx() - scale * chain.sideLoads[j]) < 0.01);
        QVERIFY(std::fabs(load.dy() - scale * chain.loads[j]) < 0.01);
        if (j > 1) QVERIFY(QLineF(loads[j - 2].p2(), load.p1()).length() < 0.01);
    }
    for (int k = 1; k <= 4; ++k) {
        // The ray runs from the pole against member k's pull on its first joint.
        const calc_unit::TVector v = eq.vectors[k];
        const double length = calc_unit::vecLength(v);
        const QLineF ray = rays[k - 1];
        QVERIFY2(std::fabs(ray.dx() + scale * eq.tensions[k] * v.x / length) < 0.01,
                 qPrintable(QString::number(k)));
        QVERIFY2(std::fabs(ray.dy() + scale * eq.tensions[k] * v.y / length) < 0.01,
                 qPrintable(QString::number(k)));
    }
    const QString clash = collision(polygon, QSize(600, 600));
    QVERIFY2(clash.isEmpty(), qPrintable(clash));
}

void TestForces::compressionHasItsColour() {
    const auto count = [](const QImage &image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) n += compressionInk(image.pixel(x, y));
        return n;
    };
    QCOMPARE(count(polygon(calc_unit::TProblem{})), 0);
    QVERIFY(count(polygon(chains::makeProblem(false, 15, {2, 2, 16}))) > 20);
}

void TestForces::sentences_data() {
    QTest::addColumn<bool>("loadsMode");
    QTest::addColumn<double>("base");
    QTest::addColumn<QList<double>>("lengths");
    QTest::addColumn<QString>("sentence");
    QTest::newRow("hanging") << true << 20.0 << QList<double>{10, 10, 10} << QString();
    QTest::newRow("slack") << true << 15.0 << QList<double>{2, 2, 16}
                           << "line 3 is slack: the others hang straight down";
    QTest::newRow("folded") << false << 15.0 << QList<double>{2, 2, 16}
                            << "bar 3 pushes: the chain folds";
    QTest::newRow("taut lines") << true << 30.0 << QList<double>{10, 10, 10}
                                << "the lines lie straight: the forces are unbounded";
    QTest::newRow("taut bars") << false << 5.0 << QList<double>{1, 2, 8}
                               << "the bars lie straight: the forces are unbounded";
    QTest::newRow("too short") << true << 31.0 << QList<double>{10, 10, 10}
                               << "no shape: the lines are too short";
    // The lengths' sum rounds up to the base in doubles; exactly it falls short.
    QTest::newRow("short by less than rounding")
        << true << 0.6000000000000001 << QList<double>{0.1, 0.2, 0.3}
        << "no shape: the lines are too short";
    QTest::newRow("bars too short")
        << false << 31.0 << QList<double>{10, 10, 10} << "no shape: the bars are too short";
    QTest::newRow("bar too long") << false << 5.0 << QList<double>{1, 2, 10}
                                  << "no shape: bar 3 is longer than the others and the base "
                                     "together";
}

void TestForces::sentences() {
    QFETCH(bool, loadsMode);
    QFETCH(double, base);
    QFETCH(QList<double>, lengths);
    QFETCH(QString, sentence);
    const calc_unit::TProblem chain = chains::makeProblem(
        loadsMode, base, std::vector<double>(lengths.begin(), lengths.end()), {1, 1});
    QCOMPARE(words(calc_unit::equilibriumSentence(chain, calc_unit::trueEquilibrium(chain))),
             sentence);
    // The picture names its chain as the batch tool reads it, then says what happens to it.
    const Unit1::TForcePolygon laidOut = layout(chain, 600, 600);
    QStringList heading;
    for (const auto &line : laidOut.labels.at(0).lines) heading << line.text;
    QStringList expected{QString::fromStdString(calc_unit::writeChainLine(chain))};
    if (!sentence.isEmpty()) expected << sentence;
    QCOMPARE(heading, expected);
    // Where it stands, the picture has ink.
    const QRect at = laidOut.labels.at(0).box.toAlignedRect();
    QVERIFY(!pixels::boundsOf(polygon(chain), qRgb(255, 255, 255), at).isEmpty());
}

// The polygon fills the room it is given, whatever its size: the load line (the longest column
// of ink, which the level ray crosses) spans most of the picture's height.
void TestForces::fillsAnySize() {
    for (const int size : {400, 600, 1200}) {
        const QImage image = polygon(calc_unit::TProblem{}, size);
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
    // The force scale is written whole at any size of load, never in exponent form.
    for (const double load : {2e-5, 3e6}) {
        const calc_unit::TProblem chain = chains::makeProblem(true, 20, {10, 10, 10}, {load, load});
        QImage image = pixels::blank(600, 600);
        TCanvas canvas(&image);
        const QStringList all = texts(Unit1::layoutForcePolygon(
            canvas, chain, calc_unit::trueEquilibrium(chain), 600, 600, false));
        const qsizetype at = all.indexOf(QStringLiteral("force scale"));
        QVERIFY(at >= 0);
        QVERIFY2(!all.filter(QRegularExpression(QStringLiteral("^[0-9.]+$"))).isEmpty(),
                 qPrintable(all.join(QLatin1Char('|'))));
        QVERIFY2(all.filter(QRegularExpression(QStringLiteral("^[0-9.]+e"))).isEmpty(),
                 qPrintable(all.join(QLatin1Char('|'))));
    }
}

// Every name of the polygon finds room of its own, on the batch tool's picture and on the view's,
// also where rays run nearly together, a load is a sliver of the load line or the polygon is one:
// no text meets another, a ray, the load line or the pole, and the lines stay true to one scale.
// Where the forces are too many for their names, every k-th ray and load is named.
void TestForces::labelsKeepClear_data() {
    QTest::addColumn<calc_unit::TProblem>("chain");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("every");
    using chains::makeProblem;
    const struct {
        const char *name;
        calc_unit::TProblem chain;
    } chains[] = {
        {"default", calc_unit::TProblem{}},
        {"folded bars", makeProblem(false, 16, {2, 18, 2, 2})},
        {"near slack", makeProblem(true, 20, {10, 19.8, 10}, {1, 1})},
        {"heavy uneven", makeProblem(true, 19, {10, 1, 3, 15}, {0.5, 0.5, 50})},
        {"slack", makeProblem(true, 15, {2, 2, 16}, {1, 1})},
        {"default bars", makeProblem(false, 20, {8, 8, 8, 8})},
        {"taut", makeProblem(true, 30, {10, 10, 10}, {1, 1})},
        {"two lines", makeProblem(true, 20, {12, 12}, {1})},
        {"five bars", makeProblem(false, 20, {5, 5, 5, 5, 5})},
        {"support 2 higher", makeProblem(true, 20, {10, 10, 10}, {1, 1}, 4)},
        {"support 2 lower, bars", makeProblem(false, 20, {10, 10, 10}, {}, -6)},
        {"eight lines", makeProblem(true, 30, {4, 4, 4, 4, 4, 4, 4, 4}, {1, 2, 1, 2, 1, 2, 1})},
    };
    const QList<QSize> sizes{QSize(600, 600), QSize(420, 540)};
    for (const auto &c : chains)
        for (const QSize size : sizes)
            QTest::addRow("%s, %dx%d", c.name, size.width(), size.height())
                << c.chain << size << true;
    // N equal members a quarter longer than the span, unit loads, support 2 at 0.8 of the base
    // above or below support 1: up to 12 every force has room.
    for (const int n : {2, 5, 12, 40})
        for (const double height : {16.0, -16.0})
            for (const bool loadsMode : {true, false}) {
                const double length = 1.25 * std::hypot(20, height) / n;
                const calc_unit::TProblem chain =
                    makeProblem(loadsMode, 20, std::vector<double>(std::size_t(n), length),
                                std::vector<double>(std::size_t(n - 1), 1.0), height);
                for (const QSize size : sizes)
                    QTest::addRow("%d %s, height %g, %dx%d", n, loadsMode ? "lines" : "bars",
                                  height, size.width(), size.height())
                        << chain << size << (n <= 12);
            }
}

namespace {

/// The numbers of the forces of the symbol (T or W) that texts name.
QList<int> namedForces(const QStringList &texts, QChar symbol) {
    QList<int> numbers;
    const QRegularExpression name(QStringLiteral("^%1([0-9]+) = ").arg(symbol));
    for (const QString &text : texts)
        if (const QRegularExpressionMatch match = name.match(text); match.hasMatch())
            numbers << match.captured(1).toInt();
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

/// The step k of named forces 1, 1 + k, 1 + 2k, ... and last; 0 where they are not so, -1 where
/// they are the first and the last alone.
int strideOf(QList<int> named, int last) {
    if (named.isEmpty() || named.front() != 1 || named.back() != last) return 0;
    named.removeLast();
    if (named.size() == 1) return -1;
    const int step = named[1] - named[0];
    for (qsizetype i = 1; i < named.size(); ++i)
        if (named[i] - named[i - 1] != step) return 0;
    return step;
}

}  // namespace

void TestForces::labelsKeepClear() {
    QFETCH(calc_unit::TProblem, chain);
    QFETCH(QSize, size);
    QFETCH(bool, every);
    const calc_unit::TEquilibrium eq = calc_unit::trueEquilibrium(chain);
    const Unit1::TForcePolygon laidOut = layout(chain, size.width(), size.height());
    const QString line = QString::fromStdString(chains::problemText(chain));

    // Every force is named where there is room: the rays that have a length, the loads, the
    // reactions and H; else the reactions, H, and every k-th ray and load with the last.
    const QStringList all = texts(laidOut);
    const bool taut = eq.status == calc_unit::TEquilibriumStatus::taut;
    QStringList names{QStringLiteral("V1 = "), QStringLiteral("V2 = ")};
    for (int j = 1; every && j < eq.lineCount; ++j) names << QStringLiteral("W%1 = ").arg(j);
    if (!taut) names << QStringLiteral("H = ");
    for (int k = 1; every && !taut && k <= eq.lineCount; ++k)
        if (eq.slackLine != k) names << QStringLiteral("T%1 = ").arg(k);
    for (const QString &name : names)
        QVERIFY2(std::any_of(all.begin(), all.end(),
                             [&name](const QString &t) { return t.startsWith(name); }),
                 qPrintable(line + QStringLiteral(": no ") + name));
    if (!every) {
        const int loads = strideOf(namedForces(all, QLatin1Char('W')), eq.lineCount - 1);
        const int rays = strideOf(namedForces(all, QLatin1Char('T')), eq.lineCount);
        QVERIFY2(
            loads > 1 && rays > 1 && loads == rays,
            qPrintable(
                line +
                QStringLiteral(": named every %1th load, every %2th ray").arg(loads).arg(rays)));
    }

    const QString fault = collision(laidOut, size);
    QVERIFY2(fault.isEmpty(), qPrintable(line + QStringLiteral(": ") + fault));
    // A leader is short.
    for (const Unit1::TPolygonLabel &a : laidOut.labels)
        QVERIFY2(a.leader.isNull() || a.leader.length() < 80,
                 qPrintable(line + QStringLiteral(": ") + a.lines.at(0).text));

    // True to scale: the load line is V1 + V2 long; each ray runs along its segment and is as
    // long as its force, on the same scale.
    double loadLength = 0;
    QList<QLineF> rays;
    for (const TPolygonStroke &s : laidOut.strokes) {
        if (s.kind == TPolygonStroke::TKind::load) loadLength += s.line.length();
        if (s.kind == TPolygonStroke::TKind::ray) rays << s.line;
    }
    const double scale = loadLength / (eq.V1 + eq.V2);
    QVERIFY(scale > 0);
    QCOMPARE(rays.size(), taut ? 0 : eq.lineCount);
    for (int k = 1; k <= rays.size(); ++k) {
        const QLineF ray = rays[k - 1];
        const double T = eq.tensions[k];
        QVERIFY2(std::fabs(ray.length() - std::fabs(T) * scale) < 0.01,
                 qPrintable(line + QStringLiteral(": ray %1").arg(k)));
        if (ray.length() < 1) continue;
        // From the pole the ray runs against the segment's pull: along the segment reversed.
        const calc_unit::TVector v = eq.vectors[k];
        const double sign = T < 0 ? -1 : 1;
        const double cross =
            (ray.dx() * v.y - ray.dy() * v.x) / (ray.length() * std::hypot(v.x, v.y));
        const double along = -sign * (ray.dx() * v.x + ray.dy() * v.y);
        QVERIFY2(std::fabs(cross) < 1e-6 && along > 0,
                 qPrintable(line + QStringLiteral(": ray %1 off its segment").arg(k)));
    }
}

// The same on chains drawn at random from a fixed seed, any mode and count, lengths of 0.5 plus up
// to 1.2 times the base, loads from 0.1 to 50: extreme ones put the pole by an end of the load line
// or a load of a few pixels between heavy ones. Then of 5 to 80 members between supports at any
// height within the base, where the names are thinned.
void TestForces::labelsKeepClearOnAnyChain() {
    std::mt19937 random(20240611);
    std::uniform_real_distribution<double> share(0, 1);
    const auto keepsClear = [](const calc_unit::TProblem &chain) {
        for (const QSize size : {QSize(600, 600), QSize(420, 540)}) {
            const QString fault = collision(layout(chain, size.width(), size.height()), size);
            if (!fault.isEmpty())
                return QString::fromStdString(chains::problemText(chain)) + QStringLiteral(": ") +
                       fault;
        }
        return QString();
    };
    int laidOut = 0;
    while (laidOut < 400) {
        const bool loadsMode = share(random) < 0.5;
        const int count = share(random) < 0.5 ? 3 : 4;
        const double base = 1 + std::round(share(random) * 30);
        std::vector<double> lengths, loads;
        for (int k = 1; k <= count; ++k)
            lengths.push_back(0.5 + std::round(share(random) * base * 12) / 10);
        // Bars draw loads as well, so that every chain is the one this seed always drew.
        for (int j = 1; j < count; ++j)
            loads.push_back(std::round(std::pow(10, share(random) * 2.7 - 1) * 10) / 10);
        const calc_unit::TProblem chain = chains::makeProblem(loadsMode, base, lengths, loads);
        if (calc_unit::trueEquilibrium(chain).status == calc_unit::TEquilibriumStatus::none)
            continue;
        const QString fault = keepsClear(chain);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        ++laidOut;
    }
    for (int many = 0; many < 40; ++many) {
        const bool loadsMode = share(random) < 0.5;
        const int count = 5 + static_cast<int>(share(random) * 76);
        const double base = 1 + std::round(share(random) * 30);
        const double height = std::round((share(random) * 2 - 1) * base);
        std::vector<double> lengths, loads;
        // Long enough to hang: each member at least its share of the span.
        const double least = std::hypot(base, height) / count;
        for (int k = 1; k <= count; ++k)
            lengths.push_back(least * (1 + std::round(share(random) * 10) / 10));
        for (int j = 1; j < count; ++j)
            loads.push_back(std::round(std::pow(10, share(random) * 2.7 - 1) * 10) / 10);
        const QString fault =
            keepsClear(chains::makeProblem(loadsMode, base, lengths, loads, height));
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }
}

void TestForces::comparison_data() {
    QTest::addColumn<double>("dx");
    QTest::addColumn<QString>("text");
    // Base 20: the panel's three decimals take a distance below 0.0005.
    QTest::newRow("the same joints") << 0.0 << "step solver: agrees to display precision";
    QTest::newRow("below the shown digits") << 0.0004 << "step solver: agrees to display precision";
    QTest::newRow("in the shown digits")
        << 0.0006 << QString::fromUtf8("step solver: within 3.0·10⁻⁵ of the base");
    QTest::newRow("a hundredth of a percent")
        << 0.002 << QString::fromUtf8("step solver: within 1.0\u00b710\u207b\u2074 of the base");
    QTest::newRow("rounds up to a thousandth")
        << 0.01999 << "step solver: within 0.10 % of the base";
    QTest::newRow("a quarter of a percent") << 0.046 << "step solver: within 0.23 % of the base";
    QTest::newRow("far off") << 3.0 << "step solver: within 15 % of the base";
}

// The step solver's distance from the true joints in two significant digits of the base, and
// agreement only where the panel's digits cannot show the difference.
void TestForces::comparison() {
    QFETCH(double, dx);
    QFETCH(QString, text);
    const calc_unit::TProblem chain;
    QCOMPARE(words(calc_unit::stepSolverComparison(chain, misplaced(dx),
                                                   calc_unit::trueEquilibrium(chain))),
             text);
}

void TestForces::pullOrPush_data() {
    QTest::addColumn<calc_unit::TProblem>("chain");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("shortNote");
    QTest::newRow("hanging") << calc_unit::TProblem{} << "pulls the supports together"
                             << "pulls together";
    QTest::newRow("folded") << chains::makeProblem(false, 16, {2, 18, 2, 2})
                            << "pushes the supports apart"
                            << "pushes apart";
    QTest::newRow("slack") << chains::makeProblem(true, 15, {2, 2, 16}, {1, 1})
                           << "neither pulls nor pushes the supports"
                           << "neither pulls nor pushes";
}

// H is named with what its sign does to the supports, in the table and on the polygon.
void TestForces::pullOrPush() {
    QFETCH(calc_unit::TProblem, chain);
    QFETCH(QString, note);
    QFETCH(QString, shortNote);
    const calc_unit::TEquilibrium eq = calc_unit::trueEquilibrium(chain);
    const std::vector<calc_unit::TForceRow> rows = calc_unit::forceRows(chain, eq);
    const auto H = std::find_if(rows.begin(), rows.end(),
                                [](const calc_unit::TForceRow &r) { return r.name == "H"; });
    QVERIFY(H != rows.end());
    QCOMPARE(words(H->value), words(calc_unit::forceText(eq.H)));
    QCOMPARE(words(H->note), note);
    const QStringList all = texts(layout(chain, 600, 600));
    const qsizetype at = all.indexOf(QStringLiteral("H = ") + words(calc_unit::forceText(eq.H)));
    QVERIFY(at >= 0 && at + 1 < all.size());
    QCOMPARE(all[at + 1], shortNote);
}

// An answer that misses its accuracy says so in the table; a failed one has no table and
// says why, and its picture only names the chain.
void TestForces::inexactAndFailed() {
    const calc_unit::TProblem chain;
    calc_unit::TEquilibrium eq = calc_unit::trueEquilibrium(chain);
    // The accuracy's row follows the forces' last, the total load.
    const auto afterTotalLoad = [&chain](const calc_unit::TEquilibrium &answer) {
        const std::vector<calc_unit::TForceRow> rows = calc_unit::forceRows(chain, answer);
        const auto total = std::find_if(rows.begin(), rows.end(),
                                        [](const auto &row) { return row.name == "total load"; });
        return total == rows.end() || total + 1 == rows.end() ? calc_unit::TForceRow{}
                                                              : *(total + 1);
    };
    QVERIFY(afterTotalLoad(eq).name != "accuracy");
    eq.inexact = true;
    QCOMPARE(words(afterTotalLoad(eq).name), QStringLiteral("accuracy"));
    QCOMPARE(words(afterTotalLoad(eq).value), QStringLiteral("inexact"));

    calc_unit::TEquilibrium failed;
    failed.status = calc_unit::TEquilibriumStatus::failed;
    failed.failure = "the closure did not converge";
    QCOMPARE(words(calc_unit::equilibriumSentence(chain, failed)),
             QStringLiteral("no answer: the closure did not converge"));
    QVERIFY(calc_unit::forceRows(chain, failed).empty());
    QCOMPARE(words(calc_unit::stepSolverComparison(chain, misplaced(0), failed)),
             QStringLiteral("step solver: no true equilibrium to compare with"));
    QImage image = pixels::blank(600, 600);
    TCanvas canvas(&image);
    const Unit1::TForcePolygon laidOut =
        Unit1::layoutForcePolygon(canvas, chain, failed, 600, 600, true);
    QVERIFY(laidOut.strokes.isEmpty());
    QCOMPARE(texts(laidOut),
             (QStringList{QString::fromStdString(calc_unit::writeChainLine(chain)),
                          QStringLiteral("no answer: the closure did not converge")}));

    // Its zero vectors are no shape to draw over the diagram.
    QImage diagram = pixels::blank(Unit1::diagramWidth, Unit1::diagramHeight);
    const QImage before = diagram.copy();
    TCanvas onDiagram(&diagram);
    Unit1::drawTrueShape(onDiagram, Unit1::chainPicture(chain, misplaced(0), failed), misplaced(0),
                         failed);
    QCOMPARE(diagram, before);
}

// Where the problem gives units, each force's name on the polygon and the force scale carry the
// force unit; without units they are bare numbers.
void TestForces::namesCarryUnits() {
    for (const bool given : {false, true}) {
        calc_unit::TProblem chain = chains::makeProblem(true, 20, {10, 10, 10}, {1, 2});
        if (given) chain.units = {"kN", "m"};
        const calc_unit::TEquilibrium eq = calc_unit::trueEquilibrium(chain);
        const QStringList all = texts(layout(chain, 600, 600));
        const QString unit = given ? QStringLiteral(" kN") : QString();
        for (const auto &[name, value] :
             {std::pair{"T1", eq.tensions[1]}, {"W2", 2.0}, {"V1", eq.V1}, {"H", eq.H}})
            QVERIFY2(all.contains(
                         QStringLiteral("%1 = %2%3")
                             .arg(QLatin1String(name), words(calc_unit::forceText(value)), unit)),
                     qPrintable(all.join(QLatin1Char('|'))));
        const qsizetype scale = all.indexOf(QStringLiteral("force scale"));
        QVERIFY(scale >= 0 && scale + 1 < all.size());
        QCOMPARE(all[scale + 1].endsWith(QStringLiteral(" kN")), given);
    }
}

namespace {

/// The contrast of colour on white, from 1 (none) to 21, by the relative luminance of sRGB.
double contrastOnWhite(QColor colour) {
    const auto linear = [](int c) {
        const double v = c / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    const double luminance = 0.2126 * linear(colour.red()) + 0.7152 * linear(colour.green()) +
                             0.0722 * linear(colour.blue());
    return 1.05 / (luminance + 0.05);
}

}  // namespace

// The view's polygon under the window's zooms, with the sentence under the title or without:
// every text is drawn in a font of 9 device pixels or more (the polygon shrinks instead), in a
// colour of at least 4.5 : 1 on white, and no name comes near the title.
void TestForces::legibleAtAnyZoom_data() {
    QTest::addColumn<calc_unit::TProblem>("chain");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<bool>("withSentence");
    using chains::makeProblem;
    const struct {
        const char *name;
        calc_unit::TProblem chain;
    } chains[] = {
        {"three lines", calc_unit::TProblem{}},
        {"four bars", makeProblem(false, 20, {8, 8, 8, 8})},
        {"folded bars", makeProblem(false, 16, {2, 18, 2, 2})},
        {"slack", makeProblem(true, 15, {2, 2, 16}, {1, 1})},
        // Names that stand right under the title: V1 and T1 of a light or a steep first line.
        {"light first load", makeProblem(true, 12, {10, 2.6, 0.7}, {0.3, 38.3})},
        {"steep first line", makeProblem(true, 19, {21.8, 2.2, 10}, {27.4, 48.3})},
    };
    for (const auto &c : chains)
        for (const double zoom : {0.6, 0.8, 1.0, 1.25})
            for (const bool withSentence : {false, true})
                QTest::addRow("%s at %g%s", c.name, zoom, withSentence ? ", sentence" : "")
                    << c.chain << zoom << withSentence;
}

void TestForces::legibleAtAnyZoom() {
    QFETCH(calc_unit::TProblem, chain);
    QFETCH(double, zoom);
    QFETCH(bool, withSentence);
    const QSize size(420, 540);
    QImage image(int(std::lround(size.width() * zoom)), int(std::lround(size.height() * zoom)),
                 QImage::Format_RGB32);
    image.setDevicePixelRatio(zoom);
    TCanvas canvas(&image);
    const Unit1::TForcePolygon laidOut =
        Unit1::layoutForcePolygon(canvas, chain, calc_unit::trueEquilibrium(chain), size.width(),
                                  size.height(), withSentence);
    QVERIFY(laidOut.labels.size() > 4);
    // The title and the sentence under it come first.
    const Unit1::TPolygonLabel &title = laidOut.labels.front();
    for (const Unit1::TPolygonLabel &label : laidOut.labels) {
        for (const auto &line : label.lines) {
            const QFontMetrics least(Unit1::controlFont(9, line.font.Bold));
            QVERIFY2(std::lround(line.font.Height * zoom) >= least.ascent() + least.descent(),
                     qPrintable(line.text + QStringLiteral(": %1").arg(line.font.Height)));
            QVERIFY2(contrastOnWhite(line.font.Color) >= 4.5,
                     qPrintable(line.text + QStringLiteral(": %1").arg(line.font.Color.name())));
        }
        // Kept further from the title than names from each other, where ink would touch.
        if (&label != &title)
            QVERIFY2(!label.box.intersects(title.box.adjusted(-4, -4, 4, 4)),
                     qPrintable(label.lines.at(0).text));
    }
    const QString fault = collision(laidOut, size);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

QTEST_MAIN(TestForces)
#include "test_force_polygon.moc"
