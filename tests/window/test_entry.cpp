// SPDX-License-Identifier: GPL-3.0-or-later
#include <QClipboard>
#include <QtTest>
#include <cstring>
#include <utility>

#include <QCheckBox>
#include <QPushButton>
#include "model/chain_line.h"
#include "model/format.h"
#include "window/Unit1.h"

#include "tests/window/input.h"
#include "tests/window/window_under_test.h"
#include "window/image.h"
#include "window/message_line.h"
#include "window/paint_box.h"
#include "window/speed_button.h"
#include "window/static_text.h"

using namespace Unit1;
using namespace calc_unit;

namespace {

void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(form, k, modifiers);
}

void undo() {
    key(Qt::Key_Z, Qt::ControlModifier);
}

void select(int field) {
    QTest::mouseClick(view().fields[field], Qt::LeftButton);
}

/// Types text into box field and presses Enter.
void enter(int field, const QString &text) {
    select(field);
    QTest::keyClicks(form, text);
    key(Qt::Key_Return);
}

}  // namespace

// Typed values and undo, driven by keys and clicks and read through the view.
class TestEntry : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { QVERIFY(openForm()); }

    void cleanupTestCase() { closeForm(); }

    // The start chain, lines and loads with three segments, step 0.1, and no message.
    void init() {
        QTest::mouseClick(ui().lineImage, Qt::LeftButton);
        QTest::mouseClick(ui().countBtn1, Qt::LeftButton);
        select(2);
        for (int i = 0; i < 9; ++i) key(Qt::Key_Down);
        key(Qt::Key_Escape);
        QCOMPARE(chainLine(), startLine);
        QCOMPARE(view().store.deltaIndex, 1);
        QCOMPARE(shownMessage(), QString());
    }

    void typedValues_data() {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("basePx");
        const QString none;
        QTest::newRow("base, scale kept")
            << 1 << "16"
            << "mode=loads base=16 lengths=10,10,10 loads=1,1" << none << "16" << 768;
        QTest::newRow("base, scale 2")
            << 1 << "20.1"
            << "mode=loads base=20.1 lengths=10,10,10 loads=1,1" << none << "20.1" << 482;
        QTest::newRow("length unsnapped")
            << 4 << "9.125"
            << "mode=loads base=20 lengths=10,9.125,10 loads=1,1" << none << "9.125" << 960;
        QTest::newRow("comma as the point")
            << 7 << "3,5"
            << "mode=loads base=20 lengths=10,10,10 loads=3.5,1" << none << "3.5" << 960;
        QTest::newRow("fourth decimal passed by")
            << 8 << "1.23456"
            << "mode=loads base=20 lengths=10,10,10 loads=1,1.234" << none << "1.234" << 960;
        QTest::newRow("letters passed by")
            << 8 << "2x5"
            << "mode=loads base=20 lengths=10,10,10 loads=1,25" << none << "25" << 960;
        QTest::newRow("backspace")
            << 1 << "165\b"
            << "mode=loads base=16 lengths=10,10,10 loads=1,1" << none << "16" << 768;
        // A typed value meets what the model takes, not the limits of a step: values may be
        // typed in any order, through chains the arrows would not reach.
        QTest::newRow("longer than the base")
            << 5 << "25"
            << "mode=loads base=20 lengths=10,10,25 loads=1,1" << none << "25" << 960;
        QTest::newRow("below the scale")
            << 3 << "0.5"
            << "mode=loads base=20 lengths=0.5,10,10 loads=1,1" << none << "0.5" << 960;
        QTest::newRow("nearly taut")
            << 1 << "29.9"
            << "mode=loads base=29.9 lengths=10,10,10 loads=1,1" << none << "29.9" << 718;
        QTest::newRow("load above 50")
            << 7 << "51"
            << "mode=loads base=20 lengths=10,10,10 loads=51,1" << none << "51" << 960;
        QTest::newRow("base beyond the step table")
            << 1 << "1200"
            << "mode=loads base=1200 lengths=10,10,10 loads=1,1" << none << "1200" << 576;
        QTest::newRow("negative length")
            << 5 << "-5" << startLine << "line-3: a length is never negative"
            << "10" << 960;
        QTest::newRow("zero length") << 3 << "0" << startLine << "line-1: a finite positive number"
                                     << "10" << 960;
        QTest::newRow("a lone point") << 1 << "." << startLine << "base: '.' is not a number"
                                      << "20" << 960;
        QTest::newRow("not a step")
            << 2 << "3" << startLine << "delta: one of 0.1, 0.2, 0.5, 1, 2, 5, 10, 20, 50"
            << "0.1" << 960;
    }

    /// Enter applies a typed value the model allows as it is typed; a refused one changes
    /// nothing and says why on the line of words, gone at the next input.
    void typedValues() {
        QFETCH(int, field);
        QFETCH(QString, typed);
        QFETCH(QString, after);
        QFETCH(QString, said);
        select(field);
        for (const QChar c : typed)
            if (c == QLatin1Char('\b'))
                key(Qt::Key_Backspace);
            else
                QTest::keyClicks(form, QString(c));
        QVERIFY(view().store.typing.has_value());
        QCOMPARE(chainLine(), startLine);
        key(Qt::Key_Return);
        QVERIFY(!view().store.typing.has_value());
        QCOMPARE(chainLine(), after);
        QCOMPARE(shownMessage(), said);
        QTEST(view().fields[field]->text(), "shown");
        QTEST(picture().view.basePx, "basePx");
        key(Qt::Key_Shift);
        QCOMPARE(shownMessage(), QString());
    }

    /// The step box takes a step typed whole; the selection stays.
    void typedStep() {
        enter(2, QStringLiteral("5"));
        QCOMPARE(view().store.deltaIndex, 6);
        QCOMPARE(ui().deltalabel->text(), QStringLiteral("5"));
        QCOMPARE(boxOf(view().store.selected), 2);
    }

    void endsUnapplied_data() {
        QTest::addColumn<int>("ending");
        QTest::addColumn<QString>("after");
        const QString step = QStringLiteral("mode=loads base=20 lengths=10,10,10 loads=1.1,1");
        QTest::newRow("escape") << 0 << startLine;
        QTest::newRow("down arrow steps from the value") << 1 << step;
        QTest::newRow("wheel steps from the value") << 2 << step;
        QTest::newRow("click on another box") << 3 << startLine;
        QTest::newRow("backspace to nothing") << 4 << startLine;
    }

    /// Anything but Enter ends an edit unapplied, and then does what it always did.
    void endsUnapplied() {
        QFETCH(int, ending);
        QFETCH(QString, after);
        select(7);
        QTest::keyClicks(form, QStringLiteral("4"));
        QCOMPARE(ui().load1label->text(), QStringLiteral("4"));
        switch (ending) {
            case 0:
                key(Qt::Key_Escape);
                break;
            case 1:
                key(Qt::Key_Down);
                break;
            case 2:
                sendWheel(ui().PaintBox1, -120);
                break;
            case 3:
                select(8);
                QCOMPARE(boxOf(view().store.selected), 8);
                break;
            default:
                key(Qt::Key_Backspace);
                break;
        }
        QVERIFY(!view().store.typing.has_value());
        QCOMPARE(chainLine(), after);
        QCOMPARE(ui().load1label->text(),
                 QString::fromStdString(formatFloat("#0.###", problem().loads[1])));
        key(Qt::Key_Return);
        QCOMPARE(chainLine(), after);
    }

    /// A box that is hidden takes no typing: a load box in bars mode.
    void hiddenBoxTakesNoTyping() {
        select(7);
        QTest::mouseClick(ui().barimage, Qt::LeftButton);
        QTest::keyClicks(form, QStringLiteral("5"));
        QVERIFY(!view().store.typing.has_value());
        key(Qt::Key_Return);
        QCOMPARE(chainLine(), QStringLiteral("mode=bars base=20 lengths=10,10,10"));
    }

    /// The textbook problem takes 19 inputs: 6 clicks on boxes, 13 keys.
    void problemByTyping() {
        int inputs = 0;
        for (const auto &[field, text] :
             {std::pair{1, "16"}, {3, "6"}, {4, "8"}, {5, "6"}, {7, "3"}, {8, "5"}}) {
            enter(field, QString::fromLatin1(text));
            inputs += 2 + int(std::strlen(text));
            QCOMPARE(shownMessage(), QString());
        }
        QCOMPARE(chainLine(), QStringLiteral("mode=loads base=16 lengths=6,8,6 loads=3,5"));
        QVERIFY(chain().step.solved);
        QCOMPARE(inputs, 19);
        // Back to the start chain one change at a time, and forward again by both redo keys.
        for (int i = 0; i < 6; ++i) undo();
        QCOMPARE(chainLine(), startLine);
        for (int i = 0; i < 3; ++i) key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        for (int i = 0; i < 3; ++i) key(Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(chainLine(), QStringLiteral("mode=loads base=16 lengths=6,8,6 loads=3,5"));
    }

    /// Steps of one box in a run are one change; another box, or a click between, starts the
    /// next. The selection and the step come back with the undo.
    void runsOfSteps() {
        select(7);
        for (int i = 0; i < 5; ++i) key(Qt::Key_Down);
        for (int i = 0; i < 3; ++i) sendWheel(ui().PaintBox1, -120);
        select(4);
        key(Qt::Key_Up);
        select(4);
        key(Qt::Key_Up);
        select(2);
        key(Qt::Key_Up);
        QCOMPARE(chainLine(), QStringLiteral("mode=loads base=20 lengths=10,9.8,10 loads=1.8,1"));
        undo();
        QCOMPARE(chainLine(), QStringLiteral("mode=loads base=20 lengths=10,9.9,10 loads=1.8,1"));
        QCOMPARE(boxOf(view().store.selected), 4);
        QCOMPARE(view().store.deltaIndex, 1);
        undo();
        undo();
        QCOMPARE(chainLine(), startLine);
        QCOMPARE(boxOf(view().store.selected), 7);
        key(Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(chainLine(), QStringLiteral("mode=loads base=20 lengths=10,10,10 loads=1.8,1"));
    }

    /// A run that ends where it began is no change: the undo before it comes next.
    void runBackToItsStart() {
        enter(1, QStringLiteral("19"));
        select(7);
        key(Qt::Key_Down);
        key(Qt::Key_Up);
        undo();
        QCOMPARE(chainLine(), startLine);
    }

    /// Mode, count and reset come back with undo, the count buttons with them; the process
    /// info stays as its box says.
    void switchesUndo() {
        clickCheck(ui().infocheck);
        enter(3, QStringLiteral("12"));
        QTest::mouseClick(ui().resetBtn, Qt::LeftButton);
        QTest::mouseClick(ui().countBtn2, Qt::LeftButton);
        QTest::mouseClick(ui().barimage, Qt::LeftButton);
        QCOMPARE(chainLine(), QStringLiteral("mode=bars base=20 lengths=8,8,8,8"));
        undo();
        QCOMPARE(chainLine(), QStringLiteral("mode=loads base=20 lengths=8,8,8,8 loads=1,1,1"));
        undo();
        QCOMPARE(chainLine(), startLine);
        QVERIFY(ui().countBtn1->isChecked());
        QVERIFY(!ui().line4label->isVisible());
        undo();
        QCOMPARE(chainLine(), QStringLiteral("mode=loads base=20 lengths=12,10,10 loads=1,1"));
        key(Qt::Key_Y, Qt::ControlModifier);
        key(Qt::Key_Y, Qt::ControlModifier);
        QVERIFY(ui().countBtn2->isChecked());
        QVERIFY(chain().processInfo);
        clickCheck(ui().infocheck);
    }

    /// A chain of a count the boxes cannot show takes a typed base and step; the typed base
    /// is one change to undo.
    void typingBeyondTheBoxes() {
        const QString five = QStringLiteral("mode=loads base=20 lengths=6,6,6,6,6 loads=1,2,3,4");
        QGuiApplication::clipboard()->setText(five);
        key(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(chainLine(), five);
        enter(1, QStringLiteral("25.5"));
        QCOMPARE(chainLine(),
                 QStringLiteral("mode=loads base=25.5 lengths=6,6,6,6,6 loads=1,2,3,4"));
        QCOMPARE(shownMessage(), countNote(5));
        enter(2, QStringLiteral("2"));
        QCOMPARE(view().store.deltaIndex, 5);
        undo();
        QCOMPARE(chainLine(), five);
    }
};

QTEST_MAIN(TestEntry)
#include "test_entry.moc"
