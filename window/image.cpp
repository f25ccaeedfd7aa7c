// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/image.h"

#include <QMouseEvent>

#include "drawing/canvas.h"

namespace Unit1 {

TImage::TImage(QWidget *parent) : QWidget(parent) {}

void TImage::paintEvent(QPaintEvent *) {
    TCanvas canvas(this);
    canvas.Draw(0, 0, Picture);
}

void TImage::mousePressEvent(QMouseEvent *) {
    // Calling an empty std::function throws, so an unset handler is skipped.
    if (OnMouseDown) OnMouseDown(this);
}

void TImage::mouseReleaseEvent(QMouseEvent *event) {
    // Qt sends the release here even after the pointer was dragged off the widget, so letting go
    // outside cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        OnClick)
        OnClick();
}

}  // namespace Unit1
