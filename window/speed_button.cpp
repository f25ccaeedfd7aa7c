// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/speed_button.h"

#include <QMouseEvent>

namespace Unit1 {

TSpeedButton::TSpeedButton(QWidget *parent) : QToolButton(parent) {
    setCheckable(true);
}

void TSpeedButton::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton)
        QToolButton::mousePressEvent(event);
    else
        event->accept();  // keeps the release coming here
}

void TSpeedButton::mouseReleaseEvent(QMouseEvent *event) {
    // Runs before OnMouseUp, so that the handler finds the checked state a left click has left.
    QToolButton::mouseReleaseEvent(event);
    // The base class ignores releases of other buttons; accepting again keeps them from the parent
    // widget.
    event->accept();
    if (OnMouseUp) OnMouseUp(this);
}

}  // namespace Unit1
