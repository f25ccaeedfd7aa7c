#include <QKeyEvent>

#include "Unit1.h"
#include "boxes.h"
#include "message_line.h"
#include "static_text.h"

// Typed values: a digit or a decimal point typed while a box is selected opens an edit of it,
// Enter applies it where the model allows the value, and anything else ends it unapplied.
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

}  // namespace

// A hidden box (a load in bars mode, the fourth segment's with three) takes no typing: it
// could not show what is typed.
bool TForm1::typedKey(const QKeyEvent &key) {
    const QChar c = key.text().isEmpty() ? QChar() : key.text().front();
    if (!entry.active()) {
        if (!typesText(key) || !TTypedEntry::isEntryChar(c) || !fields[selField]->isVisible())
            return false;
        entry.start(selField, c);
        showEntry();
        return true;
    }
    switch (key.key()) {
        case Qt::Key_Backspace:
            entry.backspace();
            showEntry();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            applyEntry();
            return true;
        case Qt::Key_Escape:
            endEntry();
            return true;
        default:
            break;
    }
    if (isModifierKey(key.key())) return true;
    if (typesText(key)) {
        // Characters that make no number (letters, a second point) are passed by.
        entry.add(c);
        showEntry();
        return true;
    }
    endEntry();
    return false;
}

void TForm1::applyEntry() {
    const TField field = boxField(entry.box());
    const QString text = entry.text();
    const std::optional<double> value = entry.value();
    endEntry();
    const std::string name = fieldName(field, chain.problem.loadsMode);
    if (!value) {
        ui.messageLine->say(QString::fromStdString(name) + QStringLiteral(": '") + text +
                            QStringLiteral("' is not a number"));
        return;
    }
    if (const std::optional<std::string> why = valueRefusal(chain.problem, field, *value)) {
        ui.messageLine->say(QString::fromStdString(*why));
        return;
    }
    if (field.kind == TFieldKind::delta) {
        setDelta(*deltaIndexOf(*value));
        return;
    }
    changeChain(withValue(chain.problem, field, *value),
                QStringLiteral("%1 typed").arg(QString::fromStdString(name)));
}

void TForm1::endEntry() {
    if (!entry.active()) return;
    entry.end();
    showEntry();
}

// The box being typed into shows the text in blue, so that it is not taken for the value.
void TForm1::showEntry() {
    for (std::uint8_t i = 1; i <= boxCount; ++i) {
        QPalette palette = fields[i]->palette();
        palette.setColor(QPalette::WindowText, this->palette().color(QPalette::WindowText));
        fields[i]->setPalette(palette);
    }
    showValues();
    if (!entry.active()) return;
    TStaticText *box = fields[entry.box()];
    QPalette palette = box->palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    box->setPalette(palette);
    box->setText(entry.text());
}

void TForm1::inputArrived() {
    endEntry();
    ui.messageLine->dismiss();
}

}  // namespace Unit1
