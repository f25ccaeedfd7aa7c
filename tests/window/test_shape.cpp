// SPDX-License-Identifier: GPL-3.0-or-later
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QtTest>
#include <cmath>
#include <optional>

#include "drawing/Unit1_drawing.h"
#include "drawing/colours.h"
#include "model/catenary.h"
#include "model/words.h"
#include "tests/window/input.h"
#include "tests/window/window_under_test.h"
#include "window/Unit1.h"
#include "window/forces_view.h"
#include "window/paint_box.h"
#include "window/speed_button.h"

// Support 2 dragged with the mouse, and a shape kept to compare: through the window's own
// mouse and key events, read back from the chain line, the undo stack and the pictures.
using namespace Unit1;
using namespace calc_unit;

namespace {

void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(form, k, modifiers);
}

void paste(const QString &line) {
    QGuiApplication::clipboard()->setText(line);
    key(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(chainLine(), line);
}

/// The pixel of support 2 on the diagram, which the window shows at 100 % here.
QPoint support2() {
    const TDiagramView view = picture().view;
    return {view.origin.x() + view.basePx, view.origin.y() - view.heightPx};
}

/// Presses support 2 and moves the pointer through the points given, the button held.
void dragThrough(std::initializer_list<QPoint> points) {
    QTest::mousePress(ui().PaintBox1, Qt::LeftButton, {}, support2());
    for (const QPoint p : points) QTest::mouseMove(ui().PaintBox1, p);
}

void release(QPoint at) {
    QTest::mouseRelease(ui().PaintBox1, Qt::LeftButton, {}, at);
}

int pixelsOf(const QImage &image, QColor colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) count += image.pixelColor(x, y) == colour;
    return count;
}

/// Whether the diagram has the catenary's colour within a pixel of where it puts the model
/// point p, whatever the zoom.
bool catenaryAt(TVector p) {
    const QImage &diagram = view().diagram;
    const double scale = diagram.devicePixelRatio();
    const QPoint at = diagramPixel(picture().view, p);
    const int reach = int(std::ceil(scale)) + 1;
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
            const QPoint device(int(std::lround(at.x() * scale)) + dx,
                                int(std::lround(at.y() * scale)) + dy);
            if (diagram.valid(device) && diagram.pixelColor(device) == colours::catenary)
                return true;
        }
    return false;
}

/// Whether the diagram shows the catenary of the given length between the chain's supports at
/// a quarter, a half and three quarters of the base.
bool catenaryDrawn(double length) {
    const std::optional<TCatenary> curve = catenaryOf(problem().base, problem().height, length);
    if (!curve) return false;
    for (const double part : {0.25, 0.5, 0.75}) {
        const double x = part * problem().base;
        if (!catenaryAt({x, catenaryY(*curve, x)})) return false;
    }
    return true;
}

}  // namespace

class TestShape : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { QVERIFY(openForm()); }
    void cleanupTestCase() { closeForm(); }

    // The start chain, nothing kept, the catenary clear, the forces view closed, the finest
    // step.
    void init() {
        key(Qt::Key_Escape);
        if (ui().forcesView->catenaryCheck->isChecked()) {
            if (!ui().forcesView->isVisible()) key(Qt::Key_F, Qt::ControlModifier);
            clickCheck(ui().forcesView->catenaryCheck);
        }
        if (ui().forcesView->isVisible()) key(Qt::Key_F, Qt::ControlModifier);
        paste(startLine);
        QVERIFY(!chain().kept);
    }

    /// Support 2 follows the pointer on the step's grid and stays where it is let go, as one
    /// change to undo; the view holds still under the pointer meanwhile.
    void dragSupport2() {
        const QPoint from = support2();
        dragThrough({from + QPoint(-48, 96), from + QPoint(-96, 192)});
        QCOMPARE(support2(), from + QPoint(-96, 192));
        release(from + QPoint(-96, 192));
        QCOMPARE(chainLine(), QStringLiteral("mode=loads base=18 height=-4 lengths=10,10,10 "
                                             "loads=1,1"));
        key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(chainLine(), startLine);
        key(Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(chainLine(), QStringLiteral("mode=loads base=18 height=-4 lengths=10,10,10 "
                                             "loads=1,1"));
    }

    /// Escape during a drag gives the support back; the release after it changes nothing.
    void escapeDuringDrag() {
        const QPoint from = support2();
        dragThrough({from + QPoint(-96, 192)});
        QVERIFY(chainLine() != startLine);
        key(Qt::Key_Escape);
        QCOMPARE(chainLine(), startLine);
        release(from + QPoint(-96, 192));
        QCOMPARE(chainLine(), startLine);
        // No change was kept: an undo goes back past the start chain's paste.
        key(Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(chainLine() != startLine);
        key(Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(chainLine(), startLine);
    }

    /// A move to where the chain would have no shape leaves the support at the last place
    /// where it had one: lines of 10.5 in all reach 2 below, not 4.
    void refusedMove() {
        paste(QStringLiteral("mode=loads base=10 lengths=3.5,3.5,3.5 loads=1,1"));
        const QPoint from = support2();
        const int square = 96;  // pixels of one unit at the scale of a base of 10
        dragThrough({from + QPoint(0, 2 * square), from + QPoint(0, 4 * square)});
        release(from + QPoint(0, 4 * square));
        QCOMPARE(chainLine(),
                 QStringLiteral("mode=loads base=10 height=-2 lengths=3.5,3.5,3.5 loads=1,1"));
    }

    /// A press anywhere else on the diagram grabs nothing.
    void pressBesideTheSupport() {
        const QPoint from = support2();
        QTest::mousePress(ui().PaintBox1, Qt::LeftButton, {}, from + QPoint(-40, 60));
        QTest::mouseMove(ui().PaintBox1, from + QPoint(-200, 300));
        release(from + QPoint(-200, 300));
        QCOMPARE(chainLine(), startLine);
    }

    /// Ctrl+K keeps the shape: it stays on the diagram in grey, dashed, under the chain as the
    /// values change, and Escape clears it. Without it the diagram has no pixel of its colour.
    void keepShape() {
        QCOMPARE(pixelsOf(view().diagram, colours::kept), 0);
        key(Qt::Key_K, Qt::ControlModifier);
        QVERIFY(chain().kept);
        key(Qt::Key_Down);  // the selected load, heavier
        QVERIFY(chainLine() != startLine);
        QVERIFY(pixelsOf(view().diagram, colours::kept) > 100);
        QImage fresh(diagramWidth, diagramHeight, QImage::Format_RGB32);
        {
            TCanvas canvas(&fresh);
            drawDiagram(canvas, picture(), diagramWidth, diagramHeight);
        }
        QCOMPARE(view().diagram, fresh);
        key(Qt::Key_Escape);
        QVERIFY(!chain().kept);
        QCOMPARE(pixelsOf(view().diagram, colours::kept), 0);
    }

    /// The forces view shows the kept chain's forces beside the live ones, with the change.
    void keptForces() {
        key(Qt::Key_F, Qt::ControlModifier);
        key(Qt::Key_K, Qt::ControlModifier);
        key(Qt::Key_Down);  // load 1 from 1 to 1.1
        const QString table = ui().forcesView->table->text();
        QVERIFY2(table.contains(QStringLiteral("kept")), qPrintable(table));
        QVERIFY(table.contains(QStringLiteral("change")));
        // The kept chain's T1 stands beside the live one, which grew with the load.
        const TEquilibrium kept = trueEquilibrium(*view().store.kept);
        QVERIFY(table.contains(words(forceText(kept.tensions[1]))));
        QVERIFY(table.contains(words(forceText(chain().eq.tensions[1]))));
        QVERIFY(table.contains(QStringLiteral("+") +
                               words(forceText(chain().eq.tensions[1] - kept.tensions[1]))));
    }

    void catenaryOnDiagram_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<double>("length");
        QStringList bars;
        for (int i = 0; i < 32; ++i) bars << QStringLiteral("1");
        QTest::newRow("32 equal bars")
            << QStringLiteral("mode=bars base=20 lengths=") + bars.join(',') << 32.0;
        QTest::newRow("24 bars, support 2 high")
            << QStringLiteral("mode=bars base=16 height=6 lengths=") + bars.mid(8).join(',')
            << 24.0;
        // A statement by positions is as long as the lengths its shape comes to.
        QTest::newRow("lines stated by positions")
            << QStringLiteral("mode=loads base=12 height=-3 positions=4,8 loads=6,6 length=15")
            << 15.0;
    }

    /// Ticked, the catenary as long as the chain hangs on the diagram between its supports in
    /// its own colour and follows every change of the chain; ticking it is no change to undo.
    /// Unticked, or with the view closed, the diagram is as it was; the view opened again draws
    /// it again. Alt+C ticks and clears it.
    void catenaryOnDiagram() {
        QFETCH(QString, line);
        QFETCH(double, length);
        QCheckBox *check = ui().forcesView->catenaryCheck;
        paste(line);
        key(Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(pixelsOf(view().diagram, colours::catenary), 0);
        clickCheck(check);
        QVERIFY(pixelsOf(view().diagram, colours::catenary) > 100);
        QVERIFY(catenaryDrawn(length));

        // Undo and redo change the chain, not the box: the start chain is three lines of 10.
        key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(chainLine(), startLine);
        QVERIFY(check->isChecked());
        QVERIFY(catenaryDrawn(30));
        key(Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(chainLine(), line);
        QVERIFY(catenaryDrawn(length));

        key(Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(pixelsOf(view().diagram, colours::catenary), 0);
        QCOMPARE(view().diagram, freshDiagram());
        key(Qt::Key_F, Qt::ControlModifier);
        QVERIFY(catenaryDrawn(length));

        key(Qt::Key_C, Qt::AltModifier);
        QTRY_VERIFY(!check->isChecked());
        QCOMPARE(pixelsOf(view().diagram, colours::catenary), 0);
        QCOMPARE(view().diagram, freshDiagram());
        key(Qt::Key_C, Qt::AltModifier);
        QTRY_VERIFY(check->isChecked());
        QVERIFY(catenaryDrawn(length));
        clickCheck(check);
        QCOMPARE(view().diagram, freshDiagram());
    }
};

QTEST_MAIN(TestShape)
#include "test_shape.moc"
