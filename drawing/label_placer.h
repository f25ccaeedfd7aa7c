// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLineF>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// Places the boxes of texts on a picture clear of its lines, of the texts placed before them and
// of its edges: beside what a text names where there is room, or else a little away with a leader
// line to it. Pictures give it their lines and what each text names; it knows nothing of forces.
namespace Unit1 {

/// Whether the segment passes through box.
bool meets(const QLineF &segment, const QRectF &box);
/// The box of size whose nearest point towards -d lies gap beyond at along the unit direction d.
QRectF boxBeyond(QPointF at, QPointF d, double gap, QSizeF size);

/// A line of the picture that texts keep clear of.
struct TPlacerStroke {
    enum class TRole : std::uint8_t {
        /// A leader line may cross it.
        line,
        /// A line that texts name: a leader may cross it, and a text beside another such line
        /// has none of them between the two.
        named,
        /// A leader line crosses it only where there is no room otherwise.
        fence,
    };
    QLineF line;
    double halfWidth = 0;
    TRole role = TRole::line;
};

/// Where a text went: its box, the leader line to it from what it names (null where it stands
/// beside it) and how many lines that crosses.
struct TPlacement {
    QRectF box;
    QLineF leader;
    int crossed = 0;
};

class TLabelPlacer {
  public:
    /// room: where texts may stand; clearance: the room kept free between a text and a line or
    /// another text; leaderWidth: the width of the leader lines drawn.
    TLabelPlacer(QRectF room, double clearance, double leaderWidth);

    void addStroke(const TPlacerStroke &stroke);
    /// A text, or anything else texts keep clear of, that leader lines may not cross.
    void addBox(const QRectF &box);
    /// A point no text may cover and no leader line may pass unless it starts by it.
    void setHub(const QRectF &box);

    /// Whether box stands inside the room, clear of every line, text and the hub.
    bool fits(const QRectF &box) const;
    /// Records a text at box, with its leader line if any (crossing that many lines): later
    /// texts keep clear of both.
    TPlacement take(const QRectF &box, const QLineF &leader = {}, int crossed = 0);

    /// The first of boxes that fits, taken.
    std::optional<TPlacement> firstFitting(std::span<const QRectF> boxes);

    /// A box of size beside segment at gap from it: near the share `along` of it (from its
    /// first end) first, then further either way in steps of stepPx, on the side of outward
    /// first, with no named line between the box and the segment.
    std::optional<TPlacement> besideSegment(QSizeF size, const QLineF &segment, double along,
                                            QPointF outward, double gap, double stepPx);
    /// A box of size away from segment with a leader line from it (on the side of outward
    /// first), across as few lines as can be.
    std::optional<TPlacement> awayFromSegment(QSizeF size, const QLineF &segment, QPointF outward);
    /// A box of size beyond the point `at` (a mark of the given radius) in the first of the
    /// directions ds that fits, or further out with a leader line, across as few lines as can
    /// be.
    std::optional<TPlacement> nearPoint(QSizeF size, QPointF at, double radius, double gap,
                                        std::span<const QPointF> ds);
    /// The box of size beyond `at` in the direction d (unit, across a line through at) at gap:
    /// at its level, or shifted along the line's direction `along` by up to shifts half heights
    /// either way with a leader line from leaderFrom that crosses nothing.
    std::optional<TPlacement> besideLine(QSizeF size, QPointF at, QPointF d, double gap,
                                         QPointF along, int shifts, QPointF leaderFrom);
    /// The last resort: the nearest room anywhere around target, with a leader line to it that
    /// keeps off the fences, or else crosses them.
    std::optional<TPlacement> around(QSizeF size, QPointF target);

  private:
    /// A box with its leader line, and the lines that crosses; -1 while none is found.
    struct TAway {
        QRectF box;
        QLineF leader;
        int crossed = -1;
    };
    /// Keeps in best the box reach beyond `from` in the direction d, with a leader line from
    /// `from` (on the line own, if any), if it fits and its leader crosses fewer lines than
    /// best's.
    void consider(TAway &best, QPointF from, QPointF d, double reach, QSizeF size,
                  const QLineF &own = {}, bool overFences = false) const;
    std::optional<TPlacement> takeBest(const TAway &best);
    /// How many lines a leader line running there would cross, own (the line it starts on) and
    /// the line its start lies on aside; -1 where it may not run: across a text, across the hub
    /// unless it starts by it, or, unless overFences, across a fence.
    int crossings(const QLineF &leader, const QLineF &own, bool overFences) const;
    /// Whether a named line other than own runs between the ends of segment.
    bool namedBetween(const QLineF &segment, const QLineF &own) const;
    /// The leader line from `from` to box, ending a little short of it.
    QLineF leaderTo(QPointF from, const QRectF &box) const;

    /// The cells of the grid that area covers, as columns and rows.
    QRect cellsOf(const QRectF &area) const;
    /// Files stroke i in the cells of the grid it passes.
    void file(std::size_t i);
    /// Calls visit with each stroke that may come within area, each once, until it returns true;
    /// whether it did.
    template <class Visit>
    bool anyStrokeNear(const QRectF &area, Visit visit) const;

    QRectF room_;
    double clearance_;
    double leaderHalfWidth_;
    std::vector<TPlacerStroke> strokes_;
    std::vector<QRectF> boxes_;
    QRectF hub_;
    /// Once there are many strokes, the strokes of each cell of a grid over the room, row by
    /// row; empty before.
    int columns_ = 0;
    int rows_ = 0;
    std::vector<std::vector<std::uint32_t>> cells_;
    /// The visit in which each stroke was last seen, so that a search meets it once.
    mutable std::vector<std::uint32_t> seen_;
    mutable std::uint32_t visit_ = 0;
};

}  // namespace Unit1
