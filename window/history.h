#pragma once

#include <QString>
#include <QUndoCommand>
#include <cstdint>
#include <functional>

#include "model/editor.h"

// Undo and redo: each accepted change of the chain is a command that holds the window's state
// before and after it; the selection and the step follow the chain back and forth.
namespace Unit1 {

/// What an undo brings back: the editor as it was; its problem, selection and step return.
using TWindowState = calc_unit::TEditorState;

/// Changes the window keeps to undo: each holds two problems, and an afternoon of steps would
/// otherwise keep every one of them.
inline constexpr int undoLimit = 100;

class TChainChange : public QUndoCommand {
  public:
    /// A change from before to after, named what. A step of a box gives its field as stepField
    /// (-1 for any other change): steps of one box in one run merge into one change. show puts
    /// a state on the window; the change is made already when the command is pushed.
    TChainChange(const QString &what, TWindowState before, TWindowState after, int stepField,
                 unsigned run, std::function<void(const TWindowState &)> show);

    void undo() override;
    void redo() override;
    int id() const override { return stepField_; }
    bool mergeWith(const QUndoCommand *other) override;

  private:
    TWindowState before_;
    TWindowState after_;
    int stepField_;
    unsigned run_;
    std::function<void(const TWindowState &)> show_;
    /// The push's redo finds the change made.
    bool made_ = true;
};

}  // namespace Unit1
