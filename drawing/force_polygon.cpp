// SPDX-License-Identifier: GPL-3.0-or-later
#include <QFontMetrics>
#include <QPolygonF>
#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <optional>
#include <vector>

#include "drawing/Unit1_drawing.h"
#include "drawing/colours.h"
#include "drawing/label_placer.h"
#include "model/chain_line.h"
#include "model/format.h"
#include "model/words.h"

namespace Unit1 {

namespace {

using calc_unit::TEquilibriumStatus;
using TKind = TPolygonStroke::TKind;
using TLine = TPolygonLabel::TLine;
using TRole = TPlacerStroke::TRole;

/// Text heights of the force names, of the note under H, of the title and of the sentence.
constexpr int labelPx = 14;
constexpr int notePx = 12;
constexpr int titlePx = 13;
constexpr int sentencePx = 14;
/// The smallest font the texts are drawn at, device pixels across the em: smaller ones are not
/// read at a glance.
constexpr int leastTextPx = 9;
/// Distance of the texts from the picture's edges.
constexpr double edgePx = 8;
/// Stroke widths of the load line, the rays, the guides and the leader lines.
constexpr int loadWidth = 3;
constexpr int rayWidth = 2;
constexpr int guideWidth = 1;
/// Half length of the ticks at the ends of the load line and at the pole's level; the ticks
/// between the loads are half as long.
constexpr double tickPx = 6;
/// Radius of the pole's dot.
constexpr double poleRadius = 3.5;
/// How far a text stands off the line or point it names.
constexpr double labelOffsetPx = 5;
/// Room kept free between two texts, and between a text and any line.
constexpr double clearancePx = 2;
/// Room kept free under the title and the sentence: a name closer than this reads as touching it.
constexpr double titleGapPx = 6;
/// Where along the rays (a share of their length from the pole) the labels of the first and the
/// last ray look first, so that the labels of close rays stand apart.
constexpr double labelAlongFirst = 0.65;
constexpr double labelAlongLast = 0.35;
/// The most lines a leader line of a layout that names every force it means to may cross; where
/// one crosses more, the layout names fewer forces.
constexpr int mostCrossings = 4;
/// Up to this many members every force is named, however crowded: so few names have always
/// found room.
constexpr int everyNameUpTo = 4;
/// The most lines of the chain's title at the top; a longer title ends in an ellipsis.
constexpr int titleLines = 3;
/// How many places up and down the load line a text tries, half its height apart.
constexpr int loadLineShifts = 12;
/// Height of the band at the bottom that holds the force scale.
constexpr double scaleBand = 46;
/// The scale bar aims at this share of the room across.
constexpr double scaleBarShare = 0.3;
/// The largest of 1, 2 and 5 times a power of ten not above value.
double roundDown125(double value) {
    const double power = std::pow(10.0, std::floor(std::log10(value)));
    for (const double step : {5.0, 2.0, 1.0})
        if (step * power <= value) return step * power;
    return power;
}

/// A text of the model's words.
QString text(const std::string &words) {
    return QString::fromStdString(words);
}

/// A force as the polygon writes it, with the problem's force unit where it gives one.
QString shownForce(double force, const calc_unit::TUnits &units) {
    return text(calc_unit::forceText(force, units));
}

/// A font of the given cell height (logical pixels), or taller where that would draw it under
/// leastTextPx on canvas's device: under a zoom the texts keep a legible size and the polygon
/// shrinks around them.
TCanvas::TFont font(const TCanvas &canvas, int height, bool bold, QColor colour) {
    const QFontMetrics least(controlFont(leastTextPx, bold));
    const double cell = (least.ascent() + least.descent()) / canvas.Scale();
    return {QString(textFace), std::max(height, static_cast<int>(std::ceil(cell - 1e-9))), bold,
            colour};
}

TLine measured(TCanvas &canvas, const QString &text, const TCanvas::TFont &font) {
    canvas.Font = font;
    return {text, font, canvas.SmoothTextSize(text)};
}

TPolygonLabel label(QList<TLine> lines, Qt::Alignment align) {
    QSizeF size;
    for (const TLine &line : lines)
        size =
            QSizeF(std::max(size.width(), line.size.width()), size.height() + line.size.height());
    return {std::move(lines), align, QRectF(QPointF(), size), {}};
}

/// text in lines no wider than width, broken at blanks or after commas; a piece wider than that
/// has a line of its own.
QList<TLine> wrapped(TCanvas &canvas, const QString &text, const TCanvas::TFont &font,
                     double width) {
    TLine whole = measured(canvas, text, font);
    if (whole.size.width() <= width) return {whole};
    QList<TLine> lines;
    QString line;
    qsizetype from = 0;
    while (from < text.size()) {
        // The next piece runs to a blank, which it drops, or through a comma.
        qsizetype to = from;
        while (to < text.size() && text[to] != QLatin1Char(' ') && text[to] != QLatin1Char(','))
            ++to;
        const bool comma = to < text.size() && text[to] == QLatin1Char(',');
        const QString piece = text.mid(from, to - from + (comma ? 1 : 0));
        const bool blankBefore = from > 0 && text[from - 1] == QLatin1Char(' ');
        const QString longer = line.isEmpty() ? piece : line + (blankBefore ? " " : "") + piece;
        if (!line.isEmpty() && measured(canvas, longer, font).size.width() > width) {
            lines.append(measured(canvas, line, font));
            line = piece;
        } else {
            line = longer;
        }
        from = to + 1;
    }
    if (!line.isEmpty()) lines.append(measured(canvas, line, font));
    return lines;
}

/// How a leader line may cross a line of the polygon: the load line and the scale only where a
/// text finds no room otherwise; texts stand beside one ray with no other between.
TRole roleOf(TKind kind) {
    switch (kind) {
        case TKind::load:
        case TKind::scale:
            return TRole::fence;
        case TKind::ray:
            return TRole::named;
        case TKind::tick:
        case TKind::guide:
        case TKind::leader:
            break;
    }
    return TRole::line;
}

/// Lays the texts of a force polygon out into a TForcePolygon. A value: a layout can be copied
/// and its copy continued another way.
class TLayout {
  public:
    explicit TLayout(QRectF room) : placer_(room, clearancePx, guideWidth), room_(room) {}

    const TForcePolygon &result() const { return out_; }
    /// The polygon as laid out needs a picture of this height, logical pixels.
    void need(double height) { out_.height = height; }
    /// How many texts found no room of their own, or only with a leader line across more than
    /// mostCrossings lines.
    int crowding() const { return crowding_; }

    void stroke(TKind kind, QLineF line, QColor colour, int width,
                TPenStyle style = TPenStyle::psSolid) {
        out_.strokes.append({kind, line, colour, width, style});
        placer_.addStroke({line, width / 2.0, roleOf(kind)});
    }

    void pole(QRectF box) {
        out_.pole = box;
        placer_.setHub(box);
    }

    /// Places text in the first of boxes that fits, with no leader; false if none does.
    bool placeIn(TPolygonLabel &text, std::span<const QRectF> boxes) {
        return keep(text, placer_.firstFitting(boxes));
    }

    /// Places text beside the ray from `pole` to `end`: beside it (on the side of `outward`
    /// first) near the share `along` from the pole with nothing between, or else across the load
    /// line from the ray's end, or away from the ray with a leader line, across as few other
    /// lines as can be.
    void besideRay(TPolygonLabel text, QPointF pole, QPointF end, double along, QPointF outward,
                   QPointF across) {
        const QLineF ray(pole, end);
        const QSizeF size = text.box.size();
        if (keep(text, placer_.besideSegment(size, ray, along, outward,
                                             rayWidth / 2.0 + labelOffsetPx, labelPx / 2.0)) ||
            besideLoadLine(text, end, across) ||
            keep(text, placer_.awayFromSegment(size, ray, outward)))
            return;
        around(std::move(text), ray.pointAt(along));
    }

    /// Places text beside the point `at` of the load line, on the side d (unit, across the
    /// line): at its level, or shifted up or down with a leader line where there is no room;
    /// false where there is none nearby either.
    bool besideLoadLine(TPolygonLabel &text, QPointF at, QPointF d) {
        return keep(
            text, placer_.besideLine(text.box.size(), at, d, tickPx + labelOffsetPx, QPointF(0, 1),
                                     loadLineShifts, at + d * (loadWidth / 2.0 + clearancePx)));
    }

    /// Places text beside the point `at` of the load line as besideLoadLine does, or else
    /// wherever there is room near it.
    void nextToLoadLine(TPolygonLabel text, QPointF at, QPointF d) {
        if (!besideLoadLine(text, at, d)) around(std::move(text), at);
    }

    /// Places text near the point `at`, in the first of the directions ds with no leader, or
    /// further out with one, across as few lines as can be.
    void nearPoint(TPolygonLabel text, QPointF at, double radius,
                   std::initializer_list<QPointF> ds) {
        if (!keep(text, placer_.nearPoint(text.box.size(), at, radius, labelOffsetPx,
                                          std::span(ds.begin(), ds.size()))))
            around(std::move(text), at);
    }

    /// Places text in the first of boxes that fits, or else anywhere near target.
    void placeNear(TPolygonLabel text, std::span<const QRectF> boxes, QPointF target) {
        if (!placeIn(text, boxes)) around(std::move(text), target);
    }

    /// Sets text at box whatever lies there: the texts that come after keep clear of it.
    void fix(TPolygonLabel text, const QRectF &box) { keep(text, placer_.take(box)); }
    /// Keeps the texts that come after out of box, where nothing is drawn.
    void keepClear(const QRectF &box) { placer_.addBox(box); }

  private:
    TForcePolygon out_;
    TLabelPlacer placer_;
    QRectF room_;
    int crowding_ = 0;

    /// Keeps text where it was placed, with its leader line; false where it was not.
    bool keep(TPolygonLabel &text, const std::optional<TPlacement> &placed) {
        if (!placed) return false;
        if (placed->crossed > mostCrossings) ++crowding_;
        text.box = placed->box;
        text.leader = placed->leader;
        if (!placed->leader.isNull())
            out_.strokes.append({TKind::leader, placed->leader, colours::gray, guideWidth});
        out_.labels.append(std::move(text));
        return true;
    }

    /// The nearest room anywhere around target; where there is no room at all the text stands
    /// beside target all the same, inside the picture.
    void around(TPolygonLabel text, QPointF target) {
        if (keep(text, placer_.around(text.box.size(), target))) return;
        ++crowding_;
        QRectF beside = boxBeyond(target, QPointF(1, 0), labelOffsetPx, text.box.size());
        beside.moveLeft(
            std::max(room_.left(), std::min(beside.left(), room_.right() - beside.width())));
        beside.moveTop(
            std::max(room_.top(), std::min(beside.top(), room_.bottom() - beside.height())));
        keep(text, placer_.take(beside));
    }
};

/// Whether a layout of the given stride names force i of count (rays or loads): the first and
/// the last, and every stride-th from the first that stands more than half a stride before the
/// last.
bool namedAt(int i, int count, int stride) {
    return i == 1 || i == count || ((i - 1) % stride == 0 && count - i > stride / 2);
}

/// The first `most` of lines, the last of them ending in an ellipsis within width where lines
/// are left out.
QList<TLine> firstLines(TCanvas &canvas, QList<TLine> lines, int most, double width) {
    if (lines.size() <= most) return lines;
    lines.resize(most);
    const QString ellipsis = QStringLiteral("\u2026");
    QString text = lines.back().text;
    const TCanvas::TFont lineFont = lines.back().font;
    while (!text.isEmpty() && measured(canvas, text + ellipsis, lineFont).size.width() > width)
        text.chop(1);
    lines.back() = measured(canvas, text + ellipsis, lineFont);
    return lines;
}

/// The title of a polygon: the chain it belongs to, as the batch tool reads it.
QString titleOf(const calc_unit::TProblem &chain) {
    return QString::fromStdString(calc_unit::writeChainLine(chain));
}

/// The widest of the labels.
double widest(const QList<TPolygonLabel> &labels) {
    double w = 0;
    for (const TPolygonLabel &l : labels) w = std::max(w, l.box.width());
    return w;
}

/// The size of the load at inner joint j: its vector's where it pulls sideways.
double loadSize(const calc_unit::TProblem &chain, const calc_unit::TEquilibrium &eq, int j) {
    if (chain.sideLoads.empty()) return eq.jointLoads[j];
    return calc_unit::vecLength({chain.sideLoads[j], eq.jointLoads[j]});
}

}  // namespace

// Force space has y downward like the chain. The load line stands at x = 0 and runs from
// -V1 to V2 (the support halves of bars at its ends); the pole stands at (H, 0). The ray to the
// top of load k is then the force of segment k, reversed: parallel to the segment, as long as
// its force. The texts are laid out around the lines once these stand, each clear of them.
TForcePolygon layoutForcePolygon(TCanvas &canvas, const calc_unit::TProblem &chain,
                                 const calc_unit::TEquilibrium &eq, int width, int height,
                                 bool withSentence) {
    const QRectF room(0, 0, width, height);
    TLayout layout(room);

    // The title and the sentence stand at the top, one under the other.
    QList<TLine> head =
        firstLines(canvas,
                   wrapped(canvas, titleOf(chain), font(canvas, titlePx, false, colours::black),
                           width - 2 * edgePx),
                   titleLines, width - 2 * edgePx);
    if (withSentence)
        if (const QString sentence = text(calc_unit::equilibriumSentence(chain, eq));
            !sentence.isEmpty())
            head += wrapped(canvas, sentence, font(canvas, sentencePx, false, colours::black),
                            width - 2 * edgePx);
    TPolygonLabel heading = label(head, Qt::AlignLeft);
    const QRectF headBox(QPointF(edgePx, edgePx / 2), heading.box.size());
    layout.fix(heading, headBox);
    layout.keepClear(headBox.adjusted(0, 0, 0, titleGapPx - clearancePx));
    layout.need(headBox.bottom() + titleGapPx);
    if (!calc_unit::hasShape(eq)) return layout.result();

    const int n = eq.lineCount;
    const calc_unit::TUnits &units = chain.units;
    const bool hasPole = eq.status != TEquilibriumStatus::taut;
    const double H = hasPole ? eq.H : 0;
    const double span = eq.V1 + eq.V2;
    // The pole stands right of the load line when the chain pulls (H >= 0), left when it pushes;
    // the names of the loads and the reactions go to the load line's other side.
    const double side = H < 0 ? -1 : 1;

    // Every text is measured first, so that the room around the polygon fits them.
    const auto named = [&canvas](const QString &text, const TCanvas::TFont &f) {
        return label({measured(canvas, text, f)}, Qt::AlignLeft);
    };
    QList<TPolygonLabel> loadNames, reactionNames, rayNames;
    for (int j = 1; j < n; ++j)
        loadNames.append(
            named(QStringLiteral("W%1 = %2").arg(j).arg(shownForce(loadSize(chain, eq, j), units)),
                  font(canvas, labelPx, false, colours::black)));
    for (const auto &[k, V] : {std::pair{1, eq.V1}, std::pair{2, eq.V2}})
        reactionNames.append(named(QStringLiteral("V%1 = %2").arg(k).arg(shownForce(V, units)),
                                   font(canvas, labelPx, true, colours::quietText)));
    TPolygonLabel poleName;
    if (hasPole) {
        for (int k = 1; k <= n; ++k) {
            const double T = eq.tensions[k];
            rayNames.append(named(
                QStringLiteral("T%1 = %2").arg(k).arg(shownForce(T, units)),
                font(canvas, labelPx, true, T < 0 ? colours::compression : colours::tension)));
        }
        const QString does = text(calc_unit::whatHDoes(H, false));
        poleName = label({measured(canvas, QStringLiteral("H = %1").arg(shownForce(H, units)),
                                   font(canvas, labelPx, true, colours::quietText)),
                          measured(canvas, does, font(canvas, notePx, false, colours::quietText))},
                         H < 0 ? Qt::AlignRight : Qt::AlignLeft);
    }
    // The reactions' names stand in a column this far from the load line, beyond the loads'.
    const double column = tickPx + 3 * labelOffsetPx + widest(loadNames);
    const double namesSide = column + widest(reactionNames) + edgePx;
    const double poleSide = hasPole ? std::max(poleName.box.width(), widest(rayNames)) +
                                          poleRadius + 2 * labelOffsetPx + edgePx
                                    : edgePx;
    const double top = headBox.bottom() + titleGapPx +
                       std::max(tickPx, (loadNames.isEmpty() ? 0 : loadNames[0].box.height()) / 2);
    const double roomW = width - namesSide - poleSide;
    const double roomH = height - top - scaleBand;
    if (!(span > 0) || roomW <= 0 || roomH <= 0) return layout.result();
    // Loads that pull sideways lay the load line across, each load as its vector: the division
    // points of the inner loads stand at the sideways loads summed.
    std::vector<double> across(static_cast<std::size_t>(n), 0.0);
    for (int j = 1; j < n && !chain.sideLoads.empty(); ++j)
        across[j] = across[j - 1] + chain.sideLoads[j];
    const double leftmost = std::min({0.0, H, *std::min_element(across.begin(), across.end())});
    const double rightmost = std::max({0.0, H, *std::max_element(across.begin(), across.end())});
    const double wide = rightmost - leftmost;
    double f = roomH / span;
    if (wide * f > roomW) f = roomW / wide;
    if (!(f > 0) || !std::isfinite(f)) return layout.result();
    // A polygon as wide as the room across is as large as it gets: below it the picture is idle.
    layout.need(std::min<double>(height, top + span * f + scaleBand));

    // The polygon stands in the middle of the room across, the load line from x = lineX.
    const double slackW = (roomW - wide * f) / 2;
    const double lineX =
        H < 0 ? width - namesSide - slackW - rightmost * f : namesSide + slackW - leftmost * f;
    const double levelY = top + eq.V1 * f;
    const auto at = [&](double x, double y) { return QPointF(lineX + x * f, levelY + y * f); };

    // The division points of the inner loads, from the top of load 1 down.
    std::vector<double> division(static_cast<std::size_t>(n));
    division[0] = -eq.V1 + eq.supportLoad1;
    for (int j = 1; j < n; ++j) division[j] = division[j - 1] + eq.jointLoads[j];
    const double lastDivision = division[n - 1];
    const auto point = [&](int j) {
        return at(across[static_cast<std::size_t>(j)], division[static_cast<std::size_t>(j)]);
    };

    // The horizontal pull as a guide; the load line, the support halves of bars lighter.
    if (hasPole)
        layout.stroke(TKind::guide, QLineF(at(0, 0), at(H, 0)), colours::gray, guideWidth,
                      TPenStyle::psDot);
    if (eq.supportLoad1 > 0)
        layout.stroke(TKind::load, QLineF(at(0, -eq.V1), at(0, division[0])), colours::silver,
                      loadWidth);
    if (eq.supportLoad2 > 0)
        layout.stroke(TKind::load, QLineF(at(0, lastDivision), at(0, eq.V2)), colours::silver,
                      loadWidth);
    if (chain.sideLoads.empty())
        layout.stroke(TKind::load, QLineF(at(0, division[0]), at(0, lastDivision)), colours::black,
                      loadWidth);
    for (int j = 1; j < n && !chain.sideLoads.empty(); ++j)
        layout.stroke(TKind::load, QLineF(point(j - 1), point(j)), colours::black, loadWidth);
    const QPointF tick(tickPx, 0);
    for (const QPointF end : {at(0, -eq.V1), at(0, 0), at(across[n - 1], eq.V2)})
        layout.stroke(TKind::tick, QLineF(end - tick, end + tick), colours::black, guideWidth);
    for (int j = 0; j < n; ++j)
        layout.stroke(TKind::tick, QLineF(point(j) - tick / 2, point(j) + tick / 2), colours::black,
                      guideWidth);

    // The rays, each from the pole to the top of its segment's load; a slack line's dotted.
    const QPointF pole = at(H, 0);
    if (hasPole) {
        for (int k = 1; k <= n; ++k) {
            const double T = eq.tensions[k];
            layout.stroke(TKind::ray, QLineF(pole, point(k - 1)),
                          T < 0 ? colours::compression : colours::tension, rayWidth,
                          eq.slackLine == k ? TPenStyle::psDot : TPenStyle::psSolid);
        }
        layout.pole(
            QRectF(pole - QPointF(poleRadius, poleRadius), QSizeF(2 * poleRadius, 2 * poleRadius)));
    }

    // The force scale: a bar of a round force, written on it.
    const double bar = roundDown125(scaleBarShare * roomW / f);
    const QPointF from(lineX + leftmost * f, height - scaleBand / 2);
    const QPointF to = from + QPointF(bar * f, 0);
    const QPointF up(0, tickPx / 2);
    layout.stroke(TKind::scale, QLineF(from, to), colours::black, guideWidth);
    layout.stroke(TKind::scale, QLineF(from - up, from + up), colours::black, guideWidth);
    layout.stroke(TKind::scale, QLineF(to - up, to + up), colours::black, guideWidth);
    const TCanvas::TFont plain = font(canvas, labelPx, false, colours::black);
    TPolygonLabel scaleName = named(QStringLiteral("force scale"), plain);
    // bar is 1, 2 or 5 times a power of ten: written whole, but in exponent form where whole
    // it would run far along the scale.
    TPolygonLabel scaleValue =
        named(QString::fromStdString(calc_unit::withUnit(
                  calc_unit::scaleText("#0.###############", bar), units.force)),
              plain);
    const QSizeF nameSize = scaleName.box.size();
    layout.placeNear(scaleName,
                     std::array{boxBeyond(from, QPointF(-1, 0), tickPx, nameSize),
                                boxBeyond(to, QPointF(1, 0), tickPx, nameSize)},
                     from);
    const QPointF middle = (from + to) / 2;
    layout.placeNear(scaleValue,
                     std::array{boxBeyond(middle, QPointF(0, 1), up.y(), scaleValue.box.size())},
                     middle);

    // The names: of the loads beside their stretch of the load line, of the reactions in a
    // column beyond them beside theirs, of H beyond the pole, of the forces beside their rays;
    // of the rays and the loads every stride-th.
    const QPointF away(-side, 0);
    const double columnX = lineX - side * column;
    const auto placeNames = [&](TLayout &names, int stride) {
        for (int j = 1; j < n; ++j) {
            if (!namedAt(j, n - 1, stride)) continue;
            const auto halfway = [j](const std::vector<double> &v) {
                return (v[j - 1] + v[j]) / 2;
            };
            names.nextToLoadLine(loadNames[j - 1], at(halfway(across), halfway(division)), away);
        }
        for (int k = 0; k < 2; ++k) {
            // Reaction k is the stretch of the load line from its end to the pole's level.
            const double mid = k == 0 ? -eq.V1 / 2 : eq.V2 / 2;
            TPolygonLabel name = reactionNames[k];
            const QSizeF size = name.box.size();
            const double reach = std::max(0.0, std::fabs(mid) * f - size.height() / 2);
            std::vector<QRectF> boxes;
            for (double shift = 0; shift <= reach; shift += size.height() / 2)
                for (const double s : {shift, -shift})
                    boxes.push_back(boxBeyond(QPointF(columnX, at(0, mid).y() + s), away, 0, size));
            if (!names.placeIn(name, boxes)) names.nextToLoadLine(name, at(0, mid), away);
        }
        if (!hasPole) return;
        const QPointF beyond(side, 0);
        names.nearPoint(poleName, pole, poleRadius,
                        {beyond, QPointF(side, -1) / std::sqrt(2), QPointF(side, 1) / std::sqrt(2),
                         QPointF(0, -1), QPointF(0, 1)});
        for (int k = 1; k <= n; ++k) {
            const QPointF end = point(k - 1);
            // A slack line's ray has no length to stand by; the table gives its zero.
            if (!namedAt(k, n, stride) || QLineF(pole, end).length() < 1) continue;
            const double along =
                labelAlongFirst + (labelAlongLast - labelAlongFirst) * (k - 1) / std::max(n - 1, 1);
            names.besideRay(rayNames[k - 1], pole, end, along, QPointF(side, 0), away);
        }
    };
    if (n <= everyNameUpTo) {
        placeNames(layout, 1);
        return layout.result();
    }
    // Each named load wants a place of its own beside the load line: the first stride tried
    // leaves them room there; a stride that crowds the names is widened until only the first and
    // the last of each are named.
    const double slot = loadNames[0].box.height() + 2 * clearancePx;
    int stride = std::max(1, static_cast<int>(std::ceil(slot * (n - 1) / (span * f))));
    const TLayout lines = layout;
    for (;;) {
        layout = lines;
        placeNames(layout, stride);
        if (layout.crowding() == lines.crowding() || stride >= n - 1) break;
        stride = std::max(stride + 1, stride * 3 / 2);
    }
    return layout.result();
}

void drawForcePolygon(TCanvas &canvas, const calc_unit::TProblem &chain,
                      const calc_unit::TEquilibrium &eq, int width, int height, bool withSentence) {
    const TForcePolygon polygon =
        layoutForcePolygon(canvas, chain, eq, width, height, withSentence);
    canvas.Brush = {colours::white, TBrushStyle::bsSolid};
    canvas.FillRect(0, 0, width, height);
    for (const TPolygonStroke &s : polygon.strokes) {
        canvas.Pen = {s.colour, s.width, s.style};
        canvas.SmoothLine(s.line.p1(), s.line.p2());
    }
    if (!polygon.pole.isEmpty()) {
        canvas.Brush = {colours::black, TBrushStyle::bsSolid};
        const QPointF c = polygon.pole.center();
        const double r = polygon.pole.width() / 2;
        QPolygonF dot;
        for (int i = 0; i < 12; ++i) {
            const double a = i * std::numbers::pi / 6;
            dot << c + QPointF(std::cos(a), std::sin(a)) * r;
        }
        canvas.SmoothPolygon(dot);
    }
    canvas.Brush.Style = TBrushStyle::bsClear;
    for (const TPolygonLabel &l : polygon.labels) {
        double y = l.box.top();
        for (const TLine &line : l.lines) {
            double x = l.box.left();
            if (l.align & Qt::AlignRight) x = l.box.right() - line.size.width();
            if (l.align & Qt::AlignHCenter) x = l.box.center().x() - line.size.width() / 2;
            canvas.Font = line.font;
            canvas.SmoothText(QPointF(x, y), line.text, Qt::AlignLeft | Qt::AlignTop);
            y += line.size.height();
        }
    }
}

}  // namespace Unit1
