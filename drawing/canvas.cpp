// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawing/canvas.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QRawFont>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

namespace Unit1 {

namespace {

/// Length of each run of ink and of each gap of a dotted line, and of a dashed one, logical
/// pixels.
constexpr int dotRun = 2;
constexpr int dashRun = 5;

/// The run of a thin line of style, logical pixels; 0 for a solid one.
int runOf(TPenStyle style) {
    return style == TPenStyle::psDot ? dotRun : style == TPenStyle::psDash ? dashRun : 0;
}

/// A font resolved for one (face, cell height, bold, smoothing) request, with the metrics text
/// placement needs.
struct FontChoice {
    QFont font;
    QFontMetrics metrics;
    int ascent;  ///< pixels from the cell's top to the baseline
    int cell;    ///< ascent + descent, pixels
    /// The font's glyphs, for text laid out glyph by glyph. Those of a font that draws whole
    /// pixels are hinted fully, as its pictures are, so that the advance each picture was hinted
    /// to is known.
    QRawFont raw;
};

QFont makeFont(const QString &name, int pixelSize, bool bold, bool smooth) {
    QFont font(name);
    // A missing face falls back to the default sans face instead of whatever fontconfig likes.
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setStyleStrategy(smooth ? QFont::PreferAntialias : QFont::NoAntialias);
    return font;
}

/// A font request: face, cell height in device pixels, bold, smoothing.
using FontKey = std::tuple<QString, int, bool, bool>;

}  // namespace

struct TFontCache::Impl {
    std::map<FontKey, FontChoice> choices;
};

TFontCache::TFontCache() : d(std::make_unique<Impl>()) {}

TFontCache::~TFontCache() = default;

namespace {

/// The largest pixel size whose cell (ascent + descent) does not exceed `height` device pixels;
/// cell heights grow with the size, so that is also the cell closest to the request. Resolving
/// walks the font database, so each request is resolved once in cache's life.
const FontChoice &chooseFont(std::map<FontKey, FontChoice> &cache, const QString &name, int height,
                             bool bold, bool smooth) {
    const FontKey key{name, height, bold, smooth};
    if (auto found = cache.find(key); found != cache.end()) return found->second;

    QFont font = makeFont(name, 1, bold, smooth);
    for (int size = std::max(height, 1); size >= 1; --size) {
        font = makeFont(name, size, bold, smooth);
        const QFontMetrics metrics(font);
        if (metrics.ascent() + metrics.descent() <= height) break;
    }
    const QFontMetrics metrics(font);
    QFont hinted = font;
    hinted.setHintingPreference(QFont::PreferFullHinting);
    FontChoice choice{font, metrics, metrics.ascent(), metrics.ascent() + metrics.descent(),
                      QRawFont::fromFont(smooth ? font : hinted)};
    return cache.emplace(key, std::move(choice)).first->second;
}

/// Text laid out glyph by glyph in one font, without shaping: a tenth of the cost of drawing a
/// string, and the same pixels for the program's texts. Each glyph stands at the sum of the
/// advances before it. A `centred` hinted picture, wider or narrower than its glyph's design
/// advance, is centred on whole pixels in it, so that words keep their design spacing: placed
/// at the design advances from its left edge, small hinted pictures come apart or run together
/// ("s t ep s olver"). Empty where the font lacks a glyph.
struct GlyphLine {
    QGlyphRun run;
    double advance = 0;  ///< device pixels from the first glyph's origin to past the last

    GlyphLine() = default;
    GlyphLine(const QRawFont &raw, const QString &text, bool centred = false) {
        if (!raw.isValid()) return;
        const QList<quint32> glyphs = raw.glyphIndexesForString(text);
        if (std::find(glyphs.begin(), glyphs.end(), 0u) != glyphs.end()) return;
        QList<QPointF> places;
        places.reserve(glyphs.size());
        const QList<QPointF> design = raw.advancesForGlyphIndexes(
            glyphs, centred ? QRawFont::KernedAdvances | QRawFont::UseDesignMetrics
                            : QRawFont::SeparateAdvances);
        const QList<QPointF> hinted = raw.advancesForGlyphIndexes(glyphs);
        for (qsizetype k = 0; k < glyphs.size(); ++k) {
            const double shift = centred ? (design[k].x() - hinted[k].x()) / 2 : 0;
            places.append(QPointF(centred ? std::round(advance + shift) : advance, 0));
            advance += design[k].x();
        }
        run.setRawFont(raw);
        run.setGlyphIndexes(glyphs);
        run.setPositions(places);
    }
    bool empty() const { return run.isEmpty(); }
};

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

/// Paints a convex shape given by its row spans in device pixels: the outline is the outer
/// `penWidth` pixels of the shape (the pen stays inside the box, so a shape covers exactly its
/// box whatever the pen), the rest takes the brush unless it is clear.
void paintShape(QPainter &painter, int top, const std::vector<Span> &rows, int penWidth,
                const TCanvas &canvas) {
    std::vector<Span> inner = rows;
    for (int k = 0; k < penWidth; ++k) inner = erode(inner);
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

/// A thin line from a to b in device pixels that covers a but not b, `thickness` pixels across.
/// Qt's own thin lines cover both ends, and which end they drop with a flat cap depends on the
/// direction, so the pixels are chosen here (Bresenham, halves rounded away from a) and painted
/// as one rectangle per run: a grid line is a single fill. A dotted line inks runs of `dot`
/// pixels along its major axis and skips as many.
void thinLine(QPainter &painter, QPoint a, QPoint b, int thickness, int dot, const QColor &color) {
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
    const auto fill = [&](long long from, long long to, long long m) {
        const int len = static_cast<int>(to - from);
        const int lo = majorSign < 0 ? -static_cast<int>(to - 1) : static_cast<int>(from);
        const int off = minorSign * static_cast<int>(m);
        if (xMajor)
            painter.fillRect(a.x() + lo, a.y() + off, len, thickness, color);
        else
            painter.fillRect(a.x() + off, a.y() + lo, thickness, len, color);
    };
    for (long long m = 0; m <= rise; ++m) {
        const long long from = firstStep(m);
        const long long to = m == rise ? steps : std::min(firstStep(m + 1), steps);
        if (to <= from) continue;
        if (dot == 0) {
            fill(from, to, m);
            continue;
        }
        for (long long i = from; i < to;) {
            const long long runEnd = (i / dot + 1) * dot;
            const long long end = std::min(runEnd, to);
            if ((i / dot) % 2 == 0) fill(i, end, m);
            i = end;
        }
    }
}

}  // namespace

QFont controlFont(int pixelHeight, bool bold) {
    QFont font(textFace);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}

struct TCanvas::Impl {
    QPaintDevice *device;
    /// Device pixels per logical pixel.
    double scale;
    /// The painter of its own, opened on the device, or null where the canvas draws with one
    /// given to it.
    std::unique_ptr<QPainter> own;
    QPainter *painter = nullptr;
    /// A given painter's state is saved while the canvas draws with it.
    bool saved = false;
    /// The device is paper (a PDF or a printer): lines, shapes and text are drawn as such,
    /// at fractional places, instead of as runs of pixels.
    bool paper = false;
    /// The current point, logical pixels.
    QPoint penPos{0, 0};
    /// The fonts of a canvas given no cache, for its own pictures alone.
    std::unique_ptr<TFontCache> ownFonts;
    /// The fonts resolved: those given, or its own.
    TFontCache *fonts = nullptr;
    /// The font the painter holds; setting a font resolves it again, so a repeat is skipped.
    const FontChoice *painterFont = nullptr;

    /// The painter is opened on first use and stays open until Flush, so a run of calls pays
    /// for one begin/end. It works in device pixels, so that every edge is placed here.
    QPainter &open() {
        if (own && !own->isActive()) {
            own->begin(device);
            // Whatever scaling the device brings (its pixel ratio, where Qt applies one) is
            // undone, so that coordinates here are device pixels.
            const QTransform brought = own->deviceTransform();
            if (brought.m11() != 1 || brought.m22() != 1)
                own->scale(1 / brought.m11(), 1 / brought.m22());
            hint();
        } else if (!own && !saved) {
            painter->save();
            saved = true;
            hint();
        }
        return *painter;
    }
    /// Pixels are placed whole on a screen or a picture; paper's shapes are smooth.
    void hint() {
        painter->setRenderHint(QPainter::Antialiasing, paper);
        painter->setRenderHint(QPainter::TextAntialiasing, false);
    }
    /// Whether device is paper.
    static bool onPaper(QPaintDevice *device) {
        switch (device->devType()) {
            case QInternal::Printer:
                return true;
            case QInternal::Widget:  // which warns when asked for its engine
            case QInternal::Image:
            case QInternal::Pixmap:
                return false;
            default:
                const QPaintEngine *engine = device->paintEngine();
                return engine && engine->type() == QPaintEngine::Pdf;
        }
    }
    /// A logical point on the device, at a fraction `inside` of its pixel.
    QPointF at(QPoint logical, double inside) const {
        return (QPointF(logical) + QPointF(inside, inside)) * scale;
    }

    /// A logical coordinate on the device's pixel grid.
    int px(double logical) const {
        return scale == 1 ? static_cast<int>(logical)
                          : static_cast<int>(std::lround(logical * scale));
    }
    QPoint px(QPoint p) const { return {px(p.x()), px(p.y())}; }
    /// The ends on the device of a thin line from logical a to b, `stroke` device pixels wide:
    /// its first device pixel and the one past its last. Along the axis it mostly runs on, it
    /// covers the blocks of device pixels of the logical pixels it covers, stretched at either
    /// end to meet the stroke of a line at the pixel beyond; across, it is the stroke at the top
    /// or left of its block. So lines that meet at 100 % meet at every scale, in whichever
    /// direction they run, whether a stroke is wider or narrower than a block.
    std::pair<QPoint, QPoint> thinEnds(QPoint a, QPoint b, int stroke) const {
        QPoint first = px(a);
        QPoint past = px(b);
        const bool xMajor = std::abs(b.x() - a.x()) >= std::abs(b.y() - a.y());
        const int from = xMajor ? a.x() : a.y();
        const int to = xMajor ? b.x() : b.y();
        if (from == to) return {first, first};
        const int lo = std::min(from, to + 1);
        const int hi = std::max(from, to - 1);
        const int deviceLo = std::min(px(lo), px(lo - 1) + stroke);
        const int deviceHi = std::max(px(hi + 1), px(hi) + stroke);
        (xMajor ? first.rx() : first.ry()) = to > from ? deviceLo : deviceHi - 1;
        (xMajor ? past.rx() : past.ry()) = to > from ? deviceHi : deviceLo - 1;
        return {first, past};
    }
    /// A logical stroke width in whole device pixels, never less than one.
    int width(int logical) const { return std::max(1, px(std::max(logical, 1))); }
    /// A device length back in logical pixels.
    int logical(int pixels) const {
        return scale == 1 ? pixels : static_cast<int>(std::lround(pixels / scale));
    }
    const FontChoice &font(const TFont &f, bool smooth) const {
        return chooseFont(fonts->d->choices, f.Name, width(f.Height), f.Bold, smooth);
    }
    /// Text of a few device pixels is drawn antialiased: pixel glyphs that small either lose
    /// their dots and strokes (unhinted) or outgrow their places (hinted). Paper takes text
    /// as text.
    bool smoothText() const { return scale < 1 || paper; }
    /// The font TextOut draws f in.
    const FontChoice &textFont(const TFont &f) const { return font(f, smoothText()); }
    /// text as TextOut places its glyphs: none at 100 %, where the string is drawn shaped as the
    /// pixel pictures hold it; under any other scale each glyph at the font's own advances at
    /// the device's size, so that words keep their spacing at every zoom.
    GlyphLine textLine(const FontChoice &choice, const QString &text) const {
        if (scale == 1 || paper) return GlyphLine();
        return GlyphLine(choice.raw, text, !smoothText());
    }
    /// text as SmoothText places its glyphs: each at the font's own advance, but on paper, which
    /// takes a shaped string as text a reader can search.
    GlyphLine smoothLine(const FontChoice &choice, const QString &text) const {
        return paper ? GlyphLine() : GlyphLine(choice.raw, text);
    }
    /// Device pixels TextOut advances over text, laid out as glyphs (none: the shaped string).
    static int textAdvance(const FontChoice &choice, const QString &text, const GlyphLine &glyphs) {
        return glyphs.empty() ? choice.metrics.horizontalAdvance(text)
                              : static_cast<int>(std::lround(glyphs.advance));
    }
};

TCanvas::TCanvas(QPaintDevice *device, double zoom) : TCanvas(device, nullptr, zoom) {}

TCanvas::TCanvas(QPaintDevice *device, TFontCache &fonts, double zoom)
    : TCanvas(device, &fonts, zoom) {}

TCanvas::TCanvas(QPaintDevice *device, TFontCache *fonts, double zoom)
    : d(std::make_unique<Impl>()) {
    d->device = device;
    d->scale = zoom * device->devicePixelRatioF();
    d->own = std::make_unique<QPainter>();
    d->painter = d->own.get();
    d->paper = Impl::onPaper(device);
    keepFonts(fonts);
}

TCanvas::TCanvas(QPainter &painter, double zoom) : TCanvas(painter, zoom, nullptr) {}

TCanvas::TCanvas(QPainter &painter, double zoom, TFontCache &fonts)
    : TCanvas(painter, zoom, &fonts) {}

TCanvas::TCanvas(QPainter &painter, double zoom, TFontCache *fonts) : d(std::make_unique<Impl>()) {
    d->device = painter.device();
    d->scale = zoom;
    d->painter = &painter;
    d->paper = Impl::onPaper(d->device);
    keepFonts(fonts);
}

void TCanvas::keepFonts(TFontCache *fonts) {
    if (!fonts) {
        d->ownFonts = std::make_unique<TFontCache>();
        fonts = d->ownFonts.get();
    }
    d->fonts = fonts;
}

TCanvas::~TCanvas() {
    Flush();
}

double TCanvas::Scale() const {
    return d->scale;
}

bool TCanvas::OnPaper() const {
    return d->paper;
}

void TCanvas::MoveTo(int x, int y) {
    d->penPos = QPoint(x, y);
}

void TCanvas::LineTo(int x, int y) {
    QPainter &painter = d->open();
    const QPoint from = d->penPos;
    const QPoint to(x, y);
    const int w = d->width(Pen.Width);
    if (d->paper) {
        // A thin line runs through its pixels' middles, a wide one as on the screen.
        const double width = std::max(Pen.Width, 1) * d->scale;
        const double inside = Pen.Width <= 1 || Pen.Width % 2 == 1 ? 0.5 : 0.0;
        QPen pen(Pen.Color, width, Qt::SolidLine, Pen.Width <= 1 ? Qt::SquareCap : Qt::RoundCap,
                 Qt::RoundJoin);
        if (const int run = runOf(Pen.Style); run != 0) {
            // A dash pattern counts in pen widths.
            const double dash = run / static_cast<double>(std::max(Pen.Width, 1));
            pen.setCapStyle(Qt::FlatCap);
            pen.setDashPattern({dash, dash});
        }
        painter.setPen(pen);
        painter.drawLine(d->at(from, inside), d->at(to, inside));
    } else if (Pen.Width <= 1) {
        const int run = runOf(Pen.Style);
        const int dot = run == 0 ? 0 : d->width(run);
        const auto [first, past] = d->thinEnds(from, to, w);
        thinLine(painter, first, past, w, dot, Pen.Color);
    } else {
        // Round caps let consecutive segments meet without a gap. An odd-width stroke is centred
        // on the pixel's middle, an even one on its corner, so both edges fall on pixel borders.
        const double shift = w % 2 == 1 ? 0.5 : 0.0;
        const Qt::PenStyle style = Pen.Style == TPenStyle::psDot    ? Qt::DotLine
                                   : Pen.Style == TPenStyle::psDash ? Qt::DashLine
                                                                    : Qt::SolidLine;
        painter.setPen(QPen(Pen.Color, w, style, Qt::RoundCap, Qt::RoundJoin));
        painter.drawLine(QPointF(d->px(from)) + QPointF(shift, shift),
                         QPointF(d->px(to)) + QPointF(shift, shift));
    }
    d->penPos = to;
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
    if (d->paper) {
        paperShape(QRect(QPoint(x1, y1), QPoint(x2, y2)), false);
        return;
    }
    const QPoint from = d->px(QPoint(x1, y1));
    const QPoint to = d->px(QPoint(x2, y2));
    if (to.x() <= from.x() || to.y() <= from.y()) return;
    const std::vector<Span> rows(static_cast<std::size_t>(to.y() - from.y()),
                                 Span{from.x(), to.x() - 1});
    paintShape(d->open(), from.y(), rows, d->width(Pen.Width), *this);
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
    if (d->paper) {
        paperShape(QRect(QPoint(x1, y1), QPoint(x2, y2)), true);
        return;
    }
    const QPoint from = d->px(QPoint(x1, y1));
    const QPoint to = d->px(QPoint(x2, y2));
    if (to.x() <= from.x() || to.y() <= from.y()) return;
    // A pixel belongs to the ellipse when its centre lies inside the ellipse inscribed in the box.
    const double cx = (from.x() + to.x()) / 2.0;
    const double cy = (from.y() + to.y()) / 2.0;
    const double rx = (to.x() - from.x()) / 2.0;
    const double ry = (to.y() - from.y()) / 2.0;
    std::vector<Span> rows(static_cast<std::size_t>(to.y() - from.y()));
    for (int y = from.y(); y < to.y(); ++y) {
        const double t = (y + 0.5 - cy) / ry;
        const double half = rx * std::sqrt(std::max(0.0, 1.0 - t * t));
        rows[static_cast<std::size_t>(y - from.y())] = {
            static_cast<int>(std::ceil(cx - half - 0.5)),
            static_cast<int>(std::floor(cx + half - 0.5))};
    }
    paintShape(d->open(), from.y(), rows, d->width(Pen.Width), *this);
}

void TCanvas::paperShape(QRect box, bool round) {
    if (box.right() <= box.left() || box.bottom() <= box.top()) return;
    QPainter &painter = d->open();
    // box holds (X1, Y1, X2, Y2); the pen stays inside it, as on the screen.
    const QRectF outer(d->at(box.topLeft(), 0), d->at(box.bottomRight(), 0));
    const double w = std::max(Pen.Width, 1) * d->scale;
    const QRectF stroke = outer.adjusted(w / 2, w / 2, -w / 2, -w / 2);
    painter.setPen(QPen(Pen.Color, w, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Brush.Style == TBrushStyle::bsSolid ? QBrush(Brush.Color) : QBrush());
    if (round)
        painter.drawEllipse(stroke);
    else
        painter.drawRect(stroke);
    painter.setBrush(QBrush());
}

void TCanvas::FillRect(int x1, int y1, int x2, int y2) {
    const QPoint from = d->px(QPoint(x1, y1));
    const QPoint to = d->px(QPoint(x2, y2));
    if (to.x() <= from.x() || to.y() <= from.y()) return;
    d->open().fillRect(QRect(from, to - QPoint(1, 1)), Brush.Color);
}

void TCanvas::TextOut(int x, int y, const QString &text) {
    const FontChoice &choice = d->textFont(Font);
    QPainter &painter = d->open();
    const QPoint at = d->px(QPoint(x, y));
    const GlyphLine glyphs = d->textLine(choice, text);
    if (Brush.Style == TBrushStyle::bsSolid)
        painter.fillRect(at.x(), at.y(), d->textAdvance(choice, text, glyphs), choice.cell,
                         Brush.Color);
    painter.setPen(Font.Color);
    if (!glyphs.empty()) {
        painter.setRenderHint(QPainter::TextAntialiasing, d->smoothText());
        painter.drawGlyphRun(QPointF(at.x(), at.y() + choice.ascent), glyphs.run);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        return;
    }
    if (d->painterFont != &choice) {
        painter.setFont(choice.font);
        d->painterFont = &choice;
    }
    painter.drawText(at.x(), at.y() + choice.ascent, text);
}

int TCanvas::TextWidth(const QString &text) {
    const FontChoice &choice = d->textFont(Font);
    const GlyphLine glyphs = d->textLine(choice, text);
    return d->logical(d->textAdvance(choice, text, glyphs));
}

int TCanvas::TextHeight(const QString &) {
    return d->logical(d->textFont(Font).cell);
}

void TCanvas::Draw(int x, int y, const QImage &image) {
    Draw(x, y, image, QRect(QPoint(0, 0), image.deviceIndependentSize().toSize()));
}

void TCanvas::Draw(int x, int y, const QImage &image, QRect source) {
    const double ratio = image.devicePixelRatio();
    if (ratio == 1) {
        d->open().drawImage(d->px(QPoint(x, y)), image, source);
        return;
    }
    const QRect pixels(QPoint(static_cast<int>(std::lround(source.left() * ratio)),
                              static_cast<int>(std::lround(source.top() * ratio))),
                       QPoint(static_cast<int>(std::lround((source.right() + 1) * ratio)) - 1,
                              static_cast<int>(std::lround((source.bottom() + 1) * ratio)) - 1));
    d->open().drawImage(QRect(d->px(QPoint(x, y)), pixels.size()), image, pixels);
}

void TCanvas::Flush() {
    if (d->own && d->own->isActive()) d->own->end();
    if (!d->own && d->saved) d->painter->restore();
    d->saved = false;
    d->painterFont = nullptr;
}

// The smooth calls switch antialiasing on for themselves only, so the pixel rules of the other
// calls never see it.
void TCanvas::SmoothLine(QPointF a, QPointF b) {
    QPainter &painter = d->open();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // A solid line ends flat, which the rasterizer draws in a tenth of the time of a round end;
    // a dotted one keeps its round dots.
    const bool dotted = Pen.Style == TPenStyle::psDot;
    painter.setPen(QPen(Pen.Color, std::max(Pen.Width, 1) * d->scale,
                        dotted ? Qt::DotLine : Qt::SolidLine, dotted ? Qt::RoundCap : Qt::FlatCap,
                        Qt::RoundJoin));
    painter.drawLine(a * d->scale, b * d->scale);
    painter.setRenderHint(QPainter::Antialiasing, d->paper);
}

void TCanvas::SmoothPolygon(const QPolygonF &points) {
    QPainter &painter = d->open();
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPolygonF scaled;
    for (const QPointF &p : points) scaled << p * d->scale;
    QPainterPath path;
    path.addPolygon(scaled);
    path.closeSubpath();
    painter.fillPath(path, Brush.Color);
    painter.setRenderHint(QPainter::Antialiasing, d->paper);
}

QSizeF TCanvas::SmoothTextSize(const QString &text) {
    const FontChoice &choice = d->font(Font, true);
    const GlyphLine line = d->smoothLine(choice, text);
    const double advance = line.empty() ? choice.metrics.horizontalAdvance(text) : line.advance;
    return QSizeF(advance, choice.cell) / d->scale;
}

void TCanvas::SmoothText(QPointF at, const QString &text, Qt::Alignment align) {
    const FontChoice &choice = d->font(Font, true);
    QPainter &painter = d->open();
    const GlyphLine line = d->smoothLine(choice, text);
    const double advance = line.empty() ? choice.metrics.horizontalAdvance(text) : line.advance;
    const QSizeF size(advance, choice.cell);
    QPointF topLeft = at * d->scale;
    if (align & Qt::AlignHCenter) topLeft.rx() -= size.width() / 2;
    if (align & Qt::AlignRight) topLeft.rx() -= size.width();
    if (align & Qt::AlignVCenter) topLeft.ry() -= size.height() / 2;
    if (align & Qt::AlignBottom) topLeft.ry() -= size.height();
    if (Brush.Style == TBrushStyle::bsSolid) painter.fillRect(QRectF(topLeft, size), Brush.Color);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setPen(Font.Color);
    const QPointF baseline = topLeft + QPointF(0, choice.ascent);
    if (line.empty()) {
        // A glyph this font lacks: the text is shaped, with whatever face has the glyph.
        painter.setFont(choice.font);
        d->painterFont = &choice;
        painter.drawText(baseline, text);
    } else {
        painter.drawGlyphRun(baseline, line.run);
    }
    painter.setRenderHint(QPainter::TextAntialiasing, false);
}

}  // namespace Unit1
