// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/Unit1.h"
#include "window/paint_box.h"
#include "window/problem_dialog.h"

// The problem dialog beside the diagram: the chain follows its cells while it is open, and what
// it leaves is one change to undo.
namespace Unit1 {

using namespace calc_unit;

// The window shows each problem of the cells that the model takes, as it is typed, as the
// store's preview; OK keeps the last as one change from the chain as the dialog found it.
void TForm1::editChain() {
    inputArrived();
    auto *dialog = new TProblemDialog(store.problem, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->OnProblemChanged = [this](const TProblem &problem) {
        dispatch(TPreviewAction{problem});
    };
    dialog->placeBeside(ui.PaintBox1);
    connect(dialog, &QDialog::finished, this, [this, dialog](int result) {
        const std::optional<TProblem> edited = dialog->problem();
        if (result != QDialog::Accepted || !edited)
            dispatch(TPreviewAction{});
        else
            dispatch(TEditedAction{*edited});
    });
    dialog->open();
}

}  // namespace Unit1
