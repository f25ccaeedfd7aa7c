// SPDX-License-Identifier: GPL-3.0-or-later
#include <QtTest>
#include <array>

#include "drawing/Unit1_drawing.h"
#include "drawing/diagram_geometry.h"
#include "tests/window/window_under_test.h"
#include "window/layout.h"
#include "window/message_line.h"
#include "window/paint_box.h"

using namespace Unit1;

Q_DECLARE_METATYPE(Unit1::TDiagramView)

namespace {

/// The blocks of view's supports in the window, diagram at its place there at zoom 1.
std::array<QRect, 2> supportBlocks(const TDiagramView &view, QPoint diagram) {
    const QPoint half(supportHalfPx, supportHalfPx);
    const QPoint support2 = view.origin + QPoint(view.basePx, -view.heightPx);
    return {QRect(diagram + view.origin - half, diagram + view.origin + half),
            QRect(diagram + support2 - half, diagram + support2 + half)};
}

/// The boxes of view's scale numbers in the window, diagram at its place there at zoom 1.
QList<QRect> scaleNumberBoxes(const TDiagramView &view, QPoint diagram) {
    QImage scratch(1, 1, QImage::Format_RGB32);
    TCanvas canvas(&scratch);
    QList<QRect> boxes;
    for (const TScaleNumber &number : scaleNumbers(canvas, view, diagramWidth, diagramHeight))
        boxes.append(number.box.translated(diagram));
    return boxes;
}

/// The words show whole in the line, on as many lines as they take, and cover no support and
/// no scale number.
QString fault(const TMessageLine &line, const TDiagramView &view, QPoint diagram) {
    const std::array<QRect, 2> supports = supportBlocks(view, diagram);
    if (!line.isVisible()) return QStringLiteral("hidden");
    if (!line.wordWrap() || line.heightForWidth(line.width()) > line.height())
        return QStringLiteral("cut off: %1 of %2")
            .arg(line.height())
            .arg(line.heightForWidth(line.width()));
    for (const QRect &block : supports)
        if (line.geometry().intersects(block))
            return QStringLiteral("covers the support at %1,%2")
                .arg(block.center().x())
                .arg(block.center().y());
    for (const QRect &box : scaleNumberBoxes(view, diagram))
        if (line.geometry().intersects(box))
            return QStringLiteral("covers the scale number at %1,%2").arg(box.x()).arg(box.y());
    return {};
}

const QString longNote = QStringLiteral(
    "chain 3 of 5: the long title of a chain from a sheet of a class (Ctrl+Page Down: the next); "
    "the chain has 2 segments: Ctrl+E edits it, the boxes step its base and the step");

}  // namespace

// The line of words over the diagram: whole, and clear of the supports and the scale numbers.
class TestMessageLine : public QObject {
    Q_OBJECT
  private slots:
    void wholeAndClearOfSupports_data() {
        QTest::addColumn<TDiagramView>("view");
        QTest::addColumn<QString>("words");
        const TDiagramView level;
        TDiagramView high;
        high.origin = {24, 520};
        high.heightPx = 500;
        TDiagramView middle;
        middle.origin = {24, 520};
        middle.basePx = 600;
        middle.heightPx = 490;
        TDiagramView left;
        left.origin = {340, 24};
        left.basePx = 600;
        TDiagramView down;
        down.basePx = 600;
        down.heightPx = -400;
        TDiagramView wide = level;
        wide.scale = 0.0001;
        QTest::newRow("level, short") << level << QStringLiteral("the base is at its least");
        QTest::newRow("level, long") << level << longNote;
        QTest::newRow("support 2 high") << high << longNote;
        QTest::newRow("support 2 high in the middle") << middle << longNote;
        QTest::newRow("support 1 under the line") << left << longNote;
        QTest::newRow("support 2 dragged down") << down << longNote;
        QTest::newRow("wide scale numbers") << wide << QStringLiteral("the base is at its least");
    }

    void wholeAndClearOfSupports() {
        QFETCH(TDiagramView, view);
        QFETCH(QString, words);
        QWidget window;
        window.resize(designSize());
        TMessageLine line(&window);
        const QRect diagram = controlRow("PaintBox1").design;
        line.placeIn(controlRow("messageLine").design, diagram, view);
        line.setNote(words);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QString wrong = fault(line, view, diagram.topLeft());
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        QVERIFY(diagram.contains(line.geometry()));
        // Said words take the note's place, and the place follows the words.
        line.say(QStringLiteral("no"));
        QVERIFY(line.height() <= controlRow("messageLine").design.height() + 1);
    }

    /// In the window, a chain the boxes cannot describe shows its note whole, clear of both
    /// supports, level or not.
    void inTheWindow_data() {
        QTest::addColumn<QString>("line");
        QTest::newRow("five segments")
            << QStringLiteral("mode=loads base=20 lengths=5,5,5,5,5 loads=1,1,1,1");
        QTest::newRow("five segments, support 2 high")
            << QStringLiteral("mode=loads base=16 height=9 lengths=5,5,5,5,5 loads=1,1,1,1");
    }

    void inTheWindow() {
        QFETCH(QString, line);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("chain.txt"));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(line.toUtf8() + '\n');
        }
        QVERIFY(openForm());
        form->startWith(path);
        const auto close = qScopeGuard([] { closeForm(); });
        const TMessageLine *words = ui().messageLine;
        QTRY_VERIFY(words->isVisible());
        const QString wrong = fault(*words, picture().view, ui().PaintBox1->pos());
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong + QStringLiteral(": ") + words->text()));
    }
};

QTEST_MAIN(TestMessageLine)
#include "test_message_line.moc"
