// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/paint_box.h"

namespace Unit1 {

// Hands paint events to OnPaint, which must cover every pixel: Qt erases nothing first.
TPaintBox::TPaintBox(QWidget *parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPaintBox::paintEvent(QPaintEvent *) {
    if (OnPaint) OnPaint();
}

}  // namespace Unit1
