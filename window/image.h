// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QWidget>
#include <functional>

namespace Unit1 {

/// A picture with a hint; OnMouseDown for any button, OnClick for a left click.
class TImage : public QWidget {
  public:
    explicit TImage(QWidget *parent);
    QImage Picture;
    std::function<void(TImage *)> OnMouseDown;
    std::function<void()> OnClick;

  protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};

}  // namespace Unit1
