// SPDX-License-Identifier: GPL-3.0-or-later
#include <QCheckBox>
#include <QClipboard>
#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "components/kor7components.h"
#include "drawing/Unit1_drawing.h"
#include "drawing/colours.h"
#include "generated/quenbry_config.h"
#include "model/calc_unit.h"
#include "model/format.h"
#include "model/words.h"
#include "tests/window/input.h"
#include "tests/window/window_under_test.h"
#include "window/Unit1.h"
#include "window/forces_view.h"
#include "window/image.h"
#include "window/paint_box.h"
#include "window/speed_button.h"
#include "window/static_text.h"

using namespace Unit1;
using namespace calc_unit;

namespace {

/// How a test reaches the window: the arrow keys and wheel notches of every size.
enum Input { KeyUp, KeyDown, KeyLeft, KeyRight, WheelAway, WheelToward, Wheel240, Wheel60 };

/// Sends input to target, a child control for the wheel (the pointer is over it) or the
/// window for keys.
void send(Input input, QWidget *target) {
    switch (input) {
        case KeyUp:
            return QTest::keyClick(target, Qt::Key_Up);
        case KeyDown:
            return QTest::keyClick(target, Qt::Key_Down);
        case KeyLeft:
            return QTest::keyClick(target, Qt::Key_Left);
        case KeyRight:
            return QTest::keyClick(target, Qt::Key_Right);
        case WheelAway:
            return sendWheel(target, 120);
        case WheelToward:
            return sendWheel(target, -120);
        case Wheel240:
            return sendWheel(target, 240);
        case Wheel60:
            return sendWheel(target, 60);
    }
}

QImage freshPanel() {
    QImage image(panelWidth, panelHeight, QImage::Format_RGB32);
    TCanvas canvas(&image);
    paintResults(canvas, problem(), chain().step, chain().eq, chain().processInfo, image.width(),
                 image.height(), ui().kor7Timer1->ElapsedText());
    canvas.Flush();
    return image;
}

QColor boxColour(const QWidget *box) {
    return box->palette().color(QPalette::Window);
}

/// The texts of all ten value boxes, scale first, then fields 1..9.
QStringList boxTexts() {
    QStringList texts{ui().scaleLabel->text()};
    for (int i = 1; i <= 9; ++i) texts << view().fields[i]->text();
    return texts;
}

/// The headers over the nine value boxes, left to right as the boxes are numbered.
QStringList headerTexts() {
    QStringList texts;
    for (const QLabel *header :
         {ui().basehdr, ui().Label2, ui().line1hdr, ui().line2hdr, ui().line3hdr, ui().line4hdr,
          ui().load1hdr, ui().load2hdr, ui().load3hdr})
        texts << header->text();
    return texts;
}

/// Makes deltas[index] the step through the step box, which stays selected.
void setStep(int index) {
    QTest::mouseClick(ui().deltalabel, Qt::LeftButton);
    for (int i = 0; i < 9 && view().store.deltaIndex != index; ++i)
        QTest::keyClick(form, view().store.deltaIndex > index ? Qt::Key_Down : Qt::Key_Up);
    QCOMPARE(view().store.deltaIndex, index);
}

/// Brings the value of box field to value by wheel notches with the step deltas[stepIndex];
/// the box stays selected.
void stepTo(int field, double value, int stepIndex) {
    setStep(stepIndex);
    QTest::mouseClick(view().fields[field], Qt::LeftButton);
    const auto shown = [field] { return view().fields[field]->text().toDouble(); };
    for (int i = 0; i < 1000 && shown() != value; ++i)
        sendWheel(form, shown() < value ? -120 : 120);
    QCOMPARE(shown(), value);
}

/// Selects box field with count segments by clicks: with four segments every box shows, and a
/// box of the fourth segment stays selected, hidden, after a switch to three.
void selectBox(int field, int count) {
    QTest::mouseClick(ui().countBtn2, Qt::LeftButton);
    QTest::mouseClick(view().fields[field], Qt::LeftButton);
    if (count == 3) QTest::mouseClick(ui().countBtn1, Qt::LeftButton);
}

/// Waits for the panel timer to fire and stop.
void waitForThePanel() {
    QTRY_VERIFY(!ui().Timer1->isActive());
}

}  // namespace

class UrlCatcher : public QObject {
    Q_OBJECT
  public slots:
    void open(const QUrl &url) { urls << url; }

  public:
    QList<QUrl> urls;
};

/// While it lives, the tests' helpers look at another window than the one the tests share.
class TheWindow {
  public:
    TheWindow(TForm1 *other, TForm1 *&window) : window_(window), shared_(form) {
        form = other;
        window = other;
    }
    ~TheWindow() {
        form = shared_;
        window_ = shared_;
    }
    TheWindow(const TheWindow &) = delete;
    TheWindow &operator=(const TheWindow &) = delete;

  private:
    TForm1 *&window_;
    TForm1 *shared_;
};

class TestWindow : public QObject {
    Q_OBJECT

  private:
    TForm1 *window = nullptr;

    /// The start state again: lines/loads, three segments, step 0.1, load 1 selected, process
    /// info off.
    void restart() {
        QTest::mouseClick(ui().lineImage, Qt::LeftButton);
        QTest::mouseClick(ui().countBtn1, Qt::LeftButton);
        setStep(1);
        QTest::mouseClick(ui().load1label, Qt::LeftButton);
        if (ui().infocheck->isChecked()) QTest::mouseClick(ui().infocheck, Qt::LeftButton);
        QVERIFY(!chain().processInfo);
    }

    QWidget *named(const QString &control) const {
        QWidget *found = window->findChild<QWidget *>(control);
        if (!found) qFatal("no control %s", qPrintable(control));
        return found;
    }

    void checkFrames(bool bars) {
        const QImage shot = window->grab().toImage();
        const QColor lineFrame = bars ? QColor(192, 192, 192) : QColor(0, 0, 255);
        const QColor barFrame = bars ? QColor(0, 0, 255) : QColor(192, 192, 192);
        const struct {
            QPoint at;
            QColor colour;
        } pixels[] = {
            {{5, 77}, Qt::black},
            {{7, 79}, Qt::black},
            {{1019, 923}, {160, 160, 160}},
            {{1017, 921}, {160, 160, 160}},
            {{5, 923}, {160, 160, 160}},
            {{1019, 77}, Qt::black},
            {{1037, 77}, Qt::black},
            {{1235, 923}, {160, 160, 160}},
            {{5, 5}, lineFrame},
            {{70, 70}, lineFrame},
            {{7, 40}, lineFrame},
            {{77, 5}, barFrame},
            {{142, 70}, barFrame},
            {{141, 40}, barFrame},
        };
        for (const auto &p : pixels)
            QVERIFY2(shot.pixelColor(p.at) == p.colour,
                     qPrintable(QStringLiteral("pixel %1,%2 is %3")
                                    .arg(p.at.x())
                                    .arg(p.at.y())
                                    .arg(shot.pixelColor(p.at).name())));
    }

  private slots:
    void initTestCase() {
        QVERIFY(openForm());
        window = form;
    }

    void cleanupTestCase() { closeForm(); }

    // The forces view closed and its box clear, by clicks.
    void init() {
        TForcesView *forces = ui().forcesView;
        if (forces->trueShapeCheck->isChecked()) {
            if (!forces->isVisible()) QTest::mouseClick(ui().forcesBtn, Qt::LeftButton);
            clickCheck(forces->trueShapeCheck);
        }
        if (forces->isVisible()) QTest::mouseClick(ui().forcesBtn, Qt::LeftButton);
        QVERIFY(!forces->isVisible() && !forces->trueShapeCheck->isChecked());
        restart();
    }

    /// A window of its own, as the program starts it.
    void startState() {
        const std::unique_ptr<TForm1> fresh(quickForm());
        fresh->show();
        QVERIFY(QTest::qWaitForWindowExposed(fresh.get()));
        const TheWindow shown(fresh.get(), window);
        QCOMPARE(view().store, calc_unit::startState());
        QCOMPARE(window->windowTitle(), QStringLiteral("Quenbry"));
        QVERIFY(window->width() >= 1243 && window->height() >= 931);
        QCOMPARE(boxTexts(), QStringList({"1", "20", "0.1", "10", "10", "10", "", "1", "1", ""}));
        QCOMPARE(boxOf(view().store.selected), 7);
        for (int i = 1; i <= 9; ++i)
            QCOMPARE(boxColour(view().fields[i]),
                     i == 7 ? colours::selectedColour : window->palette().color(QPalette::Window));
        QCOMPARE(ui().countlabel->text(), QStringLiteral("loads"));
        QCOMPARE(ui().countBtn1->text(), QStringLiteral("2"));
        QCOMPARE(ui().countBtn2->text(), QStringLiteral("3"));
        QVERIFY(ui().countBtn1->isChecked());
        for (QWidget *hidden : std::initializer_list<QWidget *>{ui().line4label, ui().line4hdr,
                                                                ui().load3label, ui().load3hdr})
            QVERIFY(!hidden->isVisible());
        QVERIFY(ui().load1label->isVisible() && ui().load2hdr->isVisible());
        QCOMPARE(headerTexts(), QStringList({"base", "delta", "line-1", "line-2", "line-3",
                                             "line-4", "load-1", "load-2", "load-3"}));
        checkFrames(false);
        QVERIFY(ui().Timer1->isSingleShot());
        for (QWidget *child : window->findChildren<QWidget *>())
            QCOMPARE(child->focusPolicy(), Qt::NoFocus);
    }

    void arrowsMoveSelection_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("input");
        QTest::addColumn<int>("to");
        QTest::newRow("3: right 5 skips 6") << 3 << 5 << int(KeyRight) << 7;
        QTest::newRow("3: right 8 skips 9") << 3 << 8 << int(KeyRight) << 1;
        QTest::newRow("3: left 7 skips 6") << 3 << 7 << int(KeyLeft) << 5;
        QTest::newRow("3: left 1 skips 9") << 3 << 1 << int(KeyLeft) << 8;
        QTest::newRow("3: right from hidden 6") << 3 << 6 << int(KeyRight) << 7;
        QTest::newRow("3: right from hidden 9") << 3 << 9 << int(KeyRight) << 1;
        QTest::newRow("3: left from hidden 9") << 3 << 9 << int(KeyLeft) << 8;
        QTest::newRow("4: right 9 wraps") << 4 << 9 << int(KeyRight) << 1;
        QTest::newRow("4: left 1 wraps") << 4 << 1 << int(KeyLeft) << 9;
        QTest::newRow("4: right 5") << 4 << 5 << int(KeyRight) << 6;
        QTest::newRow("4: left 7") << 4 << 7 << int(KeyLeft) << 6;
    }

    void arrowsMoveSelection() {
        QFETCH(int, count);
        QFETCH(int, from);
        QFETCH(int, input);
        QFETCH(int, to);
        selectBox(from, count);
        const QStringList before = boxTexts();
        send(Input(input), window);
        QCOMPARE(boxOf(view().store.selected), to);
        QCOMPARE(boxColour(view().fields[to]), colours::selectedColour);
        QCOMPARE(boxColour(view().fields[from]), window->palette().color(QPalette::Window));
        QCOMPARE(boxTexts(), before);
    }

    void clickSelects_data() {
        QTest::addColumn<int>("field");
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::newRow("base, left") << 1 << Qt::LeftButton;
        QTest::newRow("step, right") << 2 << Qt::RightButton;
        QTest::newRow("length 3, middle") << 5 << Qt::MiddleButton;
        QTest::newRow("load 2, left") << 8 << Qt::LeftButton;
    }

    void clickSelects() {
        QFETCH(int, field);
        QFETCH(Qt::MouseButton, button);
        QTest::mouseClick(view().fields[field], button);
        QCOMPARE(boxOf(view().store.selected), field);
        QTest::mouseClick(ui().scaleLabel, button);
        QCOMPARE(boxOf(view().store.selected), field);
    }

    void stepping_data() {
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("step");
        QTest::addColumn<double>("start");
        QTest::addColumn<int>("input");
        QTest::addColumn<int>("repeats");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("scaleShown");
        QTest::addColumn<int>("px");
        const double none = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("base up 0.1: scale 2") << 1 << 1 << none << int(KeyUp) << 1 << "20.1"
                                              << "2" << 482;
        QTest::newRow("base down 0.1") << 1 << 1 << none << int(KeyDown) << 1 << "19.9"
                                       << "1" << 955;
        QTest::newRow("base wheel toward is up")
            << 1 << 1 << none << int(WheelToward) << 1 << "20.1"
            << "2" << 482;
        QTest::newRow("base wheel away is down") << 1 << 1 << none << int(WheelAway) << 1 << "19.9"
                                                 << "1" << 955;
        QTest::newRow("base wheel 240 ignored") << 1 << 1 << none << int(Wheel240) << 1 << "20"
                                                << "1" << 960;
        QTest::newRow("base wheel 60 ignored") << 1 << 1 << none << int(Wheel60) << 1 << "20"
                                               << "1" << 960;
        // The limits are the model's, in one table of its own; through the keys one refused
        // step is enough to show that the window keeps the value, its scale and its picture.
        QTest::newRow("base up stops at 27") << 1 << 4 << none << int(KeyUp) << 20 << "27"
                                             << "2" << 648;
        QTest::newRow("base 20.3 up snaps to 21") << 1 << 4 << 20.3 << int(KeyUp) << 1 << "21"
                                                  << "2" << 504;
        QTest::newRow("base 20.3 down snaps to 19") << 1 << 4 << 20.3 << int(KeyDown) << 1 << "19"
                                                    << "1" << 912;
        QTest::newRow("step up") << 2 << 1 << none << int(KeyUp) << 1 << "0.2"
                                 << "1" << 960;
        QTest::newRow("step wheel toward is up") << 2 << 1 << none << int(WheelToward) << 1 << "0.2"
                                                 << "1" << 960;
        QTest::newRow("step down from 50") << 2 << 9 << none << int(KeyDown) << 1 << "20"
                                           << "1" << 960;
        QTest::newRow("length up key shortens") << 3 << 4 << none << int(KeyUp) << 1 << "9"
                                                << "1" << 960;
        QTest::newRow("length down key lengthens") << 4 << 4 << none << int(KeyDown) << 1 << "11"
                                                   << "1" << 960;
        QTest::newRow("length wheel away shortens") << 5 << 4 << none << int(WheelAway) << 1 << "9"
                                                    << "1" << 960;
        QTest::newRow("length wheel toward lengthens")
            << 3 << 4 << none << int(WheelToward) << 1 << "11"
            << "1" << 960;
        QTest::newRow("load down key adds") << 7 << 4 << none << int(KeyDown) << 1 << "2"
                                            << "1" << 960;
        QTest::newRow("load wheel toward adds") << 8 << 4 << none << int(WheelToward) << 1 << "2"
                                                << "1" << 960;
    }

    void stepping() {
        QFETCH(int, field);
        QFETCH(int, step);
        QFETCH(double, start);
        QFETCH(int, input);
        QFETCH(int, repeats);
        QFETCH(QString, shown);
        QFETCH(QString, scaleShown);
        QFETCH(int, px);
        if (!std::isnan(start)) stepTo(field, start, 1);
        setStep(step);
        QTest::mouseClick(view().fields[field], Qt::LeftButton);
        for (int i = 0; i < repeats; ++i) send(Input(input), ui().PaintBox1);
        QCOMPARE(view().fields[field]->text(), shown);
        QCOMPARE(ui().scaleLabel->text(), scaleShown);
        QCOMPARE(picture().view.basePx, px);
    }

    /// Keys and wheel notches aimed at any visible control reach the window's handlers: load 1
    /// goes from 1 to 3 by a key and a notch, and back the next time.
    void everyControlRoutesInput() {
        setStep(4);
        QTest::mouseClick(ui().load1label, Qt::LeftButton);
        for (QWidget *child : window->findChildren<QWidget *>()) {
            if (!child->isVisible()) continue;
            const double before = problem().loads[1];
            const bool heavier = before == 1;
            QTest::keyClick(child, heavier ? Qt::Key_Down : Qt::Key_Up);
            sendWheel(child, heavier ? -120 : 120);
            QVERIFY2(problem().loads[1] == (heavier ? 3 : 1),
                     qPrintable(child->metaObject()->className()));
        }
    }

    // Raising lengths and base in turn, mostly by 50, would take the base past 1000 where the
    // table has no scale.
    void baseNeverPassesTheTable() {
        QTest::mouseClick(ui().barimage, Qt::LeftButton);
        double before = 0;
        while (problem().base > before) {
            before = problem().base;
            for (std::uint8_t d : {std::uint8_t{9}, std::uint8_t{6}, std::uint8_t{4}}) {
                setStep(d);
                for (int field : {3, 4, 5, 1}) {
                    QTest::mouseClick(view().fields[field], Qt::LeftButton);
                    for (double value = -1; value != view().fields[field]->text().toDouble();) {
                        value = view().fields[field]->text().toDouble();
                        send(field == 1 ? KeyUp : KeyDown, window);
                        const TDiagramView shown = picture().view;
                        QVERIFY(std::find(deltas.begin() + 1, deltas.end(), shown.scale) !=
                                deltas.end());
                        QVERIFY(shown.basePx <= 960);
                        QCOMPARE(double(shown.basePx),
                                 std::nearbyint(problem().base / shown.scale * 48));
                    }
                }
            }
        }
        QCOMPARE(problem().base, 1000.0);
        QVERIFY(lineSum(problem()) - 2 * 50 > 1050);
    }

    void panelOnceAfterBurst() {
        const QImage before = view().panelImage;
        setStep(4);
        QTest::mouseClick(ui().baselabel, Qt::LeftButton);
        QSignalSpy fired(ui().Timer1, &QTimer::timeout);
        // Each change starts the count again, whatever time the machine takes between them:
        // what is left of it never shrinks from one change to the next.
        for (int i = 0; i < 3; ++i) {
            const int left = ui().Timer1->isActive() ? ui().Timer1->remainingTime() : 0;
            QTest::keyClick(window, Qt::Key_Down);
            QVERIFY(ui().Timer1->isActive());
            QVERIFY(ui().Timer1->remainingTime() >= left);
        }
        QCOMPARE(view().panelImage, before);
        const QImage after = freshPanel();
        QVERIFY(after != before);
        QVERIFY(fired.wait(2000));
        QCOMPARE(fired.count(), 1);
        QVERIFY(!ui().Timer1->isActive());
        QCOMPARE(view().panelImage, after);
    }

    void panelRepaintShowsCurrentState() {
        QTest::mouseClick(ui().load1label, Qt::LeftButton);
        QTest::keyClick(window, Qt::Key_Down);
        QVERIFY(ui().Timer1->isActive());
        ui().PaintBox2->repaint();
        QCOMPARE(view().panelImage, freshPanel());
    }

    /// The window system's expose of an uncovered window, and a restore, bring the panel of the
    /// current chain before the timer fires, not a copy of the old one.
    void uncoveringRepaintsThePanel_data() {
        QTest::addColumn<bool>("restore");
        QTest::newRow("expose") << false;
        QTest::newRow("restore") << true;
    }

    void uncoveringRepaintsThePanel() {
        QFETCH(bool, restore);
        waitForThePanel();
        QTest::keyClick(window, Qt::Key_Down);
        const QImage stale = view().panelImage;
        QVERIFY(ui().Timer1->isActive());
        if (restore) {
            window->setWindowState(Qt::WindowMinimized);
            window->setWindowState(Qt::WindowNoState);
        } else {
            QExposeEvent expose(QRegion(QRect(QPoint(0, 0), window->size())));
            QCoreApplication::sendEvent(window->windowHandle(), &expose);
        }
        QCoreApplication::processEvents();
        QVERIFY(ui().Timer1->isActive());
        QVERIFY(view().panelImage != stale);
        QCOMPARE(view().panelImage, freshPanel());
    }

    void barsFromStart() {
        QTest::mouseClick(ui().barimage, Qt::LeftButton);
        QVERIFY(!problem().loadsMode);
        QCOMPARE(ui().countlabel->text(), QStringLiteral("bars"));
        QCOMPARE(ui().countBtn1->text(), QStringLiteral("3"));
        QCOMPARE(ui().countBtn2->text(), QStringLiteral("4"));
        QVERIFY(ui().countBtn1->isChecked());
        QCOMPARE(headerTexts(), QStringList({"base", "delta", "bar-1", "bar-2", "bar-3", "bar-4",
                                             "load-1", "load-2", "load-3"}));
        for (QWidget *hidden : std::initializer_list<QWidget *>{
                 ui().load1label, ui().load2label, ui().load3label, ui().load1hdr, ui().load2hdr,
                 ui().load3hdr, ui().line4label, ui().line4hdr})
            QVERIFY(!hidden->isVisible());
        QCOMPARE(boxTexts().mid(0, 6), QStringList({"1", "20", "0.1", "10", "10", "10"}));
        // The selection stays on the hidden load box: no visible box looks selected.
        QCOMPARE(boxOf(view().store.selected), 7);
        for (int i = 1; i <= 9; ++i)
            QVERIFY(!view().fields[i]->isVisible() ||
                    boxColour(view().fields[i]) != colours::selectedColour);
        checkFrames(true);
    }

    void fourSegmentsAndBack() {
        QTest::mouseClick(ui().countBtn2, Qt::LeftButton);
        QCOMPARE(lineCount(problem()), 4);
        QVERIFY(ui().countBtn2->isChecked());
        QCOMPARE(boxTexts(), QStringList({"1", "20", "0.1", "8", "8", "8", "8", "1", "1", "1"}));
        for (QWidget *shown : std::initializer_list<QWidget *>{ui().line4label, ui().line4hdr,
                                                               ui().load3label, ui().load3hdr})
            QVERIFY(shown->isVisible());
        QTest::mouseClick(ui().barimage, Qt::LeftButton);
        QCOMPARE(lineCount(problem()), 4);
        QCOMPARE(ui().countBtn2->text(), QStringLiteral("4"));
        QVERIFY(ui().countBtn2->isChecked());
        QVERIFY(ui().line4label->isVisible() && !ui().load3label->isVisible());
        QTest::mouseClick(ui().countBtn1, Qt::LeftButton);
        QVERIFY(!ui().line4label->isVisible() && !ui().line4hdr->isVisible());
        QCOMPARE(ui().line4label->text(), QStringLiteral("8"));
    }

    void countReleaseWithoutLeftClick_data() {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<QPoint>("releaseAt");
        QTest::newRow("right click") << Qt::RightButton << QPoint(15, 15);
        QTest::newRow("middle click") << Qt::MiddleButton << QPoint(15, 15);
        QTest::newRow("left released outside") << Qt::LeftButton << QPoint(-20, -20);
    }

    void countReleaseWithoutLeftClick() {
        QFETCH(Qt::MouseButton, button);
        QFETCH(QPoint, releaseAt);
        QTest::mousePress(ui().countBtn2, button, {}, QPoint(15, 15));
        QTest::mouseRelease(ui().countBtn2, button, {}, releaseAt);
        QCOMPARE(lineCount(problem()), 4);
        QCOMPARE(ui().line4label->text(), QStringLiteral("8"));
        QVERIFY(ui().countBtn1->isChecked());
        QVERIFY(!ui().countBtn2->isChecked());
    }

    void resets_data() {
        QTest::addColumn<bool>("bars");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QStringList>("texts");
        const QStringList three{"1", "20", "1", "10", "10", "10"};
        const QStringList four{"1", "20", "1", "8", "8", "8", "8"};
        QTest::newRow("icon of the current mode") << false << 3 << "lineImage" << three;
        QTest::newRow("pressed count button") << true << 4 << "countBtn2" << four;
        QTest::newRow("reset, bars, 4") << true << 4 << "resetBtn" << four;
        QTest::newRow("reset, loads, 3") << false << 3 << "resetBtn" << three;
    }

    void resets() {
        QFETCH(bool, bars);
        QFETCH(int, count);
        QFETCH(QString, control);
        QFETCH(QStringList, texts);
        QTest::mouseClick(bars ? ui().barimage : ui().lineImage, Qt::LeftButton);
        QTest::mouseClick(count == 4 ? ui().countBtn2 : ui().countBtn1, Qt::LeftButton);
        setStep(4);
        for (int field : {1, 3, 4}) {
            QTest::mouseClick(view().fields[field], Qt::LeftButton);
            QTest::keyClick(window, Qt::Key_Down);
        }
        QVERIFY(boxTexts().mid(0, texts.size()) != texts);
        QTest::mouseClick(named(control), Qt::LeftButton);
        QCOMPARE(boxTexts().mid(0, texts.size()), texts);
        QCOMPARE(picture().view.basePx, 960);
        QCOMPARE(problem().loadsMode, !bars);
        QCOMPARE(lineCount(problem()), count);
        QCOMPARE(boxOf(view().store.selected), 4);
        QCOMPARE(view().store.deltaIndex, 4);
    }

    void processInfoChangesNoValue() {
        waitForThePanel();
        QTest::mouseClick(ui().infocheck, Qt::LeftButton);
        QVERIFY(chain().processInfo);
        QVERIFY(!ui().Timer1->isActive());
        QTest::mouseClick(ui().infocheck, Qt::LeftButton);
        QVERIFY(!chain().processInfo);
    }

    void links_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("page");
        QTest::newRow("help") << "helpBtn"
                              << "math/staticshelp.html";
        QTest::newRow("logo") << "Image1"
                              << "math/index.html";
    }

    void links() {
        QFETCH(QString, control);
        QFETCH(QString, page);
        UrlCatcher catcher;
        const QString site = QString::fromUtf8(quenbry_config::siteUrl);
        const QString scheme = QUrl(site).scheme();
        QDesktopServices::setUrlHandler(scheme, &catcher, "open");
        QTest::mouseClick(named(control), Qt::LeftButton);
        QDesktopServices::unsetUrlHandler(scheme);
        QCOMPARE(catcher.urls, QList<QUrl>{QUrl(site + page)});
    }

    /// The forces button and Ctrl+F open and close the forces view; a plain F does nothing.
    void forcesViewToggles() {
        TForcesView *forces = ui().forcesView;
        QVERIFY(!forces->isVisible());
        QTest::mouseClick(ui().forcesBtn, Qt::LeftButton);
        QVERIFY(forces->isVisible());
        QCOMPARE(forces->window(), window);
        QTest::mouseClick(ui().forcesBtn, Qt::LeftButton);
        QVERIFY(!forces->isVisible());
        QTest::keyClick(window, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(forces->isVisible());
        // The view passes keys to the window: Ctrl+F there closes it again.
        QTest::keyClick(forces, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(!forces->isVisible());
        const QStringList before = boxTexts();
        QTest::keyClick(window, Qt::Key_F);
        QVERIFY(!forces->isVisible());
        QCOMPARE(boxTexts(), before);
        QCOMPARE(ui().forcesBtn->focusPolicy(), Qt::NoFocus);
    }

    /// Every recalc reaches the open view at once: a heavier load 1 moves the reactions.
    void forcesViewFollowsRecalc() {
        TForcesView *forces = ui().forcesView;
        QTest::mouseClick(ui().forcesBtn, Qt::LeftButton);
        setStep(4);
        QTest::mouseClick(ui().load1label, Qt::LeftButton);
        const QString before = forces->table->text();
        QTest::keyClick(forces, Qt::Key_Down);
        QCOMPARE(problem().loads[1], 2.0);
        // The table shows the new reactions before any timer fires.
        const double V1 = trueEquilibrium(problem()).V1;
        QVERIFY(V1 > 1.5);
        QVERIFY(forces->table->text() != before);
        QVERIFY2(forces->table->text().contains(QString::fromStdString(formatFloat("#0.000", V1))),
                 qPrintable(forces->table->text()));
        QVERIFY(!forces->sentence->isVisible());
        QVERIFY(forces->table->text().contains(QStringLiteral("step solver: ")));
        QVERIFY(forces->table->text().contains(
            words(stepSolverComparison(problem(), chain().step, trueEquilibrium(problem())))
                .toHtmlEscaped()));
    }

    /// The true shape goes over the diagram only while the box is ticked and the view open;
    /// otherwise the diagram is today's picture.
    void trueShapeOnDiagram() {
        TForcesView *forces = ui().forcesView;
        QTest::mouseClick(ui().forcesBtn, Qt::LeftButton);
        QVERIFY(!forces->trueShapeCheck->isChecked());
        QCOMPARE(view().diagram, freshDiagram());
        clickCheck(forces->trueShapeCheck);
        QVERIFY(view().diagram != freshDiagram());
        int green = 0;
        for (int y = 0; y < view().diagram.height(); y += 2)
            for (int x = 0; x < view().diagram.width(); x += 2)
                green += view().diagram.pixelColor(x, y) == colours::trueShape;
        QVERIFY(green > 50);
        QTest::mouseClick(ui().forcesBtn, Qt::LeftButton);
        QCOMPARE(view().diagram, freshDiagram());
        QTest::mouseClick(ui().forcesBtn, Qt::LeftButton);
        QVERIFY(view().diagram != freshDiagram());
        clickCheck(forces->trueShapeCheck);
        QCOMPARE(view().diagram, freshDiagram());
        QTest::mouseClick(ui().forcesBtn, Qt::LeftButton);
    }

    /// A chain the step solver cannot place still shows its true equilibrium and says why.
    void forcesViewOfASlackChain() {
        TForcesView *forces = ui().forcesView;
        QTest::mouseClick(ui().forcesBtn, Qt::LeftButton);
        // Lengths 2, 2 and 16 on base 15, stepped there by 1 in an order the limits allow.
        stepTo(5, 16, 4);
        stepTo(3, 2, 4);
        stepTo(1, 15, 4);
        stepTo(4, 2, 4);
        QVERIFY(!chain().step.solved);
        QVERIFY(forces->sentence->isVisible());
        QCOMPARE(forces->sentence->text(),
                 QStringLiteral("line 3 is slack: the others hang straight down"));
        QVERIFY(forces->table->text().contains(
            QStringLiteral("step solver: limits exceeded; true equilibrium shown")));
        QTest::mouseClick(ui().forcesBtn, Qt::LeftButton);
    }

    /// An answer that misses its accuracy says "inexact" in the view's table; a failed solve
    /// shows its reason and no forces, and the next recalc shows the chain's own answer again.
    void forcesViewOfInexactAndFailedAnswers() {
        TForcesView *forces = ui().forcesView;
        QTest::mouseClick(ui().forcesBtn, Qt::LeftButton);
        TSolvedChain inexact = chain();
        QVERIFY(!forces->table->text().contains(QStringLiteral("inexact")));
        inexact.eq.inexact = true;
        forces->showChain(inexact);
        QVERIFY(forces->table->text().contains(QStringLiteral("inexact")));
        QVERIFY(forces->table->text().contains(words(forceText(inexact.eq.V1))));

        TSolvedChain failed = chain();
        failed.eq = TEquilibrium{};
        failed.eq.status = TEquilibriumStatus::failed;
        failed.eq.failure = "no fold of least energy was found";
        forces->showChain(failed);
        QVERIFY(forces->sentence->isVisible());
        QCOMPARE(forces->sentence->text(),
                 QStringLiteral("no answer: no fold of least energy was found"));
        QVERIFY(!forces->table->text().contains(QStringLiteral("V1")));
        QVERIFY(forces->table->text().contains(
            QStringLiteral("step solver: no true equilibrium to compare with")));

        QTest::keyClick(window, Qt::Key_Down);
        QVERIFY(!forces->sentence->isVisible());
        QVERIFY(!forces->table->text().contains(QStringLiteral("inexact")));
        QTest::mouseClick(ui().forcesBtn, Qt::LeftButton);
    }

    /// Typed characters change no value without Enter: digits open an edit that the box shows,
    /// letters and signs pass it by, a Tab ends it unapplied, and Return with no edit open does
    /// nothing.
    void typedCharactersChangeNothing() {
        waitForThePanel();
        const QStringList before = boxTexts();
        const TProblem was = problem();
        QTest::keyClicks(window, QStringLiteral("0123456789.,+-eE qwerty"));
        QVERIFY(view().store.typing.has_value());
        QCOMPARE(view().fields[7]->text(), QStringLiteral("01234567"));
        QTest::keyClicks(window, QStringLiteral("\t\r"));
        QVERIFY(!view().store.typing.has_value());
        QCOMPARE(boxTexts(), before);
        QVERIFY(problem() == was);
        QCOMPARE(boxOf(view().store.selected), 7);
        QCOMPARE(view().store.deltaIndex, 1);
        QVERIFY(!ui().Timer1->isActive());
    }
    void chainBeyondTheBoxes_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("defaults");
        QTest::newRow("two lines")
            << "base=20 lengths=12,12 loads=3" << 2 << "mode=bars base=20 lengths=15,15";
        QTest::newRow("five lines") << "base=20 lengths=6,6,6,6,6 loads=1,2,3,4" << 5
                                    << "mode=bars base=20 lengths=6,6,6,6,6";
    }

    /// A chain of a count the boxes cannot describe is shown all the same: the length and load
    /// boxes hide, a note on the line of words says why and comes back after any other words,
    /// the side arrows move between the base and the step, and only the base steps, as far as
    /// the model takes it. A mode switch keeps the count; a count button brings the boxes back.
    void chainBeyondTheBoxes() {
        QFETCH(QString, line);
        QFETCH(int, count);
        QFETCH(QString, defaults);
        setStep(6);
        QTest::mouseClick(ui().load1label, Qt::LeftButton);
        QGuiApplication::clipboard()->setText(line);
        QTest::keyClick(window, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(lineCount(problem()), count);
        for (QWidget *hidden : std::initializer_list<QWidget *>{
                 ui().line1hdr, ui().line2hdr, ui().line3hdr, ui().line4hdr, ui().load1hdr,
                 ui().load2hdr, ui().load3hdr})
            QVERIFY(!hidden->isVisible());
        for (int i = 1; i <= 9; ++i) QCOMPARE(view().fields[i]->isVisible(), i <= 2);
        QCOMPARE(shownMessage(), countNote(count));
        QCOMPARE(view().diagram, freshDiagram());
        QCOMPARE(ui().scaleLabel->text(),
                 QString::fromStdString(formatFloat("#0.###", picture().view.scale)));

        // The hidden load box stays selected and takes neither a step nor typing, though the
        // chain has a load 1.
        const QString before = chainLine();
        QTest::keyClick(window, Qt::Key_Down);
        sendWheel(window, -120);
        QTest::keyClicks(window, QStringLiteral("5"));
        QVERIFY(!view().store.typing.has_value());
        QTest::keyClick(window, Qt::Key_Return);
        QCOMPARE(chainLine(), before);

        const struct {
            Qt::Key key;
            int selected;
        } moves[] = {{Qt::Key_Right, 1}, {Qt::Key_Right, 2}, {Qt::Key_Right, 1},
                     {Qt::Key_Left, 2},  {Qt::Key_Left, 1},  {Qt::Key_Left, 2}};
        for (const auto &move : moves) {
            QTest::keyClick(window, move.key);
            QCOMPARE(boxOf(view().store.selected), move.selected);
        }

        // Words said stand over the note until the next input.
        QTest::mouseClick(ui().baselabel, Qt::LeftButton);
        QTest::keyClicks(window, QStringLiteral("."));
        QTest::keyClick(window, Qt::Key_Return);
        QCOMPARE(shownMessage(), QStringLiteral("base: '.' is not a number"));
        QTest::keyClick(window, Qt::Key_Shift);
        QCOMPARE(shownMessage(), countNote(count));

        // Steps of 5 take the base down to 5, far below what three or four segments of the
        // same length allow, and no further.
        for (int i = 0; i < 5; ++i) QTest::keyClick(window, Qt::Key_Down);
        QCOMPARE(problem().base, 5.0);
        QCOMPARE(ui().baselabel->text(), QStringLiteral("5"));
        QCOMPARE(view().diagram, freshDiagram());

        QTest::mouseClick(ui().barimage, Qt::LeftButton);
        QCOMPARE(chainLine(), defaults);
        QCOMPARE(shownMessage(), countNote(count));
        QTest::mouseClick(ui().countBtn1, Qt::LeftButton);
        QCOMPARE(chainLine(), QStringLiteral("mode=bars base=20 lengths=10,10,10"));
        QCOMPARE(shownMessage(), QString());
        QVERIFY(ui().line1label->isVisible() && ui().line3hdr->isVisible());
        QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(chainLine(), defaults);
        QCOMPARE(shownMessage(), countNote(count));
        QVERIFY(!ui().line1label->isVisible());
    }

    void typedInAnyOrder_data() {
        QTest::addColumn<QList<int>>("fields");
        QTest::addColumn<QStringList>("typed");
        // The chain after typed value midway (0 the first) is midwayLine.
        QTest::addColumn<int>("midway");
        QTest::addColumn<QString>("midwayLine");
        QTest::addColumn<bool>("midwayHasShape");
        QTest::addColumn<QString>("arrives");
        const QString target = QStringLiteral("mode=loads base=10 lengths=4,3,5 loads=1,1");
        // The base of 10 under lengths of 30 in all: the deepest sag the boxes can type.
        QTest::newRow("base first, through a deep sag")
            << QList<int>{1, 3, 4, 5} << QStringList{"10", "4", "3", "5"} << 0
            << QStringLiteral("mode=loads base=10 lengths=10,10,10 loads=1,1") << true << target;
        // Lengths of 17 in all on the base of 20 reach no support: no shape on the way.
        QTest::newRow("lengths first, through no shape")
            << QList<int>{3, 4, 5, 1} << QStringList{"4", "3", "5", "10"} << 1
            << QStringLiteral("mode=loads base=20 lengths=4,3,10 loads=1,1") << false << target;
    }

    /// Values typed one box at a time reach the chain meant whatever the order, each taken as
    /// typed with no words of refusal, through the chains between; each is one change to undo.
    void typedInAnyOrder() {
        QFETCH(QList<int>, fields);
        QFETCH(QStringList, typed);
        QFETCH(int, midway);
        QFETCH(QString, midwayLine);
        QFETCH(bool, midwayHasShape);
        QFETCH(QString, arrives);
        for (int i = 0; i < fields.size(); ++i) {
            QTest::mouseClick(view().fields[fields[i]], Qt::LeftButton);
            QTest::keyClicks(window, typed[i]);
            QTest::keyClick(window, Qt::Key_Return);
            QCOMPARE(shownMessage(), QString());
            QCOMPARE(view().fields[fields[i]]->text(), typed[i]);
            if (i != midway) continue;
            QCOMPARE(chainLine(), midwayLine);
            QCOMPARE(hasShape(chain().eq), midwayHasShape);
            QCOMPARE(view().diagram, freshDiagram());
        }
        QCOMPARE(chainLine(), arrives);
        QVERIFY(chain().step.solved);
        for (qsizetype i = 0; i < fields.size(); ++i)
            QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(chainLine(), startLine);
    }

    /// A drag of support 2 stops where the model refuses the chain: a load position may not lie
    /// on or beyond support 2, so a base of 8 under positions 4 and 8 is passed by, and the
    /// support stays at 9, the last place taken, as one change to undo.
    void dragRefusedByTheModel() {
        setStep(4);
        const QString stated =
            QStringLiteral("mode=loads base=12 positions=4,8 loads=6,6 length=15");
        QGuiApplication::clipboard()->setText(stated);
        QTest::keyClick(window, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(chainLine(), stated);
        const TDiagramView shown = picture().view;
        const double perUnit = shown.basePx / problem().base;
        const auto atBase = [&shown, perUnit](double base) {
            return QPoint(shown.origin.x() + int(std::lround(base * perUnit)), shown.origin.y());
        };
        QTest::mousePress(ui().PaintBox1, Qt::LeftButton, {}, atBase(12));
        for (const double base : {10.0, 9.0, 8.0, 6.0})
            QTest::mouseMove(ui().PaintBox1, atBase(base));
        QTest::mouseRelease(ui().PaintBox1, Qt::LeftButton, {}, atBase(6));
        QCOMPARE(chainLine(),
                 QStringLiteral("mode=loads base=9 positions=4,8 loads=6,6 length=15"));
        QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(chainLine(), stated);
    }
};

QTEST_MAIN(TestWindow)
#include "test_window.moc"
