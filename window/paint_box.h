// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>
#include <functional>

namespace Unit1 {

/// A box drawn by its owner: OnPaint runs inside the widget's paint event.
class TPaintBox : public QWidget {
  public:
    explicit TPaintBox(QWidget *parent);
    std::function<void()> OnPaint;

  protected:
    void paintEvent(QPaintEvent *event) override;
};

}  // namespace Unit1
