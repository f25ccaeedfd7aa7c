// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/forces_view.h"

#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <optional>

#include "model/catenary.h"
#include "model/compare.h"
#include "model/words.h"

#include "drawing/Unit1_drawing.h"
#include "drawing/colours.h"
#include "window/fitting.h"
#include "window/layout.h"
#include "window/paint_box.h"

namespace Unit1 {

namespace {

/// The member forces, H and the reactions now beside the kept chain's, with the change.
QString keptText(const calc_unit::TSolvedChain &chain) {
    const auto cell = [](const std::string &text) {
        return QString::fromStdString(text).toHtmlEscaped();
    };
    QString rows = QStringLiteral(
        "<tr><th></th><th align=\"right\">&nbsp;&nbsp;now</th>"
        "<th align=\"right\">&nbsp;&nbsp;kept</th><th "
        "align=\"right\">&nbsp;&nbsp;change</th></tr>");
    for (const calc_unit::TForceChange &row : calc_unit::forceChanges(chain.eq, chain.kept->eq))
        rows += QStringLiteral(
                    "<tr><td>%1</td><td align=\"right\">&nbsp;&nbsp;%2</td>"
                    "<td align=\"right\">&nbsp;&nbsp;%3</td>"
                    "<td align=\"right\">&nbsp;&nbsp;%4</td></tr>")
                    .arg(cell(row.name), cell(row.live), cell(row.kept), cell(row.change));
    return QStringLiteral("<p>beside the kept shape</p><table>%1</table>").arg(rows);
}

/// Rows of the forces table as rich text.
QString tableOf(const std::vector<calc_unit::TForceRow> &rows) {
    QString cells;
    for (const calc_unit::TForceRow &row : rows)
        cells += QStringLiteral(
                     "<tr><td>%1</td><td align=\"right\">&nbsp;&nbsp;%2</td>"
                     "<td>&nbsp;&nbsp;%3</td></tr>")
                     .arg(QString::fromStdString(row.name), QString::fromStdString(row.value),
                          QString::fromStdString(row.note));
    return QStringLiteral("<table>%1</table>").arg(cells);
}

/// What the table shows first, as rich text: the forces and the largest one, then the kept
/// shape's comparison and the step solver's.
QString firstText(const calc_unit::TSolvedChain &chain, const calc_unit::TForceTable &table) {
    return QStringLiteral("%1%2<p>%3</p>")
        .arg(tableOf(table.forces), chain.kept ? keptText(chain) : QString(),
             QString::fromStdString(stepSolverComparison(chain.problem, chain.step, chain.eq))
                 .toHtmlEscaped());
}

/// The least height of the polygon's box, layout pixels: below it its names crowd.
constexpr int leastPolygonHeight = 160;
/// Room between the polygon, the sentence and the table, layout pixels.
constexpr int rowGap = 2;

}  // namespace

TForcesView::TForcesView(QWidget *owner, TFitting &fitting) : QWidget(owner), fitting_(fitting) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    place(this, "forcesView");
    sentence = new QLabel(this);
    sentence->setWordWrap(true);
    place(sentence, "forcesSentence");
    polygonBox = new TPaintBox(this);
    // The picture's zoomed size may fall a pixel short of the box's zoomed edges.
    polygonBox->OnPaint = [this] {
        TCanvas canvas(polygonBox);
        canvas.Brush = {colours::white, TBrushStyle::bsSolid};
        canvas.FillRect(0, 0, polygonBox->width(), polygonBox->height());
        canvas.Draw(0, 0, polygon_);
    };
    place(polygonBox, "forcesPolygon");
    // A long chain's table scrolls in its place, by the bar beside it or the wheel anywhere
    // over the view; keys stay the window's.
    tableArea = new QScrollArea(this);
    tableArea->setFrameShape(QFrame::NoFrame);
    tableArea->setWidgetResizable(true);
    tableArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    place(tableArea, "forcesTable");
    table = new QLabel;
    table->setTextFormat(Qt::RichText);
    table->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    table->setTextInteractionFlags(Qt::TextSelectableByMouse);
    table->setWordWrap(true);
    tableArea->setWidget(table);
    QPalette white = tableArea->palette();
    white.setColor(QPalette::Window, colours::white);
    tableArea->setPalette(white);
    table->setPalette(white);
    trueShapeCheck = check("trueShapeCheck");
    // The caption in the curve's colour names the thin line on the diagram.
    catenaryCheck = check("catenaryCheck");
    QPalette orange = catenaryCheck->palette();
    orange.setColor(QPalette::WindowText, colours::catenary);
    catenaryCheck->setPalette(orange);
    hide();
}

QCheckBox *TForcesView::check(const char *name) {
    const TControlRow &row = controlRow(name);
    auto *box = new QCheckBox(QString::fromLatin1(row.caption), this);
    if (*row.hint != '\0') box->setToolTip(QString::fromUtf8(row.hint));
    place(box, name);
    connect(box, &QCheckBox::toggled, this, [this] {
        if (OnOverDiagramChanged) OnOverDiagramChanged();
    });
    return box;
}

void TForcesView::place(QWidget *control, const char *name) {
    control->setObjectName(QLatin1StringView(name));
    fitting_.place(control, controlRow(name));
}

// The polygon takes no more height than it fills and leaves the table room for what it shows
// first (the forces, the largest one, the comparisons), down to a least height; the sentence and
// the table follow it down to the check boxes.
void TForcesView::showChain(const calc_unit::TSolvedChain &chain) {
    const QString text =
        QString::fromStdString(calc_unit::equilibriumSentence(chain.problem, chain.eq));
    sentence->setText(text);
    sentence->setVisible(!text.isEmpty());
    const calc_unit::TForceTable rows = calc_unit::forceTable(chain.problem, chain.eq);
    const QRect most = controlRow("forcesPolygon").design;
    const QRect tableRow = controlRow("forcesTable").design;
    const double zoom = fitting_.zoom();
    const auto designPx = [zoom](int px) { return static_cast<int>(std::ceil(px / zoom)); };
    const int tableWidth = fitting_.zoomed(tableRow).width();
    table->setText(firstText(chain, rows));
    const int first = designPx(table->heightForWidth(tableWidth));
    table->setText(firstText(chain, rows) + tableOf(rows.shape));
    const int sentenceHeight =
        text.isEmpty()
            ? 0
            : designPx(sentence->heightForWidth(fitting_.zoomed(tableRow).width())) + rowGap;
    const int column = tableRow.bottom() + 1 - most.top();
    polygon_ = fitting_.makePicture(most.size(), QImage::Format_RGB32);
    int height = 0;
    {
        TCanvas canvas(&polygon_, fonts_);
        height = static_cast<int>(std::ceil(
            layoutForcePolygon(canvas, chain.problem, chain.eq, most.width(), most.height(), false)
                .height));
    }
    height = std::clamp(std::min(height, column - sentenceHeight - rowGap - first),
                        leastPolygonHeight, most.height());
    const QRect polygon(most.topLeft(), QSize(most.width(), height));
    fitting_.replace(polygonBox, polygon);
    const int sentenceTop = polygon.bottom() + 1 + rowGap;
    if (!text.isEmpty())
        fitting_.replace(sentence, QRect(tableRow.left(), sentenceTop, tableRow.width(),
                                         sentenceHeight - rowGap));
    const int tableTop = sentenceTop + sentenceHeight;
    fitting_.replace(tableArea, QRect(tableRow.left(), tableTop, tableRow.width(),
                                      tableRow.bottom() + 1 - tableTop));
    polygon_ = fitting_.makePicture(polygon.size(), QImage::Format_RGB32);
    {
        TCanvas canvas(&polygon_, fonts_);
        drawForcePolygon(canvas, chain.problem, chain.eq, polygon.width(), polygon.height(), false);
    }
    polygonBox->update();
}

bool TForcesView::wheel(const QObject *over, const QWheelEvent &event) {
    const auto *widget = qobject_cast<const QWidget *>(over);
    if (widget == nullptr || (widget != this && !isAncestorOf(widget))) return false;
    QScrollBar *bar = tableArea->verticalScrollBar();
    const int lines = -event.angleDelta().y() * QApplication::wheelScrollLines() /
                      QWheelEvent::DefaultDeltasPerStep;
    bar->setValue(bar->value() + lines * bar->singleStep());
    return true;
}

void TForcesView::drawOverDiagram(TCanvas &canvas, const TChainPicture &picture,
                                  const calc_unit::TSolvedChain &chain,
                                  const calc_unit::TShown &shown) const {
    std::optional<calc_unit::TCatenary> curve;
    if (shown.catenary) curve = calc_unit::chainCatenary(chain.problem);
    Unit1::drawOverDiagram(canvas, picture, chain.step, chain.eq,
                           {curve ? &*curve : nullptr, shown.trueShape});
}

// White like the results panel; the window frames it like the panel.
void TForcesView::paintEvent(QPaintEvent *) {
    TCanvas canvas(this);
    canvas.Brush = {colours::white, TBrushStyle::bsSolid};
    canvas.FillRect(0, 0, width(), height());
}

}  // namespace Unit1
