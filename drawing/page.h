// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QRect>
#include <QString>

#include "drawing/Unit1_drawing.h"
#include "model/solved_chain.h"

class QIODevice;
class QPainter;

// What leaves the window as a picture or on paper: the diagram and the results panel side by
// side, with the force polygon and the forces table while the forces view is shown, and the
// chain line as a title. Drawn afresh by the drawing functions, never copied from the screen.
namespace Unit1 {

/// What a page shows besides the diagram and the panel.
struct TPageParts {
    /// The force polygon and the forces table.
    bool forces;
    /// The chain line above it all.
    bool title;
};

/// Everything a page is drawn from.
struct TPageContent {
    calc_unit::TSolvedChain chain;
    /// The stopwatch's reading of the solve, as the panel shows it.
    QString elapsedText;
    TPageParts parts;
};

/// Where the parts of a page stand on a page, device pixels, and the zoom (device pixels to a
/// layout pixel) each is drawn at; the parts a page does not show are empty.
struct TPageLayout {
    QRect title;
    QRect diagram;
    QRect panel;
    QRect polygon;
    /// The forces table, its rows flowing down tableColumns columns, then the step solver's
    /// comparison across them.
    QRect table;
    double titleZoom = 0;
    /// The diagram's and the panel's zoom.
    double chainZoom = 0;
    double polygonZoom = 0;
    double tableZoom = 0;
    int tableColumns = 1;
};

/// What a page's texts take, layout pixels: the title line's width, the forces table's rows
/// and the width of one column of them, and the width of the comparison line under them.
struct TPageText {
    int titleWidth;
    int columnWidth;
    int rows;
    int comparisonWidth;
};

/// The texts of content as a page lays them out.
TPageText pageText(const TPageContent &content);
/// The parts of a page laid out to fill page (device pixels): the title line across the top;
/// below it the diagram and the panel, and the polygon beside them, all of one height; below
/// those the forces table in as many columns as make its text largest. The chain's row and the
/// table share the height so that the smaller of their zooms is as large as it can be.
TPageLayout pageLayout(QRect page, TPageParts parts, TPageText text);
/// Draws content as one page filling page (device pixels) with painter, active on a page of a
/// PDF or a printer (or any device): text stays text, lines stay lines.
void paintPage(QPainter &painter, QRect page, const TPageContent &content);
/// Writes content as a PDF of one landscape A4 page into device; false when that fails.
bool writePdf(QIODevice &device, const TPageContent &content);

/// The page of chain as a picture, scale device pixels to a layout pixel; elapsedText is the
/// stopwatch's reading of the solve, as the panel shows it.
QImage pageImage(const calc_unit::TSolvedChain &chain, const QString &elapsedText, TPageParts parts,
                 double scale);

}  // namespace Unit1
