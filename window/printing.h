// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class QPrintDialog;
class QPrinter;
class QWidget;

namespace Unit1 {

struct TPageContent;

/// Printing one page through the system's print dialog; the printer's settings last from one
/// print to the next. Where no printer is installed the dialog prints to a PDF file.
class TPrinting : public QObject {
  public:
    /// Prints for owner, whose child it is.
    explicit TPrinting(QWidget *owner);
    ~TPrinting() override;

    /// Opens the print dialog, or raises the one open; once it is accepted, prints the page
    /// of the content that `content` gives then, filling the page.
    void print(std::function<TPageContent()> content);

  private:
    QWidget *owner_;
    std::unique_ptr<QPrinter> printer_;
    QPointer<QPrintDialog> dialog_;
};

}  // namespace Unit1
