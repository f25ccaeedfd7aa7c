// SPDX-License-Identifier: GPL-3.0-or-later
#include <QtTest>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <random>
#include <vector>

#include "drawing/label_placer.h"
#include "tests/drawing/distances.h"

using Unit1::TLabelPlacer;
using Unit1::TPlacement;
using Unit1::TPlacerStroke;
using TRole = TPlacerStroke::TRole;
using distances::distance;

namespace {

/// The picture the placements stand on, its clearance and the width of its leader lines.
const QRectF room(0, 0, 400, 300);
constexpr double clearance = 2;
constexpr double leaderWidth = 1;
/// A text's box.
const QSizeF textSize(60, 16);

/// A picture's lines and the placements made on it, checked as a whole.
struct TScene {
    TLabelPlacer placer{room, clearance, leaderWidth};
    std::vector<TPlacerStroke> strokes;
    std::vector<TPlacement> placed;

    void stroke(QLineF line, double width, TRole role = TRole::line) {
        strokes.push_back({line, width / 2, role});
        placer.addStroke(strokes.back());
    }
    void keep(const std::optional<TPlacement> &placement) {
        if (placement) placed.push_back(*placement);
    }

    /// The first fault of the placements: a box out of the room, on a line or a leader, over
    /// another box, or with a leader that does not reach it; empty if none.
    QString fault() const {
        for (std::size_t i = 0; i < placed.size(); ++i) {
            const QRectF box = placed[i].box;
            const QString name = QStringLiteral("box %1").arg(i);
            if (!room.contains(box)) return name + QStringLiteral(" leaves the room");
            for (const TPlacerStroke &s : strokes)
                if (distance(s.line, box) < s.halfWidth + clearance)
                    return name + QStringLiteral(" on a line");
            for (std::size_t j = 0; j < placed.size(); ++j) {
                if (j != i && !placed[j].leader.isNull() && distance(placed[j].leader, box) == 0)
                    return name + QStringLiteral(" on the leader of box %1").arg(j);
                if (j > i && box.intersects(placed[j].box))
                    return name + QStringLiteral(" over box %1").arg(j);
            }
            const QLineF leader = placed[i].leader;
            if (!leader.isNull() &&
                distance(QLineF(leader.p2(), leader.p2()), box) > clearance + 1e-9)
                return name + QStringLiteral(" away from its leader");
        }
        return {};
    }
};

}  // namespace

class TestLabelPlacer : public QObject {
    Q_OBJECT
  private slots:
    void fits_data();
    void fits();
    void besideSegment_data();
    void besideSegment();
    void leaders();
    void fences_data();
    void fences();
    void noRoom();
    void besideLine();
    void manyTexts();
    void manyLines();
};

void TestLabelPlacer::fits_data() {
    QTest::addColumn<QRectF>("box");
    QTest::addColumn<bool>("fits");
    // A level line 4 wide at y = 100 from x = 0 to 160, a text at (200, 200) and a hub at (300,
    // 50).
    QTest::newRow("clear") << QRectF(20, 20, 60, 16) << true;
    QTest::newRow("clear of the line by its half width and more")
        << QRectF(20, 100 - 2 - clearance - 16 - 0.5, 60, 16) << true;
    QTest::newRow("within the clearance of the line")
        << QRectF(20, 100 - 2 - clearance - 16 + 0.5, 60, 16) << false;
    QTest::newRow("across the line") << QRectF(20, 90, 60, 16) << false;
    QTest::newRow("past the line's end") << QRectF(170, 90, 60, 16) << true;
    QTest::newRow("over the text") << QRectF(230, 210, 60, 16) << false;
    QTest::newRow("within the clearance of the text")
        << QRectF(200, 216 + clearance - 0.5, 60, 16) << false;
    QTest::newRow("by the text") << QRectF(200, 216 + clearance + 0.5, 60, 16) << true;
    QTest::newRow("on the hub") << QRectF(280, 40, 60, 16) << false;
    QTest::newRow("out of the room") << QRectF(360, 20, 60, 16) << false;
}

// A box fits inside the room, clear of every line by its half width and the clearance, of every
// text and of the hub by the clearance.
void TestLabelPlacer::fits() {
    QFETCH(QRectF, box);
    QFETCH(bool, fits);
    TLabelPlacer placer(room, clearance, leaderWidth);
    placer.addStroke({QLineF(0, 100, 160, 100), 2, TRole::line});
    placer.addBox(QRectF(200, 200, 80, 16));
    placer.setHub(QRectF(296, 46, 8, 8));
    QCOMPARE(placer.fits(box), fits);
}

void TestLabelPlacer::besideSegment_data() {
    QTest::addColumn<QList<double>>("named");
    QTest::addColumn<QList<double>>("plain");
    QTest::addColumn<int>("side");
    // The text's line runs level at y = 150; others run along it at the heights given.
    QTest::newRow("alone") << QList<double>{} << QList<double>{} << -1;
    QTest::newRow("a plain line between") << QList<double>{} << QList<double>{140} << -1;
    QTest::newRow("a named line between") << QList<double>{140} << QList<double>{} << 1;
    QTest::newRow("named lines on both sides") << QList<double>{140, 160} << QList<double>{} << 0;
}

// A text stands beside its line on the side asked for first, at the share asked for, clear of
// it by the gap; it never stands beyond another named line, and takes no place beside its line
// where named lines run on both sides.
void TestLabelPlacer::besideSegment() {
    QFETCH(QList<double>, named);
    QFETCH(QList<double>, plain);
    QFETCH(int, side);
    const QLineF own(50, 150, 350, 150);
    const double gap = 20;
    TScene scene;
    scene.stroke(own, 2, TRole::named);
    for (const double y : named) scene.stroke(QLineF(50, y, 350, y), 2, TRole::named);
    for (const double y : plain) scene.stroke(QLineF(50, y, 350, y), 2);
    const auto placed = scene.placer.besideSegment(textSize, own, 0.5, QPointF(0, -1), gap, 8);
    QCOMPARE(placed.has_value(), side != 0);
    if (!placed) return;
    QVERIFY(placed->leader.isNull());
    QCOMPARE(placed->box.center().x(), 200.0);
    const double near = side < 0 ? 150 - placed->box.bottom() : placed->box.top() - 150;
    QCOMPARE(near, gap);
    scene.keep(placed);
    QVERIFY2(scene.fault().isEmpty(), qPrintable(scene.fault()));
}

// Where a text finds no room beside its line, it stands away from it with a leader line that
// starts on it and ends at the text, crossing as few other lines as can be: below, across one
// line, rather than above, across two, though it looks above first.
void TestLabelPlacer::leaders() {
    TScene scene;
    const QLineF own(100, 150, 300, 150);
    scene.stroke(own, 2, TRole::named);
    for (const double y : {140, 145, 160}) scene.stroke(QLineF(100, y, 300, y), 1);
    QVERIFY(!scene.placer.besideSegment(textSize, own, 0.5, QPointF(0, -1), 5, 8));
    const auto placed = scene.placer.awayFromSegment(textSize, own, QPointF(0, -1));
    QVERIFY(placed);
    QVERIFY(!placed->leader.isNull());
    QVERIFY2(distance(own, placed->leader.p1()) < 1e-9, "off its line");
    QVERIFY2(placed->box.top() > 160, qPrintable(QString::number(placed->box.top())));
    scene.keep(placed);
    QVERIFY2(scene.fault().isEmpty(), qPrintable(scene.fault()));
}

void TestLabelPlacer::fences_data() {
    QTest::addColumn<QList<QRectF>>("full");
    QTest::addColumn<bool>("nearSide");
    // The text names (185, 150), right of a fence at x = 180.
    QTest::newRow("room close by") << QList<QRectF>{} << true;
    QTest::newRow("room only further than across the fence")
        << QList<QRectF>{QRectF(190, 110, 70, 80)} << true;
    QTest::newRow("no room but across the fence")
        << QList<QRectF>{QRectF(184, 0, 216, 140), QRectF(184, 160, 216, 140),
                         QRectF(222, 140, 178, 20)}
        << false;
}

// A leader line crosses a fence only where there is no room on the near side of it, however
// far.
void TestLabelPlacer::fences() {
    QFETCH(QList<QRectF>, full);
    QFETCH(bool, nearSide);
    TScene scene;
    scene.stroke(QLineF(180, 0, 180, 300), 3, TRole::fence);
    for (const QRectF &box : full) scene.placer.addBox(box);
    const auto placed = scene.placer.around(textSize, QPointF(185, 150));
    QVERIFY(placed);
    QCOMPARE(placed->box.left() > 180, nearSide);
    scene.keep(placed);
    QVERIFY2(scene.fault().isEmpty(), qPrintable(scene.fault()));
}

// Where no box fits anywhere near, nothing is placed and nothing is kept.
void TestLabelPlacer::noRoom() {
    TLabelPlacer placer(QRectF(0, 0, 40, 40), clearance, leaderWidth);
    QVERIFY(!placer.around(textSize, QPointF(20, 20)));
    QVERIFY(!placer.nearPoint(textSize, QPointF(20, 20), 3, 5, std::array{QPointF(1, 0)}));
    QVERIFY(placer.fits(QRectF(5, 5, 10, 10)));
}

// Beside a line a text stands at its point's level where there is room, and shifted along the
// line with a leader line from the point where the level is taken.
void TestLabelPlacer::besideLine() {
    TScene scene;
    const QLineF line(200, 20, 200, 280);
    scene.stroke(line, 3, TRole::fence);
    const QPointF at(200, 150);
    const QPointF left(-1, 0);
    const auto first =
        scene.placer.besideLine(textSize, at, left, 8, QPointF(0, 1), 12, at + left * 3);
    QVERIFY(first && first->leader.isNull());
    QCOMPARE(first->box.center().y(), 150.0);
    scene.keep(first);
    const auto second =
        scene.placer.besideLine(textSize, at, left, 8, QPointF(0, 1), 12, at + left * 3);
    QVERIFY(second && !second->leader.isNull());
    QVERIFY(std::fabs(second->box.center().y() - 150) < textSize.height() + 2 * clearance + 1);
    scene.keep(second);
    QVERIFY2(scene.fault().isEmpty(), qPrintable(scene.fault()));
}

// Texts placed one after another around random lines never meet one another, a line or a leader,
// and never leave the room, whichever way each is placed.
void TestLabelPlacer::manyTexts() {
    std::mt19937 random(5);
    std::uniform_real_distribution<double> x(0, room.width()), y(0, room.height());
    for (int picture = 0; picture < 20; ++picture) {
        TScene scene;
        for (int i = 0; i < 12; ++i)
            scene.stroke(QLineF(x(random), y(random), x(random), y(random)), 1 + i % 3,
                         i % 4 == 0   ? TRole::fence
                         : i % 2 == 0 ? TRole::named
                                      : TRole::line);
        std::optional<TPlacement> last;
        for (int i = 0; i < 24; ++i) {
            if (!scene.placed.empty()) last = scene.placed.back();
            const TPlacerStroke &s = scene.strokes[static_cast<std::size_t>(i % 12)];
            const QSizeF size(30 + 5 * (i % 7), 14);
            switch (i % 3) {
                case 0:
                    if (const auto p =
                            scene.placer.besideSegment(size, s.line, 0.5, QPointF(1, 0), 5, 7))
                        scene.keep(p);
                    else
                        scene.keep(scene.placer.awayFromSegment(size, s.line, QPointF(1, 0)));
                    break;
                case 1:
                    scene.keep(scene.placer.nearPoint(size, s.line.p1(), 3, 5,
                                                      std::array{QPointF(1, 0), QPointF(0, -1)}));
                    break;
                default:
                    // Close by the last leader, where a text that ignored it would cover it.
                    scene.keep(scene.placer.around(size, last && !last->leader.isNull()
                                                             ? last->leader.center()
                                                             : s.line.center()));
            }
        }
        QVERIFY(scene.placed.size() > 12);
        QVERIFY2(scene.fault().isEmpty(),
                 qPrintable(QStringLiteral("picture %1: ").arg(picture) + scene.fault()));
    }
}

// Among many lines, which the placer looks up by where they run, a box fits exactly where it
// clears every line, and texts placed there keep clear of all of them.
void TestLabelPlacer::manyLines() {
    std::mt19937 random(11);
    std::uniform_real_distribution<double> x(-20, room.width() + 20), y(-20, room.height() + 20),
        turn(0, 6.3), reach(0, 40);
    TScene scene;
    for (int i = 0; i < 100; ++i) {
        const QPointF from(x(random), y(random));
        const double a = turn(random);
        const double r = i % 10 == 0 ? 4 * reach(random) : reach(random);
        scene.stroke(QLineF(from, from + QPointF(std::cos(a), std::sin(a)) * r), 1 + i % 3);
    }
    std::uniform_real_distribution<double> side(2, 50);
    int fitting = 0;
    for (int i = 0; i < 3000; ++i) {
        const QRectF box(x(random), y(random), side(random), side(random));
        const bool clear =
            room.contains(box) &&
            std::none_of(scene.strokes.begin(), scene.strokes.end(), [&box](const auto &s) {
                const double r = s.halfWidth + clearance;
                return distance(s.line, box.adjusted(-r, -r, r, r)) == 0;
            });
        QCOMPARE(scene.placer.fits(box), clear);
        fitting += clear;
    }
    QVERIFY(fitting > 100);
    for (int i = 0; i < 30; ++i)
        scene.keep(scene.placer.around(QSizeF(40, 12), {x(random), y(random)}));
    QVERIFY(scene.placed.size() > 20);
    QVERIFY2(scene.fault().isEmpty(), qPrintable(scene.fault()));
}

QTEST_MAIN(TestLabelPlacer)
#include "test_label_placer.moc"
