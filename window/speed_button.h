// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QToolButton>
#include <functional>

namespace Unit1 {

/// A checkable tool button of an exclusive group: only a left click moves the pressed look,
/// while OnMouseUp runs on the release of any button, inside the button or not.
class TSpeedButton : public QToolButton {
  public:
    explicit TSpeedButton(QWidget *parent);
    std::function<void(TSpeedButton *)> OnMouseUp;

  protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};

}  // namespace Unit1
