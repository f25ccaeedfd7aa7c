// SPDX-License-Identifier: GPL-3.0-or-later
#include <QFileDialog>
#include <QMenu>

#include "components/kor7components.h"
#include "drawing/Unit1_drawing.h"
#include "drawing/page.h"
#include "window/Unit1.h"
#include "window/chain_files.h"
#include "window/clipboard.h"
#include "window/forces_view.h"
#include "window/links.h"
#include "window/message_line.h"
#include "window/numbers.h"
#include "window/printing.h"
#include "window/speed_button.h"

// The commands beyond stepping: undo and redo, the clipboard, chain files, saving and printing,
// run from their keys or from the menu.
namespace Unit1 {

using namespace calc_unit;

namespace {

/// Device pixels to a layout pixel of a saved or printed picture: finer than the screen's, so
/// that a page shows no steps.
constexpr double paperScale = 2;

}  // namespace

// Most commands become one action each for dispatch, so they share its path for refusals and
// effects. Paste goes through pasteChain because the clipboard text has to be read first. Forces
// and help call their buttons' click handlers, so key, menu and button do the same thing.
void TForm1::runCommand(TCommand command) {
    switch (command) {
        case TCommand::undo:
            dispatch(TUndoAction{});
            break;
        case TCommand::redo:
            dispatch(TRedoAction{});
            break;
        case TCommand::copyChain:
            dispatch(TCopyChainAction{});
            break;
        case TCommand::copyNumbers:
            dispatch(TCopyNumbersAction{});
            break;
        case TCommand::paste:
            pasteChain();
            break;
        case TCommand::open:
            dispatch(TAskFileAction{TFileAsk::open});
            break;
        case TCommand::save:
            dispatch(TAskFileAction{TFileAsk::save});
            break;
        case TCommand::saveChain:
            dispatch(TAskFileAction{TFileAsk::saveChain});
            break;
        case TCommand::print:
            dispatch(TPrintAction{});
            break;
        case TCommand::edit:
            dispatch(TEditAction{});
            break;
        case TCommand::keep:
            dispatch(TKeepAction{});
            break;
        // The number is the direction of the turn: 1 for next, -1 for previous.
        case TCommand::nextChain:
            dispatch(TTurnAction{1});
            break;
        case TCommand::previousChain:
            dispatch(TTurnAction{-1});
            break;
        case TCommand::forces:
            forcesBtnClick();
            break;
        case TCommand::help:
            helpBtnClick();
            break;
    }
}

// ---- the clipboard and files ----

void TForm1::pasteChain() {
    // The action carries the text itself, as UTF-8, so whatever handles it needs no clipboard.
    dispatch(TPasteAction{clipboardText().toStdString()});
}

// True means that the file was read and its chains were dispatched; dispatch returns nothing, so a
// refusal by the store does not show in the result.
bool TForm1::openChainFile(const QString &path) {
    QString why;
    std::optional<std::vector<TFileChain>> read = readChainFile(path, why);
    if (!read) {
        tellProblem(this, QStringLiteral("Chain not opened"),
                    QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), why));
        return false;
    }
    // The chains are moved out, so read must not be used after this line.
    dispatch(TOpenAction{std::move(*read)});
    return true;
}

// Reads and reports as openChainFile does, but sends a different action. On failure it returns
// before dispatching, which leaves the current chain in place.
void TForm1::startWith(const QString &path) {
    QString why;
    std::optional<std::vector<TFileChain>> read = readChainFile(path, why);
    if (!read) {
        tellProblem(this, QStringLiteral("Chain not opened"),
                    QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), why));
        return;
    }
    dispatch(TStartWithAction{std::move(*read)});
}

// Both save kinds go to saveAs, with chainAlone true just for saveChain; open gets its own dialog.
void TForm1::askFile(TFileAsk ask) {
    if (ask != TFileAsk::open) {
        saveAs(ask == TFileAsk::saveChain);
        return;
    }
    QFileDialog *dialog = openDialog(this);
    // The answer comes by signal after this method has returned. If the user cancels, fileSelected
    // is not emitted and nothing is opened.
    connect(dialog, &QFileDialog::fileSelected, this,
            [this](const QString &path) { openChainFile(path); });
    dialog->open();
}

void TForm1::saveAs(bool chainAlone) {
    QFileDialog *dialog = saveDialog(this);
    // chainAlone is captured by value because the lambda runs after saveAs has returned.
    connect(dialog, &QFileDialog::fileSelected, this, [this, chainAlone](const QString &path) {
        if (chainAlone)
            dispatch(TSaveChainAction{path.toStdString()});
        else
            dispatch(TSaveAction{path.toStdString()});
    });
    dialog->open();
}

// The switch picks a writer and prepares its content; writeWhole then gets the path and that
// writer, so the failure message is shared by every kind that writes.
void TForm1::saveShown(const QString &path, TSaveKind kind) {
    std::function<bool(QIODevice &)> write;
    switch (kind) {
        case TSaveKind::numbers:
            // A short write counts as failure: if 300 of 500 bytes are taken, the sizes differ and
            // the result is false.
            write = [text = QByteArray::fromStdString(chainCsv(chain, ui.kor7Timer1->Elapsed()))](
                        QIODevice &file) { return file.write(text) == text.size(); };
            break;
        case TSaveKind::picture:
            // The file's suffix selects the image format: "a.b.png" gives "png". A format Qt
            // cannot write makes save return false.
            write = [picture = page(false, paperScale), format = QFileInfo(path).suffix()](
                        QIODevice &file) { return picture.save(&file, qPrintable(format)); };
            break;
        case TSaveKind::pdf:
            write = [content = TPageContent{chain,
                                            ui.kor7Timer1->ElapsedText(),
                                            {store.shown.forces, true}}](QIODevice &file) {
                return writePdf(file, content);
            };
            break;
        // These kinds set no writer, so they must leave here: calling an empty std::function
        // throws.
        case TSaveKind::chain:
        case TSaveKind::unknown:
            return;
    }
    // An empty string means success; any other text is the reason shown to the user.
    if (const QString why = writeWhole(path, write); !why.isEmpty())
        tellProblem(this, QStringLiteral("Not saved"),
                    QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), why));
}

QImage TForm1::page(bool withTitle, double scale) const {
    return pageImage(chain, ui.kor7Timer1->ElapsedText(), {store.shown.forces, withTitle}, scale);
}

// popup returns at once, without waiting for a choice, and takes screen coordinates, not the
// window's.
void TForm1::popupMenu(QPoint globalPos) {
    ui.contextMenu->popup(globalPos);
}

}  // namespace Unit1
