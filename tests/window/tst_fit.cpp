#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QtTest>
#include <cmath>

#include "Unit1.h"
#include "Unit1_drawing.h"
#include "colours.h"
#include "image.h"
#include "kor7components.h"
#include "layout.h"
#include "static_text.h"

using namespace Unit1;

// The window on whatever screen the offscreen platform was given: it must fit, zoom every part
// together and draw its pictures at the screen's own resolution.
class tst_Fit : public QObject {
    Q_OBJECT

    TForm1 *window = nullptr;

    TForm1::TView view() const { return window->view(); }
    double zoom() const { return view().fitting.zoom(); }
    /// Device pixels per layout pixel of the window's pictures.
    double pictureScale() const { return zoom() * window->devicePixelRatioF(); }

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

  private slots:
    void initTestCase() {
        window = new TForm1;
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // The fit is made again once the frame is known.
        QTest::qWait(400);
    }

    void cleanupTestCase() { delete window; }

    // The start chain, step 0.1 and load 1 selected.
    void init() {
        QTest::mouseClick(view().ui.resetBtn, Qt::LeftButton);
        pressKey(2, Qt::Key_Down, 8);
        QTest::mouseClick(view().ui.load1label, Qt::LeftButton);
    }

    void fitZoom_data() {
        QTest::addColumn<QSize>("available");
        QTest::addColumn<QMargins>("frame");
        QTest::addColumn<double>("zoom");
        const QSize client = designSize();
        QTest::newRow("room to spare") << QSize(1600, 1200) << QMargins() << 1.0;
        QTest::newRow("exactly the client") << client << QMargins() << 1.0;
        QTest::newRow("a title bar too many")
            << client << QMargins(0, 31, 0, 0) << (client.height() - 31.0) / client.height();
        QTest::newRow("1366 x 768") << QSize(1366, 768) << QMargins() << 768.0 / client.height();
        QTest::newRow("narrow and tall")
            << QSize(1024, 2000) << QMargins(4, 4, 4, 4) << 1016.0 / client.width();
        QTest::newRow("a stamp") << QSize(100, 80) << QMargins() << 0.4;
    }

    void fitZoom() {
        QFETCH(QSize, available);
        QFETCH(QMargins, frame);
        QFETCH(double, zoom);
        QCOMPARE(TFitting::fitZoom(available, designSize(), frame), zoom);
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
            QCOMPARE(view().selField, i);
        }
        QTest::mouseClick(view().ui.load1label, Qt::LeftButton);
    }

    /// Controls and fonts shrink together: each caption still fits its control.
    void captionsFit() {
        for (QLabel *label : window->findChildren<QLabel *>()) {
            if (!label->isVisible() || label->text().isEmpty()) continue;
            const int textWidth = label->fontMetrics().horizontalAdvance(label->text());
            QVERIFY2(textWidth <= label->width() + 4,
                     qPrintable(label->text() +
                                QStringLiteral(": %1 in %2").arg(textWidth).arg(label->width())));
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
            drawDiagram(canvas, view().chain, diagramWidth, diagramHeight);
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
        QVERIFY(view().chain.solved);
        for (int i = 0; i < 6; ++i) {
            QTest::keyClick(window, i % 2 == 0 ? Qt::Key_Up : Qt::Key_Down);
            QCOMPARE(view().chain.solved, i % 2 == 1);
            QTRY_VERIFY(!view().ui.Timer1->isActive());
        }
        QImage fresh = freshPicture({panelWidth, panelHeight});
        {
            TCanvas canvas(&fresh);
            paintResults(canvas, view().chain, panelWidth, panelHeight,
                         view().ui.kor7Timer1->ElapsedText());
        }
        QCOMPARE(view().panelImage, fresh);
    }

    /// A step still reaches the diagram at any zoom.
    void stepChangesTheDiagram() {
        const QImage before = view().diagram;
        QTest::mouseClick(view().ui.load1label, Qt::LeftButton);
        QTest::keyClick(window, Qt::Key_Down);
        QCOMPARE(view().chain.loads[1], 1.1);
        QVERIFY(view().diagram != before);
        QCOMPARE(view().diagram.devicePixelRatio(), pictureScale());
    }
};

QTEST_MAIN(tst_Fit)
#include "tst_fit.moc"
