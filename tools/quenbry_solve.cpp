// SPDX-License-Identifier: GPL-3.0-or-later
#include <QGuiApplication>

#include "tools/command.h"
#include "tools/solve_line.h"

int main(int argc, char **argv) {
    // First of all: a closed standard descriptor would be handed to the next file opened, Qt's
    // event descriptor among them, and then read as input or written as output.
    if (!solve_tool::prepareProcess()) return solve_tool::statusFailed;
    // Qt sees no arguments, so that it takes none of the tool's (-platform, -reverse, ...).
    int qtArgc = 1;
    const auto app = solve_tool::makeOffscreenApp(qtArgc, argv);
    return solve_tool::runTool(argc, argv);
}
