// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/commands.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>

namespace Unit1 {

namespace {

/// A command's row: its menu text, its shortcuts (the first one shown in the menu) and whether
/// a line parts it from the row above.
struct TCommandRow {
    TCommand command;
    const char *text;
    QKeyCombination key;
    /// Another shortcut, or none.
    QKeyCombination otherKey;
    bool separated;
};

constexpr Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;

const TCommandRow commandRows[] = {
    {TCommand::undo, "Undo", ctrl | Qt::Key_Z, QKeyCombination(), false},
    {TCommand::redo, "Redo", ctrlShift | Qt::Key_Z, ctrl | Qt::Key_Y, false},
    {TCommand::copyChain, "Copy chain and diagram", ctrl | Qt::Key_C, QKeyCombination(), true},
    {TCommand::copyNumbers, "Copy numbers", ctrlShift | Qt::Key_C, QKeyCombination(), false},
    {TCommand::paste, "Paste chain", ctrl | Qt::Key_V, QKeyCombination(), false},
    {TCommand::open, "Open chain\u2026", ctrl | Qt::Key_O, QKeyCombination(), true},
    {TCommand::nextChain, "Next chain of the sheet", ctrl | Qt::Key_PageDown, QKeyCombination(),
     false},
    {TCommand::previousChain, "Previous chain of the sheet", ctrl | Qt::Key_PageUp,
     QKeyCombination(), false},
    {TCommand::save, "Save as\u2026", ctrl | Qt::Key_S, QKeyCombination(), false},
    {TCommand::saveChain, "Save this chain as\u2026", ctrlShift | Qt::Key_S, QKeyCombination(),
     false},
    {TCommand::print, "Print\u2026", ctrl | Qt::Key_P, QKeyCombination(), false},
    {TCommand::edit, "Edit chain\u2026", ctrl | Qt::Key_E, QKeyCombination(), true},
    {TCommand::keep, "Keep shape to compare", ctrl | Qt::Key_K, QKeyCombination(), false},
    {TCommand::forces, "Forces view", ctrl | Qt::Key_F, QKeyCombination(), true},
    {TCommand::help, "Help", QKeyCombination(Qt::Key_F1), QKeyCombination(), false},
};

}  // namespace

// The keypad's keys count as the main keyboard's.
std::optional<TCommand> keyCommand(const QKeyEvent &key) {
    const QKeyCombination pressed(key.modifiers() & ~Qt::KeypadModifier,
                                  static_cast<Qt::Key>(key.key()));
    for (const TCommandRow &row : commandRows)
        if (row.key == pressed ||
            (row.otherKey.key() != Qt::Key_unknown && row.otherKey == pressed))
            return row.command;
    return {};
}

// The shortcuts are written after a tab, which the menu shows in its column of shortcuts; as
// texts they do not take the keys from the window, which handles them itself.
QMenu *makeCommandMenu(QWidget *parent, std::function<void(TCommand)> run,
                       std::function<bool(TCommand)> enabled) {
    auto *menu = new QMenu(parent);
    for (const TCommandRow &row : commandRows) {
        if (row.separated) menu->addSeparator();
        const QString keys = QKeySequence(row.key).toString(QKeySequence::NativeText);
        QAction *action = menu->addAction(QString::fromUtf8(row.text) + QLatin1Char('\t') + keys);
        action->setData(static_cast<int>(row.command));
        QObject::connect(action, &QAction::triggered, menu,
                         [run, command = row.command] { run(command); });
    }
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, enabled] {
        for (QAction *action : menu->actions())
            if (!action->isSeparator())
                action->setEnabled(enabled(static_cast<TCommand>(action->data().toInt())));
    });
    return menu;
}

}  // namespace Unit1
