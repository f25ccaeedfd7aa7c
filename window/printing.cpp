// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/printing.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include "drawing/page.h"

namespace Unit1 {

// Print opens the dialog and returns at once; the drawing happens later, in the handler of its
// accepted signal, on the one printer kept here.
TPrinting::TPrinting(QWidget *owner)
    : QObject(owner),
      owner_(owner),
      printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    // The page is wide; a print to a file is called after the program.
    printer_->setPageOrientation(QPageLayout::Landscape);
    printer_->setDocName(QStringLiteral("quenbry"));
}

// Defined here, where QPrinter is a complete type, as unique_ptr needs to delete it.
TPrinting::~TPrinting() = default;

void TPrinting::print(std::function<TPageContent()> content) {
    // The QPointer turns null once the closed dialog is deleted, so a later print opens a new one.
    if (dialog_) {
        dialog_->raise();
        return;
    }
    dialog_ = new QPrintDialog(printer_.get(), owner_);
    dialog_->setAttribute(Qt::WA_DeleteOnClose);
    dialog_->setOption(QAbstractPrintDialog::PrintToFile);
    connect(dialog_, &QDialog::accepted, this, [this, content] {
        QPainter painter(printer_.get());
        // The painter's origin is already the printable area's corner, so only its size is taken.
        const QRect page(QPoint(0, 0),
                         printer_->pageLayout().paintRectPixels(printer_->resolution()).size());
        paintPage(painter, page, content());
    });
    dialog_->open();
}

}  // namespace Unit1
