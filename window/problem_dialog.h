// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/problem.h"
#include "model/stepping.h"

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;

// The problem editor: a whole problem in Qt's own widgets, its values as text in cells. The
// dialog judges nothing itself: it makes a problem of its cells and asks the model, which says
// why it takes none, and what a row added or removed or a statement changed makes of it.
namespace Unit1 {

class TCellDelegate;

class TProblemDialog : public QDialog {
  public:
    /// The table's columns: each row is a segment and the joint at its end.
    enum TColumn { lengthColumn, positionColumn, loadColumn, columnCount };

    /// The cells of problem, which the model takes, over parent.
    TProblemDialog(const calc_unit::TProblem &problem, QWidget *parent);
    /// Hides first: a cell still being typed into ends while the dialog is whole, and tells
    /// nobody.
    ~TProblemDialog() override;

    /// Where a dialog stands beside diagram, within available (global pixels): the dialog's
    /// own rectangle, of minimum size at least, as wide as preferred at most and as high as
    /// the diagram or preferred, its frame's margins frame around it. Right of the diagram
    /// where there is room, else left of it, else over the screen's right edge.
    static QRect besideDiagram(QRect available, QRect diagram, QSize minimum, QSize preferred,
                               QMargins frame);
    /// Stands beside diagram, so that the chain it shows stays in sight.
    void placeBeside(const QWidget *diagram);

    /// The problem of the cells, as they are being typed, where the model takes it.
    const std::optional<calc_unit::TProblem> &problem() const { return taken_; }
    /// Why the model takes no problem of the cells; empty when it takes one.
    QString refusal() const;

    /// Whether the model refuses the value of the cell by itself; such a cell is marked.
    bool cellRefused(int row, int column) const;

    /// Runs with each problem of the cells that the model takes, when it is another than the
    /// last.
    std::function<void(const calc_unit::TProblem &)> OnProblemChanged;

    QRadioButton *linesRadio;
    QRadioButton *barsRadio;
    QLineEdit *baseEdit;
    QLineEdit *heightEdit;
    QRadioButton *byLengthsRadio;
    QRadioButton *byPositionsRadio;
    /// The fact of a statement by positions: its kind in TFactKind order, its joint, its value.
    QComboBox *factKind;
    QSpinBox *factJoint;
    QLineEdit *factValue;
    QTableWidget *table;
    QPushButton *addButton;
    QPushButton *removeButton;
    QLabel *countLabel;
    QLineEdit *forceUnit;
    QLineEdit *lengthUnit;
    /// Why the model takes no problem of the cells; empty while it takes one.
    QLabel *refusalLabel;
    QDialogButtonBox *buttons;

  protected:
    /// Keeps a key typed in a cell that takes no text from searching the table.
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    /// How the cells state their problem: what a problem is made of them by.
    struct TStatement {
        bool loadsMode = true;
        bool byPositions = false;
        calc_unit::TFactKind kind = calc_unit::TFactKind::depth;
        int joint = 1;
        bool operator==(const TStatement &) const = default;
    };
    /// A cell being typed into and its text so far.
    struct TLiveCell {
        int row;
        int column;
        QString text;
    };
    /// The problem of the cells, taken or not, or the first cell that holds no number.
    struct TBuilt {
        std::optional<calc_unit::TProblem> problem;
        std::string notNumber;
    };

    TCellDelegate *delegate_ = nullptr;
    TStatement shown_;
    std::optional<TLiveCell> live_;
    /// The numbers of the cells as a problem, which the model may refuse; none while a cell
    /// holds no number.
    std::optional<calc_unit::TProblem> built_;
    std::optional<calc_unit::TProblem> taken_;
    /// The last problem OnProblemChanged was given, or the one the dialog opened with.
    calc_unit::TProblem lastTaken_;
    /// cellRefused of each cell, row by row.
    std::vector<bool> refusedCells_;
    /// While true the widgets are being written, and their signals are no input.
    bool writing_ = false;

    void build();
    void connectInputs();
    /// Puts problem into every cell and widget, then judges it.
    void write(const calc_unit::TProblem &problem);
    /// Shows and hides the columns and widgets that shown_ uses.
    void showStatement();
    /// The statement the widgets ask for.
    TStatement asked() const;
    /// The widgets ask for another statement: what the model makes of the cells' problem in
    /// it, or the cells as they are where they make none.
    void restate();
    /// Makes a problem of the cells, asks the model, and says what it answers.
    void judge();
    TBuilt cellsProblem() const;
    /// The text of the cell of field of a problem in shown_'s statement.
    QString fieldText(calc_unit::TField field) const;
    QString cellText(int row, int column) const;
    /// Marks the cells whose own value the model refuses.
    void markCells();
    /// Takes the text of a cell being typed into as the cell's own.
    void finishTyping();
    /// Splits or joins the segment of the current row.
    void changeRows(bool add);
    int currentSegment() const;
};

}  // namespace Unit1
