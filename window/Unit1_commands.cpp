#include <QFileDialog>
#include <QMenu>
#include <QUndoStack>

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

/// The printed or saved page of chain: everything the window shows, with its title.
TPageContent paperSheet(const TSolvedChain &chain, const QString &elapsedText, bool forces) {
    return {chain, elapsedText, {forces, true}};
}

}  // namespace

void TForm1::runCommand(TCommand command) {
    switch (command) {
        case TCommand::undo:
            undoStack->undo();
            break;
        case TCommand::redo:
            undoStack->redo();
            break;
        case TCommand::copyChain:
            copyChain(editor.problem, *diagram);
            break;
        case TCommand::copyNumbers:
            copyText(tabSeparated(numberRows(chain)));
            break;
        case TCommand::paste:
            pasteChain();
            break;
        case TCommand::open: {
            QFileDialog *dialog = openDialog(this);
            connect(dialog, &QFileDialog::fileSelected, this,
                    [this](const QString &path) { openChainFile(path); });
            dialog->open();
            break;
        }
        case TCommand::save:
            saveAs();
            break;
        case TCommand::print:
            printing->print([this] {
                return paperSheet(chain, ui.kor7Timer1->ElapsedText(), ui.forcesView->isVisible());
            });
            break;
        case TCommand::edit:
            editChain();
            break;
        case TCommand::keep:
            act(TKeepAction{});
            break;
        case TCommand::nextChain:
            act(TTurnAction{1});
            break;
        case TCommand::previousChain:
            act(TTurnAction{-1});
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
    QString why;
    std::optional<TProblem> pasted = chainOfText(clipboardText(), why);
    if (!pasted) {
        ui.messageLine->say(QStringLiteral("paste: ") + why);
        return;
    }
    act(TReplaceAction{std::move(*pasted), "paste"});
}

bool TForm1::openChainFile(const QString &path) {
    QString why;
    std::optional<std::vector<TFileChain>> read = readChainFile(path, why);
    if (!read) {
        tellProblem(this, QStringLiteral("Chain not opened"),
                    QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), why));
        return false;
    }
    act(TOpenAction{std::move(*read)});
    return true;
}

void TForm1::startWith(const QString &path) {
    if (openChainFile(path)) undoStack->clear();
}

void TForm1::saveAs() {
    QFileDialog *dialog = saveDialog(this);
    connect(dialog, &QFileDialog::fileSelected, this,
            [this](const QString &path) { saveTo(path); });
    dialog->open();
}

void TForm1::saveTo(const QString &path) {
    std::function<bool(QIODevice &)> write;
    switch (saveKindOf(path)) {
        case TSaveKind::chain:
            write = [text = chainFileText(editor.problem)](QIODevice &file) {
                return file.write(text) == text.size();
            };
            break;
        case TSaveKind::numbers:
            write = [text = QByteArray::fromStdString(chainCsv(chain, ui.kor7Timer1->Elapsed()))](
                        QIODevice &file) { return file.write(text) == text.size(); };
            break;
        case TSaveKind::picture:
            write = [picture = page(false, paperScale), format = QFileInfo(path).suffix()](
                        QIODevice &file) { return picture.save(&file, qPrintable(format)); };
            break;
        case TSaveKind::pdf:
            write = [content = paperSheet(chain, ui.kor7Timer1->ElapsedText(),
                                          ui.forcesView->isVisible())](QIODevice &file) {
                return writePdf(file, content);
            };
            break;
        case TSaveKind::unknown:
            tellProblem(this, QStringLiteral("Not saved"),
                        QStringLiteral("%1: save as .chain, .png, .jpg, .pdf or .csv")
                            .arg(QDir::toNativeSeparators(path)));
            return;
    }
    if (const QString why = writeWhole(path, write); !why.isEmpty())
        tellProblem(this, QStringLiteral("Not saved"),
                    QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), why));
}

QImage TForm1::page(bool withTitle, double scale) const {
    return pageImage(chain, ui.kor7Timer1->ElapsedText(), {ui.forcesView->isVisible(), withTitle},
                     scale);
}

void TForm1::popupMenu(QPoint globalPos) {
    ui.contextMenu->popup(globalPos);
}

}  // namespace Unit1
