#include "forces_view.h"

#include <QPaintEvent>
#include <QVBoxLayout>

#include "Unit1_drawing.h"

namespace Unit1 {

namespace {

/// The view's size when first shown, pixels.
constexpr QSize firstSize{620, 820};
/// Height of the view's text, pixels.
constexpr int viewFontPx = 14;
/// The polygon's least size, pixels.
constexpr QSize leastPolygon{400, 400};

/// The table as rich text: the forces table, then the step solver's comparison.
QString tableText(const calc_unit::TChain &chain, const calc_unit::TEquilibrium &eq) {
    QString rows;
    for (const TForceRow &row : forceRows(chain, eq))
        rows += QStringLiteral(
                    "<tr><td>%1</td><td align=\"right\">&nbsp;&nbsp;%2</td>"
                    "<td>&nbsp;&nbsp;%3</td></tr>")
                    .arg(row.name, row.value, row.note);
    return QStringLiteral("<table>%1</table><p>%2</p>")
        .arg(rows, stepSolverComparison(chain, eq).toHtmlEscaped());
}

}  // namespace

TPolygonBox::TPolygonBox(QWidget *parent, const calc_unit::TChain &chain,
                         const calc_unit::TEquilibrium &equilibrium)
    : QWidget(parent), chain_(chain), equilibrium_(equilibrium) {
    setMinimumSize(leastPolygon);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Drawn straight onto the widget at each paint: any size, at the screen's own resolution.
void TPolygonBox::paintEvent(QPaintEvent *) {
    TCanvas canvas(this);
    drawForcePolygon(canvas, chain_, equilibrium_, width(), height(), false);
}

TForcesView::TForcesView(QWidget *owner) : QWidget(owner, Qt::Window) {
    setWindowTitle(QStringLiteral("Quenbry forces"));
    setFont(controlFont(viewFontPx, false));
    auto *layout = new QVBoxLayout(this);
    sentence = new QLabel(this);
    sentence->setWordWrap(true);
    polygonBox = new TPolygonBox(this, chain_, equilibrium_);
    table = new QLabel(this);
    table->setTextFormat(Qt::RichText);
    table->setTextInteractionFlags(Qt::TextSelectableByMouse);
    trueShapeCheck = new QCheckBox(QStringLiteral("true shape on diagram"), this);
    connect(trueShapeCheck, &QCheckBox::toggled, this, [this] {
        if (OnTrueShapeChanged) OnTrueShapeChanged();
    });
    layout->addWidget(sentence);
    layout->addWidget(polygonBox, 1);
    layout->addWidget(table);
    layout->addWidget(trueShapeCheck);
    // Keys typed here step the chain as in the main window; no control keeps them.
    for (QWidget *child : findChildren<QWidget *>()) child->setFocusPolicy(Qt::NoFocus);
    resize(firstSize);
}

void TForcesView::showChain(const calc_unit::TChain &chain, const calc_unit::TEquilibrium &eq) {
    chain_ = chain;
    equilibrium_ = eq;
    const QString text = equilibriumSentence(chain, eq);
    sentence->setText(text);
    sentence->setVisible(!text.isEmpty());
    table->setText(tableText(chain, eq));
    polygonBox->update();
}

bool TForcesView::trueShapeOnDiagram() const {
    return trueShapeCheck->isChecked();
}

}  // namespace Unit1
