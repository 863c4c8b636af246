/*
 * Paints a rounded track and, over it, a fill whose width is the fraction of the bar.
 */
#include "pages/statistics/widgets/gauge_bar.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "pages/statistics/widgets/statistics_style.h"

GaugeBar::GaugeBar(QWidget* parent) : QWidget(parent) {
    setFixedHeight(10);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void GaugeBar::setFraction(double fraction) {
    // The test for NaN comes first because clamp would let it through: its comparisons with NaN
    // are all false.
    fraction_ = std::isnan(fraction) ? 0 : std::clamp(fraction, 0.0, 1.0);
    update();
}

void GaugeBar::setColor(const QColor& color) {
    color_ = color;
    update();
}

void GaugeBar::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Until a valid colour is set, the palette's highlight colour is used.
    const QColor fill = color_.isValid() ? color_ : palette().color(QPalette::Highlight);
    const qreal radius = height() / 2.0;
    painter.setBrush(StatisticsStyle::withOpacity(fill, 0.15));
    painter.drawRoundedRect(rect(), radius, radius);
    if (fraction_ <= 0) return;
    // At 200 px a fraction of 0.25 fills 50 px, from the right edge in right-to-left layouts.
    QRectF filled(0, 0, width() * fraction_, height());
    if (layoutDirection() == Qt::RightToLeft) filled.moveRight(width());
    painter.setBrush(fill);
    painter.drawRoundedRect(filled, radius, radius);
}
