#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "Unit1_drawing.h"
#include "colours.h"
#include "format.h"

namespace Unit1 {

namespace {

using calc_unit::TEquilibriumStatus;

/// Room around the polygon for its labels, logical pixels.
/// The side of the load line away from the pole holds the names of the loads and reactions;
/// the far side of the pole holds H.
constexpr double marginLabels = 150;
constexpr double marginPole = 80;
constexpr double marginTop = 40;
constexpr double marginBottom = 70;
/// Height of the sentence line above the polygon.
constexpr double sentenceHeight = 26;
/// Text heights of the labels and of the sentence.
constexpr int labelPx = 14;
constexpr int sentencePx = 16;
/// Stroke widths of the load line, the rays and the guides.
constexpr int loadWidth = 3;
constexpr int rayWidth = 2;
constexpr int guideWidth = 1;
/// Half length of the ticks that divide the load line.
constexpr double tickPx = 6;
/// How far a ray's label stands off its ray, and the nearest and farthest places along the rays
/// (from the pole) that their labels take in turn, so that labels of close rays stand apart.
constexpr double labelOffsetPx = 6;
constexpr double labelAlongFirst = 0.65;
constexpr double labelAlongLast = 0.35;
/// Distance of the reactions' labels from the picture's edge.
constexpr double reactionEdge = 10;
/// The scale bar aims at this share of the polygon's width.
constexpr double scaleBarShare = 0.3;

QString name(const calc_unit::TChain &chain, int k) {
    return (chain.loadsMode ? QStringLiteral("string %1") : QStringLiteral("bar %1")).arg(k);
}

/// The largest of 1, 2 and 5 times a power of ten not above value.
double roundDown125(double value) {
    const double power = std::pow(10.0, std::floor(std::log10(value)));
    for (const double step : {5.0, 2.0, 1.0})
        if (step * power <= value) return step * power;
    return power;
}

/// Sets the font for a label of the polygon.
void labelFont(TCanvas &canvas, QColor colour, bool bold = false) {
    canvas.Font = {QString(textFace), labelPx, bold, colour};
}

/// A label over whatever is drawn there: it never hides a line of the polygon.
void label(TCanvas &canvas, QPointF at, const QString &text, Qt::Alignment align) {
    canvas.Brush.Style = TBrushStyle::bsClear;
    canvas.SmoothText(at, text, align);
}

}  // namespace

QString forceText(double force) {
    return QString::fromStdString(calc_unit::formatFloat("#0.000", force));
}

QString equilibriumSentence(const calc_unit::TChain &chain, const calc_unit::TEquilibrium &eq) {
    switch (eq.status) {
        case TEquilibriumStatus::hanging:
            return {};
        case TEquilibriumStatus::slack:
            return QStringLiteral("%1 is slack: the others hang straight down")
                .arg(name(chain, eq.slackLine));
        case TEquilibriumStatus::folded:
            return QStringLiteral("%1 pushes: the chain folds").arg(name(chain, eq.pushingLine));
        case TEquilibriumStatus::taut:
            return QStringLiteral("the chain is taut: the forces are unbounded");
        case TEquilibriumStatus::failed:
            return QStringLiteral("no answer: %1")
                .arg(QString::fromUtf8(eq.failure.data(),
                                       static_cast<qsizetype>(eq.failure.size())));
        case TEquilibriumStatus::none:
            break;
    }
    const int n = eq.lineCount;
    double sum = 0;
    int longest = 1;
    for (int k = 1; k <= n; ++k) {
        sum += chain.lineLen[static_cast<std::size_t>(k)];
        if (chain.lineLen[static_cast<std::size_t>(k)] >
            chain.lineLen[static_cast<std::size_t>(longest)])
            longest = k;
    }
    if (sum < chain.base) return QStringLiteral("no shape: the segments are too short");
    return QStringLiteral("no shape: %1 is longer than the others and the base together")
        .arg(name(chain, longest));
}

QList<TForceRow> forceRows(const calc_unit::TChain &, const calc_unit::TEquilibrium &eq) {
    QList<TForceRow> rows;
    if (eq.status == TEquilibriumStatus::none || eq.status == TEquilibriumStatus::failed)
        return rows;
    const bool unbounded = eq.status == TEquilibriumStatus::taut;
    const QString endless = QStringLiteral("unbounded");
    for (int k = 1; k <= eq.lineCount; ++k) {
        const double T = eq.tensions[static_cast<std::size_t>(k)];
        QString state;
        if (!unbounded)
            state = eq.slackLine == k ? QStringLiteral("slack")
                    : T < 0           ? QStringLiteral("compression")
                                      : QStringLiteral("tension");
        rows.append({QStringLiteral("T%1").arg(k), unbounded ? endless : forceText(T), state});
    }
    double total = eq.supportLoad1 + eq.supportLoad2;
    for (int j = 1; j < eq.lineCount; ++j) total += eq.jointLoads[static_cast<std::size_t>(j)];
    rows.append({QStringLiteral("H"), unbounded ? endless : forceText(eq.H), {}});
    rows.append({QStringLiteral("V1"), forceText(eq.V1), {}});
    rows.append({QStringLiteral("V2"), forceText(eq.V2), {}});
    rows.append({QStringLiteral("total load"), forceText(total), {}});
    return rows;
}

QString stepSolverComparison(const calc_unit::TChain &chain, const calc_unit::TEquilibrium &eq) {
    if (eq.status == TEquilibriumStatus::none)
        return QStringLiteral("step solver: no shape either");
    if (!chain.solved)
        return QStringLiteral("step solver: limits exceeded; true equilibrium shown");
    const double percent = 100 * calc_unit::stepError(chain, eq);
    return QStringLiteral("step solver: within %1 % of base")
        .arg(QString::fromStdString(calc_unit::formatFloat("#0.00##", percent)));
}

// Force space has y downward like the chain. The load line stands at x = 0 and runs from
// -V1 to V2 (the support halves of bars at its ends); the pole stands at (H, 0). The ray to the
// top of load k is then the force of segment k, reversed: parallel to the segment, as long as
// its force.
void drawForcePolygon(TCanvas &canvas, const calc_unit::TChain &chain,
                      const calc_unit::TEquilibrium &eq, int width, int height, bool withSentence) {
    canvas.Brush = {colours::white, TBrushStyle::bsSolid};
    canvas.FillRect(0, 0, width, height);
    double top = marginTop;
    if (withSentence) {
        const QString sentence = equilibriumSentence(chain, eq);
        if (!sentence.isEmpty()) {
            canvas.Font = {QString(textFace), sentencePx, false, colours::black};
            canvas.SmoothText({12, 10}, sentence, Qt::AlignLeft | Qt::AlignTop);
            top += sentenceHeight;
        }
    }
    if (eq.status == TEquilibriumStatus::none) return;

    const int n = eq.lineCount;
    const bool hasPole = eq.status != TEquilibriumStatus::taut;
    const double H = hasPole ? eq.H : 0;
    const double span = eq.V1 + eq.V2;
    const double roomW = width - marginLabels - marginPole;
    const double roomH = height - top - marginBottom;
    if (!(span > 0) || roomW <= 0 || roomH <= 0) return;
    double f = roomH / span;
    if (std::fabs(H) * f > roomW) f = roomW / std::fabs(H);
    if (!(f > 0) || !std::isfinite(f)) return;

    // The picture's origin: the load line's point at the level of the pole.
    // The pole stands right of the load line when the chain pulls (H > 0), left when it pushes;
    // the labels of the load line go to its other side.
    const double side = H < 0 ? -1 : 1;
    const double lineX = H < 0 ? width - marginLabels : marginLabels;
    const double levelY = top + eq.V1 * f;
    const auto at = [&](double x, double y) { return QPointF(lineX + x * f, levelY + y * f); };

    // The division points of the inner loads, from the top of load 1 down.
    std::array<double, calc_unit::maxLines + 1> division{};
    division[0] = -eq.V1 + eq.supportLoad1;
    for (int j = 1; j < n; ++j)
        division[static_cast<std::size_t>(j)] =
            division[static_cast<std::size_t>(j - 1)] + eq.jointLoads[static_cast<std::size_t>(j)];

    // Reactions and the horizontal pull, as guides.
    canvas.Pen = {colours::gray, guideWidth, TPenStyle::psDot};
    if (hasPole) canvas.SmoothLine(at(0, 0), at(H, 0));
    canvas.Pen.Style = TPenStyle::psSolid;

    // The load line: the support halves of bars lighter, the joint loads black.
    canvas.Pen = {colours::silver, loadWidth};
    if (eq.supportLoad1 > 0) canvas.SmoothLine(at(0, -eq.V1), at(0, division[0]));
    if (eq.supportLoad2 > 0)
        canvas.SmoothLine(at(0, division[static_cast<std::size_t>(n - 1)]), at(0, eq.V2));
    canvas.Pen = {colours::black, loadWidth};
    canvas.SmoothLine(at(0, division[0]), at(0, division[static_cast<std::size_t>(n - 1)]));
    canvas.Pen.Width = guideWidth;
    for (const double y : {-eq.V1, 0.0, eq.V2})
        canvas.SmoothLine(at(0, y) - QPointF(tickPx, 0), at(0, y) + QPointF(tickPx, 0));
    for (int j = 0; j < n; ++j)
        canvas.SmoothLine(at(0, division[static_cast<std::size_t>(j)]) - QPointF(tickPx / 2, 0),
                          at(0, division[static_cast<std::size_t>(j)]) + QPointF(tickPx / 2, 0));

    // The rays, each from the pole to the top of its segment's load.
    if (hasPole) {
        for (int k = 1; k <= n; ++k) {
            const double T = eq.tensions[static_cast<std::size_t>(k)];
            const QPointF to = at(0, division[static_cast<std::size_t>(k - 1)]);
            const QPointF pole = at(H, 0);
            const bool pushes = T < 0;
            const bool idle = eq.slackLine == k;
            canvas.Pen = {pushes ? colours::compression : colours::tension, rayWidth,
                          idle ? TPenStyle::psDot : TPenStyle::psSolid};
            canvas.SmoothLine(pole, to);
            const double share =
                labelAlongFirst + (labelAlongLast - labelAlongFirst) * (k - 1) / std::max(n - 1, 1);
            const QPointF along = pole + (to - pole) * share;
            const QPointF d = to - pole;
            const double len = std::hypot(d.x(), d.y());
            // Each label stands off its ray on the side away from the load line.
            QPointF normal = len > 0 ? QPointF(-d.y() / len, d.x() / len) : QPointF(side, 0);
            if (normal.x() * side < 0) normal = -normal;
            // Anchored by its edge nearest the ray, so that a long text never covers it.
            const Qt::Alignment anchor =
                std::fabs(normal.x()) >= std::fabs(normal.y())
                    ? (normal.x() > 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter
                    : (normal.y() > 0 ? Qt::AlignTop : Qt::AlignBottom) | Qt::AlignHCenter;
            // A slack string's ray has no length to stand by; the table gives its zero.
            if (len < 1) continue;
            labelFont(canvas, canvas.Pen.Color, true);
            label(canvas, along + normal * labelOffsetPx,
                  QStringLiteral("T%1 = %2").arg(k).arg(forceText(T)), anchor);
        }
        canvas.Brush = {colours::black, TBrushStyle::bsSolid};
        const QPointF pole = at(H, 0);
        QPolygonF dot;
        for (int i = 0; i < 12; ++i) {
            const double a = i * std::numbers::pi / 6;
            dot << pole + QPointF(std::cos(a), std::sin(a)) * 3.5;
        }
        canvas.SmoothPolygon(dot);
        // Beyond the pole no ray runs: H is written there.
        labelFont(canvas, colours::gray, true);
        label(canvas, pole + QPointF(side * tickPx, 0),
              QStringLiteral("H = %1").arg(forceText(eq.H)),
              (H < 0 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }

    // The loads and the reactions, named on the load line's other side.
    const Qt::Alignment away = (H < 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
    labelFont(canvas, colours::black);
    for (int j = 1; j < n; ++j) {
        const double mid =
            (division[static_cast<std::size_t>(j - 1)] + division[static_cast<std::size_t>(j)]) / 2;
        label(canvas, at(0, mid) - QPointF(side * (tickPx + 4), 0),
              QStringLiteral("W%1 = %2").arg(j).arg(forceText(eq.jointLoads[std::size_t(j)])),
              away);
    }
    labelFont(canvas, colours::gray, true);
    const double reactionX = H < 0 ? width - reactionEdge : reactionEdge;
    const Qt::Alignment edge = (H < 0 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    label(canvas, QPointF(reactionX, at(0, -eq.V1 / 2).y()),
          QStringLiteral("V1 = %1").arg(forceText(eq.V1)), edge);
    label(canvas, QPointF(reactionX, at(0, eq.V2 / 2).y()),
          QStringLiteral("V2 = %1").arg(forceText(eq.V2)), edge);

    // The force scale: a bar of a round force, written on it.
    const double bar = roundDown125(scaleBarShare * roomW / f);
    const QPointF from(std::min(lineX, lineX + H * f), height - marginBottom / 2);
    canvas.Pen = {colours::black, guideWidth};
    canvas.SmoothLine(from, from + QPointF(bar * f, 0));
    for (const double x : {0.0, bar * f})
        canvas.SmoothLine(from + QPointF(x, -tickPx / 2), from + QPointF(x, tickPx / 2));
    labelFont(canvas, colours::black);
    label(canvas, from - QPointF(tickPx, 0), QStringLiteral("force scale"),
          Qt::AlignRight | Qt::AlignVCenter);
    label(canvas, from + QPointF(bar * f / 2, tickPx), QString::number(bar, 'g', 6),
          Qt::AlignHCenter | Qt::AlignTop);
}

// The true shape over the diagram, in the diagram's own mapping and pixel rules.
void drawTrueShape(TCanvas &canvas, const calc_unit::TChain &chain,
                   const calc_unit::TEquilibrium &eq) {
    if (eq.status == TEquilibriumStatus::none) return;
    calc_unit::TChain shape = chain;
    shape.lineCount = static_cast<std::uint8_t>(eq.lineCount);
    shape.vectors = eq.vectors;
    const QList<QPoint> points = chainPixels(shape);
    for (int k = 1; k <= eq.lineCount; ++k) {
        const bool idle = eq.slackLine == k;
        canvas.Pen = {colours::trueShape, idle ? 1 : 2,
                      idle ? TPenStyle::psDot : TPenStyle::psSolid};
        canvas.MoveTo(points[k - 1].x(), points[k - 1].y());
        canvas.LineTo(points[k].x(), points[k].y());
    }
    canvas.Pen = {colours::trueShape, 2};
    canvas.Brush.Style = TBrushStyle::bsClear;
    for (int k = 1; k < eq.lineCount; ++k) {
        const QPoint p = points[k];
        canvas.Ellipse(p.x() - 4, p.y() - 4, p.x() + 4, p.y() + 4);
    }
}

}  // namespace Unit1
