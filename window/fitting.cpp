// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/fitting.h"

#include <QCheckBox>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <limits>

#include "drawing/canvas.h"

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
/// The least height of a control's text, device pixels: smaller is not read at a glance.
constexpr int leastTextPx = 9;

int zoomedPx(int px, double zoom) {
    return static_cast<int>(std::lround(px * zoom));
}

/// The text control shows: a button's without its mnemonic marks ("&&" shows as "&").
QString shownText(const QWidget *control) {
    if (const auto *label = qobject_cast<const QLabel *>(control)) return label->text();
    const auto *button = qobject_cast<const QAbstractButton *>(control);
    if (button == nullptr) return {};
    static const QRegularExpression mnemonic(QStringLiteral("&(.)"));
    return QString(button->text()).replace(mnemonic, QStringLiteral("\\1"));
}

}  // namespace

int captionRoom(const QWidget *control) {
    QStyleOptionButton option;
    option.initFrom(control);
    if (qobject_cast<const QPushButton *>(control))
        return control->style()
            ->subElementRect(QStyle::SE_PushButtonContents, &option, control)
            .width();
    if (qobject_cast<const QCheckBox *>(control))
        return control->style()
            ->subElementRect(QStyle::SE_CheckBoxContents, &option, control)
            .width();
    return control->contentsRect().width();
}

int captionWidth(const QWidget *control) {
    const QString text = shownText(control);
    const QFontMetrics metrics = control->fontMetrics();
    // Where a glyph's ink reaches past its advance, as the last digit's of "line-2" does, the ink
    // is what must show.
    const QRect ink = metrics.boundingRect(text);
    return std::max(metrics.horizontalAdvance(text), ink.right() + 1) - std::min(0, ink.left());
}

TFitting::TFitting(QWidget *window) : window_(window) {
    window->installEventFilter(this);
}

void TFitting::place(QWidget *control, const TControlRow &row) {
    placed_.push_back(
        {control, row.design, row.fontPx, row.bold, *row.caption != '\0' || row.header});
}

// Edges are zoomed in the window, so that a control inside another stands where it would stand
// in the window. Text does not zoom as edges do: a font's whole pixels and its hinting make a
// caption wider than its zoomed place at some zooms, and at 100 % too, and a check box's
// indicator keeps its size; so a caption's control grows by what its text lacks: a button about
// its centre, any other to the right as far as the next control on its row, then to the left.
QRect TFitting::placeOf(const TPlaced &p) const {
    QRect at = zoomed(designOf(p));
    if (p.captioned) {
        const int lack =
            captionWidth(p.control) - captionRoom(p.control) - (at.width() - p.control->width());
        if (qobject_cast<const QPushButton *>(p.control)) {
            if (lack > 0) at.adjust(-lack / 2, 0, lack - lack / 2, 0);
        } else if (lack > 0) {
            const int right = std::min(lack, roomRight(p, at));
            at.adjust(right - lack, 0, right, 0);
        }
    }
    if (const QWidget *parent = p.control->parentWidget(); parent != window_)
        at.translate(-zoomed(designRect(parent)).topLeft());
    return at;
}

void TFitting::replace(QWidget *control, QRect design) {
    for (TPlaced &p : placed_)
        if (p.control == control) {
            p.design = design;
            control->setGeometry(placeOf(p));
        }
}

QRect TFitting::designRect(const QWidget *control) const {
    for (const TPlaced &p : placed_)
        if (p.control == control) return designOf(p);
    return {};
}

QRect TFitting::designOf(const TPlaced &p) const {
    if (overPanel_ && (p.control == sideView_ || sideView_->isAncestorOf(p.control)))
        return p.design.translated(-forcesShiftToPanel(), 0);
    return p.design;
}

void TFitting::setSideView(QWidget *view, QWidget *panel) {
    sideView_ = view;
    panel_ = panel;
}

double TFitting::legibleZoom() const {
    int least = windowFontPx;
    for (const TPlaced &p : placed_)
        if (p.fontPx > 0) least = std::min(least, p.fontPx);
    // Fonts are zoomed to whole logical pixels, the nearest.
    return (std::ceil(leastTextPx / window_->devicePixelRatioF()) - 0.5) / least;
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

QPoint TFitting::keepOnScreen(QRect available, QRect frame) {
    const int x = std::min(frame.left(), available.left() + available.width() - frame.width());
    const int y = std::min(frame.top(), available.top() + available.height() - frame.height());
    return {std::max(x, available.left()), std::max(y, available.top())};
}

QImage TFitting::makePicture(QSize design, QImage::Format format) const {
    const double scale = zoom_ * window_->devicePixelRatioF();
    QImage picture(static_cast<int>(std::lround(design.width() * scale)),
                   static_cast<int>(std::lround(design.height() * scale)), format);
    picture.setDevicePixelRatio(scale);
    return picture;
}

// Until the window manager has framed the window its frame is unknown; a usual title bar and
// border are assumed, and the fit is made again once the real frame is seen.
void TFitting::fitToScreen() {
    const QRect available = window_->screen()->availableGeometry();
    window_->move(fitPosition(available, fitLayout(available)));
}

void TFitting::setForcesShown(bool shown) {
    if (shown == forcesShown_) return;
    forcesShown_ = shown;
    QPoint at = window_->pos();
    if (shown)
        narrowAt_ = at;
    else if (at == wideAt_)
        at = narrowAt_;
    const QRect available = window_->screen()->availableGeometry();
    const QSize frameSize = fitLayout(available);
    window_->move(keepOnScreen(available, QRect(at, frameSize)));
    if (shown) wideAt_ = window_->pos();
    // The window frames the view: the frame comes and goes with it.
    window_->update();
}

// A zoom within the tolerance of the one the layout had before keeps that one: a frame seen
// late changes nothing that needs no change, and a layout comes back exactly as it was.
// With the forces view beside the results panel the layout is half as wide again: a screen of
// 1024 pixels would zoom it to 0.6, its texts 7 pixels tall. Where that zoom would take a text
// below leastTextPx, the forces view stands in the results panel's place instead and the panel
// is hidden while it is open: the diagram, with the true shape over it, stays in sight beside
// the view, at a zoom that keeps every text legible.
QSize TFitting::fitLayout(QRect available) {
    const QMargins frame = fitted_ ? frame_ : assumedFrame;
    const bool over = forcesShown_ && sideView_ != nullptr &&
                      fitZoom(available.size(), designSize(true), frame) < legibleZoom();
    if (over != overPanel_) {
        overPanel_ = over;
        zoomed_ = false;
    }
    if (panel_ != nullptr) panel_->setVisible(!overPanel_);
    const QSize design = overPanel_ ? designSizeOverPanel() : designSize(forcesShown_);
    double z = fitZoom(available.size(), design, frame);
    double &kept = layoutZooms_[forcesShown_ ? 1 : 0];
    if (kept > 0 && std::fabs(z - kept) <= zoomTolerance) z = kept;
    kept = z;
    if (!zoomed_ || z != zoom_) applyZoom(z);
    const QSize client = zoomed(QRect(QPoint(0, 0), design)).size();
    window_->resize(client);
    return client.grownBy(frame);
}

void TFitting::applyZoom(double z) {
    zoom_ = z;
    zoomed_ = true;
    window_->setFont(controlFont(zoomedPx(windowFontPx, z), false));
    // Fonts first: a caption's place depends on its font.
    for (const TPlaced &p : placed_) {
        if (p.fontPx > 0) p.control->setFont(controlFont(zoomedPx(p.fontPx, z), p.bold));
        p.control->setGeometry(placeOf(p));
    }
    if (OnZoomed) OnZoomed();
}

int TFitting::roomRight(const TPlaced &p, QRect at) const {
    int room = std::numeric_limits<int>::max();
    for (const TPlaced &q : placed_) {
        if (q.control == p.control || q.control->parentWidget() != p.control->parentWidget())
            continue;
        const QRect next = zoomed(designOf(q));
        if (next.top() <= at.bottom() && next.bottom() >= at.top() && next.left() > at.right())
            room = std::min(room, next.left() - at.right() - 1);
    }
    return room;
}

void TFitting::setZoom(double z) {
    applyZoom(z);
}

void TFitting::fitCaptions() {
    for (const TPlaced &p : placed_)
        if (p.captioned) p.control->setGeometry(placeOf(p));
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
