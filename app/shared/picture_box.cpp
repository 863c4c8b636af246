/*
 * Paints an image clipped to an ellipse or a rounded box. paintEvent() works out the area from the
 * current size, sets the clip, then either fits the image inside or fills the area with a centred
 * part of it.
 */
#include "shared/picture_box.h"

#include <QPainter>
#include <QPainterPath>

PictureBox::PictureBox(QImage picture, Shape shape, qreal cornerRadius, QWidget* parent, Fit fit)
    : QWidget(parent), picture_(std::move(picture)), shape_(shape), cornerRadius_(cornerRadius), fit_(fit) {}

void PictureBox::paintEvent(QPaintEvent* /*event*/) {
    if (picture_.isNull() || width() <= 0 || height() <= 0) return;
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QRectF area(rect());
    if (shape_ == Shape::circle) {
        // The largest centred square, so that a wide or tall widget still shows a circle.
        const qreal side = std::min(area.width(), area.height());
        area = QRectF(area.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
    }
    QPainterPath clip;
    if (shape_ == Shape::circle)
        clip.addEllipse(area);
    else
        clip.addRoundedRect(area, cornerRadius_, cornerRadius_);
    painter.setClipPath(clip);
    if (fit_ == Fit::whole) {
        QRectF shown(QPointF(0, 0), QSizeF(picture_.size()).scaled(area.size(), Qt::KeepAspectRatio));
        shown.moveCenter(area.center());
        painter.drawImage(shown, picture_);
        return;
    }
    // The middle of the picture in the area's proportions.
    QSizeF source = area.size().scaled(picture_.size(), Qt::KeepAspectRatio);
    // For a 100 by 50 area and a 400 by 400 picture, source is 400 by 200 and the cut starts at y
    // 100.
    QRectF cut(QPointF(0, 0), source);
    cut.moveCenter(QRectF(picture_.rect()).center());
    painter.drawImage(area, picture_, cut);
}
