#pragma once

#include <QTest>

#include "Unit1.h"
#include "calc_unit.h"
#include "chain_line.h"
#include "message_line.h"

// The one window a test drives, read only through its view.

/// The window under test; the test sets it while the window lives.
inline Unit1::TForm1 *form = nullptr;

inline Unit1::TForm1::TView view() {
    return form->view();
}

inline const Unit1::TForm1::TControls &ui() {
    return form->view().ui;
}

inline const calc_unit::TChain &chain() {
    return form->view().chain;
}

/// Makes the window under test and shows it; true once it is on the screen.
inline bool openForm() {
    form = new Unit1::TForm1;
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
    return QString::fromStdString(calc_unit::writeChainLine(chain()));
}

/// What the line of words says; empty while it is hidden.
inline QString shownMessage() {
    return ui().messageLine->isVisible() ? ui().messageLine->text() : QString();
}

/// The start-up chain as a line.
inline const QString startLine = QStringLiteral("mode=loads base=20 lengths=10,10,10 loads=1,1");
