#include "fitting.h"

#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "canvas.h"

namespace Unit1 {

namespace {

/// The smallest zoom the window takes, however small the screen.
constexpr double minZoom = 0.4;
/// Zooms closer than this give the same layout.
constexpr double zoomTolerance = 0.001;
/// The frame assumed before the window manager has framed the window: borders and a title bar.
constexpr QMargins assumedFrame{8, 32, 8, 8};
/// Time the window manager is given to frame a newly shown window, milliseconds.
constexpr int frameSettleMs = 200;

int zoomedPx(int px, double zoom) {
    return static_cast<int>(std::lround(px * zoom));
}

}  // namespace

TFitting::TFitting(QWidget *window) : window_(window) {
    window->installEventFilter(this);
}

void TFitting::place(QWidget *control, const TControlRow &row) {
    placed_.push_back({control, row.design, row.fontPx, row.bold});
}

QRect TFitting::designRect(const QWidget *control) const {
    for (const TPlaced &p : placed_)
        if (p.control == control) return p.design;
    return {};
}

// Edges are zoomed, not sizes, so that controls that touch at zoom 1 touch at every zoom.
QRect TFitting::zoomed(QRect design) const {
    const int left = zoomedPx(design.left(), zoom_);
    const int top = zoomedPx(design.top(), zoom_);
    return {left, top, zoomedPx(design.left() + design.width(), zoom_) - left,
            zoomedPx(design.top() + design.height(), zoom_) - top};
}

double TFitting::fitZoom(QSize available, QSize client, QMargins frame) {
    const double across =
        static_cast<double>(available.width() - frame.left() - frame.right()) / client.width();
    const double down =
        static_cast<double>(available.height() - frame.top() - frame.bottom()) / client.height();
    return std::clamp(std::min(across, down), minZoom, 1.0);
}

QPoint TFitting::fitPosition(QRect available, QSize frameSize) {
    const QPoint centred = available.center() - QRect(QPoint(0, 0), frameSize).center();
    return {std::max(centred.x(), available.left()), std::max(centred.y(), available.top())};
}

// Until the window manager has framed the window its frame is unknown; a usual title bar and
// border are assumed, and the fit is made again once the real frame is seen.
void TFitting::fitToScreen() {
    const QRect available = window_->screen()->availableGeometry();
    const QMargins assumed = fitted_ ? frame_ : assumedFrame;
    const double z = fitZoom(available.size(), designSize(), assumed);
    if (!fitted_ || std::fabs(z - zoom_) > zoomTolerance) applyZoom(z);
    const QSize client = zoomed(QRect(QPoint(0, 0), designSize())).size();
    window_->move(fitPosition(available, client.grownBy(assumed)));
}

void TFitting::applyZoom(double z) {
    zoom_ = z;
    window_->setFont(controlFont(zoomedPx(windowFontPx, z), false));
    for (const TPlaced &p : placed_) {
        p.control->setGeometry(zoomed(p.design));
        if (p.fontPx > 0) p.control->setFont(controlFont(zoomedPx(p.fontPx, z), p.bold));
    }
    window_->resize(zoomed(QRect(QPoint(0, 0), designSize())).size());
    if (OnZoomed) OnZoomed();
}

// Once the window manager has framed the window, the fit is made with the real frame.
bool TFitting::eventFilter(QObject *watched, QEvent *event) {
    if (watched == window_ && event->type() == QEvent::Show && !fitted_) {
        QTimer::singleShot(frameSettleMs, this, [this] {
            const QRect inner = window_->geometry();
            const QRect outer = window_->frameGeometry();
            frame_ = QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                              outer.right() - inner.right(), outer.bottom() - inner.bottom());
            fitted_ = true;
            fitToScreen();
        });
    }
    return false;
}

}  // namespace Unit1
