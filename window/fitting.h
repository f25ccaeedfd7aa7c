// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <array>
#include <functional>
#include <vector>

#include "window/layout.h"

class QWidget;

// Fitting the window to its screen: one zoom for every control's place and font, chosen so that
// the window, frame included, lies on the screen's available area, with the forces view beside
// the results panel or without it.
namespace Unit1 {

/// Pixels across the ink of the caption control shows, at its font, mnemonic marks left out.
int captionWidth(const QWidget *control);
/// Pixels across that control's style gives its text: all but its frame and margins, and a check
/// box's indicator.
int captionRoom(const QWidget *control);

class TFitting : public QObject {
  public:
    /// Fits window, whose client area is designSize() at zoom 1.
    explicit TFitting(QWidget *window);

    /// Lays control out by row at every zoom; a control inside another placed one is laid out
    /// in that one.
    void place(QWidget *control, const TControlRow &row);
    /// Moves control, placed before, to design (layout pixels) and lays it out there.
    void replace(QWidget *control, QRect design);
    /// The place of control at zoom 1, in the window's client area; empty for a control not
    /// placed.
    QRect designRect(const QWidget *control) const;
    /// design (pixels at zoom 1) at the current zoom.
    QRect zoomed(QRect design) const;
    /// Window pixels per layout pixel: below 1 only where the layout would not fit the screen.
    double zoom() const { return zoom_; }
    /// Chooses the zoom that fits the window, frame included, into its screen's available area
    /// and places it there.
    void fitToScreen();
    /// Lays every control out at zoom z, window pixels per layout pixel, leaving the window's
    /// size and place as they are: for a look at the layout at a zoom its screen would not choose.
    void setZoom(double z);
    /// Widens each control that shows a caption to the text it holds at its font, where its
    /// zoomed place is too narrow: after a caption has changed.
    void fitCaptions();
    /// Widens the layout by the forces view, or narrows it back: the zoom fits the wider layout,
    /// the window grows to the right and moves only as far as the screen asks; narrowed again it
    /// is the window it was, where it stood, unless it has been moved meanwhile.
    void setForcesShown(bool shown);
    /// view is the forces view, which takes panel's place, panel hidden, where the screen has
    /// no room for both at a zoom that keeps every text legible.
    void setSideView(QWidget *view, QWidget *panel);
    /// The forces view stands in the results panel's place.
    bool overPanel() const { return overPanel_; }
    /// A picture of size design (layout pixels) at the screen's resolution under the zoom.
    QImage makePicture(QSize design, QImage::Format format) const;
    /// The fit has been made with the frame the window manager put around the window.
    bool framed() const { return fitted_; }
    /// Runs after a change of zoom, once every control has its new place and font.
    std::function<void()> OnZoomed;

    /// The largest zoom, at most 1, at which a window of this client size and frame fits into
    /// the available area.
    static double fitZoom(QSize available, QSize client, QMargins frame);
    /// Where a frame of frameSize stands centred in available, its top-left corner kept inside.
    static QPoint fitPosition(QRect available, QSize frameSize);
    /// Where frame stands moved by the least distance into available; a frame larger than
    /// available keeps its top-left corner inside.
    static QPoint keepOnScreen(QRect available, QRect frame);

  protected:
    /// Watches the window for its first show, after which the frame becomes known.
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    /// A control with its place and font size in layout pixels.
    struct TPlaced {
        QWidget *control;
        QRect design;
        int fontPx;
        bool bold;
        /// The control shows a caption, which its place must hold whole.
        bool captioned;
    };

    void applyZoom(double z);
    /// Zooms the window to fit the current layout into available and sizes it; the size of its
    /// frame.
    QSize fitLayout(QRect available);
    /// p's place in its parent at the current zoom, wide enough for its caption.
    QRect placeOf(const TPlaced &p) const;
    /// p's place at zoom 1 as it stands now: moved with the forces view over the panel.
    QRect designOf(const TPlaced &p) const;
    /// The smallest zoom at which every control's text is at least leastTextPx.
    double legibleZoom() const;
    /// Pixels free right of at, p's zoomed place, up to the next control on its row.
    int roomRight(const TPlaced &p, QRect at) const;

    QWidget *window_;
    std::vector<TPlaced> placed_;
    /// The frame the window manager puts around the window, as last seen.
    QMargins frame_;
    bool fitted_ = false;
    bool zoomed_ = false;
    double zoom_ = 1;
    bool forcesShown_ = false;
    QWidget *sideView_ = nullptr;
    QWidget *panel_ = nullptr;
    bool overPanel_ = false;
    /// The zoom last chosen for the layout without and with the forces view; 0 before any.
    std::array<double, 2> layoutZooms_{};
    /// Where the window stood before the forces view widened it, and where it stood after.
    QPoint narrowAt_;
    QPoint wideAt_;
};

}  // namespace Unit1
