#include "window/history.h"

#include <utility>

namespace Unit1 {

TChainChange::TChainChange(const QString &what, TWindowState before, TWindowState after,
                           int stepField, unsigned run,
                           std::function<void(const TWindowState &)> show)
    : QUndoCommand(what),
      before_(std::move(before)),
      after_(std::move(after)),
      stepField_(stepField),
      run_(run),
      show_(std::move(show)) {}

void TChainChange::undo() {
    show_(before_);
}

void TChainChange::redo() {
    if (std::exchange(made_, false)) return;
    show_(after_);
}

// A run of steps that ends where it began is no change at all: the stack drops it.
bool TChainChange::mergeWith(const QUndoCommand *other) {
    const auto *next = static_cast<const TChainChange *>(other);
    if (next->run_ != run_) return false;
    after_ = next->after_;
    setObsolete(before_.problem == after_.problem);
    return true;
}

}  // namespace Unit1
