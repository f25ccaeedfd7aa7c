// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawing/page.h"
#include "model/words.h"

#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cmath>
#include <functional>

#include "drawing/Unit1_drawing.h"
#include "drawing/colours.h"
#include "model/chain_line.h"
#include "model/statics.h"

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
/// The table's rows flow down at most this many columns on a page.
constexpr int maxTableColumns = 4;
/// The zoom at which the page's texts are measured for paper.
constexpr double measureZoom = 8;
/// Steps in which the page's height is shared between the chain's row and the table.
constexpr int heightShares = 64;

/// A white picture of size layout pixels at scale.
QImage blank(QSize size, double scale) {
    QImage image(static_cast<int>(std::lround(size.width() * scale)),
                 static_cast<int>(std::lround(size.height() * scale)), QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::white);
    return image;
}

TChainPicture pictureOf(const calc_unit::TSolvedChain &chain) {
    TChainPicture picture = chainPicture(chain.problem, chain.step, chain.eq);
    picture.kept = chain.kept;
    return picture;
}

QImage diagramAt(const calc_unit::TSolvedChain &chain, double scale, TPictureCache &cache) {
    QImage image = blank({diagramWidth, diagramHeight}, scale);
    {
        TCanvas canvas(&image, cache.fonts);
        drawDiagram(canvas, pictureOf(chain), diagramWidth, diagramHeight, cache.grid);
    }
    return image;
}

QString titleOf(const calc_unit::TSolvedChain &chain) {
    return QString::fromStdString(calc_unit::writeChainLine(chain.problem));
}

QString comparisonOf(const calc_unit::TSolvedChain &chain) {
    return QString::fromStdString(
        calc_unit::stepSolverComparison(chain.problem, chain.step, chain.eq));
}

void titleFont(TCanvas &canvas) {
    canvas.Brush.Style = TBrushStyle::bsClear;
    canvas.Font = {QString(textFace), titlePx, true, colours::black};
}

void tableFont(TCanvas &canvas) {
    canvas.Brush.Style = TBrushStyle::bsClear;
    canvas.Font = {QString(textFace), rowPx, false, colours::black};
}

/// The forces table of eq at (x, y), its rows flowing down `columns` columns `columnWidth`
/// apart, then the step solver's comparison under them.
void drawForcesTable(TCanvas &canvas, int x, int y, const calc_unit::TSolvedChain &chain,
                     int columns, int columnWidth) {
    tableFont(canvas);
    const std::vector<calc_unit::TForceRow> rows = calc_unit::forceRows(chain.problem, chain.eq);
    const int perColumn = static_cast<int>((rows.size() + columns - 1) / columns);
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const calc_unit::TForceRow &row = rows[static_cast<std::size_t>(i)];
        const int left = x + i / perColumn * columnWidth;
        const int top = y + i % perColumn * rowHeight;
        const QString value = QString::fromStdString(row.value);
        canvas.TextOut(left, top, QString::fromStdString(row.name));
        canvas.TextOut(left + valueRight - canvas.TextWidth(value), top, value);
        canvas.TextOut(left + noteLeft, top, QString::fromStdString(row.note));
    }
    canvas.TextOut(x, y + perColumn * rowHeight + rowHeight / 2, comparisonOf(chain));
}

/// Layout pixels of the table of `columns` columns: its width and height.
QSize tableExtent(TPageText table, int columns) {
    const int perColumn = (table.rows + columns - 1) / columns;
    return {std::max(columns * table.columnWidth - margin, table.comparisonWidth),
            perColumn * rowHeight + 2 * rowHeight};
}

/// The largest zoom at which extent fits into room, device pixels.
double fit(QSizeF extent, QSize room) {
    return std::max(0.0, std::min(room.width() / extent.width(), room.height() / extent.height()));
}

/// The device pixels of extent layout pixels at zoom, its corner at `at`.
QRect scaled(QPoint at, QSizeF extent, double zoom) {
    return {at, QSize(static_cast<int>(extent.width() * zoom),
                      static_cast<int>(extent.height() * zoom))};
}

/// Draws with painter into part (device pixels) at zoom, through a canvas whose origin is the
/// part's corner, its fonts resolved in fonts; the part's frame, drawn around it, is kept, and
/// nothing beyond.
void drawPart(QPainter &painter, QRect part, double zoom, TFontCache &fonts,
              const std::function<void(TCanvas &)> &draw) {
    if (part.isEmpty()) return;
    painter.save();
    painter.translate(part.topLeft());
    const int frame = static_cast<int>(std::ceil(frameWidth * zoom));
    painter.setClipRect(QRect(QPoint(0, 0), part.size()).adjusted(-frame, -frame, frame, frame));
    {
        TCanvas canvas(painter, zoom, fonts);
        draw(canvas);
    }
    painter.restore();
}

}  // namespace

TPageText pageText(const TPageContent &content) {
    // Measured large, where the glyphs take their design advances, as on paper.
    QImage scratch(1, 1, QImage::Format_RGB32);
    TCanvas canvas(&scratch, measureZoom);
    titleFont(canvas);
    const int title = canvas.TextWidth(titleOf(content.chain));
    tableFont(canvas);
    const std::vector<calc_unit::TForceRow> rows =
        calc_unit::forceRows(content.chain.problem, content.chain.eq);
    int notes = 0;
    for (const calc_unit::TForceRow &row : rows)
        notes = std::max(notes, canvas.TextWidth(QString::fromStdString(row.note)));
    return {title, noteLeft + notes + margin, static_cast<int>(rows.size()),
            canvas.TextWidth(comparisonOf(content.chain))};
}

TPageLayout pageLayout(QRect page, TPageParts parts, TPageText text) {
    TPageLayout layout;
    // The page's margin, and the room between parts, are a hundredth of its width.
    const int gap = page.width() / 100;
    const QRect room = page.adjusted(gap, gap, -gap, -gap);
    int top = room.top();
    if (parts.title) {
        // A title line a 24th of the page high, or narrower where it would not fit across.
        layout.titleZoom = std::min(room.height() / 24.0 / titleHeight,
                                    room.width() / double(std::max(text.titleWidth, 1)));
        layout.title = scaled(room.topLeft(), QSizeF(room.width() / layout.titleZoom, titleHeight),
                              layout.titleZoom);
        top = layout.title.bottom() + 1 + gap;
    }
    // The chain's row, in layout pixels at the chain's zoom: the polygon as high as the diagram.
    const double rowWidth =
        diagramWidth + panelWidth + (parts.forces ? margin + diagramHeight : 0) + margin;
    const QSize below(room.width(), room.bottom() + 1 - top);
    double rowHeightPx = below.height();
    if (parts.forces) {
        // The share of the height that makes the smaller of the two zooms the largest.
        double best = -1;
        for (int share = 1; share < heightShares; ++share) {
            const double height = below.height() * share / double(heightShares);
            const double chain = fit({rowWidth, double(diagramHeight)},
                                     QSize(below.width(), static_cast<int>(height)));
            const QSize tableRoom(below.width(),
                                  static_cast<int>(below.height() - chain * diagramHeight - gap));
            for (int columns = 1; columns <= maxTableColumns; ++columns) {
                const double zoom = fit(tableExtent(text, columns), tableRoom);
                if (std::min(chain, zoom) > best) {
                    best = std::min(chain, zoom);
                    rowHeightPx = chain * diagramHeight;
                    layout.tableColumns = columns;
                    layout.tableZoom = zoom;
                }
            }
        }
    }
    layout.chainZoom =
        fit({rowWidth, double(diagramHeight)}, QSize(below.width(), static_cast<int>(rowHeightPx)));
    const double z = layout.chainZoom;
    // The chain's row stands centred across the page.
    const int left = room.left() + static_cast<int>((room.width() - rowWidth * z) / 2);
    layout.diagram = scaled({left, top}, QSizeF(diagramWidth, diagramHeight), z);
    layout.panel = scaled({layout.diagram.right() + 1 + static_cast<int>(margin * z), top},
                          QSizeF(panelWidth, panelHeight), z);
    if (parts.forces) {
        layout.polygonZoom = z * diagramHeight / polygonSize;
        layout.polygon = scaled({layout.panel.right() + 1 + static_cast<int>(margin * z), top},
                                QSizeF(polygonSize, polygonSize), layout.polygonZoom);
        layout.table = scaled({room.left(), layout.diagram.bottom() + 1 + gap},
                              tableExtent(text, layout.tableColumns), layout.tableZoom);
    }
    return layout;
}

void paintPage(QPainter &painter, QRect page, const TPageContent &content) {
    const calc_unit::TSolvedChain &chain = content.chain;
    const TPageText text = pageText(content);
    const TPageLayout layout = pageLayout(page, content.parts, text);
    TFontCache fonts;
    drawPart(painter, layout.title, layout.titleZoom, fonts, [&](TCanvas &canvas) {
        titleFont(canvas);
        canvas.TextOut(0, 0, titleOf(chain));
    });
    drawPart(painter, layout.diagram, layout.chainZoom, fonts, [&](TCanvas &canvas) {
        drawDiagram(canvas, pictureOf(chain), diagramWidth, diagramHeight);
        frameControl(canvas, {0, 0, diagramWidth, diagramHeight}, colours::black,
                     colours::frameLightGrey);
    });
    drawPart(painter, layout.panel, layout.chainZoom, fonts, [&](TCanvas &canvas) {
        paintResults(canvas, chain.problem, chain.step, chain.eq, chain.processInfo, panelWidth,
                     panelHeight, content.elapsedText);
        frameControl(canvas, {0, 0, panelWidth, panelHeight}, colours::black,
                     colours::frameLightGrey);
    });
    drawPart(painter, layout.polygon, layout.polygonZoom, fonts, [&](TCanvas &canvas) {
        drawForcePolygon(canvas, chain.problem, chain.eq, polygonSize, polygonSize, true);
        frameControl(canvas, {0, 0, polygonSize, polygonSize}, colours::black,
                     colours::frameLightGrey);
    });
    drawPart(painter, layout.table, layout.tableZoom, fonts, [&](TCanvas &canvas) {
        drawForcesTable(canvas, 0, 0, chain, layout.tableColumns, text.columnWidth);
    });
}

bool writePdf(QIODevice &device, const TPageContent &content) {
    QPdfWriter pdf(&device);
    pdf.setCreator(QStringLiteral("Quenbry"));
    pdf.setTitle(titleOf(content.chain));
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF()));
    QPainter painter;
    if (!painter.begin(&pdf)) return false;
    const QRect page(QPoint(0, 0), pdf.pageLayout().paintRectPixels(pdf.resolution()).size());
    paintPage(painter, page, content);
    return painter.end();
}

QImage pageImage(const calc_unit::TSolvedChain &chain, const QString &elapsedText, TPageParts parts,
                 double scale) {
    const int top = margin + (parts.title ? titleHeight : 0);
    const QRect diagram(margin, top, diagramWidth, diagramHeight);
    const QRect panel(diagram.right() + 1 + margin, top, panelWidth, panelHeight);
    const QRect polygon(panel.right() + 1 + margin, top, polygonSize, polygonSize);
    const int right = (parts.forces ? polygon : panel).right() + 1 + margin;
    // The forces table stands under the polygon, one column of it, and the picture reaches
    // down to hold it whole.
    const int tableTop = polygon.bottom() + 1 + margin;
    const int rows = static_cast<int>(calc_unit::forceRows(chain.problem, chain.eq).size());
    const int tableBottom = tableTop + tableExtent({0, 0, rows, 0}, 1).height() - 1;
    const int bottom = parts.forces ? std::max(diagram.bottom(), tableBottom) : diagram.bottom();
    QImage page = blank({right, bottom + 1 + margin}, scale);

    TPictureCache cache;
    QImage panelPicture = blank(panel.size(), scale);
    {
        TCanvas canvas(&panelPicture, cache.fonts);
        paintResults(canvas, chain.problem, chain.step, chain.eq, chain.processInfo, panel.width(),
                     panel.height(), elapsedText);
    }
    QImage polygonPicture;
    if (parts.forces) {
        polygonPicture = blank(polygon.size(), scale);
        TCanvas canvas(&polygonPicture, cache.fonts);
        drawForcePolygon(canvas, chain.problem, chain.eq, polygon.width(), polygon.height(), true);
    }
    {
        TCanvas canvas(&page, cache.fonts);
        if (parts.title) {
            titleFont(canvas);
            canvas.TextOut(margin, margin, titleOf(chain));
        }
        canvas.Draw(diagram.left(), diagram.top(), diagramAt(chain, scale, cache));
        canvas.Draw(panel.left(), panel.top(), panelPicture);
        frameControl(canvas, diagram, colours::black, colours::frameLightGrey);
        frameControl(canvas, panel, colours::black, colours::frameLightGrey);
        if (parts.forces) {
            canvas.Draw(polygon.left(), polygon.top(), polygonPicture);
            frameControl(canvas, polygon, colours::black, colours::frameLightGrey);
            drawForcesTable(canvas, polygon.left(), tableTop, chain, 1, 0);
        }
    }
    return page;
}

}  // namespace Unit1
