// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/problem_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "model/chain_line.h"
#include "model/format.h"
#include "model/problem_edits.h"
#include "model/stepping.h"
#include "model/store.h"

namespace Unit1 {

using namespace calc_unit;

namespace {

/// The background of a value whose own number the model refuses.
const QColor refusedColour(255, 214, 214);

}  // namespace

/// The editor of a cell: each keystroke goes to OnTyped, so that a cell is judged as it is typed.
class TCellDelegate : public QStyledItemDelegate {
  public:
    explicit TCellDelegate(QObject *parent) : QStyledItemDelegate(parent) {
        connect(this, &QAbstractItemDelegate::closeEditor, this, [this] { open_ = nullptr; });
    }

    std::function<void(int row, int column, const QString &text)> OnTyped;
    /// Whether the cell is shown as one whose value the model refuses.
    std::function<bool(int row, int column)> IsRefused;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *line = qobject_cast<QLineEdit *>(editor)) {
            open_ = line;
            connect(line, &QLineEdit::textEdited, line,
                    [this, row = index.row(), column = index.column()](const QString &text) {
                        if (OnTyped) OnTyped(row, column, text);
                    });
        }
        return editor;
    }

    /// The cell being typed into, if any.
    QLineEdit *openEditor() const { return open_; }

    /// Ends the typing into a cell, if any, keeping what is typed.
    void finish() {
        if (!open_) return;
        QLineEdit *editor = open_;
        emit commitData(editor);
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
    }

  protected:
    // The mark is painted, not kept in the item: a change of an item's data puts it into the
    // editor open on it, over what is being typed.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (IsRefused && IsRefused(index.row(), index.column()))
            option->backgroundBrush = QBrush(refusedColour);
    }

  private:
    mutable QPointer<QLineEdit> open_;
};

namespace {

/// The dialog's widest and tallest: beside the diagram it needs no more.
constexpr int widest = 440;
constexpr int tallest = 640;
/// The dialog's own margins and the room between its parts, pixels: narrow, to stand beside the
/// diagram on a small screen.
constexpr int dialogMargin = 4;
constexpr int partSpacing = 4;
/// Lines the words of a refusal have room for before the table gives up some of its own.
constexpr int refusalLines = 2;
/// Characters the fact's list shows of its choice where the dialog is narrow; its list shows
/// them whole.
constexpr int factShownLength = 10;
/// Width of a unit's box at least, pixels: the box widens with the dialog.
constexpr int unitWidth = 30;

/// What the cells of the last row say, whose joint is support 2.
constexpr const char *supportCaption = "support 2";

/// What the fact's list offers, in TFactKind order.
constexpr const char *factCaptions[] = {"depth below support 1 of joint", "sag of joint",
                                        "horizontal pull H", "largest force", "whole length"};

QString numberText(double value) {
    return QString::fromStdString(shortestText(value));
}

std::string editText(const QLineEdit *edit) {
    return edit->text().toStdString();
}

bool ofJoint(TFactKind kind) {
    return kind == TFactKind::depth || kind == TFactKind::sag;
}

/// The name the model gives the fact in its words: "depth", "H", ...
std::string factName(TFactKind kind) {
    return std::string(factKeys[static_cast<std::size_t>(kind)]);
}

/// Why the model refuses text as the value of field by itself; nothing where it takes it.
std::optional<std::string> ownRefusal(TField field, bool loadsMode, const std::string &text) {
    if (std::optional<std::string> why = cellRefusal(fieldName(field, loadsMode), text)) return why;
    return fieldRefusal(field, loadsMode, *cellNumber(text));
}

void markEdit(QLineEdit *edit, bool refused) {
    QPalette palette = QApplication::palette(edit);
    if (refused) palette.setColor(QPalette::Base, refusedColour);
    edit->setPalette(palette);
}

/// A radio button of group, in column.
QRadioButton *radio(const QString &caption, QWidget *group, QBoxLayout *column) {
    auto *button = new QRadioButton(caption, group);
    // As wide as its caption, so that a click beside it is no click on it.
    column->addWidget(button, 0, Qt::AlignLeft);
    return button;
}

/// A line edit captioned by a label that names it, a row of form.
QLineEdit *labelledEdit(const QString &caption, QWidget *parent, QFormLayout *form) {
    auto *edit = new QLineEdit(parent);
    edit->setMinimumWidth(50);
    form->addRow(caption, edit);
    return edit;
}

/// A line edit for a unit's word captioned by a label that names it, in row.
QLineEdit *unitEdit(const QString &caption, QWidget *parent, QHBoxLayout *row) {
    auto *label = new QLabel(caption, parent);
    auto *edit = new QLineEdit(parent);
    edit->setMinimumWidth(unitWidth);
    label->setBuddy(edit);
    row->addWidget(label);
    row->addWidget(edit, 1);
    return edit;
}

/// A group box of parent titled title, its parts in a column with narrow margins.
QVBoxLayout *groupColumn(const QString &title, QWidget *parent, QVBoxLayout *into) {
    auto *box = new QGroupBox(title, parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(dialogMargin, partSpacing, dialogMargin, partSpacing);
    column->setSpacing(partSpacing);
    into->addWidget(box);
    return column;
}

/// A form in column whose long captions stand above their fields.
QFormLayout *formIn(QBoxLayout *column) {
    auto *form = new QFormLayout;
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setSpacing(partSpacing);
    column->addLayout(form);
    return form;
}

}  // namespace

TProblemDialog::TProblemDialog(const TProblem &problem, QWidget *parent)
    : QDialog(parent), lastTaken_(problem) {
    setObjectName(QStringLiteral("problemEditor"));
    setWindowTitle(QStringLiteral("Edit chain"));
    build();
    write(problem);
    connectInputs();
    resize(std::min(widest, sizeHint().width()), std::min(tallest, sizeHint().height()));
    baseEdit->setFocus();
    baseEdit->selectAll();
}

TProblemDialog::~TProblemDialog() {
    OnProblemChanged = nullptr;
    hide();
}

QRect TProblemDialog::besideDiagram(QRect available, QRect diagram, QSize minimum, QSize preferred,
                                    QMargins frame) {
    const int frameWidth = frame.left() + frame.right();
    const int frameHeight = frame.top() + frame.bottom();
    const int right = available.right() - diagram.right() - frameWidth;
    const int left = diagram.left() - available.left() - frameWidth;
    const int height = std::clamp(std::max(preferred.height(), diagram.height()), minimum.height(),
                                  std::max(minimum.height(), available.height() - frameHeight));
    const int top = std::clamp(
        diagram.top() + frame.top(), available.top() + frame.top(),
        std::max(available.top() + frame.top(), available.bottom() - frame.bottom() - height + 1));
    // Where neither side has room, over the right edge of the screen, where it covers least of
    // the diagram and none of its left.
    int width = minimum.width();
    int x = available.right() - frame.right() - width + 1;
    if (right >= minimum.width()) {
        width = std::min(preferred.width(), right);
        x = diagram.right() + 1 + frame.left();
    } else if (left >= minimum.width()) {
        width = std::min(preferred.width(), left);
        x = diagram.left() - frame.right() - width;
    }
    return {x, top, width, height};
}

void TProblemDialog::placeBeside(const QWidget *diagram) {
    const QWidget *window = diagram->window();
    const QRect inner = window->geometry();
    const QRect outer = window->frameGeometry();
    // Before it is shown the dialog's frame is not known: the window's is taken for it.
    const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(),
                         outer.right() - inner.right(), outer.bottom() - inner.bottom());
    const QRect shown(diagram->mapToGlobal(QPoint(0, 0)), diagram->size());
    setGeometry(besideDiagram(diagram->screen()->availableGeometry(), shown, minimumSizeHint(),
                              size(), frame));
}

QString TProblemDialog::refusal() const {
    return refusalLabel->text();
}

// The widgets are made in the order Tab passes through them, in one column narrow enough to
// stand beside the diagram on a small screen.
void TProblemDialog::build() {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(dialogMargin, dialogMargin, dialogMargin, dialogMargin);
    layout->setSpacing(partSpacing);

    QVBoxLayout *mode = groupColumn(QStringLiteral("Chain"), this, layout);
    QWidget *modeBox = mode->parentWidget();
    linesRadio = radio(QStringLiteral("&lines with loads"), modeBox, mode);
    barsRadio = radio(QStringLiteral("&bars"), modeBox, mode);

    QVBoxLayout *supports = groupColumn(QStringLiteral("Supports"), this, layout);
    QFormLayout *supportsForm = formIn(supports);
    QWidget *supportsBox = supports->parentWidget();
    baseEdit = labelledEdit(QStringLiteral("bas&e"), supportsBox, supportsForm);
    auto *heightCaption = new QLabel(QStringLiteral("&height of support 2 above 1"), supportsBox);
    heightCaption->setWordWrap(true);
    heightEdit = new QLineEdit(supportsBox);
    heightCaption->setBuddy(heightEdit);
    supports->addWidget(heightCaption);
    supports->addWidget(heightEdit);

    QVBoxLayout *statement = groupColumn(QStringLiteral("Stated by"), this, layout);
    QWidget *statementBox = statement->parentWidget();
    byLengthsRadio = radio(QStringLiteral("len&gths"), statementBox, statement);
    byPositionsRadio = radio(QStringLiteral("load &positions and"), statementBox, statement);
    factKind = new QComboBox(statementBox);
    for (const char *caption : factCaptions) factKind->addItem(QString::fromLatin1(caption));
    factKind->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    factKind->setMinimumContentsLength(factShownLength);
    statement->addWidget(factKind);
    auto *factRow = new QHBoxLayout;
    factRow->setSpacing(partSpacing);
    factJoint = new QSpinBox(statementBox);
    factJoint->setMinimumWidth(factJoint->fontMetrics().horizontalAdvance(QStringLiteral("000")) +
                               2 * factJoint->fontMetrics().height());
    factRow->addWidget(factJoint);
    // Named apart: without a label of its own each of the three would take the group's title.
    factKind->setAccessibleName(QStringLiteral("fact"));
    factJoint->setAccessibleName(QStringLiteral("joint of the fact"));
    factRow->addWidget(new QLabel(QStringLiteral("="), statementBox));
    factValue = new QLineEdit(statementBox);
    factValue->setMinimumWidth(50);
    factValue->setAccessibleName(QStringLiteral("value of the fact"));
    factRow->addWidget(factValue, 1);
    statement->addLayout(factRow);

    auto *caption =
        new QLabel(QStringLiteral("&Table: a row for each segment and the joint at its end"), this);
    caption->setWordWrap(true);
    layout->addWidget(caption);
    table = new QTableWidget(0, columnCount, this);
    table->setToolTip(QStringLiteral(
        "Each row is a segment and the joint at its end, with its load and, stated by positions, "
        "its distance from support 1"));
    table->setHorizontalHeaderLabels(
        {QStringLiteral("length"), QStringLiteral("position"), QStringLiteral("load")});
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Tab leaves the table; the arrows move within it.
    table->setTabKeyNavigation(false);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                           QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    delegate_ = new TCellDelegate(table);
    table->setItemDelegate(delegate_);
    caption->setBuddy(table);
    table->setAccessibleName(QStringLiteral("segments"));
    // A key typed where no cell takes it goes nowhere, not to a cell whose text begins with it.
    table->installEventFilter(this);
    layout->addWidget(table, 1);
    refusalLabel = new QLabel(this);
    refusalLabel->setWordWrap(true);
    refusalLabel->setMinimumHeight(refusalLines * refusalLabel->fontMetrics().lineSpacing());
    refusalLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    refusalLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(refusalLabel);

    auto *rows = new QGridLayout;
    rows->setSpacing(partSpacing);
    addButton = new QPushButton(QStringLiteral("&Add segment"), this);
    addButton->setToolTip(
        QStringLiteral("Splits the segment of the current row in two halves (Insert)"));
    removeButton = new QPushButton(QStringLiteral("&Remove segment"), this);
    removeButton->setToolTip(
        QStringLiteral("Joins the segment of the current row with the next one; the last row "
                       "it takes away (Delete)"));
    // Enter is OK wherever no cell is being typed into.
    for (QPushButton *button : {addButton, removeButton}) button->setAutoDefault(false);
    countLabel = new QLabel(this);
    rows->addWidget(addButton, 0, 0);
    rows->addWidget(removeButton, 1, 0);
    rows->addWidget(countLabel, 2, 0);
    rows->setColumnStretch(1, 1);
    layout->addLayout(rows);

    auto *units = new QGroupBox(QStringLiteral("Units"), this);
    auto *unitsRow = new QHBoxLayout(units);
    unitsRow->setContentsMargins(dialogMargin, partSpacing, dialogMargin, partSpacing);
    unitsRow->setSpacing(partSpacing);
    forceUnit = unitEdit(QStringLiteral("&force"), units, unitsRow);
    forceUnit->setAccessibleName(QStringLiteral("force unit"));
    lengthUnit = unitEdit(QStringLiteral("le&ngth"), units, unitsRow);
    lengthUnit->setAccessibleName(QStringLiteral("length unit"));
    layout->addWidget(units);

    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    layout->addWidget(buttons);
}

void TProblemDialog::connectInputs() {
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        finishTyping();
        if (taken_) accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    for (QRadioButton *button : {linesRadio, barsRadio, byLengthsRadio, byPositionsRadio})
        connect(button, &QRadioButton::toggled, this, [this](bool on) {
            if (on) restate();
        });
    connect(factKind, &QComboBox::currentIndexChanged, this, [this] { restate(); });
    connect(factJoint, &QSpinBox::valueChanged, this, [this] { restate(); });
    for (QLineEdit *edit : {baseEdit, heightEdit, factValue, forceUnit, lengthUnit})
        connect(edit, &QLineEdit::textEdited, this, [this] { judge(); });
    connect(table, &QTableWidget::itemChanged, this, [this] { judge(); });
    delegate_->IsRefused = [this](int row, int column) { return cellRefused(row, column); };
    delegate_->OnTyped = [this](int row, int column, const QString &text) {
        live_ = TLiveCell{row, column, text};
        judge();
    };
    connect(delegate_, &QAbstractItemDelegate::closeEditor, this, [this] {
        live_.reset();
        judge();
    });
    connect(addButton, &QPushButton::clicked, this, [this] { changeRows(true); });
    connect(removeButton, &QPushButton::clicked, this, [this] { changeRows(false); });
    // In the table Insert and Delete do the same at once; a button's letter shows its click
    // first. Delete in a cell being typed into stays the cell's.
    for (const bool add : {true, false}) {
        auto *shortcut = new QShortcut(QKeySequence(add ? Qt::Key_Insert : Qt::Key_Delete), table,
                                       nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, add] { changeRows(add); });
    }
}

bool TProblemDialog::eventFilter(QObject *watched, QEvent *event) {
    if (watched == table && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<const QKeyEvent *>(event);
        const QTableWidgetItem *item = table->currentItem();
        const bool takesText = item && (item->flags() & Qt::ItemIsEditable);
        if (!takesText && !key->text().isEmpty() && key->text().at(0).isPrint() &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TProblemDialog::finishTyping() {
    delegate_->finish();
    live_.reset();
}

// The cells of values the problem does not hold are emptied, so that none of them passes for
// one of its values.
void TProblemDialog::write(const TProblem &problem) {
    writing_ = true;
    const int n = lineCount(problem);
    shown_.loadsMode = problem.loadsMode;
    shown_.byPositions = statedByPositions(problem);
    if (problem.fact) {
        shown_.kind = problem.fact->kind;
        if (problem.fact->joint > 0) shown_.joint = problem.fact->joint;
        factValue->setText(numberText(problem.fact->value));
    }
    shown_.joint = std::clamp(shown_.joint, 1, n - 1);
    (shown_.loadsMode ? linesRadio : barsRadio)->setChecked(true);
    (shown_.byPositions ? byPositionsRadio : byLengthsRadio)->setChecked(true);
    baseEdit->setText(numberText(problem.base));
    heightEdit->setText(numberText(problem.height));
    forceUnit->setText(QString::fromStdString(problem.units.force));
    lengthUnit->setText(QString::fromStdString(problem.units.length));
    factKind->setCurrentIndex(static_cast<int>(shown_.kind));
    factJoint->setRange(1, n - 1);
    factJoint->setValue(shown_.joint);
    {
        const QSignalBlocker blocker(table);
        table->setRowCount(n);
        // The last row ends at support 2, which has no load and no position of its own: its
        // cells say so and can be reached like any other, but take nothing typed.
        const auto put = [this](int row, int column, const QString &text, bool editable) {
            QTableWidgetItem *item = table->item(row, column);
            if (!item) {
                item = new QTableWidgetItem;
                table->setItem(row, column, item);
            }
            item->setText(editable ? text : QString::fromLatin1(supportCaption));
            item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled |
                           (editable ? Qt::ItemIsEditable : Qt::NoItemFlags));
            item->setForeground(editable ? QBrush() : QBrush(Qt::gray));
        };
        for (int k = 1; k <= n; ++k) {
            const bool joint = k < n;
            put(k - 1, lengthColumn,
                shown_.byPositions ? QString() : numberText(problem.lineLen[k]), true);
            put(k - 1, loadColumn,
                joint && shown_.loadsMode ? numberText(problem.loads[k]) : QString(), joint);
            put(k - 1, positionColumn,
                joint && shown_.byPositions ? numberText(problem.positions[k]) : QString(), joint);
        }
    }
    writing_ = false;
    showStatement();
    judge();
}

void TProblemDialog::showStatement() {
    table->setColumnHidden(lengthColumn, shown_.byPositions);
    table->setColumnHidden(loadColumn, !shown_.loadsMode);
    table->setColumnHidden(positionColumn, !shown_.byPositions);
    QStringList names;
    for (int k = 1; k <= table->rowCount(); ++k)
        names << QString::fromStdString(fieldName({TFieldKind::length, k}, shown_.loadsMode));
    table->setVerticalHeaderLabels(names);
    byPositionsRadio->setEnabled(shown_.loadsMode);
    factKind->setEnabled(shown_.byPositions);
    factValue->setEnabled(shown_.byPositions);
    factJoint->setEnabled(shown_.byPositions && ofJoint(shown_.kind));
    countLabel->setText(QStringLiteral("%1 segments").arg(table->rowCount()));
}

TProblemDialog::TStatement TProblemDialog::asked() const {
    TStatement statement;
    statement.loadsMode = linesRadio->isChecked();
    statement.byPositions = statement.loadsMode && byPositionsRadio->isChecked();
    statement.kind = static_cast<TFactKind>(factKind->currentIndex());
    statement.joint = factJoint->value();
    return statement;
}

void TProblemDialog::restate() {
    if (writing_) return;
    const TStatement next = asked();
    if (next == shown_) return;
    finishTyping();
    const TBuilt built = cellsProblem();
    if (!built.problem) {
        shown_ = next;
        showStatement();
        judge();
        return;
    }
    const TProblem &from = *built.problem;
    const TProblem to = next.loadsMode != shown_.loadsMode ? inMode(from, next.loadsMode)
                        : next.byPositions ? statedByPositionsAs(from, next.kind, next.joint)
                                           : statedByLengthsAs(from);
    shown_.kind = next.kind;
    shown_.joint = next.joint;
    write(to);
}

QString TProblemDialog::cellText(int row, int column) const {
    if (live_ && live_->row == row && live_->column == column) return live_->text;
    const QTableWidgetItem *item = table->item(row, column);
    return item ? item->text() : QString();
}

QString TProblemDialog::fieldText(TField field) const {
    switch (field.kind) {
        case TFieldKind::base:
            return baseEdit->text();
        case TFieldKind::height:
            return heightEdit->text();
        case TFieldKind::length:
            return cellText(field.index - 1, lengthColumn);
        case TFieldKind::load:
            return cellText(field.index - 1, loadColumn);
        case TFieldKind::position:
            return cellText(field.index - 1, positionColumn);
        case TFieldKind::delta:
            break;
    }
    return {};
}

// The fields are read in the order the model lists them, so that the first cell without a
// number is the one named.
TProblemDialog::TBuilt TProblemDialog::cellsProblem() const {
    const int n = table->rowCount();
    TProblem problem;
    problem.loadsMode = shown_.loadsMode;
    problem.lineLen = TSeries<double>(shown_.byPositions ? 0 : n, 0.0);
    problem.positions = TSeries<double>(shown_.byPositions ? n - 1 : 0, 0.0);
    problem.loads = TSeries<double>(shown_.loadsMode ? n - 1 : 0, 0.0);
    problem.units = {editText(forceUnit), editText(lengthUnit)};
    TBuilt built;
    const auto refused = [&built](const std::optional<std::string> &why) {
        if (why && built.notNumber.empty()) built.notNumber = *why;
        return why.has_value();
    };
    for (const TField field : problemFields(problem)) {
        const std::string text = fieldText(field).toStdString();
        if (!refused(cellRefusal(fieldName(field, problem.loadsMode), text)))
            problem = withValue(problem, field, *cellNumber(text));
    }
    if (shown_.byPositions) {
        TFact fact{shown_.kind, ofJoint(shown_.kind) ? shown_.joint : 0, 0};
        const std::string text = editText(factValue);
        if (!refused(cellRefusal(factName(shown_.kind), text))) fact.value = *cellNumber(text);
        problem.fact = fact;
    }
    if (built.notNumber.empty()) built.problem = problem;
    return built;
}

void TProblemDialog::judge() {
    if (writing_) return;
    const TBuilt built = cellsProblem();
    built_ = built.problem;
    std::optional<std::string> why;
    if (!built.notNumber.empty())
        why = built.notNumber;
    else if (!(why = problemRefusal(*built_)))
        why = unitsRefusal(built_->units);
    taken_.reset();
    if (!why) taken_ = built_;
    refusalLabel->setText(QString::fromStdString(why.value_or("")));
    buttons->button(QDialogButtonBox::Ok)->setEnabled(taken_.has_value());
    const int k = currentSegment();
    addButton->setEnabled(built_ && segmentSplit(*built_, k));
    removeButton->setEnabled(built_ && segmentsJoined(*built_, k));
    markCells();
    if (taken_ && *taken_ != lastTaken_) {
        lastTaken_ = *taken_;
        if (OnProblemChanged) OnProblemChanged(*taken_);
    }
}

bool TProblemDialog::cellRefused(int row, int column) const {
    const std::size_t at = static_cast<std::size_t>(row * columnCount + column);
    return at < refusedCells_.size() && refusedCells_[at];
}

void TProblemDialog::markCells() {
    const bool loadsMode = shown_.loadsMode;
    const TFieldKind kinds[columnCount] = {TFieldKind::length, TFieldKind::position,
                                           TFieldKind::load};
    refusedCells_.assign(static_cast<std::size_t>(table->rowCount() * columnCount), false);
    for (int row = 0; row < table->rowCount(); ++row)
        for (int column = 0; column < columnCount; ++column) {
            const QTableWidgetItem *item = table->item(row, column);
            refusedCells_[static_cast<std::size_t>(row * columnCount + column)] =
                item && !table->isColumnHidden(column) && (item->flags() & Qt::ItemIsEditable) &&
                ownRefusal({kinds[column], row + 1}, loadsMode,
                           cellText(row, column).toStdString());
        }
    table->viewport()->update();
    if (QLineEdit *typing = delegate_->openEditor(); typing && live_)
        markEdit(typing, cellRefused(live_->row, live_->column));
    markEdit(baseEdit,
             ownRefusal({TFieldKind::base, 0}, loadsMode, editText(baseEdit)).has_value());
    markEdit(heightEdit,
             ownRefusal({TFieldKind::height, 0}, loadsMode, editText(heightEdit)).has_value());
    markEdit(factValue,
             shown_.byPositions && cellRefusal(factName(shown_.kind), editText(factValue)));
    const bool units = unitsRefusal({editText(forceUnit), editText(lengthUnit)}).has_value();
    markEdit(forceUnit, units);
    markEdit(lengthUnit, units);
}

int TProblemDialog::currentSegment() const {
    const int row = table->currentRow();
    return row >= 0 ? row + 1 : table->rowCount();
}

void TProblemDialog::changeRows(bool add) {
    finishTyping();
    judge();
    if (!built_) return;
    const int k = currentSegment();
    const std::optional<TProblem> changed =
        add ? segmentSplit(*built_, k) : segmentsJoined(*built_, k);
    if (!changed) return;
    // The joint of the fact a statement by lengths keeps for later follows its joint too.
    const int n = table->rowCount();
    shown_.joint = add ? jointAfterSplit(shown_.joint, k) : jointAfterJoin(shown_.joint, k, n);
    int column = table->currentColumn();
    write(*changed);
    // The row after a split is the second half; after a join, the joined segment.
    const int row = add ? k : std::min(k, table->rowCount()) - 1;
    if (column < 0 || table->isColumnHidden(column))
        column = shown_.byPositions ? positionColumn : lengthColumn;
    table->setCurrentCell(row, column);
}

}  // namespace Unit1
