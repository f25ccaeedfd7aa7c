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

QString memberState(const calc_unit::TEquilibrium &eq, int k, double T) {
    if (eq.slackLine == k) return QStringLiteral("slack");
    return T < 0 ? QStringLiteral("compression") : QStringLiteral("tension");
}

/// The table as rich text: one row a member, then H, V1, V2 and the total load.
QString tableText(const calc_unit::TChain &chain, const calc_unit::TEquilibrium &eq) {
    using calc_unit::TEquilibriumStatus;
    QString rows;
    const auto row = [&rows](const QString &name, const QString &value, const QString &note) {
        rows += QStringLiteral(
                    "<tr><td>%1</td><td align=\"right\">&nbsp;&nbsp;%2</td>"
                    "<td>&nbsp;&nbsp;%3</td></tr>")
                    .arg(name, value, note);
    };
    if (eq.status != TEquilibriumStatus::none) {
        const bool unbounded = eq.status == TEquilibriumStatus::taut;
        for (int k = 1; k <= eq.lineCount; ++k) {
            const double T = eq.tensions[static_cast<std::size_t>(k)];
            row(QStringLiteral("T%1").arg(k),
                unbounded ? QStringLiteral("unbounded") : forceText(T),
                unbounded ? QString() : memberState(eq, k, T));
        }
        double total = eq.supportLoad1 + eq.supportLoad2;
        for (int j = 1; j < eq.lineCount; ++j) total += eq.jointLoads[static_cast<std::size_t>(j)];
        row(QStringLiteral("H"), unbounded ? QStringLiteral("unbounded") : forceText(eq.H), {});
        row(QStringLiteral("V1"), forceText(eq.V1), {});
        row(QStringLiteral("V2"), forceText(eq.V2), {});
        row(QStringLiteral("total load"), forceText(total), {});
    }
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
