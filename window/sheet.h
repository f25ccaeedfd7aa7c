#pragma once

#include <QImage>
#include <QRect>
#include <QString>

#include "Unit1_drawing.h"

class QIODevice;
class QPainter;

// What leaves the window as a picture: the diagram and the results panel side by side, with the
// force polygon and the forces table beside them while the forces view is shown, and the chain
// line as a title on a printed page. Drawn afresh by the drawing functions, never copied from
// the screen.
namespace Unit1 {

/// What a sheet shows besides the diagram and the panel.
struct TSheetParts {
    /// The force polygon and the forces table.
    bool forces;
    /// The chain line above it all.
    bool title;
};

/// The sheet of chain, scale device pixels to a layout pixel; elapsedText is the stopwatch's
/// reading of the solve, as the panel shows it.
QImage sheetImage(const TSolvedChain &chain, const QString &elapsedText, TSheetParts parts,
                  double scale);
/// Paints sheet as large as fits into page, centred at its top.
void paintSheet(QPainter &painter, QRect page, const QImage &sheet);
/// Writes sheet as a PDF of one landscape A4 page into device; false when that fails.
bool writePdf(QIODevice &device, const QImage &sheet);

}  // namespace Unit1
