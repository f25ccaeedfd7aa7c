// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAbstractTextDocumentLayout>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>
#include <cmath>

#include "components/kor7components.h"
#include "drawing/Unit1_drawing.h"
#include "drawing/colours.h"
#include "tests/window/input.h"
#include "tests/window/quick_window.h"
#include "window/Unit1.h"
#include "window/forces_view.h"
#include "window/image.h"
#include "window/layout.h"
#include "window/paint_box.h"
#include "window/problem_dialog.h"
#include "window/static_text.h"

using namespace Unit1;

namespace {

/// The least height of a text, device pixels.
constexpr int leastTextPx = 9;

/// The smallest font of the window's controls, layout pixels: the process-info check box's.
int checkFontPx() {
    return controlRow("infocheck").fontPx;
}

}  // namespace

// The window on whatever screen the offscreen platform was given: it must fit, zoom every part
// together and draw its pictures at the screen's own resolution.
class TestFit : public QObject {
    Q_OBJECT

    TForm1 *window = nullptr;

    TForm1::TView view() const { return window->view(); }
    const calc_unit::TSolvedChain &chain() const { return window->view().chain; }
    const calc_unit::TProblem &problem() const { return chain().problem; }
    /// The picture of the chain, made afresh from its answers.
    TChainPicture picture() const { return chainPicture(problem(), chain().step, chain().eq); }
    double zoom() const { return view().fitting.zoom(); }
    /// Device pixels per layout pixel of the window's pictures.
    double pictureScale() const { return zoom() * window->devicePixelRatioF(); }
    TForcesView *forces() const { return view().ui.forcesView; }
    /// The window's fitting, to lay the window out at zooms its screen would not choose; the
    /// window owns it as a value its view shows read-only.
    TFitting &fitting() const { return const_cast<TFitting &>(view().fitting); }

    /// The window's frame as it stands on the screen, for a message.
    QString placeText() const {
        const QRect frame = window->frameGeometry();
        const QRect available = window->screen()->availableGeometry();
        return QStringLiteral("window %1,%2 %3x%4 on %5x%6")
            .arg(frame.x())
            .arg(frame.y())
            .arg(frame.width())
            .arg(frame.height())
            .arg(available.width())
            .arg(available.height());
    }

    /// A picture of size design drawn afresh at the window's pictures' scale.
    QImage freshPicture(QSize design) const {
        const double scale = pictureScale();
        QImage picture(int(std::lround(design.width() * scale)),
                       int(std::lround(design.height() * scale)), QImage::Format_RGB32);
        picture.setDevicePixelRatio(scale);
        return picture;
    }

    /// Selects box field with a click and presses key count times.
    void pressKey(int field, Qt::Key key, int count) {
        QTest::mouseClick(view().fields[field], Qt::LeftButton);
        for (int i = 0; i < count; ++i) QTest::keyClick(window, key);
    }

    /// Opens or closes the forces view by its button.
    void showForces(bool shown) {
        if (forces()->isVisible() != shown) QTest::mouseClick(view().ui.forcesBtn, Qt::LeftButton);
        QCOMPARE(forces()->isVisible(), shown);
    }

  private slots:
    void initTestCase() {
        window = quickForm();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // The fit is made again once the frame is known.
        QTRY_VERIFY_WITH_TIMEOUT(view().fitting.framed(), 5000);
    }

    void cleanupTestCase() { delete window; }

    // The start chain, step 0.1 and load 1 selected, the forces view closed.
    void init() {
        showForces(false);
        QTest::mouseClick(view().ui.resetBtn, Qt::LeftButton);
        pressKey(2, Qt::Key_Down, 8);
        QTest::mouseClick(view().ui.load1label, Qt::LeftButton);
    }

    void fitZoom_data() {
        QTest::addColumn<QSize>("available");
        QTest::addColumn<QMargins>("frame");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<bool>("wide");
        const QSize client = designSize();
        QTest::newRow("room to spare") << QSize(1600, 1200) << QMargins() << 1.0 << false;
        QTest::newRow("exactly the client") << client << QMargins() << 1.0 << false;
        QTest::newRow("a title bar too many")
            << client << QMargins(0, 31, 0, 0) << (client.height() - 31.0) / client.height()
            << false;
        QTest::newRow("1366 x 768")
            << QSize(1366, 768) << QMargins() << 768.0 / client.height() << false;
        QTest::newRow("narrow and tall")
            << QSize(1024, 2000) << QMargins(4, 4, 4, 4) << 1016.0 / client.width() << false;
        QTest::newRow("a stamp") << QSize(100, 80) << QMargins() << 0.4 << false;
        // With the forces view beside the panel the layout is wider, not taller.
        const QSize wide = designSize(true);
        QCOMPARE(wide.height(), client.height());
        QTest::newRow("wide: 1920 x 1080 framed")
            << QSize(1920, 1050) << QMargins(8, 32, 8, 8) << 1.0 << true;
        QTest::newRow("wide: 1366 x 768")
            << QSize(1366, 768) << QMargins() << 1366.0 / wide.width() << true;
        QTest::newRow("wide: 1600 x 1200 framed")
            << QSize(1600, 1200) << QMargins(4, 30, 4, 4) << 1592.0 / wide.width() << true;
    }

    void fitZoom() {
        QFETCH(QSize, available);
        QFETCH(QMargins, frame);
        QFETCH(double, zoom);
        QFETCH(bool, wide);
        QCOMPARE(TFitting::fitZoom(available, designSize(wide), frame), zoom);
    }

    void keepOnScreen_data() {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QPoint>("at");
        QTest::newRow("inside stays")
            << QRect(0, 0, 1920, 1080) << QRect(100, 50, 1700, 960) << QPoint(100, 50);
        QTest::newRow("past the right edge moves left")
            << QRect(0, 0, 1920, 1080) << QRect(338, 50, 1700, 960) << QPoint(220, 50);
        QTest::newRow("below a panel moves down")
            << QRect(0, 40, 1600, 1160) << QRect(10, 0, 1000, 800) << QPoint(10, 40);
        QTest::newRow("too large keeps the corner")
            << QRect(0, 0, 1366, 768) << QRect(200, 100, 1400, 800) << QPoint(0, 0);
        QTest::newRow("second screen")
            << QRect(1600, 0, 800, 600) << QRect(2300, 0, 400, 300) << QPoint(2000, 0);
    }

    void keepOnScreen() {
        QFETCH(QRect, available);
        QFETCH(QRect, frame);
        QFETCH(QPoint, at);
        QCOMPARE(TFitting::keepOnScreen(available, frame), at);
    }

    void fitPosition_data() {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QPoint>("at");
        QTest::newRow("centred") << QRect(0, 0, 1600, 1200) << QSize(1000, 800) << QPoint(300, 200);
        QTest::newRow("below a panel")
            << QRect(0, 40, 1600, 1160) << QSize(1600, 1200) << QPoint(0, 40);
        QTest::newRow("second screen")
            << QRect(1600, 0, 800, 600) << QSize(600, 400) << QPoint(1700, 100);
    }

    void fitPosition() {
        QFETCH(QRect, available);
        QFETCH(QSize, frame);
        QFETCH(QPoint, at);
        QCOMPARE(TFitting::fitPosition(available, frame), at);
    }

    void windowLiesOnTheScreen() {
        const QRect available = window->screen()->availableGeometry();
        QVERIFY2(available.contains(window->frameGeometry()),
                 qPrintable(QStringLiteral("window %1,%2 %3x%4 on %5x%6")
                                .arg(window->frameGeometry().x())
                                .arg(window->frameGeometry().y())
                                .arg(window->frameGeometry().width())
                                .arg(window->frameGeometry().height())
                                .arg(available.width())
                                .arg(available.height())));
        const QSize design = designSize();
        const bool fits =
            available.width() >= design.width() && available.height() >= design.height();
        // Below 1 only when needed, and then no smaller than needed.
        QCOMPARE(zoom() == 1, fits);
        if (!fits)
            QVERIFY(zoom() > std::min(double(available.width()) / design.width(),
                                      double(available.height()) / design.height()) -
                                 0.01);
        if (zoom() == 1) QCOMPARE(window->size(), design);
    }

    /// A click at the middle of each box's zoomed place lands on that box and selects it.
    void clicksFindTheirBoxes() {
        for (std::uint8_t i = 1; i <= 9; ++i) {
            TStaticText *box = view().fields[i];
            if (!box->isVisible()) continue;
            QWidget *hit = window->childAt(box->geometry().center());
            QCOMPARE(hit, static_cast<QWidget *>(box));
            QTest::mouseClick(hit, Qt::LeftButton);
            QCOMPARE(boxOf(view().store.selected), i);
        }
        QTest::mouseClick(view().ui.load1label, Qt::LeftButton);
    }

    /// Zooms the screens here choose, with the forces view shown or not, and zooms between.
    void captionsFit_data() {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<bool>("wide");
        const struct {
            const char *name;
            QSize available;
            QMargins frame;
        } screens[] = {
            {"1366 x 768", {1366, 768}, {}},
            {"1366 x 768 framed", {1366, 728}, {8, 32, 8, 8}},
            {"1920 x 1080 framed", {1920, 1040}, {8, 32, 8, 8}},
            {"1024 x 768", {1024, 768}, {}},
            {"1280 x 800 framed", {1280, 760}, {4, 30, 4, 4}},
        };
        for (const auto &screen : screens)
            for (const bool wide : {false, true})
                QTest::addRow("%s%s", screen.name, wide ? ", forces" : "")
                    << TFitting::fitZoom(screen.available, designSize(wide), screen.frame) << wide;
        for (const double zoom : {1.0, 0.95, 0.9, 0.8, 0.75, 0.7, 0.6, 0.5, 0.4})
            QTest::addRow("zoom %.2f", zoom) << zoom << false;
    }

    /// Each caption's text, at its zoomed font, lies within the room its control gives text, in
    /// both modes; a control widened for it covers no other.
    void captionsFit() {
        QFETCH(double, zoom);
        QFETCH(bool, wide);
        showForces(wide);
        fitting().setZoom(zoom);
        // The screen's own zoom again, whatever fails.
        const auto refit = qScopeGuard([this] { fitting().fitToScreen(); });
        const char *const names[] = {
            "countlabel", "countBtn1", "countBtn2", "basehdr",  "line1hdr", "line2hdr",
            "line3hdr",   "line4hdr",  "load1hdr",  "load2hdr", "load3hdr", "editBtn",
            "resetBtn",   "forcesBtn", "helpBtn",   "Label1",   "Label2",   "infocheck"};
        // The other mode's captions first, then the chain's own again.
        TImage *own = problem().loadsMode ? view().ui.lineImage : view().ui.barimage;
        TImage *other = own == view().ui.lineImage ? view().ui.barimage : view().ui.lineImage;
        for (TImage *mode : {other, own}) {
            QTest::mouseClick(mode, Qt::LeftButton);
            for (const char *name : names) {
                const QWidget *control = window->findChild<QWidget *>(QLatin1StringView(name));
                QVERIFY(control != nullptr);
                if (!control->isVisible()) continue;
                QVERIFY2(captionWidth(control) <= captionRoom(control),
                         qPrintable(QStringLiteral("%1: %2 in %3 of %4")
                                        .arg(QLatin1StringView(name))
                                        .arg(captionWidth(control))
                                        .arg(captionRoom(control))
                                        .arg(control->width())));
                for (const QWidget *near :
                     window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                    if (near != control && near->isVisible())
                        QVERIFY2(!near->geometry().intersects(control->geometry()),
                                 qPrintable(QLatin1StringView(name) + QStringLiteral(" meets ") +
                                            near->objectName()));
            }
            if (wide) {
                const QCheckBox *trueShape = forces()->trueShapeCheck;
                const QCheckBox *catenary = forces()->catenaryCheck;
                for (const QCheckBox *check : {trueShape, catenary}) {
                    QVERIFY2(captionWidth(check) <= captionRoom(check),
                             qPrintable(check->objectName() + QStringLiteral(": ") +
                                        QString::number(check->width())));
                    QVERIFY(forces()->rect().contains(check->geometry()));
                }
                QVERIFY(!trueShape->geometry().intersects(catenary->geometry()));
            }
        }
    }

    /// The pictures are drawn at the screen's pixels: as many device pixels as the window
    /// shows them on, each pixel as the diagram drawn afresh at that scale has it, and never a
    /// smaller picture blown up.
    void picturesAtDeviceResolution() {
        const double scale = pictureScale();
        const QImage &diagram = view().diagram;
        QCOMPARE(diagram.devicePixelRatio(), scale);
        QCOMPARE(diagram.width(), int(std::lround(diagramWidth * scale)));
        QCOMPARE(diagram.height(), int(std::lround(diagramHeight * scale)));
        QCOMPARE(view().ui.barimage->Picture.width(), int(std::lround(iconSize * scale)));
        QImage fresh(diagram.size(), QImage::Format_RGB32);
        fresh.setDevicePixelRatio(scale);
        {
            TCanvas canvas(&fresh);
            drawDiagram(canvas, picture(), diagramWidth, diagramHeight);
        }
        QCOMPARE(diagram, fresh);
    }

    /// At a pixel ratio of 2 the diagram holds detail finer than 2 x 2 blocks: the scale numbers
    /// and the chain line are drawn at the finer pixels, not doubled.
    void finerThanDoubledPixels() {
        if (pictureScale() < 2) QSKIP("the screen is not dense enough");
        const QImage &diagram = view().diagram;
        int fine = 0;
        for (int y = 0; y + 1 < diagram.height(); y += 2)
            for (int x = 0; x + 1 < diagram.width(); x += 2) {
                const QRgb c = diagram.pixel(x, y);
                if (diagram.pixel(x + 1, y) != c || diagram.pixel(x, y + 1) != c ||
                    diagram.pixel(x + 1, y + 1) != c)
                    ++fine;
            }
        QVERIFY2(fine > 100, qPrintable(QString::number(fine)));
    }

    /// With the forces view open the whole window is on the screen, the view's check box
    /// within it; the view covers no other control, and its picture is at the screen's pixels.
    /// Closed again, the window is the one it was, pixel for pixel, where it stood.
    void forcesViewFits() {
        const QRect available = window->screen()->availableGeometry();
        const QRect frameBefore = window->frameGeometry();
        const double zoomBefore = zoom();
        const QImage diagramBefore = view().diagram;
        showForces(true);
        QVERIFY2(available.contains(window->frameGeometry()), qPrintable(placeText()));
        // The zoom that fits the wider layout with the window's frame, and not a smaller one;
        // where that would shrink a text below 9 device pixels, the layout with the view in the
        // results panel's place.
        const QRect inner = window->geometry();
        const QRect outer = window->frameGeometry();
        const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(),
                             outer.right() - inner.right(), outer.bottom() - inner.bottom());
        const bool over = view().fitting.overPanel();
        const double besideZoom = TFitting::fitZoom(available.size(), designSize(true), frame);
        QCOMPARE(over,
                 double(std::lround(checkFontPx() * besideZoom)) * window->devicePixelRatioF() <
                     leastTextPx);
        QCOMPARE(view().ui.PaintBox2->isVisible(), !over);
        const QSize wide = over ? designSizeOverPanel() : designSize(true);
        QVERIFY2(std::fabs(zoom() - TFitting::fitZoom(available.size(), wide, frame)) < 0.001,
                 qPrintable(QString::number(zoom())));
        QCOMPARE(window->size(), view().fitting.zoomed(QRect(QPoint(0, 0), wide)).size());

        QCheckBox *check = forces()->trueShapeCheck;
        QVERIFY(check->isVisible());
        const QRect checkRect(check->mapTo(window, QPoint(0, 0)), check->size());
        QVERIFY(window->rect().contains(checkRect));
        QVERIFY(available.contains(QRect(check->mapToGlobal(QPoint(0, 0)), check->size())));
        const QRect viewRect = forces()->geometry();
        for (QWidget *child : window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (child != forces() && child->isVisible())
                QVERIFY2(!child->geometry().intersects(viewRect), qPrintable(child->objectName()));
        // Framed like the results panel: black left, light grey right.
        const QImage shot = window->grab().toImage();
        const double ratio = shot.devicePixelRatio();
        const auto at = [&shot, ratio](int x, int y) {
            return shot.pixelColor(int(x * ratio), int(y * ratio));
        };
        QCOMPARE(at(viewRect.left() - 1, viewRect.center().y()), colours::black);
        QCOMPARE(at(viewRect.right() + 1, viewRect.center().y()), colours::frameLightGrey);
        // A click there lands on the box and ticks it.
        QCOMPARE(window->childAt(checkRect.center()), static_cast<QWidget *>(check));
        clickCheck(check);
        QVERIFY(check->isChecked());
        clickCheck(check);
        QVERIFY(!check->isChecked());

        const QSize polygon = view().fitting.designRect(forces()->polygonBox).size();
        QImage fresh = freshPicture(polygon);
        {
            TCanvas canvas(&fresh);
            drawForcePolygon(canvas, problem(), trueEquilibrium(problem()), polygon.width(),
                             polygon.height(), false);
        }
        QCOMPARE(forces()->polygonPicture(), fresh);

        showForces(false);
        QCOMPARE(zoom(), zoomBefore);
        QCOMPARE(window->frameGeometry(), frameBefore);
        QCOMPARE(view().diagram, diagramBefore);
    }

    /// With the forces view open or closed, every text of the window is at least 9 device
    /// pixels tall, and the open view lies inside the window.
    void textsLegible() {
        for (const bool forcesShown : {false, true}) {
            showForces(forcesShown);
            if (!forcesShown && zoom() * checkFontPx() < leastTextPx - 0.5) continue;
            const double ratio = window->devicePixelRatioF();
            for (const QWidget *control : window->findChildren<QWidget *>()) {
                if (!control->isVisible()) continue;
                QVERIFY2(control->font().pixelSize() * ratio >= leastTextPx,
                         qPrintable(QStringLiteral("%1: %2 px")
                                        .arg(control->objectName())
                                        .arg(control->font().pixelSize() * ratio)));
            }
            if (forcesShown) QVERIFY(window->rect().contains(forces()->geometry()));
        }
    }

    void problemDialogBesideTheDiagram_data() {
        QTest::addColumn<bool>("wide");
        QTest::newRow("forces view closed") << false;
        QTest::newRow("forces view open") << true;
    }

    /// The problem dialog stands on the screen beside the diagram whose chain follows its cells,
    /// and covers none of it, at no less than its smallest size.
    void problemDialogBesideTheDiagram() {
        QFETCH(bool, wide);
        showForces(wide);
        const auto shownDialog = [this] {
            for (TProblemDialog *dialog : window->findChildren<TProblemDialog *>())
                if (dialog->isVisible()) return dialog;
            return static_cast<TProblemDialog *>(nullptr);
        };
        QTest::mouseClick(view().ui.editBtn, Qt::LeftButton);
        TProblemDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = shownDialog()) != nullptr);
        const QRect diagram(view().ui.PaintBox1->mapToGlobal(QPoint(0, 0)),
                            view().ui.PaintBox1->size());
        const QRect available = window->screen()->availableGeometry();
        const QRect frame = dialog->frameGeometry();
        const QString where = QStringLiteral("dialog %1,%2 %3x%4, diagram %5,%6 %7x%8 on %9x%10")
                                  .arg(frame.x())
                                  .arg(frame.y())
                                  .arg(frame.width())
                                  .arg(frame.height())
                                  .arg(diagram.x())
                                  .arg(diagram.y())
                                  .arg(diagram.width())
                                  .arg(diagram.height())
                                  .arg(available.width())
                                  .arg(available.height());
        QVERIFY2(!frame.intersects(diagram), qPrintable(where));
        QVERIFY2(available.contains(frame), qPrintable(where));
        QVERIFY2(dialog->width() >= dialog->minimumSizeHint().width() &&
                     dialog->height() >= dialog->minimumSizeHint().height(),
                 qPrintable(where));
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTRY_VERIFY(!shownDialog());
        showForces(false);
    }

    void diagramAfterForcesView_data() {
        QTest::addColumn<bool>("wider");
        QTest::newRow("the screen's zoom") << false;
        QTest::newRow("a zoom that rounds the box wider than its picture") << true;
    }

    /// After the forces view has been open with the true shape over the diagram, and closed
    /// again, the diagram shows as drawn afresh, to its last device pixel: nothing of the view's
    /// zoom or of the shape stays along its edges, also where the box's zoomed edges round it a
    /// device pixel wider or taller than its picture.
    void diagramAfterForcesView() {
        QFETCH(bool, wider);
        showForces(true);
        clickCheck(forces()->trueShapeCheck);
        QVERIFY(forces()->trueShapeCheck->isChecked());
        showForces(false);
        const auto refit = qScopeGuard([this] { fitting().fitToScreen(); });
        if (wider) {
            const QRect design = view().fitting.designRect(view().ui.PaintBox1);
            const double ratio = window->devicePixelRatioF();
            double z = 0.6;
            for (; z < 1; z += 0.0001) {
                fitting().setZoom(z);
                const QSize box = view().ui.PaintBox1->size() * ratio;
                if (box.width() > std::lround(design.width() * z * ratio)) break;
            }
            QVERIFY2(z < 1, "no zoom rounds the box wider");
        }
        const QImage shown = view().ui.PaintBox1->grab().toImage();
        QImage fresh = freshPicture({diagramWidth, diagramHeight});
        {
            TCanvas canvas(&fresh);
            drawDiagram(canvas, picture(), diagramWidth, diagramHeight);
        }
        // Device pixel for device pixel: white where the box reaches past its picture.
        fresh.setDevicePixelRatio(1);
        QImage expected(shown.size(), QImage::Format_RGB32);
        expected.fill(colours::white);
        {
            QPainter painter(&expected);
            painter.drawImage(QPoint(0, 0), fresh);
        }
        expected.setDevicePixelRatio(shown.devicePixelRatio());
        QCOMPARE(shown.convertToFormat(QImage::Format_RGB32), expected);
        showForces(true);
        clickCheck(forces()->trueShapeCheck);
    }

    /// Keys aimed at the open view or anything in it reach the window's handlers: load 1 goes
    /// from 1 to 3 by two keys, and back the next time. A wheel notch there scrolls the table
    /// and changes no value.
    void forcesViewPassesInput() {
        showForces(true);
        // A step of 1 from the step box.
        pressKey(2, Qt::Key_Up, 3);
        QCOMPARE(view().store.deltaIndex, 4);
        QTest::mouseClick(view().ui.load1label, Qt::LeftButton);
        QList<QWidget *> targets = forces()->findChildren<QWidget *>();
        targets << forces() << forces() << forces();
        for (QWidget *target : targets) {
            if (!target->isVisible()) continue;
            const bool heavier = problem().loads[1] == 1;
            const Qt::Key key = heavier ? Qt::Key_Down : Qt::Key_Up;
            QTest::keyClick(target, key);
            QTest::keyClick(target, key);
            sendWheel(target, heavier ? -120 : 120);
            QVERIFY2(problem().loads[1] == (heavier ? 3 : 1),
                     qPrintable(target->metaObject()->className()));
        }
    }

    /// The wheel over the view scrolls its table, both ways, wherever over the view it turns;
    /// the base, selected, keeps its value. Over the diagram it steps the base as before.
    void wheelScrollsTheTable() {
        showForces(true);
        pressKey(1, Qt::Key_Up, 0);
        const double base = problem().base;
        QScrollBar *bar = forces()->tableArea->verticalScrollBar();
        QVERIFY2(bar->maximum() > 0, "the start chain's table is longer than its room");
        for (QWidget *target :
             {static_cast<QWidget *>(forces()->table), static_cast<QWidget *>(forces()->polygonBox),
              static_cast<QWidget *>(forces())}) {
            bar->setValue(0);
            sendWheel(target, -120);
            QVERIFY2(bar->value() > 0, qPrintable(target->metaObject()->className()));
            sendWheel(target, 120);
            QCOMPARE(bar->value(), 0);
            QCOMPARE(problem().base, base);
        }
        sendWheel(view().ui.PaintBox1, 120);
        QVERIFY(problem().base != base);
    }

    /// What the forces view shows first stands in sight without a scroll, on every screen:
    /// the forces, the largest one, the kept shape's comparison and the step solver's.
    void firstRowsInSight() {
        showForces(true);
        QTest::keyClick(window, Qt::Key_K, Qt::ControlModifier);
        QTest::keyClick(window, Qt::Key_Down);
        const auto clear = qScopeGuard([this] { QTest::keyClick(window, Qt::Key_Escape); });
        QVERIFY(chain().kept);
        const QLabel *table = forces()->table;
        QTextDocument text;
        text.setDefaultFont(table->font());
        text.setDocumentMargin(0);
        text.setHtml(table->text());
        text.setTextWidth(table->width());
        for (const char *words : {"largest force", "beside the kept shape", "step solver:"}) {
            const QTextCursor found = text.find(QLatin1StringView(words));
            QVERIFY2(!found.isNull(), words);
            const QRectF line = text.documentLayout()->blockBoundingRect(found.block());
            QVERIFY2(line.top() >= 0, words);
        }
        const QRectF last = text.documentLayout()->blockBoundingRect(
            text.find(QStringLiteral("step solver:")).block());
        QVERIFY2(last.bottom() <= forces()->tableArea->viewport()->height(),
                 qPrintable(QStringLiteral("%1 below %2")
                                .arg(last.bottom())
                                .arg(forces()->tableArea->viewport()->height())));
    }

    /// The polygon fills its box: a flat chain's polygon, as wide as the box, is as tall as
    /// the box leaves it, and gives the rest of the view to the table.
    void polygonFillsItsBox() {
        showForces(true);
        const QRect tall = view().fitting.designRect(forces()->polygonBox);
        // Lines of 7 on a base of 20: H = 2.5 against loads of 1, a flat polygon.
        pressKey(3, Qt::Key_Up, 30);
        pressKey(4, Qt::Key_Up, 30);
        pressKey(5, Qt::Key_Up, 30);
        const QRect flat = view().fitting.designRect(forces()->polygonBox);
        QVERIFY2(flat.height() < tall.height() * 2 / 3,
                 qPrintable(QStringLiteral("%1 of %2").arg(flat.height()).arg(tall.height())));
        QImage picture = freshPicture(flat.size());
        TForcePolygon laidOut;
        {
            TCanvas canvas(&picture);
            laidOut = layoutForcePolygon(canvas, problem(), chain().eq, flat.width(), 2000, false);
        }
        QVERIFY2(std::fabs(laidOut.height - flat.height()) <= 1,
                 qPrintable(QStringLiteral("%1 in %2").arg(laidOut.height).arg(flat.height())));
        // The table begins where the polygon ends.
        QVERIFY(view().fitting.designRect(forces()->tableArea).top() <= flat.bottom() + 4);
    }

    /// After any number of solves the results panel is the one painted afresh for the chain:
    /// nothing of an earlier panel shows through, at any zoom and pixel ratio. The steps go in
    /// and out of "limits exceeded", whose notice reaches further right than any result.
    void panelAsPaintedAfresh() {
        // Lines 2, 4 and 16 on a base of 15, by steps of 1 in an order the limits allow; line 2
        // one shorter is slack, which the step solver cannot place.
        pressKey(2, Qt::Key_Up, 3);
        pressKey(5, Qt::Key_Down, 6);
        pressKey(3, Qt::Key_Up, 8);
        pressKey(1, Qt::Key_Down, 5);
        pressKey(4, Qt::Key_Up, 6);
        QVERIFY(chain().step.solved);
        for (int i = 0; i < 6; ++i) {
            QTest::keyClick(window, i % 2 == 0 ? Qt::Key_Up : Qt::Key_Down);
            QCOMPARE(chain().step.solved, i % 2 == 1);
            QTRY_VERIFY(!view().ui.Timer1->isActive());
        }
        QImage fresh = freshPicture({panelWidth, panelHeight});
        {
            TCanvas canvas(&fresh);
            paintResults(canvas, problem(), chain().step, chain().eq, chain().processInfo,
                         panelWidth, panelHeight, view().ui.kor7Timer1->ElapsedText());
        }
        QCOMPARE(view().panelImage, fresh);
    }

    /// A step still reaches the diagram at any zoom.
    void stepChangesTheDiagram() {
        const QImage before = view().diagram;
        QTest::mouseClick(view().ui.load1label, Qt::LeftButton);
        QTest::keyClick(window, Qt::Key_Down);
        QCOMPARE(problem().loads[1], 1.1);
        QVERIFY(view().diagram != before);
        QCOMPARE(view().diagram.devicePixelRatio(), pictureScale());
    }
};

QTEST_MAIN(TestFit)
#include "test_fit.moc"
