// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawing/label_placer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace Unit1 {

namespace {

using TRole = TPlacerStroke::TRole;

/// A box beside a segment keeps off this share of it at either end, where lines that meet
/// there crowd together.
constexpr double minShare = 0.1;
/// The least step along a segment between two tries of a box beside it.
constexpr double minShareStep = 0.05;
/// The shares of its segment from which a leader line may start, in the order they are tried.
constexpr std::array<double, 5> leaderShares{0.5, 0.35, 0.65, 0.2, 0.8};
/// Lengths a leader line tries, shortest first.
constexpr std::array<double, 5> leaderLengths{10, 18, 28, 42, 60};
/// Turn of a leader line off its segment's normal, radians, for the slanting tries.
constexpr double leaderTurn = 0.6;
/// From this many lines on, they are found by the cells of a grid over the room, of this side in
/// pixels, rather than one by one.
constexpr std::size_t gridFrom = 64;
constexpr double cellPx = 32;
/// Beyond the room, as far as the grid's edge cells reach.
constexpr double farPx = 1e9;
/// Steps and reach of the last search for room around what a text names, pixels.
constexpr double searchStep = 8;
// Rings run at radii 8, 16 and so on up to 216, the last multiple of searchStep within this reach,
// so 27 rings at the most per pass.
constexpr double searchReach = 220;

double dot(QPointF a, QPointF b) {
    return a.x() * b.x() + a.y() * b.y();
}

QPointF turned(QPointF d, double angle) {
    return {d.x() * std::cos(angle) - d.y() * std::sin(angle),
            d.x() * std::sin(angle) + d.y() * std::cos(angle)};
}

/// The distance of p from the segment.
double distanceTo(const QLineF &segment, QPointF p) {
    const QPointF d = segment.p2() - segment.p1();
    const double length2 = dot(d, d);
    // A segment of no length has no direction to project on, so t stays 0 and the distance is
    // taken to p1; the clamp does the same for points beyond either end.
    const double t = length2 > 0 ? std::clamp(dot(p - segment.p1(), d) / length2, 0.0, 1.0) : 0;
    const QPointF nearest = segment.p1() + d * t;
    return std::hypot(p.x() - nearest.x(), p.y() - nearest.y());
}

bool crosses(const QLineF &a, const QLineF &b) {
    QPointF hit;
    // Bounded means that the hit lies on both segments, not on their extensions; parallel lines
    // never count as crossing.
    return a.intersects(b, &hit) == QLineF::BoundedIntersection;
}

/// The unit normal of segment on the side of outward.
QPointF normalTowards(const QLineF &segment, QPointF outward) {
    // The segment must have some length, as its direction is divided by it. From (0,0) to (10,0),
    // u is (1,0) and the normal (0,1); an outward of (0,-1) gives a dot of -1, so (0,-1) is
    // returned.
    const QPointF u = (segment.p2() - segment.p1()) / segment.length();
    const QPointF normal(-u.y(), u.x());
    return dot(normal, outward) < 0 ? -normal : normal;
}

/// The point of box nearest to p.
QPointF nearestIn(const QRectF &box, QPointF p) {
    return {std::clamp(p.x(), box.left(), box.right()), std::clamp(p.y(), box.top(), box.bottom())};
}

}  // namespace

// Liang-Barsky clipping.
bool meets(const QLineF &segment, const QRectF &box) {
    // Narrows the share [from, to] of the segment that lies inside the box, one edge at a time.
    // For (0,5) to (10,5) and a box from x 4 to 6, y 0 to 10, the left edge raises from to 0.4 and
    // the right one lowers to to 0.6, so they meet. Touching an edge counts as meeting.
    const QPointF a = segment.p1();
    const double dx = segment.dx();
    const double dy = segment.dy();
    const std::array<double, 4> p{-dx, dx, -dy, dy};
    const std::array<double, 4> q{a.x() - box.left(), box.right() - a.x(), a.y() - box.top(),
                                  box.bottom() - a.y()};
    double from = 0;
    double to = 1;
    for (std::size_t i = 0; i < p.size(); ++i) {
        // Parallel to this edge, the segment is wholly on one side of it, and q alone tells which.
        // A segment of no length takes this branch four times and so becomes a test of a point in
        // the box.
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            from = std::max(from, t);
        else
            to = std::min(to, t);
        if (from > to) return false;
    }
    return true;
}

QRectF boxBeyond(QPointF at, QPointF d, double gap, QSizeF size) {
    // Half the box's extent along d, so that gap is measured from its near side and not its
    // centre. With d (1,0), a box 40 wide and a gap of 4, the centre goes 24 from at and the left
    // edge 4 from it.
    const double reach = std::fabs(d.x()) * size.width() / 2 + std::fabs(d.y()) * size.height() / 2;
    const QPointF centre = at + d * (gap + reach);
    return {centre - QPointF(size.width() / 2, size.height() / 2), size};
}

TLabelPlacer::TLabelPlacer(QRectF room, double clearance, double leaderWidth)
    : room_(room), clearance_(clearance), leaderHalfWidth_(leaderWidth / 2) {}

void TLabelPlacer::addStroke(const TPlacerStroke &stroke) {
    strokes_.push_back(stroke);
    // An empty cells_ doubles as the sign that there is no grid yet. The 64th stroke builds it and
    // files all strokes so far, itself included; each later one is filed alone as it comes.
    if (!cells_.empty()) {
        file(strokes_.size() - 1);
    } else if (strokes_.size() >= gridFrom) {
        columns_ = std::max(1, static_cast<int>(std::ceil(room_.width() / cellPx)));
        rows_ = std::max(1, static_cast<int>(std::ceil(room_.height() / cellPx)));
        cells_.resize(static_cast<std::size_t>(columns_ * rows_));
        for (std::size_t i = 0; i < strokes_.size(); ++i) file(i);
    }
}

// Clamping sends whatever lies outside the room to the edge cells, the same ones in which file()
// puts strokes there. Both corners of the result are inclusive, hence the <= in the loops over it.
QRect TLabelPlacer::cellsOf(const QRectF &area) const {
    const auto cell = [](double at, double from, int count) {
        return std::clamp(static_cast<int>(std::floor((at - from) / cellPx)), 0, count - 1);
    };
    return QRect(
        QPoint(cell(area.left(), room_.left(), columns_), cell(area.top(), room_.top(), rows_)),
        QPoint(cell(area.right(), room_.left(), columns_),
               cell(area.bottom(), room_.top(), rows_)));
}

void TLabelPlacer::file(std::size_t i) {
    const TPlacerStroke &s = strokes_[i];
    const double r = s.halfWidth;
    const QRect range =
        cellsOf(QRectF(s.line.p1(), s.line.p2()).normalized().adjusted(-r, -r, r, r));
    for (int row = range.top(); row <= range.bottom(); ++row)
        for (int column = range.left(); column <= range.right(); ++column) {
            // The edge cells hold what lies beyond the room as well.
            const double left = column == 0 ? -farPx : room_.left() + column * cellPx;
            const double top = row == 0 ? -farPx : room_.top() + row * cellPx;
            const double right =
                column == columns_ - 1 ? farPx : room_.left() + (column + 1) * cellPx;
            const double bottom = row == rows_ - 1 ? farPx : room_.top() + (row + 1) * cellPx;
            // The bounding range of a slanting stroke holds many cells it never passes, and this
            // test leaves them out. Widening the cell by r files the stroke by its full width, so
            // a search need not add half widths to its area.
            if (meets(s.line,
                      QRectF(QPointF(left, top), QPointF(right, bottom)).adjusted(-r, -r, r, r)))
                cells_[static_cast<std::size_t>(row * columns_ + column)].push_back(
                    static_cast<std::uint32_t>(i));
        }
}

// The area merely narrows the choice: without a grid every stroke is offered, and with one,
// whatever shares a cell. So visit must do the exact test itself. It must not start another
// search, which would change visit_ and the marks this one relies on.
template <class Visit>
bool TLabelPlacer::anyStrokeNear(const QRectF &area, Visit visit) const {
    if (cells_.empty()) return std::any_of(strokes_.begin(), strokes_.end(), visit);
    // A stroke filed in several of the cells is visited once.
    if (seen_.size() < strokes_.size()) seen_.resize(strokes_.size(), 0);
    // A new number makes the marks of earlier searches stale without clearing them. Strokes not
    // yet seen hold 0, which the first search, numbered 1, does not match.
    ++visit_;
    const QRect range = cellsOf(area);
    for (int row = range.top(); row <= range.bottom(); ++row)
        for (int column = range.left(); column <= range.right(); ++column)
            for (const std::uint32_t i :
                 cells_[static_cast<std::size_t>(row * columns_ + column)]) {
                if (seen_[i] == visit_) continue;
                seen_[i] = visit_;
                if (visit(strokes_[i])) return true;
            }
    return false;
}

void TLabelPlacer::addBox(const QRectF &box) {
    boxes_.push_back(box);
}

void TLabelPlacer::setHub(const QRectF &box) {
    hub_ = box;
}

bool TLabelPlacer::fits(const QRectF &box) const {
    // The box itself may touch the room's edge; clearance is kept from lines, texts and the hub
    // but not from the edges.
    if (!room_.contains(box)) return false;
    const QRectF kept = box.adjusted(-clearance_, -clearance_, clearance_, clearance_);
    if (anyStrokeNear(kept, [&box, this](const TPlacerStroke &s) {
            // The box grows by the stroke's half width too, since meets() knows just its centre
            // line: with a clearance of 6 and a half width of 1, that line must stay more than 7
            // away.
            const double r = s.halfWidth + clearance_;
            return meets(s.line, box.adjusted(-r, -r, r, r));
        }))
        return false;
    return !hub_.intersects(kept) &&
           std::none_of(boxes_.begin(), boxes_.end(),
                        [&kept](const QRectF &b) { return b.intersects(kept); });
}

// Nothing is tested here, so callers check the box and leader first. The leader becomes a plain
// line: later texts avoid it, while later leaders may cross it at the cost of one crossing.
TPlacement TLabelPlacer::take(const QRectF &box, const QLineF &leader, int crossed) {
    addBox(box);
    if (!leader.isNull()) addStroke({leader, leaderHalfWidth_, TRole::line});
    return {box, leader, crossed};
}

std::optional<TPlacement> TLabelPlacer::firstFitting(std::span<const QRectF> boxes) {
    for (const QRectF &box : boxes)
        if (fits(box)) return take(box);
    return std::nullopt;
}

std::optional<TPlacement> TLabelPlacer::besideSegment(QSizeF size, const QLineF &segment,
                                                      double along, QPointF outward, double gap,
                                                      double stepPx) {
    const double length = segment.length();
    const QPointF normal = normalTowards(segment, outward);
    // From the first share outward both ways.
    const double step = std::max(minShareStep, stepPx / length);
    std::vector<double> shares{along};
    for (double d = step; along - d >= minShare || along + d <= 1 - minShare; d += step) {
        if (along + d <= 1 - minShare) shares.push_back(along + d);
        if (along - d >= minShare) shares.push_back(along - d);
    }
    for (const double share : shares)
        for (const QPointF side : {normal, -normal}) {
            const QPointF at = segment.pointAt(share);
            const QRectF box = boxBeyond(at, side, gap, size);
            // Another named line between the point and the box would make the text seem to name
            // that one.
            if (fits(box) && !namedBetween(QLineF(at, nearestIn(box, at)), segment))
                return take(box);
        }
    return std::nullopt;
}

std::optional<TPlacement> TLabelPlacer::awayFromSegment(QSizeF size, const QLineF &segment,
                                                        QPointF outward) {
    const QPointF normal = normalTowards(segment, outward);
    // Every length is tried before a crossing is accepted, so a long leader that crosses nothing
    // beats a short one that crosses a line. Among equals the earlier try stays, which favours
    // short leaders and the outward side.
    TAway best;
    for (const double reach : leaderLengths)
        for (const double share : leaderShares)
            for (const QPointF side : {normal, -normal})
                for (const double turn : {0.0, leaderTurn, -leaderTurn})
                    consider(best, segment.pointAt(share), turned(side, turn), reach, size,
                             segment);
    return takeBest(best);
}

std::optional<TPlacement> TLabelPlacer::nearPoint(QSizeF size, QPointF at, double radius,
                                                  double gap, std::span<const QPointF> ds) {
    std::vector<QRectF> boxes;
    for (const QPointF d : ds) boxes.push_back(boxBeyond(at, d, radius + gap, size));
    if (std::optional<TPlacement> placed = firstFitting(boxes)) return placed;
    TAway best;
    // These leaders start at the mark's rim plus the clearance, not at its centre.
    for (const double reach : leaderLengths)
        for (const QPointF d : ds) consider(best, at + d * (radius + clearance_), d, reach, size);
    return takeBest(best);
}

std::optional<TPlacement> TLabelPlacer::besideLine(QSizeF size, QPointF at, QPointF d, double gap,
                                                   QPointF along, int shifts, QPointF leaderFrom) {
    const double step = size.height() / 2 + clearance_;
    for (int i = 0; i <= shifts; ++i) {
        // The shifts alternate about the level of at. With a height of 20 and a clearance of 4 the
        // step is 14, and shifts of 4 gives 0, -14, 14, -28, 28: it counts the tries after the
        // first, both ways together.
        const double shift = (i % 2 == 0 ? 1 : -1) * ((i + 1) / 2) * step;
        const QRectF box = boxBeyond(at + along * shift, d, gap, size);
        if (!fits(box)) continue;
        // Beside its own point the text needs no leader.
        QLineF leader;
        if (std::fabs(shift) > size.height() / 2 - clearance_) leader = leaderTo(leaderFrom, box);
        // Both -1, a leader that may not run, and any real crossing rule this shift out.
        if (!leader.isNull() && crossings(leader, {}, false) != 0) continue;
        return take(box, leader);
    }
    return std::nullopt;
}

std::optional<TPlacement> TLabelPlacer::around(QSizeF size, QPointF target) {
    // The whole reach is searched with fences barred before any leader may cross one.
    for (const bool overFences : {false, true})
        for (double r = searchStep; r <= searchReach; r += searchStep) {
            // Keeps the tries on a ring at most about searchStep apart: 7 at radius 8, 170 at 216.
            const int turns = static_cast<int>(std::ceil(2 * std::numbers::pi * r / searchStep));
            TAway best;
            for (int i = 0; i < turns; ++i) {
                const double a = 2 * std::numbers::pi * i / turns;
                consider(best, target, QPointF(std::cos(a), std::sin(a)), r, size, {}, overFences);
            }
            // best starts afresh on each ring, so the nearest ring with room wins even if one
            // further out would cross fewer lines.
            if (best.crossed >= 0) return takeBest(best);
        }
    return std::nullopt;
}

void TLabelPlacer::consider(TAway &best, QPointF from, QPointF d, double reach, QSizeF size,
                            const QLineF &own, bool overFences) const {
    // Nothing improves on no crossings, so the remaining tries of a caller's loops cost next to
    // nothing.
    if (best.crossed == 0) return;
    const QRectF box = boxBeyond(from, d, reach, size);
    if (!fits(box)) return;
    const QLineF leader = leaderTo(from, box);
    const int crossed = crossings(leader, own, overFences);
    // The strict comparison keeps the earlier of two equal tries, which makes the order of the
    // callers' loops their order of preference.
    if (crossed >= 0 && (best.crossed < 0 || crossed < best.crossed)) best = {box, leader, crossed};
}

std::optional<TPlacement> TLabelPlacer::takeBest(const TAway &best) {
    if (best.crossed < 0) return std::nullopt;
    return take(best.box, best.leader, best.crossed);
}

int TLabelPlacer::crossings(const QLineF &leader, const QLineF &own, bool overFences) const {
    const QPointF start = leader.p1();
    // The leader's own text is not among boxes_ yet, as take() adds it after this test.
    if (std::any_of(boxes_.begin(), boxes_.end(),
                    [&leader](const QRectF &b) { return meets(leader, b); }))
        return -1;
    const QPointF hubCentre = hub_.center();
    // Starting by the hub means within one hub width of its centre. While no hub is set it is
    // empty and bars nothing.
    if (!hub_.isEmpty() && meets(leader, hub_) &&
        std::hypot(start.x() - hubCentre.x(), start.y() - hubCentre.y()) > hub_.width())
        return -1;
    int crossed = 0;
    const bool fenced =
        anyStrokeNear(QRectF(leader.p1(), leader.p2()).normalized(), [&](const TPlacerStroke &s) {
            if (s.line == own || distanceTo(s.line, start) <= s.halfWidth ||
                !crosses(leader, s.line))
                return false;
            ++crossed;
            // Returning true ends the search at once, for a barred fence makes the count useless;
            // otherwise the search goes on so that each crossing is counted.
            return !overFences && s.role == TRole::fence;
        });
    return fenced ? -1 : crossed;
}

bool TLabelPlacer::namedBetween(const QLineF &segment, const QLineF &own) const {
    return anyStrokeNear(
        QRectF(segment.p1(), segment.p2()).normalized(), [&](const TPlacerStroke &s) {
            return s.role == TRole::named && s.line != own && crosses(segment, s.line);
        });
}

QLineF TLabelPlacer::leaderTo(QPointF from, const QRectF &box) const {
    QLineF leader(from, nearestIn(box, from));
    // Short leaders stay whole, as the cut would leave little of them: with a clearance of 4, a
    // length of 10 becomes 6 but 7 stays 7. The end at the box moves, not the start.
    if (leader.length() > 2 * clearance_) leader.setLength(leader.length() - clearance_);
    return leader;
}

}  // namespace Unit1
