#include "forces_view.h"
#include "compare.h"
#include "words.h"

#include "Unit1_drawing.h"
#include "colours.h"
#include "fitting.h"
#include "layout.h"
#include "paint_box.h"

namespace Unit1 {

namespace {

/// The table as rich text: the forces table, then the step solver's comparison.
/// The member forces, H and the reactions now beside the kept chain's, with the change.
QString keptText(const TSolvedChain &chain) {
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

QString tableText(const TSolvedChain &chain) {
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
    trueShapeCheck = new QCheckBox(QString::fromLatin1(controlRow("trueShapeCheck").caption), this);
    place(trueShapeCheck, "trueShapeCheck");
    connect(trueShapeCheck, &QCheckBox::toggled, this, [this] {
        if (OnTrueShapeChanged) OnTrueShapeChanged();
    });
    hide();
}

void TForcesView::place(QWidget *control, const char *name) {
    control->setObjectName(QLatin1StringView(name));
    fitting_.place(control, controlRow(name));
}

void TForcesView::showChain(const TSolvedChain &chain) {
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

bool TForcesView::trueShapeOnDiagram() const {
    return trueShapeCheck->isChecked();
}

// White like the results panel; the window frames it like the panel.
void TForcesView::paintEvent(QPaintEvent *) {
    TCanvas canvas(this);
    canvas.Brush = {colours::white, TBrushStyle::bsSolid};
    canvas.FillRect(0, 0, width(), height());
}

}  // namespace Unit1
