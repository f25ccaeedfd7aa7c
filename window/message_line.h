#pragma once

#include <QLabel>

namespace Unit1 {

/// One line of plain words near the value boxes, saying why an input changed nothing, or else
/// a standing note about the chain shown; shown only while it has something to say.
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

  private:
    QString said_;
    QString note_;
    void showWords();
};

}  // namespace Unit1
