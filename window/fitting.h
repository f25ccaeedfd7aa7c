#pragma once

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <functional>
#include <vector>

#include "layout.h"

class QWidget;

// Fitting the window to its screen: one zoom for every control's place and font, chosen so that
// the window, frame included, lies on the screen's available area.
namespace Unit1 {

class TFitting : public QObject {
  public:
    /// Fits window, whose client area is designSize() at zoom 1.
    explicit TFitting(QWidget *window);

    /// Lays control out by row at every zoom.
    void place(QWidget *control, const TControlRow &row);
    /// The place of control at zoom 1; empty for a control not placed.
    QRect designRect(const QWidget *control) const;
    /// design (pixels at zoom 1) at the current zoom.
    QRect zoomed(QRect design) const;
    /// Window pixels per layout pixel: below 1 only where the layout would not fit the screen.
    double zoom() const { return zoom_; }
    /// Chooses the zoom that fits the window, frame included, into its screen's available area
    /// and places it there.
    void fitToScreen();
    /// Runs after a change of zoom, once every control has its new place and font.
    std::function<void()> OnZoomed;

    /// The largest zoom, at most 1, at which a window of this client size and frame fits into
    /// the available area.
    static double fitZoom(QSize available, QSize client, QMargins frame);
    /// Where a frame of frameSize stands centred in available, its top-left corner kept inside.
    static QPoint fitPosition(QRect available, QSize frameSize);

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
    };

    void applyZoom(double z);

    QWidget *window_;
    std::vector<TPlaced> placed_;
    /// The frame the window manager puts around the window, as last seen.
    QMargins frame_;
    bool fitted_ = false;
    double zoom_ = 1;
};

}  // namespace Unit1
