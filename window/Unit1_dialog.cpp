#include "window/Unit1.h"
#include "window/paint_box.h"
#include "window/problem_dialog.h"

// The problem editor beside the diagram: the chain follows its cells while it is open, and what
// it leaves is one change to undo.
namespace Unit1 {

using namespace calc_unit;

// The window shows each problem of the cells that the model takes, as it is typed, without a
// change to undo; OK keeps the last as one change from the chain as the dialog found it.
void TForm1::editChain() {
    // Not while support 2 is dragged: the release that ends the drag would not reach the window
    // under the dialog.
    if (editor.dragFrom) return;
    inputArrived();
    const TProblem before = editor.problem;
    auto *dialog = new TProblemDialog(before, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    const auto show = [this](const TProblem &problem) {
        TEditorState shown = editor;
        shown.problem = problem;
        showState(shown);
        showCount();
    };
    dialog->OnProblemChanged = show;
    dialog->placeBeside(ui.PaintBox1);
    connect(dialog, &QDialog::finished, this, [this, dialog, before, show](int result) {
        const std::optional<TProblem> edited = dialog->problem();
        if (result != QDialog::Accepted || !edited) {
            show(before);
            return;
        }
        // The chain shown is the edited one already: the editor goes back to the chain as
        // it was without drawing it, so that the change is made and kept by the one road.
        editor.problem = before;
        act(TReplaceAction{*edited, "edit"});
    });
    dialog->open();
}

}  // namespace Unit1
