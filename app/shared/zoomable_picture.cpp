/*
 * Shows one picture whose view is held in two values: zoom_, where 1.0 means fitted, and offset_,
 * the shift of its centre from the widget's centre. Mouse and wheel handlers change only these and
 * ask for a repaint, and fitted() turns them into the rectangle to paint. The picture arrives
 * through display(), either straight from the constructor or when a download ends.
 */
#include "shared/zoomable_picture.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "services/image_cache.h"
#include "shared/loading_logo.h"
#include "utils/app_icons.h"

namespace {
constexpr int kZoomableLoadingSide = 50;
}

ZoomablePicture::ZoomablePicture(const QString& link, QImage loaded, QWidget* parent)
    : QWidget(parent),
      loading_(new LoadingLogo(LoadingLogoType::gif, kZoomableLoadingSide, kZoomableLoadingSide, this)) {
    loading_->resize(kZoomableLoadingSide, kZoomableLoadingSide);
    // A picture handed in wins over the cache, and a download starts only when both are empty.
    if (loaded.isNull()) loaded = ImageCache::instance().cached(link);
    if (!loaded.isNull()) {
        display(std::move(loaded));
        return;
    }
    ImageDownload* download = ImageCache::instance().download(link);
    connect(download, &ImageDownload::loaded, this, &ZoomablePicture::display);
    connect(download, &ImageDownload::failed, this, &ZoomablePicture::fail);
}

void ZoomablePicture::display(QImage picture) {
    picture_ = std::move(picture);
    loading_->hide();
    update();
}

void ZoomablePicture::fail() {
    failed_ = true;
    loading_->hide();
    update();
}

void ZoomablePicture::resizeEvent(QResizeEvent* /*event*/) {
    loading_->move(rect().center() - loading_->rect().center());
}

// An 800 by 400 picture in a 400 by 400 widget fits as 400 by 200; at zoom 2 it becomes 800 by
// 400. Small pictures are enlarged to fit as well.
QRectF ZoomablePicture::fitted() const {
    QRectF shown(QPointF(), QSizeF(picture_.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio) * zoom_);
    shown.moveCenter(QRectF(rect()).center() + offset_);
    return shown;
}

void ZoomablePicture::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    if (failed_) {
        painter.setFont(AppIcons::font(48));
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter, AppIcons::text(AppIcons::Name::brokenImage));
        return;
    }
    if (picture_.isNull()) return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(fitted(), picture_);
}

void ZoomablePicture::wheelEvent(QWheelEvent* event) {
    if (picture_.isNull()) return;
    // One usual wheel notch is 120 units, a factor of 1.15, so two notches from fit give 1.3225.
    const double zoom = std::clamp(zoom_ * std::pow(1.15, event->angleDelta().y() / 120.0), 1.0, kMaxZoom);
    // The point under the pointer stays under it.
    const QPointF centre = QRectF(rect()).center() + offset_;
    // With the pointer 100 right of the centre, going from 1 to 1.15 shifts the centre by -15; the
    // point, now 115 from it, is again at 100. At either zoom limit the factor is 0 and nothing
    // moves.
    offset_ += (event->position() - centre) * (1 - zoom / zoom_);
    zoom_ = zoom;
    // The clamp returns exactly 1.0 at its lower end, so the comparison is reliable here and in
    // mouseMoveEvent.
    if (zoom_ == 1.0) offset_ = {};
    update();
    event->accept();
}

void ZoomablePicture::mousePressEvent(QMouseEvent* event) {
    dragFrom_ = event->position();
}

void ZoomablePicture::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton) || zoom_ == 1.0) return;
    offset_ += event->position() - dragFrom_;
    // Moves the start along, so the next event adds only its own step.
    dragFrom_ = event->position();
    update();
}

void ZoomablePicture::mouseDoubleClickEvent(QMouseEvent* /*event*/) {
    zoom_ = 1.0;
    offset_ = {};
    update();
}
