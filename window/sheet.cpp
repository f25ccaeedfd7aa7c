/*
 * Draws a solved chain into an off-screen picture and puts that picture on paper. sheetImage works
 * out a rectangle for each part, has the diagram, the panel and the polygon painted into images of
 * their own, and pastes these onto one white sheet. paintSheet then fits a finished sheet into a
 * page rectangle, which writePdf uses for its single page. The scale enters only as the device
 * pixel ratio set in blank, so the layout sums here stay in layout pixels.
 */
#include "sheet.h"
#include "words.h"

#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cmath>

#include "Unit1_drawing.h"
#include "chain_line.h"
#include "colours.h"
#include "statics.h"

namespace Unit1 {

namespace {

/// Room around and between the parts, layout pixels: wider than the frames drawn around them.
constexpr int margin = 16;
/// Height of the title line and of its text.
constexpr int titleHeight = 36;
constexpr int titlePx = 20;
/// Height of a line of the forces table and of its text; the table's value column ends at
/// valueRight, its notes begin at noteLeft.
constexpr int rowHeight = 24;
constexpr int rowPx = 16;
constexpr int valueRight = 200;
constexpr int noteLeft = 220;

/// A white picture of size layout pixels at scale.
QImage blank(QSize size, double scale) {
    // Rounds to whole device pixels: a width of 101 at scale 1.5 gives 151.5 and so 152.
    QImage image(static_cast<int>(std::lround(size.width() * scale)),
                 static_cast<int>(std::lround(size.height() * scale)), QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    // A new QImage has uninitialised pixels, so it must be filled before anything is drawn.
    image.fill(Qt::white);
    return image;
}

QImage diagramAt(const TSolvedChain &chain, double scale) {
    QImage image = blank({diagramWidth, diagramHeight}, scale);
    {
        TCanvas canvas(&image);
        TChainPicture picture = chainPicture(chain.problem, chain.step, chain.eq);
        // chainPicture is not given chain.kept, so it is added before the drawing.
        picture.kept = chain.kept;
        drawDiagram(canvas, picture, diagramWidth, diagramHeight);
    }
    return image;
}

/// The forces table of eq at (x, y), then the step solver's comparison.
void drawForcesTable(TCanvas &canvas, int x, int y, const TSolvedChain &chain) {
    canvas.Brush.Style = TBrushStyle::bsClear;
    canvas.Font = {QString(textFace), rowPx, false, colours::black};
    for (const calc_unit::TForceRow &row : calc_unit::forceRows(chain.problem, chain.eq)) {
        const QString value = QString::fromStdString(row.value);
        canvas.TextOut(x, y, QString::fromStdString(row.name));
        // Right-aligned: a value 50 wide starts at x + 150 and ends at x + 200, 20 short of the
        // notes.
        canvas.TextOut(x + valueRight - canvas.TextWidth(value), y, value);
        canvas.TextOut(x + noteLeft, y, QString::fromStdString(row.note));
        y += rowHeight;
    }
    // y is already past the last row, so half a row stays free: after three rows the text starts
    // 84 below the first.
    canvas.TextOut(x, y + rowHeight / 2,
                   QString::fromStdString(
                       calc_unit::stepSolverComparison(chain.problem, chain.step, chain.eq)));
}

}  // namespace

QImage sheetImage(const TSolvedChain &chain, const QString &elapsedText, TSheetParts parts,
                  double scale) {
    const int top = margin + (parts.title ? titleHeight : 0);
    const QRect diagram(margin, top, diagramWidth, diagramHeight);
    // QRect::right() is the last column inside, hence the + 1: a diagram of width w from 16 ends
    // at 15 + w, and the panel starts at 32 + w.
    const QRect panel(diagram.right() + 1 + margin, top, panelWidth, panelHeight);
    const QRect polygon(panel.right() + 1 + margin, top, polygonSize, polygonSize);
    const int right = (parts.forces ? polygon : panel).right() + 1 + margin;
    // The height follows from the diagram alone, so whatever stands beside it must end within that
    // height or be cut off.
    QImage sheet = blank({right, diagram.bottom() + 1 + margin}, scale);

    QImage panelPicture = blank(panel.size(), scale);
    {
        TCanvas canvas(&panelPicture);
        paintResults(canvas, chain.problem, chain.step, chain.eq, chain.processInfo, panel.width(),
                     panel.height(), elapsedText);
    }
    // Stays null without the forces view; the same condition guards its use below.
    QImage polygonPicture;
    if (parts.forces) {
        polygonPicture = blank(polygon.size(), scale);
        TCanvas canvas(&polygonPicture);
        drawForcePolygon(canvas, chain.problem, chain.eq, polygon.width(), polygon.height(), true);
    }
    {
        TCanvas canvas(&sheet);
        if (parts.title) {
            canvas.Font = {QString(textFace), titlePx, true, colours::black};
            canvas.TextOut(margin, margin,
                           QString::fromStdString(calc_unit::writeChainLine(chain.problem)));
        }
        canvas.Draw(diagram.left(), diagram.top(), diagramAt(chain, scale));
        canvas.Draw(panel.left(), panel.top(), panelPicture);
        frameControl(canvas, diagram, colours::black, colours::frameLightGrey);
        frameControl(canvas, panel, colours::black, colours::frameLightGrey);
        if (parts.forces) {
            canvas.Draw(polygon.left(), polygon.top(), polygonPicture);
            frameControl(canvas, polygon, colours::black, colours::frameLightGrey);
            drawForcesTable(canvas, polygon.left(), polygon.bottom() + 1 + margin, chain);
        }
    }
    return sheet;
}

void paintSheet(QPainter &painter, QRect page, const QImage &sheet) {
    const QSizeF size = sheet.deviceIndependentSize();
    // The smaller ratio keeps the proportions: 800 x 600 on a page of 1000 x 500 gets 0.833, is
    // drawn about 667 wide and starts 167 from the left.
    const double fit = std::min(page.width() / size.width(), page.height() / size.height());
    const QSizeF drawn = size * fit;
    const QRectF target(page.left() + (page.width() - drawn.width()) / 2, page.top(), drawn.width(),
                        drawn.height());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, sheet);
}

bool writePdf(QIODevice &device, const QImage &sheet) {
    QPdfWriter pdf(&device);
    pdf.setCreator(QStringLiteral("Quenbry"));
    // Set before the painter begins, since a later change would not reach the first page.
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF()));
    QPainter painter;
    if (!painter.begin(&pdf)) return false;
    // Only the size is taken, because the painter's origin is already the corner of the paintable
    // area.
    const QRect page(QPoint(0, 0), pdf.pageLayout().paintRectPixels(pdf.resolution()).size());
    paintSheet(painter, page, sheet);
    return painter.end();
}

}  // namespace Unit1
