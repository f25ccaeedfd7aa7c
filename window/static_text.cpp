// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/static_text.h"

namespace Unit1 {

TStaticText::TStaticText(QWidget *parent) : QLabel(parent) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    setAutoFillBackground(true);
}

// The press is not handed to QLabel and stays accepted, so it ends here even when no handler is
// set.
void TStaticText::mousePressEvent(QMouseEvent *) {
    if (OnMouseDown) OnMouseDown(this);
}

}  // namespace Unit1
