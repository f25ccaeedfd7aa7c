// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/message_line.h"

#include <QImage>
#include <algorithm>

#include "drawing/canvas.h"
#include "drawing/colours.h"
#include "drawing/diagram_geometry.h"

namespace Unit1 {

namespace {

/// Room between the frame and the words, pixels.
constexpr int wordMargin = 6;
/// Room kept between the words' frame and a support's block, diagram pixels.
constexpr int supportClearance = 4;
/// Room kept between the words' frame and a scale number, diagram pixels.
constexpr int numberClearance = 2;
/// The least share of the strip's width the words narrow to beside a support.
constexpr double leastShare = 0.5;

}  // namespace

TMessageLine::TMessageLine(QWidget *parent) : QLabel(parent) {
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setIndent(wordMargin);
    setWordWrap(true);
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

void TMessageLine::placeIn(QRect strip, QRect diagram, const TDiagramView &view) {
    strip_ = strip;
    diagram_ = diagram;
    view_ = view;
    if (!isHidden()) setGeometry(place());
}

// The strip first, as tall as the words wrapped to its width; then, beside a support or scale
// number it would cover, narrowed to end left of it; then below what it meets, as often as that
// meets more; last, at the diagram's foot.
QRect TMessageLine::place() const {
    if (strip_.isEmpty()) return geometry();
    const double perPx = diagram_.width() / static_cast<double>(diagramWidth);
    const auto inParent = [this, perPx](QRect r, int clearance) {
        const QRectF block = QRectF(r).adjusted(-clearance, -clearance, clearance, clearance);
        return QRectF(diagram_.topLeft() + block.topLeft() * perPx, block.size() * perPx)
            .toAlignedRect();
    };
    QList<QRect> obstacles;
    for (const QPoint p : {view_.origin, view_.origin + QPoint(view_.basePx, -view_.heightPx)})
        obstacles.append(
            inParent(QRect(p - QPoint(supportHalfPx, supportHalfPx), QSize(2, 2) * supportHalfPx),
                     supportClearance));
    QImage scratch(1, 1, QImage::Format_RGB32);
    TCanvas measure(&scratch);
    for (const TScaleNumber &number : scaleNumbers(measure, view_, diagramWidth, diagramHeight))
        obstacles.append(inParent(number.box, numberClearance));
    const auto sized = [this](QRect box) {
        box.setHeight(std::max(strip_.height(), heightForWidth(box.width())));
        return box;
    };
    const auto clear = [&obstacles](QRect box) {
        return std::none_of(obstacles.begin(), obstacles.end(),
                            [box](QRect s) { return s.intersects(box); });
    };
    QRect box = sized(strip_);
    if (clear(box)) return box;
    int right = box.right();
    for (const QRect &s : obstacles)
        if (s.intersects(box) && s.left() > box.left()) right = std::min(right, s.left() - 1);
    if (right - box.left() + 1 >= strip_.width() * leastShare) {
        const QRect narrowed = sized(QRect(box.left(), box.top(), right - box.left() + 1, 0));
        if (clear(narrowed)) return narrowed;
    }
    for (QRect lower = box; lower.bottom() <= diagram_.bottom();) {
        int below = lower.top();
        for (const QRect &s : obstacles)
            if (s.intersects(lower)) below = std::max(below, s.bottom() + 1);
        lower = sized(strip_.translated(0, below - strip_.top()));
        if (clear(lower)) return lower;
    }
    const QRect foot = sized(strip_);
    return foot.translated(0, diagram_.bottom() - foot.bottom() - (strip_.top() - diagram_.top()));
}

void TMessageLine::showWords() {
    const QString &words = said_.isEmpty() ? note_ : said_;
    if (words.isEmpty()) {
        hide();
        return;
    }
    setText(words);
    setGeometry(place());
    raise();
    show();
}

}  // namespace Unit1
