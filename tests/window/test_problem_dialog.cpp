// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAccessible>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTableWidget>
#include <QtTest>

#include "model/chain_line.h"
#include "model/problem_edits.h"
#include "tests/window/window_under_test.h"
#include "window/Unit1.h"
#include "window/forces_view.h"
#include "window/paint_box.h"
#include "window/problem_dialog.h"
#include "window/speed_button.h"

using namespace Unit1;
using namespace calc_unit;

namespace {

/// The problem editor while it shows.
TProblemDialog *shownEditor() {
    for (auto *dialog : form->findChildren<QDialog *>(QStringLiteral("problemEditor")))
        if (auto *editor = dynamic_cast<TProblemDialog *>(dialog); editor && editor->isVisible())
            return editor;
    return nullptr;
}

/// The problem editor that Ctrl+E opens, once it has the keyboard.
TProblemDialog *openEditor() {
    QTest::keyClick(form, Qt::Key_E, Qt::ControlModifier);
    TProblemDialog *editor = nullptr;
    const bool shown = QTest::qWaitFor([&editor] {
        editor = shownEditor();
        return editor && editor->isActiveWindow();
    });
    if (!shown) qWarning("no problem editor took the keyboard");
    return shown ? editor : nullptr;
}

/// A key for whatever has the keyboard.
void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), k, modifiers);
}

/// Text typed a key at a time where the keyboard is.
void typeText(const QString &text) {
    for (const QChar c : text) QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
}

/// Presses Tab until target has the keyboard; false where it never gets it.
bool tabTo(const QWidget *target) {
    for (int i = 0; i < 30 && QApplication::focusWidget() != target; ++i) key(Qt::Key_Tab);
    return QApplication::focusWidget() == target;
}

/// Enter in a cell being typed into: the table takes the text, and the keyboard back.
bool enterCell() {
    const QWidget *cellEditor = QApplication::focusWidget();
    key(Qt::Key_Return);
    return QTest::qWaitFor([cellEditor] {
        return QApplication::focusWidget() != cellEditor &&
               qobject_cast<QTableWidget *>(QApplication::focusWidget());
    });
}

/// Types text into the cell of row and column of the table, which has the keyboard, and Enter.
bool typeCell(TProblemDialog *editor, int row, int column, const QString &text) {
    editor->table->setCurrentCell(row, column);
    typeText(text);
    return enterCell();
}

/// Replaces the text of edit by typing, as a user does after selecting it all.
void retype(QLineEdit *edit, const QString &text) {
    edit->setFocus();
    edit->selectAll();
    if (text.isEmpty()) key(Qt::Key_Backspace);
    typeText(text);
}

/// Puts the chain of line on the window as a paste.
void paste(const QString &line) {
    QGuiApplication::clipboard()->setText(line);
    QTest::keyClick(form, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(chainLine(), line);
}

void undo() {
    QTest::keyClick(form, Qt::Key_Z, Qt::ControlModifier);
}

/// The editor's line edit that a row of a data table names; none for a cell of the table.
QLineEdit *editNamed(TProblemDialog *editor, const QString &name) {
    if (name == "base") return editor->baseEdit;
    if (name == "fact") return editor->factValue;
    if (name == "force") return editor->forceUnit;
    return nullptr;
}

const QString textbook =
    QStringLiteral("mode=loads base=12 height=-3 positions=4,8 loads=6,6 depth=1:4");

}  // namespace

// The problem editor over the window, driven by keys and by its widgets and read through the
// window's view: the chain follows the cells while it is open, OK keeps one change to undo,
// Cancel gives the chain back.
class TestEditor : public QObject {
    Q_OBJECT

  private slots:
    // A window of its own for each test: its undo stack holds only what the test does.
    void init() { QVERIFY(openForm()); }
    void cleanup() { closeForm(); }

    /// A five-segment chain on an uneven span, by keys alone: base, height, two segments added
    /// to the three, the lengths and the loads typed, Enter for OK.
    void lengthsByKeys() {
        TProblemDialog *editor = openEditor();
        QVERIFY(editor);
        QCOMPARE(QApplication::focusWidget(), editor->baseEdit);
        typeText("16");
        key(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), editor->heightEdit);
        typeText("2");
        QVERIFY(tabTo(editor->table));
        QCOMPARE(editor->table->currentRow(), 0);
        // A button's letter clicks it the way a click of the mouse shows, a moment later;
        // Insert in the table at once.
        key(Qt::Key_A, Qt::AltModifier);
        QTRY_COMPARE(editor->table->rowCount(), 4);
        key(Qt::Key_Insert);
        QCOMPARE(editor->table->rowCount(), 5);
        QCOMPARE(editor->countLabel->text(), QStringLiteral("5 segments"));
        for (int i = 0; i < 4; ++i) key(Qt::Key_Up);
        for (const char *length : {"4", "3", "5", "3.5", "4,5"}) {
            typeText(QString::fromLatin1(length));
            QVERIFY(enterCell());
            key(Qt::Key_Down);
        }
        for (int i = 0; i < 4; ++i) key(Qt::Key_Up);
        key(Qt::Key_Right);
        for (const char *load : {"1", "2", "3", "2"}) {
            typeText(QString::fromLatin1(load));
            QVERIFY(enterCell());
            key(Qt::Key_Down);
        }
        QCOMPARE(editor->refusal(), QString());
        const QString edited =
            QStringLiteral("mode=loads base=16 height=2 lengths=4,3,5,3.5,4.5 loads=1,2,3,2");
        QCOMPARE(chainLine(), edited);
        key(Qt::Key_Return);
        QTRY_VERIFY(!shownEditor());
        QCOMPARE(chainLine(), edited);
        QCOMPARE(chain().eq.status, TEquilibriumStatus::hanging);
        QCOMPARE(shownMessage(), countNote(5));
    }

    /// A textbook statement by widgets: loads 6 and 6 at 4 and 8 on a span of 12 whose second
    /// support lies 3 lower, joint 1 at a depth of 4; the chain hangs through (4, 4) and (8, 5).
    void positionsAndADepth() {
        TProblemDialog *editor = openEditor();
        QVERIFY(editor);
        retype(editor->baseEdit, "12");
        retype(editor->heightEdit, "-3");
        editor->byPositionsRadio->click();
        QVERIFY(editor->table->isColumnHidden(TProblemDialog::lengthColumn));
        QVERIFY(!editor->table->isColumnHidden(TProblemDialog::positionColumn));
        QVERIFY(editor->factJoint->isEnabled());
        editor->factKind->setCurrentIndex(static_cast<int>(TFactKind::depth));
        editor->factJoint->setValue(1);
        editor->table->setFocus();
        QVERIFY(typeCell(editor, 0, TProblemDialog::positionColumn, "4"));
        QVERIFY(typeCell(editor, 1, TProblemDialog::positionColumn, "8"));
        QVERIFY(typeCell(editor, 0, TProblemDialog::loadColumn, "6"));
        QVERIFY(typeCell(editor, 1, TProblemDialog::loadColumn, "6"));
        retype(editor->factValue, "4");
        QCOMPARE(editor->refusal(), QString());
        QTest::mouseClick(editor->buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        QTRY_VERIFY(!shownEditor());
        QCOMPARE(chainLine(), textbook);
        const auto &joints = chain().eq.joints;
        QCOMPARE(joints.size(), std::size_t(4));
        QVERIFY(std::abs(joints[1].x - 4) < 1e-9 && std::abs(joints[1].y - 4) < 1e-9);
        QVERIFY(std::abs(joints[2].x - 8) < 1e-9 && std::abs(joints[2].y - 5) < 1e-9);
    }

    /// Another statement keeps the shape the window shows: the loads' positions are the joints'
    /// places, the fact is the shape's; bars take no positions.
    void restatedKeepsTheShape() {
        paste(textbook);
        const std::vector<TVector> joints(chain().eq.joints.begin(), chain().eq.joints.end());
        TProblemDialog *editor = openEditor();
        QVERIFY(editor);
        const auto sameShape = [&joints] {
            for (std::size_t j = 0; j < joints.size(); ++j)
                if (std::abs(chain().eq.joints[j].x - joints[j].x) > 1e-3 ||
                    std::abs(chain().eq.joints[j].y - joints[j].y) > 1e-3)
                    return false;
            return true;
        };
        editor->factKind->setCurrentIndex(static_cast<int>(TFactKind::pull));
        QCOMPARE(editor->factValue->text(), QStringLiteral("8"));
        QVERIFY(!editor->factJoint->isEnabled());
        QVERIFY(sameShape());
        key(Qt::Key_G, Qt::AltModifier);
        QTRY_VERIFY(editor->byLengthsRadio->isChecked());
        QCOMPARE(editor->table->item(0, TProblemDialog::lengthColumn)->text(),
                 QStringLiteral("5.657"));
        QVERIFY(sameShape());
        key(Qt::Key_B, Qt::AltModifier);
        QTRY_VERIFY(editor->table->isColumnHidden(TProblemDialog::loadColumn));
        QVERIFY(!editor->byPositionsRadio->isEnabled());
        QCOMPARE(editor->table->verticalHeaderItem(0)->text(), QStringLiteral("bar-1"));
        QCOMPARE(chainLine(),
                 QStringLiteral("mode=bars base=12 height=-3 lengths=5.657,4.123,4.472"));
        key(Qt::Key_Escape);
        QTRY_VERIFY(!shownEditor());
        QCOMPARE(chainLine(), textbook);
    }

    /// A cell the model refuses says why beside the table and is marked; OK and Enter do nothing
    /// and the window keeps the last problem the model took, until the cell is mended.
    void refusedCell_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("words");
        QTest::addColumn<bool>("marked");
        QTest::addColumn<QString>("shown");
        const int length = TProblemDialog::lengthColumn;
        const int position = TProblemDialog::positionColumn;
        QTest::newRow("not a number") << startLine << "" << 1 << length << "1x"
                                      << "line-2: '1x' is not a number" << true
                                      << "mode=loads base=20 lengths=10,1,10 loads=1,1";
        QTest::newRow("no length") << startLine << "" << 1 << length << "0"
                                   << "line-2: a finite positive number" << true << startLine;
        QTest::newRow("no base") << startLine << "base" << 0 << 0 << ""
                                 << "base: no number" << true << startLine;
        QTest::newRow("positions out of order")
            << textbook << "" << 1 << position << "3"
            << "positions: 3 does not lie beyond 4, the position before it" << false << textbook;
        QTest::newRow("a depth above the chord")
            << textbook << "fact" << 0 << 0 << "0.5"
            << "depth=1:0.5: joint 1 must lie more than 1 below support 1" << false << textbook;
        QTest::newRow("a force without a length")
            << startLine << "force" << 0 << 0 << "kN"
            << "units: a force word and a length word, or neither" << true << startLine;
    }

    void refusedCell() {
        QFETCH(QString, start);
        QFETCH(QString, where);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QString, words);
        QFETCH(bool, marked);
        QFETCH(QString, shown);
        if (start != startLine) paste(start);
        TProblemDialog *editor = openEditor();
        QVERIFY(editor);
        QLineEdit *edit = editNamed(editor, where);
        const QString before = edit ? edit->text() : editor->table->item(row, column)->text();
        const auto isMarked = [=] {
            return edit ? edit->palette().color(QPalette::Base) !=
                              QApplication::palette(edit).color(QPalette::Base)
                        : editor->cellRefused(row, column);
        };
        if (edit) {
            retype(edit, typed);
        } else {
            editor->table->setFocus();
            editor->table->setCurrentCell(row, column);
            typeText(typed);
            // Judged as it is typed, before Enter.
            QCOMPARE(editor->refusal(), words);
            QCOMPARE(isMarked(), marked);
            QVERIFY(enterCell());
        }
        QCOMPARE(editor->refusal(), words);
        QCOMPARE(isMarked(), marked);
        QVERIFY(!editor->problem());
        QVERIFY(!editor->buttons->button(QDialogButtonBox::Ok)->isEnabled());
        key(Qt::Key_Return);
        QVERIFY(shownEditor());
        QCOMPARE(chainLine(), shown);
        // Mended, the cell is taken again.
        if (edit)
            retype(edit, before);
        else
            QVERIFY(typeCell(editor, row, column, before));
        QCOMPARE(editor->refusal(), QString());
        QVERIFY(!isMarked());
        QVERIFY(editor->buttons->button(QDialogButtonBox::Ok)->isEnabled());
        QCOMPARE(chainLine(), start);
        key(Qt::Key_Escape);
        QTRY_VERIFY(!shownEditor());
    }

    /// The diagram and the forces view show each problem the model takes while the editor is
    /// open, the same pictures as the chain kept after OK; none of it is a change to undo.
    void livePreview() {
        QTest::keyClick(form, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(ui().forcesView->isVisible());
        const QImage before = view().diagram;
        TProblemDialog *editor = openEditor();
        QVERIFY(editor);
        typeText("16");
        QCOMPARE(problem().base, 16.0);
        QVERIFY(view().diagram != before);
        QVERIFY(shownEditor());
        editor->table->setFocus();
        QVERIFY(typeCell(editor, 1, TProblemDialog::lengthColumn, "8"));
        QVERIFY(typeCell(editor, 0, TProblemDialog::loadColumn, "3"));
        const QString edited = QStringLiteral("mode=loads base=16 lengths=10,8,10 loads=3,1");
        QCOMPARE(chainLine(), edited);
        const QImage previewed = view().diagram;
        const QString forces = ui().forcesView->table->text();
        key(Qt::Key_Return);
        QTRY_VERIFY(!shownEditor());
        QCOMPARE(chainLine(), edited);
        QCOMPARE(view().diagram, previewed);
        QCOMPARE(ui().forcesView->table->text(), forces);
    }

    /// OK keeps the edit as one change: Ctrl+Z gives back the chain as it was before the
    /// editor opened, Ctrl+Y the edit again. An editor left unchanged keeps no change.
    void okIsOneUndoStep() {
        paste(QStringLiteral("mode=bars base=15 lengths=6,6,6,6"));
        TProblemDialog *editor = openEditor();
        QVERIFY(editor);
        key(Qt::Key_Return);
        QTRY_VERIFY(!shownEditor());
        undo();
        QCOMPARE(chainLine(), startLine);
        QTest::keyClick(form, Qt::Key_Y, Qt::ControlModifier);

        editor = openEditor();
        QVERIFY(editor);
        typeText("14");
        editor->table->setFocus();
        // Insert while a cell is being typed into splits the segment as typed.
        editor->table->setCurrentCell(0, TProblemDialog::lengthColumn);
        typeText("5");
        key(Qt::Key_Insert);
        QCOMPARE(editor->table->rowCount(), 5);
        key(Qt::Key_Delete);
        key(Qt::Key_Delete);
        QCOMPARE(editor->table->rowCount(), 3);
        QTest::mouseClick(editor->linesRadio, Qt::LeftButton);
        const QString edited = QStringLiteral("mode=loads base=14 lengths=2.5,14.5,6 loads=1,1");
        QCOMPARE(chainLine(), edited);
        key(Qt::Key_Return);
        QTRY_VERIFY(!shownEditor());
        QCOMPARE(chainLine(), edited);
        QCOMPARE(shownMessage(), QString());
        QVERIFY(ui().countBtn1->isChecked());
        undo();
        QCOMPARE(chainLine(), QStringLiteral("mode=bars base=15 lengths=6,6,6,6"));
        QVERIFY(ui().countBtn2->isChecked());
        QTest::keyClick(form, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(chainLine(), edited);
    }

    /// Escape and Cancel give back the chain as it was, with no change to undo; Escape in a
    /// cell first gives back the cell.
    void cancelGivesBack_data() {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("Escape") << true;
        QTest::newRow("Cancel") << false;
    }

    void cancelGivesBack() {
        QFETCH(bool, byEscape);
        paste(QStringLiteral("mode=loads base=16 lengths=6,8,6 loads=3,5"));
        TProblemDialog *editor = openEditor();
        QVERIFY(editor);
        typeText("18");
        editor->table->setFocus();
        editor->table->setCurrentCell(0, TProblemDialog::lengthColumn);
        typeText("7");
        QCOMPARE(chainLine(), QStringLiteral("mode=loads base=18 lengths=7,8,6 loads=3,5"));
        key(Qt::Key_Escape);
        QVERIFY(shownEditor());
        QCOMPARE(editor->table->item(0, TProblemDialog::lengthColumn)->text(), QStringLiteral("6"));
        QCOMPARE(chainLine(), QStringLiteral("mode=loads base=18 lengths=6,8,6 loads=3,5"));
        if (byEscape)
            key(Qt::Key_Escape);
        else
            QTest::mouseClick(editor->buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        QTRY_VERIFY(!shownEditor());
        QCOMPARE(chainLine(), QStringLiteral("mode=loads base=16 lengths=6,8,6 loads=3,5"));
        undo();
        QCOMPARE(chainLine(), startLine);
    }

    /// A double click on the diagram opens the editor with the chain as it stands; the rows
    /// stop at the table's ends.
    void doubleClickOpens() {
        paste(QStringLiteral("mode=bars base=15 lengths=6,6"));
        QTest::mouseDClick(ui().PaintBox1, Qt::LeftButton, {}, QPoint(200, 200));
        TProblemDialog *editor = nullptr;
        QTRY_VERIFY((editor = shownEditor()) != nullptr && editor->isActiveWindow());
        QCOMPARE(editor->table->rowCount(), 2);
        QVERIFY(editor->barsRadio->isChecked());
        QVERIFY(editor->addButton->isEnabled());
        QVERIFY(!editor->removeButton->isEnabled());
        for (int i = 2; i < dialogMaxSegments; ++i) {
            editor->table->setCurrentCell(7 * i % editor->table->rowCount(), 0);
            editor->addButton->click();
        }
        QCOMPARE(editor->table->rowCount(), dialogMaxSegments);
        QVERIFY(!editor->addButton->isEnabled());
        QCOMPARE(lineCount(problem()), dialogMaxSegments);
        key(Qt::Key_Escape);
        QTRY_VERIFY(!shownEditor());
        QCOMPARE(chainLine(), QStringLiteral("mode=bars base=15 lengths=6,6"));
    }

    /// A fact stays with the joint it was given to when a segment is split before, at or after
    /// it: the joint at 8 carrying 7 keeps its depth of 5 under its new number, also where the
    /// statement is by lengths meanwhile, and another joint asked for and this one again gives
    /// the value back.
    void factKeepsItsJoint_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("byLengths");
        QTest::addColumn<int>("joint");
        QTest::newRow("split before") << 0 << false << 3;
        QTest::newRow("split at its joint") << 1 << false << 3;
        QTest::newRow("split after") << 2 << false << 2;
        QTest::newRow("by lengths, split before") << 0 << true << 3;
        QTest::newRow("by lengths, split after") << 2 << true << 2;
    }

    void factKeepsItsJoint() {
        QFETCH(int, row);
        QFETCH(bool, byLengths);
        QFETCH(int, joint);
        paste(QStringLiteral("mode=loads base=12 positions=4,8 loads=6,7 depth=2:5"));
        TProblemDialog *editor = openEditor();
        QVERIFY(editor);
        if (byLengths) editor->byLengthsRadio->click();
        editor->table->setCurrentCell(row, TProblemDialog::loadColumn);
        editor->addButton->click();
        QCOMPARE(editor->table->rowCount(), 4);
        if (byLengths) editor->byPositionsRadio->click();
        QCOMPARE(editor->factJoint->value(), joint);
        QCOMPARE(problem().fact->joint, joint);
        QCOMPARE(editor->table->item(joint - 1, TProblemDialog::loadColumn)->text(),
                 QStringLiteral("7"));
        if (!byLengths) {
            QCOMPARE(problem().positions[joint], 8.0);
            QCOMPARE(editor->factValue->text(), QStringLiteral("5"));
            editor->factJoint->setValue(joint == 2 ? 3 : 2);
            editor->factJoint->setValue(joint);
            QCOMPARE(editor->factValue->text(), QStringLiteral("5"));
        }
        key(Qt::Key_Escape);
        QTRY_VERIFY(!shownEditor());
    }

    /// Every cell of the table is reached by the arrow keys, and a value typed lands in the cell
    /// it was typed in; the last row's joint is support 2, whose cells take nothing typed.
    void everyCellByKeys_data() {
        QTest::addColumn<QString>("start");
        QTest::newRow("lengths") << startLine;
        QTest::newRow("positions") << textbook;
        QTest::newRow("bars") << QStringLiteral("mode=bars base=15 lengths=6,6,6,6");
    }

    void everyCellByKeys() {
        QFETCH(QString, start);
        if (start != startLine) paste(start);
        TProblemDialog *editor = openEditor();
        QVERIFY(editor);
        QTableWidget *table = editor->table;
        QVERIFY(tabTo(table));
        QList<int> columns;
        for (int column = 0; column < table->columnCount(); ++column)
            if (!table->isColumnHidden(column)) columns << column;
        const auto texts = [table] {
            QStringList all;
            for (int row = 0; row < table->rowCount(); ++row)
                for (int column = 0; column < table->columnCount(); ++column)
                    all << table->item(row, column)->text();
            return all;
        };
        for (int row = 0; row < table->rowCount(); ++row)
            for (int at = 0; at < columns.size(); ++at) {
                table->setCurrentCell(0, columns[0]);
                for (int i = 0; i < row; ++i) key(Qt::Key_Down);
                for (int i = 0; i < at; ++i) key(Qt::Key_Right);
                QCOMPARE(table->currentRow(), row);
                QCOMPARE(table->currentColumn(), columns[at]);
                const QTableWidgetItem *item = table->currentItem();
                const QStringList before = texts();
                const QString line = chainLine();
                typeText("7");
                if (item->flags() & Qt::ItemIsEditable) {
                    QVERIFY(enterCell());
                    QCOMPARE(item->text(), QStringLiteral("7"));
                } else {
                    QCOMPARE(texts(), before);
                    QCOMPARE(chainLine(), line);
                    QCOMPARE(table->currentItem(), item);
                }
            }
        key(Qt::Key_Escape);
        QTRY_VERIFY(!shownEditor());
    }

    /// Each input of the editor has an accessible name of its own.
    void namedApart() {
        TProblemDialog *editor = openEditor();
        QVERIFY(editor);
        // The controls Tab can reach, whole: a spin box's or a list's own parts are not asked.
        QList<QWidget *> inputs;
        for (QWidget *widget : editor->findChildren<QWidget *>()) {
            const bool part = qobject_cast<QAbstractSpinBox *>(widget->parentWidget()) ||
                              qobject_cast<QComboBox *>(widget->parentWidget()) ||
                              qobject_cast<QAbstractScrollArea *>(widget->parentWidget());
            if (!part && widget->window() == editor && (widget->focusPolicy() & Qt::TabFocus))
                inputs << widget;
        }
        QVERIFY(inputs.contains(editor->factJoint) && inputs.contains(editor->factValue));
        QHash<QString, QString> named;
        for (QWidget *input : inputs) {
            const QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(input);
            QVERIFY(accessible);
            const QString name = accessible->text(QAccessible::Name);
            const QString what = QString::fromLatin1(input->metaObject()->className());
            QVERIFY2(!name.isEmpty(), qPrintable(what));
            QVERIFY2(!named.contains(name),
                     qPrintable(what + QStringLiteral(" and ") + named.value(name) +
                                QStringLiteral(" are both ") + name));
            named.insert(name, what);
        }
        key(Qt::Key_Escape);
        QTRY_VERIFY(!shownEditor());
    }

    /// The edit button beside reset opens the editor as Ctrl+E does, takes no keyboard focus
    /// from the window and names itself for a screen reader.
    void editButtonOpens() {
        QPushButton *button = ui().editBtn;
        QVERIFY(button->isVisible());
        QCOMPARE(button->focusPolicy(), Qt::NoFocus);
        QCOMPARE(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name),
                 QStringLiteral("edit chain"));
        QVERIFY(button->toolTip().contains(QStringLiteral("Ctrl+E")));
        QTest::mouseClick(button, Qt::LeftButton);
        TProblemDialog *editor = nullptr;
        QTRY_VERIFY((editor = shownEditor()) != nullptr && editor->isActiveWindow());
        QCOMPARE(QApplication::focusWidget(), editor->baseEdit);
        key(Qt::Key_Escape);
        QTRY_VERIFY(!shownEditor());
        QCOMPARE(chainLine(), startLine);
    }

    /// Where the editor stands on a 1024 × 768 screen, its frame 2 wide and its title bar 20:
    /// right of the diagram, left of it, or where neither side has room, over the screen's
    /// right edge; as high as the diagram, within the screen.
    void placedBesideTheDiagram_data() {
        QTest::addColumn<QRect>("diagram");
        QTest::addColumn<QRect>("placed");
        QTest::newRow("room on the right") << QRect(7, 66, 600, 693) << QRect(609, 73, 413, 693);
        QTest::newRow("room on the left only")
            << QRect(400, 66, 600, 500) << QRect(2, 86, 396, 600);
        QTest::newRow("room on neither side") << QRect(7, 66, 900, 693) << QRect(848, 73, 174, 693);
    }

    void placedBesideTheDiagram() {
        QFETCH(QRect, diagram);
        QFETCH(QRect, placed);
        QCOMPARE(TProblemDialog::besideDiagram(QRect(0, 0, 1024, 768), diagram, QSize(174, 595),
                                               QSize(440, 600), QMargins(2, 20, 2, 2)),
                 placed);
    }

    /// The editor stands on its screen and fits a 1024 × 768 one with its frame, and Tab passes
    /// through its inputs in the order they stand.
    void fitsAndTabs() {
        TProblemDialog *editor = openEditor();
        QVERIFY(editor);
        QVERIFY(editor->screen()->availableGeometry().contains(editor->frameGeometry()));
        QVERIFY(editor->minimumSizeHint().width() <= 880 &&
                editor->minimumSizeHint().height() <= 660);
        const QList<const QWidget *> order{editor->baseEdit,
                                           editor->heightEdit,
                                           editor->byLengthsRadio,
                                           editor->table,
                                           editor->addButton,
                                           editor->removeButton,
                                           editor->forceUnit,
                                           editor->lengthUnit,
                                           editor->buttons->button(QDialogButtonBox::Ok),
                                           editor->buttons->button(QDialogButtonBox::Cancel)};
        for (const QWidget *expected : order) {
            QCOMPARE(QApplication::focusWidget(), expected);
            key(Qt::Key_Tab);
        }
        key(Qt::Key_Escape);
        QTRY_VERIFY(!shownEditor());
    }
};

QTEST_MAIN(TestEditor)
#include "test_problem_dialog.moc"
