// SPDX-License-Identifier: GPL-3.0-or-later
#include <QIcon>
#include <QPixmap>

#include "drawing/Unit1_drawing.h"
#include "drawing/colours.h"

namespace Unit1 {

void drawLogo(QImage &picture, QSize size) {
    picture.fill(Qt::transparent);
    TCanvas canvas(&picture);
    canvas.Brush.Style = TBrushStyle::bsClear;
    canvas.Font = {QString(textFace), 18, true, colours::navy};
    const QString name = QStringLiteral("Quenbry");
    // Centres the name, and the same margin bounds the rule below it: 200 wide with a text of 140
    // gives 30, and a line from 30 to 170.
    const int left = (size.width() - canvas.TextWidth(name)) / 2;
    canvas.TextOut(left, 0, name);
    canvas.Pen = {colours::navy, 1};
    canvas.MoveTo(left, size.height() - 1);
    canvas.LineTo(size.width() - left, size.height() - 1);
}

QIcon programIcon() {
    QIcon icon;
    for (const int size : programIconSizes) {
        QImage picture(size, size, QImage::Format_RGB32);
        // Lets drawBarIcon draw in units of iconSize whatever the real pixel size; it is set
        // before the canvas opens on the picture.
        picture.setDevicePixelRatio(static_cast<double>(size) / iconSize);
        {
            TCanvas canvas(&picture);
            drawBarIcon(canvas);
        }
        // Back to 1, so that the pixmap counts by its real pixels.
        picture.setDevicePixelRatio(1);
        icon.addPixmap(QPixmap::fromImage(picture));
    }
    return icon;
}

}  // namespace Unit1
