// SPDX-License-Identifier: GPL-3.0-or-later
#include <sys/stat.h>
#include <QClipboard>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>

#include "drawing/Unit1_drawing.h"
#include "drawing/page.h"
#include "model/chain_file.h"
#include "model/chain_line.h"
#include "model/format.h"
#include "model/positions.h"
#include "model/shown_shape.h"
#include "model/words.h"
#include "tests/window/window_under_test.h"
#include "tools/solve_line.h"
#include "window/Unit1.h"
#include "window/chain_files.h"
#include "window/forces_view.h"
#include "window/image.h"
#include "window/message_line.h"
#include "window/paint_box.h"
#include "window/speed_button.h"
#include "window/static_text.h"

using namespace Unit1;
using namespace calc_unit;

namespace {

void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
    QTest::keyClick(form, k, modifiers);
}

/// The dialog of kind D that the window opened, once it shows.
template <class D>
D *openedDialog() {
    D *found = nullptr;
    const auto shown = [&found] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<D *>(top); d && d->isVisible()) found = d;
        return found != nullptr;
    };
    if (!QTest::qWaitFor(shown, 5000)) qFatal("no dialog opened");
    return found;
}

/// Chooses path in the file dialog that key k (with Ctrl, or modifiers) opens.
void chooseFile(Qt::Key k, const QString &path,
                Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
    key(k, modifiers);
    auto *dialog = openedDialog<QFileDialog>();
    dialog->selectFile(path);
    QMetaObject::invokeMethod(dialog, "accept");
    QTRY_VERIFY(!dialog->isVisible());
}

/// Closes the message box that shows, and returns its text.
QString closeMessageBox() {
    auto *box = openedDialog<QMessageBox>();
    const QString text = box->text();
    box->close();
    return text;
}

/// What tool writes on its standard output for arguments, once it has ended.
QString runTool(const QString &tool, const QStringList &arguments) {
    QProcess process;
    process.start(tool, arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

QByteArray fileBytes(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// The column of the CSV header whose name is name, with or without its unit after it ("x1" or
/// "x1 (m)"); -1 where there is none.
qsizetype csvColumn(const QByteArrayList &header, const QByteArray &name) {
    for (qsizetype i = 0; i < header.size(); ++i)
        if (header[i] == name || header[i].startsWith(name + " (")) return i;
    return -1;
}

/// The cells of a CSV record (without its line end), quoted ones unquoted.
QByteArrayList csvCells(QByteArray record) {
    if (record.endsWith('\r')) record.chop(1);
    QByteArrayList cells{QByteArray()};
    bool quoted = false;
    for (qsizetype i = 0; i < record.size(); ++i) {
        const char c = record[i];
        if (c == '"' && quoted && i + 1 < record.size() && record[i + 1] == '"')
            cells.back() += record[++i];
        else if (c == '"')
            quoted = !quoted;
        else if (c == ',' && !quoted)
            cells.append(QByteArray());
        else
            cells.back() += c;
    }
    return cells;
}

/// The textbook problem as a line.
const QString textbook = QStringLiteral("mode=loads base=16 lengths=6,8,6 loads=3,5");

}  // namespace

// What leaves the window and comes back: the clipboard, chain files, pictures and numbers, and
// the menu that offers them.
class TestOut : public QObject {
    Q_OBJECT

    TForm1 *window = nullptr;
    QTemporaryDir dir;

    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }

  private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        QVERIFY(openForm());
        window = form;
    }

    void cleanupTestCase() { closeForm(); }

    // The start chain, the forces view closed.
    void init() {
        if (ui().forcesView->isVisible()) key(Qt::Key_F);
        QTest::mouseClick(ui().lineImage, Qt::LeftButton);
        QTest::mouseClick(ui().countBtn1, Qt::LeftButton);
        QCOMPARE(chainLine(), startLine);
    }

    /// Ctrl+C puts the line that quenbry-solve reads, with the diagram as a picture.
    void copyChain() {
        key(Qt::Key_C);
        const QMimeData *copied = QGuiApplication::clipboard()->mimeData();
        QCOMPARE(copied->text(), startLine);
        const QImage copiedPicture =
            QImage::fromData(copied->data(QStringLiteral("image/png")), "PNG");
        QImage fresh(diagramWidth, diagramHeight, QImage::Format_RGB32);
        {
            TCanvas canvas(&fresh);
            drawDiagram(canvas, picture(), diagramWidth, diagramHeight);
        }
        QCOMPARE(copiedPicture.convertToFormat(QImage::Format_RGB32), fresh);
    }

    void copyNumbers_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("stepSolver");
        QTest::newRow("the step solver's shape") << textbook << true;
        QTest::newRow("five segments: the exact shape")
            << QStringLiteral("mode=loads base=16 lengths=4,4,4,4,4 loads=1,2,3,4") << false;
    }

    /// Ctrl+Shift+C puts the panel's numbers and the forces, a tab between the cells: the step
    /// solver's shape, cut off after the last decimal, and its loop count where it runs, the
    /// exact shape, rounded, where it does not.
    void copyNumbers() {
        QFETCH(QString, line);
        QFETCH(bool, stepSolver);
        QGuiApplication::clipboard()->setText(line);
        key(Qt::Key_V);
        QCOMPARE(chainLine(), line);
        QCOMPARE(chain().step.ran, stepSolver);
        key(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        const QStringList rows = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'));
        QCOMPARE(rows[0], QStringLiteral("chain\t") + line);
        const auto panel = [stepSolver](double v) {
            return QString::fromStdString(shownText(v, stepSolver ? stepDecimal : exactDecimal));
        };
        const TEquilibrium eq = trueEquilibrium(problem());
        const TSeries<TVector> &vectors = stepSolver ? chain().step.vectors : eq.vectors;
        const int n = lineCount(problem());
        QCOMPARE(vectors.count(), n);
        for (int k = 1; k <= n; ++k) {
            const TVector v = vectors[k];
            QVERIFY2(rows.contains(QStringLiteral("%1\t%2\t%3\t%4")
                                       .arg(k)
                                       .arg(panel(v.x), panel(v.y), panel(slopeDeg(v)))),
                     qPrintable(QString::number(k)));
        }
        for (int k = 1; k < n; ++k) {
            const TVector j = jointPos(vectors, k);
            QVERIFY2(rows.contains(QStringLiteral("%1\t%2\t%3").arg(k).arg(panel(j.x), panel(j.y))),
                     qPrintable(QString::number(k)));
        }
        QCOMPARE(rows.contains(
                     QStringLiteral("loop count\t%1").arg(loopBudget - chain().step.loopsLeft)),
                 stepSolver);
        QCOMPARE(rows.contains(QStringLiteral("exact answer")), !stepSolver);
        for (int k = 1; k <= n; ++k)
            QVERIFY(rows.contains(
                QStringLiteral("T%1\t%2\ttension").arg(k).arg(words(forceText(eq.tensions[k])))));
        QVERIFY(rows.contains(
            QStringLiteral("H\t%1\tpulls the supports together").arg(words(forceText(eq.H)))));
        for (const auto &[name, value] : {std::pair{"V1", eq.V1}, {"V2", eq.V2}})
            QVERIFY2(
                rows.contains(
                    QStringLiteral("%1\t%2\t").arg(QLatin1String(name), words(forceText(value)))),
                name);
    }

    /// Ctrl+Shift+C of a problem stated by load positions: the statement as given, the lengths it
    /// comes to, and what a textbook asks of it. Support 2 stands 3 below support 1 at 12, loads
    /// of 6 hang at 4 and 8, and joint 1 lies 4 deep: H = 8, V1 = 8, V2 = 4, the members run
    /// (4, 4), (4, 1), (4, -2). The joints, solved at 3.999999999999999 and 7.999999999999999,
    /// are the given positions, as the forces beside them say.
    void copyNumbersOfAStatementByPositions() {
        const QString line =
            QStringLiteral("mode=loads base=12 height=-3 positions=4,8 loads=6,6 depth=1:4");
        QGuiApplication::clipboard()->setText(line);
        key(Qt::Key_V);
        QCOMPARE(chainLine(), line);
        key(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        const QStringList rows = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'));
        QCOMPARE(rows[0], QStringLiteral("chain\t") + line);
        const std::optional<TProblem> byLengths = lengthsStated(problem());
        QVERIFY(byLengths);
        QStringList lengths{QStringLiteral("lengths")};
        for (const double length : byLengths->lineLen)
            lengths << QString::fromStdString(shortestText(length));
        QCOMPARE(rows[1], lengths.join(QLatin1Char('\t')));
        QCOMPARE(lengths.size(), 4);
        QVERIFY(std::abs(lengths[1].toDouble() - 4 * std::sqrt(2.0)) < 1e-12);
        for (const char *row :
             {"T1\t11.314\ttension", "T3\t8.944\ttension",
              "line 2 angle\t14.036\tdegrees below the horizontal",
              "joint 1 depth\t4.000\tbelow support 1", "joint 2 depth\t5.000\tbelow support 1",
              "joint 2 sag\t3.000\tbelow the chord", "R1\t11.314\t", "R2\t8.944\t",
              "R1 angle\t45.000\t", "R2 angle\t26.565\t",
              "largest force\t11.314\tline 1, at support 1", "total length\t14.252\t"})
            QVERIFY2(std::any_of(
                         rows.begin(), rows.end(),
                         [row](const QString &r) { return r.startsWith(QString::fromUtf8(row)); }),
                     row);
        for (const char *row : {"1\t4.000\t4.000\t45.000", "2\t4.000\t1.000\t14.036",
                                "3\t4.000\t-2.000\t-26.565", "1\t4.000\t4.000", "2\t8.000\t5.000"})
            QVERIFY2(rows.contains(QString::fromUtf8(row)), row);
    }

    void saveNumbers_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("stepSolved");
        QTest::newRow("the step solver's shape") << textbook << true;
        QTest::newRow("a slack line: the step solver gives up")
            << QStringLiteral("mode=loads base=15 lengths=2,2,16 loads=1,1") << false;
        // Between supports at different heights the step solver does not run.
        QTest::newRow("stated by positions, in units")
            << QStringLiteral(
                   "mode=loads base=12 height=-3 positions=4,8 loads=6,6 depth=1:4 units=kN,m")
            << false;
        QTest::newRow("five bars")
            << QStringLiteral("mode=bars base=16 lengths=4,4,4,4,4") << false;
    }

    /// Ctrl+S to a .csv writes the batch tool's CSV of the chain's line with the exact
    /// equilibrium and the catenary: the same header and the same cells, all but the solve
    /// time, which is the window's own; empty joints where the step solver found no shape.
    void saveNumbers() {
        QFETCH(QString, line);
        QFETCH(bool, stepSolved);
        QGuiApplication::clipboard()->setText(line);
        key(Qt::Key_V);
        QCOMPARE(chainLine(), line);
        // Each row saves afresh: an existing file would stop the dialog to ask.
        const QString target = path("numbers.csv");
        QFile::remove(target);
        chooseFile(Qt::Key_S, target);
        const QByteArray saved = fileBytes(target);

        std::istringstream in(line.toStdString() + " forces=on catenary=on\n");
        std::ostringstream out;
        solve_tool::TStopwatch stopwatch;
        QCOMPARE(solve_tool::solveStream(in, out, stopwatch, {.format = solve_tool::TFormat::csv}),
                 solve_tool::statusSolved);
        const QList<QByteArray> ours = saved.split('\n');
        const QList<QByteArray> tools = QByteArray::fromStdString(out.str()).split('\n');
        QCOMPARE(ours.size(), 3);
        QCOMPARE(tools.size(), 3);
        QCOMPARE(ours[2], QByteArray());
        QVERIFY(ours[0].endsWith('\r') && ours[1].endsWith('\r'));
        QCOMPARE(ours[0], tools[0]);
        const QByteArrayList header = csvCells(ours[0]);
        QByteArrayList row = csvCells(ours[1]);
        QByteArrayList toolRow = csvCells(tools[1]);
        QCOMPARE(row.size(), header.size());
        const qsizetype time = header.indexOf("elapsed_us");
        QVERIFY(time > 0);
        QCOMPARE(row[time].isEmpty(), !chain().step.ran);
        QCOMPARE(row[time].isEmpty(), toolRow[time].isEmpty());
        const qsizetype x1 = csvColumn(header, "x1");
        const qsizetype r1 = csvColumn(header, "R1");
        QVERIFY(x1 >= 0 && r1 >= 0);
        QCOMPARE(row[x1].isEmpty(), !stepSolved);
        QVERIFY(!row[r1].isEmpty());
        row.removeAt(time);
        toolRow.removeAt(time);
        QCOMPARE(row, toolRow);
        // The next test starts from the start chain, which has no units.
        QGuiApplication::clipboard()->setText(startLine);
        key(Qt::Key_V);
        QCOMPARE(chainLine(), startLine);
    }

    void paste_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("said");
        QTest::addColumn<bool>("boxes");
        const QString none;
        QTest::newRow("a tool line") << "forces=on base=16 lengths=6,8,6 loads=3,5 diagram=x.png"
                                     << textbook << none << true;
        QTest::newRow("a file's text") << "# a comment\n\nmode=bars base=15 lengths=6,6,6,6\n"
                                       << "mode=bars base=15 lengths=6,6,6,6" << none << true;
        // Chains beyond the step limits are shown all the same, the steps taking them from there.
        QTest::newRow("base below a third of the lengths")
            << "base=1 lengths=10,10,10 loads=1,1"
            << "mode=loads base=1 lengths=10,10,10 loads=1,1" << none << true;
        QTest::newRow("load above 50")
            << "base=20 lengths=10,10,10 loads=500,1"
            << "mode=loads base=20 lengths=10,10,10 loads=500,1" << none << true;
        QTest::newRow("base above 1000")
            << "mode=bars base=5000 lengths=2000,2000,2000,2000"
            << "mode=bars base=5000 lengths=2000,2000,2000,2000" << none << true;
        QTest::newRow("supports at two heights")
            << "base=20 height=-2.5 lengths=10,10,10 loads=1,1"
            << "mode=loads base=20 height=-2.5 lengths=10,10,10 loads=1,1" << none << true;
        // Other counts hide the length and load boxes, and the line of words says why.
        QTest::newRow("five segments")
            << "base=20 lengths=6,6,6,6,6 loads=1,2,3,4"
            << "mode=loads base=20 lengths=6,6,6,6,6 loads=1,2,3,4" << countNote(5) << false;
        QTest::newRow("two bars") << "mode=bars base=20 lengths=12,12"
                                  << "mode=bars base=20 lengths=12,12" << countNote(2) << false;
        QTest::newRow("no number") << "base=x lengths=10,10,10 loads=1,1" << startLine
                                   << "paste: base: 'x' is not a finite positive number" << true;
        QTest::newRow("one segment")
            << "base=20 lengths=30" << startLine << "paste: lengths: 1 segment; at least 2" << true;
        QTest::newRow("loads that do not match")
            << "base=20 lengths=10,10,10,10 loads=1,1" << startLine
            << "paste: loads: 3 numbers needed, not 2" << true;
        QTest::newRow("nothing") << "" << startLine << "paste: no chain line" << true;
    }

    /// Ctrl+V shows the chain of any line the model takes as one change to undo, with the boxes
    /// where they can show it; a line it cannot take changes nothing and says why.
    void paste() {
        QFETCH(QString, text);
        QFETCH(QString, after);
        QFETCH(QString, said);
        QFETCH(bool, boxes);
        QGuiApplication::clipboard()->setText(text);
        key(Qt::Key_V);
        QCOMPARE(chainLine(), after);
        QCOMPARE(shownMessage(), said);
        const int n = lineCount(problem());
        QCOMPARE(ui().line1label->isVisible(), boxes);
        QCOMPARE(ui().line4label->isVisible(), boxes && n == 4);
        QCOMPARE(ui().load1label->isVisible(), boxes && problem().loadsMode);
        QCOMPARE(ui().baselabel->text(),
                 QString::fromStdString(formatFloat("#0.###", problem().base)));
        if (after == startLine) return;
        key(Qt::Key_Z);
        QCOMPARE(chainLine(), startLine);
        QCOMPARE(shownMessage(), QString());
        QVERIFY(ui().line1label->isVisible() && ui().load1label->isVisible());
    }

    void save_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("forces");
        QTest::newRow("chain") << "a.chain" << false;
        QTest::newRow("chain without a suffix") << "b" << false;
        QTest::newRow("png") << "c.png" << false;
        QTest::newRow("png with the forces") << "d.png" << true;
        QTest::newRow("jpg") << "e.jpg" << false;
        QTest::newRow("pdf") << "f.pdf" << true;
        QTest::newRow("csv") << "g.csv" << false;
    }

    /// Ctrl+S writes the type the name asks for: a chain file that reads back as the chain, the
    /// picture of diagram and panel (and forces while shown), a PDF page, the numbers.
    void save() {
        QFETCH(QString, name);
        QFETCH(bool, forces);
        QGuiApplication::clipboard()->setText(textbook);
        key(Qt::Key_V);
        if (forces) key(Qt::Key_F);
        const QString target = dir.filePath(name);
        chooseFile(Qt::Key_S, target);
        const QString written =
            QFileInfo::exists(target) ? target : target + QStringLiteral(".chain");
        const QByteArray bytes = fileBytes(written);
        QVERIFY2(!bytes.isEmpty(), qPrintable(written));
        const QString suffix = QFileInfo(written).suffix();
        if (suffix == QLatin1String("chain")) {
            TProblem read;
            QCOMPARE(readFirstChain(bytes.toStdString(), read), std::string());
            QCOMPARE(QString::fromStdString(writeChainLine(read)), textbook);
        } else if (suffix == QLatin1String("csv")) {
            QVERIFY(bytes.startsWith("line,mode,base,height,L1,L2,L3,W1,W2,solved,"));
            QVERIFY(bytes.contains("\r\n1,loads,16,0,6,8,6,3,5,true,"));
        } else if (suffix == QLatin1String("pdf")) {
            QVERIFY(bytes.startsWith("%PDF"));
        } else {
            const QImage picture = QImage::fromData(bytes);
            QCOMPARE(picture.width(), 2 * (16 + diagramWidth + 16 + panelWidth + 16 +
                                           (forces ? polygonSize + 16 : 0)));
            if (!forces) {
                QCOMPARE(picture.height(), 2 * (16 + diagramHeight + 16));
            } else {
                // The forces table under the polygon is whole: its last line, the step solver's
                // comparison, has ink, and a white margin lies below it.
                QVERIFY(picture.height() > 2 * (16 + diagramHeight + 16));
                const int left = 2 * (16 + diagramWidth + 16 + panelWidth + 16);
                const auto inkInRows = [&](int from, int to) {
                    for (int y = from; y < to; ++y)
                        for (int x = left; x < picture.width(); ++x)
                            if (picture.pixelColor(x, y) != Qt::white) return true;
                    return false;
                };
                QVERIFY(!inkInRows(picture.height() - 2 * 16, picture.height()));
                QVERIFY(inkInRows(picture.height() - 2 * (16 + 24), picture.height() - 2 * 16));
            }
        }
        const QStringList left = QDir(dir.path()).entryList(QDir::Files);
        for (const QString &file : left)
            QVERIFY2(!file.contains(QLatin1Char('~')), qPrintable(file));
    }

    void savePdf_data() {
        QTest::addColumn<bool>("forces");
        QTest::addColumn<bool>("kept");
        QTest::newRow("the forces view open") << true << false;
        QTest::newRow("the forces view closed") << false << false;
        QTest::newRow("a shape kept to compare") << true << true;
    }

    /// Ctrl+S to a .pdf draws the page itself, not a picture of it: a reader finds its words
    /// (the chain's title line; while the forces view is open every name, value and note of the
    /// forces table; the kept shape's legend), it weighs little, and every quarter of the page
    /// holds ink.
    void savePdf() {
        QFETCH(bool, forces);
        QFETCH(bool, kept);
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
            QSKIP("pdftotext and pdftoppm (poppler-utils) are not installed");
        QGuiApplication::clipboard()->setText(textbook);
        key(Qt::Key_V);
        if (kept) {
            key(Qt::Key_K);
            key(Qt::Key_Down, Qt::NoModifier);
            QVERIFY(chain().kept);
        }
        if (forces) key(Qt::Key_F);
        const QString target = dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + ".pdf");
        chooseFile(Qt::Key_S, target);
        QVERIFY(QFileInfo(target).size() < 200 * 1024);

        const QString text = runTool(QStringLiteral("pdftotext"),
                                     {QStringLiteral("-raw"), target, QStringLiteral("-")})
                                 .simplified();
        QVERIFY2(text.contains(QString::fromStdString(writeChainLine(problem()))),
                 qPrintable(text));
        bool everyRow = true;
        for (const TForceRow &row : forceRows(problem(), chain().eq))
            for (const std::string &cell : {row.name, row.value, row.note})
                everyRow = everyRow && text.contains(QString::fromStdString(cell).simplified());
        QCOMPARE(everyRow, forces);
        QCOMPARE(text.contains(QStringLiteral("kept: ")), kept);

        // The page at 20 dots an inch: ink in each quarter.
        runTool(QStringLiteral("pdftoppm"),
                {QStringLiteral("-r"), QStringLiteral("20"), QStringLiteral("-png"),
                 QStringLiteral("-singlefile"), target, path("page")});
        const QImage page(path("page.png"));
        QVERIFY(page.width() > page.height() && page.height() > 50);
        const QSize half(page.width() / 2, page.height() / 2);
        for (const QPoint corner : {QPoint(0, 0), QPoint(half.width(), 0), QPoint(0, half.height()),
                                    QPoint(half.width(), half.height())}) {
            int ink = 0;
            for (int y = corner.y(); y < corner.y() + half.height(); ++y)
                for (int x = corner.x(); x < corner.x() + half.width(); ++x)
                    ink += qGray(page.pixel(x, y)) < 160;
            QVERIFY2(
                ink > half.width() * half.height() / 100,
                qPrintable(QStringLiteral("%1, %2: %3").arg(corner.x()).arg(corner.y()).arg(ink)));
        }
        if (kept) key(Qt::Key_Escape, Qt::NoModifier);
    }

    void pageLayout_data() {
        QTest::addColumn<bool>("forces");
        QTest::addColumn<int>("rows");
        QTest::newRow("diagram and panel") << false << 20;
        QTest::newRow("with the forces") << true << 20;
        QTest::newRow("with the forces of a long chain") << true << 60;
    }

    /// A landscape A4 page at 1200 dots an inch: the parts lie on the page apart from each
    /// other, the title above them, and together they reach across nine tenths of its width and
    /// its height; the chain's row and the table are drawn large enough to read.
    void pageLayout() {
        QFETCH(bool, forces);
        QFETCH(int, rows);
        const QRect page(0, 0, 14031, 9921);
        const TPageLayout layout = Unit1::pageLayout(page, {forces, true}, {900, 520, rows, 700});
        QList<QRect> parts{layout.title, layout.diagram, layout.panel};
        if (forces) parts << layout.polygon << layout.table;
        QRect reach;
        for (qsizetype i = 0; i < parts.size(); ++i) {
            QVERIFY2(page.contains(parts[i]) && !parts[i].isEmpty(),
                     qPrintable(QString::number(i)));
            for (qsizetype j = 0; j < i; ++j)
                QVERIFY2(!parts[i].intersects(parts[j]),
                         qPrintable(QStringLiteral("%1 %2").arg(i).arg(j)));
            if (i > 0) QVERIFY(parts[i].top() > layout.title.bottom());
            reach |= parts[i];
        }
        QVERIFY(reach.width() > page.width() * 9 / 10);
        QVERIFY(reach.height() > page.height() * 9 / 10);
        QCOMPARE(layout.polygon.isEmpty(), !forces);
        // The screen's 16-pixel text at 6 points or more.
        const double sixPoints = 1200 / 72.0 * 6 / 16;
        QVERIFY(layout.chainZoom > sixPoints);
        if (forces) QVERIFY(layout.tableZoom > sixPoints);
    }

    /// A save that cannot be made says so in a box and leaves nothing behind.
    void saveFails_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("unknown suffix") << "h.txt";
        QTest::newRow("no such folder") << "nowhere/i.chain";
    }

    void saveFails() {
        QFETCH(QString, name);
        const QString target = dir.filePath(name);
        chooseFile(Qt::Key_S, target);
        QVERIFY(closeMessageBox().startsWith(QDir::toNativeSeparators(target) + QLatin1Char(':')));
        QVERIFY(!QFileInfo::exists(target));
    }

    /// A pipe is never replaced by a plain file, nor is a file left short.
    void writeWholeOrNothing() {
        const QString pipe = path("pipe.chain");
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        const auto line = [](QIODevice &file) { return file.write("base=20\n") == 8; };
        QCOMPARE(writeWhole(pipe, line), QStringLiteral("not a regular file"));
        QVERIFY(QFileInfo(pipe).exists() && !QFileInfo(pipe).isFile());
        const QString file = path("whole.chain");
        QCOMPARE(writeWhole(file, line), QString());
        QCOMPARE(QFileInfo(file).size(), 8);
        QVERIFY(!writeWhole(file, [](QIODevice &) { return false; }).isEmpty());
        QCOMPARE(QFileInfo(file).size(), 8);
    }

    /// Ctrl+O takes a file's chain, of any count the model takes, as one change to undo; a file
    /// without one changes nothing and says why in one box.
    void openChain() {
        QFile good(path("good.chain"));
        QVERIFY(good.open(QIODevice::WriteOnly));
        good.write("# homework 3\n" + textbook.toUtf8() + "\n");
        good.close();
        chooseFile(Qt::Key_O, good.fileName());
        QCOMPARE(chainLine(), textbook);
        key(Qt::Key_Z);
        QCOMPARE(chainLine(), startLine);
        // A chain of six bars opens too, though the boxes cannot step its lengths.
        const QString six = QStringLiteral("mode=bars base=20 lengths=5,5,5,5,5,5");
        QFile other(path("six.chain"));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write(six.toUtf8() + "\n");
        other.close();
        chooseFile(Qt::Key_O, other.fileName());
        QCOMPARE(chainLine(), six);
        QCOMPARE(shownMessage(), countNote(6));
        key(Qt::Key_Z);
        QCOMPARE(chainLine(), startLine);
        QFile bad(path("bad.chain"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("# nothing here\n");
        bad.close();
        chooseFile(Qt::Key_O, bad.fileName());
        QVERIFY(closeMessageBox().endsWith(QStringLiteral(": no chain line")));
        QCOMPARE(chainLine(), startLine);
    }

    /// A file of many chains opens as its first, with its place on the sheet and its title on the
    /// line of words; Ctrl+Page Down and Up turn the sheet a chain at a time, each turn one
    /// change to undo. A line that is no chain is named by its number.
    void openSheet() {
        QFile sheet(path("sheet.chain"));
        QVERIFY(sheet.open(QIODevice::WriteOnly));
        sheet.write(
            "# Sheet 4\n# Example 1: a level span\nbase=10 lengths=6,6 loads=10\n\n"
            "# Example 2\nbase=12 positions=4,8 loads=6,6 depth=1:3\n"
            "mode=bars base=20 lengths=8,8,8,8\n");
        sheet.close();
        chooseFile(Qt::Key_O, sheet.fileName());
        QCOMPARE(chainLine(), QStringLiteral("mode=loads base=10 lengths=6,6 loads=10"));
        QVERIFY(shownMessage().startsWith(QStringLiteral("chain 1 of 3: Example 1: a level span")));
        QCOMPARE(window->windowTitle(), QStringLiteral("Quenbry \u2013 Example 1: a level span"));
        QTest::keyClick(window, Qt::Key_PageDown, Qt::ControlModifier);
        QCOMPARE(chainLine(),
                 QStringLiteral("mode=loads base=12 positions=4,8 loads=6,6 depth=1:3"));
        QVERIFY(shownMessage().startsWith(QStringLiteral("chain 2 of 3: Example 2")));
        QTest::keyClick(window, Qt::Key_PageDown, Qt::ControlModifier);
        QCOMPARE(chainLine(), QStringLiteral("mode=bars base=20 lengths=8,8,8,8"));
        QVERIFY(shownMessage().startsWith(QStringLiteral("chain 3 of 3 (")));
        QCOMPARE(window->windowTitle(), QStringLiteral("Quenbry"));
        QTest::keyClick(window, Qt::Key_PageDown, Qt::ControlModifier);
        QCOMPARE(shownMessage(), QStringLiteral("chain 3 of 3 is the last"));
        key(Qt::Key_Z);
        QCOMPARE(chainLine(),
                 QStringLiteral("mode=loads base=12 positions=4,8 loads=6,6 depth=1:3"));
        QTest::keyClick(window, Qt::Key_PageUp, Qt::ControlModifier);
        QCOMPARE(chainLine(), QStringLiteral("mode=loads base=10 lengths=6,6 loads=10"));

        QFile bad(path("misspelt.chain"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("# a chain\nbase=10 lenghts=6,6 loads=10\n");
        bad.close();
        chooseFile(Qt::Key_O, bad.fileName());
        QVERIFY(closeMessageBox().endsWith(QStringLiteral(": line 2: unknown key 'lenghts'")));
        QCOMPARE(chainLine(), QStringLiteral("mode=loads base=10 lengths=6,6 loads=10"));
    }

    /// Ctrl+S while a sheet is open writes the whole sheet, every title kept and the chain shown
    /// as it stands; Ctrl+Shift+S writes that chain alone.
    void saveSheet() {
        QFile sheet(path("five.chain"));
        QVERIFY(sheet.open(QIODevice::WriteOnly));
        sheet.write(
            "# One\nbase=10 lengths=6,6 loads=10\n# Two\nbase=20 lengths=9,9,9 loads=1,2\n"
            "# Three\nmode=bars base=20 lengths=8,8,8,8\n# Four\nbase=16 lengths=6,8,6 loads=3,5\n"
            "# Five\nmode=bars base=12 lengths=5,5,5\n");
        sheet.close();
        chooseFile(Qt::Key_O, sheet.fileName());
        QTest::keyClick(window, Qt::Key_PageDown, Qt::ControlModifier);
        QTest::keyClick(window, Qt::Key_PageDown, Qt::ControlModifier);
        QTest::mouseClick(ui().baselabel, Qt::LeftButton);
        QTest::keyClick(window, Qt::Key_Up);
        const TProblem edited = problem();
        chooseFile(Qt::Key_S, path("copy.chain"));
        const TChainFile back =
            calc_unit::readChainFile(fileBytes(path("copy.chain")).toStdString());
        QCOMPARE(back.error, std::string());
        QCOMPARE(back.chains.size(), std::size_t(5));
        const char *const titles[] = {"One", "Two", "Three", "Four", "Five"};
        for (std::size_t i = 0; i < 5; ++i) QCOMPARE(back.chains[i].title, std::string(titles[i]));
        QCOMPARE(back.chains[2].problem, edited);
        QCOMPARE(QString::fromStdString(writeChainLine(back.chains[3].problem)),
                 QStringLiteral("mode=loads base=16 lengths=6,8,6 loads=3,5"));

        chooseFile(Qt::Key_S, path("alone.chain"), Qt::ControlModifier | Qt::ShiftModifier);
        const TChainFile alone =
            calc_unit::readChainFile(fileBytes(path("alone.chain")).toStdString());
        QCOMPARE(alone.chains.size(), std::size_t(1));
        QCOMPARE(alone.chains[0].problem, edited);
    }

    /// The chain a program starts with from a file is its start: nothing to undo.
    void startWith() {
        const QString file = path("start.chain");
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(textbook.toUtf8());
        out.close();
        TForm1 other;
        form = &other;
        // A failed check returns here: the tests after it need the window back.
        const auto back = qScopeGuard([this] { form = window; });
        other.startWith(file);
        QCOMPARE(chainLine(), textbook);
        key(Qt::Key_Z);
        QCOMPARE(chainLine(), textbook);
        other.startWith(path("missing.chain"));
        QVERIFY(closeMessageBox().contains(QStringLiteral("missing.chain")));
        QCOMPARE(chainLine(), textbook);
    }

    /// A right click on the diagram or the panel opens the menu of every command with its
    /// shortcut, without waiting; its commands run as their keys do.
    void menu() {
        for (QWidget *box :
             {static_cast<QWidget *>(ui().PaintBox1), static_cast<QWidget *>(ui().PaintBox2)}) {
            QTest::mouseClick(box, Qt::RightButton, {}, QPoint(50, 50));
            QTRY_VERIFY(ui().contextMenu->isVisible());
            ui().contextMenu->hide();
        }
        QStringList texts;
        for (const QAction *action : ui().contextMenu->actions())
            if (!action->isSeparator()) texts << action->text();
        QCOMPARE(texts, QStringList(
                            {"Undo\tCtrl+Z", "Redo\tCtrl+Shift+Z", "Copy chain and diagram\tCtrl+C",
                             "Copy numbers\tCtrl+Shift+C", "Paste chain\tCtrl+V",
                             "Open chain\u2026\tCtrl+O", "Next chain of the sheet\tCtrl+PgDown",
                             "Previous chain of the sheet\tCtrl+PgUp", "Save as\u2026\tCtrl+S",
                             "Save this chain as\u2026\tCtrl+Shift+S", "Print\u2026\tCtrl+P",
                             "Edit chain\u2026\tCtrl+E", "Keep shape to compare\tCtrl+K",
                             "Forces view\tCtrl+F", "Help\tF1"}));
        QGuiApplication::clipboard()->clear();
        ui().contextMenu->actions()[3]->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), startLine);
    }
};

QTEST_MAIN(TestOut)
#include "test_out.moc"
