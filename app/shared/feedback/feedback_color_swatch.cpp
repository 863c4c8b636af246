/*
 * Paints a colour disc as a checkable button, with a ring around it while checked.
 */
#include "shared/feedback/feedback_color_swatch.h"

#include <QPainter>

FeedbackColorSwatch::FeedbackColorSwatch(QColor color, QWidget* parent)
    : QAbstractButton(parent), color_(std::move(color)) {
    setCheckable(true);
    // Qt unchecks the other auto-exclusive buttons of the same parent, so the swatches must stay
    // siblings.
    setAutoExclusive(true);
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

void FeedbackColorSwatch::setColor(QColor color, QColor ring) {
    color_ = std::move(color);
    ring_ = std::move(ring);
    update();
}

void FeedbackColorSwatch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
    if (isChecked()) {
        painter.setPen(QPen(ring_, 3));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(box.adjusted(1.5, 1.5, -1.5, -1.5));
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(color_);
    // At 36 x 36 the ring spans 32 outside and 26 inside, and the disc 18, leaving a gap of 4.
    painter.drawEllipse(box.adjusted(7, 7, -7, -7));
}
