// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTest>

#include "drawing/Unit1_drawing.h"
#include "model/calc_unit.h"
#include "model/chain_line.h"
#include "model/problem.h"
#include "model/solved_chain.h"
#include "tests/window/quick_window.h"
#include "window/Unit1.h"
#include "window/message_line.h"

// The one window a test drives, read only through its view.

/// The window under test; the test sets it while the window lives.
inline Unit1::TForm1 *form = nullptr;

inline Unit1::TForm1::TView view() {
    return form->view();
}

inline const Unit1::TForm1::TControls &ui() {
    return form->view().ui;
}

/// The chain the window shows, with both solvers' answers.
inline const calc_unit::TSolvedChain &chain() {
    return form->view().chain;
}

/// The problem the window shows.
inline const calc_unit::TProblem &problem() {
    return chain().problem;
}

/// The picture of the chain the window shows, made afresh from its answers.
inline Unit1::TChainPicture picture() {
    Unit1::TChainPicture made = Unit1::chainPicture(chain().problem, chain().step, chain().eq);
    made.kept = chain().kept;
    return made;
}

/// The diagram of the chain the window shows drawn afresh, at the resolution of the window's
/// own.
inline QImage freshDiagram() {
    QImage fresh(view().diagram.size(), QImage::Format_RGB32);
    fresh.setDevicePixelRatio(view().diagram.devicePixelRatio());
    {
        Unit1::TCanvas canvas(&fresh);
        Unit1::drawDiagram(canvas, picture(), Unit1::diagramWidth, Unit1::diagramHeight);
    }
    return fresh;
}

/// Makes the window under test and shows it; true once it is on the screen.
inline bool openForm() {
    form = quickForm();
    form->show();
    return QTest::qWaitForWindowExposed(form);
}

/// Deletes the window under test.
inline void closeForm() {
    delete form;
    form = nullptr;
}

/// The chain as the batch tool's line.
inline QString chainLine() {
    return QString::fromStdString(calc_unit::writeChainLine(problem()));
}

/// What the line of words says; empty while it is hidden.
inline QString shownMessage() {
    return ui().messageLine->isVisible() ? ui().messageLine->text() : QString();
}

/// The note that stands on the line of words while the boxes cannot show a chain of count
/// segments.
inline QString countNote(int count) {
    return QStringLiteral(
               "the chain has %1 segments: Ctrl+E edits it, the boxes step its base and the step")
        .arg(count);
}

/// The start-up chain as a line.
inline const QString startLine = QStringLiteral("mode=loads base=20 lengths=10,10,10 loads=1,1");

/// The model's words as the window shows them.
inline QString words(const std::string &text) {
    return QString::fromStdString(text);
}
