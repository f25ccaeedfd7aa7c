// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLineF>
#include <QRectF>
#include <algorithm>
#include <cmath>
#include <limits>

// Distances between the segments and boxes of a picture, worked out on their own, for tests
// that check where a picture placed its texts.
namespace distances {

/// The distance of p from the segment.
inline double distance(const QLineF &segment, QPointF p) {
    const QPointF d = segment.p2() - segment.p1();
    const double length2 = d.x() * d.x() + d.y() * d.y();
    const QPointF q = p - segment.p1();
    const double t =
        length2 > 0 ? std::clamp((q.x() * d.x() + q.y() * d.y()) / length2, 0.0, 1.0) : 0.0;
    const QPointF off = q - d * t;
    return std::hypot(off.x(), off.y());
}

/// The least distance between the segment and the box: 0 where they meet, else that of an end
/// of the segment from the box or of a corner of the box from the segment.
inline double distance(const QLineF &segment, const QRectF &box) {
    const QLineF edges[] = {{box.topLeft(), box.topRight()},
                            {box.topRight(), box.bottomRight()},
                            {box.bottomRight(), box.bottomLeft()},
                            {box.bottomLeft(), box.topLeft()}};
    if (box.contains(segment.p1())) return 0;
    double least = std::numeric_limits<double>::infinity();
    for (const QLineF &edge : edges) {
        QPointF hit;
        if (segment.intersects(edge, &hit) == QLineF::BoundedIntersection) return 0;
        least = std::min({least, distance(segment, edge.p1()), distance(edge, segment.p1()),
                          distance(edge, segment.p2())});
    }
    return least;
}

}  // namespace distances
