#pragma once

#include <QLabel>

namespace Unit1 {

/// One line of plain words near the value boxes, saying why an input changed nothing; shown
/// only while it has something to say.
class TMessageLine : public QLabel {
  public:
    /// Hidden until it says something.
    explicit TMessageLine(QWidget *parent);
    /// Shows words over whatever lies below.
    void say(const QString &words);
    /// Hides the line.
    void dismiss();
};

}  // namespace Unit1
