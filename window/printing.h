#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class QPrintDialog;
class QPrinter;
class QWidget;

namespace Unit1 {

/// Printing one page through the system's print dialog; the printer's settings last from one
/// print to the next. Where no printer is installed the dialog prints to a PDF file.
class TPrinting : public QObject {
  public:
    /// Prints for owner, whose child it is.
    explicit TPrinting(QWidget *owner);
    ~TPrinting() override;

    /// Opens the print dialog, or raises the one open; once it is accepted, prints sheet's
    /// picture as large as the page takes.
    void print(std::function<QImage()> sheet);

  private:
    QWidget *owner_;
    std::unique_ptr<QPrinter> printer_;
    QPointer<QPrintDialog> dialog_;
};

}  // namespace Unit1
