#pragma once

#include "Unit1.h"
#include "calc_unit.h"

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
