// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPolygonF>
#include <QRect>
#include <QString>
#include <memory>

class QPaintDevice;

namespace Unit1 {

/// The face of every text the program draws.
inline constexpr QLatin1StringView textFace("arial");

/// The text face at pixelHeight for the controls around the pictures.
QFont controlFont(int pixelHeight, bool bold);

/// The fonts resolved for the texts of a run of pictures, kept from one picture to the next:
/// resolving one walks the font database. Whoever draws again and again (the window, the forces
/// view, a page, the batch tool) keeps one and gives it to each canvas; a canvas given none keeps
/// its own while it lives. The fonts are the same either way.
class TFontCache {
  public:
    TFontCache();
    ~TFontCache();
    TFontCache(const TFontCache &) = delete;
    TFontCache &operator=(const TFontCache &) = delete;

  private:
    friend class TCanvas;
    struct Impl;
    std::unique_ptr<Impl> d;
};

/// Fill style of the brush: solid fills shapes and text backgrounds, clear leaves them open.
enum class TBrushStyle { bsSolid, bsClear };
/// Line style of the pen: solid, dotted (short runs of ink and gaps) or dashed (long runs).
enum class TPenStyle { psSolid, psDot, psDash };

/// The one place that knows how pictures are made. Pen, brush and font are plain settings that
/// persist from call to call; each call reads them when it draws. Coordinates are whole logical
/// pixels: a shape's box (X1, Y1, X2, Y2) covers X1..X2-1 and Y1..Y2-1, a line from A to B
/// covers A but not B, a text is placed by the top-left corner of its cell, a font height is that
/// cell's height. A logical pixel is one device pixel on a device of pixel ratio 1 (every picture
/// exactly as drawn at 100 %); on a denser device, or under a zoom, every edge, stroke and glyph
/// is placed on the device's own pixels, so pictures stay crisp at any scale. There a logical
/// pixel is a block of device pixels: a 1-pixel line covers the blocks of the pixels it covers
/// at 100 % (at a scale of 2 exactly those), so lines that meet at 100 % meet at any scale.
/// The Smooth calls draw antialiased at fractional positions, for pictures that need no pixel
/// rule.
class TCanvas {
  public:
    struct TPen {
        QColor Color = Qt::black;
        int Width = 1;
        TPenStyle Style = TPenStyle::psSolid;
    };
    struct TBrush {
        QColor Color = Qt::white;
        TBrushStyle Style = TBrushStyle::bsSolid;
    };
    struct TFont {
        QString Name{textFace};
        int Height = 16;  ///< character cell height in pixels
        bool Bold = false;
        QColor Color = Qt::black;
    };

    /// Draws on device (a QImage or a widget during its paint event), zoom device-independent
    /// pixels to a logical pixel; device must outlive this.
    explicit TCanvas(QPaintDevice *device, double zoom = 1);
    /// The same, resolving its fonts in fonts, which must outlive this.
    TCanvas(QPaintDevice *device, TFontCache &fonts, double zoom = 1);
    /// Draws with painter, active on its device, from the painter's origin and within its clip,
    /// zoom device pixels to a logical pixel; the painter's state is as before once the canvas
    /// is flushed or gone. On paper (a PDF or a printer) lines, shapes and text are drawn as
    /// such, at fractional places, not as runs of pixels.
    TCanvas(QPainter &painter, double zoom);
    /// The same, resolving its fonts in fonts, which must outlive this.
    TCanvas(QPainter &painter, double zoom, TFontCache &fonts);
    ~TCanvas();
    TCanvas(const TCanvas &) = delete;
    TCanvas &operator=(const TCanvas &) = delete;

    TPen Pen;
    TBrush Brush;
    TFont Font;

    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    void Rectangle(int x1, int y1, int x2, int y2);
    void Ellipse(int x1, int y1, int x2, int y2);
    /// Fills the box with the brush colour, no outline.
    void FillRect(int x1, int y1, int x2, int y2);
    void TextOut(int x, int y, const QString &text);
    int TextWidth(const QString &text);
    int TextHeight(const QString &text);
    /// Copies image with its top-left corner at (x, y), its device pixels onto the device's.
    void Draw(int x, int y, const QImage &image);
    /// Copies the part `source` (in the image's logical pixels) of image to (x, y).
    void Draw(int x, int y, const QImage &image, QRect source);
    /// Finishes pending drawing so that the device can be read; the settings stay.
    void Flush();
    /// Device pixels per logical pixel.
    double Scale() const;
    /// Drawing on paper (a PDF or a printer), where lines, shapes and text stay what they are.
    bool OnPaper() const;

    /// An antialiased line from a to b with the pen: a solid one ends flat at a and b, a dotted
    /// one in round dots.
    void SmoothLine(QPointF a, QPointF b);
    /// An antialiased polygon filled with the brush colour, no outline.
    void SmoothPolygon(const QPolygonF &points);
    /// Antialiased text in the font, placed by `align` (Qt::AlignLeft/HCenter/Right with
    /// Qt::AlignTop/VCenter/Bottom) around `at`, on the brush colour when the brush is solid.
    void SmoothText(QPointF at, const QString &text, Qt::Alignment align);
    /// Width and height of text as SmoothText draws it, logical pixels.
    QSizeF SmoothTextSize(const QString &text);

  private:
    TCanvas(QPaintDevice *device, TFontCache *fonts, double zoom);
    TCanvas(QPainter &painter, double zoom, TFontCache *fonts);
    /// Resolves fonts in fonts, or in a cache of its own where none is given.
    void keepFonts(TFontCache *fonts);
    /// A rectangle or an ellipse in box (X1, Y1, X2, Y2) on paper.
    void paperShape(QRect box, bool round);

    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace Unit1
