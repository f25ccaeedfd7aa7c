// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>
#include <functional>

namespace Unit1 {

/// A right-aligned value box with a sunken frame; OnMouseDown for any button.
class TStaticText : public QLabel {
  public:
    explicit TStaticText(QWidget *parent);
    std::function<void(TStaticText *)> OnMouseDown;

  protected:
    void mousePressEvent(QMouseEvent *event) override;
};

}  // namespace Unit1
