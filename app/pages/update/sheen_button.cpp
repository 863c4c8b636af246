/*
 * Draws a slanted, translucent white band over the base button's own painting, placed by a looping
 * animation whose value is the band's position as a fraction of the width.
 */
#include "pages/update/sheen_button.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

SheenButton::SheenButton(QWidget* parent) : IconTextButton(parent) {
    // Most of the loop the band waits beyond the end edge.
    sheen_.setStartValue(-0.3);
    // The value gains 1.6 per pass, so with 900 and 2600 ms it ends near 5.92 and covers -0.3 to
    // 1.3 in the first 900 ms.
    sheen_.setEndValue(1.3 + 1.6 * kPauseMs / kPassMs);
    sheen_.setDuration(kPassMs + kPauseMs);
    sheen_.setLoopCount(-1);
    connect(&sheen_, &QVariantAnimation::valueChanged, this, [this] {
        if (sheen_.currentValue().toDouble() <= 1.3) update();
    });
    sheen_.start();
}

void SheenButton::paintEvent(QPaintEvent* event) {
    IconTextButton::paintEvent(event);
    const double at = sheen_.currentValue().toDouble();
    if (at < -0.3 || at > 1.3 || !isEnabled()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 12, 12);
    painter.setClipPath(shape);
    // Right to left, the position is mirrored, so the band still enters at the start edge.
    const double x = (layoutDirection() == Qt::RightToLeft ? 1.0 - at : at) * width();
    QLinearGradient band(QPointF(x - 60, 0), QPointF(x + 60, height()));
    band.setColorAt(0.0, QColor(255, 255, 255, 0));
    band.setColorAt(0.5, QColor(255, 255, 255, 70));
    band.setColorAt(1.0, QColor(255, 255, 255, 0));
    painter.fillRect(rect(), band);
}
