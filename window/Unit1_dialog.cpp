#include <QScreen>
#include <algorithm>

#include "window/Unit1.h"
#include "window/problem_dialog.h"

// The problem dialog over the window: the chain follows its cells while it is open, and what it
// leaves is one change to undo.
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
    // Over the window's lower right, where it hides least of the chain, which hangs from the
    // supports at the top of the diagram; within the screen.
    const QRect screen = this->screen()->availableGeometry();
    const QRect window = frameGeometry();
    dialog->move(std::clamp(window.right() - dialog->width(), screen.left(),
                            std::max(screen.left(), screen.right() - dialog->width())),
                 std::clamp(window.bottom() - dialog->height(), screen.top(),
                            std::max(screen.top(), screen.bottom() - dialog->height())));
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
