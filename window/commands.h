// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QKeyCombination>
#include <functional>
#include <optional>

class QKeyEvent;
class QMenu;
class QWidget;

// The window's commands beyond stepping, each with its shortcuts, and the menu that lists them
// all: one table for the keys and the menu.
namespace Unit1 {

enum class TCommand {
    undo,
    redo,
    copyChain,
    copyNumbers,
    paste,
    open,
    nextChain,
    previousChain,
    save,
    saveChain,
    print,
    edit,
    keep,
    forces,
    help
};

/// The command a key press asks for; nothing for every other key.
std::optional<TCommand> keyCommand(const QKeyEvent &key);
/// A popup menu of every command with its first shortcut. run runs a chosen command; enabled
/// says, as the menu opens, whether a command can run now.
QMenu *makeCommandMenu(QWidget *parent, std::function<void(TCommand)> run,
                       std::function<bool(TCommand)> enabled);

}  // namespace Unit1
