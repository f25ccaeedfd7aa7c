// SPDX-License-Identifier: GPL-3.0-or-later
#include <QtTest>
#include <optional>
#include <vector>

#include "drawing/Unit1_drawing.h"
#include "drawing/colours.h"
#include "model/calc_unit.h"
#include "model/catenary.h"
#include "model/statics.h"
#include "tests/drawing/pixels.h"
#include "tests/support/chains.h"

using Unit1::TCanvas;

namespace {

/// A chain with both solvers' answers, as the window and the batch tool hold it.
struct TSolved {
    calc_unit::TProblem problem;
    calc_unit::TStepResult step;
    calc_unit::TEquilibrium eq;
    Unit1::TChainPicture picture;
};

TSolved solved(const calc_unit::TProblem &problem) {
    TSolved chain{problem, {}, calc_unit::trueEquilibrium(problem), {}};
    calc_unit::solveChain(problem, false, chain.step);
    chain.picture = Unit1::chainPicture(problem, chain.step, chain.eq);
    return chain;
}

/// The catenary as long as the chain between its supports.
std::optional<calc_unit::TCatenary> catenaryOf(const calc_unit::TProblem &problem) {
    return calc_unit::catenaryOf(problem.base, problem.height, calc_unit::lineSum(problem));
}

QImage diagramOf(const Unit1::TChainPicture &picture) {
    QImage image = pixels::blank(Unit1::diagramWidth, Unit1::diagramHeight);
    TCanvas canvas(&image);
    Unit1::drawDiagram(canvas, picture, Unit1::diagramWidth, Unit1::diagramHeight);
    canvas.Flush();
    return image;
}

const QString trueRow = QStringLiteral("true equilibrium");
const QString curveRow = QStringLiteral("catenary of the same length");

}  // namespace

// What goes over the diagram: the true shape, the catenary, one legend naming them; and the
// height of support 2 written by it.
class TestOverlay : public QObject {
    Q_OBJECT
  private slots:
    /// The legend names the chain under the true shape as what it is, the step solver's answer
    /// only where the step solver ran, and has a row for the catenary where it is drawn.
    void legendSaysWhatIsDrawn_data() {
        QTest::addColumn<calc_unit::TProblem>("problem");
        QTest::addColumn<bool>("trueShape");
        QTest::addColumn<bool>("catenary");
        QTest::addColumn<QStringList>("rows");
        const calc_unit::TProblem start = chains::makeProblem(true, 20, {10, 10, 10}, {1, 1});
        const QString step = QStringLiteral("step solver");
        const QString exact = QStringLiteral("exact answer");
        QTest::newRow("solved by steps") << start << true << false << QStringList{trueRow, step};
        // Line 2 slack: the step solver cannot place it.
        QTest::newRow("beyond the step solver's limits")
            << chains::makeProblem(true, 15, {2, 3, 16}, {1, 1}) << true << false
            << QStringList{trueRow, QStringLiteral("step solver: limits exceeded")};
        QTest::newRow("five lines, no steps")
            << chains::makeProblem(true, 20, {5, 5, 5, 5, 5}, {1, 1, 1, 1}) << true << false
            << QStringList{trueRow, exact};
        QTest::newRow("support 2 higher, no steps")
            << chains::makeProblem(true, 20, {10, 10, 10}, {1, 1}, 3) << true << false
            << QStringList{trueRow, exact};
        QTest::newRow("with the catenary")
            << start << true << true << QStringList{trueRow, step, curveRow};
        QTest::newRow("the catenary alone") << start << false << true << QStringList{curveRow};
        QTest::newRow("nothing") << start << false << false << QStringList{};
    }

    void legendSaysWhatIsDrawn() {
        QFETCH(calc_unit::TProblem, problem);
        QFETCH(bool, trueShape);
        QFETCH(bool, catenary);
        QFETCH(QStringList, rows);
        const TSolved chain = solved(problem);
        const std::optional<calc_unit::TCatenary> curve = catenaryOf(problem);
        QVERIFY(curve);
        const Unit1::TOverDiagram over{catenary ? &*curve : nullptr, trueShape};
        QCOMPARE(Unit1::overDiagramLegend(chain.picture, chain.step, chain.eq, over), rows);
        // Drawn, the catenary's row has a sample in the curve's colour beside it.
        QImage image = diagramOf(chain.picture);
        const QImage plain = image.copy();
        {
            TCanvas canvas(&image);
            Unit1::drawOverDiagram(canvas, chain.picture, chain.step, chain.eq, over);
        }
        QCOMPARE(image == plain, rows.isEmpty());
    }

    /// The legend of what goes over the diagram stands clear of the kept shape's legend at the
    /// lower left: every pixel there is the kept legend's, or the curve's or the true shape's.
    void legendsNeverMeet_data() {
        QTest::addColumn<calc_unit::TProblem>("problem");
        QTest::addColumn<calc_unit::TProblem>("kept");
        const calc_unit::TProblem start = chains::makeProblem(true, 20, {10, 10, 10}, {1, 1});
        // Chains that hang through the lower right corner leave the lower left for the legend.
        QTest::newRow("hanging to the right")
            << chains::makeProblem(true, 20, {2, 22, 16}, {1, 1}) << start;
        QTest::newRow("hanging deep")
            << chains::makeProblem(true, 20, {12, 14, 16}, {1, 1}) << start;
        QTest::newRow("deep bars") << chains::makeProblem(false, 16, {2, 18, 2, 2})
                                   << chains::makeProblem(false, 16, {4, 10, 4, 4});
        QTest::newRow("the start chain")
            << start << chains::makeProblem(true, 20, {8, 12, 10}, {1, 2});
    }

    void legendsNeverMeet() {
        QFETCH(calc_unit::TProblem, problem);
        QFETCH(calc_unit::TProblem, kept);
        TSolved chain = solved(problem);
        chain.picture.kept = calc_unit::TKeptShape{kept, calc_unit::trueEquilibrium(kept)};
        QImage image = diagramOf(chain.picture);
        const QImage plain = image.copy();
        const std::optional<calc_unit::TCatenary> curve = catenaryOf(problem);
        QRect keptBox;
        {
            TCanvas canvas(&image);
            keptBox = Unit1::keptLegendBox(canvas, *chain.picture.kept, Unit1::diagramWidth,
                                           Unit1::diagramHeight);
            Unit1::drawOverDiagram(canvas, chain.picture, chain.step, chain.eq,
                                   {curve ? &*curve : nullptr, true});
        }
        QVERIFY(image != plain);
        for (int y = keptBox.top(); y <= keptBox.bottom(); ++y)
            for (int x = keptBox.left(); x <= keptBox.right(); ++x) {
                const QColor now = image.pixelColor(x, y);
                QVERIFY2(now == plain.pixelColor(x, y) || now == Unit1::colours::trueShape ||
                             now == Unit1::colours::catenary,
                         qPrintable(QStringLiteral("(%1, %2)").arg(x).arg(y)));
            }
    }

    /// A chain that has no shape draws none: the diagram is its grid and its supports, whether
    /// the step solver ran on it or not.
    void noShapeNoChain_data() {
        QTest::addColumn<calc_unit::TProblem>("problem");
        QTest::newRow("three lines too short") << chains::makeProblem(true, 20, {5, 5, 5}, {1, 1});
        QTest::newRow("four bars too short") << chains::makeProblem(false, 20, {2, 2, 2, 2});
        QTest::newRow("five lines too short")
            << chains::makeProblem(true, 20, {2, 2, 2, 2, 2}, {1, 1, 1, 1});
    }

    void noShapeNoChain() {
        QFETCH(calc_unit::TProblem, problem);
        const TSolved chain = solved(problem);
        QVERIFY(!calc_unit::hasShape(chain.eq));
        QImage bare = pixels::blank(Unit1::diagramWidth, Unit1::diagramHeight);
        {
            TCanvas canvas(&bare);
            Unit1::drawGrid(canvas, chain.picture.view, bare.width(), bare.height());
            Unit1::drawSupports(canvas, chain.picture.view);
        }
        QCOMPARE(diagramOf(chain.picture), bare);
    }

    /// Where support 2 stands higher or lower than support 1 the diagram says by how much, by
    /// support 2 and nowhere else; between level supports it says nothing.
    void heightBySupport2_data() {
        QTest::addColumn<double>("height");
        QTest::newRow("level") << 0.0;
        QTest::newRow("higher") << 3.0;
        QTest::newRow("lower") << -4.5;
        QTest::newRow("much higher") << 12.0;
    }

    void heightBySupport2() {
        QFETCH(double, height);
        const TSolved chain = solved(chains::makeProblem(true, 20, {10, 10, 10}, {1, 1}, height));
        Unit1::TChainPicture unmarked = chain.picture;
        unmarked.problem.height = 0;
        const QImage marked = diagramOf(chain.picture);
        const QImage plain = diagramOf(unmarked);
        const Unit1::TDiagramView &view = chain.picture.view;
        const QPoint support2 = view.origin + QPoint(view.basePx, -view.heightPx);
        QRect changed;
        for (int y = 0; y < marked.height(); ++y)
            for (int x = 0; x < marked.width(); ++x)
                if (marked.pixel(x, y) != plain.pixel(x, y)) changed |= QRect(x, y, 1, 1);
        QCOMPARE(changed.isEmpty(), height == 0);
        if (height != 0)
            QVERIFY2(QRect(support2 - QPoint(100, 40), QSize(200, 80)).contains(changed),
                     qPrintable(QStringLiteral("%1,%2 %3x%4")
                                    .arg(changed.x())
                                    .arg(changed.y())
                                    .arg(changed.width())
                                    .arg(changed.height())));
    }
};

QTEST_MAIN(TestOverlay)
#include "test_overlay.moc"
