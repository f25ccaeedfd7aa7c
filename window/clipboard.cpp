#include "clipboard.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "chain_line.h"
#include "sheet.h"

namespace Unit1 {

// The picture goes out encoded: a program that takes it asks for a PNG anyway, and the
// clipboard holds a few kilobytes instead of the whole bitmap.
void copyChain(const calc_unit::TChain &chain) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    diagramImage(chain).save(&buffer, "PNG");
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
