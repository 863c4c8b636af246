/*
 * Keeps the newest frame of a watched source and repaints on each arrival, filling black first and
 * calling paintOver() last.
 */
#include "shared/camera/frame_preview.h"

#include <QPainter>

#include "shared/camera/frame_source.h"

FramePreview::FramePreview(QWidget* parent) : QWidget(parent) {
    // Qt skips clearing the background, so paintEvent() must fill the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void FramePreview::setSource(FrameSource* source) {
    // Without this, frames of the former source would still replace those of the new one.
    if (source_) source_->disconnect(this);
    source_ = source;
    frame_ = source ? source->latestFrame() : QImage();
    if (source)
        connect(source, &FrameSource::frameArrived, this, [this](const QImage& frame) {
            frame_ = frame;
            update();
        });
    update();
}

// A 640x480 frame in a 300x300 widget becomes 400x300 at x = -50, cutting 50 from each side.
QRectF FramePreview::frameRect() const {
    if (frame_.isNull()) return rect();
    const QSizeF covering = QSizeF(frame_.size()).scaled(size(), Qt::KeepAspectRatioByExpanding);
    return QRectF(QPointF((width() - covering.width()) / 2, (height() - covering.height()) / 2), covering);
}

void FramePreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (!frame_.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(frameRect(), frame_);
    }
    paintOver(painter);
}
