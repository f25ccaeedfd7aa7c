#include <QKeyEvent>

#include "window/Unit1.h"
#include "window/message_line.h"
#include "window/paint_box.h"
#include "window/speed_button.h"
#include "window/static_text.h"

// The road from an input to the window: every input is an action on the editor, whose next
// state the window shows; typed values are actions too, a key at a time.
namespace Unit1 {

using namespace calc_unit;

namespace {

/// Keys that only change what the next key types; they end no edit.
bool isModifierKey(int key) {
    switch (key) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_Meta:
        case Qt::Key_CapsLock:
        case Qt::Key_NumLock:
            return true;
        default:
            return false;
    }
}

/// A character typed without Ctrl, Alt or Meta: text, not a command.
bool typesText(const QKeyEvent &key) {
    return !key.text().isEmpty() && key.text().front().isPrint() &&
           !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

/// The number of the undo commands that merge: steps of one field, by a number of its own.
int stepId(const std::optional<TField> &field) {
    if (!field) return -1;
    return static_cast<int>(field->kind) * (maxSegments + 1) + field->index;
}

}  // namespace

// A change of the selection or the step ends a run of steps; a changed problem is solved and
// drawn.
void TForm1::act(const TAction &action) {
    const TEditorState before = editor;
    if (std::holds_alternative<TDragStartAction>(action) && !editor.dragFrom) dragBefore = editor;
    TEditorUpdate next = calc_unit::update(editor, action);
    showState(next.state);
    // A chain from elsewhere presses its count's button; the buttons press themselves.
    if (std::holds_alternative<TReplaceAction>(action)) showCount();
    if (!next.refusal.empty()) ui.messageLine->say(QString::fromStdString(next.refusal));
    if (!next.change) return;
    record(std::holds_alternative<TDragEndAction>(action) && dragBefore ? *dragBefore : before,
           *next.change);
    if (std::holds_alternative<TDragEndAction>(action)) dragBefore.reset();
}

void TForm1::showState(const TEditorState &state) {
    bool redraw =
        state.problem != editor.problem || state.kept != editor.kept || state.sheet != editor.sheet;
    // A drag that has ended, or been given up, lets the view fit the chain again.
    if (dragView && !state.dragFrom) {
        dragView.reset();
        ui.PaintBox1->setCursor(Qt::ArrowCursor);
        redraw = true;
    }
    const bool stepChanged = state.deltaIndex != editor.deltaIndex;
    editor = state;
    if (const std::uint8_t box = boxOf(editor.selected); box != selField && box != 0)
        selectField(box);
    if (stepChanged) setDelta(editor.deltaIndex);
    if (redraw)
        recalc();
    else
        showValues();
}

void TForm1::showCount() {
    (lineCount(editor.problem) == 4 ? ui.countBtn2 : ui.countBtn1)->setChecked(true);
}

void TForm1::record(TEditorState before, const TChange &change) {
    undoStack->push(new TChainChange(QString::fromStdString(change.what), std::move(before), editor,
                                     stepId(change.stepped), stepRun,
                                     [this](const TEditorState &state) {
                                         // What comes back starts a run of steps of its own.
                                         ++stepRun;
                                         showState(restored(editor, state));
                                         showCount();
                                     }));
}

// A hidden box (a load in bars mode, the fourth segment's with three) takes no typing: it
// could not show what is typed.
bool TForm1::typedKey(const QKeyEvent &key) {
    const QChar c = key.text().isEmpty() ? QChar() : key.text().front();
    const char character = c.toLatin1();
    if (!editor.typing) {
        if (!typesText(key) || !isTypingChar(character) ||
            !boxShown(editor.problem, editor.selected))
            return false;
        act(TTypeAction{character});
        return true;
    }
    switch (key.key()) {
        case Qt::Key_Backspace:
            act(TBackspaceAction{});
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            act(TApplyAction{});
            return true;
        case Qt::Key_Escape:
            act(TEscapeAction{});
            return true;
        default:
            break;
    }
    if (isModifierKey(key.key())) return true;
    // Characters that make no number (letters, a second point) are passed by.
    if (typesText(key)) {
        act(TTypeAction{character});
        return true;
    }
    act(TEscapeAction{});
    return false;
}

void TForm1::inputArrived() {
    if (editor.typing) act(TEscapeAction{});
    ui.messageLine->dismiss();
}

}  // namespace Unit1
