#include "canvas.h"

#include <QFontMetrics>
#include <QImage>
#include <QPaintDevice>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <tuple>
#include <vector>

namespace Unit1 {

namespace {

/// A font resolved for one (face, cell height, bold) request, with the metrics text placement
/// needs.
struct FontChoice {
    QFont font;
    QFontMetrics metrics;
    int ascent;  ///< pixels from the cell's top to the baseline
    int cell;    ///< ascent + descent, pixels
};

QFont makeFont(const QString &name, int pixelSize, bool bold) {
    QFont font(name);
    // A missing face falls back to the default sans face instead of whatever fontconfig likes.
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

/// The largest pixel size whose cell (ascent + descent) does not exceed the requested height;
/// cell heights grow with the size, so that is also the cell closest to the request. Resolving
/// walks the font database, so each request is resolved once per run and thread.
const FontChoice &chooseFont(const TCanvas::TFont &request) {
    using Key = std::tuple<QString, int, bool>;
    thread_local std::map<Key, FontChoice> cache;
    const Key key{request.Name, request.Height, request.Bold};
    if (auto found = cache.find(key); found != cache.end()) return found->second;

    QFont font = makeFont(request.Name, 1, request.Bold);
    for (int size = std::max(request.Height, 1); size >= 1; --size) {
        font = makeFont(request.Name, size, request.Bold);
        const QFontMetrics metrics(font);
        if (metrics.ascent() + metrics.descent() <= request.Height) break;
    }
    const QFontMetrics metrics(font);
    FontChoice choice{font, metrics, metrics.ascent(), metrics.ascent() + metrics.descent()};
    return cache.emplace(key, std::move(choice)).first->second;
}

/// Pixels of one row of a shape, inclusive; empty when lo > hi.
struct Span {
    int lo;
    int hi;
    bool empty() const { return lo > hi; }
    bool operator==(const Span &) const = default;
};

/// Fills the spans of consecutive rows from `top` down, one rectangle per run of equal spans.
void fillSpans(QPainter &painter, int top, const std::vector<Span> &rows, const QColor &color) {
    std::size_t run = 0;
    for (std::size_t i = 1; i <= rows.size(); ++i) {
        if (i < rows.size() && rows[i] == rows[run]) continue;
        const Span s = rows[run];
        if (!s.empty())
            painter.fillRect(s.lo, top + static_cast<int>(run), s.hi - s.lo + 1,
                             static_cast<int>(i - run), color);
        run = i;
    }
}

/// The shape without its 4-connected boundary: a pixel stays when its four neighbours are in the
/// shape. Rows of a convex shape are single spans, so this is exact.
std::vector<Span> erode(const std::vector<Span> &rows) {
    const Span none{1, 0};
    std::vector<Span> inner(rows.size(), none);
    for (std::size_t j = 1; j + 1 < rows.size(); ++j) {
        const Span s = rows[j];
        const Span above = rows[j - 1];
        const Span below = rows[j + 1];
        if (s.empty() || above.empty() || below.empty()) continue;
        inner[j] = {std::max({s.lo + 1, above.lo, below.lo}),
                    std::min({s.hi - 1, above.hi, below.hi})};
    }
    return inner;
}

/// Paints a convex shape given by its row spans: the outline is the outer `width` pixels of the
/// shape (the pen stays inside the box, so a shape covers exactly its box whatever the pen),
/// the rest takes the brush unless it is clear.
void paintShape(QPainter &painter, int top, const std::vector<Span> &rows, const TCanvas &canvas) {
    std::vector<Span> inner = rows;
    for (int k = 0; k < std::max(canvas.Pen.Width, 1); ++k) inner = erode(inner);
    if (canvas.Brush.Style == TBrushStyle::bsSolid)
        fillSpans(painter, top, inner, canvas.Brush.Color);
    std::vector<Span> left(rows.size());
    std::vector<Span> right(rows.size());
    for (std::size_t j = 0; j < rows.size(); ++j) {
        const Span s = rows[j];
        const Span in = inner[j];
        left[j] = in.empty() ? s : Span{s.lo, in.lo - 1};
        right[j] = in.empty() ? Span{1, 0} : Span{in.hi + 1, s.hi};
    }
    fillSpans(painter, top, left, canvas.Pen.Color);
    fillSpans(painter, top, right, canvas.Pen.Color);
}

/// A one-pixel line from a to b that covers a but not b. Qt's own thin lines cover both ends, and
/// which end they drop with a flat cap depends on the direction, so the pixels are chosen here
/// (Bresenham, halves rounded away from a) and painted as one rectangle per run: a grid line is
/// a single fill.
void thinLine(QPainter &painter, QPoint a, QPoint b, const QColor &color) {
    const int dx = b.x() - a.x();
    const int dy = b.y() - a.y();
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    const int majorSign = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const int minorSign = (xMajor ? dy : dx) < 0 ? -1 : 1;
    const long long steps = std::max(std::abs(dx), std::abs(dy));
    const long long rise = std::min(std::abs(dx), std::abs(dy));
    // First step whose minor offset, i * rise / steps rounded half up, reaches m.
    const auto firstStep = [&](long long m) {
        return m == 0 ? 0 : (steps * (2 * m - 1) + 2 * rise - 1) / (2 * rise);
    };
    for (long long m = 0; m <= rise; ++m) {
        const long long from = firstStep(m);
        const long long to = m == rise ? steps : std::min(firstStep(m + 1), steps);
        if (to <= from) continue;
        const int len = static_cast<int>(to - from);
        const int lo = majorSign < 0 ? -static_cast<int>(to - 1) : static_cast<int>(from);
        const int off = minorSign * static_cast<int>(m);
        if (xMajor)
            painter.fillRect(a.x() + lo, a.y() + off, len, 1, color);
        else
            painter.fillRect(a.x() + off, a.y() + lo, 1, len, color);
    }
}

}  // namespace

struct TCanvas::Impl {
    QPaintDevice *device;
    QPainter painter;
    QPoint penPos{0, 0};
    /// The font the painter holds; setting a font resolves it again, so a repeat is skipped.
    const FontChoice *painterFont = nullptr;

    /// The painter is opened on first use and stays open until Flush, so a run of calls pays
    /// for one begin/end.
    QPainter &open() {
        if (!painter.isActive()) {
            painter.begin(device);
            painter.setRenderHint(QPainter::Antialiasing, false);
            painter.setRenderHint(QPainter::TextAntialiasing, false);
        }
        return painter;
    }
};

TCanvas::TCanvas(QPaintDevice *device) : d(std::make_unique<Impl>()) {
    d->device = device;
}

TCanvas::~TCanvas() {
    Flush();
}

void TCanvas::MoveTo(int x, int y) {
    d->penPos = {x, y};
}

void TCanvas::LineTo(int x, int y) {
    QPainter &painter = d->open();
    const QPoint to{x, y};
    if (Pen.Width <= 1) {
        thinLine(painter, d->penPos, to, Pen.Color);
    } else {
        // Round caps let consecutive segments meet without a gap. An odd-width stroke is centred
        // on the pixel's middle, an even one on its corner, so both edges fall on pixel borders.
        const double shift = Pen.Width % 2 == 1 ? 0.5 : 0.0;
        painter.setPen(QPen(Pen.Color, Pen.Width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawLine(QPointF(d->penPos) + QPointF(shift, shift),
                         QPointF(to) + QPointF(shift, shift));
    }
    d->penPos = to;
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
    if (x2 <= x1 || y2 <= y1) return;
    const std::vector<Span> rows(static_cast<std::size_t>(y2 - y1), Span{x1, x2 - 1});
    paintShape(d->open(), y1, rows, *this);
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
    if (x2 <= x1 || y2 <= y1) return;
    // A pixel belongs to the ellipse when its centre lies inside the ellipse inscribed in the box.
    const double cx = (x1 + x2) / 2.0;
    const double cy = (y1 + y2) / 2.0;
    const double rx = (x2 - x1) / 2.0;
    const double ry = (y2 - y1) / 2.0;
    std::vector<Span> rows(static_cast<std::size_t>(y2 - y1));
    for (int y = y1; y < y2; ++y) {
        const double t = (y + 0.5 - cy) / ry;
        const double half = rx * std::sqrt(std::max(0.0, 1.0 - t * t));
        rows[static_cast<std::size_t>(y - y1)] = {static_cast<int>(std::ceil(cx - half - 0.5)),
                                                  static_cast<int>(std::floor(cx + half - 0.5))};
    }
    paintShape(d->open(), y1, rows, *this);
}

void TCanvas::FillRect(int x1, int y1, int x2, int y2) {
    if (x2 <= x1 || y2 <= y1) return;
    d->open().fillRect(x1, y1, x2 - x1, y2 - y1, Brush.Color);
}

void TCanvas::TextOut(int x, int y, const QString &text) {
    const FontChoice &choice = chooseFont(Font);
    QPainter &painter = d->open();
    if (Brush.Style == TBrushStyle::bsSolid)
        painter.fillRect(x, y, choice.metrics.horizontalAdvance(text), choice.cell, Brush.Color);
    if (d->painterFont != &choice) {
        painter.setFont(choice.font);
        d->painterFont = &choice;
    }
    painter.setPen(Font.Color);
    painter.drawText(x, y + choice.ascent, text);
}

int TCanvas::TextWidth(const QString &text) {
    return chooseFont(Font).metrics.horizontalAdvance(text);
}

int TCanvas::TextHeight(const QString &) {
    return chooseFont(Font).cell;
}

void TCanvas::Draw(int x, int y, const QImage &image) {
    d->open().drawImage(x, y, image);
}

void TCanvas::Draw(int x, int y, const QImage &image, QRect source) {
    d->open().drawImage(QPoint(x, y), image, source);
}

void TCanvas::Flush() {
    if (d->painter.isActive()) d->painter.end();
    d->painterFont = nullptr;
}

}  // namespace Unit1
