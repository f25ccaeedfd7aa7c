#pragma once

#include <QImage>
#include <QRect>
#include <QStringList>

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

}  // namespace pixels
