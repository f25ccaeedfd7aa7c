// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/clipboard.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "model/chain_line.h"

namespace Unit1 {

// The picture goes out encoded: a program that takes it asks for a PNG anyway, and the
// clipboard holds a few kilobytes instead of the whole bitmap. It is the picture the window
// shows, drawn already: a copy draws no bitmap of its own.
void copyChain(const calc_unit::TProblem &chain, const QImage &diagram) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    diagram.save(&buffer, "PNG");
    auto *data = new QMimeData;
    data->setText(QString::fromStdString(calc_unit::writeChainLine(chain)));
    data->setData(pictureMime, png);
    QGuiApplication::clipboard()->setMimeData(data);
}

void copyText(const QString &text) {
    QGuiApplication::clipboard()->setText(text);
}

QByteArray clipboardText() {
    return QGuiApplication::clipboard()->text().toUtf8();
}

}  // namespace Unit1
