// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>
#include <QRect>

#include "drawing/Unit1_drawing.h"

namespace Unit1 {

/// Plain words near the value boxes, saying why an input changed nothing, or else a standing
/// note about the chain shown; shown only while it has something to say, whole, on as many lines
/// as it takes, over the diagram where it covers neither support nor a scale number.
class TMessageLine : public QLabel {
  public:
    /// Hidden until it says something.
    explicit TMessageLine(QWidget *parent);
    /// Shows words over whatever lies below, until dismissed.
    void say(const QString &words);
    /// Takes the words away: the note shows again, or the line hides when there is none.
    void dismiss();
    /// Words that stand while nothing else is said; empty for none.
    void setNote(const QString &note);
    /// The words said, until dismissed; empty while only the note shows.
    const QString &said() const { return said_; }
    /// Places the words in strip (its parent's pixels; its top and width, growing down as the
    /// words ask) or, where that would cover a support or scale number of view, beside or below
    /// it; diagram is the diagram box's place in the parent.
    void placeIn(QRect strip, QRect diagram, const TDiagramView &view);

  private:
    QString said_;
    QString note_;
    QRect strip_;
    QRect diagram_;
    TDiagramView view_;
    void showWords();
    /// The place of the words as placeIn chooses it.
    QRect place() const;
};

}  // namespace Unit1
