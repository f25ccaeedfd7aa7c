#include <sys/stat.h>
#include <QClipboard>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QtTest>

#include "Unit1.h"
#include "Unit1_drawing.h"
#include "chain_files.h"
#include "chain_line.h"
#include "forces_view.h"
#include "format.h"
#include "image.h"
#include "message_line.h"
#include "paint_box.h"
#include "speed_button.h"
#include "static_text.h"
#include "window_under_test.h"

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

/// Chooses path in the file dialog that key k (with Ctrl) opens.
void chooseFile(Qt::Key k, const QString &path) {
    key(k);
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

QByteArray fileBytes(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QString problem = QStringLiteral("mode=loads base=16 lengths=6,8,6 loads=3,5");

}  // namespace

// What leaves the window and comes back: the clipboard, chain files, pictures and numbers, and
// the menu that offers them.
class tst_Out : public QObject {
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
        const QImage picture = QImage::fromData(copied->data(QStringLiteral("image/png")), "PNG");
        QImage fresh(diagramWidth, diagramHeight, QImage::Format_RGB32);
        {
            TCanvas canvas(&fresh);
            drawDiagram(canvas, chain(), diagramWidth, diagramHeight);
        }
        QCOMPARE(picture.convertToFormat(QImage::Format_RGB32), fresh);
    }

    /// Ctrl+Shift+C puts the panel's numbers and the forces, a tab between the cells.
    void copyNumbers() {
        QGuiApplication::clipboard()->setText(problem);
        key(Qt::Key_V);
        key(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        const QStringList rows = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'));
        QCOMPARE(rows[0], QStringLiteral("chain\t") + problem);
        const auto panel = [](double v) {
            const PanelNumber n = panelSplit(v);
            return QString::fromStdString(n.left + n.right);
        };
        const TVector v2 = chain().vectors[2];
        QVERIFY(rows.contains(
            QStringLiteral("2\t%1\t%2\t%3").arg(panel(v2.x), panel(v2.y), panel(slopeDeg(v2)))));
        const TVector j1 = jointPos(chain(), 1);
        QVERIFY(rows.contains(QStringLiteral("1\t%1\t%2").arg(panel(j1.x), panel(j1.y))));
        const TEquilibrium eq = trueEquilibrium(chain());
        QVERIFY(rows.contains(QStringLiteral("T1\t%1\ttension").arg(forceText(eq.tensions[1]))));
        QVERIFY(rows.contains(
            QStringLiteral("H\t%1\tpulls the supports together").arg(forceText(eq.H))));
        for (const auto &[name, value] : {std::pair{"V1", eq.V1}, {"V2", eq.V2}})
            QVERIFY2(rows.contains(
                         QStringLiteral("%1\t%2\t").arg(QLatin1String(name), forceText(value))),
                     name);
    }

    void paste_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("said");
        QTest::newRow("a tool line")
            << "forces=on base=16 lengths=6,8,6 loads=3,5 diagram=x.png" << problem << QString();
        QTest::newRow("a file's text") << "# a comment\n\nmode=bars base=15 lengths=6,6,6,6\n"
                                       << "mode=bars base=15 lengths=6,6,6,6" << QString();
        QTest::newRow("outside the limits")
            << "base=1 lengths=10,10,10 loads=1,1" << startLine
            << "paste: base: more than 10 while the lengths add up to 30";
        QTest::newRow("no number") << "base=x lengths=10,10,10 loads=1,1" << startLine
                                   << "paste: base: 'x' is not a finite positive number";
        QTest::newRow("nothing") << "" << startLine << "paste: no chain line";
    }

    /// Ctrl+V shows a line's chain as one change to undo; a line it cannot show changes
    /// nothing and says why.
    void paste() {
        QFETCH(QString, text);
        QFETCH(QString, after);
        QFETCH(QString, said);
        QGuiApplication::clipboard()->setText(text);
        key(Qt::Key_V);
        QCOMPARE(chainLine(), after);
        QCOMPARE(shownMessage(), said);
        QVERIFY(ui().line4label->isVisible() == (chain().lineCount == 4));
        if (!said.isEmpty()) return;
        key(Qt::Key_Z);
        QCOMPARE(chainLine(), startLine);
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
        QGuiApplication::clipboard()->setText(problem);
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
            TChain read;
            QCOMPARE(readFirstChain(bytes.toStdString(), read), std::string());
            QCOMPARE(QString::fromStdString(writeChainLine(read)), problem);
        } else if (suffix == QLatin1String("csv")) {
            QVERIFY(bytes.startsWith("chain,\"" + problem.toUtf8() + "\"\n"));
            QVERIFY(bytes.contains("\nT1,"));
        } else if (suffix == QLatin1String("pdf")) {
            QVERIFY(bytes.startsWith("%PDF"));
        } else {
            const QImage picture = QImage::fromData(bytes);
            QCOMPARE(picture.height(), 2 * (16 + diagramHeight + 16));
            QCOMPARE(picture.width(), 2 * (16 + diagramWidth + 16 + panelWidth + 16 +
                                           (forces ? polygonSize + 16 : 0)));
        }
        const QStringList left = QDir(dir.path()).entryList(QDir::Files);
        for (const QString &file : left)
            QVERIFY2(!file.contains(QLatin1Char('~')), qPrintable(file));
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

    /// Ctrl+O takes a file's chain as one change to undo; a file without one changes nothing
    /// and says why in one box.
    void openChain() {
        QFile good(path("good.chain"));
        QVERIFY(good.open(QIODevice::WriteOnly));
        good.write("# homework 3\n" + problem.toUtf8() + "\n");
        good.close();
        chooseFile(Qt::Key_O, good.fileName());
        QCOMPARE(chainLine(), problem);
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

    /// The chain a program starts with from a file is its start: nothing to undo.
    void startWith() {
        const QString file = path("start.chain");
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(problem.toUtf8());
        out.close();
        TForm1 other;
        form = &other;
        // A failed check returns here: the tests after it need the window back.
        const auto back = qScopeGuard([this] { form = window; });
        other.startWith(file);
        QCOMPARE(chainLine(), problem);
        key(Qt::Key_Z);
        QCOMPARE(chainLine(), problem);
        other.startWith(path("missing.chain"));
        QVERIFY(closeMessageBox().contains(QStringLiteral("missing.chain")));
        QCOMPARE(chainLine(), problem);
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
        QCOMPARE(texts, QStringList({"Undo\tCtrl+Z", "Redo\tCtrl+Shift+Z",
                                     "Copy chain and diagram\tCtrl+C", "Copy numbers\tCtrl+Shift+C",
                                     "Paste chain\tCtrl+V", "Open chain\u2026\tCtrl+O",
                                     "Save as\u2026\tCtrl+S", "Print\u2026\tCtrl+P",
                                     "Forces view\tCtrl+F", "Help\tF1"}));
        QGuiApplication::clipboard()->clear();
        ui().contextMenu->actions()[3]->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), startLine);
    }
};

QTEST_MAIN(tst_Out)
#include "tst_out.moc"
