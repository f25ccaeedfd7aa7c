#include "window/message_line.h"

#include "drawing/colours.h"

namespace Unit1 {

namespace {

/// Room between the frame and the words, pixels.
constexpr int wordMargin = 6;

}  // namespace

TMessageLine::TMessageLine(QWidget *parent) : QLabel(parent) {
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setIndent(wordMargin);
    setAutoFillBackground(true);
    QPalette words = palette();
    words.setColor(QPalette::Window, colours::white);
    words.setColor(QPalette::WindowText, colours::compression);
    setPalette(words);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    hide();
}

void TMessageLine::say(const QString &words) {
    said_ = words;
    showWords();
}

void TMessageLine::dismiss() {
    said_.clear();
    showWords();
}

void TMessageLine::setNote(const QString &note) {
    if (note == note_) return;
    note_ = note;
    showWords();
}

void TMessageLine::showWords() {
    const QString &words = said_.isEmpty() ? note_ : said_;
    if (words.isEmpty()) {
        hide();
        return;
    }
    setText(words);
    raise();
    show();
}

}  // namespace Unit1
