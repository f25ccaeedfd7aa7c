// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDir>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <type_traits>
#include <utility>

#include "components/kor7components.h"
#include "drawing/colours.h"
#include "drawing/page.h"
#include "window/chain_files.h"
#include "window/clipboard.h"
#include "window/forces_view.h"
#include "window/links.h"
#include "window/numbers.h"
#include "window/printing.h"

#include "window/Unit1.h"
#include "window/message_line.h"
#include "window/paint_box.h"
#include "window/speed_button.h"
#include "window/static_text.h"

// The road from an input to the window: every input is an action on the store, whose next
// value the window shows and whose effects it runs; typed values are actions too, a key at a
// time.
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

void setBoxColour(TStaticText *box, QColor colour) {
    QPalette palette = box->palette();
    palette.setColor(QPalette::Window, colour);
    box->setPalette(palette);
}

/// A character typed without Ctrl, Alt or Meta: text, not a command.
bool typesText(const QKeyEvent &key) {
    return !key.text().isEmpty() && key.text().front().isPrint() &&
           !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

}  // namespace

void TForm1::dispatch(const TAction &action) {
    TStoreUpdate next = calc_unit::update(store, action);
    store = std::move(next.store);
    // A count button presses itself, by a left click only.
    showStore(false, !std::holds_alternative<TCountAction>(action));
    if (!next.refusal.empty()) ui.messageLine->say(QString::fromStdString(next.refusal));
    run(next.effect);
}

// A changed chain is solved and drawn; a drag that has ended, or been given up, lets the view
// fit the chain again.
void TForm1::showStore(bool whole, bool pressCount) {
    // Nothing shown depends on the history: the store last shown is kept without it, so that an
    // input does not copy a hundred past states to compare with.
    THistory history = std::exchange(store.history, {});
    const TStore was = std::exchange(onScreen, store);
    store.history = std::move(history);
    const TProblem &problem = shownProblem(store);
    bool redraw =
        whole || problem != shownProblem(was) || store.kept != was.kept || store.sheet != was.sheet;
    bool overDiagram = false;
    if (whole || store.selected != was.selected) {
        if (const std::uint8_t box = boxOf(store.selected); box != 0) {
            if (const std::uint8_t old = boxOf(was.selected); old != 0)
                setBoxColour(fields[old], palette().color(QPalette::Window));
            setBoxColour(fields[box], colours::selectedColour);
        }
    }
    if (whole || store.drag.has_value() != was.drag.has_value()) {
        ui.PaintBox1->setCursor(store.drag ? Qt::ClosedHandCursor : Qt::ArrowCursor);
        redraw = redraw || !store.drag;
    }
    if (whole || store.processInfo != was.processInfo) {
        chain.processInfo = store.processInfo;
        ui.infocheck->setChecked(store.processInfo);
    }
    if (whole || store.shown != was.shown) {
        const QSignalBlocker trueShape(ui.forcesView->trueShapeCheck);
        const QSignalBlocker catenary(ui.forcesView->catenaryCheck);
        ui.forcesView->trueShapeCheck->setChecked(store.shown.trueShape);
        ui.forcesView->catenaryCheck->setChecked(store.shown.catenary);
        if (ui.forcesView->isHidden() == store.shown.forces) {
            ui.forcesView->setVisible(store.shown.forces);
            fitting.setForcesShown(store.shown.forces);
        }
        overDiagram = true;
    }
    if (whole || (pressCount && problem != shownProblem(was)))
        (buttonOfCount(problem) == 2 ? ui.countBtn2 : ui.countBtn1)->setChecked(true);
    if (redraw) {
        recalc();
        return;
    }
    showValues();
    if (overDiagram) redrawDiagram();
}

void TForm1::run(const TEffect &effect) {
    std::visit(
        [this](const auto &asked) {
            using E = std::decay_t<decltype(asked)>;
            if constexpr (std::is_same_v<E, TWriteTextEffect>) {
                const QString path = QString::fromStdString(asked.path);
                const QByteArray text = QByteArray::fromStdString(asked.text);
                if (const QString why = writeWhole(
                        path, [&text](QIODevice &file) { return file.write(text) == text.size(); });
                    !why.isEmpty())
                    tellProblem(this, QStringLiteral("Not saved"),
                                QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), why));
            } else if constexpr (std::is_same_v<E, TWriteShownEffect>) {
                saveShown(QString::fromStdString(asked.path), asked.kind);
            } else if constexpr (std::is_same_v<E, TTellEffect>) {
                tellProblem(this, QString::fromStdString(asked.title),
                            QString::fromStdString(asked.text));
            } else if constexpr (std::is_same_v<E, TCopyChainEffect>) {
                copyChain(store.problem, *diagram);
            } else if constexpr (std::is_same_v<E, TCopyNumbersEffect>) {
                copyText(tabSeparated(numberRows(chain)));
            } else if constexpr (std::is_same_v<E, TPrintEffect>) {
                printing->print([this] {
                    return TPageContent{
                        chain, ui.kor7Timer1->ElapsedText(), {store.shown.forces, true}};
                });
            } else if constexpr (std::is_same_v<E, TOpenLinkEffect>) {
                openPage(this, asked.page.c_str());
            } else if constexpr (std::is_same_v<E, TOpenDialogEffect>) {
                editChain();
            } else if constexpr (std::is_same_v<E, TAskFileEffect>) {
                askFile(asked.ask);
            }
        },
        effect);
}

// A hidden box (a load in bars mode, the fourth segment's with three) takes no typing: the
// store says which characters start a value.
bool TForm1::typedKey(const QKeyEvent &key) {
    const QChar c = key.text().isEmpty() ? QChar() : key.text().front();
    const char character = c.toLatin1();
    if (!store.typing) {
        if (!typesText(key) || !startsTyping(store, character)) return false;
        dispatch(TTypeAction{character});
        return true;
    }
    switch (key.key()) {
        case Qt::Key_Backspace:
            dispatch(TBackspaceAction{});
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            dispatch(TApplyAction{});
            return true;
        case Qt::Key_Escape:
            dispatch(TEscapeAction{});
            return true;
        default:
            break;
    }
    if (isModifierKey(key.key())) return true;
    // Characters that make no number (letters, a second point) are passed by.
    if (typesText(key)) {
        dispatch(TTypeAction{character});
        return true;
    }
    dispatch(TEscapeAction{});
    return false;
}

void TForm1::inputArrived() {
    dispatch(TPointerAction{});
    ui.messageLine->dismiss();
}

}  // namespace Unit1
