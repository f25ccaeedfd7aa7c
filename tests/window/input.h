// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

// Input the window tests send as a user would.

/// Sends target a wheel event of delta eighths of a degree (one notch is 120, away from the user
/// positive), the pointer just inside its corner.
inline void sendWheel(QWidget *target, int delta) {
    const QPointF pos(2, 2);
    QWheelEvent wheel(pos, target->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
}

/// A left click on the box of a check box, at its left end: a check box wider than its caption
/// takes no click beyond it.
inline void clickCheck(QAbstractButton *check) {
    const int middle = check->height() / 2;
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(middle, middle));
}
