// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QRect>
#include <QStringList>
#include <QtTest>

#include "drawing/canvas.h"

// Pixel pictures for the drawing tests: each pixel becomes one character, so an expected picture
// can be written out row by row.
namespace pixels {

/// The character of a colour: '.' white, '#' black, 's' silver, 'g' gray, 'r' red, 'b' blue,
/// 'M' major grid, 'm' minor grid, '?' anything else.
inline char charOf(QRgb c) {
    switch (c & 0xffffff) {
        case 0xffffff:
            return '.';
        case 0x000000:
            return '#';
        case 0xc0c0c0:
            return 's';
        case 0x808080:
            return 'g';
        case 0xff0000:
            return 'r';
        case 0x0000ff:
            return 'b';
        case 0x9090ff:
            return 'M';
        case 0xc0c0ff:
            return 'm';
        default:
            return '?';
    }
}

/// The rows of `area` of `image` as characters.
inline QStringList art(const QImage &image, QRect area) {
    QStringList rows;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        QString row;
        for (int x = area.left(); x <= area.right(); ++x) row += QChar(charOf(image.pixel(x, y)));
        rows << row;
    }
    return rows;
}

inline QStringList art(const QImage &image) {
    return art(image, image.rect());
}

/// The smallest rectangle holding every pixel of `image` inside `area` that differs from `back`.
inline QRect boundsOf(const QImage &image, QRgb back, QRect area) {
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if ((image.pixel(x, y) & 0xffffff) != (back & 0xffffff)) box |= QRect(x, y, 1, 1);
    return box;
}

/// A white RGB32 image.
inline QImage blank(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

/// Rows of `area` with black pixels as '#' and every other colour as '.'.
inline QStringList ink(const QImage &image, QRect area) {
    QStringList rows = art(image, area);
    for (QString &row : rows)
        for (QChar &c : row)
            if (c != '#') c = '.';
    return rows;
}

/// Checks that the black pixels of `image` in the cell of `text`, written at `at` in Arial of
/// cell height `height`, are those of the text written alone on a white image; with `crossed`
/// other black drawing may pass through the cell as well.
inline void compareText(const QImage &image, QPoint at, const QString &text, int height, bool bold,
                        bool crossed = false) {
    QImage alone = blank(image.width(), image.height());
    QRect cell;
    {
        Unit1::TCanvas canvas(&alone);
        canvas.Font.Height = height;
        canvas.Font.Bold = bold;
        canvas.Brush.Style = Unit1::TBrushStyle::bsClear;
        canvas.TextOut(at.x(), at.y(), text);
        cell = QRect(at, QSize(canvas.TextWidth(text), canvas.TextHeight(text)));
    }
    cell &= image.rect();
    QVERIFY2(!cell.isEmpty(), qPrintable(text));
    QVERIFY2(ink(alone, cell).join(QString()).contains('#'), qPrintable(text));
    if (!crossed) {
        QCOMPARE(ink(image, cell), ink(alone, cell));
        return;
    }
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            if (charOf(alone.pixel(x, y)) == '#') QCOMPARE(charOf(image.pixel(x, y)), '#');
}

}  // namespace pixels
