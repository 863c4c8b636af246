/*
 * Draws a picture with a crop frame over it and turns mouse input into frame changes. A change of
 * picture, zoom or position ends in placeFrame, which sizes and clamps the frame in picture pixels
 * and asks for a repaint. shownPicture and scale map between those pixels and the widget's, one
 * way for painting and the other for dragging.
 */
#include "shared/crop_canvas.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

CropCanvas::CropCanvas(QImage picture, QSizeF ratio, Outline outline, QWidget* parent)
    : QWidget(parent), ratio_(ratio), outline_(outline) {
    setMinimumSize(200, 200);
    setCursor(Qt::OpenHandCursor);
    setPicture(std::move(picture));
}

void CropCanvas::setPicture(QImage picture) {
    picture_ = std::move(picture);
    // placeFrame divides by the zoom, so the reset comes first. The signal goes out even if the
    // zoom was 1 already.
    zoom_ = 1.0;
    placeFrame(QRectF(picture_.rect()).center());
    emit zoomChanged(zoom_);
}

void CropCanvas::setZoom(double zoom) {
    zoom = std::clamp(zoom, 1.0, kMaxZoom);
    if (qFuzzyCompare(zoom, zoom_)) return;
    zoom_ = zoom;
    placeFrame(frame_.center());
    emit zoomChanged(zoom_);
}

void CropCanvas::moveFrame(QPointF by) {
    placeFrame(frame_.center() + by);
}

// The frame at the zoom, around the centre, pushed back inside the picture.
void CropCanvas::placeFrame(QPointF centre) {
    // For a 400x300 picture and a square ratio the largest frame is 300x300. At zoom 2 it is
    // 150x150, and its left edge may run from 0 to 250, its top from 0 to 150.
    const QSizeF largest = ratio_.scaled(QSizeF(picture_.size()), Qt::KeepAspectRatio);
    QRectF frame(QPointF(), largest / zoom_);
    frame.moveCenter(centre);
    frame.moveLeft(std::clamp(frame.left(), 0.0, picture_.width() - frame.width()));
    frame.moveTop(std::clamp(frame.top(), 0.0, picture_.height() - frame.height()));
    frame_ = frame;
    update();
}

QRectF CropCanvas::shownPicture() const {
    // A 500x500 widget shows a 400x300 picture at 470x352.5, a scale of 1.175.
    QRectF shown(QPointF(), QSizeF(picture_.size()).scaled(QSizeF(size()) * 0.94, Qt::KeepAspectRatio));
    shown.moveCenter(QRectF(rect()).center());
    return shown;
}

double CropCanvas::scale() const {
    return picture_.isNull() ? 1.0 : shownPicture().width() / picture_.width();
}

void CropCanvas::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QRectF shown = shownPicture();
    painter.drawImage(shown, picture_);
    const double s = scale();
    const QRectF frame(shown.topLeft() + frame_.topLeft() * s, frame_.size() * s);
    QPainterPath outline;
    if (outline_ == Outline::ellipse)
        outline.addEllipse(frame);
    else
        outline.addRect(frame);
    QPainterPath outside;
    outside.addRect(shown);
    // Dim everything the crop leaves out.
    painter.fillPath(outside.subtracted(outline), QColor(0, 0, 0, 140));
    painter.setPen(QPen(Qt::white, 2));
    painter.drawPath(outline);
    // The dashed box shows the rectangle around the ellipse, which is what frame() reports.
    if (outline_ == Outline::ellipse) {
        painter.setPen(QPen(QColor(255, 255, 255, 120), 1, Qt::DashLine));
        painter.drawRect(frame);
    }
}

void CropCanvas::mousePressEvent(QMouseEvent* event) {
    dragFrom_ = event->position();
    setCursor(Qt::ClosedHandCursor);
}

void CropCanvas::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton)) return;
    moveFrame((event->position() - dragFrom_) / scale());
    // Starting each step from the last position drops what the clamp held back, so turning round
    // at an edge moves the frame at once.
    dragFrom_ = event->position();
}

void CropCanvas::mouseReleaseEvent(QMouseEvent* /*event*/) {
    setCursor(Qt::OpenHandCursor);
}

void CropCanvas::wheelEvent(QWheelEvent* event) {
    // One notch of the wheel zooms by a tenth.
    setZoom(zoom_ * std::pow(1.1, event->angleDelta().y() / 120.0));
    event->accept();
}
