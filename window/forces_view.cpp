#include "window/forces_view.h"

#include <optional>

#include "model/catenary.h"
#include "model/compare.h"
#include "model/positions.h"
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

/// The catenary as long as the chain, between its supports; a statement by positions is as long
/// as the lengths it comes to. None where no catenary is that long.
std::optional<calc_unit::TCatenary> catenaryOfChain(const calc_unit::TProblem &problem) {
    const std::optional<calc_unit::TProblem> byLengths = calc_unit::lengthsStated(problem);
    if (!byLengths) return std::nullopt;
    double length = 0;
    for (const double segment : byLengths->lineLen) length += segment;
    return calc_unit::catenaryOf(problem.base, problem.height, length);
}

/// The table as rich text: the forces table, then the step solver's comparison.
QString tableText(const calc_unit::TSolvedChain &chain) {
    QString rows;
    for (const calc_unit::TForceRow &row : forceRows(chain.problem, chain.eq))
        rows += QStringLiteral(
                    "<tr><td>%1</td><td align=\"right\">&nbsp;&nbsp;%2</td>"
                    "<td>&nbsp;&nbsp;%3</td></tr>")
                    .arg(QString::fromStdString(row.name), QString::fromStdString(row.value),
                         QString::fromStdString(row.note));
    return QStringLiteral("<table>%1</table>%2<p>%3</p>")
        .arg(rows, chain.kept ? keptText(chain) : QString(),
             QString::fromStdString(stepSolverComparison(chain.problem, chain.step, chain.eq))
                 .toHtmlEscaped());
}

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
    // A long chain's table scrolls in its place; the wheel over it stays the window's, as
    // everywhere in the view, and the bar beside it scrolls.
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

void TForcesView::showChain(const calc_unit::TSolvedChain &chain) {
    const QString text =
        QString::fromStdString(calc_unit::equilibriumSentence(chain.problem, chain.eq));
    sentence->setText(text);
    sentence->setVisible(!text.isEmpty());
    table->setText(tableText(chain));
    const QSize design = fitting_.designRect(polygonBox).size();
    polygon_ = fitting_.makePicture(design, QImage::Format_RGB32);
    {
        TCanvas canvas(&polygon_);
        drawForcePolygon(canvas, chain.problem, chain.eq, design.width(), design.height(), false);
    }
    polygonBox->update();
}

void TForcesView::drawOverDiagram(TCanvas &canvas, const TChainPicture &picture,
                                  const calc_unit::TSolvedChain &chain) const {
    std::optional<calc_unit::TCatenary> curve;
    if (catenaryCheck->isChecked()) curve = catenaryOfChain(chain.problem);
    Unit1::drawOverDiagram(canvas, picture, chain.step, chain.eq,
                           {curve ? &*curve : nullptr, trueShapeCheck->isChecked()});
}

// White like the results panel; the window frames it like the panel.
void TForcesView::paintEvent(QPaintEvent *) {
    TCanvas canvas(this);
    canvas.Brush = {colours::white, TBrushStyle::bsSolid};
    canvas.FillRect(0, 0, width(), height());
}

}  // namespace Unit1
